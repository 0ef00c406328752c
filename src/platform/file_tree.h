// The few questions that name resolution and the directory search ask of a
// file system (file_names.h), so that the real one (LinuxFileTree) or a
// tree that a test lays out in memory can answer them alike.
//
// Paths are as file_names.cc builds them: '/' separates components, a
// leading '/' starts at the root, anything else at the working directory.
// Failures are errno values (ENOENT, ENOTDIR, EACCES, ELOOP, ...), 0 for
// none.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text_reader.h"

namespace jabberix {

/// What a path is once links are followed.
enum class FileKind : std::uint8_t { Regular, Directory, Other };

/// The failure of opening a file that is not a regular one (nor a directory).
inline constexpr int kNotRegularFile = -1;

/// An entry of a listing: its name, and what it is when the listing says so
/// without a look-up. For a link, or in a directory that cannot be searched,
/// none: kindOf() looks it up, or says why it cannot.
struct DirectoryEntry {
  std::string_view name;
  std::optional<FileKind> kind;
};

/// An open directory, let go of when the object goes.
class DirectoryListing {
 public:
  virtual ~DirectoryListing() = default;
  /// Calls visit(entry) for every entry but "." and "..", from the first, in
  /// the directory's own order (no order is promised). 0, or the errno of a
  /// failed read, after which the entries are not all visited.
  virtual int forEachEntry(const std::function<void(const DirectoryEntry&)>& visit) = 0;
  /// What the entry of that name is, links followed: 0 and *kind, or the
  /// errno of the failed look-up.
  virtual int kindOf(std::string_view entry, FileKind* kind) = 0;
};

class FileTree {
 public:
  virtual ~FileTree() = default;

  /// True when anything of that name is there; a link counts as itself,
  /// whether or not it leads anywhere.
  virtual bool exists(const std::string& path) = 0;
  /// What the path is, links followed: 0 and *kind, or the errno.
  virtual int kindOf(const std::string& path, FileKind* kind) = 0;
  /// Opens a directory ("" the working directory) to list it: the listing,
  /// or nullptr and the errno in *error.
  virtual std::unique_ptr<DirectoryListing> openDirectory(const std::string& path, int* error) = 0;
  /// Opens the path for reading: its bytes, or nullptr and the errno in
  /// *error (EISDIR for a directory, kNotRegularFile for any other kind of
  /// file that is not a regular one). name: how read failures name the file.
  virtual std::unique_ptr<ByteSource> openFile(const std::string& path, std::string_view name, int* error) = 0;
};

}  // namespace jabberix
