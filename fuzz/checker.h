// Collects the first broken property of one input, with what was being
// looked at, for the check functions of checks.h.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "checks.h"

namespace hushtally::fuzz {

class Checker {
 public:
  // What the following expectations are about ("comment 3"), named in the
  // failure.
  void about(std::string subject) { subject_ = std::move(subject); }

  // Records `property` as broken unless `holds`; only the first failure is
  // kept. Returns `holds`.
  bool expect(bool holds, std::string_view property) {
    if (!holds && !failure_) {
      std::string text(property);
      if (!subject_.empty()) text = subject_ + ": " + text;
      failure_ = std::move(text);
    }
    return holds;
  }

  bool failed() const { return failure_.has_value(); }
  Verdict verdict() && { return std::move(failure_); }

 private:
  std::string subject_;
  Verdict failure_;
};

}  // namespace hushtally::fuzz
