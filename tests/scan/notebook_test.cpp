#include "scan/notebook.h"

#include <gtest/gtest.h>

#include "scan/pipeline.h"

namespace hushtally::scan {
namespace {

TEST(Notebook, JoinsTheCodeCellsAsRuffDoes) {
  const std::string json =
      R"({"cells": [{"cell_type": "markdown", "source": "# title"},
 {"cell_type": "code", "source": ["a = 1\n", "%time b\n", "c = \"\u00e9\""]},
 {"cell_type": "code", "source": ""},
 {"cell_type": "code", "source": "%%bash\necho\n"},
 {"cell_type": "code", "source": "d = 2\n"}], "nbformat": 4})";
  const auto book = Notebook::read(json);
  ASSERT_TRUE(book.ok()) << book.error();
  EXPECT_EQ(book.value().script(), "a = 1\n\nc = \"\xc3\xa9\"\n\nd = 2\n");
}

TEST(Notebook, RefusesWhatIsNoNotebook) {
  const char* const texts[] = {
      "",
      "[]",
      R"({"nbformat": 4})",
      R"({"cells": [{"cell_type": "code", "source": 1}]})",
      R"({"cells": [{"cell_type": "code", "source": ["a"]}])",
      R"({"cells": []} x)",
      R"({"cells": [], "x": "\q"})",
      "{\"cells\": [], \"x\": \"\x01\"}",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(Notebook::read(text).ok());
  }
  EXPECT_TRUE(
      Notebook::read(R"({"cells": [], "x": [1, -2.5e3, true, null, {}]})")
          .ok());
}

// Positions: the cell and the line in it, and the file's own line and
// column through the JSON escapes before the directive.
TEST(Notebook, PlacesWhatIsFoundInTheFileAndTheCell) {
  const std::string json =
      "{\"cells\": [\n"
      " {\"cell_type\": \"markdown\", \"source\": []},\n"
      " {\"cell_type\": \"code\", \"source\": [\n"
      "  \"x = 1\\n\",\n"
      "  \"y = \\\"\\u00e9\\\"  # noqa: E501\\n\"\n"
      " ]},\n"
      " {\"cell_type\": \"code\", \"source\": \"z = 1\\n# type: ignore\\n\"}\n"
      "]}\n";
  const tools::SourceFile file = make_source_file("nb.ipynb", json);
  const model::Report report = scan_source(file, {});
  ASSERT_EQ(report.ignores.size(), 2u);
  const model::Suppression& noqa = report.ignores[0];
  EXPECT_EQ(noqa.cell, (model::CellPosition{2, 2, 10}));
  EXPECT_EQ(noqa.line, 5u);
  EXPECT_EQ(noqa.column, 20u);
  EXPECT_EQ(noqa.suppressed, (model::SuppressedRange{5, 5}));
  const model::Suppression& mypy = report.ignores[1];
  EXPECT_EQ(mypy.cell, (model::CellPosition{3, 2, 1}));
  EXPECT_EQ(mypy.line, 7u);
  EXPECT_EQ(mypy.column, 42u);
}

TEST(Notebook, OfAnotherKernelHasNoCode) {
  const auto book = Notebook::read(
      R"({"cells": [{"cell_type": "code", "source": "x  # noqa"}],
          "metadata": {"language_info": {"name": "R"}}})");
  ASSERT_TRUE(book.ok());
  EXPECT_EQ(book.value().script(), "");
}

TEST(Notebook, AnErrorNamesTheFile) {
  const tools::SourceFile file = make_source_file("nb.ipynb", "{\"cells\": [");
  const model::Report report = scan_source(file, {});
  ASSERT_EQ(report.errors.size(), 1u);
  EXPECT_EQ(report.errors[0].path, "nb.ipynb");
  EXPECT_EQ(report.errors[0].message.rfind("not a valid notebook: ", 0), 0u);
}

}  // namespace
}  // namespace hushtally::scan
