// What the readers of TOML configuration files share: the file parsed with
// toml++ (util/toml.h), its tables and values looked up by path with their
// types checked, each value's place, and the justifications from its
// comments, lexed only when a record asks for one.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "configs/reader.h"
#include "util/toml.h"

namespace hushtally::configs {

// The place a node or key of toml++ starts.
struct TomlPlace {
  std::uint32_t line = 1;
  std::uint32_t column = 1;
};
TomlPlace place_of(const toml::source_region& region);

// The entry of `key` in `table`, if any: its key (for the place) and its
// value.
struct TomlEntry {
  const toml::key* key = nullptr;
  const toml::node* node = nullptr;
};
std::optional<TomlEntry> entry_of(const toml::table& table,
                                  std::string_view key);

// A key path as TOML writes it: `tool.ruff.lint`, with a key that is not
// bare quoted (`per-file-ignores."tests/**"`).
std::string key_path(std::initializer_list<std::string_view> keys);
std::string append_key(std::string path, std::string_view key);

// One TOML file being read: its table, and the records and problems found.
class TomlFile {
 public:
  // Parses `file`; on failure the result has the problem and no table.
  explicit TomlFile(const ConfigText& file);

  bool parsed() const { return root_.has_value(); }
  const toml::table& root() const { return *root_; }
  const ConfigText& text() const { return file_; }

  // The table at `path` below `from` (the root when null); none when a key
  // of it is missing, and a problem when one is not a table. `written` is
  // how the path reads from the file's top, for the message.
  const toml::table* table_at(const toml::table* from,
                              std::initializer_list<std::string_view> path,
                              std::string_view written);

  // A value of the wrong type: "`{path}` is {what it is}; {tool} takes
  // {expected}".
  void wrong_type(const toml::node& node, std::string_view path,
                  std::string_view expected);

  // A problem at `at`.
  void problem(TomlPlace at, std::string_view message);

  // The strings of `node`, an array of strings (or, with `split_string`,
  // also a string of comma-separated items, each placed where it is
  // written); a problem for anything else.
  struct Item {
    std::string text;
    TomlPlace place;
  };
  std::optional<std::vector<Item>> strings(const toml::node& node,
                                           std::string_view path,
                                           std::string_view expected,
                                           bool split_string = false);

  // A record of `tool` at `place`, with its raw text and reason: the
  // comment of the place's line or above it, else of `key_line`'s.
  model::Suppression& add(model::Tool tool, TomlPlace place,
                          std::uint32_t key_line, std::string raw);

  // What the reader found, records in file order.
  tools::ScanResult finish();

 private:
  const Justifications& justifications();

  const ConfigText& file_;
  std::optional<toml::table> root_;
  tools::ScanResult out_;
  std::vector<std::uint32_t> key_lines_;  // of each record, for its reason
  std::optional<Justifications> justifications_;
  comments::Extraction extraction_;
};

// `value` as TOML writes it, for a record's raw text: "E501", true, 3.
std::string toml_value_text(const toml::node& node);

}  // namespace hushtally::configs
