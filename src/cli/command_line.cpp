#include "cli/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>

#include "cli/values.h"
#include "util/result.h"
#include "util/text.h"

namespace hushtally::cli {
namespace {

struct ValueHelp {
  std::string_view name;
  std::string_view help;
};

// Declaration order is the enumeration's order.
constexpr ValueHelp k_format_values[] = {
    {"human", "One line per suppression, for a person reading a terminal"},
    {"json", "The full report envelope as JSON, for machines"},
    {"markdown", "A pull-request comment body, for the GitHub Action"},
};
constexpr ValueHelp k_color_values[] = {
    {"auto",
     "Color only when stdout is a terminal and color is not suppressed"},
    {"always", "Always emit color, even through a pipe"},
    {"never", "Never emit color"},
};
// In scan::Tool order; the parser maps a value to the tool of its index.
constexpr ValueHelp k_tool_values[] = {
    {"eslint", "ESLint (`// eslint-disable-next-line`, \u2026)"},
    {"biome", "Biome (`// biome-ignore lint/\u2026`)"},
    {"ruff", "Ruff (`# noqa`, `# ruff: noqa`)"},
    {"typescript",
     "The TypeScript compiler (`// @ts-ignore`, `// @ts-expect-error`)"},
    {"mypy", "mypy (`# type: ignore`)"},
    {"pyright", "Pyright (`# pyright: ignore`)"},
    {"ty", "ty (`# ty: ignore`)"},
    {"rust",
     "The Rust compiler and clippy (`#[allow(\u2026)]`, `#[expect(\u2026)]`)"},
    {"shellcheck", "ShellCheck (`# shellcheck disable=SC2086`)"},
    {"wordwarden", "wordwarden (its inline `ignore[rule] reason` directive)"},
};
static_assert(std::size(k_tool_values) == scan::k_tool_count);

enum class OptionId : std::uint8_t {
  format,
  color,
  tool,
  fail_if_found,
  github_repo,
  github_sha,
  max_entries,
  diff,
  diff_base,
  help,
  version,
};
constexpr std::size_t k_option_count = 11;

struct OptionSpec {
  OptionId id;
  std::string_view name;        // "--format"
  std::string_view short_name;  // "-h"; empty for most
  std::string_view value_name;  // "FORMAT"; empty for a flag
  std::string_view help;
  std::string_view default_value;     // as the help shows it; empty for none
  std::span<const ValueHelp> values;  // the only values accepted, if any
  bool repeatable = false;
};

// The parser and both help screens read this table, in this order.
constexpr OptionSpec k_options[] = {
    {OptionId::format, "--format", "", "FORMAT", "Output format", "human",
     k_format_values},
    {OptionId::color, "--color", "", "COLOR",
     "When to colorize the `human` report: `auto` colors only an interactive "
     "terminal with NO_COLOR unset, `always` forces it (through a pipe, a "
     "pager, or into a screenshot), `never` disables it. The `json` and "
     "`markdown` formats are never colorized",
     "auto", k_color_values},
    {OptionId::tool, "--tool", "", "NAME",
     "Only report this tool. Repeat to allow several; omit for all of them", "",
     k_tool_values, true},
    {OptionId::fail_if_found,
     "--fail-if-found",
     "",
     "",
     "Exit 1 when any suppression is reported",
     "",
     {}},
    {OptionId::github_repo,
     "--github-repo",
     "",
     "OWNER/REPO",
     "The `owner/repo` the `markdown` format links suppressions to. Without "
     "it (or --github-sha) locations render as plain `path:line` text",
     "",
     {}},
    {OptionId::github_sha,
     "--github-sha",
     "",
     "SHA",
     "The commit the `markdown` format pins its permalinks to",
     "",
     {}},
    {OptionId::max_entries,
     "--max-entries",
     "",
     "N",
     "Most suppressions the `markdown` format lists before it closes with a "
     "line counting the rest. Must be at least 1",
     "20",
     {}},
    {OptionId::diff,
     "--diff",
     "",
     "",
     "Report only the suppressions this change added: those on lines the "
     "diff added. Compares the work tree against HEAD unless --diff-base says "
     "otherwise, and parses only the files the change touched",
     "",
     {}},
    {OptionId::diff_base,
     "--diff-base",
     "",
     "REF",
     "Base the --diff comparison is taken from: any git revision or range. A "
     "plain ref uses three-dot / merge-base semantics \u2014 the comparison "
     "starts where this branch forked, so later base-branch commits are never "
     "reported as this branch's own changes \u2014 while an explicit A..B "
     "range is passed to git as-is",
     "",
     {}},
    {OptionId::help, "--help", "-h", "", "Print help", "", {}},
    {OptionId::version, "--version", "-V", "", "Print version", "", {}},
};
static_assert(std::size(k_options) == k_option_count);

constexpr std::string_view k_about =
    "Report every lint and type-check suppression comment in a source tree.";
constexpr std::string_view k_long_about =
    "Report every lint and type-check suppression comment in a source tree.\n"
    "\n"
    "Suppressions are parsed natively \u2014 the tools whose rules are being "
    "silenced are never invoked \u2014 so this is fast enough to run on every "
    "pull request.\n"
    "\n"
    "With --diff, only the suppressions the change added are reported, which "
    "is the review case: `hushtally --diff --diff-base main`.\n"
    "\n"
    "--format markdown renders that report as a pull-request comment body; "
    "pass --github-repo and --github-sha to link each suppression to its "
    "source, and --max-entries to change how many it lists.\n"
    "\n"
    "Exit codes:\n"
    "  0  the scan completed\n"
    "  1  --fail-if-found was given and at least one suppression was "
    "reported\n"
    "  2  the scan could not run or could not complete (a bad argument, or an "
    "unreadable path or file)";
constexpr std::string_view k_usage = "Usage: hushtally [OPTIONS] [PATHS]...";
constexpr std::string_view k_paths_label = "[PATHS]...";
constexpr std::string_view k_paths_help =
    "Files and/or directories to scan. Directories are walked recursively, "
    "honouring .gitignore";
constexpr std::string_view k_paths_default = ".";

enum class HelpForm : std::uint8_t { short_form, long_form };

std::string_view help_of(const OptionSpec& spec, HelpForm form) {
  if (spec.id != OptionId::help) return spec.help;
  return form == HelpForm::short_form ? "Print help (see more with '--help')"
                                      : "Print help (see a summary with '-h')";
}

// "--format <FORMAT>" or "--diff": how messages name an option.
std::string display_of(const OptionSpec& spec) {
  std::string text(spec.name);
  if (!spec.value_name.empty()) {
    text += " <";
    text += spec.value_name;
    text += '>';
  }
  return text;
}

// The left column of the option list: "  -h, --help" or
// "      --format <FORMAT>".
std::string label_of(const OptionSpec& spec) {
  std::string text = spec.short_name.empty() ? "      " : "  ";
  if (!spec.short_name.empty()) {
    text += spec.short_name;
    text += ", ";
  }
  return text + display_of(spec);
}

std::string joined_value_names(std::span<const ValueHelp> values) {
  std::string text;
  for (const ValueHelp& value : values) {
    if (!text.empty()) text += ", ";
    text += value.name;
  }
  return text;
}

void append_padded(std::string& out, std::string_view text, std::size_t width) {
  out += text;
  out.append(width - text.size(), ' ');
}

std::string short_help() {
  std::size_t width = k_paths_label.size() + 2;
  for (const OptionSpec& spec : k_options) {
    width = std::max(width, label_of(spec).size());
  }
  std::string out(k_about);
  out += "\n\n";
  out += k_usage;
  out += "\n\nArguments:\n";
  append_padded(out, "  " + std::string(k_paths_label), width + 2);
  out += k_paths_help;
  out += " [default: ";
  out += k_paths_default;
  out += "]\n\nOptions:\n";
  for (const OptionSpec& spec : k_options) {
    append_padded(out, label_of(spec), width + 2);
    out += help_of(spec, HelpForm::short_form);
    if (!spec.default_value.empty()) {
      out += " [default: ";
      out += spec.default_value;
      out += ']';
    }
    if (!spec.values.empty()) {
      out += " [possible values: " + joined_value_names(spec.values) + "]";
    }
    out += '\n';
  }
  return out;
}

constexpr std::string_view k_long_indent = "          ";

void append_long_entry(std::string& out, const OptionSpec& spec) {
  out += label_of(spec);
  out += '\n';
  out += k_long_indent;
  out += help_of(spec, HelpForm::long_form);
  out += '\n';
  if (!spec.values.empty()) {
    std::size_t width = 0;
    for (const ValueHelp& value : spec.values) {
      width = std::max(width, value.name.size() + 1);
    }
    out += '\n';
    out += k_long_indent;
    out += "Possible values:\n";
    for (const ValueHelp& value : spec.values) {
      out += k_long_indent;
      out += "- ";
      append_padded(out, std::string(value.name) + ":", width + 1);
      out += value.help;
      out += '\n';
    }
  }
  if (!spec.default_value.empty()) {
    out += '\n';
    out += k_long_indent;
    out += "[default: ";
    out += spec.default_value;
    out += "]\n";
  }
}

std::string long_help() {
  std::string out(k_long_about);
  out += "\n\n";
  out += k_usage;
  out += "\n\nArguments:\n  ";
  out += k_paths_label;
  out += '\n';
  out += k_long_indent;
  out += k_paths_help;
  out += "\n\n";
  out += k_long_indent;
  out += "[default: ";
  out += k_paths_default;
  out += "]\n\nOptions:\n";
  bool first = true;
  for (const OptionSpec& spec : k_options) {
    if (!first) out += '\n';
    first = false;
    append_long_entry(out, spec);
  }
  return out;
}

EarlyExit usage_error(std::string message) {
  std::string text = "error: " + std::move(message);
  text += "\n\n";
  text += k_usage;
  text += "\n\nFor more information, try '--help'.\n";
  return EarlyExit{std::move(text), 2, Stream::err};
}

// An argument as messages show it: invalid UTF-8 becomes U+FFFD.
std::string shown(std::string_view text) {
  return util::is_valid_utf8(text) ? std::string(text) : util::lossy_utf8(text);
}

std::size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + cost});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string unknown_argument(std::string_view arg, std::string_view name) {
  std::string message = "unexpected argument '" + shown(arg) + "' found";
  const OptionSpec* closest = nullptr;
  std::size_t best = 3;  // farther than two edits is no longer a typo
  for (const OptionSpec& spec : k_options) {
    const std::size_t distance = edit_distance(name, spec.name);
    if (distance < best) {
      best = distance;
      closest = &spec;
    }
  }
  if (closest != nullptr) {
    message += "\n\n  tip: a similar argument exists: '";
    message += closest->name;
    message += '\'';
  }
  return message;
}

std::string invalid_value(const OptionSpec& spec, std::string_view value,
                          std::string_view reason) {
  return "invalid value '" + shown(value) + "' for '" + display_of(spec) +
         "': " + std::string(reason);
}

std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// The index of `value` among the option's accepted values, or the error.
util::Result<std::size_t, std::string> choice_index(const OptionSpec& spec,
                                                    std::string_view value) {
  for (std::size_t i = 0; i < spec.values.size(); ++i) {
    if (spec.values[i].name == value) return i;
  }
  std::string message =
      "invalid value '" + std::string(value) + "' for '" + display_of(spec) +
      "'\n  [possible values: " + joined_value_names(spec.values) + "]";
  const std::string lower = ascii_lower(value);
  for (const ValueHelp& candidate : spec.values) {
    if (candidate.name == lower) {
      message +=
          "\n\n  tip: values are case-sensitive; did you mean '" + lower + "'?";
    }
  }
  return util::fail(std::move(message));
}

// A decimal signed 64-bit integer, with the reasons an integer reader gives.
util::Result<std::int64_t, std::string> read_i64(std::string_view text) {
  if (text.empty()) {
    return util::fail(std::string("cannot parse integer from empty string"));
  }
  const std::string invalid = "invalid digit found in string";
  std::string_view digits = text;
  if (digits.front() == '+') {
    digits.remove_prefix(1);
    // from_chars would read the "-5" of "+-5".
    if (digits.starts_with('-')) return util::fail(invalid);
  }
  std::int64_t number = 0;
  const char* end = digits.data() + digits.size();
  const auto [ptr, ec] = std::from_chars(digits.data(), end, number);
  if (ec == std::errc::result_out_of_range) {
    return util::fail(std::string(
        digits.front() == '-' ? "number too small to fit in target type"
                              : "number too large to fit in target type"));
  }
  if (ec != std::errc() || ptr != end) return util::fail(invalid);
  return number;
}

util::Result<std::uint32_t, std::string> read_max_entries(
    std::string_view text) {
  auto number = read_i64(text);
  if (!number.ok()) return util::fail(std::move(number.error()));
  if (number.value() < 1 || number.value() > 4294967295) {
    return util::fail(std::to_string(number.value()) +
                      " is not in 1..=4294967295");
  }
  return static_cast<std::uint32_t>(number.value());
}

// A value that starts with '-' would reach `git diff` as an option (say
// --output=FILE, which writes a file), so it is refused here.
util::Result<std::string, std::string> check_diff_base(std::string_view text) {
  if (!text.empty() && text.front() == '-') {
    return util::fail(std::string("a revision cannot begin with '-'"));
  }
  return std::string(text);
}

// Stores one of the listed values of --format, --color or --tool.
std::optional<std::string> apply_choice(const OptionSpec& spec,
                                        std::string_view value, Cli& cli) {
  const auto index = choice_index(spec, value);
  if (!index.ok()) return index.error();
  // Only these three options list their values.
  if (spec.id == OptionId::format) {
    cli.format = Format(index.value());
  } else if (spec.id == OptionId::color) {
    cli.color = ColorMode(index.value());
  } else {
    cli.tools.push_back(scan::Tool(index.value()));
  }
  return std::nullopt;
}

// Stores the value of one option occurrence; returns the error message when
// the value is refused.
std::optional<std::string> apply(const OptionSpec& spec, std::string_view value,
                                 Cli& cli) {
  if (!spec.values.empty()) return apply_choice(spec, value, cli);
  const auto store =
      [&](util::Result<std::string, std::string> checked,
          std::optional<std::string>& field) -> std::optional<std::string> {
    if (!checked.ok()) return invalid_value(spec, value, checked.error());
    field = std::move(checked.value());
    return std::nullopt;
  };
  switch (spec.id) {
    case OptionId::github_repo:
      return store(validate_owner_repo(value), cli.github_repo);
    case OptionId::github_sha:
      return store(validate_commit_sha(value), cli.github_sha);
    case OptionId::diff_base:
      return store(check_diff_base(value), cli.diff_base);
    case OptionId::max_entries: {
      const auto number = read_max_entries(value);
      if (!number.ok()) return invalid_value(spec, value, number.error());
      cli.max_entries = number.value();
      return std::nullopt;
    }
    case OptionId::fail_if_found:
      cli.fail_if_found = true;
      break;
    case OptionId::diff:
      cli.diff = true;
      break;
    case OptionId::format:
    case OptionId::color:
    case OptionId::tool:
    case OptionId::help:
    case OptionId::version:
      break;
  }
  return std::nullopt;
}

const OptionSpec* find_option(std::string_view name) {
  for (const OptionSpec& spec : k_options) {
    if (spec.name == name ||
        (!spec.short_name.empty() && spec.short_name == name)) {
      return &spec;
    }
  }
  return nullptr;
}

// Whether the argument after an option is taken as its value: not when it
// looks like an option itself, so `--format --diff` reports the missing
// value instead of a strange format. A lone "-" and negative numbers are
// values.
bool can_be_value(std::string_view arg) {
  return arg.size() < 2 || arg.front() != '-' ||
         (arg[1] >= '0' && arg[1] <= '9');
}

std::string missing_value(const OptionSpec& spec) {
  std::string message = "a value is required for '" + display_of(spec) +
                        "' but none was supplied";
  if (!spec.values.empty()) {
    message += "\n  [possible values: " + joined_value_names(spec.values) + "]";
  }
  return message;
}

struct ParseState {
  Cli cli;
  std::array<bool, k_option_count> seen{};
  bool only_paths = false;
};

// Handles args[i], an option; may consume the next argument as its value.
std::optional<EarlyExit> parse_option(std::span<const std::string> args,
                                      std::size_t& i, ParseState& state) {
  const std::string_view arg = args[i];
  std::string_view name = arg;
  std::optional<std::string_view> joined;
  if (const std::size_t eq = arg.find('=');
      arg.starts_with("--") && eq != std::string_view::npos) {
    name = arg.substr(0, eq);
    joined = arg.substr(eq + 1);
  }
  const OptionSpec* spec = find_option(name);
  if (spec == nullptr) return usage_error(unknown_argument(arg, name));
  if (spec->value_name.empty() && joined) {
    return usage_error("unexpected value '" + shown(*joined) + "' for '" +
                       std::string(spec->name) +
                       "' found; no more were expected");
  }
  if (spec->id == OptionId::help) {
    return EarlyExit{arg == "-h" ? short_help() : long_help(), 0, Stream::out};
  }
  if (spec->id == OptionId::version) {
    return EarlyExit{"hushtally " HUSHTALLY_VERSION "\n", 0, Stream::out};
  }
  std::string_view value;
  if (joined) {
    value = *joined;
  } else if (!spec->value_name.empty()) {
    if (i + 1 >= args.size() || !can_be_value(args[i + 1])) {
      return usage_error(missing_value(*spec));
    }
    value = args[++i];
  }
  const auto index = static_cast<std::size_t>(spec->id);
  if (state.seen[index] && !spec->repeatable) {
    return usage_error("the argument '" + display_of(*spec) +
                       "' cannot be used multiple times");
  }
  state.seen[index] = true;
  if (!spec->value_name.empty() && !util::is_valid_utf8(value)) {
    return usage_error(
        invalid_value(*spec, value, "the value is not valid UTF-8"));
  }
  if (auto error = apply(*spec, value, state.cli)) return usage_error(*error);
  return std::nullopt;
}

}  // namespace

std::string_view name_of(Format format) {
  return k_format_values[static_cast<std::size_t>(format)].name;
}

std::string_view name_of(ColorMode mode) {
  return k_color_values[static_cast<std::size_t>(mode)].name;
}

ParseOutcome parse_command_line(std::span<const std::string> args) {
  ParseState state;
  state.cli.paths.clear();
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (state.only_paths || arg == "-" || !arg.starts_with('-')) {
      state.cli.paths.push_back(arg);
    } else if (arg == "--") {
      state.only_paths = true;
    } else if (auto exit = parse_option(args, i, state)) {
      return std::move(*exit);
    }
  }
  if (state.seen[static_cast<std::size_t>(OptionId::diff_base)] &&
      !state.cli.diff) {
    return usage_error(
        "the following required arguments were not provided:\n  --diff");
  }
  if (state.cli.paths.empty()) state.cli.paths.emplace_back(".");
  return std::move(state.cli);
}

}  // namespace hushtally::cli
