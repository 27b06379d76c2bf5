#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <exception>
#include <optional>
#include <utility>

#include "cli/options.h"
#include "report/values.h"
#include "util/date.h"
#include "util/gitignore.h"
#include "util/result.h"
#include "util/text.h"

namespace hushtally::cli {
namespace {

EarlyExit usage_error(std::string message) {
  std::string text = "error: " + std::move(message);
  text += "\n\n";
  text += k_usage;
  text += "\n\nFor more information, try '--help'.\n";
  return EarlyExit{std::move(text), ExitStatus::failure, Stream::err};
}

// An argument as messages show it: invalid UTF-8 becomes U+FFFD.
std::string shown(std::string_view text) {
  return util::is_valid_utf8(text) ? std::string(text) : util::lossy_utf8(text);
}

std::string unknown_argument(std::string_view arg) {
  // "--tols=x" is compared as "--tols".
  const std::string_view name =
      arg.starts_with("--") ? arg.substr(0, arg.find('=')) : arg;
  std::string message = "unexpected argument '" + shown(arg) + "' found";
  const OptionSpec* closest = nullptr;
  std::size_t best = 3;  // farther than two edits is no longer a typo
  for (const OptionSpec& spec : k_options) {
    const std::size_t distance = util::edit_distance(name, spec.name);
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

std::string missing_value(const OptionSpec& spec) {
  std::string message = "a value is required for '" + display_of(spec) +
                        "' but none was supplied";
  if (!spec.values.empty()) {
    message += "\n  [possible values: " + joined_value_names(spec.values) + "]";
  }
  return message;
}

std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::optional<std::size_t> index_of(std::span<const ValueHelp> values,
                                    std::string_view name) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i].name == name) return i;
  }
  return std::nullopt;
}

std::string invalid_choice(const OptionSpec& spec, std::string_view value) {
  std::string message =
      "invalid value '" + std::string(value) + "' for '" + display_of(spec) +
      "'\n  [possible values: " + joined_value_names(spec.values) + "]";
  const std::string lower = ascii_lower(value);
  if (index_of(spec.values, lower)) {
    message +=
        "\n\n  tip: values are case-sensitive; did you mean '" + lower + "'?";
  }
  return message;
}

// A decimal signed 64-bit integer, with the reasons an integer reader gives.
// CLI11's own reader is not used: it takes 010 as octal and 0x10 as hex.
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

// A count from `least` to the largest u32.
util::Result<std::uint32_t, std::string> read_count(std::string_view text,
                                                    std::int64_t least) {
  auto number = read_i64(text);
  if (!number.ok()) return util::fail(std::move(number.error()));
  if (number.value() < least || number.value() > util::k_u32_max) {
    return util::fail(std::to_string(number.value()) + " is not in " +
                      std::to_string(least) +
                      "..=" + std::to_string(util::k_u32_max));
  }
  return static_cast<std::uint32_t>(number.value());
}

util::Result<std::uint32_t, std::string> read_max_entries(
    std::string_view text) {
  return read_count(text, 1);
}

util::Result<util::CivilDate, std::string> read_date(std::string_view text) {
  if (auto date = util::parse_date(text)) return *date;
  return util::fail("expected a date as YYYY-MM-DD, got " +
                    util::quote_literal(text));
}

// One --exclude value is one line of an ignore file. A line that git reads
// as no pattern there (blank, a comment, a lone "/"), or a glob git gives up
// on, would silently exclude nothing here.
util::Result<std::string, std::string> check_pattern(std::string_view text) {
  if (text.find_first_of("\n\r") != std::string_view::npos) {
    return util::fail(std::string("a pattern is one line"));
  }
  if (!util::IgnoreList::parse(text).empty()) {
    if (auto problem = util::glob_problem(text)) return util::fail(*problem);
    return std::string(text);
  }
  if (text.find_first_not_of(" \t") == std::string_view::npos) {
    return util::fail(std::string("a blank pattern excludes nothing"));
  }
  if (text.front() == '#') {
    return util::fail(
        std::string("a comment excludes nothing; write a leading # as \\#"));
  }
  return util::fail("git reads " + util::quote_literal(text) +
                    " as a pattern that names no path, so it excludes nothing");
}

util::Result<std::string, std::string> check_file_name(std::string_view text) {
  if (text.empty()) return util::fail(std::string("the file name is empty"));
  return std::string(text);
}

util::Result<std::string, std::string> check_directory_name(
    std::string_view text) {
  if (text.empty()) {
    return util::fail(std::string("the directory name is empty"));
  }
  return std::string(text);
}

constexpr std::int64_t k_max_threads = 1024;

util::Result<std::uint32_t, std::string> read_threads(std::string_view text) {
  auto number = read_i64(text);
  if (!number.ok()) return util::fail(std::move(number.error()));
  if (number.value() < 1 || number.value() > k_max_threads) {
    return util::fail(std::to_string(number.value()) +
                      " is not in 1..=" + std::to_string(k_max_threads));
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

// Why `value` is refused for `spec`, as the whole message; empty when it is
// accepted. CLI11 runs this on every value the option is given.
std::string problem_with(const OptionSpec& spec, const std::string& value) {
  if (spec.value_name.empty()) {
    // CLI11 stores "true" for a bare flag and the text after '=' for
    // --flag=text; that text may not be anything else (--diff=false).
    if (value == "true") return {};
    return "unexpected value '" + shown(value) + "' for '" +
           std::string(spec.name) + "' found; no more were expected";
  }
  if (!util::is_valid_utf8(value)) {
    return invalid_value(spec, value, "the value is not valid UTF-8");
  }
  if (!spec.values.empty()) {
    return index_of(spec.values, value) ? std::string()
                                        : invalid_choice(spec, value);
  }
  const auto refused = [&](const auto& checked) {
    return checked.ok() ? std::string()
                        : invalid_value(spec, value, checked.error());
  };
  switch (spec.id) {
    case OptionId::github_repo:
      return refused(report::validate_owner_repo(value));
    case OptionId::github_sha:
      return refused(report::validate_commit_sha(value));
    case OptionId::max_entries:
      return refused(read_max_entries(value));
    case OptionId::diff_base:
      return refused(check_diff_base(value));
    case OptionId::as_of:
      return refused(read_date(value));
    case OptionId::exclude:
      return refused(check_pattern(value));
    case OptionId::baseline:
    case OptionId::write_baseline:
    case OptionId::config:
      return refused(check_file_name(value));
    case OptionId::stats_depth:
      return refused(read_count(value, 1));
    case OptionId::stats_limit:
      return refused(read_count(value, 0));
    case OptionId::threads:
      return refused(read_threads(value));
    case OptionId::history:
      return refused(history::parse_history_spec(value));
    case OptionId::history_since:
      return refused(read_date(value));
    case OptionId::history_every:
      return refused(history::parse_every(value));
    case OptionId::history_cache:
      return refused(check_directory_name(value));
    case OptionId::format:
    case OptionId::color:
    case OptionId::tool:
    case OptionId::category:
    case OptionId::only:
    case OptionId::hidden:
    case OptionId::no_config_suppressions:
    case OptionId::stats:
    case OptionId::fail_if_found:
    case OptionId::fail_if_violations:
    case OptionId::diff:
    case OptionId::diff_covered:
    case OptionId::no_config:
    case OptionId::config_from_head:
    case OptionId::print_config:
    case OptionId::help:
    case OptionId::version:
      break;
  }
  return {};
}

struct Registered {
  const OptionSpec* spec;
  CLI::Option* option;
};

CLI::Option* add_to(CLI::App& app, const OptionSpec& spec) {
  const std::string name(spec.name);
  CLI::Option* option = nullptr;
  if (spec.id == OptionId::help) {
    // CLI11 tells -h (CallForHelp) from --help (CallForAllHelp) this way.
    app.set_help_flag(std::string(spec.short_name));
    option = app.set_help_all_flag(name);
  } else if (spec.id == OptionId::version) {
    // Answers as soon as it is read, so a bad value later on the command
    // line does not hide it.
    option = app.set_version_flag(std::string(spec.short_name) + "," + name,
                                  std::string(k_version_line))
                 ->trigger_on_parse();
  } else if (spec.value_name.empty()) {
    option =
        app.add_flag(name)->multi_option_policy(CLI::MultiOptionPolicy::Throw);
  } else {
    const std::string names = spec.short_name.empty()
                                  ? name
                                  : std::string(spec.short_name) + "," + name;
    option = app.add_option(names)
                 ->type_name(std::string(spec.value_name))
                 ->multi_option_policy(spec.repeatable
                                           ? CLI::MultiOptionPolicy::TakeAll
                                           : CLI::MultiOptionPolicy::Throw);
  }
  option->check(
      [&spec](const std::string& value) { return problem_with(spec, value); });
  // Either of two is checked once everything is read (needs_either).
  if (!spec.needs.empty() && spec.needs.find('|') == std::string_view::npos) {
    option->needs(std::string(spec.needs));
  }
  return option;
}

CLI::Option* add_paths(CLI::App& app) {
  // CLI11 reads an argument written "[a,b]" as a list for an option that
  // allows extra arguments, as an unlimited positional does, so a directory
  // named "[slug]" would become "slug". Expecting CLI11's largest count of
  // paths instead, without extra arguments, takes every argument whole;
  // TakeAll keeps CLI11 from demanding that many.
  constexpr int k_unlimited = CLI::detail::expected_max_vector_size;
  return app.add_option("PATHS")
      ->expected(k_unlimited, k_unlimited)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

// CLI11 reads "-hV" as "-h -V" and "-hx" as "-h -x". Short flags do not
// combine here, so such an argument is refused like any unknown one; a short
// option that takes a value takes it attached too ("-j4").
std::optional<std::string_view> short_flag_cluster(
    std::span<const std::string> args) {
  for (const std::string& arg : args) {
    if (arg == "--") break;
    for (const OptionSpec& spec : k_options) {
      if (!spec.short_name.empty() && spec.value_name.empty() &&
          arg.size() > spec.short_name.size() &&
          arg.starts_with(spec.short_name)) {
        return arg;
      }
    }
  }
  return std::nullopt;
}

// The option CLI11 names at the start of its message ("--format: ...",
// "--diff-base requires --diff").
const Registered* named_in(std::string_view message,
                           std::span<const Registered> registered) {
  for (const Registered& entry : registered) {
    const std::string_view name = entry.spec->name;
    if (message.size() > name.size() && message.starts_with(name) &&
        (message[name.size()] == ':' || message[name.size()] == ' ')) {
      return &entry;
    }
  }
  return nullptr;
}

std::string message_of(const CLI::ValidationError& error,
                       std::span<const Registered> registered) {
  std::string_view message = error.what();
  // CLI11 puts "--name: " before the message of problem_with, which
  // already names the option.
  if (const Registered* entry = named_in(message, registered)) {
    message.remove_prefix(entry->spec->name.size());
    if (message.starts_with(": ")) message.remove_prefix(2);
  }
  return std::string(message);
}

// A value missing at the end of the arguments, or a second occurrence of
// an option that takes one.
std::string message_of(const CLI::ArgumentMismatch& error,
                       std::span<const Registered> registered) {
  const Registered* entry = named_in(error.what(), registered);
  if (entry == nullptr) return error.what();
  if (entry->option->count() > 1 && !entry->spec->repeatable) {
    return "the argument '" + display_of(*entry->spec) +
           "' cannot be used multiple times";
  }
  return missing_value(*entry->spec);
}

std::string message_of(const CLI::RequiresError& error,
                       std::span<const Registered> registered) {
  const Registered* entry = named_in(error.what(), registered);
  if (entry == nullptr) return error.what();
  return "the following required arguments were not provided:\n  " +
         std::string(entry->spec->needs);
}

std::string message_of(const CLI::ExtrasError& error, const CLI::App& app) {
  // CLI11 keeps the "--" that ended the options among the leftovers.
  for (const std::string& arg : app.remaining()) {
    if (arg != "--") return unknown_argument(arg);
  }
  return error.what();
}

// What the entry point prints for the CLI11 exception being handled.
EarlyExit handle_parse_exception(const CLI::App& app,
                                 std::span<const Registered> registered) {
  try {
    throw;
  } catch (const CLI::CallForHelp&) {
    return EarlyExit{short_help(), ExitStatus::success, Stream::out};
  } catch (const CLI::CallForAllHelp&) {
    return EarlyExit{long_help(), ExitStatus::success, Stream::out};
  } catch (const CLI::CallForVersion& version) {
    return EarlyExit{std::string(version.what()) + "\n", ExitStatus::success,
                     Stream::out};
  } catch (const CLI::ValidationError& error) {
    return usage_error(message_of(error, registered));
  } catch (const CLI::ArgumentMismatch& error) {
    return usage_error(message_of(error, registered));
  } catch (const CLI::RequiresError& error) {
    return usage_error(message_of(error, registered));
  } catch (const CLI::ExtrasError& error) {
    return usage_error(message_of(error, app));
  } catch (const CLI::Error& error) {
    return usage_error(error.what());
  }
}

// Copies the values of one option, which its check has accepted, into the
// record.
void store(const OptionSpec& spec, const std::vector<std::string>& values,
           Cli& cli) {
  const std::string& value = values.front();
  switch (spec.id) {
    case OptionId::format:
      cli.format = Format(*index_of(spec.values, value));
      return;
    case OptionId::color:
      cli.color = ColorMode(*index_of(spec.values, value));
      return;
    case OptionId::tool:
      for (const std::string& name : values) {
        cli.tools.push_back(model::Tool(
            static_cast<std::uint8_t>(*index_of(spec.values, name))));
      }
      return;
    case OptionId::category:
      for (const std::string& name : values) {
        cli.categories.push_back(tools::Category(*index_of(spec.values, name)));
      }
      return;
    case OptionId::only:
      for (const std::string& name : values) {
        cli.only.push_back(scan::Kind(*index_of(spec.values, name)));
      }
      return;
    case OptionId::as_of:
      cli.as_of = util::parse_date(value);
      return;
    case OptionId::exclude:
      cli.exclude = values;
      return;
    case OptionId::hidden:
      cli.hidden = true;
      return;
    case OptionId::baseline:
      cli.baseline = value;
      return;
    case OptionId::write_baseline:
      cli.write_baseline = value;
      return;
    case OptionId::stats:
      cli.stats = true;
      return;
    case OptionId::stats_depth:
      cli.stats_depth = read_count(value, 1).value();
      return;
    case OptionId::stats_limit:
      cli.stats_limit = read_count(value, 0).value();
      return;
    case OptionId::fail_if_found:
      cli.fail_if_found = true;
      return;
    case OptionId::fail_if_violations:
      cli.fail_if_violations = true;
      return;
    case OptionId::config:
      cli.config = value;
      return;
    case OptionId::no_config:
      cli.no_config = true;
      return;
    case OptionId::no_config_suppressions:
      cli.no_config_suppressions = true;
      return;
    case OptionId::config_from_head:
      cli.config_from_head = true;
      return;
    case OptionId::print_config:
      cli.print_config = true;
      return;
    case OptionId::github_repo:
      cli.github_repo = value;
      return;
    case OptionId::github_sha:
      cli.github_sha = value;
      return;
    case OptionId::max_entries:
      cli.max_entries = read_max_entries(value).value();
      return;
    case OptionId::diff:
      cli.diff = true;
      return;
    case OptionId::diff_base:
      cli.diff_base = value;
      return;
    case OptionId::diff_covered:
      cli.diff_covered = true;
      return;
    case OptionId::threads:
      cli.threads = read_threads(value).value();
      return;
    case OptionId::history: {
      history::HistorySpec given = history::parse_history_spec(value).value();
      if (cli.history) given.since = cli.history->since;
      cli.history = std::move(given);
      return;
    }
    case OptionId::history_since:
      if (!cli.history) cli.history.emplace();
      cli.history->since = util::parse_date(value);
      return;
    case OptionId::history_every:
      cli.history_every = history::parse_every(value).value();
      return;
    case OptionId::history_cache:
      cli.history_cache = value;
      return;
    case OptionId::help:
    case OptionId::version:
      return;
  }
}

Cli record_of(const CLI::Option& paths,
              std::span<const Registered> registered) {
  Cli cli;
  if (paths.count() > 0) cli.paths = paths.results();
  for (const Registered& entry : registered) {
    if (entry.option->count() > 0) {
      store(*entry.spec, entry.option->results(), cli);
    }
  }
  return cli;
}

// An option given without any of the options its spec needs ("A|B|C").
std::optional<std::string> needs_either(
    std::span<const Registered> registered) {
  const auto given = [&](std::string_view name) {
    return std::any_of(
        registered.begin(), registered.end(), [&](const Registered& entry) {
          return entry.spec->name == name && entry.option->count() > 0;
        });
  };
  for (const Registered& entry : registered) {
    std::string_view needs = entry.spec->needs;
    if (needs.find('|') == std::string_view::npos ||
        entry.option->count() == 0) {
      continue;
    }
    std::vector<std::string_view> names;
    bool any = false;
    while (!needs.empty()) {
      const std::size_t bar = needs.find('|');
      names.push_back(needs.substr(0, bar));
      any = any || given(names.back());
      needs.remove_prefix(bar == std::string_view::npos ? needs.size()
                                                        : bar + 1);
    }
    if (any) continue;
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
      text += names[i];
    }
    return "the following required arguments were not provided:\n  " + text;
  }
  return std::nullopt;
}

// With --history only the formats of totals over time.
std::optional<std::string> history_conflict(const Cli& cli) {
  const std::string history = "'--history <SPEC>'";
  const std::pair<bool, std::string_view> refused[] = {
      {cli.diff, "'--diff'"},
      {cli.stats, "'--stats'"},
      {cli.baseline.has_value(), "'--baseline <FILE>'"},
      {cli.write_baseline.has_value(), "'--write-baseline <FILE>'"},
      {cli.fail_if_found, "'--fail-if-found'"},
  };
  for (const auto& [given, name] : refused) {
    if (given) {
      return "the argument " + history + " cannot be used with " +
             std::string(name);
    }
  }
  switch (cli.format) {
    case Format::human:
    case Format::json:
    case Format::markdown:
    case Format::csv:
    case Format::svg:
      return std::nullopt;
    case Format::sarif:
    case Format::gitlab:
    case Format::github:
    case Format::rdjsonl:
    case Format::checkstyle:
      break;
  }
  return "the argument " + history + " cannot be used with '--format " +
         std::string(name_of(cli.format)) +
         "'\n\n  tip: --history writes the human, json, csv, markdown and "
         "svg formats";
}

// Options that parse alone but cannot go together; nothing when all can.
std::optional<std::string> conflict_in(const Cli& cli) {
  if (cli.config && cli.no_config) {
    return std::string(
        "the argument '--config <FILE>' cannot be used with '--no-config'");
  }
  if (cli.history) return history_conflict(cli);
  if (cli.format == Format::csv || cli.format == Format::svg) {
    return "the argument '--format " + std::string(name_of(cli.format)) +
           "' needs '--history <SPEC>'\n\n  tip: csv and svg chart the "
           "suppressions over time";
  }
  if (cli.write_baseline && cli.diff) {
    // A change holds only some files; a baseline written from it would
    // drop every other file's entries.
    return std::string(
        "the argument '--write-baseline <FILE>' cannot be used with "
        "'--diff'");
  }
  if (!cli.stats) return std::nullopt;
  switch (cli.format) {
    case Format::human:
    case Format::json:
    case Format::markdown:
      return std::nullopt;
    case Format::sarif:
    case Format::gitlab:
    case Format::github:
    case Format::rdjsonl:
    case Format::checkstyle:
    case Format::csv:
    case Format::svg:
      break;
  }
  return "the argument '--stats' cannot be used with '--format " +
         std::string(name_of(cli.format)) +
         "'\n\n  tip: --stats writes the human, json and markdown formats";
}

}  // namespace

std::string_view name_of(Format format) {
  return k_format_values[static_cast<std::size_t>(format)].name;
}

std::string_view name_of(ColorMode mode) {
  return k_color_values[static_cast<std::size_t>(mode)].name;
}

ParseOutcome parse_command_line(std::span<const std::string> args) {
  if (const auto cluster = short_flag_cluster(args)) {
    return usage_error(unknown_argument(*cluster));
  }
  try {
    CLI::App app;
    CLI::Option* paths = add_paths(app);
    std::vector<Registered> registered;
    for (const OptionSpec& spec : k_options) {
      registered.push_back({&spec, add_to(app, spec)});
    }
    try {
      // CLI11 takes the arguments last first.
      app.parse(std::vector<std::string>(args.rbegin(), args.rend()));
    } catch (const CLI::Error&) {
      return handle_parse_exception(app, registered);
    }
    if (auto missing = needs_either(registered)) return usage_error(*missing);
    Cli cli = record_of(*paths, registered);
    if (auto conflict = conflict_in(cli)) return usage_error(*conflict);
    return cli;
  } catch (const std::exception& error) {
    // A declaration CLI11 refuses, or no memory left.
    return EarlyExit{"hushtally: " + std::string(error.what()) + "\n",
                     ExitStatus::failure, Stream::err};
  }
}

}  // namespace hushtally::cli
