#include "platform/file_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/failure.h"
#include "platform/fd_source.h"

namespace jabberix {

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

bool hasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

/// True when the path is a regular file. A failure other than a missing
/// entry is kept in *error, when asked for: the directory cannot be searched.
bool isRegularFile(const std::string& path, int* error) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return S_ISREG(st.st_mode);
  if (error != nullptr && *error == 0 && errno != ENOENT && errno != ENOTDIR) *error = errno;
  return false;
}

/// An open directory, closed again on every way out. A failure to open or
/// read it, or to look at one of its entries, other than a missing entry,
/// is kept in *error when asked for (the first one only): the directory
/// cannot be searched.
class Directory {
 public:
  Directory(const std::string& dir, int* error) : d_(opendir(dir.empty() ? "." : dir.c_str())), error_(error) {
    if (d_ == nullptr) note(errno);
  }
  ~Directory() {
    if (d_ != nullptr) closedir(d_);
  }
  Directory(const Directory&) = delete;
  Directory& operator=(const Directory&) = delete;

  bool isOpen() const { return d_ != nullptr; }
  /// Calls visit(name) for every entry but "." and "..", from the first.
  template <typename Visit>
  void forEachEntry(Visit visit) {
    rewinddir(d_);
    errno = 0;
    while (dirent* e = readdir(d_)) {
      std::string_view n = e->d_name;
      if (n != "." && n != "..") visit(n);
      errno = 0;
    }
    note(errno);
  }
  /// True when the entry is a regular file or a link to one.
  bool isRegularFile(const char* entry) {
    struct stat st;
    if (fstatat(dirfd(d_), entry, &st, 0) == 0) return S_ISREG(st.st_mode);
    if (errno != ENOENT && errno != ENOTDIR) note(errno);
    return false;
  }

 private:
  void note(int e) {
    if (e != 0 && error_ != nullptr && *error_ == 0) *error_ = e;
  }

  DIR* d_;
  int* error_;
};

/// The first entry of the directory, in bytewise order, that equals name
/// without regard to case; "" when there is none (or the directory cannot
/// be read). One pass, nothing kept but the best so far.
std::string firstEntryIgnoringCase(const std::string& dir, std::string_view name, int* error = nullptr) {
  std::string best;
  Directory d(dir, error);
  if (!d.isOpen()) return best;
  d.forEachEntry([&](std::string_view entry) {
    if (equalsIgnoringCase(entry, name) && (best.empty() || entry < best)) best.assign(entry);
  });
  return best;
}

/// dir joined with one more component; dir is "" (the working directory),
/// "/" or ends without a separator.
std::string join(const std::string& dir, std::string_view component) {
  if (dir.empty()) return std::string(component);
  if (dir.back() == '/') return dir + std::string(component);
  return dir + "/" + std::string(component);
}

/// Matches over bytes, '*' and '?', ASCII letters without case, in one
/// pass: on a mismatch it goes back to the last '*' and lets that take one
/// byte more, so no pattern costs more than length times length steps.
bool wildcardAt(std::string_view p, std::string_view n) {
  std::size_t pi = 0, ni = 0, starP = std::string_view::npos, starN = 0;
  while (ni < n.size()) {
    if (pi < p.size() && p[pi] == '*') {
      starP = pi++;
      starN = ni;
    } else if (pi < p.size() && (p[pi] == '?' || lowerAscii(p[pi]) == lowerAscii(n[ni]))) {
      ++pi;
      ++ni;
    } else if (starP != std::string_view::npos) {
      pi = starP + 1;
      ni = ++starN;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace

std::string_view directoryPart(std::string_view name) {
  std::size_t at = name.find_last_of("/\\");
  return at == std::string_view::npos ? std::string_view{} : name.substr(0, at + 1);
}

bool matchesWildcard(std::string_view pattern, std::string_view name) {
  if (!name.empty() && name.front() == '.' && (pattern.empty() || pattern.front() != '.'))
    return false;
  // "*.*" is the user's way of saying "every file": a name without a dot is
  // one of them, although the plain rules would want a dot.
  if (pattern == "*.*") return true;
  return wildcardAt(pattern, name);
}

std::string resolveName(std::string_view name) {
  std::string path;
  std::size_t i = 0;
  if (!name.empty() && isSeparator(name.front())) {
    path.assign(1, '/');  // not = "/": g++ 12 at -O3 warns falsely (-Wrestrict)
    while (i < name.size() && isSeparator(name[i])) ++i;
  }
  while (i < name.size()) {
    std::size_t stop = i;
    while (stop < name.size() && !isSeparator(name[stop])) ++stop;
    std::string_view component = name.substr(i, stop - i);
    std::string candidate = join(path, component);
    if (!exists(candidate) && component != "." && component != "..") {
      std::string entry = firstEntryIgnoringCase(path, component);
      if (!entry.empty()) candidate = join(path, entry);
    }
    path = std::move(candidate);
    i = stop;
    bool trailing = false;
    while (i < name.size() && isSeparator(name[i])) {
      ++i;
      trailing = true;
    }
    if (trailing && i == name.size()) path += '/';
  }
  return path;
}

int fileOpenError(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return ENOENT;
  std::string path = resolveName(name);
  if (path.empty()) return ENOENT;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return kNotRegularFile;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  if (close(fd) != 0) throw IoFailure{"close " + std::string(name), errno};
  return 0;
}

bool isMissing(int error) { return error == ENOENT || error == ENOTDIR; }

std::string fileProblemText(int error) {
  return error == kNotRegularFile ? std::string("not a regular file") : std::string(std::strerror(error));
}

std::unique_ptr<TextReader> openFileReader(std::string_view name) {
  std::string path = resolveName(name);
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw IoFailure{"open " + std::string(name), errno};
  return std::make_unique<TextReader>(std::make_unique<FdSource>(fd, std::string(name), true));
}

NameList findMatchingFiles(std::string_view pattern, int* searchError) {
  int ignored = 0;
  int& error = searchError != nullptr ? *searchError : ignored;
  error = 0;
  NameList found;
  if (pattern.find('\0') != std::string_view::npos) return found;
  std::string_view dirPart = directoryPart(pattern);
  std::string_view last = pattern.substr(dirPart.size());
  if (last.empty()) return found;
  std::string dir = dirPart.empty() ? std::string() : resolveName(dirPart);
  if (!hasWildcard(last)) {
    // The one file of that name: as written, or its first match without case.
    std::string entry(last);
    if (!exists(join(dir, entry))) entry = firstEntryIgnoringCase(dir, last, &error);
    if (!entry.empty() && isRegularFile(join(dir, entry), &error)) found.add(entry);
    return found;
  }
  Directory d(dir, &error);
  if (!d.isOpen()) return found;
  auto candidate = [&](std::string_view entry) {
    return entry.find('\\') == std::string_view::npos && matchesWildcard(last, entry);
  };
  // Two passes: the first measures the names, so that the list takes
  // exactly their room and never holds an old copy and a new one at once
  // while it grows; the second keeps the regular files among them.
  std::size_t names = 0;
  std::size_t bytes = 0;
  d.forEachEntry([&](std::string_view entry) {
    if (!candidate(entry)) return;
    ++names;
    bytes += entry.size() + 1;
  });
  found.reserve(names, bytes);
  d.forEachEntry([&](std::string_view entry) {
    if (candidate(entry) && d.isRegularFile(entry.data())) found.add(entry);
  });
  found.sort();
  return found;
}

}  // namespace jabberix
