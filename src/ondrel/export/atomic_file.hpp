#pragma once

#include <cstddef>
#include <string>

namespace Ondrel::detail {

/// A file that is written whole or not at all. The bytes go to a temporary file in the
/// destination's folder, moved over the destination by `commit` once they are on disk;
/// destroyed without a commit, the temporary file goes and the destination is untouched.
/// A destination that is a device or a pipe (not replaceable) is written in place. A
/// symbolic link is followed, so the file it names is replaced and the link stays.
///
/// Failures are Glib::FileError, with the code of the system's error and a message
/// naming the destination.
class AtomicFile {
public:
  /// Opens the temporary file; throws when the destination cannot be written (a missing or
  /// closed folder, a directory in its place).
  explicit AtomicFile(const std::string& path);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  /// Appends `size` bytes; false once a write has failed (`commit` then throws its error).
  bool write(const unsigned char* data, std::size_t size);
  /// Whether every write so far succeeded.
  bool good() const { return error_ == 0; }
  /// Flushes the bytes to disk and moves them over the destination; throws on any failure
  /// since the opening, and the destination is then as it was.
  void commit();

private:
  [[noreturn]] void fail(int error) const;
  void discard();

  std::string path_;
  std::string destination_;  // `path_`, or the file its link names
  std::string written_;  // the temporary file, or the destination itself when written in place
  int fd_ = -1;
  int error_ = 0;
  bool in_place_ = false;
};

}  // namespace Ondrel::detail
