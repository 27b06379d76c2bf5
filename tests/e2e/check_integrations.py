#!/usr/bin/env python3
"""Checks the GitHub Action (action.yml) and the pre-commit hook
(.pre-commit-hooks.yaml): parses both, checks what their hosts require,
and runs their commands with the built binary on a throwaway repository.

usage: check_integrations.py HUSHTALLY_BINARY REPOSITORY_ROOT
"""
import os
import pathlib
import re
import subprocess
import sys
import tempfile

try:
    import yaml
except ImportError:
    sys.exit("check_integrations: python3-yaml is missing; run "
             "HUSHTALLY_SETUP_TESTS=1 bash scripts/setup.sh")

GIT_ENV = {
    "GIT_CONFIG_GLOBAL": "/dev/null", "GIT_CONFIG_NOSYSTEM": "1",
    "GIT_AUTHOR_NAME": "t", "GIT_AUTHOR_EMAIL": "t@x.invalid",
    "GIT_COMMITTER_NAME": "t", "GIT_COMMITTER_EMAIL": "t@x.invalid",
}
problems = []


def problem(text):
    problems.append(text)
    print(f"check_integrations: {text}")


def clean_env(bin_dir, **extra):
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("GIT_", "GITHUB_", "INPUT_"))}
    env.update(GIT_ENV)
    env["PATH"] = f"{bin_dir}{os.pathsep}{env.get('PATH', '')}"
    env.pop("NO_COLOR", None)
    env.update(extra)
    return env


def git(repo, *args):
    subprocess.run(["git", *args], cwd=repo, check=True,
                   env=clean_env(""), capture_output=True)


def make_repo(root):
    """A repository whose main has one justified suppression, and a branch
    that adds one without a reason and one with."""
    repo = pathlib.Path(root) / "repo"
    (repo / "src").mkdir(parents=True)
    git(repo, "init", "-q", "-b", "main")
    (repo / "src/app.py").write_text("x = 1  # noqa: E501  # generated\n")
    git(repo, "add", ".")
    git(repo, "commit", "-qm", "base")
    git(repo, "checkout", "-qb", "topic")
    with open(repo / "src/app.py", "a") as f:
        f.write("y = 2  # type: ignore[attr-defined]\n"
                "z = 3  # noqa: F401  # re-export\n")
    git(repo, "commit", "-qam", "topic")
    # origin/main, as a pull request's checkout has it.
    git(repo, "update-ref", "refs/remotes/origin/main", "main")
    return repo


def check_action(root, binary, tmp):
    action = yaml.safe_load((root / "action.yml").read_text())
    for key in ("name", "description", "runs"):
        if key not in action:
            problem(f"action.yml has no {key}")
    runs = action["runs"]
    if runs.get("using") != "composite":
        problem(f"action.yml runs using {runs.get('using')!r}")
    declared = set(action.get("inputs", {}))
    for name in ("base", "format", "gate"):
        if name not in declared:
            problem(f"action.yml has no input {name}")
    if action["inputs"]["format"].get("default") != "github":
        problem("the format input does not default to github")
    text = (root / "action.yml").read_text()
    for used in re.findall(r"inputs\.([A-Za-z0-9_-]+)", text):
        if used not in declared:
            problem(f"action.yml uses the undeclared input {used}")
    cache = [s for s in runs["steps"]
             if str(s.get("uses", "")).startswith("actions/cache@")]
    if len(cache) != 1:
        problem("action.yml has no actions/cache step")
    else:
        key = cache[0]["with"]["key"]
        for part in ("runner.os", "github.action_ref"):
            if part not in key:
                problem(f"the cache key does not follow {part}: {key}")
    for step in runs["steps"]:
        if "run" not in step:
            continue
        if step.get("shell") != "bash":
            problem(f"step {step.get('name')!r} has no shell: bash")
        # Inputs reach scripts through the environment: an expression inside
        # a script would be pasted into it as code.
        if "${{" in step["run"]:
            problem(f"step {step.get('name')!r} expands an expression in its "
                    "script")
        for script in re.findall(r"\$ACTION_PATH/([\w/.-]+)", step["run"]):
            if not (root / script).is_file():
                problem(f"step {step.get('name')!r} runs missing {script}")

    # The report step's script on a pull request: annotations on standard
    # output, the markdown report in the summary, and the gate's status.
    report = next(s for s in runs["steps"] if "run.sh" in s.get("run", ""))
    repo = make_repo(tmp)
    bin_dir = str(pathlib.Path(binary).parent)
    summary = pathlib.Path(tmp) / "summary.md"
    # An empty gate is an unset variable's value: the default, unjustified.
    for gate, status in (("unjustified", 1), ("", 1), ("blanket", 0),
                         ("none", 0), ("bogus", 2)):
        summary.write_text("")
        env = clean_env(
            bin_dir, ACTION_PATH=str(root), GITHUB_EVENT_NAME="pull_request",
            GITHUB_BASE_REF="main", GITHUB_REPOSITORY="octo/widgets",
            GITHUB_STEP_SUMMARY=str(summary), INPUT_BASE="",
            INPUT_FORMAT="github", INPUT_GATE=gate, INPUT_PATHS=".",
            INPUT_OUTPUT="", INPUT_SUMMARY="true", INPUT_MAX_ENTRIES="20",
            INPUT_SHA="abcdef1")
        run = subprocess.run(["bash", "-c", report["run"]], cwd=repo, env=env,
                             capture_output=True, text=True)
        if run.returncode != status:
            problem(f"gate {gate}: status {run.returncode}, not {status}\n"
                    f"{run.stdout}{run.stderr}")
        if gate == "bogus":
            continue
        lines = [l for l in run.stdout.splitlines() if l.startswith("::")]
        if [l.split(" ", 1)[0] for l in lines] != ["::warning", "::notice"]:
            problem(f"gate {gate}: annotations {lines}")
        elif "file=src/app.py,line=2," not in lines[0]:
            problem(f"gate {gate}: first annotation {lines[0]}")
        text = summary.read_text()
        if not text.startswith("<!-- hushtally-report -->") or \
                "2 suppressions added" not in text or \
                "octo/widgets/blob/abcdef1/src/app.py#L2" not in text:
            problem(f"gate {gate}: job summary\n{text}")

    # A summary file the step creates gets read and write less the umask,
    # never the bits of whatever the stack held.
    fresh = pathlib.Path(tmp) / "fresh-summary.md"
    env = clean_env(
        bin_dir, ACTION_PATH=str(root), GITHUB_EVENT_NAME="push",
        GITHUB_STEP_SUMMARY=str(fresh), INPUT_FORMAT="github")
    run = subprocess.run(["bash", "-c", "umask 022; " + report["run"]],
                         cwd=repo, env=env, capture_output=True, text=True)
    mode = fresh.stat().st_mode & 0o7777 if fresh.is_file() else None
    if run.returncode != 0 or mode != 0o644:
        problem(f"a new job summary: status {run.returncode}, mode "
                f"{oct(mode) if mode is not None else 'none'}\n{run.stderr}")

    # Outside a pull request, or asked to, the action reports the whole tree
    # and gates nothing.
    whole = clean_env(bin_dir, ACTION_PATH=str(root),
                      GITHUB_EVENT_NAME="pull_request", GITHUB_BASE_REF="main",
                      INPUT_WHOLE_TREE="true", INPUT_FORMAT="checkstyle",
                      INPUT_GATE="any")
    run = subprocess.run(["bash", "-c", report["run"]], cwd=repo, env=whole,
                         capture_output=True, text=True)
    if run.returncode != 0 or run.stdout.count("<error ") != 3:
        problem(f"whole-tree run: status {run.returncode}\n{run.stdout}"
                f"{run.stderr}")
    env = clean_env(bin_dir, ACTION_PATH=str(root), GITHUB_EVENT_NAME="push",
                    INPUT_FORMAT="rdjsonl", INPUT_GATE="unjustified",
                    INPUT_PATHS="src\n", INPUT_SUMMARY="false",
                    INPUT_OUTPUT=str(pathlib.Path(tmp) / "out.jsonl"))
    run = subprocess.run(["bash", "-c", report["run"]], cwd=repo, env=env,
                         capture_output=True, text=True)
    out = pathlib.Path(tmp) / "out.jsonl"
    written = out.read_text().splitlines() if out.is_file() else []
    if run.returncode != 0 or len(written) != 3:
        problem(f"push run: status {run.returncode}, {len(written)} lines\n"
                f"{run.stdout}{run.stderr}")


def make_change(root, name, base, topic):
    """A repository whose main holds the files `base` and whose checked-out
    branch, a pull request's, changes them to `topic`."""
    repo = pathlib.Path(root) / name
    repo.mkdir()
    git(repo, "init", "-q", "-b", "main")
    for path, text in base.items():
        (repo / path).write_text(text)
    git(repo, "add", ".")
    git(repo, "commit", "-qm", "base")
    git(repo, "checkout", "-qb", "topic")
    for path, text in topic.items():
        (repo / path).write_text(text)
    git(repo, "commit", "-qam", "topic")
    git(repo, "update-ref", "refs/remotes/origin/main", "main")
    return repo


def check_action_gates_widening(root, binary, tmp):
    """The gate fails a change that widens a justified region, and, with
    covered, one that adds code under an unjustified file-wide suppression."""
    report = next(s for s in yaml.safe_load(
        (root / "action.yml").read_text())["runs"]["steps"]
        if "run.sh" in s.get("run", ""))
    region = ("/* eslint-disable no-console -- legacy logging */\n"
              "console.log(1);\n")
    widened = make_change(
        tmp, "widened", {"app.js": region + "/* eslint-enable */\nf();\n"},
        {"app.js": region + "f();\n"})
    covered = make_change(
        tmp, "covered", {"legacy.py": "# mypy: ignore-errors\nx = 1\n"},
        {"legacy.py": "# mypy: ignore-errors\nx = 1\ny: int = 'y'\n"})
    bin_dir = str(pathlib.Path(binary).parent)
    for repo, flag, status in ((widened, "false", 1), (covered, "false", 0),
                               (covered, "true", 1)):
        env = clean_env(
            bin_dir, ACTION_PATH=str(root), GITHUB_EVENT_NAME="pull_request",
            GITHUB_BASE_REF="main", INPUT_FORMAT="github",
            INPUT_GATE="unjustified", INPUT_COVERED=flag, INPUT_SUMMARY="false")
        run = subprocess.run(["bash", "-c", report["run"]], cwd=repo, env=env,
                             capture_output=True, text=True)
        if run.returncode != status:
            problem(f"{repo.name} with covered {flag}: status "
                    f"{run.returncode}, not {status}\n{run.stdout}{run.stderr}")


# A policy that denies a justified suppression and lets an unjustified one
# be: a run that reads it gates unlike the default gate both ways.
POLICY = """[[rule]]
name = "no-type-ignore"
deny = true
tools = ["mypy"]
"""
JUSTIFIED_IGNORE = "y = 2  # type: ignore[attr-defined]  # the stubs lag\n"
UNJUSTIFIED_NOQA = "z = 3  # noqa: F401\n"


def policy_change(tmp, name, topic):
    """A pull request's checkout whose base holds the policy and app.py, and
    whose branch adds `topic` to app.py."""
    base = "x = 1\n"
    return make_change(tmp, name, {"hushtally.toml": POLICY, "app.py": base},
                       {"app.py": base + topic})


def check_action_policy(root, binary, tmp):
    """With a hushtally.toml in the base, the default gate is its rules:
    the justified mypy suppression breaks one, the bare noqa none."""
    report = next(s for s in yaml.safe_load(
        (root / "action.yml").read_text())["runs"]["steps"]
        if "run.sh" in s.get("run", ""))
    denied = policy_change(tmp, "policy-denied", JUSTIFIED_IGNORE)
    allowed = policy_change(tmp, "policy-allowed", UNJUSTIFIED_NOQA)
    bin_dir = str(pathlib.Path(binary).parent)
    for repo, gate, status in ((denied, "", 1), (denied, "config", 1),
                               (denied, "none", 0), (allowed, "", 0),
                               (allowed, "unjustified", 1)):
        env = clean_env(
            bin_dir, ACTION_PATH=str(root), GITHUB_EVENT_NAME="pull_request",
            GITHUB_BASE_REF="main", INPUT_FORMAT="github", INPUT_GATE=gate,
            INPUT_SUMMARY="false")
        run = subprocess.run(["bash", "-c", report["run"]], cwd=repo, env=env,
                             capture_output=True, text=True)
        errors = [line for line in run.stdout.splitlines()
                  if line.startswith("::error ")]
        expected = 1 if repo == denied else 0
        if run.returncode != status or len(errors) != expected:
            problem(f"{repo.name} with gate {gate!r}: status "
                    f"{run.returncode}, not {status}; errors {errors}\n"
                    f"{run.stdout}{run.stderr}")


def check_run_script(root, binary, tmp):
    """scripts/run.sh runs hushtally in the current directory, which reads
    its hushtally.toml with no argument given. The script runs from a copy
    of the scripts whose build directory is this build's, so nothing is
    built again."""
    repo = policy_change(tmp, "policy-run-script", JUSTIFIED_IGNORE)
    copy = pathlib.Path(tmp) / "hushtally-copy"
    (copy / "scripts").mkdir(parents=True)
    (copy / "build").mkdir()
    for name in ("run.sh", "setup.sh", "build-packages.txt"):
        (copy / "scripts" / name).write_text(
            (root / "scripts" / name).read_text())
    (copy / "build" / "release").symlink_to(pathlib.Path(binary).parent)
    run = subprocess.run(["bash", str(copy / "scripts/run.sh")], cwd=repo,
                         env=clean_env(""), capture_output=True, text=True)
    if run.returncode != 1 or "violates no-type-ignore:" not in run.stdout:
        problem(f"scripts/run.sh with a policy: status {run.returncode}\n"
                f"{run.stdout}{run.stderr}")


def check_action_history(root, binary, tmp):
    """The history input appends a chart of the base branch to the job
    summary, and a history it cannot read is a warning, not a failure."""
    step = next(s for s in yaml.safe_load(
        (root / "action.yml").read_text())["runs"]["steps"]
        if "history.sh" in s.get("run", ""))
    repo = make_repo(pathlib.Path(tmp) / "history")
    shallow = pathlib.Path(tmp) / "history-shallow"
    git(pathlib.Path(tmp), "clone", "-q", "--depth", "1",
        f"file://{repo}", str(shallow))
    summary = pathlib.Path(tmp) / "history-summary.md"
    bin_dir = str(pathlib.Path(binary).parent)
    for where, count, status, expected in (
            (repo, "5", 0, "Suppressions over 1 commit"),
            (repo, "", 0, None),
            (repo, "five", 2, None),
            (shallow, "5", 0, None)):
        summary.write_text("")
        env = clean_env(bin_dir, ACTION_PATH=str(root),
                        GITHUB_EVENT_NAME="pull_request" if where == repo
                        else "push", GITHUB_BASE_REF="main",
                        GITHUB_STEP_SUMMARY=str(summary),
                        INPUT_HISTORY=count, INPUT_PATHS=".")
        run = subprocess.run(["bash", "-c", step["run"]], cwd=where, env=env,
                             capture_output=True, text=True)
        text = summary.read_text()
        if run.returncode != status:
            problem(f"history {count!r} in {where.name}: status "
                    f"{run.returncode}, not {status}\n{run.stdout}{run.stderr}")
        elif expected and not (text.startswith("<!-- hushtally-history -->")
                               and expected in text and "xychart-beta" in text):
            problem(f"history {count!r}: job summary\n{text}")
        elif not expected and text:
            problem(f"history {count!r} in {where.name}: a summary\n{text}")
        if where == shallow and "::warning title=hushtally history::" \
                "cannot read the history" not in run.stdout:
            problem(f"a shallow history gives no warning\n{run.stdout}")


def check_hook(root, binary, tmp):
    hooks = yaml.safe_load((root / ".pre-commit-hooks.yaml").read_text())
    if not isinstance(hooks, list) or len(hooks) != 1:
        problem(".pre-commit-hooks.yaml is not a list of one hook")
        return
    hook = hooks[0]
    for key in ("id", "name", "entry", "language"):
        if key not in hook:
            problem(f"the hook has no {key}")
    expected = {"id": "hushtally", "language": "script",
                "require_serial": True, "entry": "dist/pre-commit/hook.sh"}
    for key, value in expected.items():
        if hook.get(key) != value:
            problem(f"the hook's {key} is {hook.get(key)!r}")

    # The entry on a staged change, as pre-commit runs it: without a reason
    # the commit is stopped, with one it goes through.
    repo = pathlib.Path(tmp) / "hooked"
    repo.mkdir()
    git(repo, "init", "-q", "-b", "main")
    (repo / "a.ts").write_text("export const a = 1;\n")
    git(repo, "add", ".")
    git(repo, "commit", "-qm", "base")
    env = clean_env(str(pathlib.Path(binary).parent))
    for line, status in (
            ("// @ts-expect-error\n", 1),
            ("// @ts-expect-error -- the types lag the API\n", 0)):
        (repo / "a.ts").write_text("export const a = 1;\n" + line +
                                   "export const b: number = 'b';\n")
        git(repo, "add", "a.ts")
        run = subprocess.run([str(root / hook["entry"]), "a.ts"], cwd=repo,
                             env=env, capture_output=True, text=True)
        if run.returncode != status:
            problem(f"hook on {line.strip()!r}: status {run.returncode}, not "
                    f"{status}\n{run.stdout}{run.stderr}")

    # With a policy in the last commit the hook gates by its rules: the bare
    # noqa passes, the justified mypy suppression does not.
    (repo / "hushtally.toml").write_text(POLICY)
    (repo / "app.py").write_text("x = 1\n")
    git(repo, "add", ".")
    git(repo, "commit", "-qm", "policy")
    for line, status in ((UNJUSTIFIED_NOQA, 0), (JUSTIFIED_IGNORE, 1)):
        (repo / "app.py").write_text("x = 1\n" + line)
        git(repo, "add", "app.py")
        run = subprocess.run([str(root / hook["entry"]), "app.py"], cwd=repo,
                             env=env, capture_output=True, text=True)
        if run.returncode != status:
            problem(f"hook with a policy on {line.strip()!r}: status "
                    f"{run.returncode}, not {status}\n{run.stdout}"
                    f"{run.stderr}")


def check_build_packages(root):
    """One list of build packages: the README names it whole, and the
    scripts that install packages read it."""
    listed = [line.strip() for line in
              (root / "scripts/build-packages.txt").read_text().splitlines()
              if line.strip() and not line.startswith("#")]
    readme = (root / "README.md").read_text()
    found = re.search(r"listed in\s+`scripts/build-packages.txt`.*?: `([^`]*)`",
                      readme, re.S)
    named = found.group(1).split() if found else None
    if named != listed:
        problem(f"the README names the build packages {named}, the list "
                f"holds {listed}")
    for script in ("scripts/setup.sh", "dist/action/build.sh"):
        if "build-packages.txt" not in (root / script).read_text():
            problem(f"{script} does not read scripts/build-packages.txt")


def check_starter_file(root, binary, tmp):
    """The README's starter hushtally.toml is read without an error, and its
    --print-config listing is what the binary prints."""
    readme = (root / "README.md").read_text()
    section = readme[readme.index("### A starter file"):]
    starter = re.search(r"```toml\n(.*?)```", section, re.S)
    shown = re.search(r"\$ hushtally --print-config --exclude dist/\n(.*?)\.\.\.\n",
                      readme, re.S)
    if not starter or not shown:
        problem("the README has no starter file or --print-config listing")
        return
    work = pathlib.Path(tmp) / "starter"
    work.mkdir()
    (work / "hushtally.toml").write_text(starter.group(1))
    run = subprocess.run([binary, "--print-config", "--exclude", "dist/"],
                         cwd=work, capture_output=True, text=True,
                         env=clean_env(""))
    # A line the README cuts short with "…" stands for the lines it begins.
    printed = run.stdout.splitlines()
    listed = shown.group(1).splitlines()
    same = len(printed) >= len(listed) and all(
        line == out or (line.endswith("…") and out.startswith(line[:-1]))
        for line, out in zip(listed, printed))
    if run.returncode != 0 or not same:
        problem(f"the README's starter file: status {run.returncode}\n"
                f"{run.stdout}{run.stderr}")


def check_quick_start(root, binary):
    """The README's first run, a scan of this repository: the repository's
    own suppressions, and no file it cannot scan."""
    run = subprocess.run([binary], cwd=root, capture_output=True, text=True,
                         env=clean_env(""))
    others = [line for line in run.stderr.splitlines()
              if not re.fullmatch(r"hushtally: \d+ ignores? in \d+ files?",
                                  line)]
    if run.returncode not in (0, 1) or others or not run.stdout:
        problem(f"a scan of this repository: status {run.returncode}\n"
                + "\n".join(others[:5]))


def main():
    binary = str(pathlib.Path(sys.argv[1]).resolve())
    root = pathlib.Path(sys.argv[2]).resolve()
    with tempfile.TemporaryDirectory() as tmp:
        check_action(root, binary, tmp)
        check_action_gates_widening(root, binary, tmp)
        check_action_policy(root, binary, tmp)
        check_run_script(root, binary, tmp)
        check_action_history(root, binary, tmp)
        check_hook(root, binary, tmp)
        check_starter_file(root, binary, tmp)
    check_build_packages(root)
    check_quick_start(root, binary)
    print("check_integrations: " + ("failed" if problems else "passed"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
