"""What the scripts that judge hushtally against a tool share: the
command-line's --show count and the tally they print."""
import sys


def show_count(default=10):
    """The N of `--show N` on the command line, or `default`."""
    if "--show" in sys.argv:
        return int(sys.argv[sys.argv.index("--show") + 1])
    return default


def print_outcome(outcome, examples, show):
    """Each kind of outcome with its count, most common first, and the
    first `show` examples of it."""
    for what, count in outcome.most_common():
        print(f"{count:7}  {what}")
        for example in examples[what][:show]:
            print("           " + example)
