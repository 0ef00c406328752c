// The file loader and the line reader take whole runs of bytes at a time;
// here they are held to the byte-at-a-time reading of their rules on
// random files: line ends of every kind, Ctrl-Z, long lines and words,
// runs of spaces, a store that fills up and a heap that runs short.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/scripted_platform.h"
#include "support/store_text.h"
#include "store/source_files.h"
#include "util/strings.h"

namespace jabberix {
namespace {

/// Lines as the text-input rules cut them, each cut to `bound` bytes.
std::vector<std::string> referenceLines(const std::string& bytes, std::size_t bound) {
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < bytes.size() && bytes[i] != 26) {
    std::string line;
    while (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n' && bytes[i] != 26) {
      if (line.size() < bound) line += bytes[i];
      ++i;
    }
    if (i < bytes.size() && bytes[i] != 26) {
      bool cr = bytes[i] == '\r';
      ++i;
      if (cr && i < bytes.size() && bytes[i] == '\n') ++i;
    }
    lines.push_back(line);
  }
  return lines;
}

/// The re-wrapping of one file, one byte at a time.
void referenceLoad(PhraseStore& store, Messages& out, const std::string& bytes, bool strip, bool& wrapped) {
  if (store.outOfMemory() || store.full()) return;
  std::string buffer;
  int wrapColumn = 1;
  auto append = [&buffer](char c) {
    if (buffer.size() < kTextBound) buffer += c;
  };
  for (std::string line : referenceLines(bytes, kTextBound)) {
    if (strip) line = stripToWords(line);
    line = std::string(trim(line));
    if (line.size() < kTextBound) line += ' ';
    std::size_t start = 0;
    do {
      std::size_t stop = start + 1;
      while (stop < line.size() && line[stop] != ' ') ++stop;
      auto k = static_cast<int>(stop - start);
      if (k > (80 - wrapColumn) - 1) {
        if (test_support::storeText(store, buffer, out)) buffer.clear();
        wrapColumn = 1;
        if (store.outOfMemory() || store.full()) return;
        wrapped = true;
      }
      for (std::size_t i = start; i < stop; ++i) {
        if (!(line[i] == ' ' && wrapColumn == 1)) append(line[i]);
        ++wrapColumn;
      }
      start = stop;
    } while (start + 1 < line.size());
    append(' ');
  }
  if (!buffer.empty() && buffer != " ") test_support::storeText(store, buffer, out);
}

/// A file of up to `largest` bytes: asked now and then for more than the
/// reader's buffer holds, so that lines run on from one block into the next.
std::string randomFile(std::mt19937& rng, std::size_t largest = 9000) {
  static const std::string kBytes = "abcdefgh   ,.-\t\b\x01\xe9";
  std::size_t size = std::uniform_int_distribution<std::size_t>(0, largest)(rng);
  std::string text;
  while (text.size() < size) {
    int kind = std::uniform_int_distribution<int>(0, 99)(rng);
    if (kind < 4) {
      text += "\r\n";
    } else if (kind < 7) {
      text += '\n';
    } else if (kind < 9) {
      text += '\r';
    } else if (kind == 9) {
      text += std::string(std::uniform_int_distribution<std::size_t>(60, 400)(rng), 'w');
    } else if (kind == 10 && std::uniform_int_distribution<int>(0, 30)(rng) == 0) {
      text += '\x1a';
    } else if (kind == 11) {
      // A long run of what trimming takes off, at a line's ends or inside.
      for (std::size_t n = std::uniform_int_distribution<std::size_t>(5, 40)(rng); n > 0; --n)
        text += std::uniform_int_distribution<int>(0, 3)(rng) == 0 ? '\b' : ' ';
    } else {
      text += kBytes[std::uniform_int_distribution<std::size_t>(0, kBytes.size() - 1)(rng)];
    }
  }
  return text;
}

class RewrapReference : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("jabberix-rewrap-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string write(const std::string& text) {
    std::string name = (dir_ / "source.txt").string();
    std::ofstream(name, std::ios::binary) << text;
    return name;
  }
  std::filesystem::path dir_;
};

TEST_F(RewrapReference, LinesAsTheRulesCutThem) {
  std::mt19937 rng(11);
  for (int round = 0; round < 300; ++round) {
    std::string text = randomFile(rng);
    ScriptedPlatform platform;
    int error = 0;
    auto reader = openNamedFile(platform.fileTree(), write(text), error);
    ASSERT_NE(reader, nullptr) << "round " << round;
    std::string line;
    for (const std::string& expected : referenceLines(text, kTextBound)) {
      ASSERT_FALSE(reader->atEnd()) << "round " << round;
      reader->readLine(line, kTextBound);
      ASSERT_EQ(line, expected) << "round " << round;
    }
    ASSERT_TRUE(reader->atEnd()) << "round " << round;
  }
}

TEST_F(RewrapReference, PhrasesAsTheRulesMakeThem) {
  std::mt19937 rng(12);
  for (int round = 0; round < 300; ++round) {
    std::string text = randomFile(rng, round % 20 == 1 ? 200000 : 9000);
    bool strip = round % 3 == 0;
    // Now and then a heap with room for only a few phrases, or a store
    // that is nearly full.
    std::uint32_t heap = round % 5 == 0 ? 81 * 40 : NotionalHeap::kDefaultSize;
    std::string name = write(text);

    ScriptedPlatform platform;
    LoadSettings settings;
    settings.stripPunctuation = strip;
    PhraseStore store(heap);
    std::uint16_t sources = 0;
    Messages messages(platform);
    SourceLoad load{platform, settings, store, sources, messages};

    ScriptedPlatform referencePlatform;
    Messages referenceMessages(referencePlatform);
    PhraseStore expected(heap);
    if (round % 7 == 0 && heap == NotionalHeap::kDefaultSize) {
      for (int i = 0; i < 5990; ++i) {
        test_support::storeText(store, "filler", messages);
        test_support::storeText(expected, "filler", referenceMessages);
      }
    }
    loadFileSet(load, name);
    bool wrapped = false;
    referenceLoad(expected, referenceMessages, text, strip, wrapped);

    ASSERT_EQ(store.count(), expected.count()) << "round " << round;
    for (std::uint16_t slot = 1; slot <= store.count(); ++slot)
      ASSERT_EQ(store.text(slot), expected.text(slot)) << "round " << round << " slot " << slot;
    EXPECT_EQ(store.outOfMemory(), expected.outOfMemory()) << "round " << round;
    EXPECT_EQ(sources, wrapped ? 1 : 0) << "round " << round;
    // The messages show the pattern upper-cased, and the file by its folder
    // so and its own name.
    const std::size_t folder = name.rfind('/') + 1;
    std::string expectedOut = "Parsing: " + upperCase(name) + "\r\n" + referencePlatform.written();
    if (wrapped) expectedOut += "Source File #1: " + upperCase(name.substr(0, folder)) + name.substr(folder) + "\r\n";
    EXPECT_EQ(platform.written(), expectedOut) << "round " << round;
  }
}

}  // namespace
}  // namespace jabberix
