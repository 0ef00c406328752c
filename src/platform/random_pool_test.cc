// The kernel's random bytes as a run without a seed takes them. How the
// pool treats short, interrupted and failed answers is tested with scripted
// answers of the system call (tests/system_calls_test.cc).
#include "platform/random_pool.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/vdso.h"

namespace jabberix {
namespace {

std::string poolBytes(RandomPool& pool, std::size_t count) {
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) bytes.push_back(static_cast<char>(pool.take()));
  return bytes;
}

TEST(RandomPool, BytesComeFromTheVirtualSharedObjectWhereTheKernelHasThem) {
  RandomPool pool;
  EXPECT_FALSE(pool.fetchesInProcess()) << "nothing is set up before a byte is taken";
  // Three pools' worth: each refill gives bytes of its own, none of them a
  // pool left at 0.
  const std::string bytes = poolBytes(pool, 3 * RandomPool::kSize);
  EXPECT_EQ(pool.fetchesInProcess(), vdsoFunction("__vdso_getrandom") != nullptr);
  for (std::size_t at = 0; at < bytes.size(); at += RandomPool::kSize) {
    const std::string one = bytes.substr(at, RandomPool::kSize);
    EXPECT_NE(one, std::string(RandomPool::kSize, '\0')) << at;
    if (at > 0) {
      EXPECT_NE(one, bytes.substr(at - RandomPool::kSize, RandomPool::kSize)) << at;
    }
  }
  RandomPool other;
  EXPECT_NE(poolBytes(other, 64), bytes.substr(0, 64));
}

}  // namespace
}  // namespace jabberix
