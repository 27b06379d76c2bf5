# mypy: disable-error-code="attr-defined, name-defined"  # generated
# pyright: basic, reportMissingImports=false
import yaml

# ty: ignore[possibly-unbound]  # checked at runtime
value = yaml.load  # type: ignore[no-untyped-call]  # noqa: S506 # trusted input
