// A file's language: from its name, and for a file without an extension
// from the interpreter its shebang line names.
#pragma once

#include <cstddef>
#include <string_view>

#include "model/language.h"

namespace hushtally::scan {

// The language of the file name's last extension, compared after ASCII
// lower-casing; other for anything unknown, a dot file without a further
// extension, or a name ending in a dot.
model::Language language_of(std::string_view path);

// True when the file name has no extension at all (README, .bashrc), so
// that its first line may name its language.
bool lacks_extension(std::string_view path);

// How much of a file without an extension is read to find its shebang
// line: as much as the kernel reads of it to start the interpreter.
inline constexpr std::size_t k_shebang_bytes = 256;

// The language of the interpreter a shebang line at the very start of
// `head` names, directly (#!/bin/bash) or through env with its options and
// assignments (#!/usr/bin/env -S bash -e): shell for sh, bash, dash, zsh and
// ksh, python for python with an optional version (python3, python3.11);
// other for anything else and for text without a shebang.
model::Language language_of_shebang(std::string_view head);

// The language of a file from its name and its first bytes (the whole text
// will do): the extension's, or the shebang's when the name has no
// extension.
model::Language language_of(std::string_view path, std::string_view head);

// language_of for a file on disk, reading at most k_shebang_bytes and only
// of a file without an extension; other when that file cannot be read.
model::Language detect_language(std::string_view path);

}  // namespace hushtally::scan
