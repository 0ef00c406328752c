// The real file system as a FileTree: stat, directory streams and open.
#pragma once

#include "platform/file_tree.h"

namespace jabberix {

class LinuxFileTree : public FileTree {
 public:
  bool exists(const std::string& path) override;
  int kindOf(const std::string& path, FileKind* kind) override;
  std::unique_ptr<DirectoryListing> openDirectory(const std::string& path, int* error) override;
  std::unique_ptr<ByteSource> openFile(const std::string& path, std::string_view name, int* error) override;
};

}  // namespace jabberix
