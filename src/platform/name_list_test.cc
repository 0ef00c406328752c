/*
 * Copies each list out through size() and operator[] and compares it with a plain vector of
 * strings, once for the order sort() gives and once for growth past reserve().
 */
#include "platform/name_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace jabberix {
namespace {

std::vector<std::string> all(const NameList& list) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < list.size(); ++i) names.emplace_back(list[i]);
  return names;
}

TEST(NameList, SortsBytewise) {
  // A prefix first, upper case before lower, bytes above 127 after ASCII.
  NameList list;
  for (const char* name : {"b.txt", "\xc3\xa9.txt", "a", "B.txt", "ab", "", "a.txt"}) list.add(name);
  list.sort();
  EXPECT_EQ(all(list), (std::vector<std::string>{"", "B.txt", "a", "a.txt", "ab", "b.txt", "\xc3\xa9.txt"}));
}

TEST(NameList, HoldsMoreThanItsReservedRoom) {
  NameList list;
  list.reserve(2, 4);
  std::vector<std::string> expected;
  // Counting down keeps the added order unlike the sorted one, in which name10 comes before name2,
  // so each comparison proves something different.
  for (int i = 999; i >= 0; --i) {
    expected.push_back("name" + std::to_string(i));
    list.add(expected.back());
  }
  EXPECT_EQ(all(list), expected);
  list.sort();
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(all(list), expected);
}

}  // namespace
}  // namespace jabberix
