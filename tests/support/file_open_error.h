// Whether a name opens, as the loaders open it, for tests that only ask.
#pragma once

#include <memory>
#include <string_view>

#include "platform/file_names.h"

namespace jabberix::test_support {

/// 0 when openNamedFile() opens the name, else its error; nothing is left
/// open.
inline int fileOpenError(FileTree& files, std::string_view name) {
  int error = 0;
  std::unique_ptr<TextReader> reader = openNamedFile(files, name, error);
  if (reader != nullptr) reader->close();
  return error;
}

}  // namespace jabberix::test_support
