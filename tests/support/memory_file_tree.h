// A file tree in memory that a test or a fuzzer lays out: files, folders,
// links, entries that cannot be read or looked into, and names that differ
// only in case. It answers as the Linux file system does (the same errno
// values, links followed as the kernel follows them, ".." the folder's
// real parent), without a system call, so that a fuzzer can give every
// input a tree of its own at memory speed.
//
// Entries are listed in the order they were made, not sorted, so that code
// that wants an order has to make it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_tree.h"

namespace jabberix::test_support {

class MemoryFileTree : public FileTree {
 public:
  /// The root folder alone, which is the working directory.
  MemoryFileTree();

  // Laying the tree out. A path is absolute or relative to the working
  // directory, '/' between its components; the folders on the way are made
  // as needed. An entry of the same name is replaced.

  /// A regular file of exactly these bytes.
  void file(std::string_view path, std::string_view bytes);
  /// A folder (nothing changes if there is one).
  void folder(std::string_view path);
  /// A symbolic link to target, which is read as the kernel reads it.
  void link(std::string_view path, std::string_view target);
  /// An entry that is neither a file nor a folder (a device, a pipe).
  void special(std::string_view path);
  /// A file loses (or gets back) the right to be read; a folder to be listed.
  void setReadable(std::string_view path, bool readable);
  /// A folder loses (or gets back) the right to look up its entries.
  void setSearchable(std::string_view path, bool searchable);
  /// Makes a folder (made as needed) the working directory.
  void changeDirectory(std::string_view path);
  /// Back to the root folder alone; the room already taken is kept.
  void clear();

  bool exists(const std::string& path) override;
  int kindOf(const std::string& path, FileKind* kind) override;
  std::unique_ptr<DirectoryListing> openDirectory(const std::string& path, int* error) override;
  std::unique_ptr<ByteSource> openFile(const std::string& path, std::string_view name, int* error) override;

 private:
  enum class Type : std::uint8_t { File, Folder, Link, Special };
  struct Node {
    Type type = Type::Folder;
    bool readable = true;
    bool searchable = true;
    std::size_t parent = 0;
    std::shared_ptr<const std::string> bytes;  ///< a file's bytes
    std::string target;                         ///< a link's target
    std::vector<std::pair<std::string, std::size_t>> entries;  ///< a folder's, in the order made
  };
  class Listing;

  /// What a node is once it is reached (a link's target is never a link).
  static FileKind kindOfType(Type type);

  /// The node a path reaches from start: 0 and *found, or the errno.
  /// followLast: a link in the last component is followed too.
  int walk(std::size_t start, std::string_view path, bool followLast, std::size_t* found, unsigned depth) const;
  int walk(std::string_view path, bool followLast, std::size_t* found) const;
  /// The entry of that name in a folder, or 0 (the root is no one's entry).
  std::size_t entry(std::size_t folder, std::string_view name) const;
  /// The node at path, made (with the folders on the way) as the type given;
  /// with create false, the one that is there (a link itself, not where it
  /// leads). Rights are not asked for: this is the test laying out.
  std::size_t make(std::string_view path, Type type, bool create = true);

  std::vector<Node> nodes_;
  std::size_t working_ = 0;
};

}  // namespace jabberix::test_support
