// Throughput of the comment lexer and of the per-file scan pipeline on
// generated source that looks like real code: typical comment density,
// strings holding comment markers, some long lines and some non-ASCII text.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "comments/keywords.h"
#include "comments/lexer.h"
#include "comments/python_blocks.h"
#include "scan/language.h"
#include "scan/pipeline.h"
#include "util/text.h"

namespace hushtally {
namespace {

using model::Language;

// The least size of a generated text, 4 MiB: generate stops at the first line that reaches it, so
// a text can run over by part of a line.
constexpr std::size_t k_text_size = 4 << 20;
// The least size of a file in scan_tree, 65,536 bytes. The cut falls after the next line feed, so
// a file is slightly longer, apart from the last one, which takes what is left.
constexpr std::size_t k_file_size = 64 << 10;

// Typical lines of one language, `{}` standing for a number that varies,
// and the piece that, repeated, makes one of its long lines.
struct Family {
  // The key that family and source look a record up by, so each language may have only one entry
  // in the table.
  Language language;
  std::string_view extension;
  std::vector<std::string_view> lines;
  std::string_view long_line_start;
  std::string_view long_line_piece;
};

// About one line in six carries a comment, and about one in ten a string
// with a comment marker inside; entries holding line feeds stay whole.
const std::vector<Family>& families() {
  static const std::vector<Family> all = {
      {Language::python,
       "py",
       {
           "def handler_{}(request, *args, **kwargs):",
           "    \"\"\"Handle request {}.\n\n    Returns a # marker, never "
           "None.\n    \"\"\"",
           "    value = compute(x, y) + {}  # noqa: E501",
           "    name = \"user#{}\"",
           "    # Straße, café, 日本語: notes on item {}",
           "    result = {'key': 'value # not a comment', 'n': {}}",
           "    if value > {}:",
           "        return [item for item in items if item.id == {}]",
           "    logger.info('processing %s of %d', name, {})",
           "",
           "class Model{}(Base):",
           "    count: int = {}  # type: ignore[assignment]",
           "    path = r'C:\\temp\\{}'",
           "    for index, entry in enumerate(self.entries[{}:]):",
           "        total += entry.weight * factor_{}",
           "    self.cache[key] = Result(value=total, count={})",
           "    return self.finish(total, retries={}, timeout=30.0)",
           "        raise ValueError(f\"bad value {value!r} at {}\")",
           "    items = sorted(items, key=lambda item: item.rank)[:{}]",
           "    with open(path, encoding='utf-8') as handle_{}:",
           "        data = json.load(handle)",
           "        entries.append(Entry(name=name, size=len(data), id={}))",
       },
       "    payload = {",
       "'field': {}, "},
      {Language::typescript,
       "ts",
       {
           "export function handler{}(req: Request): Response {",
           "  const url = `https://example.com/${path}/{}`; // "
           "eslint-disable-line",
           "  let total = items.reduce((a, b) => a + b.size, {});",
           "  /** The café's menu, 日本語, item {}. */",
           "  const msg = \"/* not a comment */ {}\";",
           "  if (total > {}) { return new Response('ok // {}'); }",
           "}",
           "",
           "/*\n * Block comment for module {}.\n */",
           "  const parts = value.split(',').map((s) => s.trim());",
           "  for (const entry of this.entries.slice({})) {",
           "    total += entry.weight * factor{};",
           "  }",
           "  this.cache.set(key, { value: total, count: {} });",
           "  return this.finish(total, { retries: {}, timeout: 30 });",
           "  throw new Error(`bad value ${value} at {}`);",
           "  const sorted = [...items].sort((a, b) => a.rank - b.rank);",
           "  await Promise.all(tasks.map((task) => task.run({})));",
           "  // Wait for the writer before closing handle {}.",
           "  export const DEFAULT_LIMIT_{} = 100;",
           "  private readonly entries: Map<string, Entry> = new Map();",
       },
       "  const config = { ",
       "field{}: 1, "},
      {Language::rust,
       "rs",
       {
           "#[derive(Debug, Clone, PartialEq)]",
           "#[allow(clippy::too_many_arguments, reason = \"mirrors C {}\")]",
           "pub struct Item{}<'a> {",
           "    name: &'a str, // borrowed from the café's 日本語 buffer",
           "    count: u32,",
           "}",
           "",
           "fn parse_{}(input: &str) -> Result<Vec<u8>, Error> {",
           "    let pattern = r#\"^\\s*// \"quoted\" {}$\"#;",
           "    let c = '\"'; let q = '\\''; let n = {};",
           "    if input.len() > {} { return Err(Error::new(\"too // "
           "long\")); }",
           "    Ok(input.bytes().filter(|b| *b != b'#').collect())",
           "/// Doc comment for item {}.",
           "    for (index, entry) in self.entries.iter().enumerate() {",
           "        total += entry.weight * FACTOR_{};",
           "    self.cache.insert(key, Output { value: total, count: {} });",
           "    let sorted: Vec<_> = items.iter().filter(|i| i.rank > "
           "{}).collect();",
           "    match state { State::Ready => {}, State::Done(v) => return v }",
           "    let mut buffer = String::with_capacity({});",
           "    writeln!(out, \"{}: {:?}\", name, value)?;",
           "impl<'a> Iterator for Entries{}<'a> {",
       },
       "    let values = vec![",
       "x{}, "},
      {Language::shell,
       "sh",
       {
           "set -euo pipefail",
           "# shellcheck disable=SC2086 # word splitting wanted here {}",
           "count=$#  # number of arguments, {}",
           "echo \"${#name} chars # not a comment {}\"",
           "for f in $files; do cp \"$f\" /tmp/out_{}; done",
           "x=1;# trailing after a semicolon {}",
           "echo 'it''s # quoted' a#b {}",
           "  # Straße und café, 日本語 {}",
           "if [[ -n ${VAR:-} ]]; then exit {}; fi",
           "",
           "  local target=\"${1:?missing target}\" retries={}",
           "  while read -r line; do printf '%s\\n' \"$line\"; done < "
           "\"$file\"",
           "  result=$(curl -fsSL \"$base_url/items/{}\" | jq -r '.name')",
           "  case \"$mode\" in build) make -j{} ;; *) usage ;; esac",
           "  tar -czf \"backup_{}.tar.gz\" --exclude='*.tmp' \"$dir\"",
       },
       "run_command ",
       "--flag{} "},
      {Language::yaml,
       "yml",
       {
           "jobs:",
           "  build_{}:",
           "    runs-on: ubuntu-latest  # pinned for now",
           "    # wordwarden: ignore[vendor-name] upstream spelling {}",
           "    steps:",
           "      - run: echo \"# not a comment {}\"",
           "      - name: Straße café {}",
           "    env: {KEY: value#{}}",
           "",
           "      - uses: actions/checkout@v{}",
           "        with: {fetch-depth: 0}",
           "      - run: make test JOBS={}",
           "    timeout-minutes: {}",
       },
       "    matrix: [",
       "v{}, "},
      {Language::toml,
       "toml",
       {
           "[package.metadata.item{}]",
           "name = \"crate-{}\"  # the published name",
           "description = '''\nA # multi-line string {}, café 日本語.\n'''",
           "version = \"1.{}.0\"",
           "# wordwarden: ignore[banned-word] quoted licence text {}",
           "path = 'C:\\temp\\{}'",
           "",
           "serde = { version = \"1\", features = [\"derive\"] }",
           "opt-level = {}",
           "authors = [\"A. Person <a{}@example.com>\"]",
       },
       "features = [",
       "\"f{}\", "},
      {Language::cpp,
       "cpp",
       {
           "#include <vector>  // NOLINT(build/include_order) {}",
           "#include \"widget/item_{}.h\"",
           "#pragma once",
           "namespace widget_{} {",
           "// Returns the café's 日本語 name, or a # marker {}.",
           "class Item{} final : public Base {",
           " public:",
           "  explicit Item(int size) : size_(size * {}) {}",
           "  int size() const { return size_; }  // NOLINT",
           "  const char* label() const { return \"// not a comment {}\"; }",
           "  char quote() const { return '\"'; }",
           "  static constexpr long k_limit = 1'000'{};",
           "  std::string pattern = R\"re(^\\s*// \"quoted\" {}$)re\";",
           "/*\n * Block comment for module {}.\n */",
           "  for (auto& entry : entries_) total += entry.weight * {};",
           "  if (total > {}) { return Result{total, count_}; }",
           "#pragma GCC diagnostic ignored \"-Wshadow\" // {}",
           "#define CHECK_{}(x) do { if (!(x)) abort(); } while (0)",
           "  std::vector<std::unique_ptr<Node>> children_{};",
           "  // cppcheck-suppress knownConditionTrueFalse {}",
           "  auto it = std::find_if(v.begin(), v.end(), [&](int n) { return "
           "n == {}; });",
           "};",
           "",
       },
       "  static const int table[] = {",
       "{}, "},
      {Language::go,
       "go",
       {
           "func (s *Server) Handle{}(ctx context.Context, r *Request) error {",
           "\tif err := s.store.Put(ctx, r.Key, r.Value); err != nil {",
           "\t\treturn fmt.Errorf(\"put %q: %w\", r.Key, err) "
           "//nolint:wrapcheck",
           "\t}",
           "\tpath := `C:\\data\\// not a comment {}`",
           "\tquote := '\\'' // a rune, then a comment {}",
           "\t// Straße, café, 日本語: notes on item {}",
           "\tswitch r.Kind {",
           "\tcase {}:",
           "\t\tx := []int{1, 2, {}}",
           "\t}",
           "",
           "\tkey := \"api-key-{}\" // #nosec G101 -- a test fixture",
           "}",
       },
       "\tvalues := []string{",
       "\"v{}\", "},
  };
  return all;
}

// A linear search is enough here: the table is short, and the calls come while a benchmark
// prepares its input, outside the timed loops.
const Family& family(Language language) {
  for (const Family& f : families()) {
    if (f.language == language) return f;
  }
  // A language without an entry gets the first one, Python, so callers always have a record to
  // work with.
  return families().front();
}

// Copies the line with each hole replaced by the next number, then ends it with a line feed. The
// counter belongs to the caller and runs on from line to line, so repeated lines differ: with n at
// 41, a line with two holes gets 42 and 43.
void append_line(std::string& text, std::string_view line, std::uint32_t& n) {
  // The search restarts on what remains of the view after each hole, so the digits already written
  // are never looked at again.
  for (std::size_t hole = line.find("{}"); hole != std::string_view::npos;
       hole = line.find("{}")) {
    text.append(line.substr(0, hole));
    // The counter is raised before the remainder is taken: the first hole gets 1, the 999th 999,
    // and the 1000th starts again at 0. Numbers thus stay at one to three digits.
    text += std::to_string(++n % 1000);
    // Drops the text before the hole and the two characters of the hole itself.
    line.remove_prefix(hole + 2);
  }
  text.append(line);
  text += '\n';
}

// Draws lines at random from the family until the text is large enough. The seed is fixed, so with
// the same standard library every run measures the same text, and results of different runs can be
// compared.
std::string generate(const Family& f) {
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> pick(0, f.lines.size() - 1);
  std::uniform_int_distribution<int> percent(0, 99);
  std::string text;
  std::uint32_t n = 0;
  while (text.size() < k_text_size) {
    // The draw is 0 to 99 inclusive, so 0 and 1 give a long line: about two lines in a hundred.
    if (percent(random) < 2) {
      std::string line(f.long_line_start);
      // Each piece brings its own hole, so the 30 pieces of one line carry 30 successive numbers
      // and are not plain repetitions.
      for (int k = 0; k < 30; ++k) line += f.long_line_piece;
      append_line(text, line, n);
    } else {
      append_line(text, f.lines[pick(random)], n);
    }
  }
  return text;
}

// Generates the text of a language when it is first asked for and hands out the same string
// afterwards. The vector gets its full size at once and never grows, so the returned references
// stay valid while other texts are filled in.
const std::string& source(Language language) {
  static std::vector<std::string> texts(families().size());
  for (std::size_t i = 0; i < families().size(); ++i) {
    if (families()[i].language != language) continue;
    // An empty string marks a text not yet generated; a finished one is never empty, as it holds
    // at least k_text_size bytes.
    if (texts[i].empty()) texts[i] = generate(families()[i]);
    return texts[i];
  }
  return texts.front();
}

// Turns the size of one pass into the total from which the library derives bytes per second. It is
// called after the timed loop, when iterations() holds the number of passes made: 10 passes over
// 4,194,304 bytes count as 41,943,040.
void count_bytes(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes));
}

void lex_text(benchmark::State& state, const std::string& text,
              Language language) {
  // Declared outside the loop so that one object serves all passes, and so that the comment count
  // can still be read after the last one.
  comments::Extraction out;
  for (auto _ : state) {
    comments::extract_into(text, language, out);
    // Makes the result count as used; otherwise the compiler could drop work whose outcome nobody
    // reads.
    benchmark::DoNotOptimize(out.comments.data());
  }
  count_bytes(state, text.size());
  // Taken from what the last pass left in `out`, so it describes one pass over the text and not
  // the sum of all passes.
  state.counters["comments"] = static_cast<double>(out.comments.size());
}

// The text is generated while the argument is evaluated, before lex_text starts its timed loop.
void lex(benchmark::State& state, Language language) {
  lex_text(state, source(language), language);
}

// The statements and blocks of a Python text, read to its end, as pylint,
// bandit and coverage.py ask for them where a directive stands at the end.
void read_blocks(benchmark::State& state, const std::string& text) {
  const auto last = static_cast<std::uint32_t>(
      std::count(text.begin(), text.end(), '\n') + 1);
  for (auto _ : state) {
    const comments::PythonBlocks blocks(text);
    benchmark::DoNotOptimize(blocks.statement_at(last));
  }
  count_bytes(state, text.size());
}

void python_blocks(benchmark::State& state) {
  read_blocks(state, source(Language::python));
}

// The UTF-8 check every file goes through before it is lexed: on a
// generated source (ASCII but for a few characters), and on text where
// most characters take two to four bytes.
void validate(benchmark::State& state, bool mostly_ascii) {
  // Both texts are made once, on the first call, and this one must come first because the other
  // measures its length against it.
  static const std::string ascii = source(Language::python);
  static const std::string wide = [] {
    std::string text;
    const char* words[] = {"caf\xC3\xA9 ",
                           "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E ",
                           "\xF0\x9F\x98\x80 ", "\xD0\xB4\xD0\xB0 ", "x = 1\n"};
    // Goes round the five words until the text is at least as long as the other one, so both cases
    // handle about the same number of bytes. One round is 32 bytes. Only whole words are appended,
    // so no character is cut in two and the text stays valid.
    for (std::size_t i = 0; text.size() < ascii.size(); ++i) {
      text += words[i % std::size(words)];
    }
    return text;
  }();
  const std::string& text = mostly_ascii ? ascii : wide;
  for (auto _ : state) {
    benchmark::DoNotOptimize(util::is_valid_utf8(text));
  }
  count_bytes(state, text.size());
}

// The search that decides whether a file is lexed at all, over a text that
// holds none of its keywords (the common case, read to the end), many bytes
// at a time and one at a time: with the words of today's JavaScript tools,
// and with the twenty or so a language has once every tool of its kind is
// read (which share the search's buckets).
constexpr std::string_view k_few_keywords[] = {"eslint-", "biome-ignore",
                                               "@ts-", "wordwarden"};
constexpr std::string_view k_many_keywords[] = {
    "eslint-",        "biome-ignore",    "@ts-",
    "wordwarden",     "oxlint-",         "deno-lint-",
    "tslint:",        "istanbul",        "c8 ignore",
    "v8 ignore",      "prettier-ignore", "nosem",
    "gitleaks:allow", "allowlist",       "trufflehog:",
    "nosonar",        "resharper",       "stylelint-",
    "node:coverage",  "svelte-ignore"};

void keyword_search(benchmark::State& state, bool vector,
                    std::span<const std::string_view> keywords) {
  static const std::string text = [] {
    std::string t = source(Language::typescript);
    for (char& c : t) {
      if (c == '@' || c == '-') c = '_';
    }
    return t;
  }();
  const comments::KeywordSearch search(keywords);
  if (search.found_in_scalar(text)) {
    state.SkipWithError("the text holds a keyword");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(vector ? search.found_in(text)
                                    : search.found_in_scalar(text));
  }
  count_bytes(state, text.size());
}

// What the pipeline does with one file once it is read: validate it, lex
// it and run every scanner that applies.
void scan_named_text(benchmark::State& state, const std::string& name,
                     const std::string& text, Language language) {
  // The record is filled in once, outside the loop; only its extraction is renewed in each pass.
  tools::SourceFile file;
  file.native_path = name;
  file.path = name;
  file.text = text;
  file.language = language;
  std::size_t found = 0;
  for (auto _ : state) {
    if (!util::is_valid_utf8(text)) state.SkipWithError("invalid UTF-8");
    // Has to come before scan_source, which is handed the file together with the comments
    // extracted in this pass.
    comments::extract_into(text, language, file.extraction);
    const model::Report report = scan::scan_source(file, {});
    // The report is gone at the end of each pass, so its size is saved here for the counter set
    // after the loop.
    found = report.ignores.size();
    benchmark::DoNotOptimize(report.ignores.data());
  }
  count_bytes(state, text.size());
  state.counters["suppressions"] = static_cast<double>(found);
}

// Makes up a file name that fits the language, such as "bench.py" for Python; no file of that name
// is opened here.
void scan_text(benchmark::State& state, Language language) {
  scan_named_text(state, "bench." + std::string(family(language).extension),
                  source(language), language);
}

// The whole of scan_files, from open to sorted report, on files of about
// 64 KiB in the page cache.
void scan_tree(benchmark::State& state, Language language) {
  const std::string& text = source(language);
  // The process id keeps two benchmark runs at the same time from writing into, or removing, each
  // other's files.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() /
      ("hushtally-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root);
  std::vector<model::NativePath> files;
  // Cuts the text into consecutive pieces without gaps or overlap, so the files together hold
  // exactly text.size() bytes, the figure passed to count_bytes below.
  std::size_t start = 0;
  while (start < text.size()) {
    // Files end at a line end, so each stays valid UTF-8.
    const std::size_t feed = text.find('\n', start + k_file_size);
    // The line feed goes with the file it ends: if the first one at or after offset 65,536 is at
    // 65,560, the file takes bytes 0 to 65,560 and the next starts at 65,561. If none is found,
    // the rest of the text becomes the last file.
    const std::size_t end = feed == std::string::npos ? text.size() : feed + 1;
    // Files are numbered by their position in the list, as in "0.ts" and "1.ts". The extension
    // matters, because scan_files is given only paths and no language.
    files.push_back((root / (std::to_string(files.size()) + "." +
                             std::string(family(language).extension)))
                        .string());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the next file is begun and well before any file is scanned.
    std::ofstream(files.back(), std::ios::binary)
        << text.substr(start, end - start);
    start = end;
  }
  for (auto _ : state) {
    const model::Report report = scan::scan_files(files, {});
    if (!report.errors.empty()) state.SkipWithError("scan errors");
    benchmark::DoNotOptimize(report.ignores.data());
  }
  count_bytes(state, text.size());
  state.counters["files"] = static_cast<double>(files.size());
  // With an error code, remove_all does not throw; a failed clean-up leaves files in the temporary
  // directory but does not disturb the results.
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}

// Real code next to the generated: HUSHTALLY_BENCH_FILES names files, ':'
// between them (a concatenation of a project's sources, say), each lexed and
// scanned as it is under the language its extension gives.
const bool k_files_registered = [] {
  const char* list = std::getenv("HUSHTALLY_BENCH_FILES");
  if (list == nullptr) return false;
  static std::vector<std::string> texts;
  std::vector<std::string> names;
  for (std::string_view rest = list; !rest.empty();) {
    const std::size_t colon = std::min(rest.find(':'), rest.size());
    if (colon > 0) names.emplace_back(rest.substr(0, colon));
    rest.remove_prefix(std::min(colon + 1, rest.size()));
  }
  texts.reserve(names.size());
  for (const std::string& name : names) {
    std::ifstream in(name, std::ios::binary);
    texts.emplace_back(std::istreambuf_iterator<char>(in),
                       std::istreambuf_iterator<char>());
    const std::string& text = texts.back();
    const Language language = scan::language_of(name);
    const std::string label = std::filesystem::path(name).filename().string();
    benchmark::RegisterBenchmark(("lex/" + label).c_str(),
                                 [&text, language](benchmark::State& state) {
                                   lex_text(state, text, language);
                                 });
    benchmark::RegisterBenchmark(
        ("scan_text/" + label).c_str(),
        [&text, language, name](benchmark::State& state) {
          scan_named_text(state, name, text, language);
        });
    if (language == Language::python) {
      benchmark::RegisterBenchmark(
          ("python_blocks/" + label).c_str(),
          [&text](benchmark::State& state) { read_blocks(state, text); });
    }
  }
  return true;
}();

BENCHMARK_CAPTURE(validate, mostly_ascii, true);
BENCHMARK_CAPTURE(validate, wide_characters, false);
BENCHMARK_CAPTURE(keyword_search, vector, true, k_few_keywords);
BENCHMARK_CAPTURE(keyword_search, scalar, false, k_few_keywords);
BENCHMARK_CAPTURE(keyword_search, vector_many, true, k_many_keywords);
BENCHMARK_CAPTURE(keyword_search, scalar_many, false, k_many_keywords);
BENCHMARK_CAPTURE(lex, python, Language::python);
BENCHMARK_CAPTURE(lex, typescript, Language::typescript);
BENCHMARK_CAPTURE(lex, rust, Language::rust);
BENCHMARK_CAPTURE(lex, shell, Language::shell);
BENCHMARK_CAPTURE(lex, yaml, Language::yaml);
BENCHMARK_CAPTURE(lex, toml, Language::toml);
BENCHMARK_CAPTURE(lex, cpp, Language::cpp);
BENCHMARK_CAPTURE(lex, go, Language::go);
BENCHMARK(python_blocks);
BENCHMARK_CAPTURE(scan_text, python, Language::python);
BENCHMARK_CAPTURE(scan_text, typescript, Language::typescript);
BENCHMARK_CAPTURE(scan_text, rust, Language::rust);
BENCHMARK_CAPTURE(scan_text, shell, Language::shell);
BENCHMARK_CAPTURE(scan_text, yaml, Language::yaml);
BENCHMARK_CAPTURE(scan_text, toml, Language::toml);
BENCHMARK_CAPTURE(scan_text, cpp, Language::cpp);
BENCHMARK_CAPTURE(scan_text, go, Language::go);
BENCHMARK_CAPTURE(scan_tree, python, Language::python);
BENCHMARK_CAPTURE(scan_tree, typescript, Language::typescript);
BENCHMARK_CAPTURE(scan_tree, rust, Language::rust);
BENCHMARK_CAPTURE(scan_tree, shell, Language::shell);
BENCHMARK_CAPTURE(scan_tree, cpp, Language::cpp);

}  // namespace
}  // namespace hushtally
