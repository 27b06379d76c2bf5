# A change that switches off every warning of a crate fails the gate.
git init -q -b main
mkdir -p src
printf '#[allow(dead_code)]\nfn old() {}\n' >src/lib.rs
git add -A
git commit -q -m base
printf '#![allow(warnings)]\n#[allow(dead_code)]\nfn old() {}\n' >src/lib.rs
