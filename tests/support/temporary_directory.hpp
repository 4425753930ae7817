#pragma once

#include <string>

namespace Ondrel::Testing {

/// `parent`/`name`, joined with the platform's separator.
std::string child_path(const std::string& parent, const std::string& name);

/// The permission bits of `path` itself (links are not followed), or -1 when it is missing.
int mode_of(const std::string& path);

/// Removes `path` and everything below it, without following links.
void remove_tree(const std::string& path);

/// A fresh, private directory in the system's temporary folder, removed with its contents
/// when this goes out of scope.
class TemporaryDirectory {
public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::string& path() const { return path_; }

private:
  std::string path_;
};

}  // namespace Ondrel::Testing
