#include <cstddef>
#include <string>
#include <string_view>

#include "checker.h"
#include "checks.h"
#include "cli/configuration.h"
#include "comments/lexer.h"
#include "configs/js_module.h"
#include "configs/table.h"
#include "policy/config.h"
#include "policy/judge.h"
#include "scan/pipeline.h"
#include "util/ini.h"
#include "util/jsonc.h"
#include "util/text.h"
#include "util/writer.h"
#include "util/yaml_values.h"

namespace hushtally::fuzz {
namespace {

// What --print-config writes of `config`, or nothing when a setting the
// command line would check refuses it.
std::optional<std::string> printed(policy::Config config) {
  cli::LoadedConfig loaded;
  loaded.file = cli::ConfigFile{cli::ConfigFile::Source::disk, "hushtally.toml",
                                "/", "", std::nullopt};
  loaded.config = std::move(config);
  const cli::Cli typed;
  auto applied = cli::apply_config(typed, loaded);
  if (!applied.ok()) return std::nullopt;
  util::StringWriter out;
  if (cli::print_config(typed, applied.value(), loaded, out)) {
    return std::nullopt;
  }
  return out.text();
}

// The listing without its comments, which name lines of the file read.
std::string without_comments(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.starts_with('#')) continue;
    const std::size_t comment = line.rfind("  # ");
    if (comment != std::string_view::npos) line = line.substr(0, comment);
    out += line;
    out += '\n';
  }
  return out;
}

const model::Report& sample_report() {
  static const model::Report report = [] {
    model::Report r;
    for (const auto& [path, text] : {
             std::pair<std::string_view, std::string_view>{
                 "src/a.py",
                 "a = 1  # noqa\nb = 2  # noqa: E501  # JIRA-1, until "
                 "2030-01-01\nc = 3  # type: ignore[misc]\n"},
             {"tests/b.ts",
              "// @ts-ignore\nf();\n/* eslint-disable no-console -- old */\n"},
             {"lib.rs",
              "#![allow(warnings)]\n#[allow(dead_code)]\nfn f() {}\n"},
         }) {
      model::Report one =
          scan::scan_source(scan::make_source_file(path, text), {});
      for (model::Suppression& s : one.ignores) r.ignores.push_back(s);
    }
    return r;
  }();
  return report;
}

// The number of lines of `text` and the code points of each.
std::vector<std::uint32_t> line_lengths(std::string_view text) {
  std::vector<std::uint32_t> lengths;
  while (true) {
    const std::size_t end = text.find('\n');
    lengths.push_back(util::count_code_points(text.substr(0, end)));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lengths;
}

bool inside(const std::vector<std::uint32_t>& lengths, std::uint32_t line,
            std::uint32_t column) {
  return line >= 1 && line <= lengths.size() && column >= 1 &&
         column <= lengths[line - 1] + 1;
}

// The INI reader and every tool's configuration reader on the same text:
// each place they give lies in it, each record is a configuration one,
// and the readers say the same on a second run.
void check_tool_configs(Checker& check, std::string_view data) {
  if (!util::is_valid_utf8(data)) return;
  const std::vector<std::uint32_t> lengths = line_lengths(data);
  check.about("ini");
  const auto ini = util::parse_ini(data);
  if (ini.ok()) {
    for (const util::IniSection& section : ini.value().sections) {
      check.expect(inside(lengths, section.line, section.column),
                   "a section is placed in the text");
      for (const util::IniOption& option : section.options) {
        check.expect(inside(lengths, option.line, option.column) &&
                         !option.value.empty() &&
                         option.end_line >= option.line,
                     "an option is placed in the text");
        for (const util::IniPiece& piece : option.value) {
          check.expect(inside(lengths, piece.line, piece.column),
                       "a value is placed in the text");
        }
      }
    }
  } else {
    check.expect(inside(lengths, ini.error().line, ini.error().column),
                 "the INI error is placed in the text");
  }
  configs::ToolMask every;
  for (const tools::ToolInfo& tool : tools::k_tools) every.add(tool.id);
  for (const configs::ConfigFileKind& kind : configs::k_config_files) {
    check.about(std::string(kind.name));
    const configs::ConfigText file{kind.name, model::SharedPath("f"), data};
    const tools::ScanResult found = kind.read(file, every);
    for (const model::Suppression& s : found.suppressions) {
      check.expect(
          s.scope == model::Scope::config && inside(lengths, s.line, s.column),
          "a record is a setting placed in the text");
    }
    for (const model::ScanError& problem : found.problems) {
      check.expect(problem.message.starts_with("line ") &&
                       util::is_valid_utf8(problem.message),
                   "a problem says where it is");
    }
    const tools::ScanResult again = kind.read(file, every);
    check.expect(again.suppressions == found.suppressions &&
                     again.problems == found.problems,
                 "a second read says the same");
  }
  check.about("");
}

// Every key and value of a tree the JSON, YAML or JavaScript readers made
// lies in the text, and an unread value says what it is.
void expect_placed(Checker& check, const std::vector<std::uint32_t>& lengths,
                   const util::jsonc::Value& value) {
  check.expect(inside(lengths, value.at.line, value.at.column),
               "a value is placed in the text");
  check.expect(value.kind != util::jsonc::Kind::unread || !value.text.empty(),
               "an unread value says what it is");
  for (const util::jsonc::Value& item : value.items) {
    expect_placed(check, lengths, item);
  }
  for (const util::jsonc::Member& member : value.members) {
    check.expect(inside(lengths, member.at.line, member.at.column),
                 "a key is placed in the text");
    expect_placed(check, lengths, member.value);
  }
}

void check_value_trees(Checker& check, std::string_view data) {
  if (!util::is_valid_utf8(data)) return;
  const std::vector<std::uint32_t> lengths = line_lengths(data);
  check.about("jsonc");
  const auto json =
      util::jsonc::parse(data, {.comments = true, .trailing_commas = true});
  if (json.ok()) {
    expect_placed(check, lengths, json.value().root);
    for (const util::jsonc::Comment& comment : json.value().comments) {
      check.expect(inside(lengths, comment.at.line, comment.at.column),
                   "a comment is placed in the text");
    }
    const auto strict = util::jsonc::parse(data, {});
    check.expect(strict.ok() || !json.value().comments.empty() ||
                     strict.error().message == "a trailing comma",
                 "what JSON with comments takes and JSON refuses holds a "
                 "comment or a trailing comma");
  } else {
    check.expect(inside(lengths, json.error().at.line, json.error().at.column),
                 "the JSON error is placed in the text");
  }
  check.about("yaml");
  const auto yaml = util::parse_yaml(data);
  if (yaml.ok()) expect_placed(check, lengths, yaml.value());
  check.about("javascript");
  const comments::Extraction lexed =
      comments::extract(data, model::Language::typescript);
  const configs::JsModule module = configs::read_js_module(data, lexed);
  expect_placed(check, lengths, module.exported);
  for (const util::jsonc::Error& changed : module.changed) {
    check.expect(inside(lengths, changed.at.line, changed.at.column),
                 "a change of a constant is placed in the text");
  }
  check.about("");
}

}  // namespace

Verdict check_config(std::string_view data) {
  Checker check;
  check_tool_configs(check, data);
  check_value_trees(check, data);
  auto config = policy::parse_config(data);
  if (!config.ok()) {
    const policy::ConfigError& error = config.error();
    std::size_t lines = 1;
    for (const char c : data) lines += c == '\n' ? 1 : 0;
    check.expect(error.position.line <= lines,
                 "the error's line is in the text");
    check.expect(!error.message.empty() && !error.hint.empty(),
                 "an error has a message and a hint");
    check.expect(util::is_valid_utf8(error.message + error.hint),
                 "the error's text is UTF-8");
    return std::move(check).verdict();
  }
  for (const policy::Rule& rule : config.value().rules) {
    check.about("rule " + rule.name);
    check.expect(!rule.name.empty(), "a rule has a name");
    check.expect(!policy::summary_of(rule).empty(), "a rule has a summary");
  }
  check.about("");
  // Judging cannot point anywhere but at a suppression of the report.
  model::Report report = sample_report();
  const policy::PathFrame frame("/w", "/w");
  policy::judge(config.value().rules, report,
                policy::tally(config.value().rules, report.ignores, frame),
                frame, util::CivilDate{2026, 1, 1});
  for (const model::Violation& violation : report.violations) {
    check.expect(violation.suppression < report.ignores.size(),
                 "a violation is of a suppression of the report");
  }
  // The listing --print-config writes reads back as the same configuration.
  const std::optional<std::string> first = printed(std::move(config.value()));
  if (!first) return std::move(check).verdict();
  auto again = policy::parse_config(*first);
  if (!check.expect(again.ok(), "the --print-config listing reads back")) {
    return std::move(check).verdict();
  }
  const std::optional<std::string> second = printed(std::move(again.value()));
  check.expect(second && without_comments(*first) == without_comments(*second),
               "the listing of the listing is the same");
  return std::move(check).verdict();
}

}  // namespace hushtally::fuzz
