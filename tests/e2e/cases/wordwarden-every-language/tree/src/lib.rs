// wordwarden: ignore-file[spelling] generated bindings
fn main() {} /* wordwarden: ignore[tone] */
