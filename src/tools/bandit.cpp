#include "tools/bandit.h"

#include <algorithm>

#include "comments/python_blocks.h"
#include "tools/python.h"
#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

constexpr std::size_t k_none = std::string_view::npos;

// The test names bandit looks a word up by, its plugins' and its
// blacklists' (a word matching neither them nor an id is dropped).
constexpr std::string_view k_test_names[] = {
    "any_other_function_with_shell_equals_true",
    "assert_used",
    "cipher_modes",
    "ciphers",
    "django_extra_used",
    "django_mark_safe",
    "django_rawsql_used",
    "eval",
    "exec_used",
    "flask_debug_true",
    "ftplib",
    "hardcoded_bind_all_interfaces",
    "hardcoded_password_default",
    "hardcoded_password_funcarg",
    "hardcoded_password_string",
    "hardcoded_sql_expressions",
    "hardcoded_tmp_directory",
    "hashlib_insecure_functions",
    "hashlib_new_insecure_functions",
    "httpsconnection",
    "huggingface_unsafe_download",
    "import_ftplib",
    "import_httpoxy",
    "import_lxml",
    "import_pickle",
    "import_pycrypto",
    "import_pyghmi",
    "import_subprocess",
    "import_telnetlib",
    "import_xml_etree",
    "import_xml_expat",
    "import_xml_minidom",
    "import_xml_pulldom",
    "import_xml_sax",
    "import_xmlrpclib",
    "input",
    "jinja2_autoescape_false",
    "linux_commands_wildcard_injection",
    "logging_config_insecure_listen",
    "mark_safe",
    "markupsafe_markup_xss",
    "marshal",
    "md5",
    "mktemp_q",
    "paramiko_calls",
    "pickle",
    "pytorch_load",
    "random",
    "request_with_no_cert_validation",
    "request_without_timeout",
    "set_bad_file_permissions",
    "snmp_insecure_version",
    "snmp_weak_cryptography",
    "ssh_no_host_key_verification",
    "ssl_with_bad_defaults",
    "ssl_with_bad_version",
    "ssl_with_no_version",
    "start_process_with_a_shell",
    "start_process_with_no_shell",
    "start_process_with_partial_path",
    "subprocess_popen_with_shell_equals_true",
    "subprocess_without_shell_equals_true",
    "tarfile_unsafe_members",
    "telnetlib",
    "tempnam",
    "trojansource",
    "try_except_continue",
    "try_except_pass",
    "unverified_context",
    "urllib_urlopen",
    "use_of_mako_templates",
    "weak_cryptographic_key",
    "xml_bad_cElementTree",
    "xml_bad_ElementTree",
    "xml_bad_etree",
    "xml_bad_expatbuilder",
    "xml_bad_expatreader",
    "xml_bad_minidom",
    "xml_bad_pulldom",
    "xml_bad_sax",
    "yaml_load",
};

bool is_test_id(std::string_view word) {
  if (word.size() < 2 || word[0] != 'B') return false;
  return std::all_of(word.begin() + 1, word.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

bool is_known_test(std::string_view word) {
  return is_test_id(word) ||
         std::find(std::begin(k_test_names), std::end(k_test_names), word) !=
             std::end(k_test_names);
}

bool is_test_byte(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
         (c >= 'a' && c <= 'z') || c == '_';
}

// The `nosec` after the '#' at `hash`: the offset just after it.
std::optional<std::size_t> nosec_after(std::string_view raw, std::size_t hash) {
  std::size_t at = hash + 1;
  while (at < raw.size()) {
    std::size_t next = at;
    if (!util::is_whitespace(util::decode_at(raw, next))) break;
    at = next;
  }
  if (raw.substr(at, 5) != "nosec") return std::nullopt;
  return at + 5;
}

struct Words {
  std::vector<std::string> tests;
  std::size_t other = k_none;  // offset of the first word that is no test
  std::size_t tests_end = 0;   // just after the tests that come before it
};

// NOSEC_COMMENT_TESTS over the test part: runs of words joined by bare
// commas, each giving its last word.
Words read_words(std::string_view part) {
  Words words;
  std::size_t at = 0;
  while (at < part.size()) {
    if (!is_test_byte(part[at])) {
      ++at;
      continue;
    }
    const std::size_t run_start = at;
    std::string_view last;
    for (;;) {
      const std::size_t start = at;
      while (at < part.size() && is_test_byte(part[at])) ++at;
      last = part.substr(start, at - start);
      if (at >= part.size() || part[at] != ',') break;
      ++at;
      if (at >= part.size() || !is_test_byte(part[at])) break;
    }
    if (!is_known_test(last)) {
      if (words.other == k_none) words.other = run_start;
      continue;
    }
    if (words.other == k_none) words.tests_end = at;
    if (std::find(words.tests.begin(), words.tests.end(), last) ==
        words.tests.end()) {
      words.tests.emplace_back(last);
    }
  }
  return words;
}

}  // namespace

std::optional<BanditDirective> parse_bandit(std::string_view raw) {
  if (raw.find("nosec") == k_none) return std::nullopt;
  for (std::size_t hash = raw.find('#'); hash != k_none;
       hash = raw.find('#', hash + 1)) {
    const std::optional<std::size_t> after = nosec_after(raw, hash);
    if (!after) continue;
    std::size_t tests = *after;
    if (tests < raw.size() && raw[tests] == ':') ++tests;
    const std::size_t part_end = std::min(raw.find('#', tests), raw.size());
    const std::string_view part = raw.substr(tests, part_end - tests);
    Words words = read_words(part);
    BanditDirective directive;
    directive.start = hash;
    directive.tests = std::move(words.tests);
    directive.end = part_end;
    if (words.other != k_none) {
      // Words that name no test are bandit's to warn about and drop; they
      // are what a writer says of the skip.
      const std::string_view rest = part.substr(words.tests_end);
      const std::size_t start = rest.find_first_not_of(" \t,:;-");
      directive.reason = normalize_reason(start == k_none ? std::string_view()
                                                          : rest.substr(start));
    } else if (part_end < raw.size()) {
      const std::string_view rest = raw.substr(part_end);
      const std::size_t cut = directive_hash(rest);
      if (cut > 0) {
        directive.reason = normalize_reason(rest.substr(1, cut - 1));
        directive.end = part_end + cut;
      }
    }
    return directive;
  }
  return std::nullopt;
}

bool is_bandit_directive(std::string_view text) {
  return util::trim_start(text).starts_with("nosec");
}

ScanResult BanditScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  for (const comments::Comment& comment : file.extraction.comments) {
    std::optional<BanditDirective> directive = parse_bandit(comment.raw);
    if (!directive) continue;
    model::Suppression s = suppression_from(tool_id("bandit"), file, comment);
    s.column = util::saturating_add(
        comment.column,
        util::count_code_points(comment.raw.substr(0, directive->start)));
    s.raw = std::string(util::trim_end(comment.raw.substr(
        directive->start, directive->end - directive->start)));
    s.rules = std::move(directive->tests);
    s.reason = std::move(directive->reason);
    s.suppressed = this_line(comment.line);
    const comments::PythonBlocks& blocks = file.python_blocks();
    if (const auto at = blocks.statement_at(comment.line)) {
      const comments::Statement statement = blocks.statement(*at);
      s.suppressed = {statement.first, statement.last};
    }
    found.push_back(std::move(s));
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
