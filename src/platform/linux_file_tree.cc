#include "platform/linux_file_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

/// An open directory stream.
class LinuxListing : public DirectoryListing {
 public:
  explicit LinuxListing(DIR* dir) : dir_(dir) {}
  ~LinuxListing() override { closedir(dir_); }
  LinuxListing(const LinuxListing&) = delete;
  LinuxListing& operator=(const LinuxListing&) = delete;

  int forEachEntry(const std::function<void(std::string_view)>& visit) override {
    // A second pass starts from the first entry again.
    if (read_) rewinddir(dir_);
    read_ = true;
    for (;;) {
      errno = 0;
      const struct dirent* e = readdir(dir_);
      if (e == nullptr) {
        // A directory removed while it is read ends there.
        return errno == ENOENT ? 0 : errno;
      }
      const std::string_view n = e->d_name;
      if (n != "." && n != "..") visit(n);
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

int LinuxFileTree::kindOf(const std::string& path, FileKind* kind, std::uint64_t* size) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return errno;
  *kind = kindOfMode(st.st_mode);
  if (size != nullptr) *size = *kind == FileKind::Regular ? static_cast<std::uint64_t>(st.st_size) : 0;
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
