// The PhraseStore: up to 6000 phrases of at most 80 bytes, numbered from 1,
// each with a cached word count and, once counted, a row of its word ends.
// Every phrase takes one 81-byte block of the notional heap, so the memory
// the program reports grows by a block a phrase.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/notional_heap.h"
#include "platform/messages.h"
#include "util/strings.h"
#include "util/utf8.h"

namespace jabberix {

inline constexpr std::uint16_t kMaxPhrases = 6000;
inline constexpr std::size_t kPhraseLength = 80;
inline constexpr std::uint32_t kBlockBytes = 1 + kPhraseLength;  // a length byte and the phrase's room
/// Bytes after the end of every block's kPhraseLength bytes that may be
/// read, for copies of a fixed size: every chunk of blocks has one block
/// more than it fills.
inline constexpr std::size_t kBlockReadAhead = kBlockBytes;
/// Entries in a phrase's row of word ends: word ends are never adjacent and
/// index 0 is none, so a phrase has at most half its room of them; one more
/// entry holds its length.
inline constexpr std::size_t kWordEndRowSize = kPhraseLength / 2 + 1;

class PhraseStore {
 public:
  explicit PhraseStore(std::uint32_t heapBytes = NotionalHeap::kDefaultSize);
  PhraseStore(PhraseStore&&) = default;
  PhraseStore& operator=(PhraseStore&&) = default;

  std::uint16_t count() const { return count_; }
  bool full() const { return count_ >= kMaxPhrases; }
  /// The phrase in slot 1..count().
  std::string_view text(std::uint16_t slot) const {
    const Block& b = block(slot);
    return {b.bytes.data(), b.length};
  }
  /// The whole block of slot 1..count(): kPhraseLength bytes, of which the
  /// first text(slot).size() are the phrase and the rest are left over. For
  /// scans that read a phrase several bytes at a time; kBlockReadAhead
  /// bytes after them may be read as well.
  const char* blockBytes(std::uint16_t slot) const { return block(slot).bytes.data(); }
  /// The cached word count of a slot; 0 until it has been counted.
  std::uint8_t& wordCount(std::uint16_t slot) { return wordCounts_[slot - 1]; }
  std::uint8_t wordCount(std::uint16_t slot) const { return wordCounts_[slot - 1]; }
  /// The word-end row of a slot, kWordEndRowSize bytes; meaningful once
  /// the slot is counted, when its counter fills it (word_ends.h).
  const std::uint8_t* wordEnds(std::uint16_t slot) const {
    const std::size_t i = slot - 1u;
    return wordEnds_[i / kChunkSlots].get() + (i % kChunkSlots) * kWordEndRowSize;
  }
  /// The same row, for the counter to fill.
  std::uint8_t* wordEndsToFill(std::uint16_t slot);

  bool outOfMemory() const { return outOfMemory_; }

  /// --utf8: a phrase is cut before the character that would cross its
  /// 80 bytes, never inside it.
  void setUtf8(bool on) { utf8_ = on; }
  const NotionalHeap& heap() const { return heap_; }

  /// Puts a built-in phrase into the next slot as it stands, with no test.
  void putBuiltIn(std::string_view text);

  /// A source file's text: adds it, trimmed and cut to 80 bytes, as the
  /// next phrase, true when it was stored. An empty text or a single space
  /// is passed over. A full store writes "Limit reached: 6000"; 81 free heap
  /// bytes or fewer set outOfMemory() and write "Out of memory. ". The text
  /// lies in a buffer of which kPhraseLength bytes from any of its bytes may
  /// be read: the block is filled by one copy of that size.
  bool storeFromBuffer(std::string_view text, Messages& messages) {
    // Inline for the loader's common case, a text of two bytes or more
    // that there is room for; the rest (and every message) goes the long
    // way, through admits().
    if (text.size() >= 2 && !full() && !heapShort()) [[likely]] {
      putFromBuffer(trim(text));
      return true;
    }
    return storeFromBufferSlowly(text, messages);
  }

  /// A sentence of standard input: adds it, trimmed and cut to 80 bytes,
  /// with no emptiness test and no message, and empties it; false (text
  /// untouched) when the store is full or the heap short.
  bool appendPhrase(std::string& text);

  /// Takes the most recent phrase back and releases its block.
  void dropLastPhrase();

 private:
  // Nothing set at construction; makeChunk() clears it.
  struct Block {
    std::uint8_t length;
    std::array<char, kPhraseLength> bytes;
  };
  /// Slots come in chunks of this many, each made when its first slot is
  /// filled: a run of a few phrases makes one small chunk instead of room
  /// for all 6000, and no block ever moves.
  /// A chunk has one block more, never filled: the room that a copy may
  /// read past its last slot.
  static constexpr std::size_t kChunkSlots = 256;
  static constexpr std::size_t kChunks = (kMaxPhrases + kChunkSlots - 1) / kChunkSlots;
  const Block& block(std::uint16_t slot) const {
    const std::size_t i = slot - 1u;
    return blocks_[i / kChunkSlots][i % kChunkSlots];
  }
  bool heapShort() const { return heap_.freeBytes() <= kBlockBytes; }
  /// Whether a text may be stored, saying why not when it may not.
  bool admits(std::string_view text, Messages& messages);
  bool storeFromBufferSlowly(std::string_view text, Messages& messages);
  void put(std::string_view text);
  void putFromBuffer(std::string_view text) {
    // admits(), or the test before it, has made sure of the room.
    [[maybe_unused]] const bool taken = heap_.allocate(kBlockBytes);
    Block& b = nextBlock();
    std::memcpy(b.bytes.data(), text.data(), kPhraseLength);
    b.length = static_cast<std::uint8_t>(phraseLength(text));
    wordCounts_[count_] = 0;
    ++count_;
  }
  /// The block of the next slot, its chunk made first when it is the first.
  Block& nextBlock() {
    Block* chunk = blocks_[count_ / kChunkSlots].get();
    if (chunk == nullptr) [[unlikely]] chunk = makeChunk();
    return chunk[count_ % kChunkSlots];
  }
  /// The bytes of a text that its phrase keeps.
  std::size_t phraseLength(std::string_view text) const {
    if (utf8_) [[unlikely]]
      return utf8CutLength(text, kPhraseLength);
    return text.size() < kPhraseLength ? text.size() : kPhraseLength;
  }
  /// Makes the chunk of the next slot, cleared.
  Block* makeChunk();

  NotionalHeap heap_;
  std::uint16_t count_ = 0;
  bool outOfMemory_ = false;
  bool utf8_ = false;
  std::array<std::unique_ptr<Block[]>, kChunks> blocks_;
  std::array<std::uint8_t, kMaxPhrases> wordCounts_{};
  // A chunk of rows is made when a slot of it is first counted, and never
  // cleared: only the rows of counted slots are read, so a run that babbles
  // from a few phrases pays for few rows.
  std::array<std::unique_ptr<std::uint8_t[]>, kChunks> wordEnds_;
};

}  // namespace jabberix
