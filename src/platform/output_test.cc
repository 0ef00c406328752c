#include "platform/output.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace jabberix {
namespace {

/// Every write the sink is handed, one entry each; it fails when asked to.
class Writes : public OutputSink {
 public:
  void write(const char* data, std::size_t size) override {
    if (failNext) {
      failNext = false;
      throw std::runtime_error("sink failed");
    }
    writes.emplace_back(data, size);
  }
  std::string all() const {
    std::string bytes;
    for (const std::string& w : writes) bytes += w;
    return bytes;
  }
  std::vector<std::string> writes;
  bool failNext = false;
};

constexpr std::size_t kBlock = Output::kBlockSize;

TEST(Output, IntoAFileOrPipeTheBytesGoOutInBlocks) {
  Writes sink;
  Output out(sink, false);
  // Below a block nothing is handed on, line ends included.
  const std::string line(99, 'x');
  std::size_t written = 0;
  while (written + line.size() + 2 < kBlock) {
    out.write(line);
    out.lineEnd();
    written += line.size() + 2;
  }
  EXPECT_TRUE(sink.writes.empty());
  // The write that reaches a block hands on everything, in one write.
  out.write(std::string(kBlock - written, 'y'));
  ASSERT_EQ(sink.writes.size(), 1u);
  EXPECT_EQ(sink.writes[0].size(), kBlock);
  // put() counts toward the block the same way.
  for (std::size_t i = 0; i + 1 < kBlock; ++i) out.put('p');
  EXPECT_EQ(sink.writes.size(), 1u);
  out.put('p');
  EXPECT_EQ(sink.writes.size(), 2u);
  EXPECT_EQ(sink.writes[1], std::string(kBlock, 'p'));
  // A write past the block hands on the block alone and keeps the rest, so
  // that every write but the last is whole blocks.
  out.write(std::string(kBlock - 3, 'a'));
  out.write("bcdefg");
  ASSERT_EQ(sink.writes.size(), 3u);
  EXPECT_EQ(sink.writes[2], std::string(kBlock - 3, 'a') + "bcd");
  EXPECT_EQ(out.collected(), "efg");
  EXPECT_FALSE(out.atLineStart());
  out.lineEnd();
  EXPECT_TRUE(out.atLineStart());
  // Two whole blocks at once go out in one write.
  out.write(std::string(2 * kBlock - 5, 'z'));
  ASSERT_EQ(sink.writes.size(), 4u);
  EXPECT_EQ(sink.writes[3], "efg\r\n" + std::string(2 * kBlock - 5, 'z'));
  EXPECT_EQ(out.collected(), "");
}

TEST(Output, ToATerminalABlockHandsOnEverythingCollected) {
  Writes sink;
  Output out(sink, true);
  out.write(std::string(kBlock - 1, 'a'));
  out.write("bc");
  EXPECT_EQ(sink.writes, std::vector<std::string>{std::string(kBlock - 1, 'a') + "bc"});
  EXPECT_EQ(out.collected(), "");
}

TEST(Output, ToATerminalEveryLineEndHandsTheLineOn) {
  Writes sink;
  Output out(sink, true);
  out.write("first");
  out.put(' ');
  EXPECT_TRUE(sink.writes.empty());  // a line is not handed on piecemeal
  out.lineEnd();
  out.write("second");
  out.lineEnd();
  out.write("unfinished");
  EXPECT_EQ(sink.writes, (std::vector<std::string>{"first \r\n", "second\r\n"}));
  out.flush();
  EXPECT_EQ(sink.writes.back(), "unfinished");
  out.flush();  // nothing collected: no empty write
  EXPECT_EQ(sink.writes.size(), 3u);
}

TEST(Output, TheSameBytesWhateverTheWayTheyAreWritten) {
  // Texts of every length around the room left in a block, written with
  // write(), put(), and copies of a fixed size at cursor() counted in with
  // commit().
  std::string source(3 * kBlock, ' ');
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<char>('a' + i % 23);
  Writes sink;
  Output out(sink, false);
  std::string expected;
  std::size_t at = 0;
  for (std::size_t n = 0; at + n + 150 < source.size(); n = (n * 7 + 3) % 150) {
    const std::string_view text(source.data() + at, n);  // 150 bytes after it may be read
    switch (n % 3) {
      case 0: out.write(text); break;
      case 1: std::memcpy(out.cursor(), text.data(), 150); out.commit(n); break;
      default: for (char c : text) out.put(c);
    }
    expected += text;
    at += n;
  }
  out.write(source.substr(0, 2 * kBlock));  // longer than the buffer's room
  expected += source.substr(0, 2 * kBlock);
  out.flush();
  EXPECT_EQ(sink.all(), expected);
  // Into a file every write before the long one was whole blocks.
  for (std::size_t i = 0; i + 2 < sink.writes.size(); ++i) EXPECT_EQ(sink.writes[i].size() % kBlock, 0u) << i;
}

TEST(Output, AFailedWriteIsNotOfferedAgainAndDiscardDropsWhatIsHeld) {
  Writes sink;
  Output out(sink, false);
  out.write("lost");
  sink.failNext = true;
  EXPECT_THROW(out.flush(), std::runtime_error);
  out.flush();
  EXPECT_TRUE(sink.writes.empty());

  out.write("dropped");
  out.discard();
  out.flush();
  EXPECT_TRUE(sink.writes.empty());
  out.write("kept");
  out.flush();
  EXPECT_EQ(sink.writes, std::vector<std::string>{"kept"});
  sink.writes.clear();

  // A block that fails takes the bytes collected after it along: nothing
  // later may reach the file with a gap before it.
  out.write(std::string(kBlock - 1, 'f'));
  sink.failNext = true;
  EXPECT_THROW(out.write("after"), std::runtime_error);
  out.flush();
  EXPECT_TRUE(sink.writes.empty());
}

TEST(Output, AtLineStartLooksAtTheLastByteHandedOnToo) {
  Writes sink;
  Output out(sink, false);
  EXPECT_TRUE(out.atLineStart());  // nothing written yet
  out.write("text");
  EXPECT_FALSE(out.atLineStart());
  out.lineEnd();
  EXPECT_TRUE(out.atLineStart());
  out.flush();
  EXPECT_TRUE(out.atLineStart());
  out.write("more");
  out.flush();
  EXPECT_FALSE(out.atLineStart());
}

}  // namespace
}  // namespace jabberix
