#include "configs/typescript.h"

#include <map>
#include <string>
#include <vector>

#include "configs/eslint.h"
#include "configs/table.h"
#include "configs/values.h"
#include "util/text.h"

namespace hushtally::configs {
namespace {

using util::jsonc::Kind;
using util::jsonc::Member;
using util::jsonc::Place;
using util::jsonc::Value;

constexpr model::Tool k_typescript = tools::tool_id("typescript");
constexpr std::size_t k_max_bases = 32;

// The flags `strict` turns on; one of them on makes `"strict": false` a
// choice of checks rather than none.
constexpr std::string_view k_stricter[] = {
    "noImplicitAny",
    "strictNullChecks",
    "strictFunctionTypes",
    "strictBindCallApply",
    "strictPropertyInitialization",
    "noImplicitThis",
    "useUnknownInCatchVariables",
    "alwaysStrict",
    "strictBuiltinIteratorReturn",
};

// A boolean compiler option as the chain of files sets it last.
struct Option {
  bool on = false;
  std::size_t origin = 0;  // 0: the file read; else 1 + its base's index
  Place at;                // of its key, in its file
};

// A base read for what it sets.
struct Base {
  std::string shown;   // the `extends` text of the file read that leads to it
  Place via;           // where the file read writes that `extends`
  bool alone = false;  // read on its own as a tsconfig, reporting itself
};

// Reads the chain of bases of one tsconfig and what it sets.
class Chain {
 public:
  Chain(const ConfigText& file, Recorder& recorder)
      : recorder_(recorder),
        others_(file.others),
        root_(absolute_path(file.root.empty() ? std::string_view(".")
                                              : file.root)) {
    seen_.push_back(absolute_path(file.native_path));
  }

  // Applies the bases `config` extends, then `config` itself as `origin`.
  // `from`: the base of the file read that leads here (none for it).
  void apply(const Value& config, const std::string& directory,
             std::size_t origin, const Base* from) {
    const Value* extends = others_ == nullptr ? nullptr : config.get("extends");
    if (extends != nullptr) {
      if (extends->kind == Kind::array) {
        for (const Value& item : extends->items) extend(item, directory, from);
      } else {
        extend(*extends, directory, from);
      }
    }
    const Value* options = config.get("compilerOptions");
    if (options == nullptr) return;
    for (const Member& member : options->members) {
      if (member.value.kind != Kind::boolean) continue;
      options_[member.key] = Option{member.value.is_true(), origin, member.at};
    }
  }

  const Option* option(std::string_view name) const {
    const auto found = options_.find(std::string(name));
    return found == options_.end() ? nullptr : &found->second;
  }
  bool is_on(std::string_view name) const {
    const Option* found = option(name);
    return found != nullptr && found->on;
  }
  const Base& base(std::size_t origin) const { return bases_[origin - 1]; }

 private:
  void say(const Base* from, Place at, const std::string& what) {
    if (from == nullptr) {
      recorder_.problem(at, what);
    } else if (!from->alone) {
      recorder_.problem(from->via, "its base " + from->shown + ": " + what);
    }
  }

  // The first candidate file of `name` that exists, and what reading it
  // found (its text in `text`).
  struct Resolved {
    std::string path;
    OtherFiles::Found found = OtherFiles::Found::missing;
  };
  std::optional<Resolved> resolve(const std::string& directory,
                                  const std::string& name,
                                  std::string& text) const {
    std::vector<std::string> candidates;
    const auto add = [&](const std::string& path) {
      candidates.push_back(path);
      if (!path.ends_with(".json")) candidates.push_back(path + ".json");
    };
    if (name.starts_with('.') || name.starts_with('/')) {
      add(absolute_path(joined_path(directory, name)));
    } else {
      // A package: in the node_modules of a directory of the tree, from
      // the file's own up to the root.
      for (std::string at = absolute_path(directory); is_inside(root_, at);
           at = directory_of(at)) {
        add(at + "/node_modules/" + name);
        candidates.push_back(at + "/node_modules/" + name + "/tsconfig.json");
        if (at == "/" || at == root_) break;
      }
    }
    // Nothing outside the tree is read, only found.
    for (const std::string& path : candidates) {
      const OtherFiles::Found found =
          others_->read(path, is_inside(root_, path) ? &text : nullptr);
      if (found != OtherFiles::Found::missing) return Resolved{path, found};
    }
    return std::nullopt;
  }

  void extend(const Value& item, const std::string& directory,
              const Base* from) {
    if (item.kind != Kind::string) return;
    const std::string shown = "\"" + item.text + "\"";
    std::string text;
    const std::optional<Resolved> resolved =
        resolve(directory, item.text, text);
    if (!resolved) {
      say(from, item.at,
          "extends " + shown +
              ": no such file in the tree, so "
              "what it sets could not be read");
      return;
    }
    const std::string* found = &resolved->path;
    if (!is_inside(root_, *found)) {
      say(from, item.at,
          "extends " + shown +
              ": the base is outside the "
              "tree, so what it sets could not be read");
      return;
    }
    for (const std::string& seen : seen_) {
      if (seen == *found) {
        say(from, item.at, "extends " + shown + ": a cycle of bases");
        return;
      }
    }
    if (bases_.size() >= k_max_bases) {
      say(from, item.at, "extends " + shown + ": too many bases");
      return;
    }
    std::optional<util::jsonc::Document> parsed;
    if (resolved->found == OtherFiles::Found::text &&
        util::is_valid_utf8(text)) {
      auto document =
          util::jsonc::parse(text, {.comments = true, .trailing_commas = true});
      if (document.ok()) parsed = std::move(document.value());
    }
    if (!parsed) {
      say(from, item.at, "extends " + shown + ": the base could not be read");
      return;
    }
    const ConfigFileKind* kind = config_kind_of(*found);
    Base base;
    base.shown = from == nullptr ? shown : from->shown;
    base.via = from == nullptr ? item.at : from->via;
    base.alone = (from != nullptr && from->alone) ||
                 (kind != nullptr && kind->read == read_tsconfig &&
                  !in_node_modules(*found));
    bases_.push_back(base);
    const std::size_t origin = bases_.size();
    seen_.push_back(*found);
    const Base copy = bases_.back();
    apply(parsed->root, directory_of(*found), origin, &copy);
    seen_.pop_back();
  }

  Recorder& recorder_;
  const OtherFiles* others_;  // none: the file stands alone
  std::string root_;
  std::vector<std::string> seen_;  // the files of the chain being read
  std::vector<Base> bases_;
  std::map<std::string, Option> options_;
};

// Whether the setting `name`, as the chain leaves it, switches checks off.
bool switches_off(const Chain& chain, std::string_view name, bool on) {
  if (name == "strict") {
    if (on) return false;
    for (const std::string_view flag : k_stricter) {
      if (chain.is_on(flag)) return false;
    }
    return true;
  }
  if (name == "noImplicitAny" || name == "strictNullChecks") return !on;
  if (name == "skipLibCheck") return on;
  if (name == "checkJs") return !on && chain.is_on("allowJs");
  return false;
}

constexpr std::string_view k_reported[] = {
    "strict", "noImplicitAny", "strictNullChecks", "skipLibCheck", "checkJs"};

void report(const Chain& chain, Recorder& recorder) {
  for (const std::string_view name : k_reported) {
    const Option* option = chain.option(name);
    if (option == nullptr || !switches_off(chain, name, option->on)) continue;
    std::string raw = "compilerOptions.";
    raw += name;
    raw += option->on ? " = true" : " = false";
    if (option->origin == 0) {
      recorder.record(k_typescript, option->at, {std::string(name)}, {},
                      std::move(raw));
      continue;
    }
    const Base& base = chain.base(option->origin);
    if (base.alone) continue;
    recorder.record(k_typescript, base.via, {std::string(name)}, {},
                    "extends " + base.shown + ": " + raw);
  }
}

}  // namespace

tools::ScanResult read_tsconfig(const ConfigText& file,
                                const ToolMask& wanted) {
  if (!wanted.contains(k_typescript) || in_node_modules(file.native_path)) {
    return {};
  }
  return read_json_file(file, {.comments = true, .trailing_commas = true},
                        [&](const Value& root, Recorder& recorder) {
                          Chain chain(file, recorder);
                          chain.apply(root, directory_of(file.native_path), 0,
                                      nullptr);
                          report(chain, recorder);
                        });
}

}  // namespace hushtally::configs
