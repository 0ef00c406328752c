// Whether a named file can be opened for reading, asked before a script or a
// source file is opened so that the caller can say "File not found".
#pragma once

#include <string_view>

#include "platform/platform.h"

namespace jabberix {

/// True for the empty name (standard input, which is neither read nor
/// closed) and for a readable regular file, which is opened and closed again
/// at once. Nothing is written and no error is left pending.
inline bool fileExists(Platform& platform, std::string_view name) {
  return platform.fileOpenError(name) == 0;
}

}  // namespace jabberix
