import java.util.List;
class S {
  List<String> plain(Object o) { return (List<String>) o; }
  @SuppressWarnings("unchecked") List<String> exact(Object o) { return (List<String>) o; }
  @SuppressWarnings("all") List<String> all(Object o) { return (List<String>) o; }
  @SuppressWarnings("ALL") List<String> upper(Object o) { return (List<String>) o; }
  @SuppressWarnings("Unchecked") List<String> cased(Object o) { return (List<String>) o; }
}
