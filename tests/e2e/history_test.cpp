// --history against the truth it stands for: a full scan of each commit,
// checked out. A 30-commit history with renames, deletions, ignore-file
// changes, a submodule, links, a file that is not text, a merge and more is
// read once by --history and then checked out commit by commit, and every
// count of every commit must agree. The cache's entries are then damaged
// and replaced with another version's, and must be ignored and rewritten.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "history/cache.h"
#include "support/git_repo.h"
#include "support/run_binary.h"
#include "support/temp_tree.h"
#include "tools/registry.h"
#include "util/hash.h"

namespace hushtally {
namespace {

using Json = nlohmann::json;
using testing::BinaryOptions;
using testing::BinaryRun;
using testing::git;
using testing::run_binary;
using testing::TempTree;

constexpr int k_commits = 30;

const std::string k_python =
    "import os  # noqa: F401\nx = f()  # type: ignore[attr-defined]\n";
const std::string k_script =
    "// eslint-disable-next-line no-console -- banner\nconsole.log(1);\n"
    "/* eslint-disable */\n";
const std::string k_types =
    "// @ts-expect-error lag\nconst n: number = \"1\";\n// @ts-ignore\n";
const std::string k_rust = "#![allow(dead_code)]\n#[allow(clippy::all)]\n";
const std::string k_shell =
    "#!/bin/bash\n# shellcheck disable=SC2086\necho $1\n";

// Builds the history in `dir`, one numbered day per commit.
class Builder {
 public:
  explicit Builder(std::filesystem::path dir) : dir_(std::move(dir)) {
    git(dir_, {"init", "-q"});
  }

  void write(const std::string& path, const std::string& text) {
    const std::filesystem::path file = dir_ / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  void remove(const std::string& path) {
    std::filesystem::remove_all(dir_ / path);
  }
  void link(const std::string& path, const std::string& target) {
    remove(path);
    std::filesystem::create_directories((dir_ / path).parent_path());
    std::filesystem::create_symlink(target, dir_ / path);
  }
  void run(const std::vector<std::string>& args) { git(dir_, args); }

  void commit(const std::string& message) {
    const std::string date = "2024-02-" + std::string(day_ < 10 ? "0" : "") +
                             std::to_string(day_) + "T12:00:00Z";
    ++day_;
    testing::ScopedEnv author("GIT_AUTHOR_DATE", date);
    testing::ScopedEnv committer("GIT_COMMITTER_DATE", date);
    git(dir_, {"add", "-A"});
    git(dir_, {"commit", "-q", "--allow-empty", "-m", message});
  }

 private:
  std::filesystem::path dir_;
  int day_ = 1;
};

void build_history(const std::filesystem::path& dir) {
  Builder b(dir);
  b.write("src/app.py", k_python);
  b.write("src/util.js", k_script);
  b.write("web/main.ts", k_types);
  b.write("README.md", "# noqa in prose is no directive\n");
  b.write(".gitignore", "build/\n");
  b.commit("start");
  b.write("lib/core.rs", k_rust);
  b.commit("rust");
  b.write("scripts/deploy", k_shell);
  b.write("scripts/notes", "no shebang # noqa\n");
  b.write("scripts/setup",
          "# vim: set filetype=bash:\n# shellcheck disable=SC2034\nx=1\n");
  b.commit("extensionless files");
  b.run({"mv", "src/util.js", "src/helpers.js"});
  b.commit("rename");
  b.write("src/helpers.js", k_script + "// eslint-disable-next-line eqeqeq\n");
  b.remove("README.md");
  b.commit("edit and delete");
  // Ignore files that name tracked files: a checkout's files are all
  // tracked, so they are scanned all the same.
  b.write(".gitignore", "build/\nsrc/generated.py\n");
  b.write("src/generated.py", "y = 1  # noqa: E501\n");
  b.run({"add", "-f", "src/generated.py"});
  b.commit("ignored yet tracked");
  b.write("lib/.ignore", "core.rs\n");
  b.write(".ignore", "web/\n");
  b.commit("dot-ignore files");
  b.link("src/link.py", "app.py");
  b.link("outside.py", "/etc/hostname");
  b.commit("links");
  b.write("src/latin.js", "// eslint-disable-line \xff\xfe no reason\n");
  b.commit("not text");
  b.write("src/legacy.py",
          "# -*- coding: latin-1 -*-\nz = 1  # noqa: E501 caf\xe9\n");
  b.commit("declared encoding");
  b.run({"update-index", "--add", "--cacheinfo",
         "160000,1111111111111111111111111111111111111111,vendor/sub"});
  b.write(".gitmodules",
          "[submodule \"sub\"]\n\tpath = vendor/sub\n\turl = ./sub\n");
  b.commit("submodule");
  b.write(".github/workflows/check.py", k_python);
  b.write("src/.hidden.py", k_python);
  b.commit("hidden files");
  b.write("config/app.yaml", "# wordwarden: ignore-block[units]\nkey: 1\n");
  b.commit("an unclosed block");
  b.write("src/old.py", "y = g()  # noqa: E501  # until 2020-01-01\n");
  b.commit("expired");
  b.write("src/caf\xe9 \xff.py", k_python);
  b.write("src/with space.ts", k_types);
  b.commit("odd names");
  b.run({"update-index", "--chmod=+x", "src/app.py"});
  b.commit("mode only");
  b.commit("empty");
  b.link("src/helpers.js", "app.py");
  b.commit("a file becomes a link");
  b.remove("src/helpers.js");
  b.write("src/helpers.js", k_script);
  b.commit("and a file again");
  b.write("pkg", "#!/usr/bin/env python3\nimport os  # noqa: F401\n");
  b.commit("pkg is a script");
  b.remove("pkg");
  b.write("pkg/__init__.py", k_python);
  b.commit("pkg is a package");
  b.run({"checkout", "-q", "-b", "side"});
  b.write("tests/test_app.py", k_python + "w = 1  # noqa\n");
  b.commit("side one");
  b.write("src/app.py", k_python + "q = 1  # type: ignore\n");
  b.commit("side two");
  b.run({"checkout", "-q", "main"});
  b.write("lib/extra.rs", k_rust);
  b.commit("main moves on");
  {
    testing::ScopedEnv author("GIT_AUTHOR_DATE", "2024-03-01T12:00:00Z");
    testing::ScopedEnv committer("GIT_COMMITTER_DATE", "2024-03-01T12:00:00Z");
    b.run({"merge", "-q", "--no-ff", "-m", "merge side", "side"});
  }
  b.remove(".gitignore");
  b.commit("no more .gitignore");
  b.write("web/main.ts", "const n = 1;\n");
  b.commit("suppressions paid down");
  b.remove("lib");
  b.commit("lib removed");
  b.write("src/many.py", "a = 1  # noqa\nb = 2  # noqa: E1,E2\n");
  b.commit("more");
  b.write("src/many.py", "a = 1  # noqa\n");
  b.commit("fewer");
  b.write("src/many.py", "");
  b.commit("none left");
  b.write("src/app.py", k_python + "# the last of it\n");
  b.commit("last");
}

Json parse(const BinaryRun& run) {
  try {
    return Json::parse(run.out);
  } catch (const std::exception& error) {
    ADD_FAILURE() << error.what() << "\n" << ::testing::PrintToString(run);
    return {};
  }
}

BinaryRun run_in(const std::filesystem::path& dir,
                 const std::vector<std::string>& args) {
  BinaryOptions options;
  options.cwd = dir;
  options.env = {{"GIT_CONFIG_GLOBAL", "/dev/null"},
                 {"GIT_CONFIG_NOSYSTEM", "1"},
                 {"HOME", dir.string()},
                 {"XDG_CONFIG_HOME", std::nullopt}};
  return run_binary(args, options);
}

// What a full scan and a point of the history both count.
Json counts_of(const Json& totals) {
  Json counts;
  for (const char* key :
       {"suppressions", "justified", "unjustified", "expired", "files_scanned",
        "files_with_suppressions", "errors", "tools", "rules", "directories"}) {
    counts[key] = totals[key];
  }
  return counts;
}

// A history, built once for every test of the process, and a worktree
// to check its commits out in.
struct Shared {
  explicit Shared(void (*build)(const std::filesystem::path&)) {
    build(repo.root());
    git(repo.root(), {"worktree", "add", "-q", "--detach",
                      (checkout.root() / "wt").string(), "HEAD"});
    std::istringstream lines(
        git(repo.root(), {"rev-list", "--first-parent", "HEAD"}));
    for (std::string id; std::getline(lines, id);) commits.push_back(id);
  }

  TempTree repo;
  TempTree checkout;
  std::vector<std::string> commits;  // newest first
};

Shared& shared() {
  static Shared instance(build_history);
  return instance;
}

class HistoryOfARepository : public ::testing::Test {
 protected:
  virtual Shared& history() { return shared(); }
  const std::filesystem::path& repo() { return history().repo.root(); }

  // The full scan of `commit` checked out, with `args`, from `cwd` below
  // the top of the checkout.
  Json scan_checkout(const std::string& commit,
                     const std::vector<std::string>& args,
                     const std::string& cwd) {
    const std::filesystem::path work = history().checkout.root() / "wt";
    git(work, {"checkout", "-q", "--detach", "-f", commit});
    std::vector<std::string> full = {"--stats", "--format", "json",
                                     "--stats-limit", "0"};
    full.insert(full.end(), args.begin(), args.end());
    const BinaryRun run = run_in(work / cwd, full);
    EXPECT_TRUE(run.status == 0 || run.status == 2)
        << ::testing::PrintToString(run);
    return parse(run);
  }

  // Every `step`-th commit, the newest first, is checked out and compared.
  // Returns the history's points, newest first.
  Json expect_commits_agree(const std::vector<std::string>& args,
                            const std::string& cwd = ".", int step = 1) {
    const int commits = static_cast<int>(history().commits.size());
    std::vector<std::string> command = {
        "--history", std::to_string(commits), "--format",
        "json",      "--stats-limit",         "0"};
    command.insert(command.end(), args.begin(), args.end());
    const BinaryRun run = run_in(repo() / cwd, command);
    const Json points = parse(run)["points"];
    EXPECT_EQ(points.size(), static_cast<std::size_t>(commits))
        << ::testing::PrintToString(run);
    if (points.size() != static_cast<std::size_t>(commits)) return points;
    bool any_error = false;
    for (int i = 0; i < commits; ++i) {
      const Json& point = points[static_cast<std::size_t>(i)];
      any_error = any_error || point["errors"].get<int>() > 0;
      if (i % step != 0) continue;
      const std::string commit = history().commits[static_cast<std::size_t>(i)];
      EXPECT_EQ(point["commit"], commit);
      SCOPED_TRACE("commit " + std::to_string(commits - i) + " of " +
                   std::to_string(commits) + ", " + commit);
      const Json full = scan_checkout(commit, args, cwd);
      EXPECT_EQ(counts_of(point).dump(2), counts_of(full).dump(2));
    }
    EXPECT_EQ(run.status, any_error ? 2 : 0) << run.err;
    return points;
  }

  testing::HermeticGit hermetic_;
};

TEST_F(HistoryOfARepository, EveryCommitCountsAsAFullScanOfIt) {
  EXPECT_EQ(expect_commits_agree({}).size(),
            static_cast<std::size_t>(k_commits));
}

TEST_F(HistoryOfARepository, WithPathsFiltersAndKinds) {
  // Paths that every commit holds: a full scan stops at one that is not
  // there, where the history counts nothing. Every third commit is enough
  // to see the filters at work.
  expect_commits_agree(
      {"--hidden", "--exclude", "tests/", "--exclude", "*.rs", "--tool", "ruff",
       "--tool", "eslint", "--tool", "wordwarden", "--only", "unjustified",
       "--stats-depth", "2", "src", "./web/", "src/app.py"},
      ".", 3);
}

TEST_F(HistoryOfARepository, FromASubdirectory) {
  expect_commits_agree({"--as-of", "2019-12-31", ".", "../web"}, "src", 3);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The cache of the same history: reused, ignored when it is another
// version's or damaged, rewritten then.
class HistoryCache : public HistoryOfARepository {
 protected:
  Json history_json(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {"--history",     "30", "--format", "json",
                                     "--stats-limit", "0"};
    args.insert(args.end(), extra.begin(), extra.end());
    const BinaryRun run = run_in(repo(), args);
    EXPECT_EQ(run.status, 2) << run.err;  // the file that is not text
    return parse(run);
  }

  std::string cached(const std::string& dir) { return (repo() / dir).string(); }

  // The newest src/app.py, as the cache keys it.
  history::BlobKey app_key() {
    std::string id = git(repo(), {"rev-parse", "HEAD:src/app.py"});
    id.pop_back();
    return {id, model::Language::python};
  }

  // A result for app.py that no scan gives: fifty ruff suppressions.
  static history::BlobResult fifty() {
    history::BlobResult result;
    result.scanned = true;
    for (int i = 0; i < 50; ++i) {
      result.records.push_back(
          {tools::tool_id("ruff"), true, false, {}, {"X1"}});
    }
    return result;
  }
};

TEST_F(HistoryCache, GivesTheSameCountsAndIsReadOnTheNextRun) {
  const Json uncached = history_json();
  const std::string dir = cached("cache-reused");
  EXPECT_EQ(history_json({"--history-cache", dir}), uncached);
  history::BlobCache cache =
      history::BlobCache::open(dir, history::cache_version(HUSHTALLY_BINARY));
  const history::BlobResult* stored = cache.find(app_key());
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->records.size(), 2u);
  EXPECT_EQ(history_json({"--history-cache", dir}), uncached);
  // An entry of this version is believed: the next run reads, not scans.
  cache.add(app_key(), fifty());
  ASSERT_FALSE(cache.save());
  const Json believed = history_json({"--history-cache", dir});
  EXPECT_EQ(believed["points"][0]["suppressions"].get<int>(),
            uncached["points"][0]["suppressions"].get<int>() + 48);
}

TEST_F(HistoryCache, AnotherVersionsEntryOrADamagedOneIsIgnoredAndRewritten) {
  const Json uncached = history_json();
  const std::string dir = cached("cache-doctored");
  EXPECT_EQ(history_json({"--history-cache", dir}), uncached);
  const std::string path =
      history::BlobCache::open(dir, history::cache_version(HUSHTALLY_BINARY))
          .path();
  const std::string good = read_file(path);
  // The pack with app.py's entry replaced by `entry`.
  const auto with_entry = [&](const std::string& entry) {
    std::vector<std::string> entries;
    for (const std::string_view kept : history::entries_of(good).entries) {
      const bool app =
          kept.find("\nblob " + app_key().id + " ") != std::string_view::npos;
      entries.emplace_back(app ? std::string_view(entry) : kept);
    }
    return history::pack_of(entries);
  };

  // Another version's pack is never read, and stays as it is.
  const std::string other_path = dir + "/hushtally-0.0.0-another.pack";
  std::ofstream(other_path, std::ios::binary) << history::pack_of(
      {history::encode_entry(app_key(), fifty(), "0.0.0-another")});
  std::filesystem::remove(path);
  EXPECT_EQ(history_json({"--history-cache", dir}), uncached);
  EXPECT_EQ(read_file(path), good);
  EXPECT_TRUE(std::filesystem::exists(other_path));

  const std::string version = history::cache_version(HUSHTALLY_BINARY);
  std::string damaged = history::encode_entry(app_key(), fifty(), version);
  damaged[damaged.find("X1")] = 'Y';
  const std::vector<std::pair<const char*, std::string>> doctored = {
      {"an entry of another version",
       with_entry(history::encode_entry(app_key(), fifty(), "0.0.0-another"))},
      {"an entry naming only this release",
       with_entry(
           history::encode_entry(app_key(), fifty(), HUSHTALLY_VERSION))},
      {"an entry of another build of this release",
       with_entry(history::encode_entry(
           app_key(), fifty(), HUSHTALLY_VERSION "+0123456789abcdef"))},
      {"a damaged entry", with_entry(damaged)},
      {"a pack cut short", good.substr(0, good.size() / 2)},
  };
  for (const auto& [name, pack] : doctored) {
    SCOPED_TRACE(name);
    std::ofstream(path, std::ios::binary) << pack;
    EXPECT_EQ(history_json({"--history-cache", dir}), uncached);
    EXPECT_EQ(read_file(path), good);
  }
}

// Releases that add, widen, hand over and remove the settings of linters'
// configuration files: a file that wins over another for a tool comes and
// goes beside it while the other stays as it is.
void build_config_history(const std::filesystem::path& dir) {
  Builder b(dir);
  b.write("src/app.py", k_python);
  b.write(
      "pyproject.toml",
      "[tool.ruff]\n# long lines in the data tables\nignore = [\"E501\"]\n");
  b.commit("a rule off");
  b.write("pyproject.toml",
          "[tool.ruff]\nignore = [\"E501\", \"F401\"]\n"
          "[tool.ruff.lint.per-file-ignores]\n\"tests/**\" = [\"S101\"]\n"
          "[tool.mypy]\nignore_errors = true\n");
  b.write(".shellcheckrc", "disable=SC2086\n");
  b.commit("widened");
  b.write("ruff.toml", "extend-ignore = [\"D100\"]\n");
  b.write("mypy.ini", "[mypy]\ndisable_error_code = misc\n");
  b.commit("files that win over pyproject.toml");
  b.remove("ruff.toml");
  b.commit("ruff reads pyproject.toml again");
  b.write("Cargo.toml", "[lints.clippy]\ntoo_many_arguments = \"allow\"\n");
  b.write(".cargo/config.toml",
          "[build]\nrustflags = [\"-A\", \"dead_code\"]\n");
  b.write(".config/shellcheckrc", "disable=SC2034\n");
  b.write("sub/pyproject.toml", "[tool.ruff]\nignore = [\"ALL\"]\n");
  b.write("sub/.ruff.toml", "ignore = [\"E7\"]\n");
  b.commit("more tools, and a directory of its own");
  b.write("Cargo.toml", "[lints.clippy\n");
  b.commit("a manifest that is not TOML");
  b.write("Cargo.toml", "[package]\nname = \"x\"\n");
  b.write("pyproject.toml", "[tool.ruff]\nignore = []\n");
  b.remove(".shellcheckrc");
  b.remove("sub/.ruff.toml");
  b.commit("narrowed and removed");
  b.link("ruff.toml", "pyproject.toml");
  b.commit("a link that wins");
}

Shared& config_history() {
  static Shared instance(build_config_history);
  return instance;
}

class HistoryOfConfigurations : public HistoryOfARepository {
 protected:
  Shared& history() override { return config_history(); }

  static int tool_total(const Json& point, const std::string& tool) {
    for (const Json& entry : point["tools"]) {
      if (entry["tool"] == tool) return entry["total"].get<int>();
    }
    return 0;
  }
};

TEST_F(HistoryOfConfigurations, EveryCommitCountsAsAFullScanOfIt) {
  const Json points = expect_commits_agree({});
  ASSERT_EQ(points.size(), 8u);
  // Newest first: the comment's noqa, and the settings ruff reads. The
  // settings of ruff.toml stand in for pyproject.toml's while it is there.
  const std::vector<int> ruff = {2, 2, 5, 5, 4, 2, 4, 2};
  for (std::size_t i = 0; i < ruff.size(); ++i) {
    EXPECT_EQ(tool_total(points[i], "ruff"), ruff[i]) << "point " << i;
  }
  EXPECT_EQ(tool_total(points[3], "rust"), 2);
  // The comment's type: ignore, and the setting mypy.ini does not yet hide.
  EXPECT_EQ(tool_total(points[6], "mypy"), 2);
}

TEST_F(HistoryOfConfigurations, WithoutConfigurationsAndWithSomeTools) {
  const Json without = expect_commits_agree({"--no-config-suppressions"});
  ASSERT_FALSE(without.empty());
  ASSERT_EQ(without.size(), 8u);
  EXPECT_EQ(tool_total(without[6], "ruff"), 1);
  EXPECT_EQ(tool_total(without[6], "shellcheck"), 0);
  expect_commits_agree({"--tool", "mypy", "--tool", "shellcheck"});
  // A file --exclude leaves out still wins over the one beside it.
  expect_commits_agree({"--exclude", "ruff.toml", "--exclude", "sub/"});
}

TEST_F(HistoryOfConfigurations, CacheEntriesOfAnEarlierShapeAreNotBelieved) {
  const auto run = [&](const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"--history",     "8", "--format", "json",
                                     "--stats-limit", "0"};
    args.insert(args.end(), extra.begin(), extra.end());
    const BinaryRun ran = run_in(repo(), args);
    // 2 for the manifest that is not TOML, when manifests are read.
    const bool comments = extra.back() == "--no-config-suppressions";
    EXPECT_EQ(ran.status, comments ? 0 : 2) << ran.err;
    return parse(ran);
  };
  const std::string dir = (repo() / "cache").string();
  const Json fresh = run({"--history-cache", dir});
  const Json fresh_comments = run({"--no-config-suppressions"});
  const std::string version = history::cache_version(HUSHTALLY_BINARY);
  const std::string path = history::BlobCache::open(dir, version).path();
  const std::string good = read_file(path);
  std::string id = git(repo(), {"rev-parse", "HEAD:pyproject.toml"});
  id.pop_back();
  // The newest pyproject.toml's entry as a build that keyed blobs by
  // language alone wrote it, holding fifty suppressions: its "blob" line
  // lacks the configuration file the blob is read as.
  std::vector<std::string> entries;
  bool found = false;
  for (const std::string_view kept : history::entries_of(good).entries) {
    const std::size_t at = kept.find("\nblob " + id + " ");
    const std::size_t end = kept.find('\n', at + 1);
    const bool config = at != std::string_view::npos &&
                        kept.substr(at, end - at).find(" /pyproject.toml ") !=
                            std::string_view::npos;
    if (!config) {
      entries.emplace_back(kept);
      continue;
    }
    found = true;
    // "blob <id> <language>", the words after them dropped.
    const std::size_t language = kept.find(' ', at + 7 + id.size());
    std::string body(kept.substr(0, language));
    body += "\nscanned 1\nrecords 50\n";
    for (int i = 0; i < 50; ++i) body += "ruff 1 0 - 1 2:X1\n";
    body += "errors 0\n";
    entries.push_back(body + "check " + util::xxh3_128_hex(body) + "\n");
  }
  ASSERT_TRUE(found) << good;
  const std::string doctored = history::pack_of(entries);
  std::ofstream(path, std::ios::binary) << doctored;
  EXPECT_EQ(run({"--history-cache", dir}), fresh);
  EXPECT_EQ(read_file(path), good);
  // Nor is it taken for the blob read as a text alone, which it names.
  std::ofstream(path, std::ios::binary) << doctored;
  EXPECT_EQ(run({"--history-cache", dir, "--no-config-suppressions"}),
            fresh_comments);
}

}  // namespace
}  // namespace hushtally
