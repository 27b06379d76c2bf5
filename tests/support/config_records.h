// Helpers for the configuration readers' tests: what a reader finds, one
// compact line per record and then per problem, and the row of a table of
// reader cases.
#pragma once

#include <ostream>
#include <string>

#include "configs/reader.h"
#include "tools/scanner.h"

namespace hushtally::testing {

// "[tool ]line:column rules [files][ `raw`][ -- reason]" per record (`*`
// for every rule), then "! message" per problem.
struct RecordLine {
  bool tool = false;
  bool raw = false;
};
std::string describe_config_records(const tools::ScanResult& found,
                                    RecordLine shown);

struct ConfigReaderCase {
  const char* name;
  configs::ConfigReader read;
  const char* path;
  const char* text;
  const char* expected;
  friend void PrintTo(const ConfigReaderCase& c, std::ostream* os) {
    *os << c.name;
  }
};

}  // namespace hushtally::testing
