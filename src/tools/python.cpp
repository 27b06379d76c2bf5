#include "tools/python.h"

#include <algorithm>
#include <array>
#include <utility>

#include "tools/registry.h"
#include "util/ini.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

constexpr std::size_t k_none = std::string_view::npos;

// The rest after `keyword`, when `text` begins with `prefix` and, after
// optional whitespace, `keyword` at a word boundary.
std::optional<std::string_view> prefixed_keyword(std::string_view text,
                                                 std::string_view prefix,
                                                 std::string_view keyword) {
  // The prefix must be at the very first byte, so callers trim leading whitespace before they
  // call.
  if (!text.starts_with(prefix)) return std::nullopt;
  return strip_keyword(util::trim_start(text.substr(prefix.size())), keyword);
}

// The reason of "# justification" at the start of `text` (after optional
// whitespace); absent when anything else comes first.
std::optional<std::string> hash_reason(std::string_view text) {
  const std::string_view rest = util::trim_start(text);
  if (!rest.starts_with('#')) return std::nullopt;
  return normalize_reason(rest.substr(1));
}

// A suppression whose raw and column are its segment's.
model::Suppression from_segment(model::Tool tool, const SourceFile& file,
                                const comments::Comment& comment,
                                const CommentSegment& segment,
                                model::Scope scope, RulesAndReason found) {
  // suppression_from describes the whole comment; column and raw are then narrowed to the segment,
  // so two directives in one comment are reported at their own places.
  model::Suppression s = suppression_from(tool, file, comment);
  s.column = segment.column;
  s.raw = std::string(segment.text);
  s.scope = scope;
  s.rules = std::move(found.rules);
  s.reason = std::move(found.reason);
  if (scope == model::Scope::file) {
    s.suppressed = whole_file();
  } else if (scope == model::Scope::next_line) {
    s.suppressed = next_line(comment.line);
  } else {
    // Callers here pass line scope as the only other one; a new scope would need its own branch,
    // or it would cover just this line.
    s.suppressed = this_line(comment.line);
  }
  return s;
}

// The segment of the first '#' of `comment`, when the text after that '#'
// begins with `prefix` (after optional whitespace). Checking the prefix on
// the whole rest first keeps ordinary comments free of segment work.
std::optional<CommentSegment> first_segment_if(const comments::Comment& comment,
                                               std::string_view prefix) {
  const std::size_t hash = comment.raw.find('#');
  if (hash == k_none) return std::nullopt;
  if (!util::trim_start(comment.raw.substr(hash + 1)).starts_with(prefix)) {
    return std::nullopt;
  }
  return SegmentReader(comment).next();
}

// The first segment that reads "<prefix> ignore", with what follows the
// keyword.
std::optional<std::pair<CommentSegment, std::string_view>> find_ignore(
    const comments::Comment& comment, std::string_view prefix) {
  // A filter only: the prefix may also stand in prose, so the segments still decide. In "# type:
  // ignore # pyright: ignore[a]" the second segment matches and "[a]" is returned with it.
  if (comment.raw.find(prefix) == k_none) return std::nullopt;
  SegmentReader reader(comment);
  while (const std::optional<CommentSegment> segment = reader.next()) {
    const auto rest =
        prefixed_keyword(util::trim_start(segment->body), prefix, "ignore");
    if (rest) return std::pair{*segment, *rest};
  }
  return std::nullopt;
}

// Spaces and tabs at the start of `text` removed: CPython's tokenizer and
// Pyright allow no other whitespace between the words of a type comment.
std::string_view skip_blanks(std::string_view text) {
  return text.substr(std::min(text.find_first_not_of(" \t"), text.size()));
}

bool is_ascii_alphanumeric(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9');
}

// The tag after `ignore` when `body` (a comment after its '#') starts a
// type-ignore comment as CPython's tokenizer finds it for mypy: blanks,
// "type:", blanks, "ignore", and then no ASCII letter or digit nor any other
// non-ASCII character. `ignore-me` is such a comment, with an invalid tag.
std::optional<std::string_view> type_ignore_tag(std::string_view body) {
  std::string_view t = skip_blanks(body);
  if (!t.starts_with("type:")) return std::nullopt;
  t = skip_blanks(t.substr(5));
  if (!t.starts_with("ignore")) return std::nullopt;
  t.remove_prefix(6);
  if (!t.empty()) {
    const auto next = static_cast<unsigned char>(t[0]);
    if (next >= 0x80 || is_ascii_alphanumeric(next)) return std::nullopt;
  }
  return t;
}

// Pieces of `list` between commas, trimmed, the empty ones dropped.
std::vector<std::string> comma_pieces(std::string_view list) {
  std::vector<std::string> pieces;
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const std::string_view piece =
        util::trim(list.substr(start, comma - start));
    if (!piece.empty()) pieces.emplace_back(piece);
    start = comma + 1;
  }
  return pieces;
}

struct MypyTag {
  bool bracket = false;            // "[...]" came first
  std::vector<std::string> codes;  // its codes, without the empty ones
  std::optional<std::string> reason;
};

// mypy's reading of a type-ignore tag: nothing, or "[codes]" (split at
// commas only, each trimmed, quotes kept), then nothing or a '#' and the
// justification. Any other text, or an unclosed bracket, makes the comment
// invalid: mypy reports it and silences nothing.
std::optional<MypyTag> read_mypy_tag(std::string_view tag) {
  MypyTag read;
  std::string_view rest = util::trim_start(tag);
  if (rest.starts_with('[')) {
    const std::size_t close = rest.find_first_of("]#");
    if (close == k_none || rest[close] != ']') return std::nullopt;
    read.bracket = true;
    read.codes = comma_pieces(rest.substr(1, close - 1));
    rest = util::trim_start(rest.substr(close + 1));
  }
  if (rest.empty()) return read;
  if (!rest.starts_with('#')) return std::nullopt;
  read.reason = normalize_reason(rest.substr(1));
  return read;
}

struct PyrightIgnore {
  std::optional<std::string_view> bracket;  // between '[' and ']'
  std::string_view rest;                    // after "ignore" or the ']'
};

// Whether Pyright may find `c` inside the brackets after `word: ignore`.
bool is_pyright_bracket_byte(char c, std::string_view word) {
  return is_ascii_alphanumeric(static_cast<unsigned char>(c)) || c == '_' ||
         c == '-' || c == ',' || c == ' ' || c == '\t' ||
         (c == ':' && word == "type");
}

// Pyright's test of the text right after a '#': blanks, `word`, ':',
// blanks, "ignore", and then the end, blanks (and a bracket or not) or a
// bracket right away. A bracket holds only letters, digits, '_', '-', ',',
// blanks (and ':' after "type") up to its ']'; with anything else there is
// no directive.
std::optional<PyrightIgnore> pyright_ignore(std::string_view body,
                                            std::string_view word) {
  std::string_view t = skip_blanks(body);
  if (!t.starts_with(word) || t.substr(word.size(), 1) != ":") {
    return std::nullopt;
  }
  t = skip_blanks(t.substr(word.size() + 1));
  if (!t.starts_with("ignore")) return std::nullopt;
  t.remove_prefix(6);
  PyrightIgnore found;
  if (!t.empty() && (t[0] == ' ' || t[0] == '\t')) {
    t = skip_blanks(t);
    if (!t.starts_with('[')) {
      found.rest = t;
      return found;
    }
  } else if (!t.empty() && t[0] != '[') {
    return std::nullopt;
  }
  if (t.empty()) return found;
  std::size_t close = 1;
  while (close < t.size() && t[close] != ']' &&
         is_pyright_bracket_byte(t[close], word)) {
    ++close;
  }
  if (close >= t.size() || t[close] != ']') return std::nullopt;
  found.bracket = t.substr(1, close - 1);
  found.rest = t.substr(close + 1);
  return found;
}

// The type-ignore comments of one file as mypy reads them, taken in text
// order: the first valid one above the module's first statement silences
// the whole file, whatever codes it names (mypy also reports the codes as
// unsupported there); below it a comment silences its line, and one whose
// brackets name no code silences nothing.
class TypeIgnores {
 public:
  explicit TypeIgnores(const SourceFile& file) : file_(file) {}

  struct Found {
    CommentSegment segment;
    model::Scope scope = model::Scope::line;
    RulesAndReason found;
  };

  // What mypy applies from `comment`, which comes after every comment
  // asked about before.
  std::optional<Found> next(const comments::Comment& comment) {
    const std::optional<CommentSegment> segment =
        first_segment_if(comment, "type:");
    if (!segment) return std::nullopt;
    std::optional<CommentSegment> ignore = segment;
    std::optional<std::string_view> tag = type_ignore_tag(segment->body);
    if (!tag) {
      // A type comment (`# type: int`) may end in a type-ignore comment
      // of its own after its next '#'.
      SegmentReader reader(comment);
      reader.next();
      ignore = reader.next();
      if (ignore) tag = type_ignore_tag(ignore->body);
      if (!tag) return std::nullopt;
    }
    std::optional<MypyTag> read = read_mypy_tag(*tag);
    if (!read) return std::nullopt;
    const bool first = !seen_valid_;
    seen_valid_ = true;
    if (first && first_statement() && comment.line < *first_statement()) {
      return Found{*ignore, model::Scope::file,
                   RulesAndReason{{}, std::move(read->reason)}};
    }
    if (read->bracket && read->codes.empty()) return std::nullopt;
    return Found{
        *ignore, model::Scope::line,
        RulesAndReason{std::move(read->codes), std::move(read->reason)}};
  }

  // The line of the module's first statement; absent when it has none.
  std::optional<std::uint32_t> first_statement() {
    if (!first_statement_) first_statement_ = first_code_line(file_.text);
    return *first_statement_;
  }

 private:
  const SourceFile& file_;
  bool seen_valid_ = false;
  std::optional<std::optional<std::uint32_t>> first_statement_;
};

// What one `# mypy: ` line sets of the two options that silence errors.
struct InlineOptions {
  std::optional<bool> ignore_errors;
  std::optional<std::vector<std::string>> disabled_codes;
};

// mypy splits the options of a `# mypy: ` line at commas outside double
// quotes and drops the quotes; an unclosed quote loses its option.
std::vector<std::string> inline_entries(std::string_view options) {
  std::vector<std::string> entries;
  std::string current;
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (options[i] == ',') {
      entries.emplace_back(util::trim(current));
      current.clear();
    } else if (options[i] == '"') {
      const std::size_t close = options.find('"', i + 1);
      if (close == k_none) {
        current.clear();
        break;
      }
      current += options.substr(i + 1, close - i - 1);
      i = close;
    } else {
      current += options[i];
    }
  }
  if (!current.empty()) entries.emplace_back(util::trim(current));
  return entries;
}

// mypy's error codes are lower-case words joined by '-' (a plugin's may
// hold '_').
bool is_error_code(std::string_view code) {
  return !code.empty() &&
         code.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-_") ==
             k_none;
}

// The codes of a disable-error-code value: split at commas (a last empty
// piece dropped), each trimmed; nothing when one is not a code, for mypy
// then rejects the whole option.
std::optional<std::vector<std::string>> disabled_codes(std::string_view value) {
  std::vector<std::string> codes;
  if (value.empty()) return codes;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = value.find(',', start);
    const std::string_view piece = value.substr(start, comma - start);
    if (comma == k_none && piece.empty()) break;
    const std::string_view code = util::trim(piece);
    if (!is_error_code(code)) return std::nullopt;
    codes.emplace_back(code);
    if (comma == k_none) break;
    start = comma + 1;
  }
  return codes;
}

// Reads a `# mypy: ` line's options as mypy does: `name` or `name=value`,
// names in any case with '-' for '_', a bare name meaning True, and a
// `no-` before a boolean option inverting it. An option whose value mypy
// rejects (a justification after it included) sets nothing.
InlineOptions read_inline_options(std::string_view options) {
  InlineOptions read;
  for (const std::string& entry : inline_entries(options)) {
    const std::size_t equals = entry.find('=');
    std::string name(util::trim(std::string_view(entry).substr(0, equals)));
    const std::string_view value =
        equals == k_none
            ? std::string_view("True")
            : util::trim(std::string_view(entry).substr(equals + 1));
    for (char& c : name) c = c == '-' ? '_' : util::ascii_lower(c);
    if (name == "ignore_errors" || name == "no_ignore_errors") {
      if (const std::optional<bool> on = util::ini_boolean(value)) {
        read.ignore_errors = name == "ignore_errors" ? *on : !*on;
      }
    } else if (name == "disable_error_code") {
      if (auto codes = disabled_codes(value)) {
        read.disabled_codes = std::move(codes);
      }
    }
  }
  return read;
}

struct InlineLine {
  std::uint32_t line = 1;
  std::string_view raw;  // from the '#', trailing whitespace removed
  InlineOptions options;
};

// The `# mypy: ` lines of `text`: mypy reads every line that starts so,
// even one inside a string, and no other (an indented one is not read).
std::vector<InlineLine> inline_lines(std::string_view text) {
  constexpr std::string_view k_prefix = "# mypy: ";
  std::vector<InlineLine> found;
  std::uint32_t line = 1;
  std::size_t counted = 0;
  for (std::size_t at = text.find(k_prefix); at != k_none;
       at = text.find(k_prefix, at + 1)) {
    if (at > 0 && text[at - 1] != '\n') continue;
    line = util::saturating_add(
        line, static_cast<std::uint32_t>(std::count(
                  text.begin() + static_cast<std::ptrdiff_t>(counted),
                  text.begin() + static_cast<std::ptrdiff_t>(at), '\n')));
    counted = at;
    const std::size_t feed = std::min(text.find('\n', at), text.size());
    const std::string_view whole = text.substr(at, feed - at);
    found.push_back({line, util::trim_end(whole),
                     read_inline_options(whole.substr(k_prefix.size()))});
  }
  return found;
}

// The whole-file suppressions of mypy's inline configuration. Each line's
// options replace the earlier lines' ones: ignore_errors counts where no
// later line turns it off, and the codes of disable_error_code only on the
// last line, which without a valid setting of its own clears them.
void add_inline_config(const SourceFile& file,
                       std::vector<model::Suppression>& found) {
  const std::vector<InlineLine> lines = inline_lines(file.text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const InlineLine& line = lines[i];
    bool ignores = line.options.ignore_errors.value_or(false);
    for (std::size_t later = i + 1; ignores && later < lines.size(); ++later) {
      ignores = lines[later].options.ignore_errors.value_or(true);
    }
    const bool disables = i + 1 == lines.size() &&
                          line.options.disabled_codes &&
                          !line.options.disabled_codes->empty();
    if (!ignores && !disables) continue;
    model::Suppression s;
    s.tool = tool_id("mypy");
    s.path = file.path;
    s.line = line.line;
    s.end_line = line.line;
    s.column = 1;
    s.raw = std::string(line.raw);
    s.scope = model::Scope::file;
    if (!ignores) s.rules = *line.options.disabled_codes;
    s.suppressed = whole_file();
    found.push_back(std::move(s));
  }
}

// Adds Pyright's ignore directives of `comment`: the first `pyright:
// ignore`, and the first `type: ignore` unless mypy reads the comment.
// Pyright finds both at the comment's start or after any later '#'. True
// when there was a `pyright: ignore`.
bool add_ignores(const SourceFile& file, const comments::Comment& comment,
                 bool mypy_reads, TypeIgnores& mypy,
                 std::vector<model::Suppression>& found) {
  bool own_ignore = false;
  bool type_ignore = mypy_reads;
  SegmentReader reader(comment);
  while (const std::optional<CommentSegment> segment = reader.next()) {
    if (!own_ignore) {
      if (const auto match = pyright_ignore(segment->body, "pyright")) {
        own_ignore = true;
        found.push_back(from_segment(
            tool_id("pyright"), file, comment, *segment, model::Scope::line,
            {match->bracket ? comma_pieces(*match->bracket)
                            : std::vector<std::string>{},
             hash_reason(match->rest)}));
        continue;
      }
    }
    if (type_ignore) continue;
    if (const auto match = pyright_ignore(segment->body, "type")) {
      type_ignore = true;
      // Above every token of the module it silences the whole file. The
      // codes are mypy's: Pyright silences every rule either way.
      const std::optional<std::uint32_t> first = mypy.first_statement();
      const bool above = comment.own_line && (!first || comment.line < *first);
      found.push_back(
          from_segment(tool_id("pyright"), file, comment, *segment,
                       above ? model::Scope::file : model::Scope::line,
                       {{}, hash_reason(match->rest)}));
    }
  }
  return own_ignore;
}

bool is_setting_value(std::string_view value) {
  static constexpr std::array<std::string_view, 6> k_values = {
      "true", "false", "none", "error", "warning", "information"};
  return std::find(k_values.begin(), k_values.end(), value) != k_values.end();
}

// The rules a "pyright: ..." settings comment turns off, or nothing when any
// piece is not a valid setting or no rule is turned off. `settings` is the
// text after the prefix, trimmed.
std::optional<std::vector<std::string>> pyright_settings(
    std::string_view settings) {
  std::vector<std::string> rules;
  std::size_t start = 0;
  while (true) {
    // At the last piece `comma` is npos, and substr clamps the huge length to the end of the text.
    // A trailing comma leaves an empty piece, which is no valid setting and rejects the whole
    // comment.
    const std::size_t comma = settings.find(',', start);
    const std::string_view piece =
        util::trim(settings.substr(start, comma - start));
    const std::size_t equals = piece.find('=');
    if (equals == k_none) {
      if (piece != "basic" && piece != "strict" && piece != "standard") {
        return std::nullopt;
      }
    } else {
      const std::string_view key = util::trim(piece.substr(0, equals));
      const std::string_view value = util::trim(piece.substr(equals + 1));
      if (key.empty() || !is_setting_value(value)) return std::nullopt;
      // Other values are checked but add nothing: "basic, x=false, y=error" yields only x.
      if (value == "false" || value == "none") rules.emplace_back(key);
    }
    if (comma == k_none) break;
    start = comma + 1;
  }
  if (rules.empty()) return std::nullopt;
  return rules;
}

std::optional<model::Suppression> pyright_settings_in(
    const SourceFile& file, const comments::Comment& comment) {
  if (!comment.raw.starts_with('#')) return std::nullopt;
  const std::string_view t = util::trim_start(comment.raw.substr(1));
  if (!t.starts_with("pyright:")) return std::nullopt;
  auto rules = pyright_settings(util::trim(t.substr(8)));
  if (!rules) return std::nullopt;
  model::Suppression s = suppression_from(tool_id("pyright"), file, comment);
  s.raw = std::string(util::trim_end(comment.raw));
  s.scope = model::Scope::file;
  s.rules = std::move(*rules);
  s.suppressed = whole_file();
  return s;
}

}  // namespace

// Text before the first '#' belongs to no segment. hash_ is computed from raw_, so raw_ must be
// declared before it in the class.
SegmentReader::SegmentReader(const comments::Comment& comment)
    : raw_(comment.raw), column_(comment.column), hash_(raw_.find('#')) {}

// A segment starts at every '#' but ends only before the next '#' that starts a directive, so
// segments can overlap. "# type: ignore # why" gives the whole text, which keeps the reason with
// its directive, and then "# why".
std::optional<CommentSegment> SegmentReader::next() {
  if (hash_ == k_none) return std::nullopt;
  const std::size_t start = hash_;
  // Columns count code points, not bytes. Only the stretch since the previous '#' is counted, so
  // the text is decoded once over all calls. In "# é # x" the second '#' is at byte 5 but 4
  // characters in.
  chars_ = util::saturating_add(
      chars_, util::count_code_points(raw_.substr(counted_, start - counted_)));
  counted_ = start;
  // Each '#' is tested once: the search resumes after the directive it last
  // found, and only once the segments have reached it.
  if (directive_ <= start) {
    // The end of the text stands for "no further directive". Every later '#' lies before it, so
    // the search is not repeated.
    directive_ = raw_.size();
    for (std::size_t p = raw_.find('#', start + 1); p != k_none;
         p = raw_.find('#', p + 1)) {
      if (starts_directive(raw_.substr(p + 1))) {
        directive_ = p;
        break;
      }
    }
  }
  CommentSegment segment;
  segment.text = util::trim_end(raw_.substr(start, directive_ - start));
  // The text keeps at least its '#', because directive_ is now beyond `start` and trimming stops
  // at the '#'. Dropping one character is therefore in range.
  segment.body = segment.text.substr(1);
  segment.column = util::saturating_add(column_, chars_);
  hash_ = raw_.find('#', start + 1);
  return segment;
}

std::vector<CommentSegment> split_segments(const comments::Comment& comment) {
  std::vector<CommentSegment> segments;
  SegmentReader reader(comment);
  while (std::optional<CommentSegment> segment = reader.next()) {
    segments.push_back(*segment);
  }
  return segments;
}

bool starts_directive(std::string_view body) {
  for (const ToolInfo& tool : k_tools) {
    if (tool.starts_directive != nullptr &&
        tool.languages.contains(model::Language::python) &&
        tool.starts_directive(body)) {
      return true;
    }
  }
  return false;
}

std::size_t directive_hash(std::string_view text) {
  for (std::size_t at = text.find('#'); at != k_none;
       at = text.find('#', at + 1)) {
    if (starts_directive(text.substr(at + 1))) return at;
  }
  return text.size();
}

std::optional<HashLine> HashLines::next() {
  const std::string_view text = file_.text;
  const std::vector<comments::Comment>& comments = file_.extraction.comments;
  const std::vector<comments::LooseHash>& hashes =
      file_.extraction.loose_hashes;
  const auto offset_of = [&](const comments::Comment& comment) {
    return static_cast<std::size_t>(comment.raw.data() - text.data());
  };
  for (;;) {
    const std::size_t comment =
        comment_ < comments.size() ? offset_of(comments[comment_]) : k_none;
    const std::size_t hash =
        hash_ < hashes.size() ? hashes[hash_].offset : k_none;
    if (comment == k_none && hash == k_none) return std::nullopt;
    const bool from_comment = comment < hash;
    if ((from_comment ? comment : hash) < passed_) {
      // On a line already given.
      from_comment ? ++comment_ : ++hash_;
      continue;
    }
    HashLine line;
    std::size_t stop = 0;
    if (from_comment) {
      // A comment runs to its line's break.
      const comments::Comment& found = comments[comment_];
      line.tail = found.raw;
      line.number = found.line;
      line.comment = &found;
      stop = comment + found.raw.size();
      ++comment_;
    } else {
      stop = hash;
      while (stop < text.size() && text[stop] != '\n' && text[stop] != '\r') {
        ++stop;
      }
      line.tail = text.substr(hash, stop - hash);
      line.number = hashes[hash_].line;
      ++hash_;
      // A comment after it on the line holds the rest.
      if (comment < stop) line.comment = &comments[comment_];
    }
    passed_ = stop + 1;
    return line;
  }
}

HashLines::Whole HashLines::whole(std::string_view tail) const {
  const std::string_view text = file_.text;
  const auto at = static_cast<std::size_t>(tail.data() - text.data());
  std::size_t start = at;
  while (start > 0 && text[start - 1] != '\n' && text[start - 1] != '\r') {
    --start;
  }
  std::size_t feed_start = start;
  while (feed_start > 0 && text[feed_start - 1] != '\n') --feed_start;
  return {text.substr(start, at + tail.size() - start), start, feed_start};
}

std::optional<NoqaMatch> match_noqa(std::string_view text) {
  NoqaMatch match;
  std::string_view t = util::trim_start(text);
  // Ruff honours flake8's file-wide form as its own.
  static constexpr std::array<std::string_view, 2> k_file_prefixes = {
      "ruff:", "flake8:"};
  for (const std::string_view prefix : k_file_prefixes) {
    if (util::starts_with_ascii_ci(t, prefix)) {
      match.file_level = true;
      t = util::trim_start(t.substr(prefix.size()));
      // At most one prefix is taken off, so "ruff: flake8: noqa" does not match.
      break;
    }
  }
  if (!util::starts_with_ascii_ci(t, "noqa")) return std::nullopt;
  match.rest = t.substr(4);
  if (!match.rest.empty()) {
    std::size_t pos = 0;
    const char32_t next = util::decode_at(match.rest, pos);
    // "noqa: X1" and "noqa" alone pass, while "noqas" and "noqa_x" are longer words. Decoding a
    // full character applies the same test to letters outside ASCII.
    if (next == U'_' || util::is_alphanumeric(next)) return std::nullopt;
  }
  return match;
}

bool is_ruff_directive(std::string_view text) {
  return match_noqa(text).has_value();
}

bool is_pyright_directive(std::string_view text) {
  return prefixed_keyword(util::trim_start(text), "pyright:", "ignore")
      .has_value();
}

bool is_ty_directive(std::string_view text) {
  return prefixed_keyword(util::trim_start(text), "ty:", "ignore").has_value();
}

bool is_mypy_directive(std::string_view text) {
  const std::string_view t = util::trim_start(text);
  // Both prefixes are five characters long, so anything shorter cannot match.
  if (t.size() < 5) return false;
  return prefixed_keyword(t, "type:", "ignore").has_value() ||
         prefixed_keyword(t, "mypy:", "ignore-errors").has_value() ||
         prefixed_keyword(t, "mypy:", "disable-error-code").has_value();
}

std::vector<std::string> split_rules(std::string_view text) {
  std::vector<std::string> rules;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = text.find_first_of(", \t", start);
    std::string_view piece = text.substr(start, end - start);
    // Pieces that are empty or only quotes are dropped, which absorbs the gap in ", ". `'a', "b"`
    // splits into `'a'`, an empty piece and `"b"`, giving a and b.
    const std::size_t first = piece.find_first_not_of("'\"");
    if (first != k_none) {
      piece = piece.substr(first, piece.find_last_not_of("'\"") + 1 - first);
      rules.emplace_back(piece);
    }
    if (end == k_none) break;
    start = end + 1;
  }
  return rules;
}

RulesAndReason bracket_rules_and_reason(std::string_view text) {
  RulesAndReason found;
  std::string_view rest = text;
  if (text.starts_with('[')) {
    const std::size_t close = text.find(']');
    // An unclosed bracket yields neither rules nor a reason, but the callers still record the
    // suppression, with no rules named.
    if (close == k_none) return found;
    found.rules = split_rules(text.substr(1, close - 1));
    rest = text.substr(close + 1);
  }
  found.reason = hash_reason(rest);
  return found;
}

ScanResult MypyScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  TypeIgnores ignores(file);
  for (const comments::Comment& comment : file.extraction.comments) {
    if (auto read = ignores.next(comment)) {
      found.push_back(from_segment(tool_id("mypy"), file, comment,
                                   read->segment, read->scope,
                                   std::move(read->found)));
    }
  }
  const std::size_t from_comments = found.size();
  add_inline_config(file, found);
  std::inplace_merge(
      found.begin(), found.begin() + static_cast<std::ptrdiff_t>(from_comments),
      found.end(),
      [](const model::Suppression& a, const model::Suppression& b) {
        return a.line < b.line;
      });
  return {std::move(found), {}};
}

ScanResult PyrightScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  // A type-ignore comment mypy reads stays mypy's; one mypy rejects or does
  // not see, Pyright may still read.
  TypeIgnores mypy(file);
  for (const comments::Comment& comment : file.extraction.comments) {
    const bool mypy_reads = mypy.next(comment).has_value();
    if (comment.raw.find("ignore") != k_none &&
        add_ignores(file, comment, mypy_reads, mypy, found)) {
      continue;
    }
    if (auto settings = pyright_settings_in(file, comment)) {
      found.push_back(std::move(*settings));
    }
  }
  return {std::move(found), {}};
}

ScanResult TyScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  std::optional<std::uint32_t> first_code;  // computed when first needed
  for (const comments::Comment& comment : file.extraction.comments) {
    const auto match = find_ignore(comment, "ty:");
    if (!match) continue;
    // Above all code (only blank lines and own-line comments before it) an
    // own-line comment covers the file; further down, the line below it.
    model::Scope scope = model::Scope::line;
    if (comment.own_line) {
      if (!first_code) {
        first_code =
            tools::first_code_line(file.text).value_or(util::k_u32_max);
      }
      scope = *first_code > comment.line ? model::Scope::file
                                         : model::Scope::next_line;
    }
    found.push_back(from_segment(tool_id("ty"), file, comment, match->first,
                                 scope,
                                 bracket_rules_and_reason(match->second)));
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
