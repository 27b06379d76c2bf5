"""Every Python tool of the second pass, as each scopes its directives."""
import subprocess  # nosec B404 - the CLI runs git
import pickle  # nosec


class Config:  # pylint: disable=too-few-public-methods
    name = "x"


def load(path):
    # pylint: disable=unused-variable; the loop variable is kept for clarity
    for i in range(3):
        pass
    data = pickle.load(open(path, "rb"))  # pylint: disable-next=consider-using-with
    return data


def run(cmd):
    subprocess.call(
        cmd,  # nosec: subprocess_without_shell_equals_true
        shell=False,
    )
    # pylint: enable=unused-variable


if __name__ == "__main__":  # pragma: no cover
    run(["git", "status"])


def debug():  # pragma: no branch
    x = compute()  # pyre-fixme[16]: compute is added at run time
    # pyre-ignore[6]
    # a comment between passes it on
    return len(x)


TEXT = "# pragma: no cover"
