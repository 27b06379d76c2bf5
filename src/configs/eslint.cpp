#include "configs/eslint.h"

#include <span>
#include <string>
#include <vector>

#include "configs/js_module.h"
#include "configs/values.h"
#include "util/text.h"
#include "util/yaml_values.h"

namespace hushtally::configs {
namespace {

using util::jsonc::Kind;
using util::jsonc::Member;
using util::jsonc::Value;

constexpr model::Tool k_eslint = tools::tool_id("eslint");

// A configuration ESLint ships, which sets its rules at "error" and none
// off: `js.configs.recommended` and `js.configs.all` of @eslint/js.
bool is_eslint_own(const Value& value) {
  const std::string_view text = value.text;
  const std::string_view from = ", imported from \"@eslint/js\"";
  if (!text.ends_with(from)) return false;
  const std::string_view what = text.substr(0, text.size() - from.size());
  return what.ends_with(".configs.recommended`") ||
         what.ends_with(".configs.all`");
}

// The severity a rule's level starts with: a number or a word.
const Value& severity_of(const Value& level) {
  if (level.kind == Kind::array && !level.items.empty()) {
    return level.items.front();
  }
  return level;
}

bool is_off(const Value& severity) {
  if (severity.kind == Kind::number) return severity.text == "0";
  if (severity.kind != Kind::string) return false;
  std::string lower = severity.text;
  for (char& c : lower) c = util::ascii_lower(c);
  return lower == "off";
}

// Where a configuration object's settings reach, and how its raw texts
// begin.
struct Reach {
  std::vector<std::string> files;
  std::string prefix;  // "" or "overrides."
};

void read_rules(const Value& rules, const Reach& reach, Recorder& recorder) {
  if (rules.kind == Kind::unread) {
    recorder.unread(rules, "`rules`");
    return;
  }
  for (const Member& member : rules.members) {
    if (member.value.spread) {
      recorder.unread(member.value, "`rules`");
      continue;
    }
    const Value& severity = severity_of(member.value);
    if (severity.kind == Kind::unread) {
      recorder.unread(severity, "the level of " + member.key);
    } else if (is_off(severity)) {
      recorder.record(
          k_eslint, member.at, {member.key}, reach.files,
          reach.prefix + "rules." + member.key + " = " + render(member.value));
    }
  }
}

// Files less the ignored ones, each written as "!pattern".
std::vector<std::string> reach_of(const Value& config, std::string_view files,
                                  std::string_view ignores,
                                  Recorder& recorder) {
  std::vector<std::string> reach;
  if (const Value* value = config.get(files)) {
    reach = patterns_of(*value, recorder, "`" + std::string(files) + "`");
  }
  if (const Value* value = config.get(ignores)) {
    for (std::string& pattern :
         patterns_of(*value, recorder, "`" + std::string(ignores) + "`")) {
      // An ignore that un-ignores ("!x") narrows nothing.
      if (!pattern.starts_with('!')) reach.push_back("!" + pattern);
    }
  }
  return reach;
}

// Whether a glob segment matches a name: `*`, `?`, `[...]` classes and
// `\` escapes, as minimatch reads them.
bool segment_matches(std::string_view glob, std::string_view name) {
  if (glob.empty()) return name.empty();
  const char c = glob.front();
  if (c == '*') {
    for (std::size_t skip = 0; skip <= name.size(); ++skip) {
      if (segment_matches(glob.substr(1), name.substr(skip))) return true;
    }
    return false;
  }
  if (name.empty()) return false;
  if (c == '?') return segment_matches(glob.substr(1), name.substr(1));
  if (c == '[') {
    std::size_t at = 1;
    const bool negated =
        at < glob.size() && (glob[at] == '!' || glob[at] == '^');
    if (negated) ++at;
    const std::size_t close = glob.find(']', at + 1);
    if (close != std::string_view::npos) {
      bool in = false;
      for (std::size_t i = at; i < close; ++i) {
        if (i + 2 < close && glob[i + 1] == '-') {
          in = in || (glob[i] <= name.front() && name.front() <= glob[i + 2]);
          i += 2;
        } else {
          in = in || glob[i] == name.front();
        }
      }
      return in != negated &&
             segment_matches(glob.substr(close + 1), name.substr(1));
    }
  }
  if (c == '\\' && glob.size() > 1) {
    return glob[1] == name.front() &&
           segment_matches(glob.substr(2), name.substr(1));
  }
  return c == name.front() && segment_matches(glob.substr(1), name.substr(1));
}

std::vector<std::string_view> segments_of(std::string_view path) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    out.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

bool has_glob(std::string_view segment) {
  return segment.find_first_of("*?[\\{") != std::string_view::npos;
}

// Whether a glob's segments match a path's, `**` standing for any number
// of segments.
bool path_matches(std::span<const std::string_view> glob,
                  std::span<const std::string_view> path) {
  if (glob.empty()) return path.empty();
  if (glob.front() == "**") {
    for (std::size_t skip = 0; skip <= path.size(); ++skip) {
      if (path_matches(glob.subspan(1), path.subspan(skip))) return true;
    }
    return false;
  }
  return !path.empty() && segment_matches(glob.front(), path.front()) &&
         path_matches(glob.subspan(1), path.subspan(1));
}

// Whether an ignore pattern (without its `!`) matches the directory `path`:
// "dir/" and "dir" match it, and so does "dir/**", as ESLint takes it to
// mean the directory itself.
bool matches_directory(std::string_view pattern,
                       std::span<const std::string_view> path) {
  while (pattern.ends_with('/')) pattern.remove_suffix(1);
  const std::vector<std::string_view> glob = segments_of(pattern);
  if (path_matches(glob, path)) return true;
  return glob.size() > 1 && glob.back() == "**" &&
         path_matches(std::span(glob).first(glob.size() - 1), path);
}

// Whether ESLint's global ignores leave the directory `path` ignored: a
// directory whose parent is ignored is ignored whatever follows, and of the
// patterns matching it the last decides.
bool directory_ignored(std::span<const Value> items,
                       std::span<const std::string_view> path) {
  for (std::size_t depth = 1; depth <= path.size(); ++depth) {
    bool ignored = false;
    for (const Value& item : items) {
      if (item.kind != Kind::string) continue;
      const bool negated = item.text.starts_with('!');
      const std::string_view pattern =
          std::string_view(item.text).substr(negated ? 1 : 0);
      if (matches_directory(pattern, path.first(depth))) ignored = !negated;
    }
    if (ignored) return true;
  }
  return false;
}

// Whether the negation `!pattern` can bring anything back: not when a
// directory it names by its literal leading segments stays ignored, as
// ESLint re-includes nothing below an ignored directory.
bool can_reinclude(std::span<const Value> items, std::string_view negation) {
  std::string_view pattern = negation.substr(1);
  while (pattern.ends_with('/')) pattern.remove_suffix(1);
  std::vector<std::string_view> segments = segments_of(pattern);
  if (!segments.empty()) segments.pop_back();  // what it names itself
  std::size_t literal = 0;
  while (literal < segments.size() && !has_glob(segments[literal])) ++literal;
  return literal == 0 ||
         !directory_ignored(items, std::span(segments).first(literal));
}

// An ignore pattern list that drops files from linting altogether: one
// record of the whole tool per pattern, less the files a later "!pattern"
// brings back (for a flat config's global ignores, only a negation that
// can: none below a directory that stays ignored).
void read_ignored(const Value& list, std::string_view key, Recorder& recorder,
                  bool flat = false) {
  const std::span<const Value> items = list.kind == Kind::array
                                           ? std::span<const Value>(list.items)
                                           : std::span<const Value>(&list, 1);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Value& item = items[i];
    if (item.kind == Kind::unread) {
      recorder.unread(item, "`" + std::string(key) + "`");
    }
    if (item.kind != Kind::string || item.text.starts_with('!')) continue;
    std::vector<std::string> files{item.text};
    for (std::size_t j = i + 1; j < items.size(); ++j) {
      if (items[j].kind == Kind::string && items[j].text.starts_with('!') &&
          (!flat || can_reinclude(items, items[j].text))) {
        files.push_back(items[j].text);
      }
    }
    recorder.record(k_eslint, item.at, {}, std::move(files),
                    std::string(key) + " = " + render(item));
  }
}

void report_spreads(const Value& config, Recorder& recorder) {
  for (const Member& member : config.members) {
    if (member.value.spread) recorder.unread(member.value, "a configuration");
  }
}

bool only_ignores(const Value& config) {
  for (const Member& member : config.members) {
    if (member.key != "ignores" && member.key != "name") return false;
  }
  return true;
}

void read_flat_config(const Value& config, Recorder& recorder,
                      std::uint32_t depth) {
  if (config.kind == Kind::unread) {
    if (!is_eslint_own(config)) recorder.unread(config, "a configuration");
    return;
  }
  if (config.kind == Kind::array && depth < util::jsonc::k_max_depth) {
    for (const Value& item : config.items) {
      read_flat_config(item, recorder, depth + 1);
    }
    return;
  }
  if (config.kind != Kind::object) return;
  report_spreads(config, recorder);
  const Value* ignores = config.get("ignores");
  if (ignores != nullptr && only_ignores(config)) {
    read_ignored(*ignores, "ignores", recorder, true);
    return;
  }
  if (const Value* rules = config.get("rules")) {
    read_rules(*rules,
               Reach{reach_of(config, "files", "ignores", recorder), ""},
               recorder);
  }
}

void read_extends(const Value& config, Recorder& recorder) {
  const Value* extends = config.get("extends");
  if (extends == nullptr) return;
  const auto one = [&](const Value& item) {
    if (item.kind == Kind::unread) {
      recorder.unread(item, "`extends`");
    } else if (item.kind == Kind::string && item.text != "eslint:recommended" &&
               item.text != "eslint:all") {
      recorder.problem(item.at, "could not read `extends: " + render(item) +
                                    "`: a shared configuration is not "
                                    "followed");
    }
  };
  if (extends->kind == Kind::array) {
    for (const Value& item : extends->items) one(item);
  } else {
    one(*extends);
  }
}

void read_legacy(const Value& config, Recorder& recorder) {
  if (config.kind == Kind::unread) {
    recorder.unread(config, "the configuration");
    return;
  }
  if (config.kind != Kind::object) return;
  report_spreads(config, recorder);
  read_extends(config, recorder);
  if (const Value* rules = config.get("rules")) {
    read_rules(*rules, Reach{}, recorder);
  }
  if (const Value* ignored = config.get("ignorePatterns")) {
    read_ignored(*ignored, "ignorePatterns", recorder);
  }
  const Value* overrides = config.get("overrides");
  if (overrides == nullptr) return;
  if (overrides->kind == Kind::unread) {
    recorder.unread(*overrides, "`overrides`");
    return;
  }
  for (const Value& override : overrides->items) {
    if (override.kind == Kind::unread) {
      recorder.unread(override, "an override");
      continue;
    }
    report_spreads(override, recorder);
    read_extends(override, recorder);
    if (const Value* rules = override.get("rules")) {
      read_rules(*rules,
                 Reach{reach_of(override, "files", "excludedFiles", recorder),
                       "overrides."},
                 recorder);
    }
  }
}

bool skipped(const ConfigText& file, const ToolMask& wanted) {
  return !wanted.contains(k_eslint) || in_node_modules(file.native_path);
}

model::Language script_language(std::string_view path) {
  return path.ends_with("ts") ? model::Language::typescript
                              : model::Language::javascript;
}

// A JavaScript configuration's export, read by `read`.
template <typename Read>
tools::ScanResult read_script(const ConfigText& file, Read read) {
  const comments::Extraction lexed =
      comments::extract(file.text, script_language(file.native_path));
  Recorder recorder(file, Justifications::from(lexed));
  const JsModule module = read_js_module(file.text, lexed);
  read(module.exported, recorder);
  for (const util::jsonc::Error& changed : module.changed) {
    recorder.problem(changed.at, changed.message);
  }
  return recorder.take();
}

tools::ScanResult read_yaml_text(const ConfigText& file) {
  const comments::Extraction lexed =
      comments::extract(file.text, model::Language::yaml);
  Recorder recorder(file, Justifications::from(lexed));
  auto parsed = util::parse_yaml(file.text);
  if (!parsed.ok()) {
    parse_problem(recorder, parsed.error(), "YAML");
  } else {
    read_legacy(parsed.value(), recorder);
  }
  return recorder.take();
}

}  // namespace

bool in_node_modules(std::string_view native_path) {
  return native_path.starts_with("node_modules/") ||
         native_path.find("/node_modules/") != std::string_view::npos;
}

tools::ScanResult read_eslint_flat(const ConfigText& file,
                                   const ToolMask& wanted) {
  if (skipped(file, wanted)) return {};
  return read_script(file, [](const Value& exported, Recorder& recorder) {
    read_flat_config(exported, recorder, 0);
  });
}

tools::ScanResult read_eslintrc_js(const ConfigText& file,
                                   const ToolMask& wanted) {
  if (skipped(file, wanted)) return {};
  return read_script(file, read_legacy);
}

tools::ScanResult read_eslintrc_yaml(const ConfigText& file,
                                     const ToolMask& wanted) {
  if (skipped(file, wanted)) return {};
  return read_yaml_text(file);
}

tools::ScanResult read_eslintrc_json(const ConfigText& file,
                                     const ToolMask& wanted) {
  if (skipped(file, wanted)) return {};
  auto parsed = util::jsonc::parse(file.text, {.comments = true});
  const bool bare = file.native_path.ends_with(".eslintrc");
  // ESLint reads `.eslintrc` as YAML, which takes JSON as it is.
  if (!parsed.ok() && bare) return read_yaml_text(file);
  Recorder recorder(file, parsed.ok()
                              ? justifications_of(parsed.value().comments)
                              : Justifications{});
  if (!parsed.ok()) {
    parse_problem(recorder, parsed.error(), "JSON");
  } else {
    read_legacy(parsed.value().root, recorder);
  }
  return recorder.take();
}

tools::ScanResult read_package_json(const ConfigText& file,
                                    const ToolMask& wanted) {
  if (skipped(file, wanted)) return {};
  if (file.text.find("\"eslintConfig\"") == std::string_view::npos) return {};
  auto parsed = util::jsonc::parse(file.text, {});
  Recorder recorder(file, Justifications{});
  if (!parsed.ok()) {
    parse_problem(recorder, parsed.error(), "JSON");
  } else if (const Value* config = parsed.value().root.get("eslintConfig")) {
    read_legacy(*config, recorder);
  }
  return recorder.take();
}

}  // namespace hushtally::configs
