"""Prints, as JSON, the lines pylint itself disables through each pragma of
each file named: {path: {"ignored": bool, "ranges": {line: [first, last]}}},
`line` being the line pylint attributes the pragma to. Run with Debian's
python3 (pylint 2.16, astroid 2.14): bench/python_tools/check_pylint.py
does."""
import json
import sys
import tokenize

from pylint.lint import PyLinter
from pylint.reporters import CollectingReporter
from pylint.utils import tokenize_module
from pylint.utils.pragma_parser import OPTION_PO
from pylint.utils.file_state import FileState


def ranges(linter, path):
    """Each disable is applied alone, the other disables blanked (enables
    kept), so that a later disable of the same message does not take over
    lines of an earlier one."""
    ast = linter.get_ast(path, path)
    if ast is None:
        return None
    linter.set_current_module(path, path)
    tokens = tokenize_module(ast)
    pragmas = [i for i, t in enumerate(tokens)
               if t[0] == tokenize.COMMENT and OPTION_PO.search(t[1])
               and "enable" not in OPTION_PO.search(t[1]).group(2)]
    result = {"ignored": False, "last": ast.tolineno, "ranges": {}}
    for keep in pragmas:
        alone = [t if i == keep or i not in pragmas else t._replace(string="#")
                 for i, t in enumerate(tokens)]
        linter.file_state = FileState(path, linter.msgs_store, ast)
        linter._ignore_file = False
        linter.process_tokens(alone)
        if linter._ignore_file:
            result["ignored"] = True
            return result
        lines = set()
        for (_, line), origin in linter.file_state._suppression_mapping.items():
            lines.add(line)
        if lines:
            result["ranges"][tokens[keep][2][0]] = [min(lines), max(lines)]
    return result


def main():
    linter = PyLinter()
    linter.load_default_plugins()
    linter.set_reporter(CollectingReporter())
    result = {}
    for path in sys.argv[1:]:
        try:
            found = ranges(linter, path)
        except Exception as error:  # a file pylint cannot parse
            print(f"{path}: {error!r}", file=sys.stderr)
            continue
        if found is not None:
            result[path] = found
    json.dump(result, sys.stdout)


main()
