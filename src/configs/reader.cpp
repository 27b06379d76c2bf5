#include "configs/reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "util/file.h"
#include "util/text.h"

namespace hushtally::configs {
namespace {

class DiskFiles final : public OtherFiles {
 public:
  Found read(const std::string& path, std::string* into) const override {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      return Found::missing;
    }
    if (into == nullptr) return Found::text;
    auto text = util::read_file(path);
    if (!text.ok()) return Found::unreadable;
    *into = std::move(text.value());
    return Found::text;
  }
};

}  // namespace

const OtherFiles& disk_files() {
  static const DiskFiles disk;
  return disk;
}

std::string directory_of(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string normalized_path(std::string_view path) {
  const bool absolute = path.starts_with('/');
  std::vector<std::string_view> steps;
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view step = path.substr(at, end - at);
    if (step == "..") {
      if (!steps.empty() && steps.back() != "..") {
        steps.pop_back();
      } else if (!absolute) {
        steps.push_back(step);
      }
    } else if (!step.empty() && step != ".") {
      steps.push_back(step);
    }
    at = end + 1;
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (i > 0) out += '/';
    out += steps[i];
  }
  return out.empty() ? "." : out;
}

std::string joined_path(std::string_view directory, std::string_view path) {
  if (path.starts_with('/')) return std::string(path);
  std::string out(directory);
  out += '/';
  out += path;
  return out;
}

std::string absolute_path(std::string_view path) {
  if (path.starts_with('/')) return normalized_path(path);
  std::error_code error;
  const std::string cwd = std::filesystem::current_path(error).string();
  return normalized_path(joined_path(error ? "/" : cwd, path));
}

bool is_inside(const std::string& root, const std::string& path) {
  if (root == "/") return true;
  return path == root || (path.starts_with(root) && path.size() > root.size() &&
                          path[root.size()] == '/');
}

model::Suppression config_suppression(model::Tool tool, const ConfigText& file,
                                      std::uint32_t line,
                                      std::uint32_t column) {
  model::Suppression s;
  s.tool = tool;
  s.scope = model::Scope::config;
  s.path = file.path;
  s.line = line;
  s.end_line = line;
  s.column = column;
  s.suppressed = tools::this_line(line);
  return s;
}

model::ScanError config_problem(const ConfigText& file, std::uint32_t line,
                                std::uint32_t column,
                                std::string_view message) {
  std::string text = "line " + std::to_string(line) + ", column " +
                     std::to_string(column) + ": ";
  text += message;
  return model::ScanError{file.path.str(), std::move(text)};
}

Justifications Justifications::from(const comments::Extraction& extraction) {
  Justifications found;
  for (const comments::Comment& comment : extraction.comments) {
    found.add(comment.line, comment.text, comment.own_line);
  }
  return found;
}

void Justifications::add(std::uint32_t line, std::string_view text,
                         bool own_line) {
  Entry entry{line, text, own_line};
  if (entries_.empty() || entries_.back().line < line) {
    entries_.push_back(entry);
    return;
  }
  const auto at = std::lower_bound(
      entries_.begin(), entries_.end(), line,
      [](const Entry& e, std::uint32_t l) { return e.line < l; });
  if (at != entries_.end() && at->line == line) return;  // the first stays
  entries_.insert(at, entry);
}

const Justifications::Entry* Justifications::at(std::uint32_t line) const {
  const auto found = std::lower_bound(
      entries_.begin(), entries_.end(), line,
      [](const Entry& e, std::uint32_t l) { return e.line < l; });
  if (found == entries_.end() || found->line != line) return nullptr;
  return &*found;
}

std::optional<std::string> Justifications::reason_for(
    std::uint32_t line) const {
  if (const Entry* same = at(line); same != nullptr && !same->own_line) {
    return tools::normalize_reason(same->text);
  }
  // The comment lines right above, nearest last, read top down.
  std::uint32_t first = line;
  while (first > 1) {
    const Entry* above = at(first - 1);
    if (above == nullptr || !above->own_line) break;
    --first;
  }
  if (first == line) return std::nullopt;
  std::string joined;
  for (std::uint32_t l = first; l < line; ++l) {
    joined += at(l)->text;
    joined += ' ';
  }
  return tools::normalize_reason(joined);
}

}  // namespace hushtally::configs
