#![allow(warnings)]

#[allow(clippy::all)]
mod generated {}

#[allow(clippy::pedantic, dead_code)]
fn helper() {}
