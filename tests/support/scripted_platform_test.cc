#include "support/scripted_platform.h"

#include <gtest/gtest.h>

#include <string>

namespace jabberix {
namespace {

// A platform takes over the output of one that has gone; whatever that one
// left behind (bytes held, terminal output, --plain), the new one starts as
// a platform of its own.
TEST(ScriptedPlatform, StartsAfreshWhateverTheOneBeforeLeft) {
  struct Leftover {
    const char* what;
    void (*leave)(ScriptedPlatform&);
  };
  const Leftover leftovers[] = {
      {"bytes held", [](ScriptedPlatform& p) { p.output().write("held, no line end"); }},
      {"bytes handed on", [](ScriptedPlatform& p) { p.output().write("x"); (void)p.written(); }},
      {"terminal output", [](ScriptedPlatform& p) { p.setTerminalOutput(true); }},
      {"plain lines", [](ScriptedPlatform& p) { p.output().setPlainLines(); }},
      {"a failed write", [](ScriptedPlatform& p) {
         p.failWritesAfter = 0;
         p.output().write("y");
         EXPECT_ANY_THROW(p.output().flush());
       }},
  };
  for (const Leftover& leftover : leftovers) {
    SCOPED_TRACE(leftover.what);
    {
      ScriptedPlatform before(1, "");
      leftover.leave(before);
    }
    ScriptedPlatform after(2, "");
    EXPECT_TRUE(after.written().empty());
    EXPECT_TRUE(after.output().atLineStart());
    EXPECT_FALSE(after.output().terminal());
    after.output().write("a line  ");
    after.output().lineEnd();
    after.output().write("more");
    EXPECT_EQ(after.sinkWrites, 0u);
    EXPECT_EQ(after.written(), "a line  \r\nmore");
    EXPECT_EQ(after.sinkWrites, 1u);
  }
}

// Platforms alive at once write each to their own output.
TEST(ScriptedPlatform, PlatformsAliveAtOnceKeepTheirOutputApart) {
  ScriptedPlatform first;
  ScriptedPlatform second;
  first.output().write("one");
  second.output().write("two");
  EXPECT_EQ(first.written(), "one");
  EXPECT_EQ(second.written(), "two");
}

}  // namespace
}  // namespace jabberix
