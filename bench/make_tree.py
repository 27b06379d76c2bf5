#!/usr/bin/env python3
"""Builds the walk benchmark's tree: 100,000 files in 5,000 directories
(10 top, 100 middle, 4,890 leaf), 36 .gitignore files, a git repository
at the top. Usage: make_tree.py DIR (DIR must not exist)."""
import os
import random
import subprocess
import sys

FILES = 100_000
EXTENSIONS = [".py", ".rs", ".ts", ".js", ".sh", ".txt", ".md", ".log", ".toml"]
PATTERNS = [
    "*.log", "!keep*.log", "build/", "/generated_*", "**/tmp/*.txt",
    "cache?/", "*.o", "docs/**/*.md", "[a-c]_scratch.*", "!important.md",
    "target/", "node_modules/", "*~", "\\#*#", "out/**", "/local.toml",
]


def main() -> None:
    root = sys.argv[1]
    rng = random.Random(20240601)
    os.makedirs(root)
    subprocess.run(["git", "init", "-q", root], check=True)
    dirs = []
    for top in range(10):
        top_dir = f"pkg{top}"
        dirs.append(top_dir)
        for mid in range(10):
            mid_dir = f"{top_dir}/mod{mid}"
            dirs.append(mid_dir)
            for leaf in range(49):
                name = ["src", "lib", "build", "tmp", "cache1", "docs", "util",
                        "core", "target", "out"][leaf % 10] + f"_{leaf}"
                if leaf % 10 in (2, 4, 8, 9) and leaf < 10:
                    name = name.split("_")[0]  # some exactly named build/, cache1/ ...
                dirs.append(f"{mid_dir}/{name}")
    del dirs[5000:]
    for d in dirs:
        os.makedirs(os.path.join(root, d), exist_ok=True)
    ignore_dirs = ["."] + dirs[:: len(dirs) // 35][:35]
    for d in ignore_dirs:
        lines = rng.sample(PATTERNS, 4)
        with open(os.path.join(root, d, ".gitignore"), "w") as f:
            f.write("\n".join(lines) + "\n")
    for i in range(FILES):
        d = dirs[i % len(dirs)]
        prefix = rng.choice(["file", "module", "a_scratch", "generated_x",
                             "keep", "important", "test"])
        name = f"{prefix}{i}{rng.choice(EXTENSIONS)}"
        with open(os.path.join(root, d, name), "w") as f:
            f.write("x\n")


if __name__ == "__main__":
    main()
