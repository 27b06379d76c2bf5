//! Lint attributes whose reach the compiler gives by the item they stand on.
#![allow(clippy::pedantic)]

/// Generated bindings.
mod ffi {
    #![allow(non_camel_case_types)]
    pub struct c_thing;
}

pub struct Options {
    #[allow(dead_code)]
    verbose: bool,
    quiet: bool,
}

pub fn build(
    #[cfg_attr(test, allow(unused_mut))] mut flags: u8,
    depth: u8,
) -> Options {
    #[allow(clippy::collapsible_else_if)]
    if depth > 1 {
        flags += 1;
    } else {
        if flags > 2 {
            flags -= 1;
        }
    }
    #[allow(unused_variables)]
    let unused = match flags {
        0 => { 1 }
        _ => 2,
    };
    Options {
        #[allow(clippy::bool_comparison)]
        verbose: flags == 0 || depth
            == 3,
        quiet: false,
    }
}
