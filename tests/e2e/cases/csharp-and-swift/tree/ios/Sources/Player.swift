import Foundation

// swiftlint:disable force_unwrapping - URLs are constants
let base = URL(string: "https://example.com/// swiftlint:disable:this x")!
let raw = #"a "quoted" \(no) // swiftlint:disable all"#

final class Player {
    // swiftlint:disable:next force_cast
    let view = make() as! PlayerView
    let label = "\(title(/* swiftlint:disable:this nested */)) //"
    /// swiftlint:disable doc_comments_do_not_count
}
// swiftlint:enable force_unwrapping
