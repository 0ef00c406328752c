#include "platform/linux_file_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/failure.h"
#include "platform/fd_source.h"

namespace jabberix {

namespace {

FileKind kindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::Regular;
  if (S_ISDIR(mode)) return FileKind::Directory;
  return FileKind::Other;
}

/// An open directory stream, closed again when the listing goes.
class LinuxListing : public DirectoryListing {
 public:
  explicit LinuxListing(DIR* d) : d_(d) {}
  ~LinuxListing() override { closedir(d_); }
  LinuxListing(const LinuxListing&) = delete;
  LinuxListing& operator=(const LinuxListing&) = delete;

  int forEachEntry(const std::function<void(std::string_view)>& visit) override {
    rewinddir(d_);
    errno = 0;
    while (dirent* e = readdir(d_)) {
      std::string_view n = e->d_name;
      if (n != "." && n != "..") visit(n);
      errno = 0;
    }
    return errno;
  }

  int kindOf(std::string_view entry, FileKind* kind) override {
    // Relative to the open directory: one look-up, not the whole path again.
    struct stat st;
    if (fstatat(dirfd(d_), std::string(entry).c_str(), &st, 0) != 0) return errno;
    *kind = kindOfMode(st.st_mode);
    return 0;
  }

 private:
  DIR* d_;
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
  DIR* d = opendir(path.empty() ? "." : path.c_str());
  if (d == nullptr) {
    *error = errno;
    return nullptr;
  }
  *error = 0;
  // Closed again should there be no memory for the listing.
  std::unique_ptr<DIR, int (*)(DIR*)> opened(d, closedir);
  auto listing = std::make_unique<LinuxListing>(d);
  opened.release();
  return listing;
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
