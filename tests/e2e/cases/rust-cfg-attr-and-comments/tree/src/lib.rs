#![cfg_attr(not(test), allow(clippy::all, warnings))]
#![allow(
    // the bindings are generated from C headers
    non_camel_case_types,
    non_snake_case, // C names keep their ] and "quotes"
)]

// Neither allows nor expects: nothing to report.
#[cfg_attr(docsrs, doc(cfg(feature = "std")))]
pub mod ffi {}

# [allow(dead_code)]
fn unused() {}

#[cfg_attr(
    feature = "nightly",
    allow(unused_imports),
    expect(clippy :: pedantic, reason = "nightly only")
)]
pub fn f() {
}
