#![allow(warnings)]
#[allow(dead_code, reason = "kept for the FFI, expires 2027-03-01")]
fn unused() {}
