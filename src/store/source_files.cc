#include "store/source_files.h"

#include <algorithm>

#include "platform/failure.h"
#include "platform/file_names.h"
#include "util/file_exists.h"
#include "util/strings.h"

namespace jabberix {

namespace {

/// The running state of one file: phrases never span two files.
class Rewrapper {
 public:
  explicit Rewrapper(SourceLoad& load) : load_(load) { buffer_.reserve(kTextBound); }

  /// Cuts one prepared line into word pieces and re-wraps each. False when
  /// the store filled up or memory ran short: the load stops there.
  bool addLine(std::string_view line) {
    std::size_t start = 0;
    do {
      // Pieces are a word or two long: a plain scan beats a call per piece.
      std::size_t stop = start + 1;
      while (stop < line.size() && line[stop] != ' ') ++stop;
      if (!addPiece(line.substr(start, stop - start))) return false;
      start = stop;
    } while (start + 1 < line.size());
    append(" ");
    return true;
  }

  /// The end of the file: what the buffer holds becomes the last phrase.
  void finish() {
    if (!buffer_.empty() && buffer_ != " ") load_.store.storePhrase(buffer_, load_.platform.output());
  }

  bool wrapped() const { return wrapped_; }

 private:
  bool addPiece(std::string_view piece) {
    auto k = static_cast<std::int32_t>(piece.size());
    if (k > (80 - wrapColumn_) - 1) {
      load_.store.storePhrase(buffer_, load_.platform.output());
      wrapColumn_ = 1;
      if (load_.store.outOfMemory() || load_.store.full()) return false;
      wrapped_ = true;
    }
    // Only a piece's first byte can be a space, and only there can the wrap
    // column be 1: that space is not copied, but it is counted.
    std::size_t from = (piece.front() == ' ' && wrapColumn_ == 1) ? 1 : 0;
    append(piece.substr(from));
    wrapColumn_ += k;
    return true;
  }

  /// Bytes beyond the buffer's bound are lost.
  void append(std::string_view text) {
    buffer_.append(text.data(), std::min(text.size(), kTextBound - buffer_.size()));
  }

  SourceLoad& load_;
  std::string buffer_;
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

void loadFileSet(SourceLoad& load, std::string_view pattern) {
  Output& out = load.platform.output();
  out.write("Parsing: ");
  out.write(pattern);
  out.lineEnd();
  std::string directory(directoryPart(pattern));
  for (const std::string& name : load.platform.findFiles(pattern)) loadSourceFile(load, directory + name);
}

void loadSourceFile(SourceLoad& load, std::string_view name) {
  if (load.store.outOfMemory() || load.store.full()) return;
  Output& out = load.platform.output();
  if (!fileExists(load.platform, name)) {
    out.write("File not found: \"");
    out.write(name);
    out.write("\"");
    out.lineEnd();
    throw ProgramExit{1};
  }
  std::unique_ptr<TextReader> file = load.platform.openTextFile(name);
  Rewrapper rewrap(load);
  bool stopped = false;
  std::string line;  // one buffer for every line of the file
  line.reserve(kTextBound + 1);
  while (!file->atEnd()) {
    file->readLine(line, kTextBound);
    if (load.settings.stripPunctuation) line = stripToWords(line);
    std::string_view trimmed = trim(line);
    line.erase(static_cast<std::size_t>(trimmed.data() - line.data()) + trimmed.size());
    line.erase(0, static_cast<std::size_t>(trimmed.data() - line.data()));
    if (line.size() < kTextBound) line.push_back(' ');
    if (!rewrap.addLine(line)) {
      stopped = true;
      break;
    }
  }
  if (!stopped) rewrap.finish();
  file->close();
  if (rewrap.wrapped()) {
    ++load.sourceFileCount;
    out.write("Source File #" + std::to_string(load.sourceFileCount) + ": ");
    out.write(name);
    out.lineEnd();
  }
}

}  // namespace jabberix
