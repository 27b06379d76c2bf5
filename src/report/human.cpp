#include "report/human.h"

#include <charconv>
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_set>

#include "report/controls.h"
#include "report/findings.h"
#include "report/slices.h"
#include "tools/registry.h"
#include "util/color.h"

namespace hushtally::report {
namespace {

using util::BasicColor;
using util::Style;

constexpr Style k_location{BasicColor::cyan};
constexpr Style k_tool{BasicColor::magenta, true};
constexpr Style k_rules{BasicColor::yellow, true};
constexpr Style k_all_rules{BasicColor::red, true};
constexpr Style k_scope{BasicColor::blue};
constexpr Style k_edited{BasicColor::green};
constexpr Style k_widened{BasicColor::red, true};
constexpr Style k_covers{BasicColor::yellow};
constexpr Style k_reason{std::nullopt, false, true};
constexpr Style k_dim{std::nullopt, false, true};
constexpr Style k_nonzero{BasicColor::yellow, true};
constexpr Style k_zero{BasicColor::green, true};
constexpr Style k_violation{BasicColor::red, true};

void append_piece(std::string& out, const Style& style, std::string_view text,
                  bool color) {
  if (color) {
    util::append_styled(out, style, text);
  } else {
    out += text;
  }
}

// Returns a reference to one of two namespace constants, so it stays valid after the call.
const Style& count_style(std::size_t count) {
  return count > 0 ? k_nonzero : k_zero;
}

void append_number(std::string& out, std::uint64_t number) {
  // The largest 64-bit value, 18446744073709551615, has 20 digits, so the conversion cannot run
  // out of room. No terminating zero is written, which is why the length comes from `result.ptr`.
  char digits[20];
  const auto result = std::to_chars(digits, digits + sizeof digits, number);
  out.append(digits, result.ptr);
}

// "{count} {singular}" or "{count} {plural}".
std::string counted(std::size_t count, std::string_view singular,
                    std::string_view plural) {
  return std::to_string(count) + " " +
         std::string(count == 1 ? singular : plural);
}

void append_entry(std::string& line, std::string& piece,
                  const model::Suppression& s, bool color) {
  piece.clear();
  util::append_line_safe(piece, s.path);
  lead_path_at_line_start(piece, 0);
  piece += ':';
  // A notebook's place is Ruff's: the cell, then the line within it.
  if (s.cell) {
    piece += "cell ";
    append_number(piece, s.cell->cell);
    piece += ':';
    append_number(piece, s.cell->line);
    piece += ':';
    append_number(piece, s.cell->column);
  } else {
    append_number(piece, s.line);
    piece += ':';
    append_number(piece, s.column);
  }
  append_piece(line, k_location, piece, color);
  line += ' ';
  append_piece(line, k_tool, tools::name_of(s.tool), color);
  line += ' ';
  if (s.rules.empty()) {
    append_piece(line, k_all_rules, "*", color);
  } else {
    piece.clear();
    for (std::size_t i = 0; i < s.rules.size(); ++i) {
      if (i > 0) piece += ',';
      util::append_line_safe(piece, s.rules[i]);
    }
    append_piece(line, k_rules, piece, color);
  }
  line += ' ';
  piece = "(";
  piece += model::name_of(s.scope);
  piece += ')';
  append_piece(line, k_scope, piece, color);
  if (!s.files.empty()) {
    piece = "for ";
    for (std::size_t i = 0; i < s.files.size(); ++i) {
      if (i > 0) piece += ", ";
      util::append_line_safe(piece, s.files[i]);
    }
    line += ' ';
    append_piece(line, k_scope, piece, color);
  }
  if (s.change == model::Change::justification_edited) {
    line += ' ';
    append_piece(line, k_edited, "(justification edited)", color);
  } else if (s.change == model::Change::widened) {
    line += ' ';
    append_piece(line, k_widened,
                 s.scope == model::Scope::config
                     ? std::string("(widened to more files)")
                     : "(widened by " + lines_text(s.newly_silenced) + ")",
                 color);
  } else if (s.change == model::Change::covers_added_lines) {
    line += ' ';
    append_piece(line, k_covers,
                 "(covers " + std::to_string(s.newly_silenced) + " added " +
                     (s.newly_silenced == 1 ? "line)" : "lines)"),
                 color);
  }
  if (s.reason) {
    piece = "-- ";
    util::append_line_safe(piece, *s.reason);
    line += ' ';
    append_piece(line, k_reason, piece, color);
  }
  line += '\n';
}

// "  violates no-ts-ignore: The policy does not allow it." under its entry.
void append_violations(std::string& line, const model::Report& report,
                       std::span<const model::Violation> violations,
                       bool color) {
  for (const model::Violation& violation : violations) {
    line += "  ";
    std::string piece = "violates ";
    util::append_line_safe(piece, rule_of(report, violation));
    piece += ':';
    append_piece(line, k_violation, piece, color);
    line += ' ';
    util::append_line_safe(line, violation.message);
    line += '\n';
  }
}

std::string summary_line(const model::Report& report, bool color) {
  const std::size_t n = report.ignores.size();
  std::unordered_set<std::string_view> paths;
  std::size_t edited = 0;
  std::size_t widened = 0;
  std::size_t covering = 0;
  bool any_change = false;
  const std::string* previous_path = nullptr;
  for (const model::Suppression& s : report.ignores) {
    // Reports come sorted by path, so most entries repeat the last path.
    if (previous_path == nullptr || *previous_path != s.path) {
      paths.insert(s.path);
    }
    previous_path = &s.path.str();
    any_change = any_change || s.change.has_value();
    if (s.change == model::Change::justification_edited) ++edited;
    if (s.change == model::Change::widened) ++widened;
    if (s.change == model::Change::covers_added_lines) ++covering;
  }
  std::string line;
  append_piece(line, k_dim, "hushtally:", color);
  line += ' ';
  if (any_change) {
    const std::size_t added = n - edited - widened - covering;
    append_piece(line, count_style(added), std::to_string(added) + " added",
                 color);
    line += ", ";
    append_piece(line, count_style(edited),
                 counted(edited, "justification", "justifications") + " edited",
                 color);
    // Only a change that widens, or a run with --diff-covered, has these.
    if (widened > 0) {
      line += ", ";
      append_piece(line, count_style(widened),
                   std::to_string(widened) + " widened", color);
    }
    if (covering > 0) {
      line += ", ";
      append_piece(line, count_style(covering),
                   std::to_string(covering) + " covering added lines", color);
    }
  } else {
    append_piece(line, count_style(n), counted(n, "ignore", "ignores"), color);
  }
  line += ' ';
  append_piece(line, k_dim, "in", color);
  line += ' ';
  append_piece(line, count_style(n), counted(paths.size(), "file", "files"),
               color);
  if (!report.policy_rules.empty()) {
    line += ", ";
    append_piece(line, count_style(report.violations.size()),
                 violation_count(report.violations.size()), color);
  }
  line += '\n';
  return line;
}

}  // namespace

std::error_code render_human(const model::Report& report, util::Writer& out,
                             util::Writer& err, Styling styling,
                             unsigned threads) {
  const bool color = styling == Styling::colored;
  constexpr std::size_t k_slice = 4096;
  if (threads > 1 && report.ignores.size() > 2 * k_slice) {
    const auto lay_out = [&](std::size_t begin, std::size_t end,
                             std::string& text) {
      std::string piece;
      ViolationCursor violations(report);
      for (std::size_t i = begin; i < end; ++i) {
        append_entry(text, piece, report.ignores[i], color);
        append_violations(text, report, violations.of(i), color);
      }
    };
    if (auto error = lay_out_in_slices(
            report.ignores.size(), threads, k_slice, lay_out,
            [&out](std::string_view text) { return out.write(text); })) {
      return error;
    }
  } else {
    std::string line;
    std::string piece;
    ViolationCursor violations(report);
    for (std::size_t i = 0; i < report.ignores.size(); ++i) {
      line.clear();
      append_entry(line, piece, report.ignores[i], color);
      append_violations(line, report, violations.of(i), color);
      if (auto error = out.write(line)) return error;
    }
  }
  if (auto error = out.flush()) return error;
  if (auto error = err.write(summary_line(report, color))) return error;
  return err.flush();
}

}  // namespace hushtally::report
