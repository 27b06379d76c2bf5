//! A small crate with lint attributes in the usual places.
#![allow(clippy::module_name_repetitions)]
#![warn(missing_docs)]

pub mod net;

/// Kept for the C bindings.
#[allow(clippy::too_many_arguments, reason = "mirrors the C API")]
pub fn connect(a: u8, b: u8, c: u8, d: u8, e: u8, f: u8, g: u8, h: u8) -> u8 {
    let total = [a, b, c, d, e, f, g, h];
    total.iter().sum()
}

pub struct Config {
    pub name: String,
    #[expect(dead_code, reason = "read by the \"legacy\" loader")]
    retries: u32,
    timeout: u32,
}

// #[allow(unused)] in a comment is not an attribute.
pub const BANNER: &str = "#[allow(unused)]";

#[cfg_attr(test, allow(dead_code))]
#[deny(warnings)]
#[allow(
    unused_variables,
    clippy::needless_pass_by_value,
    unknown-lint,
)]
pub fn configure(
    config: Config,
    #[allow(unused_mut)] mut level: u8,
) -> Result<(), String> {
    Ok(())
}
