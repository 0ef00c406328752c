#include "store/source_files.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "platform/failure.h"
#include "platform/file_names.h"
#include "util/strings.h"

namespace jabberix {

namespace {

/// The spaces of one line and the copying of its stretches, with the
/// library's searches and copies.
class LineScan {
 public:
  LineScan(const char* text, std::size_t size) : text_(text), size_(size) {}

  /// The last space in [from, to], or -1 when there is none; from <= to <
  /// the size.
  std::ptrdiff_t lastSpace(std::size_t from, std::size_t to) const {
    const void* hit = memrchr(text_ + from, ' ', to - from + 1);
    return hit != nullptr ? static_cast<const char*>(hit) - text_ : -1;
  }

  /// The first space at `from` or later, or the size.
  std::size_t nextSpace(std::size_t from) const {
    if (from >= size_) return size_;
    const void* hit = std::memchr(text_ + from, ' ', size_ - from);
    return hit != nullptr ? static_cast<std::size_t>(static_cast<const char*>(hit) - text_) : size_;
  }

  /// Copies the n bytes at `from` to `to`.
  void copy(char* to, std::size_t from, std::size_t n) const {
    std::memcpy(to, text_ + from, n);
  }

 private:
  const char* text_;
  std::size_t size_;
};

/// The running state of one file: phrases never span two files.
///
/// A line is cut into pieces: its first word, then each space with the
/// word after it (a run of spaces gives pieces of one space). A piece goes
/// on the running phrase while the wrap column, which counts every byte of
/// every piece, stays below 80; the piece that would reach it hands the
/// phrase over first, and its leading space is then left out. A line adds a
/// space to the phrase at its end, which the column does not count.
///
/// The pieces that fit are a stretch of the line as it stands, so a line is
/// taken a stretch at a time: each is found by one search for the last
/// space before the wrap column and copied at once, and most lines are one
/// stretch. The test beside this file holds it to a piece-by-piece reading.
class Rewrapper {
 public:
  explicit Rewrapper(SourceLoad& load) : load_(load) {}

  /// Re-wraps one trimmed line of at most kTextBound bytes. False when the
  /// store filled up or memory ran short: the load stops there.
  bool addLine(std::string_view line) {
    const auto size = static_cast<std::ptrdiff_t>(line.size());
    if (size == 0) {
      // An empty line is one piece: the space that ends it.
      if (wrapColumn_ >= kLastColumn && !wrap()) return false;
      if (wrapColumn_ != 1 && size_ < kTextBound) buffer_[size_++] = ' ';
      ++wrapColumn_;
    }
    const LineScan scan(line.data(), line.size());
    std::ptrdiff_t at = 0;  // the first byte not yet taken
    while (at < size) {
      // Every piece from `at` on that ends at or before `fits` goes on.
      const std::ptrdiff_t fits = at + kLastColumn - wrapColumn_;
      if (size <= fits) {
        append(scan, at, size - at);
        wrapColumn_ += static_cast<std::int32_t>(size - at);
        break;
      }
      // The piece that does not fit begins at the last space in
      // (at, fits], or at `at` itself when there is none.
      std::ptrdiff_t cut = at;
      if (fits > at) {
        std::ptrdiff_t space = scan.lastSpace(static_cast<std::size_t>(at + 1), static_cast<std::size_t>(fits));
        if (space >= 0) cut = space;
      }
      append(scan, at, cut - at);
      if (!wrap()) return false;
      // That piece starts the new phrase whatever its length, without its
      // leading space.
      const auto end = static_cast<std::ptrdiff_t>(scan.nextSpace(static_cast<std::size_t>(cut + 1)));
      const std::ptrdiff_t from = line[static_cast<std::size_t>(cut)] == ' ' ? cut + 1 : cut;
      wrapColumn_ = static_cast<std::int32_t>(1 + (end - cut));
      at = end;
      // The rest of the line mostly fits after it: then the two go on as
      // one stretch, by one copy.
      if (size <= at + kLastColumn - wrapColumn_) {
        append(scan, from, size - from);
        wrapColumn_ += static_cast<std::int32_t>(size - at);
        break;
      }
      append(scan, from, end - from);
    }
    if (size_ < kTextBound) buffer_[size_++] = ' ';
    return true;
  }

  /// The end of the file: what the buffer holds becomes the last phrase.
  void finish() {
    if (size_ != 0 && !(size_ == 1 && buffer_[0] == ' ')) handOver();
  }

  bool wrapped() const { return wrapped_; }

 private:
  // A piece fits while the wrap column after it stays below 80.
  static constexpr std::int32_t kLastColumn = static_cast<std::int32_t>(kPhraseLength) - 1;

  /// n bytes of the line from `from` on the phrase; those beyond the
  /// buffer's bound are lost.
  void append(const LineScan& scan, std::ptrdiff_t from, std::ptrdiff_t n) {
    std::size_t k = std::min(static_cast<std::size_t>(n), kTextBound - size_);
    scan.copy(buffer_.data() + size_, static_cast<std::size_t>(from), k);
    size_ += k;
  }

  /// Hands the phrase over at a wrap point. False when the store can take
  /// no more.
  bool wrap() {
    handOver();
    wrapColumn_ = 1;
    if (load_.store.outOfMemory() || load_.store.full()) return false;
    wrapped_ = true;
    return true;
  }

  /// The buffer to the store; what the store takes leaves the buffer empty.
  void handOver() {
    if (load_.store.storeFromBuffer({buffer_.data(), size_}, load_.messages)) size_ = 0;
  }

  SourceLoad& load_;
  // The first size_ bytes hold the phrase. Past the bound there is room for
  // a copy of a phrase's length from any byte, and for the store to take a
  // whole block's worth; cleared, so that what a block holds past its
  // phrase is the same every run.
  std::array<char, kTextBound + kPhraseLength> buffer_{};
  std::size_t size_ = 0;
  std::int32_t wrapColumn_ = 1;
  bool wrapped_ = false;
};

}  // namespace

std::string stripToWords(std::string_view line) {
  std::string kept;
  kept.reserve(line.size());
  for (char c : line) {
    if (c == '\t' || c == '-') c = ' ';
    if (!isStripCharacter(c)) kept.push_back(c);
  }
  return std::string(trim(kept));
}

std::string stripToWordsUtf8(std::string_view line) {
  std::string kept;
  kept.reserve(line.size());
  for (std::size_t at = 0; at < line.size();) {
    const Utf8Char c = utf8CharAt(line, at);
    if (c.code == '\t' || c.code == '-' || (c.wellFormed && isUnicodeSpace(c.code))) {
      kept.push_back(' ');
    } else if (c.wellFormed && isUnicodeLetterOrMark(c.code)) {
      kept.append(line.substr(at, c.size));
    }
    at += c.size;
  }
  return std::string(trim(kept));
}

void tellPassedOver(SourceLoad& load, std::string_view source, std::uint32_t line) {
  if (load.passedOverTold) return;
  load.passedOverTold = true;
  std::string where = source.empty() ? std::string(kStandardInputName) : escapedName(source);
  if (line != 0) {
    where += ':';
    where += std::to_string(line);
  }
  load.messages.complain(where +
                         (load.store.full() ? ": the phrase store is full (" + std::to_string(kMaxPhrases) + " phrases)"
                                            : ": no memory is left for phrases") +
                         "; the text from here on is passed over");
}

void tellCutLines(SourceLoad& load, std::string_view source, std::uint64_t lines) {
  if (lines == 0) return;
  const std::string where = source.empty() ? std::string(kStandardInputName) : escapedName(source);
  const std::string bound = std::to_string(kTextBound);
  load.messages.complain(where + ": " + std::to_string(lines) +
                         (lines == 1 ? " line longer than " + bound + " bytes was cut to its first "
                                     : " lines longer than " + bound + " bytes were cut to their first ") +
                         bound + "; folding the text (fold -s -w 250) keeps all of it");
}

namespace {

/// Loads one file: name as the user wrote it, path where resolveName()
/// found it.
void loadNamedFile(SourceLoad& load, std::string_view name, const std::string& path) {
  if (load.store.outOfMemory() || load.store.full()) {
    tellPassedOver(load, name, 0);
    return;
  }
  int error = 0;
  std::unique_ptr<TextReader> file = openResolvedFile(load.platform.fileTree(), name, path, error);
  if (file == nullptr) {
    load.messages.unopenedFile("File not found: \"" + std::string(name) + "\"",
                               isMissing(error) ? "" : "cannot open " + quotedName(name) + ": " + fileProblemText(error));
    throw ProgramExit{1};
  }
  Rewrapper rewrap(load);
  bool stopped = false;
  std::string stripped;
  std::uint32_t lineNumber = 0;
  const bool utf8 = load.settings.utf8;
  std::uint64_t cutLines = 0;
  while (!file->atEnd()) {
    const std::string_view read = utf8 ? file->nextLine(kUtf8LineRead) : file->nextLine(kTextBound);
    std::string_view line = utf8 ? cutUtf8Line(read) : read;
    ++lineNumber;
    if (file->lastLineCut() || line.size() < read.size()) ++cutLines;
    if (load.settings.stripPunctuation) {
      stripped = utf8 ? stripToWordsUtf8(line) : stripToWords(line);
      line = stripped;
    }
    if (!rewrap.addLine(trim(line))) {
      stopped = true;
      tellPassedOver(load, name, lineNumber);
      break;
    }
  }
  if (!stopped) rewrap.finish();
  file->close();
  tellCutLines(load, name, cutLines);
  if (rewrap.wrapped()) {
    ++load.sourceFileCount;
    load.messages.note("Source File #" + std::to_string(load.sourceFileCount) + ": " + std::string(name));
  }
}

}  // namespace

void loadFileSet(SourceLoad& load, std::string_view typed) {
  const std::string pattern = upperCase(typed);
  load.messages.note("Parsing: " + pattern);
  std::string_view directory = directoryPart(typed);
  // The directory is found once: the search and every file of it start
  // from where it is on disk, so that no name is taken apart again
  // component by component. (A name holding a NUL byte names nothing and is
  // left to the search to turn down.)
  std::string path;
  int unlisted = 0;
  if (!directory.empty() && typed.find('\0') == std::string_view::npos)
    path = resolveName(load.platform.fileTree(), directory, &unlisted);
  else
    path = directory;
  const std::size_t pathSize = path.size();
  int searchError = 0;
  std::vector<UnreachedEntry> unreached;
  const NameList names =
      load.platform.findFiles(path.append(typed.substr(directory.size())), searchError, unreached);
  // A directory that was not found because the one above it could not be
  // listed: that is the reason to give, not its absence.
  if (isMissing(searchError) && unlisted != 0) searchError = unlisted;
  if (searchError != 0) {
    load.messages.mistake("cannot search the directory of " + quotedName(pattern) + ": " +
                          fileProblemText(searchError));
  } else if (names.empty() && unreached.empty()) {
    load.messages.mistake("no file matches " + quotedName(pattern));
  }
  // Each file is named by the directory part as the messages show it and
  // the entry's own name.
  const std::string_view shownDirectory = std::string_view(pattern).substr(0, directory.size());
  for (const UnreachedEntry& entry : unreached)
    load.messages.mistake("cannot open " + quotedName(std::string(shownDirectory) + entry.name) + ": " +
                          fileProblemText(entry.error));
  std::string name;
  for (std::size_t i = 0; i < names.size(); ++i) {
    name.assign(pattern, 0, directory.size()).append(names[i]);
    path.resize(pathSize);
    loadNamedFile(load, name, path.append(names[i]));
  }
}

}  // namespace jabberix
