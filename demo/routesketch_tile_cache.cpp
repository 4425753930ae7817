/*
 * Picks the tile cache folder: the path is created first and checked afterwards, so an existing
 * folder must pass the same test as a new one.
 */
#include "routesketch_tile_cache.hpp"

#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Routesketch {

namespace {

bool is_private_directory(const std::string& path) {
  GStatBuf status;
  // lstat does not follow a symbolic link, so a link at this path fails S_ISDIR even when it
  // points to a directory.
  if (g_lstat(path.c_str(), &status) != 0) return false;
  return S_ISDIR(status.st_mode) && status.st_uid == geteuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

std::string tile_cache_directory(const std::string& parent) {
  gchar* built = g_build_filename(parent.c_str(), "routesketch", nullptr);
  const std::string path(built);
  g_free(built);
  g_mkdir_with_parents(path.c_str(), 0700);
  if (is_private_directory(path)) return path;
  g_warning("tile cache off: %s is not a private directory of this user", path.c_str());
  return {};
}

}  // namespace Routesketch
