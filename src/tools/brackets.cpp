#include "tools/brackets.h"

namespace hushtally::tools {

BracketPairs::BracketPairs(const std::vector<comments::Punct>& puncts)
    : match(puncts.size(), k_none), enclosing(puncts.size() + 1, k_none) {
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < puncts.size(); ++i) {
    enclosing[i] = open.empty() ? k_none : open.back();
    switch (puncts[i].ch) {
      case '(':
      case '[':
      case '{':
        open.push_back(i);
        break;
      case ')':
      case ']':
      case '}':
        if (!open.empty()) {
          match[open.back()] = i;
          match[i] = open.back();
          open.pop_back();
        }
        break;
      default:
        break;
    }
  }
  enclosing[puncts.size()] = open.empty() ? k_none : open.back();
}

}  // namespace hushtally::tools
