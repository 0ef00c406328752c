#include "store/phrase_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "support/scripted_platform.h"
#include "support/store_text.h"
#include "util/strings.h"

namespace jabberix {
namespace {

using test_support::storeText;

struct StoreFixture {
  explicit StoreFixture(std::uint32_t heap = NotionalHeap::kDefaultSize) : store(heap) {}
  std::string written() { return platform.written(); }
  /// Stores phrases "p3", "p4", ... until the store holds count phrases.
  void fillTo(std::uint16_t count) {
    while (store.count() < count) {
      ASSERT_TRUE(storeText(store, "p" + std::to_string(store.count() + 1), messages))
          << "refused at " << store.count();
    }
  }
  ScriptedPlatform platform;
  Messages messages{platform};
  PhraseStore store;
};

TEST(PhraseStore, StoresTrimmedText) {
  StoreFixture f;
  EXPECT_TRUE(storeText(f.store, " \b Hello  world \b ", f.messages));
  ASSERT_EQ(f.store.count(), 1);
  EXPECT_EQ(f.store.text(1), "Hello  world");
  EXPECT_EQ(f.store.wordCount(1), 0);
  EXPECT_EQ(f.store.heap().freeBytes(), NotionalHeap::kDefaultSize - 81);
  EXPECT_EQ(f.written(), "");
}

TEST(PhraseStore, EmptyAndOneSpaceAreNotStoredButTwoSpacesAre) {
  StoreFixture f;
  for (std::string text : {std::string(), std::string(" ")}) EXPECT_FALSE(storeText(f.store, text, f.messages));
  EXPECT_EQ(f.store.count(), 0);
  EXPECT_EQ(f.store.heap().freeBytes(), NotionalHeap::kDefaultSize);

  // The test is made before trimming: two spaces give an empty phrase, and
  // so does a space and a backspace.
  for (std::string text : {std::string("  "), std::string(" \b")}) EXPECT_TRUE(storeText(f.store, text, f.messages));
  ASSERT_EQ(f.store.count(), 2);
  EXPECT_EQ(f.store.text(1), "");
  EXPECT_EQ(f.store.text(2), "");
  EXPECT_EQ(f.written(), "");
}

TEST(PhraseStore, LongTextKeepsItsFirstEightyCharacters) {
  StoreFixture f;
  std::string body;
  for (int i = 0; i < 100; ++i) body += static_cast<char>('a' + i % 26);
  storeText(f.store, "   " + body + "   ", f.messages);
  ASSERT_EQ(f.store.count(), 1);
  EXPECT_EQ(f.store.text(1), body.substr(0, 80));
}

TEST(PhraseStore, SixThousandThenLimitReached) {
  StoreFixture f;
  f.fillTo(5999);
  EXPECT_TRUE(storeText(f.store, "the last one", f.messages));
  EXPECT_EQ(f.store.count(), 6000);
  EXPECT_EQ(f.store.text(6000), "the last one");
  EXPECT_EQ(f.written(), "");

  EXPECT_FALSE(storeText(f.store, "one too many", f.messages));
  EXPECT_EQ(f.store.count(), 6000);
  EXPECT_FALSE(f.store.outOfMemory());
  EXPECT_EQ(f.written(), "Limit reached: 6000\r\n");
}

TEST(PhraseStore, EverySlotKeepsItsOwnBlockAndRowUpToTheLast) {
  // Slots are kept in chunks; each slot, on either side of every chunk's
  // edge, has a block and a word-end row of its own.
  StoreFixture f;
  f.fillTo(6000);
  for (std::uint16_t slot = 1; slot <= 6000; ++slot) {
    std::uint8_t* row = f.store.wordEndsToFill(slot);
    for (std::size_t k = 0; k < kWordEndRowSize; ++k) row[k] = static_cast<std::uint8_t>(slot + k);
  }
  for (std::uint16_t slot = 1; slot <= 6000; ++slot) {
    const std::string expected = "p" + std::to_string(slot);
    ASSERT_EQ(f.store.text(slot), expected) << slot;
    ASSERT_EQ(std::string(f.store.blockBytes(slot), expected.size()), expected) << slot;
    ASSERT_EQ(f.store.wordEnds(slot), f.store.wordEndsToFill(slot)) << slot;
    for (std::size_t k = 0; k < kWordEndRowSize; ++k)
      ASSERT_EQ(f.store.wordEnds(slot)[k], static_cast<std::uint8_t>(slot + k)) << slot;
  }
}

TEST(PhraseStore, EightyOneFreeBytesAreTooFewEightyTwoAreEnough) {
  {
    StoreFixture f(81);
    EXPECT_FALSE(storeText(f.store, "hello", f.messages));
    EXPECT_EQ(f.store.count(), 0);
    EXPECT_TRUE(f.store.outOfMemory());
    EXPECT_EQ(f.written(), "Out of memory. \r\n");
    // The flag stays set; each refusal reports again.
    storeText(f.store, "hello", f.messages);
    EXPECT_EQ(f.written(), "Out of memory. \r\nOut of memory. \r\n");
  }
  {
    StoreFixture f(82);
    EXPECT_TRUE(storeText(f.store, "hello", f.messages));
    EXPECT_EQ(f.store.count(), 1);
    EXPECT_FALSE(f.store.outOfMemory());
    EXPECT_EQ(f.store.heap().freeBytes(), 1u);
    EXPECT_EQ(f.written(), "");
  }
}

TEST(PhraseStore, FullStoreWithShortHeapGivesOnlyTheLimitMessage) {
  // Just room for the 6000th block: 1 byte is left once the store is full.
  StoreFixture f(5999 * 81 + 82);
  f.fillTo(6000);
  EXPECT_EQ(f.store.heap().freeBytes(), 1u);
  storeText(f.store, "more", f.messages);
  EXPECT_EQ(f.written(), "Limit reached: 6000\r\n");
  EXPECT_FALSE(f.store.outOfMemory());
}

TEST(PhraseStore, DroppedSlotIsReusedWithItsBlock) {
  StoreFixture f;
  f.fillTo(3);
  f.store.wordCount(3) = 7;  // as if the babble run had counted it
  const std::uint32_t freeBefore = f.store.heap().freeBytes();
  f.store.dropLastPhrase();
  EXPECT_EQ(f.store.count(), 2);
  EXPECT_EQ(f.store.heap().freeBytes(), freeBefore + 81);

  storeText(f.store, "newcomer", f.messages);
  ASSERT_EQ(f.store.count(), 3);
  EXPECT_EQ(f.store.text(3), "newcomer");
  EXPECT_EQ(f.store.wordCount(3), 0);
  EXPECT_EQ(f.store.heap().freeBytes(), freeBefore);

  // The same through appendPhrase.
  f.store.wordCount(3) = 9;
  f.store.dropLastPhrase();
  std::string text = "again";
  EXPECT_TRUE(f.store.appendPhrase(text));
  EXPECT_EQ(f.store.text(3), "again");
  EXPECT_EQ(f.store.wordCount(3), 0);
}

TEST(PhraseStore, AppendPhrase) {
  StoreFixture f;
  // No emptiness test: spaces only give an empty phrase; long text is cut.
  std::string spaces = " ";
  EXPECT_TRUE(f.store.appendPhrase(spaces));
  EXPECT_EQ(spaces, "");
  std::string longText = "  " + std::string(90, 'x');
  EXPECT_TRUE(f.store.appendPhrase(longText));
  ASSERT_EQ(f.store.count(), 2);
  EXPECT_EQ(f.store.text(1), "");
  EXPECT_EQ(f.store.text(2), std::string(80, 'x'));
  EXPECT_EQ(f.written(), "");

  f.fillTo(6000);
  std::string text = "refused";
  EXPECT_FALSE(f.store.appendPhrase(text));
  EXPECT_EQ(text, "refused");
  EXPECT_EQ(f.store.count(), 6000);
  EXPECT_EQ(f.written(), "");
}

TEST(PhraseStore, AppendPhraseRefusesOnTheSameHeapTestQuietly) {
  StoreFixture f(82);
  std::string text = "one";
  EXPECT_TRUE(f.store.appendPhrase(text));  // 82 free: enough
  text = "two";
  EXPECT_FALSE(f.store.appendPhrase(text));  // 1 free
  EXPECT_EQ(text, "two");
  EXPECT_EQ(f.store.count(), 1);
  EXPECT_FALSE(f.store.outOfMemory());
  EXPECT_EQ(f.written(), "");
}

TEST(PhraseStore, WhatABufferHoldsPastTheTextIsNotStored) {
  // The loader's path copies a whole block's worth from its buffer: from a
  // buffer of other bytes past the text, against one of zeros, on texts of
  // every kind, through a full store (past the first chunk of blocks) and a
  // short heap.
  const std::string kinds[] = {"", " ", "  ", " \b", "word", "  two words  ", std::string(100, 'x'),
                               " \b" + std::string(79, 'y') + "z ", std::string(255, 'w')};
  for (std::uint32_t heap : {NotionalHeap::kDefaultSize, std::uint32_t{81 * 30 + 5}}) {
    StoreFixture plain(heap), buffered(heap);
    std::array<char, kTextBound + kPhraseLength> buffer;
    buffer.fill('#');
    for (unsigned i = 0; i < 6010; ++i) {
      const std::string text = kinds[i % std::size(kinds)] + (i % 3 == 0 ? std::to_string(i) : "");
      const std::string_view bounded = std::string_view(text).substr(0, kTextBound);
      std::copy(bounded.begin(), bounded.end(), buffer.begin());
      const bool stored = storeText(plain.store, bounded, plain.messages);
      ASSERT_EQ(buffered.store.storeFromBuffer({buffer.data(), bounded.size()}, buffered.messages), stored) << i;
      ASSERT_EQ(buffered.store.count(), plain.store.count()) << i;
    }
    for (std::uint16_t slot = 1; slot <= plain.store.count(); ++slot)
      ASSERT_EQ(buffered.store.text(slot), plain.store.text(slot)) << slot;
    EXPECT_EQ(buffered.store.outOfMemory(), plain.store.outOfMemory());
    EXPECT_EQ(buffered.store.heap().freeBytes(), plain.store.heap().freeBytes());
    EXPECT_EQ(buffered.written(), plain.written());
  }
}

TEST(PhraseStore, WhatACopyReadsPastAPhraseIsClearedWhateverTheMemoryHeld) {
  // Memory written all over and given back, so that the store's chunks
  // are likely to be made from it: every byte past a phrase that a copy
  // may read (its block's rest, and the block after the last) is zero.
  std::vector<std::unique_ptr<char[]>> dirty;
  for (int i = 0; i < 64; ++i) {
    dirty.push_back(std::make_unique_for_overwrite<char[]>(21000));
    std::memset(dirty.back().get(), 0x5a, 21000);
  }
  dirty.clear();
  {
    StoreFixture f;
    for (unsigned i = 0; i < 700; ++i) {
      // Only the phrase's bytes are copied in: the rest is the chunk's own.
      f.store.putBuiltIn(std::string(i % 80 + 1, 'w'));
      const std::uint16_t last = f.store.count();
      const std::string_view past(f.store.blockBytes(last) + (i % 80 + 1), kPhraseLength - (i % 80 + 1) + kBlockReadAhead);
      ASSERT_EQ(past.find_first_not_of('\0'), std::string_view::npos) << i;
    }
  }
}

}  // namespace
}  // namespace jabberix
