#include "cli/docs.h"

#include <cstdint>
#include <span>
#include <string_view>

#include "cli/options.h"

namespace hushtally::cli {
namespace {

struct EnvironmentHelp {
  std::string_view name;
  std::string_view help;
};

// Rendered in this order under ENVIRONMENT. The texts pass through roff(), so they are written
// plain, without roff escapes.
constexpr EnvironmentHelp k_environment[] = {
    {"NO_COLOR",
     "When set to a non-empty value, --color auto leaves the human report "
     "uncolored."},
    {"TERM",
     "When it is dumb, --color auto leaves the human report uncolored."},
    {"GITHUB_STEP_SUMMARY",
     "With --format github, the file the markdown report is appended to, "
     "within GitHub's 1 MiB per step. A summary that cannot be written is a "
     "warning on standard error; the exit status does not change."},
    {"GITHUB_SERVER_URL",
     "The web address of the code host that markdown permalinks start with; "
     "https://github.com/ when unset or not an http(s) URL."},
};

// Text for a roff line: backslashes escaped, the em dash by its roff name
// and the ellipsis as three dots (both render on an ASCII terminal too),
// `code` in bold, and a leading '.' or '\'' kept from reading as a
// request.
std::string roff(std::string_view text) {
  std::string out;
  bool code = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::string_view rest = text.substr(i);
    if (rest.starts_with("\u2014")) {
      out += "\\(em";
      // The character takes three bytes in UTF-8: two are skipped here and the loop's ++i takes
      // the third. Skipping fewer would copy the leftover bytes into the page.
      i += 2;
    } else if (rest.starts_with("\u2026")) {
      out += "...";
      i += 2;
    } else if (text[i] == '`') {
      // Backticks toggle the font, so they must come in pairs: an unpaired one would leave bold on
      // past the end of the text.
      out += code ? "\\fR" : "\\fB";
      code = !code;
    } else if (text[i] == '\\') {
      out += "\\e";
    } else if (text[i] == '-') {
      // An escaped hyphen is a real minus sign; a bare one may be rendered as a typographic
      // hyphen, and option names copied from the page would then not work.
      out += "\\-";
    } else {
      out += text[i];
    }
  }
  // Tested on the output rather than the input, so a text that began with an ellipsis, now three
  // dots, is protected too. ".gitignore" becomes "\&.gitignore".
  if (out.starts_with('.') || out.starts_with('\'')) out.insert(0, "\\&");
  return out;
}

void append_paragraphs(std::string& out, std::string_view text) {
  while (!text.empty()) {
    // Without a further blank line end is npos, substr takes all that remains and the loop stops.
    // Otherwise the paragraph goes together with its two-byte separator. Empty text adds nothing.
    const std::size_t end = text.find("\n\n");
    out += ".PP\n";
    out += roff(text.substr(0, end));
    out += '\n';
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 2);
  }
}

// The line after .TP is the tag and what follows is its body, so names and value name must stay on
// one line, ended before the help text starts.
void append_option(std::string& out, const OptionSpec& spec) {
  out += ".TP\n";
  if (!spec.short_name.empty()) {
    out += "\\fB" + roff(spec.short_name) + "\\fR, ";
  }
  out += "\\fB" + roff(spec.name) + "\\fR";
  if (!spec.value_name.empty()) {
    out += " \\fI" + roff(spec.value_name) + "\\fR";
  }
  out += '\n';
  out += roff(spec.id == OptionId::help ? "Print help: a summary with -h, "
                                          "every value with --help"
                                        : spec.help);
  // The sentences on repetition and the default may follow on the same line, so a missing full
  // stop is supplied first.
  if (!spec.help.ends_with('.')) out += '.';
  if (spec.repeatable) out += " May be given more than once.";
  if (!spec.default_value.empty()) {
    out += " Default: \\fB" + roff(spec.default_value) + "\\fR.";
  }
  out += '\n';
  if (spec.values.empty()) return;
  // .RS and .RE nest the value list under its option; without the closing .RE the options after it
  // would stay indented.
  out += ".RS\n";
  for (const ValueHelp& value : spec.values) {
    out += ".TP\n\\fB" + roff(value.name) + "\\fR\n" + roff(value.help) + "\n";
  }
  out += ".RE\n";
}

// Both compgen -W and a zsh (a b c) list split on spaces, so a value name must not contain one.
std::string words(std::span<const ValueHelp> values) {
  std::string text;
  for (const ValueHelp& value : values) {
    if (!text.empty()) text += ' ';
    text += value.name;
  }
  return text;
}

// The first sentence of a help text, without backticks and without the
// characters that would end the quoted or bracketed text a completion spec
// holds it in; enough for a one-line description.
std::string short_description(std::string_view help) {
  // "Only report this tool. Repeat to allow several" gives "Only report this tool". A text with no
  // ". " is kept whole, since substr accepts npos.
  const std::size_t end = help.find(". ");
  std::string text;
  for (const char c : help.substr(0, end)) {
    if (c == '`' || c == '[' || c == ']' || c == '\'' || c == '"' ||
        c == '\\' || c == '$') {
      continue;
    }
    text += c;
  }
  return text;
}

// What completes an option's value.
enum class ValueKind : std::uint8_t {
  listed,    // the values the table lists
  path,      // file and directory names
  revision,  // git references
  other,     // nothing: a number, a date, a name to type
};

ValueKind value_kind(const OptionSpec& spec) {
  if (!spec.values.empty()) return ValueKind::listed;
  switch (spec.id) {
    case OptionId::baseline:
    case OptionId::write_baseline:
    case OptionId::exclude:
    case OptionId::config:
    case OptionId::history_cache:
      return ValueKind::path;
    case OptionId::diff_base:
      return ValueKind::revision;
    case OptionId::format:
    case OptionId::color:
    case OptionId::tool:
    case OptionId::category:
    case OptionId::only:
    case OptionId::as_of:
    case OptionId::hidden:
    case OptionId::no_config_suppressions:
    case OptionId::stats:
    case OptionId::stats_depth:
    case OptionId::stats_limit:
    case OptionId::fail_if_found:
    case OptionId::fail_if_violations:
    case OptionId::no_config:
    case OptionId::config_from_head:
    case OptionId::print_config:
    case OptionId::github_repo:
    case OptionId::github_sha:
    case OptionId::max_entries:
    case OptionId::diff:
    case OptionId::diff_covered:
    case OptionId::threads:
    case OptionId::history:
    case OptionId::history_since:
    case OptionId::history_every:
    case OptionId::help:
    case OptionId::version:
      break;
  }
  return ValueKind::other;
}

// The branches and tags of the repository completed in, one a line.
constexpr std::string_view k_git_references_command =
    "git for-each-ref --format='%(refname:short)' 2>/dev/null";

}  // namespace

std::string man_page() {
  std::string out = ".TH HUSHTALLY 1 \"\" \"hushtally " HUSHTALLY_VERSION
                    "\" \"User Commands\"\n"
                    ".SH NAME\n"
                    "hushtally \\- ";
  // "report every ... tree", as NAME lines read.
  std::string name_line(k_about);
  if (name_line.ends_with('.')) name_line.pop_back();
  if (!name_line.empty() && name_line[0] >= 'A' && name_line[0] <= 'Z') {
    name_line[0] = static_cast<char>(name_line[0] - 'A' + 'a');
  }
  out += roff(name_line);
  out += "\n.SH SYNOPSIS\n.B hushtally\n[\\fIOPTIONS\\fR] [\\fI";
  out += roff(k_paths_value_name);
  out += "\\fR]...\n.SH DESCRIPTION\n";
  append_paragraphs(out, description());
  out += ".SH ARGUMENTS\n.TP\n\\fI";
  out += roff(k_paths_value_name);
  out += "\\fR\n";
  out += roff(k_paths_help);
  out += ". Default: \\fB";
  out += roff(k_paths_default);
  out += "\\fR (the current directory).\n.SH OPTIONS\n";
  for (const OptionSpec& spec : k_options) append_option(out, spec);
  out += ".SH EXIT STATUS\n";
  for (const ExitCodeHelp& code : k_exit_codes) {
    out += ".TP\n.B " + roff(code.status) + "\n" + roff(code.meaning) + "\n";
  }
  out += ".SH ENVIRONMENT\n";
  for (const EnvironmentHelp& variable : k_environment) {
    out += ".TP\n.B " + roff(variable.name) + "\n" + roff(variable.help) + "\n";
  }
  out +=
      ".SH SEE ALSO\n"
      "The README of the hushtally repository, for the directives each tool "
      "accepts and how to write a justification it recognises.\n";
  return out;
}

std::string bash_completion() {
  std::string options;
  for (const OptionSpec& spec : k_options) {
    if (!spec.short_name.empty()) options += std::string(spec.short_name) + ' ';
    options += spec.name;
    options += ' ';
  }
  options.pop_back();
  std::string out =
      "# bash completion for hushtally, generated from its option table\n"
      "_hushtally_files() {\n"
      "  compopt -o filenames 2>/dev/null\n"
      "  mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
      "}\n"
      "_hushtally() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]} prev=\"\"\n"
      "  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
      "  # --format=json arrives as three words: --format, = and json.\n"
      "  if [[ $cur == = ]]; then\n"
      "    cur=\"\"\n"
      "  elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then\n"
      "    prev=${COMP_WORDS[COMP_CWORD - 2]}\n"
      "  fi\n"
      "  case $prev in\n";
  for (const OptionSpec& spec : k_options) {
    if (spec.value_name.empty()) continue;
    out += "    ";
    if (!spec.short_name.empty()) {
      out += spec.short_name;
      out += '|';
    }
    out += spec.name;
    out += ")\n";
    switch (value_kind(spec)) {
      case ValueKind::listed:
        out += "      mapfile -t COMPREPLY < <(compgen -W \"" +
               words(spec.values) + "\" -- \"$cur\")\n";
        break;
      case ValueKind::path:
        out += "      _hushtally_files\n";
        break;
      case ValueKind::revision:
        out += "      mapfile -t COMPREPLY < <(compgen -W \"$(" +
               std::string(k_git_references_command) + ")\" -- \"$cur\")\n";
        break;
      case ValueKind::other:
        out += "      COMPREPLY=()\n";
        break;
    }
    out += "      return ;;\n";
  }
  out +=
      "  esac\n"
      "  if [[ $cur == -* ]]; then\n"
      "    mapfile -t COMPREPLY < <(compgen -W \"" +
      options +
      "\" -- \"$cur\")\n"
      "    return\n"
      "  fi\n"
      "  _hushtally_files\n"
      "}\n"
      "complete -F _hushtally hushtally\n";
  return out;
}

std::string zsh_completion() {
  std::string out =
      "#compdef hushtally\n"
      "# zsh completion for hushtally, generated from its option table\n"
      "_hushtally_references() {\n"
      "  local -a references\n"
      "  references=(${(f)\"$(" +
      std::string(k_git_references_command) +
      ")\"})\n"
      "  compadd -a references\n"
      "}\n"
      "_arguments -s -S \\\n";
  for (const OptionSpec& spec : k_options) {
    const std::string description = short_description(spec.help);
    const bool takes_value = !spec.value_name.empty();
    out += "  ";
    if (spec.id == OptionId::help || spec.id == OptionId::version) {
      out += "'(- *)'{" + std::string(spec.short_name) + "," +
             std::string(spec.name) + "}'[" + description + "]";
    } else if (!spec.short_name.empty()) {
      // Either spelling, each excluding the other: {-j+,--threads=}.
      out += "'(" + std::string(spec.short_name) + " " +
             std::string(spec.name) + ")'{" + std::string(spec.short_name) +
             (takes_value ? "+" : "") + "," + std::string(spec.name) +
             (takes_value ? "=" : "") + "}'[" + description + "]";
    } else {
      out += "'";
      if (spec.repeatable) out += '*';
      out += spec.name;
      if (takes_value) out += '=';
      out += "[" + description + "]";
    }
    if (takes_value) {
      out += ":" + std::string(spec.value_name) + ":";
      switch (value_kind(spec)) {
        case ValueKind::listed:
          out += "(" + words(spec.values) + ")";
          break;
        case ValueKind::path:
          out += "_files";
          break;
        case ValueKind::revision:
          out += "_hushtally_references";
          break;
        case ValueKind::other:
          out += " ";
          break;
      }
    }
    out += "' \\\n";
  }
  out += "  '*:";
  out += k_paths_value_name;
  out += ":_files'\n";
  return out;
}

std::string fish_completion() {
  std::string out =
      "# fish completion for hushtally, generated from its option table\n"
      "complete -c hushtally -f\n"
      "complete -c hushtally -F -n 'not string match -q -- \"-*\" "
      "(commandline -ct); and not __fish_hushtally_needs_value'\n"
      "# True when the token before the one completed is an option whose\n"
      "# value the option's own completion gives.\n"
      "function __fish_hushtally_needs_value\n"
      "  set -l previous (commandline -opc)[-1]\n"
      "  contains -- $previous";
  for (const OptionSpec& spec : k_options) {
    if (spec.value_name.empty()) continue;
    out += ' ';
    out += spec.name;
    if (!spec.short_name.empty()) {
      out += ' ';
      out += spec.short_name;
    }
  }
  out += "\nend\n";
  for (const OptionSpec& spec : k_options) {
    out += "complete -c hushtally -l ";
    out += spec.name.substr(2);
    if (!spec.short_name.empty()) {
      out += " -s ";
      out += spec.short_name.substr(1);
    }
    if (!spec.value_name.empty()) {
      switch (value_kind(spec)) {
        case ValueKind::listed:
          // One candidate per line, a tab before its description.
          out += " -x -a '(printf \"%s\\t%s\\n\"";
          for (const ValueHelp& value : spec.values) {
            out += ' ';
            out += value.name;
            out += " \"" + short_description(value.help) + "\"";
          }
          out += ")'";
          break;
        case ValueKind::path:
          out += " -r -F";
          break;
        case ValueKind::revision:
          // Inside fish's single quotes the format takes double ones.
          out +=
              " -x -a '(git for-each-ref --format=\"%(refname:short)\" "
              "2>/dev/null)'";
          break;
        case ValueKind::other:
          out += " -x";
          break;
      }
    }
    out += " -d \"" + short_description(spec.help) + "\"\n";
  }
  return out;
}

}  // namespace hushtally::cli
