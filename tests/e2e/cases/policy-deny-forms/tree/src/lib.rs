#![allow(clippy::all)]
#[allow(dead_code)]
fn f() {}
