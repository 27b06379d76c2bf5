object Main {
  val s = s"${ "}" } // wordwarden: ignore[x] not a comment"
  /* outer /* inner */ still a comment */
  // wordwarden: ignore[banned-word] the vendor's name
}
