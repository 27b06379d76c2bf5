// The records every part of the program exchanges: one suppression found in
// a source file, one path that could not be scanned, and the report of a
// run. What a tool is called and how reports are ordered live with the tool
// table and the scan; these are the plain records.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace hushtally::model {

// A supported tool, by its row in the tool table (tools/registry.h), which
// gives its name, category and languages and orders the scanners. Here it
// is only a number.
class Tool {
 public:
  constexpr Tool() = default;
  constexpr explicit Tool(std::uint8_t row) : row_(row) {}
  constexpr std::size_t row() const { return row_; }

  friend constexpr bool operator==(Tool, Tool) = default;

 private:
  std::uint8_t row_ = 0;
};

// What reach a directive has, as its syntax states it; `config` is a
// setting of a tool's configuration file, which reaches every file the
// tool reads with it (or those its `files` patterns name).
enum class Scope : std::uint8_t { line, next_line, file, block, config };

// How a --diff run judged a suppression: its directive added (or made one
// by the change), its justification edited, or, for a directive the change
// left as it was, its reach widened to lines that were there before
// outside it, or covering lines the change added.
enum class Change : std::uint8_t {
  added,
  justification_edited,
  widened,
  covers_added_lines,
};

// The report names: "next-line", "justification-edited", ...
std::string_view name_of(Scope scope);
std::string_view name_of(Change change);

// A path text that every record of one file holds together: a record
// carries a reference, not a copy of its own. It converts to and from a
// string implicitly, so records are built and read as with a plain one.
class SharedPath {
 public:
  SharedPath() = default;
  SharedPath(std::string text)
      : text_(std::make_shared<const std::string>(std::move(text))) {}
  SharedPath(const char* text) : SharedPath(std::string(text)) {}

  const std::string& str() const { return text_ ? *text_ : empty(); }
  operator const std::string&() const { return str(); }
  operator std::string_view() const { return str(); }
  std::string_view view() const { return str(); }
  int compare(const SharedPath& other) const {
    // The records of one file share one text: no bytes to compare.
    if (text_ == other.text_) return 0;
    return str().compare(other.str());
  }
  // Whether both hold the one text of the same file, not merely equal ones.
  bool same_text(const SharedPath& other) const { return text_ == other.text_; }

  friend bool operator==(const SharedPath& a, const SharedPath& b) {
    return a.text_ == b.text_ || a.str() == b.str();
  }
  friend bool operator==(const SharedPath& a, std::string_view b) {
    return a.view() == b;
  }
  friend bool operator==(const SharedPath& a, const char* b) {
    return a.view() == b;
  }
  friend auto operator<=>(const SharedPath& a, const SharedPath& b) {
    return a.str() <=> b.str();
  }
  friend std::ostream& operator<<(std::ostream& out, const SharedPath& path) {
    return out << path.str();
  }

 private:
  static const std::string& empty() {
    static const std::string none;
    return none;
  }

  std::shared_ptr<const std::string> text_;
};

// The lines a directive silences, inclusive; no end_line means through the
// end of the file.
struct SuppressedRange {
  std::uint32_t start_line = 1;
  std::optional<std::uint32_t> end_line;

  friend bool operator==(const SuppressedRange&,
                         const SuppressedRange&) = default;
};

// Where a suppression found in a notebook stands among its cells, as Ruff
// reports it: the cell (1-based, counting every cell) and the line and
// column (code points) within the cell's source.
struct CellPosition {
  std::uint32_t cell = 1;
  std::uint32_t line = 1;
  std::uint32_t column = 1;

  friend bool operator==(const CellPosition&, const CellPosition&) = default;
};

struct Suppression {
  Tool tool;
  Scope scope = Scope::line;
  std::vector<std::string> rules;  // empty: every rule of the tool
  std::optional<std::string> reason;
  // A configuration setting's files, as the tool's own patterns ("tests/**",
  // a mypy module pattern); empty for every file the configuration covers,
  // and for every suppression written in a source file.
  std::vector<std::string> files;
  SharedPath path;  // path text, shared with the file's other records
  std::uint32_t line = 1;
  std::uint32_t end_line = 1;
  std::uint32_t column = 1;  // counted in code points
  std::string raw;
  SuppressedRange suppressed;
  std::optional<Change> change;
  // Widened and covers-added-lines: how many lines of the new version the
  // change put under it.
  std::uint32_t newly_silenced = 0;
  // How many earlier suppressions of the scan share its identity (the
  // fingerprint's key): 0 for the first. Set only for the formats that
  // fingerprint.
  std::uint32_t occurrence = 0;
  // In a notebook: its place in the cells. Its line, end_line, column and
  // suppressed lines are then those of the notebook file.
  std::optional<CellPosition> cell;

  friend bool operator==(const Suppression&, const Suppression&) = default;
};

struct ScanError {
  std::string path;
  std::string message;

  friend bool operator==(const ScanError&, const ScanError&) = default;
};

// A suppression that breaks a rule of the repository's policy.
struct Violation {
  std::size_t suppression = 0;  // its place in the report's `ignores`
  std::size_t rule = 0;         // its place in the report's `policy_rules`
  // Why, a sentence or two. Most violations of a rule say the same, so
  // they hold one text together, as a file's records hold its path.
  SharedPath message;

  friend bool operator==(const Violation&, const Violation&) = default;
};

// A rule of the policy that judged a report, for the formats that describe
// the rules their results name.
struct PolicyRule {
  std::string name;
  std::string summary;  // what it asks, one sentence

  friend bool operator==(const PolicyRule&, const PolicyRule&) = default;
};

struct Report {
  std::uint32_t version = 1;
  std::vector<Suppression> ignores;
  std::vector<ScanError> errors;
  // Filled only when a policy with rules judged the report: its rules in
  // the order the configuration gives them, and what broke them, by
  // suppression, each suppression's in rule order. Without a policy the
  // formats say nothing of either.
  std::vector<PolicyRule> policy_rules;
  std::vector<Violation> violations;
  // Files read and handed to the scanners; not part of any listing, only
  // of the --stats totals.
  std::uint64_t files_scanned = 0;
};

}  // namespace hushtally::model
