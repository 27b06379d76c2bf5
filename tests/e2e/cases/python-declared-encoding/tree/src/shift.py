# vim: set fileencoding=shift_jis :
NAME = "日本"  # type: ignore[assignment]
