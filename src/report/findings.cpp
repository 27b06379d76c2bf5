#include "report/findings.h"

#include <map>

#include "tools/registry.h"
#include "util/hash.h"
#include "util/text.h"

namespace hushtally::report {

std::string finding_message(const model::Suppression& suppression) {
  std::string text(tools::name_of(suppression.tool));
  text += " suppresses ";
  if (suppression.rules.empty()) {
    text += "all rules";
  } else {
    for (std::size_t i = 0; i < suppression.rules.size(); ++i) {
      if (i > 0) text += ", ";
      text += suppression.rules[i];
    }
  }
  if (suppression.reason && !suppression.reason->empty()) {
    text += ", justified as \"";
    text += *suppression.reason;
    text += "\".";
  } else {
    text += " with no justification.";
  }
  return text;
}

std::vector<std::string> fingerprints(
    const std::vector<model::Suppression>& ignores) {
  std::vector<std::string> result;
  result.reserve(ignores.size());
  // Re-indenting a multi-line comment or attribute changes only whitespace.
  std::map<std::string, std::uint32_t, std::less<>> seen;
  for (const model::Suppression& suppression : ignores) {
    std::string key(tools::name_of(suppression.tool));
    key += '\0';
    key += suppression.path;
    key += '\0';
    key += util::collapse_whitespace(suppression.raw);
    const std::uint32_t occurrence = seen[key]++;
    key += '\0';
    key += std::to_string(occurrence);
    result.push_back(util::xxh3_128_hex(key));
  }
  return result;
}

}  // namespace hushtally::report
