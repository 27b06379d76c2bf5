// The text the scan reads from a file's bytes. Valid UTF-8 is taken as it
// is. A Python file may declare another encoding on its first or second
// line, as PEP 263 lets it (`# -*- coding: latin-1 -*-`); when it is not
// UTF-8 it is decoded from that encoding, so its comments and positions are
// those of the decoded text. Nothing else is text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/language.h"

namespace hushtally::scan {

// The encoding name a Python file declares: the first match of
// `^[ \t\f]*#.*?coding[:=][ \t]*([-_.a-zA-Z0-9]+)` on its first line, or on
// its second when the first is blank or only a comment. Lines end at line
// feeds.
std::optional<std::string_view> declared_encoding(std::string_view bytes);

// The ICU converter for an encoding name as Python's codec lookup reads it
// (case, punctuation and aliases: "Latin-1", "latin1" and "iso8859_1" are
// one codec); nothing for a name Python does not know, for a codec that is
// not ASCII-compatible, and for UTF-8 itself, which is never decoded here.
std::optional<std::string_view> converter_for(std::string_view python_name);

// Replaces `decoded` with `bytes` decoded from the codec Python knows by
// that name, as Python decodes them; false, and `decoded` unspecified, for
// a name converter_for does not know and for bytes the codec has no
// characters for.
bool decode_from(std::string_view python_name, std::string_view bytes,
                 std::string& decoded);

// `bytes` as UTF-8 text for a file of `language`: `bytes` themselves when
// they are valid UTF-8, after a leading byte order mark (which is no
// character of the text); for a file of a language that may declare its
// encoding as Python does (PEP 263) and has no byte order mark, the bytes
// decoded from the encoding they declare, held in `decoded`; nothing when
// neither works (no declaration, an unknown one, or bytes that do not
// decode cleanly in it).
std::optional<std::string_view> source_text(model::Language language,
                                            std::string_view bytes,
                                            std::string& decoded);

}  // namespace hushtally::scan
