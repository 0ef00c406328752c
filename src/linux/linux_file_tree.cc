#include "linux/linux_file_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "linux/fd_source.h"

namespace jabberix {

namespace {

FileKind kindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::Regular;
  if (S_ISDIR(mode)) return FileKind::Directory;
  return FileKind::Other;
}

/// What an entry of a listing is, where the listing says so: not for a
/// link, nor on a file system that does not tell.
std::optional<FileKind> kindOfType(unsigned char type) {
  switch (type) {
    case DT_REG: return FileKind::Regular;
    case DT_DIR: return FileKind::Directory;
    case DT_LNK:
    case DT_UNKNOWN: return std::nullopt;
    default: return FileKind::Other;
  }
}

/// A regular file's bytes. A read that comes short once it has reached the
/// length the file had when it was opened is taken for the end, with no
/// further read to learn it.
class FileSource : public ByteSource {
 public:
  FileSource(int fd, std::string name, std::uint64_t size) : bytes_(fd, std::move(name), true), left_(size) {}

  std::size_t read(char* buffer, std::size_t size) override {
    if (ended_) return 0;
    const std::size_t got = bytes_.read(buffer, size);
    ended_ = known_ && got < size && got >= left_;
    left_ -= std::min<std::uint64_t>(got, left_);
    return got;
  }
  void close() override { bytes_.close(); }

 private:
  FdSource bytes_;
  std::uint64_t left_;  ///< of the length when opened
  bool known_ = left_ > 0;  ///< a length of 0 may be a file that does not tell (/proc)
  bool ended_ = false;
};

/// An open directory stream.
class LinuxListing : public DirectoryListing {
 public:
  explicit LinuxListing(DIR* dir) : dir_(dir) {}
  ~LinuxListing() override { closedir(dir_); }
  LinuxListing(const LinuxListing&) = delete;
  LinuxListing& operator=(const LinuxListing&) = delete;

  int forEachEntry(const std::function<void(const DirectoryEntry&)>& visit) override {
    // A second pass starts from the first entry again.
    if (read_) rewinddir(dir_);
    read_ = true;
    // The entries' kinds are told only where they can be reached.
    const bool searchable = faccessat(dirfd(dir_), ".", X_OK, AT_EACCESS) == 0;
    for (;;) {
      errno = 0;
      const struct dirent* e = readdir(dir_);
      if (e == nullptr) {
        // A directory removed while it is read ends there.
        return errno == ENOENT ? 0 : errno;
      }
      const std::string_view n = e->d_name;
      if (n != "." && n != "..") visit(DirectoryEntry{n, searchable ? kindOfType(e->d_type) : std::nullopt});
    }
  }

  int kindOf(std::string_view entry, FileKind* kind) override {
    // Relative to the open directory: one look-up, not the whole path again.
    struct stat st;
    if (fstatat(dirfd(dir_), std::string(entry).c_str(), &st, 0) != 0) return errno;
    *kind = kindOfMode(st.st_mode);
    return 0;
  }

 private:
  DIR* dir_;
  bool read_ = false;
};

}  // namespace

bool LinuxFileTree::exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

int LinuxFileTree::kindOf(const std::string& path, FileKind* kind) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return errno;
  *kind = kindOfMode(st.st_mode);
  return 0;
}

std::unique_ptr<DirectoryListing> LinuxFileTree::openDirectory(const std::string& path, int* error) {
  DIR* dir = opendir(path.empty() ? "." : path.c_str());
  if (dir == nullptr) {
    *error = errno;
    return nullptr;
  }
  *error = 0;
  try {
    return std::make_unique<LinuxListing>(dir);
  } catch (...) {
    closedir(dir);  // no memory for the listing: the stream is not kept either
    throw;
  }
}

std::unique_ptr<ByteSource> LinuxFileTree::openFile(const std::string& path, std::string_view name, int* error) {
  // Never blocking: a pipe or a device in a regular file's place is let go
  // again at once, as it is not one.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = errno;
    return nullptr;
  }
  struct stat st;
  *error = fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
  if (*error != 0) {
    close(fd);
    return nullptr;
  }
  try {
    return std::make_unique<FileSource>(fd, std::string(name), static_cast<std::uint64_t>(st.st_size));
  } catch (...) {
    close(fd);  // no memory for the source: the descriptor is not kept either
    throw;
  }
}

}  // namespace jabberix
