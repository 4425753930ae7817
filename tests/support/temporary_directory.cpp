/*
 * Creates a directory for a test and deletes it, contents first, when its owner goes.
 */
#include "temporary_directory.hpp"

#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>

namespace Ondrel::Testing {

std::string child_path(const std::string& parent, const std::string& name) {
  gchar* built = g_build_filename(parent.c_str(), name.c_str(), nullptr);
  std::string path(built);
  g_free(built);
  return path;
}

int mode_of(const std::string& path) {
  GStatBuf status;
  // The mask also keeps the setuid, setgid and sticky bits.
  return g_lstat(path.c_str(), &status) == 0 ? static_cast<int>(status.st_mode & 07777) : -1;
}

void remove_tree(const std::string& path) {
  GStatBuf status;
  // With lstat a link to a directory is not a directory, so it is removed itself and its target
  // stays. The empty path comes from a failed creation.
  if (path.empty() || g_lstat(path.c_str(), &status) != 0) return;
  if (S_ISDIR(status.st_mode)) {
    if (GDir* dir = g_dir_open(path.c_str(), 0, nullptr)) {
      while (const gchar* name = g_dir_read_name(dir)) remove_tree(child_path(path, name));
      g_dir_close(dir);
    }
  }
  // A directory can be removed only once it is empty.
  g_remove(path.c_str());
}

TemporaryDirectory::TemporaryDirectory() {
  gchar* made = g_dir_make_tmp("ondrel-test-XXXXXX", nullptr);
  path_ = made != nullptr ? made : "";
  g_free(made);
}

TemporaryDirectory::~TemporaryDirectory() { remove_tree(path_); }

}  // namespace Ondrel::Testing
