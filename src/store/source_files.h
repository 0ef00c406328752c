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
#include "platform/messages.h"
#include "util/strings.h"
#include "util/utf8.h"

namespace jabberix {

/// What the loaders read and change besides the store.
struct SourceLoad {
  Platform& platform;
  const LoadSettings& settings;
  PhraseStore& store;
  std::uint16_t& sourceFileCount;
  Messages& messages;
  /// The user has been told that text was passed over for want of room:
  /// that is said once, where it first happens.
  bool passedOverTold = false;
};

/// Tells the user, once a run, that the store can take no more and that
/// the text of this source (from this line on, when line is not 0) and of
/// every later one is passed over. source "" is standard input.
void tellPassedOver(SourceLoad& load, std::string_view source, std::uint32_t line);

/// Tells the user that this many lines of the source (when not 0) were
/// longer than the bound and lost their ends, and how to keep all of its
/// text. source "" is standard input.
void tellCutLines(SourceLoad& load, std::string_view source, std::uint64_t lines);

/// Writes "Parsing: " and the pattern, upper-cased, then loads every
/// matching file in bytewise order of names. The pattern is as the user
/// typed it, so that its names are found as typed first (file_names.h). A
/// pattern that matches nothing, or whose directory cannot be searched, is
/// a mistake of the user's.
void loadFileSet(SourceLoad& load, std::string_view typed);

/// True for every byte but the ASCII letters and the space.
inline bool isStripCharacter(char c) { return !(c == ' ' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')); }

/// The line with tabs and '-' made spaces and every strip character
/// deleted, then trimmed.
std::string stripToWords(std::string_view line);

/// stripToWords() for UTF-8 text: the letters and marks of every script are
/// kept, a space of any script becomes a space as a tab does, and every
/// other character (a byte that starts no sequence too) is deleted.
std::string stripToWordsUtf8(std::string_view line);

/// Bytes a line is read with under --utf8: the bound and the most that a
/// character crossing it can have beyond it, so that the cut can fall
/// before that character.
inline constexpr std::size_t kUtf8LineRead = kTextBound + 3;

/// A line read with kUtf8LineRead bytes, cut before the character that
/// would cross the bound.
inline std::string_view cutUtf8Line(std::string_view line) {
  return line.substr(0, utf8CutLength(line, kTextBound));
}

}  // namespace jabberix
