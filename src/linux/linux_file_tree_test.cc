// Files opened from the real file system: read whole however their length
// is told, and let go again, without waiting, when they are no regular file.
#include "linux/linux_file_tree.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "support/temp_dir.h"

namespace jabberix {
namespace {

/// Every byte of a source, read a buffer of `size` at a time.
std::string readAll(ByteSource& source, std::size_t size) {
  std::string all, buffer(size, '\0');
  while (std::size_t got = source.read(buffer.data(), size)) all.append(buffer, 0, got);
  return all;
}

TEST(LinuxFileTree, AFileIsReadWholeHoweverItsLengthIsTold) {
  test_support::TempDir tmp;
  const std::string bytes(10000, 'w');
  const std::string path = tmp.file("words.txt", bytes);
  LinuxFileTree files;
  for (std::size_t size : {std::size_t{64}, std::size_t{9999}, std::size_t{10000}, std::size_t{65536}}) {
    int error = -1;
    auto source = files.openFile(path, "WORDS.TXT", &error);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(readAll(*source, size), bytes) << size;
    source->close();
  }
  // A file that grows after it was opened is read to its new end.
  int error = -1;
  auto source = files.openFile(path, "WORDS.TXT", &error);
  tmp.file("words.txt", bytes + "more");
  EXPECT_EQ(readAll(*source, 65536), bytes + "more");
  // A file whose length the system tells as 0 holds more.
  auto status = files.openFile("/proc/self/status", "STATUS", &error);
  ASSERT_NE(status, nullptr);
  EXPECT_NE(readAll(*status, 65536).find("Name:"), std::string::npos);
}

TEST(LinuxFileTree, WhatIsNoRegularFileIsLetGoAgain) {
  test_support::TempDir tmp;
  const std::string fifo = tmp.path() + "/pipe.txt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  LinuxFileTree files;
  int error = 0;
  EXPECT_EQ(files.openFile(fifo, "PIPE.TXT", &error), nullptr);  // with no writer: it must not wait
  EXPECT_EQ(error, kNotRegularFile);
  EXPECT_EQ(files.openFile(tmp.dir("sub"), "SUB", &error), nullptr);
  EXPECT_EQ(error, EISDIR);
  EXPECT_EQ(files.openFile(tmp.path() + "/none.txt", "NONE.TXT", &error), nullptr);
  EXPECT_EQ(error, ENOENT);
}

}  // namespace
}  // namespace jabberix
