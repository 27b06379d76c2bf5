// A file's language, as the table of languages (comments/languages.h)
// declares them: from its name, and for a file without an extension from
// the interpreter its shebang line names.
#pragma once

#include <cstddef>
#include <string_view>

#include "model/language.h"

namespace hushtally::scan {

// The language of the file name: one a language lists whole, else that of
// its last extension (compared after ASCII lower-casing), else one whose
// name pattern it matches; other for anything unknown, a dot file without
// a further extension, or a name ending in a dot.
model::Language language_of(std::string_view path);

// Whether the file name `name` matches `pattern`, in which one `*` stands
// for any text (`Dockerfile.*`); without a `*`, whether they are equal.
bool matches_name_pattern(std::string_view name, std::string_view pattern);

// True when the file name has no extension at all (README, .bashrc), so
// that its first line may name its language.
bool lacks_extension(std::string_view path);

// How much of a file without an extension is read to find its shebang
// line: as much as the kernel reads of it to start the interpreter.
inline constexpr std::size_t k_shebang_bytes = 256;

// The language of the interpreter a shebang line at the very start of
// `head` (its first k_shebang_bytes) names, directly (#!/bin/bash) or
// through env with its options and assignments (#!/usr/bin/env -S bash -e),
// as the table lists interpreters (python also with a version: python3,
// python3.11); other for anything else and for text without a shebang.
model::Language language_of_shebang(std::string_view head);

// The language the first k_shebang_bytes of a file without an extension
// (the whole text will do) name: the shebang's (language_of_shebang);
// else the one an Emacs mode line names on the first line (the second
// after a `#!` line), as Emacs reads it; else the one a Vim modeline on
// either of the first two lines names, as Vim 9 reads it (`vim: ft=sh`,
// `# vi: set filetype=bash:`, ` ex: ...`); else the one a declaration
// among the leading comments names (`# shellcheck shell=bash`), as the
// table of languages lists them; other for none. Only the lines that end
// within those bytes count, or the whole text when it is shorter.
model::Language language_of_head(std::string_view head);

// The language of a file from its name and its first bytes (the whole text
// will do): the name's, or language_of_head's when the name has no
// extension and names none.
model::Language language_of(std::string_view path, std::string_view head);

// language_of for a file on disk, reading at most k_shebang_bytes and only
// of a file without an extension whose name names no language; other when
// that file cannot be read.
model::Language detect_language(std::string_view path);

}  // namespace hushtally::scan
