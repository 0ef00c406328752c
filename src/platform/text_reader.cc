#include "platform/text_reader.h"

#include <algorithm>
#include <cstring>

namespace jabberix {

namespace {
constexpr char kEndOfText = 26;
}

TextReader::TextReader(std::unique_ptr<ByteSource> source, std::size_t bufferSize)
    : source_(std::move(source)),
      size_(std::max<std::size_t>(bufferSize, 1)),
      buffer_(new char[size_]) {}

bool TextReader::fill() {
  if (ended_) return false;
  pos_ = 0;
  end_ = source_->read(buffer_.get(), size_);
  if (end_ == 0) ended_ = true;
  return end_ != 0;
}

bool TextReader::atEndSlow() {
  if (pos_ == end_ && !fill()) return true;
  if (buffer_[pos_] == kEndOfText) {
    ended_ = true;  // the end, once reached, stays reached
    return true;
  }
  return false;
}

namespace {

/// The first byte in [start, stop) that ends a line (CR, LF or 26), or stop.
const char* lineStop(const char* start, const char* stop) {
  // Three library scans, each many bytes at a time, beat one that tests
  // every byte three times. They look a window ahead at a time, so that a
  // file whose lines end in CR alone is not searched to the end for an LF.
  constexpr std::size_t kWindow = 512;
  while (start != stop) {
    const char* end = static_cast<std::size_t>(stop - start) > kWindow ? start + kWindow : stop;
    for (char c : {'\n', '\r', kEndOfText}) {
      const void* hit = std::memchr(start, c, static_cast<std::size_t>(end - start));
      if (hit != nullptr) end = static_cast<const char*>(hit);
    }
    if (end != start + kWindow || end == stop) return end;
    start = end;
  }
  return stop;
}

}  // namespace

std::string TextReader::readLine(std::size_t maxLength) {
  std::string line;
  readLine(line, maxLength);
  return line;
}

void TextReader::readLine(std::string& line, std::size_t maxLength) {
  line.clear();
  cut_ = false;
  while (!atEnd()) {
    // Scan the buffered stretch for the first byte that ends the line.
    const char* start = buffer_.get() + pos_;
    const char* stop = buffer_.get() + end_;
    const char* p = lineStop(start, stop);
    std::size_t length = static_cast<std::size_t>(p - start);
    const std::size_t room = maxLength - std::min(line.size(), maxLength);
    line.append(start, std::min(length, room));
    if (length > room) cut_ = true;
    pos_ += length;
    if (p == stop) continue;           // the line goes on in the next block
    if (*p == kEndOfText) break;       // end of input; the 26 stays unread
    ++pos_;
    if (*p == '\r' && !atEnd() && buffer_[pos_] == '\n') ++pos_;
    break;
  }
}

std::string_view TextReader::nextLine(std::size_t maxLength) {
  if (!atEnd()) {
    const char* start = buffer_.get() + pos_;
    const char* stop = buffer_.get() + end_;
    const char* p = lineStop(start, stop);
    // A CR that is the buffer's last byte may be followed by an LF that is
    // not read yet: that line, like one that runs on, goes the long way.
    if (p != stop && (*p != '\r' || p + 1 != stop)) {
      std::size_t length = static_cast<std::size_t>(p - start);
      pos_ += length;
      if (*p != kEndOfText) {
        ++pos_;
        if (*p == '\r' && buffer_[pos_] == '\n') ++pos_;
      }
      cut_ = length > maxLength;
      return {start, std::min(length, maxLength)};
    }
  }
  readLine(line_, maxLength);
  return line_;
}

int TextReader::takeByte() {
  if (atEnd()) return -1;
  return static_cast<unsigned char>(buffer_[pos_++]);
}

void TextReader::skipToEnd() {
  while (!atEnd()) {
    const void* hit = std::memchr(buffer_.get() + pos_, kEndOfText, end_ - pos_);
    if (hit != nullptr) {
      pos_ = static_cast<std::size_t>(static_cast<const char*>(hit) - buffer_.get());
      ended_ = true;
      return;
    }
    pos_ = end_;
  }
}

}  // namespace jabberix
