#include "configs/toml_settings.h"

#include <algorithm>
#include <utility>

#include "util/text.h"

namespace hushtally::configs {
namespace {

using util::toml_text::restored;

bool is_bare_key(std::string_view key) {
  if (key.empty()) return false;
  for (const char c : key) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                    (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

TomlPlace place_of(const toml::source_region& region) {
  return {region.begin.line, region.begin.column};
}

std::optional<TomlEntry> entry_of(const toml::table& table,
                                  std::string_view key) {
  const auto found = table.find(util::toml_text::moved(key));
  if (found == table.end()) return std::nullopt;
  return TomlEntry{&found->first, &found->second};
}

std::string append_key(std::string path, std::string_view key) {
  if (!path.empty()) path += '.';
  if (is_bare_key(key)) {
    path += key;
  } else {
    path += util::quote_literal(key);
  }
  return path;
}

std::string key_path(std::initializer_list<std::string_view> keys) {
  std::string path;
  for (const std::string_view key : keys)
    path = append_key(std::move(path), key);
  return path;
}

std::string toml_value_text(const toml::node& node) {
  if (const auto* text = node.as_string()) {
    return util::quote_literal(restored(text->get()));
  }
  if (const auto* flag = node.as_boolean())
    return flag->get() ? "true" : "false";
  if (const auto* number = node.as_integer()) {
    return std::to_string(number->get());
  }
  return std::string(util::toml_text::kind_of(node));
}

TomlFile::TomlFile(const ConfigText& file) : file_(file) {
  auto parsed = util::toml_text::parse(file.text);
  if (!parsed.ok()) {
    const auto& error = parsed.error();
    out_.problems.push_back(config_problem(file, error.place.line,
                                           error.place.column, error.message));
    return;
  }
  root_ = std::move(parsed.value());
}

const toml::table* TomlFile::table_at(
    const toml::table* from, std::initializer_list<std::string_view> path,
    std::string_view written) {
  const toml::table* table = from != nullptr ? from : &*root_;
  for (const std::string_view key : path) {
    const toml::node* node = table->get(util::toml_text::moved(key));
    if (node == nullptr) return nullptr;
    table = node->as_table();
    if (table == nullptr) {
      wrong_type(*node, written, "a table");
      return nullptr;
    }
  }
  return table;
}

void TomlFile::wrong_type(const toml::node& node, std::string_view path,
                          std::string_view expected) {
  const TomlPlace at = place_of(node.source());
  std::string message = "`";
  message += path;
  message += "` is ";
  message += util::toml_text::kind_of(node);
  message += ", where the tool takes ";
  message += expected;
  out_.problems.push_back(config_problem(file_, at.line, at.column, message));
}

void TomlFile::problem(TomlPlace at, std::string_view message) {
  out_.problems.push_back(config_problem(file_, at.line, at.column, message));
}

std::optional<std::vector<TomlFile::Item>> TomlFile::strings(
    const toml::node& node, std::string_view path, std::string_view expected,
    bool split_string) {
  std::vector<Item> items;
  if (const auto* text = node.as_string(); text != nullptr && split_string) {
    const std::string value = restored(text->get());
    const TomlPlace at = place_of(node.source());
    // Placed at the string; its items are not told apart by column.
    for (std::string_view rest = value;;) {
      const std::size_t comma = rest.find(',');
      const std::string_view item = util::trim(rest.substr(0, comma));
      if (!item.empty()) items.push_back({std::string(item), at});
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    return items;
  }
  const auto* array = node.as_array();
  if (array == nullptr) {
    wrong_type(node, path, expected);
    return std::nullopt;
  }
  for (const toml::node& element : *array) {
    const auto* text = element.as_string();
    if (text == nullptr) {
      wrong_type(element, path, expected);
      return std::nullopt;
    }
    items.push_back({restored(text->get()), place_of(element.source())});
  }
  return items;
}

model::Suppression& TomlFile::add(model::Tool tool, TomlPlace place,
                                  std::uint32_t key_line, std::string raw) {
  out_.suppressions.push_back(
      config_suppression(tool, file_, place.line, place.column));
  out_.suppressions.back().raw = std::move(raw);
  key_lines_.push_back(key_line);
  return out_.suppressions.back();
}

const Justifications& TomlFile::justifications() {
  if (!justifications_) {
    comments::extract_into(file_.text, model::Language::toml, extraction_);
    justifications_ = Justifications::from(extraction_);
  }
  return *justifications_;
}

tools::ScanResult TomlFile::finish() {
  for (std::size_t i = 0; i < out_.suppressions.size(); ++i) {
    model::Suppression& s = out_.suppressions[i];
    s.reason = justifications().reason_for(s.line);
    if (!s.reason && key_lines_[i] != s.line) {
      s.reason = justifications().reason_for(key_lines_[i]);
    }
  }
  std::stable_sort(
      out_.suppressions.begin(), out_.suppressions.end(),
      [](const model::Suppression& a, const model::Suppression& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
      });
  return std::move(out_);
}

}  // namespace hushtally::configs
