// Every string form of Swift 5.9 with comment markers inside, each followed
// by a real comment: tree-sitter's grammar and hushtally must find the same.
import Foundation

let a = "// no /* no \" //" // one
/* two /* nested */ still two */
let b = "\( f("//") /* three */ ) // no" // four
let c = """
    // no \"""
    """ // five
let d = #"a \" // no "# // six
let e = #"\#( g("//") ) // no"# // seven
let f = ##"a"# // no"## // eight
let g = #"""
    """
    // no
    """# // nine
let h = """
    \(h(
        "x" // ten
    ))
    """ // eleven
let i = "\(j("a\(k("//"))")) // no" // twelve
func `l // no`() {} // thirteen
/// fourteen
/** fifteen */
#if DEBUG // sixteen
let m = n / o // seventeen
#endif
