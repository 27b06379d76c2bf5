#include "model/suppression.h"

namespace hushtally::model {

std::string_view name_of(Scope scope) {
  switch (scope) {
    case Scope::line:
      return "line";
    case Scope::next_line:
      return "next-line";
    case Scope::file:
      return "file";
    case Scope::block:
      return "block";
    case Scope::config:
      return "config";
  }
  return "line";
}

std::string_view name_of(Change change) {
  switch (change) {
    case Change::added:
      return "added";
    case Change::justification_edited:
      return "justification-edited";
    case Change::widened:
      return "widened";
    case Change::covers_added_lines:
      return "covers-added-lines";
  }
  return "added";
}

}  // namespace hushtally::model
