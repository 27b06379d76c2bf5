fun plain(x: Any) = x as List<String>

@Suppress("UNCHECKED_CAST")
fun exact(x: Any) = x as List<String>

@Suppress("unchecked_cast")
fun lower(x: Any) = x as List<String>

@Suppress(names = ["UNCHECKED_CAST"])
fun named(x: Any) = x as List<String>

@Suppress("warnings")
fun warnings(x: Any) = x as List<String>

@Suppress("all")
fun all(x: Any) = x as List<String>

@kotlin.Suppress("UNCHECKED_CAST")
fun qualified(x: Any) = x as List<String>

fun expression(x: Any) = @Suppress("UNCHECKED_CAST") (x as List<String>)

@SuppressWarnings("UNCHECKED_CAST")
fun java(x: Any) = x as List<String>
