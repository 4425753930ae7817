/*
 * Replaces a file by writing a sibling and renaming it. The constructor settles the destination
 * and opens the descriptor, `write` keeps the first error instead of throwing, and `commit`
 * reports it. `discard` cleans up for both a failed commit and the destructor, and may run twice.
 */
#include <ondrel/export/atomic_file.hpp>

#include <errno.h>
#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <glibmm/fileutils.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace Ondrel::detail {

namespace {

std::string display_name(const std::string& path) {
  const std::unique_ptr<gchar, decltype(&g_free)> name(g_filename_display_name(path.c_str()), &g_free);
  return name.get();
}

// The file a symbolic link names, so that the link survives the replacement.
std::string resolved(const std::string& path) {
  // `g_lstat` looks at the link itself. When the link's target does not exist, `realpath` gives
  // null and the path is kept as it stands.
  GStatBuf link{};
  if (g_lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
  const std::unique_ptr<char, decltype(&free)> target(realpath(path.c_str(), nullptr), &free);
  return target ? std::string(target.get()) : path;
}

}  // namespace

// A throw here skips the destructor, but no descriptor is open by then, so nothing is left behind.
AtomicFile::AtomicFile(const std::string& path) : path_(path), destination_(resolved(path)) {
  const std::string& destination = destination_;
  GStatBuf existing{};
  const bool exists = g_stat(destination.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) fail(EISDIR);
  if (exists && !S_ISREG(existing.st_mode)) {
    in_place_ = true;
    written_ = destination;
    fd_ = g_open(destination.c_str(), O_WRONLY | O_CLOEXEC, 0);
  } else {
    const std::unique_ptr<gchar, decltype(&g_free)> folder(g_path_get_dirname(destination.c_str()), &g_free);
    const std::unique_ptr<gchar, decltype(&g_free)> base(g_path_get_basename(destination.c_str()), &g_free);
    // Staying in the destination's folder keeps both names on one file system, which a rename
    // needs.
    written_ = std::string(folder.get()) + G_DIR_SEPARATOR_S + "." + base.get() + ".XXXXXX";
    // Fills in the X's within `written_`, which from here on holds the real name.
    fd_ = g_mkstemp_full(&written_[0], O_WRONLY | O_CLOEXEC, 0666);
  }
  if (fd_ < 0) fail(errno);
  // A replaced file keeps its permissions.
  if (exists && !in_place_) fchmod(fd_, existing.st_mode & 07777);
}

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::write(const unsigned char* data, std::size_t size) {
  while (error_ == 0 && size > 0) {
    // The system may take fewer bytes than asked, so the loop goes on from where it stopped. A
    // result of zero counts as an I/O error, or the loop might never end.
    const ssize_t written = ::write(fd_, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error_ = written < 0 ? errno : EIO;
      break;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return error_ == 0;
}

void AtomicFile::commit() {
  // Synced before the rename, so that the destination's name never points at bytes still to reach
  // the disk.
  if (error_ == 0 && !in_place_ && fsync(fd_) != 0) error_ = errno;
  const int fd = fd_;
  // Cleared before closing, so that `discard` cannot close the same descriptor again.
  fd_ = -1;
  if (close(fd) != 0 && error_ == 0) error_ = errno;
  if (error_ == 0 && !in_place_ && g_rename(written_.c_str(), destination_.c_str()) != 0) error_ = errno;
  if (error_ != 0) {
    discard();
    fail(error_);
  }
  written_.clear();
}

void AtomicFile::fail(int error) const {
  throw Glib::FileError(static_cast<Glib::FileError::Code>(g_file_error_from_errno(error)),
                        "Could not write \u201c" + display_name(path_) + "\u201d: " + g_strerror(error));
}

void AtomicFile::discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  // A destination written in place is the device or pipe itself and must not be unlinked.
  if (!in_place_ && !written_.empty()) g_unlink(written_.c_str());
  written_.clear();
}

}  // namespace Ondrel::detail
