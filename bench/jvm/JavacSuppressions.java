// Lists what javac's own parser finds in Java sources, for compare.py to hold
// hushtally's report against: every annotation named SuppressWarnings or
// SuppressFBWarnings with the first and last lines of the declaration that
// owns it (the class, method, field, parameter, local variable or enum
// constant), and every comment (the text between two of javac's tokens)
// that holds NOPMD or a Checkstyle filter's tag.
//   javac --add-exports jdk.compiler/com.sun.tools.javac.parser=ALL-UNNAMED \
//     --add-exports jdk.compiler/com.sun.tools.javac.util=ALL-UNNAMED \
//     -d OUT JavacSuppressions.java Sources.java
//   java --add-exports ... -cp OUT JavacSuppressions ROOT > javac.tsv
// Output lines, tab-separated, paths relative to ROOT:
//   A path annotation-line name declaration-start-line declaration-end-line
//   C path line column kind(line|block) marker
// With --lexemes after ROOT, instead every comment and annotation, in the
// form bench/jvm/dump_comments prints (columns in code points):
//   K path line column kind
//   @ path line column
import com.sun.source.tree.*;
import com.sun.source.util.*;
import com.sun.tools.javac.parser.*;
import com.sun.tools.javac.util.Context;
import java.io.*;
import java.nio.charset.StandardCharsets;
import java.nio.file.*;
import java.util.*;
import java.util.stream.*;
import javax.tools.*;

public class JavacSuppressions {
  static final String[] MARKERS = {"NOPMD", "CHECKSTYLE:OFF", "CHECKSTYLE:ON",
      "SUPPRESS CHECKSTYLE", "CHECKSTYLE IGNORE"};

  public static void main(String[] args) throws Exception {
    Path root = Paths.get(args[0]);
    boolean lexemes = args.length > 1 && args[1].equals("--lexemes");
    List<Path> files = Sources.files(root, ".java");
    PrintStream out = new PrintStream(new BufferedOutputStream(System.out), false, "UTF-8");
    JavaCompiler compiler = ToolProvider.getSystemJavaCompiler();
    for (int i = 0; i < files.size(); i += 400) {
      List<Path> batch = files.subList(i, Math.min(files.size(), i + 400));
      StandardJavaFileManager fm = compiler.getStandardFileManager(null, null, StandardCharsets.UTF_8);
      JavacTask task = (JavacTask) compiler.getTask(null, fm, d -> {}, List.of("-proc:none"), null,
          fm.getJavaFileObjectsFromPaths(batch));
      SourcePositions positions = Trees.instance(task).getSourcePositions();
      if (lexemes) {
        for (Path file : batch) {
          lexemes(Files.readString(file), root.relativize(file).toString(), out);
        }
        continue;
      }
      for (CompilationUnitTree unit : task.parse()) {
        String path = root.relativize(Paths.get(unit.getSourceFile().toUri())).toString();
        annotations(unit, path, positions, out);
        comments(unit.getSourceFile().getCharContent(true).toString(), path, unit.getLineMap(), out);
      }
      fm.close();
    }
    out.flush();
  }

  static boolean wanted(String name) {
    return name.endsWith("SuppressWarnings") || name.endsWith("SuppressFBWarnings");
  }

  static void annotations(CompilationUnitTree unit, String path, SourcePositions positions,
      PrintStream out) {
    LineMap lines = unit.getLineMap();
    new TreePathScanner<Void, Void>() {
      void owner(Tree declaration, List<? extends AnnotationTree> annotations) {
        for (AnnotationTree a : annotations) {
          String name = a.getAnnotationType().toString();
          if (!wanted(name)) continue;
          long start = positions.getStartPosition(unit, declaration);
          long end = positions.getEndPosition(unit, declaration);
          out.println("A\t" + path + "\t" + lines.getLineNumber(positions.getStartPosition(unit, a))
              + "\t" + name + "\t" + lines.getLineNumber(start) + "\t"
              + (end < 0 ? -1 : lines.getLineNumber(end - 1)));
        }
      }
      @Override public Void visitClass(ClassTree t, Void v) {
        owner(t, t.getModifiers().getAnnotations());
        return super.visitClass(t, v);
      }
      @Override public Void visitMethod(MethodTree t, Void v) {
        owner(t, t.getModifiers().getAnnotations());
        return super.visitMethod(t, v);
      }
      @Override public Void visitVariable(VariableTree t, Void v) {
        owner(t, t.getModifiers().getAnnotations());
        return super.visitVariable(t, v);
      }
      @Override public Void visitModule(ModuleTree t, Void v) {
        owner(t, t.getAnnotations());
        return super.visitModule(t, v);
      }
    }.scan(unit, null);
  }

  static void lexemes(String text, String path, PrintStream out) {
    int[] starts = Sources.lineStarts(text);
    com.sun.tools.javac.parser.Scanner scanner =
        ScannerFactory.instance(new Context()).newScanner(text, false);
    int gap = 0;
    Tokens.Token previous = null;
    for (;;) {
      scanner.nextToken();
      Tokens.Token token = scanner.token();
      int k = gap;
      while (k < token.pos) {
        if (text.startsWith("//", k) || text.startsWith("/*", k)) {
          boolean line = text.startsWith("//", k);
          int end = line ? text.indexOf('\n', k) : text.indexOf("*/", k + 2);
          end = end < 0 || end > token.pos ? token.pos : (line ? end : end + 2);
          out.println("K\t" + path + "\t" + Sources.where(text, starts, k) + "\t" + (line ? "line" : "block"));
          k = end;
        } else {
          ++k;
        }
      }
      if (previous != null && previous.kind == Tokens.TokenKind.MONKEYS_AT
          && token.kind != Tokens.TokenKind.INTERFACE) {
        out.println("@\t" + path + "\t" + Sources.where(text, starts, previous.pos));
      }
      if (token.kind == Tokens.TokenKind.EOF) break;
      previous = token;
      gap = token.endPos;
    }
  }

  // The comments of `text`: what lies between two of javac's tokens that is
  // not whitespace.
  static void comments(String text, String path, LineMap lines, PrintStream out) {
    Context context = new Context();
    ScannerFactory factory = ScannerFactory.instance(context);
    com.sun.tools.javac.parser.Scanner scanner = factory.newScanner(text, false);
    int gap = 0;
    for (;;) {
      scanner.nextToken();
      Tokens.Token token = scanner.token();
      gap(text, gap, token.pos, path, lines, out);
      if (token.kind == Tokens.TokenKind.EOF) break;
      gap = token.endPos;
    }
  }

  static void gap(String text, int from, int to, String path, LineMap lines, PrintStream out) {
    int k = from;
    while (k < to) {
      if (text.startsWith("//", k) || text.startsWith("/*", k)) {
        boolean line = text.startsWith("//", k);
        int end = line ? text.indexOf('\n', k) : text.indexOf("*/", k + 2);
        end = end < 0 || end > to ? to : (line ? end : end + 2);
        String comment = text.substring(k, end);
        for (String marker : MARKERS) {
          if (comment.contains(marker)) {
            out.println("C\t" + path + "\t" + lines.getLineNumber(k) + "\t"
                + lines.getColumnNumber(k) + "\t" + (line ? "line" : "block") + "\t" + marker);
          }
        }
        k = end;
      } else {
        ++k;
      }
    }
  }
}
