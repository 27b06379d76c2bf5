#include "tools/blocks.h"

#include "util/text.h"

namespace hushtally::tools {
namespace {

struct TextLine {
  std::string_view text;
  std::uint32_t number = 1;
};

// Calls `each` with every line of `text` until it returns false.
template <typename F>
void for_each_line(std::string_view text, F each) {
  std::uint32_t number = 1;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t feed = text.find('\n', start);
    std::string_view line = text.substr(start, feed == std::string_view::npos
                                                   ? std::string_view::npos
                                                   : feed - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!each(TextLine{line, number}) || feed == std::string_view::npos) {
      return;
    }
    start = feed + 1;
    number = util::saturating_add(number, 1);
  }
}

std::size_t indentation(std::string_view line) {
  std::size_t n = 0;
  while (n < line.size() && (line[n] == ' ' || line[n] == '\t')) ++n;
  return n;
}

bool is_blank_line(std::string_view line) {
  return indentation(line) == line.size();
}

// A YAML document marker line: `---` or `...` alone or before content.
bool is_document_marker(std::string_view line) {
  if (!line.starts_with("---") && !line.starts_with("...")) return false;
  return line.size() == 3 || line[3] == ' ' || line[3] == '\t';
}

}  // namespace

BraceBlocks::BraceBlocks(const std::vector<comments::Punct>& puncts) {
  std::vector<std::size_t> open;  // indices into pairs_
  for (const comments::Punct& punct : puncts) {
    if (punct.ch == '{') {
      open.push_back(pairs_.size());
      pairs_.push_back({punct.line, std::nullopt, open.size() == 1});
    } else if (punct.ch == '}' && !open.empty()) {
      pairs_[open.back()].close = punct.line;
      open.pop_back();
    }
  }
}

std::optional<model::SuppressedRange> BraceBlocks::opening_on(
    std::uint32_t line) const {
  std::optional<model::SuppressedRange> found;
  for (const Pair& pair : pairs_) {
    if (pair.open != line) continue;
    if (!found || !pair.close) {
      found = model::SuppressedRange{line, pair.close};
    } else if (found->end_line && *pair.close > *found->end_line) {
      found->end_line = pair.close;
    }
  }
  return found;
}

std::optional<model::SuppressedRange> BraceBlocks::around(
    std::uint32_t line) const {
  for (const Pair& pair : pairs_) {
    if (pair.top && pair.open < line && (!pair.close || *pair.close > line)) {
      return model::SuppressedRange{pair.open, pair.close};
    }
  }
  return std::nullopt;
}

model::SuppressedRange indented_block(std::string_view text,
                                      std::uint32_t line) {
  model::SuppressedRange range{line, line};
  std::size_t base = 0;
  for_each_line(text, [&](const TextLine& each) {
    if (each.number < line) return true;
    if (each.number == line) {
      base = indentation(each.text);
      return true;
    }
    if (is_blank_line(each.text)) return true;
    if (indentation(each.text) <= base) return false;
    range.end_line = each.number;
    return true;
  });
  return range;
}

model::SuppressedRange yaml_document(std::string_view text,
                                     std::uint32_t line) {
  model::SuppressedRange range{1, std::nullopt};
  for_each_line(text, [&](const TextLine& each) {
    if (!is_document_marker(each.text)) return true;
    if (each.number < line) {
      range.start_line = util::saturating_add(each.number, 1);
      return true;
    }
    if (each.number == line) return true;
    range.end_line = each.number - 1;
    return false;
  });
  if (range.start_line > line) range.start_line = line;
  return range;
}

}  // namespace hushtally::tools
