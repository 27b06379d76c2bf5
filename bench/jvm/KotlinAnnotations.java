// Lists the @Suppress and @SuppressWarnings annotations the Kotlin
// compiler's parser (Debian's kotlin package) finds in the .kt and .kts
// files under ROOT, each with the lines of the element it annotates (the
// declaration or expression; the file for a `file:` target), for
// compare_kotlin.py to hold hushtally's report against:
//   A path annotation-line element-start-line element-end-line
// (element-end-line -1 for the whole file).
import com.intellij.openapi.util.Disposer;
import com.intellij.psi.PsiElement;
import com.intellij.psi.PsiRecursiveElementVisitor;
import java.io.*;
import java.nio.file.*;
import java.util.*;
import java.util.stream.*;
import org.jetbrains.kotlin.cli.common.CLIConfigurationKeys;
import org.jetbrains.kotlin.cli.common.messages.MessageCollector;
import org.jetbrains.kotlin.cli.jvm.compiler.EnvironmentConfigFiles;
import org.jetbrains.kotlin.cli.jvm.compiler.KotlinCoreEnvironment;
import org.jetbrains.kotlin.config.CompilerConfiguration;
import org.jetbrains.kotlin.psi.*;

public class KotlinAnnotations {
  public static void main(String[] args) throws Exception {
    Path root = Paths.get(args[0]);
    List<Path> files = Sources.files(root, ".kt", ".kts");
    CompilerConfiguration configuration = new CompilerConfiguration();
    configuration.put(CLIConfigurationKeys.MESSAGE_COLLECTOR_KEY, MessageCollector.Companion.getNONE());
    KotlinCoreEnvironment environment = KotlinCoreEnvironment.createForProduction(
        Disposer.newDisposable(), configuration, EnvironmentConfigFiles.JVM_CONFIG_FILES);
    KtPsiFactory factory = new KtPsiFactory(environment.getProject(), false);
    PrintStream out = new PrintStream(new BufferedOutputStream(System.out), false, "UTF-8");
    for (Path file : files) {
      String text = Files.readString(file).replace("\r\n", "\n");
      String path = root.relativize(file).toString();
      KtFile unit = factory.createFile(file.getFileName().toString(), text);
      unit.accept(new PsiRecursiveElementVisitor() {
        @Override public void visitElement(PsiElement element) {
          if (element instanceof KtAnnotationEntry) entry((KtAnnotationEntry) element, text, path, out);
          super.visitElement(element);
        }
      });
    }
    out.flush();
  }

  static int line(String text, int offset) {
    int line = 1;
    for (int k = 0; k < offset && k < text.length(); ++k) if (text.charAt(k) == '\n') ++line;
    return line;
  }

  static void entry(KtAnnotationEntry entry, String text, String path, PrintStream out) {
    KtTypeReference type = entry.getTypeReference();
    if (type == null) return;
    String name = type.getText();
    if (!name.equals("Suppress") && !name.equals("SuppressWarnings")
        && !name.equals("kotlin.Suppress") && !name.equals("kotlin.SuppressWarnings")
        && !name.equals("java.lang.SuppressWarnings")) return;
    int at = entry.getTextRange().getStartOffset();
    KtAnnotationUseSiteTarget target = entry.getUseSiteTarget();
    if (target != null && target.getText().equals("file")) {
      out.println("A\t" + path + "\t" + line(text, at) + "\t1\t-1");
      return;
    }
    PsiElement owner = entry.getParent();
    while (owner != null && !(owner instanceof KtDeclaration) && !(owner instanceof KtAnnotatedExpression)
        && !(owner instanceof KtFile)) {
      owner = owner.getParent();
    }
    if (owner == null || owner instanceof KtFile) return;
    int end = owner.getTextRange().getEndOffset();
    out.println("A\t" + path + "\t" + line(text, at) + "\t" + line(text, owner.getTextRange().getStartOffset())
        + "\t" + line(text, Math.max(end - 1, 0)));
  }
}
