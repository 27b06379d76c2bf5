@file:Suppress("PackageDirectoryMismatch")

package app

@Suppress("UNCHECKED_CAST", "detekt:MagicNumber")
fun <T> rows(x: Any): List<T> =
    (x as List<T>)
        .take(100)

val banner = "${ "}" /* not @Suppress("no") */ }"
/* a /* nested */ @Suppress("no") */
