// What the JVM reference listers share: the files to read under a root,
// as hushtally's walk has them (no hidden component), and positions as
// hushtally reports them (1-based lines, columns in code points).
import java.io.IOException;
import java.nio.file.*;
import java.util.*;
import java.util.stream.*;

final class Sources {
  private Sources() {}

  // The regular files under `root` whose names end in one of `suffixes`,
  // in path order, none of whose path components below `root` is hidden.
  static List<Path> files(Path root, String... suffixes) throws IOException {
    try (Stream<Path> walk = Files.walk(root)) {
      return walk.filter(p -> Files.isRegularFile(p)
              && Arrays.stream(suffixes).anyMatch(s -> p.toString().endsWith(s)))
          .filter(p -> {
            for (Path part : root.relativize(p)) if (part.toString().startsWith(".")) return false;
            return true;
          })
          .sorted().collect(Collectors.toList());
    }
  }

  static int[] lineStarts(String text) {
    List<Integer> starts = new ArrayList<>(List.of(0));
    for (int k = 0; k < text.length(); ++k) if (text.charAt(k) == '\n') starts.add(k + 1);
    return starts.stream().mapToInt(Integer::intValue).toArray();
  }

  // "line\tcolumn" of `offset` in `text`.
  static String where(String text, int[] lineStarts, int offset) {
    int line = Arrays.binarySearch(lineStarts, offset);
    if (line < 0) line = -line - 2;
    return (line + 1) + "\t" + (text.codePointCount(lineStarts[line], offset) + 1);
  }
}
