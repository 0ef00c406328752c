#include "util/strings.h"

#include <gtest/gtest.h>

namespace jabberix {
namespace {

TEST(NumberFromText, Table) {
  struct Case {
    std::string text;
    std::int16_t expected;
  };
  const Case cases[] = {
      {"", 0},          {"X", 0},         {"12", 12},          {" 12", 12},      {"12abc", 12},
      {"-5", -5},       {"+7", 7},        {"-", 0},            {"$ff", 255},     {"$FFFF", -1},
      {"65535", -1},    {"32768", -32768}, {"70000", 4464},    {"2147483648", -13108},
      {"0x10", 0},      {"1e3", 1},       {"\t5", 0},          {"1-2", 1},       {"12 ", 12},
  };
  for (const Case& c : cases) EXPECT_EQ(numberFromText(c.text), c.expected) << "'" << c.text << "'";
}

}  // namespace
}  // namespace jabberix
