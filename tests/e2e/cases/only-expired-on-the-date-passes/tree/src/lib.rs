#[allow(dead_code, reason = "remove with the old API, Until 2026-12-01")]
fn old() {}
