/*
 * Lays out the -h and --help screens as text from the k_options table. short_help puts each option
 * on one row, with a help column aligned across all rows; long_help gives each option a block with
 * its help indented below and its values listed one per line. Both share label_of for the option
 * names and help_of for the text, so a new table entry shows up on both screens without changes
 * here.
 */
#include "cli/options.h"

#include <algorithm>
#include <cstddef>

namespace hushtally::cli {
namespace {

constexpr std::string_view k_about =
    "Report every lint and type-check suppression comment in a source tree.";
constexpr std::string_view k_long_about =
    "Report every lint and type-check suppression comment in a source tree.\n"
    "\n"
    "Suppressions are parsed natively \u2014 the tools whose rules are being "
    "silenced are never invoked \u2014 so this is fast enough to run on every "
    "pull request.\n"
    "\n"
    "A file's language follows from its extension; a file without one is a "
    "shell or Python script when its first line is a shebang naming sh, bash, "
    "dash, zsh, ksh or python. A Python file that is not UTF-8 is decoded "
    "from the encoding its first or second line declares (PEP 263). "
    "Directories are walked honouring .gitignore, .ignore, the repository's "
    "info/exclude and the core.excludesFile that git's system, global or "
    "repository configuration sets, includes followed.\n"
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
constexpr std::string_view k_paths_label = "[PATHS]...";
constexpr std::string_view k_paths_help =
    "Files and/or directories to scan. Directories are walked recursively, "
    "honouring .gitignore";
constexpr std::string_view k_paths_default = ".";

enum class HelpForm : std::uint8_t { short_form, long_form };

// The table holds one text per option, but the help option has to point to the other screen, so
// its text depends on the form.
std::string_view help_of(const OptionSpec& spec, HelpForm form) {
  if (spec.id != OptionId::help) return spec.help;
  return form == HelpForm::short_form ? "Print help (see more with '--help')"
                                      : "Print help (see a summary with '-h')";
}

// The left column of the option list: "  -h, --help" or
// "      --format <FORMAT>".
std::string label_of(const OptionSpec& spec) {
  // Six spaces stand in for the two-space margin and the four characters of "-h, ", so long names
  // line up whether or not there is a short one.
  std::string text = spec.short_name.empty() ? "      " : "  ";
  if (!spec.short_name.empty()) {
    text += spec.short_name;
    text += ", ";
  }
  return text + display_of(spec);
}

// width must be at least text.size(): the subtraction is unsigned and would wrap to a huge count.
// Callers measure the widest text first.
void append_padded(std::string& out, std::string_view text, std::size_t width) {
  out += text;
  out.append(width - text.size(), ' ');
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
      // The extra 1 is for the colon. For the color values the longest name is "always", so width
      // is 7 and each "name:" is padded to 8, which leaves at least one space before the help.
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

}  // namespace

// A flag has no value name and comes out as its bare name.
std::string display_of(const OptionSpec& spec) {
  std::string text(spec.name);
  if (!spec.value_name.empty()) {
    text += " <";
    text += spec.value_name;
    text += '>';
  }
  return text;
}

std::string joined_value_names(std::span<const ValueHelp> values) {
  std::string text;
  for (const ValueHelp& value : values) {
    if (!text.empty()) text += ", ";
    text += value.name;
  }
  return text;
}

std::string short_help() {
  // Starts from the PATHS row, whose label gets a two-space margin, then grows to the widest
  // option label. "      --github-repo <OWNER/REPO>" has 32 characters, so the help texts start
  // after 34.
  std::size_t width = k_paths_label.size() + 2;
  for (const OptionSpec& spec : k_options) {
    width = std::max(width, label_of(spec).size());
  }
  std::string out(k_about);
  out += "\n\n";
  out += k_usage;
  out += "\n\nArguments:\n";
  // Padded to the same width as the option rows, so the argument's help shares their column.
  append_padded(out, "  " + std::string(k_paths_label), width + 2);
  out += k_paths_help;
  out += " [default: ";
  out += k_paths_default;
  out += "]\n\nOptions:\n";
  for (const OptionSpec& spec : k_options) {
    append_padded(out, label_of(spec), width + 2);
    out += help_of(spec, HelpForm::short_form);
    // The default comes before the possible values, and an option without either ends after its
    // help text.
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
    // Blank lines go between entries only, so the first one follows its heading directly.
    if (!first) out += '\n';
    first = false;
    append_long_entry(out, spec);
  }
  return out;
}

}  // namespace hushtally::cli
