#include "scan/baseline.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <utility>

#include "tools/registry.h"
#include "util/file.h"
#include "util/json_writer.h"
#include "util/replace_file.h"
#include "util/text.h"

namespace hushtally::scan {
namespace {

using Json = nlohmann::json;

constexpr std::uint64_t k_version = 1;
constexpr model::Scope k_scopes[] = {
    model::Scope::line, model::Scope::next_line, model::Scope::file,
    model::Scope::block, model::Scope::config};

// Writes the byte count, a colon and the text, so "ab" becomes "2:ab". The count says where the
// field ends, so the text may itself hold digits or colons.
void append_field(std::string& key, std::string_view field) {
  key += std::to_string(field.size());
  key += ':';
  key += field;
}

// One string per identity, each field length-prefixed so that no two
// different identities can run together into the same key.
std::string identity_key(std::string_view path, model::Tool tool,
                         model::Scope scope,
                         const std::vector<std::string>& rules,
                         std::string_view raw,
                         const std::vector<std::string>& files) {
  std::string key;
  append_field(key, path);
  append_field(key, tools::name_of(tool));
  append_field(key, model::name_of(scope));
  key += std::to_string(rules.size());
  for (const std::string& rule : rules) append_field(key, rule);
  append_field(key, raw);
  // Only a configuration setting names files; the keys of the others stay
  // as they were.
  if (!files.empty()) {
    key += std::to_string(files.size());
    for (const std::string& pattern : files) append_field(key, pattern);
  }
  return key;
}

std::string key_of(const BaselineEntry& e) {
  return identity_key(e.path, e.tool, e.scope, e.rules, e.raw, e.files);
}

std::string key_of(const model::Suppression& s) {
  return identity_key(s.path, s.tool, s.scope, s.rules,
                      util::collapse_whitespace(s.raw), s.files);
}

std::optional<model::Scope> scope_named(std::string_view name) {
  for (const model::Scope scope : k_scopes) {
    if (model::name_of(scope) == name) return scope;
  }
  return std::nullopt;
}

// The string member `name` of `object`; nothing when it is missing or not
// a string.
const std::string* string_member(const Json& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end() || !found->is_string()) return nullptr;
  // The pointer looks into `object` and lasts no longer than that JSON value; entry_from copies
  // the text it needs.
  return found->get_ptr<const std::string*>();
}

util::Result<BaselineEntry, std::string> entry_from(const Json& item) {
  if (!item.is_object()) return util::fail(std::string("is not an object"));
  BaselineEntry entry;
  const std::string* path = string_member(item, "path");
  const std::string* tool = string_member(item, "tool");
  const std::string* scope = string_member(item, "scope");
  const std::string* raw = string_member(item, "raw");
  if (path == nullptr || tool == nullptr || scope == nullptr ||
      raw == nullptr) {
    return util::fail(std::string(
        "needs the strings \"path\", \"tool\", \"scope\" and \"raw\""));
  }
  const auto tool_id = tools::tool_named(*tool);
  if (!tool_id) {
    return util::fail("names no known tool: " + util::quote_literal(*tool));
  }
  const auto scope_id = scope_named(*scope);
  if (!scope_id) {
    return util::fail("names no known scope: " + util::quote_literal(*scope));
  }
  const auto rules = item.find("rules");
  if (rules == item.end() || !rules->is_array()) {
    return util::fail(std::string("needs \"rules\", an array of strings"));
  }
  for (const Json& rule : *rules) {
    if (!rule.is_string()) {
      return util::fail(std::string("needs \"rules\", an array of strings"));
    }
    entry.rules.push_back(rule.get<std::string>());
  }
  if (const auto files = item.find("files"); files != item.end()) {
    if (!files->is_array()) {
      return util::fail(std::string("has \"files\" that is not an array"));
    }
    for (const Json& pattern : *files) {
      if (!pattern.is_string()) {
        return util::fail(
            std::string("has \"files\" that is not an array of strings"));
      }
      entry.files.push_back(pattern.get<std::string>());
    }
  }
  entry.path = *path;
  entry.tool = *tool_id;
  entry.scope = *scope_id;
  entry.raw = util::collapse_whitespace(*raw);
  return entry;
}

// nlohmann's message without its "[json.exception.parse_error.101] " tag.
std::string parse_message(const Json::parse_error& error) {
  std::string_view message = error.what();
  // Without a "] " the message stays whole.
  if (const std::size_t end = message.find("] "); end != std::string::npos) {
    message.remove_prefix(end + 2);
  }
  return std::string(message);
}

bool entry_less(const BaselineEntry& a, const BaselineEntry& b) {
  if (a.path != b.path) return a.path < b.path;
  if (a.tool != b.tool) return tools::name_of(a.tool) < tools::name_of(b.tool);
  if (a.scope != b.scope) {
    return model::name_of(a.scope) < model::name_of(b.scope);
  }
  if (a.rules != b.rules) return a.rules < b.rules;
  if (a.raw != b.raw) return a.raw < b.raw;
  return a.files < b.files;
}

void append_entry_line(std::string& out, const BaselineEntry& e) {
  out += "    {\"path\": ";
  util::append_json_string(out, e.path);
  out += ", \"tool\": ";
  util::append_json_string(out, tools::name_of(e.tool));
  out += ", \"scope\": ";
  util::append_json_string(out, model::name_of(e.scope));
  out += ", \"rules\": [";
  for (std::size_t i = 0; i < e.rules.size(); ++i) {
    if (i > 0) out += ", ";
    util::append_json_string(out, e.rules[i]);
  }
  out += "], \"raw\": ";
  util::append_json_string(out, e.raw);
  if (!e.files.empty()) {
    out += ", \"files\": [";
    for (std::size_t i = 0; i < e.files.size(); ++i) {
      if (i > 0) out += ", ";
      util::append_json_string(out, e.files[i]);
    }
    out += ']';
  }
  out += '}';
}

// Tallies for one key. `baseline` starts as the number of entries and is then lowered to what the
// reported suppressions may still use up; the other two count suppressions and stay put once
// filled.
struct Counts {
  std::uint64_t baseline = 0;
  std::uint64_t whole = 0;
  std::uint64_t reported = 0;
};

}  // namespace

BaselineEntry baseline_entry_of(const model::Suppression& s) {
  return BaselineEntry{
      s.path, s.tool, s.scope, s.rules, util::collapse_whitespace(s.raw),
      s.files};
}

util::Result<std::vector<BaselineEntry>, std::string> parse_baseline(
    std::string_view text) {
  // The parser takes a NUL for the end of its input, so bytes after one
  // would be accepted unread; JSON itself never holds a raw NUL.
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    return util::fail("not JSON: a NUL byte at offset " + std::to_string(nul));
  }
  Json document;
  try {
    document = Json::parse(text);
  } catch (const Json::parse_error& error) {
    return util::fail("not JSON: " + parse_message(error));
  }
  if (!document.is_object()) {
    return util::fail(std::string("not a baseline: the JSON is not an object"));
  }
  const auto version = document.find("version");
  if (version == document.end() || !version->is_number_unsigned()) {
    return util::fail(std::string("not a baseline: no \"version\" number"));
  }
  if (version->get<std::uint64_t>() != k_version) {
    return util::fail("baseline version " +
                      std::to_string(version->get<std::uint64_t>()) +
                      " is not supported; this hushtally reads version " +
                      std::to_string(k_version));
  }
  const auto entries = document.find("entries");
  if (entries == document.end() || !entries->is_array()) {
    return util::fail(std::string("not a baseline: no \"entries\" array"));
  }
  std::vector<BaselineEntry> parsed;
  parsed.reserve(entries->size());
  for (std::size_t i = 0; i < entries->size(); ++i) {
    auto entry = entry_from((*entries)[i]);
    if (!entry.ok()) {
      return util::fail("entry " + std::to_string(i + 1) + " " + entry.error());
    }
    parsed.push_back(std::move(entry.value()));
  }
  return parsed;
}

std::string baseline_text(std::vector<BaselineEntry> entries) {
  std::sort(entries.begin(), entries.end(), entry_less);
  std::string out =
      "{\n  \"version\": " + std::to_string(k_version) + ",\n  \"entries\": [";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    out += i == 0 ? "\n" : ",\n";
    append_entry_line(out, entries[i]);
  }
  // The opening text ends in "[", so an empty list closes on the same line as "[]".
  out += entries.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return out;
}

util::Result<std::vector<BaselineEntry>, std::string> load_baseline(
    std::string_view path) {
  auto text = util::read_file(path);
  if (!text.ok()) return util::fail(util::describe(text.error()));
  return parse_baseline(text.value());
}

std::optional<std::string> save_baseline(std::string_view path,
                                         std::vector<BaselineEntry> entries) {
  if (auto error =
          util::replace_file(path, baseline_text(std::move(entries)))) {
    return util::describe(*error);
  }
  return std::nullopt;
}

BaselineOutcome apply_baseline(std::vector<model::Suppression>& reported,
                               std::span<const model::Suppression> whole,
                               std::span<const BaselineEntry> baseline) {
  BaselineOutcome outcome;
  if (baseline.empty()) return outcome;
  std::unordered_map<std::string, Counts> counts;
  std::vector<std::string> baseline_keys;
  baseline_keys.reserve(baseline.size());
  for (const BaselineEntry& entry : baseline) {
    baseline_keys.push_back(key_of(entry));
    ++counts[baseline_keys.back()].baseline;
  }
  // Everything taken from `whole` is counted before `reported`, which may
  // be the same vector, changes.
  for (const model::Suppression& s : whole) {
    if (auto found = counts.find(key_of(s)); found != counts.end()) {
      ++found->second.whole;
    }
  }
  // A directive whose reach the change widened, or under which it added
  // lines, is the accepted one, taking its entry as an unreported one does;
  // but the baseline accepted it as it stood, so it stays reported.
  const auto stays = [](const model::Suppression& s) {
    return s.change == model::Change::widened ||
           s.change == model::Change::covers_added_lines;
  };
  for (const model::Suppression& s : reported) {
    if (stays(s)) continue;
    if (auto found = counts.find(key_of(s)); found != counts.end()) {
      ++found->second.reported;
    }
  }
  std::unordered_map<std::string, std::uint64_t> used;
  for (std::size_t i = 0; i < baseline.size(); ++i) {
    std::uint64_t& taken = used[baseline_keys[i]];
    if (taken < counts[baseline_keys[i]].whole) {
      ++taken;
      outcome.held.push_back(baseline[i]);
    } else {
      ++outcome.stale;
    }
  }
  // What the suppressions left out of `reported` do not take is left for
  // the reported ones.
  for (auto& [key, count] : counts) {
    const std::uint64_t unreported =
        count.whole > count.reported ? count.whole - count.reported : 0;
    count.baseline -= std::min(count.baseline, unreported);
  }
  std::erase_if(reported, [&](const model::Suppression& s) {
    if (stays(s)) return false;
    const auto found = counts.find(key_of(s));
    if (found == counts.end() || found->second.baseline == 0) return false;
    --found->second.baseline;
    return true;
  });
  return outcome;
}

}  // namespace hushtally::scan
