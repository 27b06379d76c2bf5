// Writing a file so that no reader ever sees half of it: the bytes go to a
// new file beside it, which then takes its place in one rename.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "util/file.h"

namespace hushtally::util {

// Makes the regular file at `path` hold exactly `contents`, creating it when
// it does not exist. A `path` that exists as anything but a regular file (a
// directory, a symbolic link, a FIFO, a device) is refused untouched, with
// the not-regular error: the write never lands somewhere the name did not
// show. An existing file keeps its permission bits; a new one gets 0666
// less the umask. On failure the old file is as it was and no temporary
// file is left behind.
std::optional<FileError> replace_file(std::string_view path,
                                      std::string_view contents);

}  // namespace hushtally::util
