// Output with plain lines on: every line end a line feed alone, and the
// spaces before it never written, wherever the output hands its bytes on.
#include "platform/output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jabberix {
namespace {

class Collected : public OutputSink {
 public:
  void write(const char* data, std::size_t size) override { bytes.append(data, size); }
  std::string bytes;
};

TEST(PlainLines, LineEndsAreLineFeedsWithoutTheSpacesBeforeThem) {
  // Each case is a list of steps: a text to write (put() for one byte),
  // "\n" for a line end, "|" for a flush.
  struct Case {
    std::vector<std::string> steps;
    std::string out;
  };
  const Case cases[] = {
      {{"  Two", " words ", "\n"}, "  Two words\n"},
      {{"a", " ", " ", "  ", "\n", "\n", "  b", " c ", "\n"}, "a\n\n  b c\n"},
      {{"   ", "\n"}, "\n"},
      {{"end with", " spaces   "}, "end with spaces"},
      {{"a ", "|", " b", "|", " ", "|", "\n"}, "a  b\n"},
      {{"a \rb ", "\n"}, "a \rb\n"},  // a carriage return is a byte like another
      {{std::string("nul\0 ", 5), "\n"}, std::string("nul\0\n", 5)},
      {{"\n"}, "\n"},
  };
  for (bool terminal : {false, true}) {
    for (const Case& c : cases) {
      Collected sink;
      Output out(sink, terminal);
      out.setPlainLines();
      std::string shown;
      for (const std::string& step : c.steps) {
        shown += "[" + step + "]";
        if (step == "\n") {
          out.lineEnd();
        } else if (step == "|") {
          out.flush();
        } else if (step.size() == 1) {
          out.put(step[0]);
        } else {
          out.write(step);
        }
      }
      out.flush();
      EXPECT_EQ(sink.bytes, c.out) << shown << (terminal ? " to a terminal" : "");
    }
  }
}

}  // namespace
}  // namespace jabberix
