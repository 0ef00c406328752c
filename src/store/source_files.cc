#include "store/source_files.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>


#include "platform/failure.h"
#include "platform/file_names.h"
#include "util/simd.h"
#include "util/strings.h"

namespace jabberix {

namespace {

// Lines and phrases are copied kCopySize bytes at a time, and the spaces of
// a line are found as bits: copies of a length that changes from piece to
// piece, and a scan that stops at the next space, cost a mispredicted
// branch each, most of the time it takes to re-wrap a piece.
constexpr std::size_t kCopySize = 32;

/// A prepared line (at most kTextBound bytes) with room to read kCopySize bytes
/// past any of its bytes, and a bit for each of its spaces.
class PaddedLine {
 public:
  explicit PaddedLine(std::string_view line) : size_(std::min(line.size(), kTextBound)) {
    if (size_ > 0) std::memcpy(bytes_.data(), line.data(), size_);
#if JABBERIX_SSE2
    const __m128i space = _mm_set1_epi8(' ');
    for (std::size_t at = 0; at < size_; at += 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes_.data() + at));
      auto bits = static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, space))));
      spaces_[at / 64] |= bits << (at % 64);
    }
#else
    for (std::size_t i = 0; i < size_; ++i) spaces_[i / 64] |= std::uint64_t{bytes_[i] == ' '} << (i % 64);
#endif
    // Only the line's own bytes count.
    if (size_ % 64 != 0) spaces_[size_ / 64] &= (std::uint64_t{1} << (size_ % 64)) - 1;
  }

  std::size_t size() const { return size_; }
  /// kCopySize bytes past any byte of the line may be read.
  const char* data() const { return bytes_.data(); }

  /// The first space at index `from` or later, or the size.
  std::size_t nextSpace(std::size_t from) const {
    if (from >= size_) return size_;
    std::size_t word = from / 64;
    std::uint64_t bits = spaces_[word] & (~std::uint64_t{0} << (from % 64));
    while (bits == 0) {
      if (++word == spaces_.size()) return size_;
      bits = spaces_[word];
    }
    return 64 * word + static_cast<std::size_t>(std::countr_zero(bits));
  }

 private:
  std::size_t size_;
  std::array<std::uint64_t, (kTextBound + 63) / 64> spaces_{};
  // Not cleared: the bytes past the line are copied along, never used.
  std::array<char, (kTextBound + kCopySize + 15) / 16 * 16> bytes_;
};

/// The running state of one file: phrases never span two files.
class Rewrapper {
 public:
  explicit Rewrapper(SourceLoad& load) : load_(load) { handOver_.reserve(kTextBound); }

  /// Cuts one prepared line into word pieces and re-wraps each. False when
  /// the store filled up or memory ran short: the load stops there.
  bool addLine(std::string_view text) {
    PaddedLine line(text);
    std::size_t start = 0;
    do {
      std::size_t stop = line.nextSpace(start + 1);
      if (!addPiece(line.data() + start, stop - start)) return false;
      start = stop;
    } while (start + 1 < line.size());
    if (size_ < kTextBound) buffer_[size_++] = ' ';
    return true;
  }

  /// The end of the file: what the buffer holds becomes the last phrase.
  void finish() {
    if (size_ != 0 && !(size_ == 1 && buffer_[0] == ' ')) handOver();
  }

  bool wrapped() const { return wrapped_; }

 private:
  /// One piece of k bytes, of which kCopySize more may be read.
  bool addPiece(const char* piece, std::size_t k) {
    if (static_cast<std::int32_t>(k) > (static_cast<std::int32_t>(kPhraseLength) - wrapColumn_) - 1) {
      handOver();
      wrapColumn_ = 1;
      if (load_.store.outOfMemory() || load_.store.full()) return false;
      wrapped_ = true;
    }
    // Only a piece's first byte can be a space, and only there can the wrap
    // column be 1: that space is not copied, but it is counted.
    std::size_t from = (piece[0] == ' ' && wrapColumn_ == 1) ? 1 : 0;
    // Bytes beyond the buffer's bound are lost.
    std::size_t n = std::min(k - from, kTextBound - size_);
    // Two calls, so that the common one has a size the compiler knows and
    // copies inline; one call with either size would be a library copy of a
    // varying length.
    if (n <= kCopySize) {
      std::memcpy(buffer_.data() + size_, piece + from, kCopySize);
    } else {
      std::memcpy(buffer_.data() + size_, piece + from, n);
    }
    size_ += n;
    wrapColumn_ += static_cast<std::int32_t>(k);
    return true;
  }

  /// The buffer to the store, which empties it when it stores it.
  void handOver() {
    handOver_.assign(buffer_.data(), size_);
    load_.store.storePhrase(handOver_, load_.messages);
    if (handOver_.empty()) size_ = 0;
  }

  SourceLoad& load_;
  std::array<char, kTextBound + kCopySize> buffer_;  // the first size_ bytes hold the phrase
  std::size_t size_ = 0;
  std::string handOver_;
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
  std::string line;  // one buffer for every line of the file
  line.reserve(kTextBound + 1);
  std::uint32_t lineNumber = 0;
  while (!file->atEnd()) {
    file->readLine(line, kTextBound);
    ++lineNumber;
    if (load.settings.stripPunctuation) line = stripToWords(line);
    std::string_view trimmed = trim(line);
    line.erase(static_cast<std::size_t>(trimmed.data() - line.data()) + trimmed.size());
    line.erase(0, static_cast<std::size_t>(trimmed.data() - line.data()));
    if (line.size() < kTextBound) line.push_back(' ');
    if (!rewrap.addLine(line)) {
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
