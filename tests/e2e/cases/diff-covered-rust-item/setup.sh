# A line added inside the function an #[allow] covers, and one added after
# it, outside.
git init -q -b main
printf '#[allow(clippy::unwrap_used)]\nfn load() {\n    read().unwrap();\n}\n' >lib.rs
git add lib.rs
git commit -q -m base
printf '#[allow(clippy::unwrap_used)]\nfn load() {\n    read().unwrap();\n    parse().unwrap();\n}\nfn other() {}\n' >lib.rs
