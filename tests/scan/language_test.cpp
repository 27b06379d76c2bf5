#include "scan/language.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "comments/languages.h"
#include "scan/paths.h"
#include "support/temp_tree.h"

namespace hushtally::scan {
namespace {

using model::Language;

TEST(LanguageOf, MapsTheLastExtensionOnly) {
  const std::pair<const char*, Language> cases[] = {
      {"Makefile", Language::other},     {".bashrc", Language::other},
      {"README", Language::other},       {"x.", Language::other},
      {"X.PY", Language::python},        {"lib.Rs", Language::rust},
      {"a.d.ts", Language::typescript},  {"config.yml", Language::yaml},
      {"settings.toml", Language::toml}, {"x.tar.py", Language::python},
      {"x.py.bak", Language::other},     {"src/app.pyi", Language::python},
      {"w.pyw", Language::python},       {"m.mjs", Language::javascript},
      {"c.cjs", Language::javascript},   {"j.jsx", Language::javascript},
      {"t.tsx", Language::typescript},   {"t.mts", Language::typescript},
      {"t.cts", Language::typescript},   {"s.sh", Language::shell},
      {"s.bash", Language::shell},       {"s.zsh", Language::shell},
      {"s.KSH", Language::shell},        {"c.yaml", Language::yaml},
      {"dir.py/", Language::python},     {"..", Language::other},
      {"a/..", Language::other},         {"", Language::other},
      {"x.py\xFF", Language::other},     {".py", Language::other},
      {"\xFF.py", Language::python},     {"x.pyx", Language::other},
      {"A.java", Language::java},        {"B.JAVA", Language::java},
      {"c.kt", Language::kotlin},        {"build.gradle.kts", Language::kotlin},
      {"d.Scala", Language::scala},      {"e.class", Language::other},
      {"f.jav", Language::other},        {"g.sc", Language::other},
      {"main.c", Language::c},           {"lib.H", Language::cpp},
      {"a.hpp", Language::cpp},          {"a.c++", Language::cpp},
      {"m.cppm", Language::cpp},         {"v.m", Language::objc},
      {"v.MM", Language::objc},          {"k.cu", Language::other},
      {"main.go", Language::go},         {"x_test.GO", Language::go},
      {"go.mod", Language::other},       {"x.gox", Language::other},
      {"a.css", Language::css},          {"b.SCSS", Language::scss},
      {"c.less", Language::less},        {"d.sass", Language::sass},
      {"App.vue", Language::vue},        {"B.svelte", Language::svelte},
      {"index.astro", Language::astro},  {"e.styl", Language::other},
      {"f.pcss", Language::other},       {"g.vue.bak", Language::other},
      {"lib/a.rb", Language::ruby},      {"tasks/db.rake", Language::ruby},
      {"x.gemspec", Language::ruby},     {"Rakefile", Language::ruby},
      {"sub/Gemfile", Language::ruby},   {"Gemfile.lock", Language::other},
      {"rakefile", Language::other},     {"x.RB", Language::ruby},
      {"index.php", Language::php},      {"v.phtml", Language::php},
      {"a.inc", Language::php},          {"x.php.txt", Language::other},
      {"Program.cs", Language::csharp},  {"A.CS", Language::csharp},
      {"s.csx", Language::other},        {"View.swift", Language::swift},
      {"P.Swift", Language::swift},      {"x.swiftx", Language::other},
  };
  for (const auto& [path, language] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(language_of(path), language);
  }
}

TEST(LanguageOf, KnowsDockerfilesByName) {
  const std::pair<const char*, Language> cases[] = {
      {"Dockerfile", Language::dockerfile},
      {"build/dockerfile", Language::dockerfile},
      {"Containerfile", Language::dockerfile},
      {"Dockerfile.dev", Language::dockerfile},
      {"api.Dockerfile", Language::dockerfile},
      {"Dockerfile.yml", Language::yaml},
      {"DOCKERFILE", Language::other},
      {"x.tf.json", Language::other},
  };
  for (const auto& [path, language] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(language_of(path), language);
  }
}

TEST(LanguageOf, FindsEveryExtensionOfTheTableInEitherCase) {
  for (const comments::LanguageInfo& row : comments::k_languages) {
    for (const std::string_view extension : row.extensions) {
      std::string path = "dir/file.";
      path += extension;
      SCOPED_TRACE(path);
      EXPECT_EQ(language_of(path), row.id);
      for (char& c : path) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      }
      EXPECT_EQ(language_of(path), row.id);
    }
  }
}

TEST(MatchesNamePattern, TakesAStarForAnyText) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"Dockerfile.dev", "Dockerfile.*", true},
      {"Dockerfile.", "Dockerfile.*", true},
      {"Dockerfile", "Dockerfile.*", false},
      {"dockerfile.dev", "Dockerfile.*", false},
      {"app.dockerfile", "*.dockerfile", true},
      {"a.b", "a*b", true},
      {"ab", "a*b", true},
      {"b", "b*b", false},
      {"Rakefile", "Rakefile", true},
      {"Rakefile2", "Rakefile", false},
  };
  for (const auto& [name, pattern, matches] : cases) {
    SCOPED_TRACE(std::string(name) + " " + pattern);
    EXPECT_EQ(matches_name_pattern(name, pattern), matches);
  }
}

TEST(LanguageOfShebang, NamesTheInterpretersOfTheTable) {
  const std::pair<const char*, Language> cases[] = {
      {"#!/bin/bash\n", Language::shell},
      {"#!/bin/sh", Language::shell},
      {"#! /usr/bin/dash -e\nx", Language::shell},
      {"#!/bin/zsh -f\n", Language::shell},
      {"#!/usr/bin/ksh\r\n", Language::shell},
      {"#!/usr/bin/env sh\n", Language::shell},
      {"#!/usr/bin/env bash -e\n", Language::shell},
      {"#!/usr/bin/env -S bash -eu\n", Language::shell},
      {"#!/usr/bin/env -Sbash\n", Language::shell},
      {"#!/usr/bin/env -iS bash\n", Language::shell},
      {"#!/usr/bin/env --split-string=bash -e\n", Language::shell},
      {"#!/usr/bin/env -u HOME -C /tmp LC_ALL=C bash\n", Language::shell},
      {"#!/usr/bin/env -uHOME --unset HOME -- bash\n", Language::shell},
      {"#!/usr/bin/env /bin/bash\n", Language::shell},
      {"#!/usr/bin/python\n", Language::python},
      {"#!/usr/bin/env python3\n", Language::python},
      {"#!/usr/local/bin/python3.11 -u\n", Language::python},
      {"#!/usr/bin/env python2.7\n", Language::python},
      {"#!/usr/bin/env -S python3 -X dev\n", Language::python},
      {"#!python\n", Language::python},
      {"#!/usr/bin/env node\n", Language::javascript},
      {"#!/usr/bin/node --harmony\n", Language::javascript},
      {"#!/usr/bin/nodejs\n", Language::javascript},
      {"#!/usr/bin/env ts-node\n", Language::javascript},
      {"#!/usr/bin/env -S tsx --tsconfig x.json\n", Language::javascript},
      {"#!/usr/bin/env -S deno run --allow-net\n", Language::typescript},
      {"#!/home/me/.bun/bin/bun\n", Language::typescript},
      {"#!/usr/bin/env ruby\n", Language::ruby},
      {"#!/usr/bin/ruby3.1 -w\n", Language::ruby},
      {"#!/usr/bin/env php\n", Language::php},
      {"#!/usr/bin/rubocop\n", Language::other},
      {"#!/usr/bin/env swift\n", Language::swift},
      {"#!/usr/bin/swift -O\n", Language::swift},
      {"#!/usr/bin/env node18\n", Language::other},
      {"#!/usr/bin/env tsc\n", Language::other},
      {"#!/usr/bin/perl -w\n", Language::other},
      {"#!/bin/bash5\n", Language::other},
      {"#!/usr/bin/python3.\n", Language::other},
      {"#!/usr/bin/python3-config\n", Language::other},
      {"#!/usr/bin/ipython\n", Language::other},
      {"#!/usr/bin/env\n", Language::other},
      {"#!/usr/bin/env -S\n", Language::other},
      {"#!/usr/bin/env -u bash\n", Language::other},
      {"#!\n/bin/bash\n", Language::other},
      {"#!", Language::other},
      {"", Language::other},
      {" #!/bin/bash\n", Language::other},
      {"# !/bin/bash\n", Language::other},
      {"\xEF\xBB\xBF#!/bin/bash\n", Language::other},
      {"echo hi\n#!/bin/bash\n", Language::other},
      {"#!/bin/bash-wrapper\n", Language::other},
  };
  for (const auto& [head, language] : cases) {
    SCOPED_TRACE(head);
    EXPECT_EQ(language_of_shebang(head), language);
  }
  // A whole text reads as the bytes a walk reads of it: past them, the
  // name of the interpreter is cut off.
  const std::string long_path = "#!/" + std::string(300, 'd') + "/bash\n";
  EXPECT_EQ(language_of_shebang(long_path), Language::other);
}

TEST(LanguageOfHead, ReadsModeLinesAndLeadingDeclarations) {
  // With it a line of 256 bytes, the most that is read.
  const std::string filler(242, 'x');
  const std::pair<std::string, Language> cases[] = {
      // Emacs: the first line, or the second after a `#!` line.
      {"# bash completion for foo  -*- shell-script -*-\n", Language::shell},
      {"# -*- mode: sh -*-\n", Language::shell},
      {"# -*- sh -*-\necho\n", Language::shell},
      {"# -*-sh-*-", Language::shell},
      {"# -*- Mode: Shell-Script; tab-width: 4 -*-\n", Language::shell},
      {"# -*- coding: utf-8; mode: sh -*-\n", Language::shell},
      {"# -*- mode: python; mode: bash-ts -*-\n", Language::shell},
      {"#!/usr/bin/make -f\n# -*- sh -*-\n", Language::shell},
      {"# -*- coding: utf-8 -*-\n", Language::other},
      {"# -*- mode: python -*-\n", Language::other},
      {"# -*- submode: sh -*-\n", Language::other},
      {"# -*- sh\n-*-\n", Language::other},
      {"# first\n# -*- sh -*-\n", Language::other},
      // Vim: either of the first two lines.
      {"# vim: ft=sh\n", Language::shell},
      {"# vim: set filetype=bash:\n", Language::shell},
      {"/* vim: set ts=4 ft=zsh: */\n", Language::shell},
      {"# vi:ts=4:ft=ksh\n", Language::shell},
      {"vim:ft=dash", Language::shell},
      {"# ex: filetype=sh\n", Language::shell},
      {"# Vim: set ft=sh:\n", Language::shell},
      {"# vim600: ft=sh\n", Language::shell},
      {"# vim>600: ft=sh\n", Language::shell},
      {"# x\n# vim: ft=bash\n", Language::shell},
      {"# vim: set filetype=bash\n", Language::other},
      {"ex: ft=sh\n", Language::other},
      {"#vim: ft=sh\n", Language::other},
      {"# Vim: ft=sh\n", Language::other},
      {"# vim<600: ft=sh\n", Language::other},
      {"# vim=600: ft=sh\n", Language::other},
      {"# navi: ft=sh\n", Language::other},
      {"# vim: ft=sh ft=python\n", Language::other},
      {"# vim: ft=SH\n", Language::other},
      {"# vim: set ft=sh: ft=python\n", Language::shell},
      {"# 1\n# 2\n# vim: ft=sh\n", Language::other},
      // libstdc++'s headers, which have no extension.
      {"// <vector> -*- C++ -*-\n", Language::cpp},
      {"/* -*- mode: c -*- */\n", Language::c},
      {"// -*- ObjC -*-\n", Language::objc},
      {"// vim: set ft=cpp:\n", Language::cpp},
      {"/* vim: ft=objcpp */\n", Language::objc},
      // A declaration among the leading comments, as ShellCheck reads it.
      {"# shellcheck shell=bash\necho\n", Language::shell},
      {"#!/usr/bin/env bats\n# shellcheck shell=bats\n", Language::shell},
      {"\n  # note\n# shellcheck disable=SC2034 shell=dash\n", Language::shell},
      {"#shellcheck shell=ksh93 # why\r\n", Language::shell},
      {"echo hi\n# shellcheck shell=bash\n", Language::other},
      {"# shellcheck shell=zsh\n", Language::other},
      {"# ShellCheck shell=sh\n", Language::other},
      {"# shellcheck disable SC1 shell=sh\n", Language::other},
      {"# shellcheckshell=sh\n", Language::other},
      {"# shellcheck source=x # shell=sh\n", Language::other},
      // A shebang that names a language decides; one that names none
      // leaves the rest to decide.
      {"#!/usr/bin/python3\n# vim: ft=sh\n", Language::python},
      // Only lines that end within the first 256 bytes count.
      {"# " + filler + " vim: ft=sh\n", Language::shell},
      {"# " + filler + " vim: ft=sh\nmore", Language::shell},
      {"# " + filler + "x vim: ft=sh\n", Language::other},
      {"# " + filler + " vim: ft=sh", Language::shell},
  };
  for (const auto& [head, language] : cases) {
    SCOPED_TRACE(head);
    EXPECT_EQ(language_of_head(head), language);
  }
}

TEST(LanguageOf, TakesTheShebangOnlyWithoutAnExtension) {
  const std::string bash = "#!/bin/bash\n";
  const std::tuple<const char*, std::string, Language> cases[] = {
      {"bin/deploy", bash, Language::shell},
      {".envrc", bash, Language::shell},
      {"bin/deploy", "# shellcheck disable=SC2086\n", Language::other},
      {"run.txt", bash, Language::other},
      {"x.", bash, Language::other},
      {"x.py", bash, Language::python},
      {"x.sh", "#!/usr/bin/env python3\n", Language::shell},
      {"x.txt", "# vim: ft=sh\n", Language::other},
      {"x.py", "# -*- sh -*-\n", Language::python},
      {"etc/bash_completion.d/foo", "# foo completion -*- shell-script -*-\n",
       Language::shell},
      {"..", bash, Language::other},
      {"", bash, Language::other},
  };
  for (const auto& [path, head, language] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(language_of(path, head), language);
  }
  EXPECT_TRUE(lacks_extension("bin/deploy"));
  EXPECT_TRUE(lacks_extension(".bashrc"));
  EXPECT_FALSE(lacks_extension("x."));
  EXPECT_FALSE(lacks_extension("a.b/c.d"));
  EXPECT_TRUE(lacks_extension("a.b/c"));
  EXPECT_FALSE(lacks_extension("."));
}

TEST(DetectLanguage, ReadsTheHeadOfAFileWithoutAnExtension) {
  // A megabyte without a newline follows the first line of "deploy", yet the shebang alone must
  // settle the answer.
  testing::TempTree tree({{"deploy", "#!/bin/sh\n" + std::string(1 << 20, 'x')},
                          {"tool", "#!/usr/bin/env python3\n"},
                          {"data", "\xFF\xFE binary"},
                          {"x.py", ""},
                          {"dir/", ""}});
  // Opening this FIFO for reading without O_NONBLOCK would block.
  ASSERT_EQ(::mkfifo((tree / "pipe").c_str(), 0644), 0);
  // "missing.sh" does not exist, but its extension is enough. "gone" has neither extension nor
  // content, and like the FIFO and the directory it falls back to other.
  const std::pair<const char*, Language> cases[] = {
      {"deploy", Language::shell}, {"tool", Language::python},
      {"data", Language::other},   {"x.py", Language::python},
      {"gone", Language::other},   {"pipe", Language::other},
      {"dir", Language::other},    {"missing.sh", Language::shell},
  };
  for (const auto& [name, language] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(detect_language((tree / name).string()), language);
  }
}

TEST(PathText, GivesTheReportForm) {
  // One leading "./" is removed, so "././a.py" keeps its second. The invalid byte becomes U+FFFD,
  // which means the report form cannot always be turned back into the file's real name.
  const std::pair<const char*, const char*> cases[] = {
      {"src/app.py", "src/app.py"},
      {"./src/app.py", "src/app.py"},
      {"././a.py", "./a.py"},
      // A backslash is part of a name, not a separator.
      {"src\\sub\\a.py", "src\\sub\\a.py"},
      {"a\\b.py", "a\\b.py"},
      {"/abs/a.py", "/abs/a.py"},
      {"bad\xFF.py", "bad\xEF\xBF\xBD.py"},
      {".", "."},
  };
  for (const auto& [path, text] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(path_text(path), text);
  }
}

}  // namespace
}  // namespace hushtally::scan
