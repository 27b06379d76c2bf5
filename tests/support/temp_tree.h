// A throwaway directory tree for filesystem tests, removed by its destructor.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace hushtally::testing {

class TempTree {
 public:
  // Creates every file (parents included) with its content; a name ending
  // in '/' creates an empty directory.
  explicit TempTree(
      const std::vector<std::pair<std::string, std::string>>& files = {});
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path operator/(const std::string& relative) const {
    return root_ / relative;
  }
  void write(const std::string& relative, const std::string& content) const;

 private:
  std::filesystem::path root_;
};

// Changes the working directory for the lifetime of the object.
class ScopedCwd {
 public:
  explicit ScopedCwd(const std::filesystem::path& dir);
  ~ScopedCwd();
  ScopedCwd(const ScopedCwd&) = delete;
  ScopedCwd& operator=(const ScopedCwd&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace hushtally::testing
