#include "platform/text_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace jabberix {
namespace {

/// Hands out its bytes at most chunk at a time; after the queued pieces it
/// reports the physical end, and counts how often it was asked.
class Pieces : public ByteSource {
 public:
  Pieces(std::deque<std::string> pieces, std::size_t chunk, int* reads = nullptr)
      : pieces_(std::move(pieces)), chunk_(chunk), reads_(reads) {}
  std::size_t read(char* buffer, std::size_t size) override {
    if (reads_ != nullptr) ++*reads_;
    if (pieces_.empty()) return 0;
    std::string& front = pieces_.front();
    std::size_t n = std::min({size, chunk_, front.size()});
    std::memcpy(buffer, front.data(), n);
    front.erase(0, n);
    if (front.empty()) pieces_.pop_front();
    return n;
  }

 private:
  std::deque<std::string> pieces_;
  std::size_t chunk_;
  int* reads_;
};

/// Every line of the input (each cut to maxLength) until the end test holds.
std::vector<std::string> linesOf(const std::string& bytes, std::size_t maxLength, std::size_t bufferSize,
                                 std::size_t chunk) {
  TextReader reader(std::make_unique<Pieces>(std::deque<std::string>{bytes}, chunk), bufferSize);
  std::vector<std::string> lines;
  while (!reader.atEnd()) lines.push_back(reader.readLine(maxLength));
  // The lines as views, from the buffer or from the reader's copy, must be
  // the same.
  TextReader viewing(std::make_unique<Pieces>(std::deque<std::string>{bytes}, chunk), bufferSize);
  std::vector<std::string> viewed;
  while (!viewing.atEnd()) viewed.emplace_back(viewing.nextLine(maxLength));
  EXPECT_EQ(viewed, lines);
  return lines;
}

using Lines = std::vector<std::string>;

TEST(TextReader, LineEndsAndEndOfInput) {
  struct Case {
    std::string bytes;
    Lines lines;
  };
  const Case cases[] = {
      {"", {}},
      {"abc", {"abc"}},
      {"abc\r\n", {"abc"}},                       // the end comes right after the line end
      {"a\rb\r\nc\nd", {"a", "b", "c", "d"}},      // CR, CR LF and a lone LF all end a line
      {"\r\n\r\n", {"", ""}},
      {"\n\r", {"", ""}},                          // LF then CR: two line ends
      {"\r\r\n", {"", ""}},                        // only the LF right after a CR is passed over
      {"a\n\nb", {"a", "", "b"}},
      {"ab\x1a" "cd\r\n", {"ab"}},                 // 26 ends the input in mid-line
      {"\x1a" "abc", {}},                          // and before any line
      {"ab\r\x1a\n", {"ab"}},                      // the LF after it is not reached
      {std::string("a\0\xff\x80" "b\r\n", 7), {std::string("a\0\xff\x80" "b", 5)}},
      {"\t \b\r\n", {"\t \b"}},
  };
  // Buffer refills between a CR and its LF, and in mid-line, must not matter.
  for (std::size_t bufferSize : {1u, 2u, 3u, 64u * 1024u}) {
    for (std::size_t chunk : {1u, 2u, 1000u}) {
      for (const Case& c : cases) {
        EXPECT_EQ(linesOf(c.bytes, 255, bufferSize, chunk), c.lines)
            << "input '" << c.bytes << "' buffer " << bufferSize << " chunk " << chunk;
      }
    }
  }
}

TEST(TextReader, LongLineKeepsItsFirstBytes) {
  const std::string input = std::string(300, 'x') + "yz\r\nnext\nabcdefgh";
  for (std::size_t bufferSize : {1u, 7u, 64u * 1024u}) {
    EXPECT_EQ(linesOf(input, 255, bufferSize, 1000), (Lines{std::string(255, 'x'), "next", "abcdefgh"}));
    EXPECT_EQ(linesOf(input, 5, bufferSize, 1000), (Lines{"xxxxx", "next", "abcde"}));
  }
}

TEST(TextReader, TellsWhetherTheLastLineWasCut) {
  // Lines of 5, 6, 0 and 9 bytes against a bound of 5, over buffers that
  // end in the middle of a line, at its end and far beyond it.
  const std::string input = "abcde\r\nabcdef\n\r\nabcdefghi";
  const std::vector<bool> cut = {false, true, false, true};
  for (std::size_t bufferSize : {1u, 5u, 6u, 64u * 1024u}) {
    SCOPED_TRACE("buffer " + std::to_string(bufferSize));
    TextReader copying(std::make_unique<Pieces>(std::deque<std::string>{input}, 1000), bufferSize);
    TextReader viewing(std::make_unique<Pieces>(std::deque<std::string>{input}, 1000), bufferSize);
    for (bool c : cut) {
      copying.readLine(5);
      viewing.nextLine(5);
      EXPECT_EQ(copying.lastLineCut(), c);
      EXPECT_EQ(viewing.lastLineCut(), c);
    }
    EXPECT_TRUE(copying.atEnd() && viewing.atEnd());
  }
}

TEST(TextReader, EndOfTextByteIsNeverConsumed) {
  TextReader reader(std::make_unique<Pieces>(std::deque<std::string>{"ab\x1a" "cd"}, 1000), 4);
  EXPECT_EQ(reader.takeByte(), 'a');
  EXPECT_EQ(reader.readLine(255), "b");
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(reader.atEnd());
    EXPECT_TRUE(reader.endReached());
    EXPECT_EQ(reader.takeByte(), -1);
    EXPECT_EQ(reader.readLine(255), "");
  }
}

TEST(TextReader, SkipToEndStopsAtTheEndOfTextByte) {
  TextReader reader(std::make_unique<Pieces>(std::deque<std::string>{"line one\r\nline two\x1a" "after"}, 3), 5);
  reader.skipToEnd();
  EXPECT_TRUE(reader.atEnd());
  EXPECT_EQ(reader.takeByte(), -1);

  TextReader plain(std::make_unique<Pieces>(std::deque<std::string>{"no end byte\r\n"}, 3), 5);
  plain.skipToEnd();
  EXPECT_TRUE(plain.atEnd());
}

TEST(TextReader, EndOnceReachedStaysReached) {
  // A terminal gives an end (Ctrl-D) and then more bytes: they are not read.
  int reads = 0;
  TextReader reader(
      std::make_unique<Pieces>(std::deque<std::string>{"one\n", "", "typed after the end\n"}, 1000, &reads),
      64);
  EXPECT_EQ(reader.readLine(255), "one");
  EXPECT_TRUE(reader.atEnd());
  const int readsAtEnd = reads;
  EXPECT_TRUE(reader.atEnd());
  EXPECT_EQ(reader.takeByte(), -1);
  EXPECT_EQ(reader.readLine(255), "");
  EXPECT_EQ(reads, readsAtEnd);
}

}  // namespace
}  // namespace jabberix
