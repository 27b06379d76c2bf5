#include "configs/shellcheck.h"

#include <cstdint>

#include "util/text.h"

namespace hushtally::configs {
namespace {

bool is_digits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// SC2086, 2086, and a range of them, SC2000-SC2099.
bool is_code(std::string_view code) {
  const std::size_t dash = code.find('-');
  if (dash != std::string_view::npos) {
    return is_code(code.substr(0, dash)) && is_code(code.substr(dash + 1)) &&
           code.substr(dash + 1).find('-') == std::string_view::npos;
  }
  if (code.starts_with("SC")) code.remove_prefix(2);
  return is_digits(code);
}

// One line of the file, `line` its number.
class LineReader {
 public:
  LineReader(const ConfigText& file, std::string_view text, std::uint32_t line,
             tools::ScanResult& out)
      : file_(file), text_(text), line_(line), out_(out) {}

  std::vector<model::Suppression> found;

  // The records of the line's disable= words; false after a problem.
  bool read() {
    std::size_t at = 0;
    while (at < text_.size()) {
      at += util::leading_whitespace(text_.substr(at));
      if (at >= text_.size() || text_[at] == '#') break;
      std::size_t end = at;
      while (end < text_.size()) {
        std::size_t next = end;
        if (util::is_whitespace(util::decode_at(text_, next))) break;
        end = next;
      }
      if (!take_word(at, end)) return false;
      at = end;
    }
    return true;
  }

  // The comment that ends the line: the text after the first `#` that
  // starts a word, as in a directive comment.
  std::optional<std::string_view> trailing_comment() const {
    std::size_t at = 0;
    while (at < text_.size()) {
      at += util::leading_whitespace(text_.substr(at));
      if (at >= text_.size()) break;
      if (text_[at] == '#') return text_.substr(at + 1);
      while (at < text_.size()) {
        std::size_t next = at;
        if (util::is_whitespace(util::decode_at(text_, next))) break;
        at = next;
      }
    }
    return std::nullopt;
  }

 private:
  std::uint32_t column_of(std::size_t offset) const {
    return util::saturating_add(
        util::count_code_points(text_.substr(0, offset)), 1);
  }

  bool problem(std::size_t offset, std::string message) {
    out_.problems.push_back(
        config_problem(file_, line_, column_of(offset), message));
    return false;
  }

  bool take_word(std::size_t at, std::size_t end) {
    const std::string_view word = text_.substr(at, end - at);
    const std::size_t equals = word.find('=');
    if (equals == std::string_view::npos) {
      return problem(at, util::quote_literal(word) +
                             " is not key=value; ShellCheck refuses the file");
    }
    if (word.substr(0, equals) != "disable") return true;
    std::size_t from = at + equals + 1;
    std::string_view list = word.substr(equals + 1);
    if (list.size() >= 2 && (list.front() == '"' || list.front() == '\'') &&
        list.back() == list.front()) {
      list = list.substr(1, list.size() - 2);
      ++from;
    }
    if (list.empty()) return true;
    for (;;) {
      const std::size_t comma = list.find(',');
      const std::string_view code = list.substr(0, comma);
      if (code != "all" && !is_code(code)) {
        return problem(from, util::quote_literal(code) +
                                 " is no check ShellCheck knows (SC2086, "
                                 "2086, SC2000-SC2099 or all)");
      }
      model::Suppression s = config_suppression(tools::tool_id("shellcheck"),
                                                file_, line_, column_of(from));
      if (code != "all") s.rules.emplace_back(code);
      s.raw = "disable=" + std::string(code);
      found.push_back(std::move(s));
      if (comma == std::string_view::npos) break;
      from += comma + 1;
      list.remove_prefix(comma + 1);
    }
    return true;
  }

  const ConfigText& file_;
  std::string_view text_;
  std::uint32_t line_;
  tools::ScanResult& out_;
};

}  // namespace

tools::ScanResult read_shellcheckrc(const ConfigText& file,
                                    const ToolMask& wanted) {
  tools::ScanResult out;
  if (!wanted.contains(tools::tool_id("shellcheck"))) return out;
  Justifications justifications;
  std::string_view text = file.text;
  std::uint32_t number = 0;
  std::vector<model::Suppression> found;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    number = util::saturating_add(number, 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::string_view trimmed = util::trim_start(line);
    if (trimmed.starts_with('#')) {
      justifications.add(number, trimmed.substr(1), true);
      continue;
    }
    LineReader reader(file, line, number, out);
    if (!reader.read()) return {{}, std::move(out.problems)};
    if (const auto comment = reader.trailing_comment()) {
      justifications.add(number, *comment, false);
    }
    for (model::Suppression& s : reader.found) found.push_back(std::move(s));
  }
  for (model::Suppression& s : found)
    s.reason = justifications.reason_for(s.line);
  out.suppressions = std::move(found);
  return out;
}

}  // namespace hushtally::configs
