#include "platform/platform.h"

#include "platform/file_names.h"

namespace jabberix {

bool Platform::fileExists(std::string_view name) { return name.empty() || regularFileReadable(name); }

std::unique_ptr<TextReader> Platform::openTextFile(std::string_view name) { return openFileReader(name); }

std::vector<std::string> Platform::findFiles(std::string_view pattern) { return findMatchingFiles(pattern); }

}  // namespace jabberix
