#include "tools/svelte.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scan/pipeline.h"
#include "support/tool_scan.h"

namespace hushtally::tools {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::compact::describe;

// The svelte tool alone, over the markup and the script parts.
std::vector<std::string> scan_svelte(std::string_view text) {
  const SourceFile file = scan::make_source_file("App.svelte", text);
  return describe(scan::scan_source(file, {{tool_id("svelte")}}).ignores);
}

TEST(SvelteScanner, MarkupCommentsCoverTheNextNode) {
  EXPECT_THAT(
      scan_svelte("<!-- svelte-ignore a11y-click-events-have-key-events "
                  "a11y-no-static-element-interactions -->\n"
                  "<div on:click={() => f('<!--')}>\n  <p>x</p>\n</div>\n"
                  "<!-- svelte-ignore a11y-autofocus -->\n"
                  "<!-- a note -->\n"
                  "<input autofocus />\n"
                  "<!-- svelte-ignore block_empty -->\n"
                  "{#if a}\n{:else}\n  {#if b}{/if}\n{/if}\n"),
      ElementsAre("1:1 next-line 2..4 [a11y-click-events-have-key-events,"
                  "a11y-no-static-element-interactions]",
                  "5:1 next-line 7..7 [a11y-autofocus]",
                  "8:1 next-line 9..12 [block_empty]"));
}

// With runes, codes are apart by commas and what follows the last is
// prose; a script comment covers the statement it leads.
TEST(SvelteScanner, RunesModeReadsProseAfterTheCodes) {
  EXPECT_THAT(
      scan_svelte(
          "<script>\n"
          "  let { a } = $props();\n"
          "  // svelte-ignore state_referenced_locally\n"
          "  let b = a;\n"
          "</script>\n"
          "<!-- svelte-ignore a11y_autofocus, a11y_missing_attribute "
          "(the dialog needs it) -->\n"
          "<input autofocus />\n"
          "<!-- svelte-ignore a11y_autofocus a11y_missing_attribute -->\n"
          "<input autofocus />\n"),
      ElementsAre(
          "3:3 next-line 4..4 [state_referenced_locally]",
          "6:1 next-line 7..7 [a11y_autofocus,a11y_missing_attribute] "
          "the dialog needs it",
          "8:1 next-line 9..9 [a11y_autofocus] a11y_missing_attribute"));
}

TEST(SvelteScanner, LeavesWhatIsNoDirective) {
  EXPECT_THAT(scan_svelte("<!-- svelte-ignore -->\n<p></p>\n"
                          "<!--svelte-ignore-->\n"
                          "<p title=\"<!-- svelte-ignore x -->\"></p>\n"
                          "<script>const s = '// svelte-ignore x';</script>\n"),
              IsEmpty());
}

}  // namespace
}  // namespace hushtally::tools
