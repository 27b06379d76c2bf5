#include "cli/docs.h"

#include <span>
#include <string_view>

#include "cli/options.h"

namespace hushtally::cli {
namespace {

struct EnvironmentHelp {
  std::string_view name;
  std::string_view help;
};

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
      i += 2;
    } else if (rest.starts_with("\u2026")) {
      out += "...";
      i += 2;
    } else if (text[i] == '`') {
      out += code ? "\\fR" : "\\fB";
      code = !code;
    } else if (text[i] == '\\') {
      out += "\\e";
    } else if (text[i] == '-') {
      out += "\\-";
    } else {
      out += text[i];
    }
  }
  if (out.starts_with('.') || out.starts_with('\'')) out.insert(0, "\\&");
  return out;
}

void append_paragraphs(std::string& out, std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find("\n\n");
    out += ".PP\n";
    out += roff(text.substr(0, end));
    out += '\n';
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 2);
  }
}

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
  if (!spec.help.ends_with('.')) out += '.';
  if (spec.repeatable) out += " May be given more than once.";
  if (!spec.default_value.empty()) {
    out += " Default: \\fB" + roff(spec.default_value) + "\\fR.";
  }
  out += '\n';
  if (spec.values.empty()) return;
  out += ".RS\n";
  for (const ValueHelp& value : spec.values) {
    out += ".TP\n\\fB" + roff(value.name) + "\\fR\n" + roff(value.help) + "\n";
  }
  out += ".RE\n";
}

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
    out += spec.name;
    out += ")\n";
    if (!spec.values.empty()) {
      out += "      mapfile -t COMPREPLY < <(compgen -W \"" +
             words(spec.values) + "\" -- \"$cur\")\n";
    } else if (spec.id == OptionId::diff_base) {
      out +=
          "      mapfile -t COMPREPLY < <(compgen -W \"$(git for-each-ref "
          "--format='%(refname:short)' 2>/dev/null)\" -- \"$cur\")\n";
    } else {
      out += "      COMPREPLY=()\n";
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
      "  # Paths: bash's own file name completion (complete -o default).\n"
      "  COMPREPLY=()\n"
      "}\n"
      "complete -o default -F _hushtally hushtally\n";
  return out;
}

std::string zsh_completion() {
  std::string out =
      "#compdef hushtally\n"
      "# zsh completion for hushtally, generated from its option table\n"
      "_arguments -s -S \\\n";
  for (const OptionSpec& spec : k_options) {
    const std::string description = short_description(spec.help);
    out += "  '";
    if (spec.id == OptionId::help || spec.id == OptionId::version) {
      out += "(- *)'{" + std::string(spec.short_name) + "," +
             std::string(spec.name) + "}'[" + description + "]";
    } else {
      if (spec.repeatable) out += '*';
      out += spec.name;
      if (!spec.value_name.empty()) out += '=';
      out += "[" + description + "]";
      if (!spec.value_name.empty()) {
        out += ":" + std::string(spec.value_name) + ":";
        if (!spec.values.empty()) {
          out += "(" + words(spec.values) + ")";
        } else {
          out += " ";
        }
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
      "(commandline -ct)'\n";
  for (const OptionSpec& spec : k_options) {
    out += "complete -c hushtally -l ";
    out += spec.name.substr(2);
    if (!spec.short_name.empty()) {
      out += " -s ";
      out += spec.short_name.substr(1);
    }
    if (!spec.values.empty()) {
      // One candidate per line, a tab before its description.
      out += " -x -a '(printf \"%s\\t%s\\n\"";
      for (const ValueHelp& value : spec.values) {
        out += ' ';
        out += value.name;
        out += " \"" + short_description(value.help) + "\"";
      }
      out += ")'";
    } else if (!spec.value_name.empty()) {
      out += " -x";
    }
    out += " -d \"" + short_description(spec.help) + "\"\n";
  }
  return out;
}

}  // namespace hushtally::cli
