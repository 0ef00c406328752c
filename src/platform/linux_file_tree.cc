#include "platform/linux_file_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/failure.h"
#include "platform/fd_source.h"

namespace jabberix {

namespace {

FileKind kindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::Regular;
  if (S_ISDIR(mode)) return FileKind::Directory;
  return FileKind::Other;
}

/// An open directory, read by getdents64 into a buffer on the stack: a
/// listing costs its opening, a read or two and its closing, where a
/// directory stream also looks the directory up again, seeks, and takes
/// and gives back a buffer of 32 KB on the heap.
class LinuxListing : public DirectoryListing {
 public:
  explicit LinuxListing(int fd) : fd_(fd) {}
  ~LinuxListing() override { close(fd_); }
  LinuxListing(const LinuxListing&) = delete;
  LinuxListing& operator=(const LinuxListing&) = delete;

  int forEachEntry(const std::function<void(std::string_view)>& visit) override {
    // A second pass starts from the first entry again.
    if (read_ && lseek(fd_, 0, SEEK_SET) != 0) return errno;
    read_ = true;
    alignas(dirent64) char buffer[8192];
    for (;;) {
      const ssize_t got = getdents64(fd_, buffer, sizeof buffer);
      if (got == 0) return 0;
      if (got < 0) {
        if (errno == EINTR) continue;
        // A directory removed while it is read ends there, as a stream's
        // reading ends.
        return errno == ENOENT ? 0 : errno;
      }
      for (ssize_t at = 0; at < got;) {
        const auto* e = reinterpret_cast<const dirent64*>(buffer + at);
        at += e->d_reclen;
        // An entry numbered 0 is a deleted one, which a directory stream
        // passes over too.
        if (e->d_ino == 0) continue;
        std::string_view n = e->d_name;
        if (n != "." && n != "..") visit(n);
      }
    }
  }

  int kindOf(std::string_view entry, FileKind* kind) override {
    // Relative to the open directory: one look-up, not the whole path again.
    struct stat st;
    if (fstatat(fd_, std::string(entry).c_str(), &st, 0) != 0) return errno;
    *kind = kindOfMode(st.st_mode);
    return 0;
  }

 private:
  int fd_;
  bool read_ = false;
};

}  // namespace

bool LinuxFileTree::exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

int LinuxFileTree::kindOf(const std::string& path, FileKind* kind, std::uint64_t* size) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return errno;
  *kind = kindOfMode(st.st_mode);
  if (size != nullptr) *size = *kind == FileKind::Regular ? static_cast<std::uint64_t>(st.st_size) : 0;
  return 0;
}

std::unique_ptr<DirectoryListing> LinuxFileTree::openDirectory(const std::string& path, int* error) {
  // As a directory stream opens it: never blocking, nothing but a directory.
  int fd = open(path.empty() ? "." : path.c_str(), O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    *error = errno;
    return nullptr;
  }
  *error = 0;
  try {
    return std::make_unique<LinuxListing>(fd);
  } catch (...) {
    close(fd);  // no memory for the listing: the descriptor is not kept either
    throw;
  }
}

int LinuxFileTree::openError(const std::string& path, std::string_view name) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  if (close(fd) != 0) throw IoFailure{"close " + std::string(name), errno};
  return 0;
}

std::unique_ptr<ByteSource> LinuxFileTree::openFile(const std::string& path, std::string_view name, int* error) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = errno;
    return nullptr;
  }
  *error = 0;
  try {
    return std::make_unique<FdSource>(fd, std::string(name), true);
  } catch (...) {
    close(fd);  // no memory for the source: the descriptor is not kept either
    throw;
  }
}

}  // namespace jabberix
