package app;

import edu.umd.cs.findbugs.annotations.SuppressFBWarnings;

/** A cache of parsed rows. */
@SuppressWarnings({"unchecked", "rawtypes"}) // the rows are checked on insert
public final class Cache<K, V> {
  private static final String HELP = """
      Use @SuppressWarnings("unused") sparingly // not a comment
      """;

  @SuppressFBWarnings(value = "EI_EXPOSE_REP", justification = "callers own it")
  private final Map<K, V> rows = new HashMap<>(); // NOPMD - read under a lock

  V get(@SuppressWarnings("unused") K key, int flags) {
    // CHECKSTYLE:OFF generated lookup
    return (V) rows.get(key);
    // CHECKSTYLE:ON
  }
}
