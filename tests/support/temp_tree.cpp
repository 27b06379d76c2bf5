/*
 * Builds temporary directory trees and switches the working directory, undoing both in
 * destructors. Setup errors throw, except that file stream errors go unreported, while cleanup
 * ignores errors because a destructor must not throw.
 */
#include "support/temp_tree.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>

namespace hushtally::testing {

TempTree::TempTree(
    const std::vector<std::pair<std::string, std::string>>& files) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "hushtally-test-XXXXXX")
          .string();
  // mkdtemp replaces the X's in place, so pattern holds the real directory name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  root_ = pattern;
  for (const auto& [name, content] : files) {
    if (!name.empty() && name.back() == '/') {
      std::filesystem::create_directories(root_ / name);
    } else {
      write(name, content);
    }
  }
}

TempTree::~TempTree() {
  std::error_code ignored;
  // Tests may have removed permissions; give them back so removal works.
  for (auto it = std::filesystem::recursive_directory_iterator(
           root_, std::filesystem::directory_options::skip_permission_denied,
           ignored);
       it != std::filesystem::recursive_directory_iterator();
       it.increment(ignored)) {
    // Rights are added before the next increment descends into the directory. Symlinks are left
    // out because permissions follows them and would change a target outside the tree.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      std::filesystem::permissions(it->path(),
                                   std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
  }
  // The iterator yields only entries below root_, so the root needs its own call.
  std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(root_, ignored);
}

void TempTree::write(const std::string& relative,
                     const std::string& content) const {
  // The name must not start with '/', since joining an absolute path would discard root_.
  const std::filesystem::path path = root_ / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

ScopedCwd::ScopedCwd(const std::filesystem::path& dir)
    : previous_(std::filesystem::current_path()) {
  // The working directory belongs to the whole process, so nested objects must end in reverse
  // order.
  std::filesystem::current_path(dir);
}

ScopedCwd::~ScopedCwd() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

}  // namespace hushtally::testing
