// Writing a file so that no reader ever sees half of it: the bytes go to a
// new file beside it, which then takes its place in one rename.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/file.h"

namespace hushtally::util {

// How the new file is made before it takes the old one's place.
enum class TempFile : std::uint8_t {
  // Without a name (O_TMPFILE) where the file system allows it, given one
  // only once it is written: a process killed while writing leaves nothing.
  unnamed_if_possible,
  // Named from the start, as where O_TMPFILE is not supported.
  named,
};

// Makes the regular file at `path` hold exactly `contents`, creating it when
// it does not exist. A `path` that exists as anything but a regular file (a
// directory, a symbolic link, a FIFO, a device) is refused untouched, with
// the not-regular error: the write never lands somewhere the name did not
// show. An existing file keeps its permission bits and, where the process
// may give it away, its owner and group; a new one gets 0666 less the
// umask. On failure the old file is as it was and no temporary file is left
// behind, nor when SIGINT, SIGTERM or SIGHUP ends the process while a named
// temporary file exists (the signal then ends it as it would have).
std::optional<FileError> replace_file(
    std::string_view path, std::string_view contents,
    TempFile temp_file = TempFile::unnamed_if_possible);

}  // namespace hushtally::util
