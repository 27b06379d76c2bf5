// Each local below draws CS0168 (declared, never used) or CS0219
// (assigned, never used) unless a pragma region silences it.
class Regions {
  static void A() {
#pragma warning disable 168, CS0219 // both
    int a;
    int b = 1;
#pragma warning restore 168
    int c;
    int d = 1;
#pragma warning restore
    int e;
#pragma warning disable
    int f;
    int g = 2;
#pragma warning restore CS0168
    int h;
    int i = 3;
#pragma warning restore
#if false
#pragma warning disable
#endif
    int j;
#pragma warning disable CS0168 CS0219
    int k;
    int l = 1;
#pragma warning restore
#pragma   warning   disable   cs0168
    int m;
#pragma warning restore
    #  pragma warning disable CS0168
    int n;
#pragma warning restore
#pragma warning disable CS0168
#pragma warning restore 168
    int o;
#pragma warning disable 168
#pragma warning restore CS168
    int p;
#pragma warning restore
#pragma warning disable 0168, 219 /* not a comment here */
    int q;
    int r = 1;
  }
  static void Main() {}
}
