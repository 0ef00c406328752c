// Source text files: every file a wildcard pattern matches is read line by
// line and its running text re-wrapped into phrases that fit the store.
// Line ends play no part in where a phrase ends; a phrase is handed to the
// store whenever the next word would not fit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "store/load_settings.h"
#include "store/phrase_store.h"

namespace jabberix {

/// What the loaders read and change besides the store.
struct SourceLoad {
  Platform& platform;
  const LoadSettings& settings;
  PhraseStore& store;
  std::uint16_t& sourceFileCount;
};

/// Writes "Parsing: " and the pattern, then loads every matching file in
/// bytewise order of names.
void loadFileSet(SourceLoad& load, std::string_view pattern);

/// Loads one file. A name that names no readable file writes
/// "File not found: " and ends the program with status 1. A file whose text
/// reached a wrap point is announced as "Source File #N: name".
void loadSourceFile(SourceLoad& load, std::string_view name);

/// True for every byte but the ASCII letters and the space.
inline bool isStripCharacter(char c) { return !(c == ' ' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')); }

/// The line with tabs and '-' made spaces and every strip character
/// deleted, then trimmed.
std::string stripToWords(std::string_view line);

}  // namespace jabberix
