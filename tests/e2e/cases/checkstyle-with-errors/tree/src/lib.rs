#[allow(dead_code, clippy::too_many_arguments, reason = "kept for the FFI")]
fn unused(a: u8) -> u8 {
    a
}
