class Filters {
  int Bad1;
  /* CHECKSTYLE:OFF */
  int Bad2;
  /* CHECKSTYLE:ON */
  int Bad3;
  //CHECKSTYLE:OFF because
  int Bad4;
  //CHECKSTYLE:ON
  int Bad5;  // SUPPRESS CHECKSTYLE MemberNameCheck
  /* SUPPRESS CHECKSTYLE MemberNameCheck */ int Bad6;
  // SUPPRESS CHECKSTYLE MemberName
  int Bad7;
  // CHECKSTYLE IGNORE MemberName FOR NEXT 2 LINES
  int Bad8;
  int Bad9;
  int Bad10;
  String s = "CHECKSTYLE:OFF";
  int Bad11;
  /*
   * CHECKSTYLE:OFF
   */
  int Bad12;
}
