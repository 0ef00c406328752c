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
    const char* text = line.data();
    const auto size = static_cast<std::ptrdiff_t>(line.size());
    if (size == 0) {
      // An empty line is one piece: the space that ends it.
      if (wrapColumn_ >= kLastColumn && !wrap()) return false;
      if (wrapColumn_ != 1) append(" ", 1);
      ++wrapColumn_;
    }
    std::ptrdiff_t at = 0;  // the first byte not yet taken
    while (at < size) {
      // Every piece from `at` on that ends at or before `fits` goes on.
      const std::ptrdiff_t fits = at + kLastColumn - wrapColumn_;
      if (size <= fits) {
        append(text + at, size - at);
        wrapColumn_ += static_cast<std::int32_t>(size - at);
        break;
      }
      // The piece that does not fit begins at the last space in
      // (at, fits], or at `at` itself when there is none.
      std::ptrdiff_t cut = at;
      if (fits > at) {
        const void* space = memrchr(text + at + 1, ' ', static_cast<std::size_t>(fits - at));
        if (space != nullptr) cut = static_cast<const char*>(space) - text;
      }
      append(text + at, cut - at);
      if (!wrap()) return false;
      // That piece starts the new phrase whatever its length, without its
      // leading space.
      const void* next = cut + 1 < size ? std::memchr(text + cut + 1, ' ', static_cast<std::size_t>(size - cut - 1)) : nullptr;
      const std::ptrdiff_t end = next != nullptr ? static_cast<const char*>(next) - text : size;
      const std::ptrdiff_t from = text[cut] == ' ' ? cut + 1 : cut;
      append(text + from, end - from);
      wrapColumn_ = static_cast<std::int32_t>(1 + (end - cut));
      at = end;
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

  /// n more bytes on the phrase; those beyond the buffer's bound are lost.
  void append(const char* bytes, std::ptrdiff_t n) {
    std::size_t k = std::min(static_cast<std::size_t>(n), kTextBound - size_);
    std::memcpy(buffer_.data() + size_, bytes, k);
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
    if (load_.store.storePhraseText({buffer_.data(), size_}, load_.messages)) size_ = 0;
  }

  SourceLoad& load_;
  std::array<char, kTextBound> buffer_;  // the first size_ bytes hold the phrase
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

void loadFileSet(SourceLoad& load, std::string_view pattern) {
  load.messages.note("Parsing: " + std::string(pattern));
  std::string directory(directoryPart(pattern));
  int searchError = 0;
  const NameList names = load.platform.findFiles(pattern, searchError);
  if (searchError != 0) {
    load.messages.complain("cannot search the directory of " + quotedName(pattern) + ": " +
                           fileProblemText(searchError));
  } else if (names.empty()) {
    load.messages.complain("no file matches " + quotedName(pattern));
  }
  std::string name;
  for (std::size_t i = 0; i < names.size(); ++i) {
    name.assign(directory).append(names[i]);
    loadSourceFile(load, name);
  }
}

void loadSourceFile(SourceLoad& load, std::string_view name) {
  if (load.store.outOfMemory() || load.store.full()) {
    tellPassedOver(load, name, 0);
    return;
  }
  if (int error = load.platform.fileOpenError(name); error != 0) {
    load.messages.problem("File not found: \"" + std::string(name) + "\"");
    if (!isMissing(error)) load.messages.complain("cannot open " + quotedName(name) + ": " + fileProblemText(error));
    throw ProgramExit{1};
  }
  std::unique_ptr<TextReader> file = load.platform.openTextFile(name);
  Rewrapper rewrap(load);
  bool stopped = false;
  std::string stripped;
  std::uint32_t lineNumber = 0;
  while (!file->atEnd()) {
    std::string_view line = file->nextLine(kTextBound);
    ++lineNumber;
    if (load.settings.stripPunctuation) {
      stripped = stripToWords(line);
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
  if (rewrap.wrapped()) {
    ++load.sourceFileCount;
    load.messages.note("Source File #" + std::to_string(load.sourceFileCount) + ": " + std::string(name));
  }
}

}  // namespace jabberix
