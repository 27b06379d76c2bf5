#include "cli/options.h"

#include <algorithm>
#include <cstddef>

#include "comments/languages.h"
#include "util/text.h"

namespace hushtally::cli {
namespace {

enum class HelpForm : std::uint8_t { short_form, long_form };

std::size_t width_of(std::string_view text) {
  return util::count_code_points(text);
}

// Appends `text` at column `column` of the current line, breaking between
// words so no line passes k_help_width; continuation lines start at
// `indent`. A word longer than a whole line stands alone on its line.
void append_wrapped(std::string& out, std::string_view text, std::size_t column,
                    std::size_t indent) {
  bool line_has_word = false;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view()
                                           : text.substr(space + 1);
    if (word.empty()) continue;
    const std::size_t width = width_of(word);
    if (line_has_word && column + 1 + width > k_help_width) {
      out += '\n';
      out.append(indent, ' ');
      column = indent;
      line_has_word = false;
    }
    if (line_has_word) {
      out += ' ';
      ++column;
    }
    out += word;
    column += width;
    line_has_word = true;
  }
}

// Each line of `text` wrapped on its own; a line's continuation lines are
// indented like its text (after its leading spaces and, for "  2  text",
// its number).
void append_wrapped_lines(std::string& out, std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    const std::size_t lead = line.find_first_not_of(' ');
    std::size_t indent = lead == std::string_view::npos ? 0 : lead;
    if (lead != std::string_view::npos && lead > 0) {
      const std::size_t gap = line.find("  ", lead);
      if (gap != std::string_view::npos) indent = gap + 2;
    }
    out.append(indent < line.size() ? line.substr(0, indent) : line);
    if (indent < line.size()) {
      append_wrapped(out, line.substr(indent), indent, indent);
    }
    if (end == std::string_view::npos) break;
    out += '\n';
    text.remove_prefix(end + 1);
  }
}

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

void append_padded(std::string& out, std::string_view text, std::size_t width) {
  out += text;
  out.append(width - width_of(text), ' ');
}

constexpr std::string_view k_long_indent = "          ";

void append_long_entry(std::string& out, const OptionSpec& spec) {
  out += label_of(spec);
  out += '\n';
  out += k_long_indent;
  append_wrapped(out, help_of(spec, HelpForm::long_form), k_long_indent.size(),
                 k_long_indent.size());
  out += '\n';
  if (!spec.values.empty()) {
    std::size_t width = 0;
    for (const ValueHelp& value : spec.values) {
      width = std::max(width, value.name.size() + 1);
    }
    out += '\n';
    out += k_long_indent;
    out += "Possible values:\n";
    const std::size_t column = k_long_indent.size() + 2 + width + 1;
    for (const ValueHelp& value : spec.values) {
      out += k_long_indent;
      out += "- ";
      append_padded(out, std::string(value.name) + ":", width + 1);
      append_wrapped(out, value.help, column, column);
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

// `lead`, then "(name: items; name: items)." over the languages that
// `items_of` gives items, each written by `write` with `between` between
// two; nothing when none has any.
template <typename ItemsOf, typename Write>
void append_by_language(std::string& out, std::string_view lead,
                        ItemsOf items_of, std::string_view between,
                        Write write) {
  const char* separator = nullptr;
  for (const comments::LanguageInfo& row : comments::k_languages) {
    const auto items = items_of(row);
    if (items.empty()) continue;
    if (separator == nullptr) out += lead;
    out += separator == nullptr ? " (" : separator;
    out += row.name;
    out += ':';
    std::string_view item_separator = " ";
    for (const auto& item : items) {
      out += item_separator;
      write(out, item);
      item_separator = between;
    }
    separator = "; ";
  }
  if (separator != nullptr) out += ").";
}

void append_word(std::string& out, std::string_view word) {
  out += word;
}

// The languages paragraph of the description, from the table.
void append_languages(std::string& out) {
  using comments::LanguageInfo;
  append_by_language(
      out, "A file's language follows from its extension",
      [](const LanguageInfo& row) { return row.extensions; }, " ",
      [](std::string& text, std::string_view extension) {
        text += '.';
        text += extension;
      });
  append_by_language(
      out, " Or from its whole name",
      [](const LanguageInfo& row) { return row.file_names; }, ", ",
      append_word);
  append_by_language(
      out, " Or from a pattern of its name",
      [](const LanguageInfo& row) { return row.name_patterns; }, ", ",
      append_word);
  append_by_language(
      out,
      " A file without an extension is in the language of the interpreter "
      "its shebang line names, directly or through env",
      [](const LanguageInfo& row) { return row.interpreters; }, ", ",
      [](std::string& text, const comments::Interpreter& interpreter) {
        text += interpreter.name;
        if (interpreter.versioned) text += " with or without a version";
      });
  append_by_language(
      out,
      " Without one that does, the mode an Emacs mode line names on its "
      "first line (the second after a #! line) decides",
      [](const LanguageInfo& row) { return row.emacs_modes; }, ", ",
      append_word);
  append_by_language(
      out, " Else the file type a Vim modeline on its first two lines sets",
      [](const LanguageInfo& row) { return row.vim_filetypes; }, ", ",
      append_word);
  append_by_language(
      out, " Else one of the comments before its code may declare it",
      [](const LanguageInfo& row) { return row.declarations; }, ", ",
      [](std::string& text, const comments::Declaration& declaration) {
        text += declaration.marker;
        text += ' ';
        text += declaration.directive;
        text += ' ';
        text += declaration.key;
        text += '=';
        const char* separator = "";
        for (const std::string_view value : declaration.values) {
          text += separator;
          text += value;
          separator = "|";
        }
      });
  out += " Only the first 256 bytes of such a file are read to decide.";
  for (const LanguageInfo& row : comments::k_languages) {
    switch (row.encoding) {
      case comments::DeclaredEncoding::none:
        break;
      case comments::DeclaredEncoding::pep263:
        out += " A ";
        out += row.name;
        out +=
            " file that is not UTF-8 is decoded from the encoding its first or "
            "second line declares (PEP 263).";
        break;
    }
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

std::string description() {
  std::string out(k_description_intro);
  out += "\n\n";
  append_languages(out);
  out += "\n\n";
  out += k_description_rest;
  return out;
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
  const std::size_t column = width + 2;
  append_padded(out, "  " + std::string(k_paths_label), column);
  append_wrapped(out,
                 std::string(k_paths_help) +
                     " [default: " + std::string(k_paths_default) + "]",
                 column, column);
  out += "\n\nOptions:\n";
  for (const OptionSpec& spec : k_options) {
    append_padded(out, label_of(spec), column);
    std::string help(help_of(spec, HelpForm::short_form));
    if (!spec.default_value.empty()) {
      help += " [default: ";
      help += spec.default_value;
      help += ']';
    }
    if (!spec.values.empty()) {
      help += " [possible values: " + joined_value_names(spec.values) + "]";
    }
    append_wrapped(out, help, column, column);
    out += '\n';
  }
  return out;
}

std::string long_help() {
  std::string about = description();
  about += "\n\nExit codes:";
  for (const ExitCodeHelp& code : k_exit_codes) {
    about += "\n  ";
    about += code.status;
    about += "  ";
    about += code.meaning;
  }
  std::string out;
  append_wrapped_lines(out, about);
  out += "\n\n";
  out += k_usage;
  out += "\n\nArguments:\n  ";
  out += k_paths_label;
  out += '\n';
  out += k_long_indent;
  append_wrapped(out, k_paths_help, k_long_indent.size(), k_long_indent.size());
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

}  // namespace hushtally::cli
