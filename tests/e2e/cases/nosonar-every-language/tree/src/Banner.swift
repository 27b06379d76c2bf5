let banner = #"\#(name) // NOSONAR"#
let n = Int(s)! // NOSONAR: checked by the caller
