// Test fixtures on the real file system: a fresh directory of its own for
// each test, removed again at the end, and a way to work inside it.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace jabberix::test_support {

class TempDir {
 public:
  TempDir() {
    std::string base = std::filesystem::temp_directory_path().string() + "/jabberix-XXXXXX";
    if (mkdtemp(base.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = base;
  }
  ~TempDir() {
    std::error_code ignored;
    // Give back every permission a test took away, so that all of it goes.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }

  /// Writes a file of exactly these bytes; name is relative to the directory.
  /// Returns the full path.
  std::string file(std::string_view name, std::string_view bytes) const {
    std::string full = path_ + "/" + std::string(name);
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + full);
    return full;
  }

  /// Makes a directory (and any missing parents); returns its full path.
  std::string dir(std::string_view name) const {
    std::string full = path_ + "/" + std::string(name);
    std::filesystem::create_directories(full);
    return full;
  }

 private:
  std::string path_;
};

/// Works inside a directory for the life of the object. Each test runs in a
/// process of its own under ctest; the old directory comes back at the end
/// for a run of the whole test binary.
class InDirectory {
 public:
  explicit InDirectory(const std::string& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(old_, ignored);
  }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  std::filesystem::path old_;
};

}  // namespace jabberix::test_support
