fn main() {
    /*
     * unsafe is fine here.
     * NOSONAR
     */
    unsafe {}
}
