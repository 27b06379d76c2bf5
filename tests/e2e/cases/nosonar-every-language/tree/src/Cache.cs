class Cache {
    string marker = @"// NOSONAR"; // NOSONAR: a verbatim string, then a comment
}
