#include "platform/prefault.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace jabberix {
namespace {

TEST(Prefault, MemoryKeepsWhatItHolds) {
  // Stretches that begin and end inside pages, of which the memory around
  // them holds bytes of its own; none of it may change.
  std::vector<unsigned char> memory(300 * 1024);
  for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<unsigned char>(i * 7 + 3);
  for (const auto& [from, size] : {std::pair<std::size_t, std::size_t>{0, 0}, {1, 1}, {4093, 6}, {5000, 100000},
                                   {123, memory.size() - 123}}) {
    prefaultForWriting(memory.data() + from, size);
    for (std::size_t i = 0; i < memory.size(); ++i)
      ASSERT_EQ(memory[i], static_cast<unsigned char>(i * 7 + 3)) << from << "+" << size << " at " << i;
  }
}

}  // namespace
}  // namespace jabberix
