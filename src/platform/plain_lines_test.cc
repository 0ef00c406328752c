#include "platform/plain_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace jabberix {
namespace {

class Collected : public OutputSink {
 public:
  void write(const char* data, std::size_t size) override { bytes.append(data, size); }
  std::string bytes;
};

std::string turnedInTwo(const std::string& bytes, std::size_t cut) {
  Collected sink;
  PlainLines plain(sink);
  plain.write(bytes.data(), cut);
  plain.write(bytes.data() + cut, bytes.size() - cut);
  return sink.bytes;
}

TEST(PlainLines, LineEndsBecomeLineFeedsWithoutTheSpacesBeforeThem) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"  Two words \r\n", "  Two words\n"},
      {"a   \r\n\r\n  b c \r\n", "a\n\n  b c\n"},
      {"   \r\n", "\n"},
      {"end with spaces   ", "end with spaces"},
      {"a \rb \r\n", "a \rb\n"},  // a carriage return alone is a byte like another
      {"lf alone  \nnext", "lf alone\nnext"},
      {std::string("nul\0 \r\n", 7), std::string("nul\0\n", 5)},
  };
  for (const Case& c : cases) {
    // Cut anywhere, as blocks of output are: the spaces and a carriage
    // return at the end of one block wait for the next.
    for (std::size_t cut = 0; cut <= c.in.size(); ++cut) EXPECT_EQ(turnedInTwo(c.in, cut), c.out) << cut;
  }
}

}  // namespace
}  // namespace jabberix
