use std::fmt;

#[expect(unused_imports, reason = r#"kept for the "fmt" feature, (see #12)"#)]
use std::io;

pub enum Kind {
    Tcp,
    #[allow(dead_code)]
    Udp,
}

impl fmt::Display for Kind {
    #[allow(clippy::match_same_arms, reason = "one arm per \
                                               variant")]
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        match self {
            Kind::Tcp => write!(f, "tcp"),
            #[allow(unreachable_patterns)]
            Kind::Udp => write!(f, "udp"),
        }
    }
}

pub const ÉTAT: u8 = 0; #[allow(non_upper_case_globals)]
pub static lowercase: u8 = 1;

#[allow(unused)]
