// Prints every comment and annotation `@` the Kotlin compiler's own lexer
// (Debian's kotlin package, /usr/share/java/kotlin-compiler.jar) finds in
// the .kt and .kts files under ROOT, in the form bench/jvm/dump_comments
// prints (columns in code points):
//   K path line column kind     (kind: line or block)
//   @ path line column          an `@` that starts an annotation: one
//                               after which a name follows directly
import com.intellij.psi.tree.IElementType;
import java.io.*;
import java.nio.file.*;
import java.util.*;
import java.util.stream.*;
import org.jetbrains.kotlin.lexer.KotlinLexer;
import org.jetbrains.kotlin.lexer.KtTokens;

public class KotlinLexemes {
  public static void main(String[] args) throws Exception {
    Path root = Paths.get(args[0]);
    List<Path> files = Sources.files(root, ".kt", ".kts");
    PrintStream out = new PrintStream(new BufferedOutputStream(System.out), false, "UTF-8");
    for (Path file : files) {
      String text = Files.readString(file);
      String path = root.relativize(file).toString();
      int[] starts = Sources.lineStarts(text);
      KotlinLexer lexer = new KotlinLexer();
      lexer.start(text);
      IElementType previous = null;
      int previousStart = 0;
      for (IElementType type; (type = lexer.getTokenType()) != null; lexer.advance()) {
        int start = lexer.getTokenStart();
        if (type == KtTokens.EOL_COMMENT || type == KtTokens.SHEBANG_COMMENT) {
          out.println("K\t" + path + "\t" + Sources.where(text, starts, start) + "\tline");
        } else if (type == KtTokens.BLOCK_COMMENT || type == KtTokens.DOC_COMMENT) {
          out.println("K\t" + path + "\t" + Sources.where(text, starts, start) + "\tblock");
        } else if (type == KtTokens.AT && lexer.getTokenEnd() < text.length()
            && Character.isJavaIdentifierStart(text.charAt(lexer.getTokenEnd()))) {
          out.println("@\t" + path + "\t" + Sources.where(text, starts, start));
        }
      }
    }
    out.flush();
  }
}
