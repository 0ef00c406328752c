#include "store/phrase_store.h"

#include <algorithm>
#include <cstring>

#include "util/strings.h"

namespace jabberix {

PhraseStore::PhraseStore(std::uint32_t heapBytes) : heap_(heapBytes) {}

PhraseStore::Block* PhraseStore::makeChunk() {
  // Cleared, with one block more than the chunk fills: kBlockReadAhead.
  std::unique_ptr<Block[]>& chunk = blocks_[count_ / kChunkSlots];
  chunk = std::make_unique<Block[]>(kChunkSlots + 1);
  return chunk.get();
}

void PhraseStore::put(std::string_view text) {
  // appendPhrase makes sure of the room first. A built-in
  // phrase is put without a test, as it must be; on a heap with no room
  // for its block (only a test makes one that small) it takes no bytes.
  [[maybe_unused]] const bool taken = heap_.allocate(kBlockBytes);
  Block& b = nextBlock();
  const std::size_t n = phraseLength(text);
  std::memcpy(b.bytes.data(), text.data(), n);
  b.length = static_cast<std::uint8_t>(n);
  wordCounts_[count_] = 0;
  ++count_;
}

std::uint8_t* PhraseStore::wordEndsToFill(std::uint16_t slot) {
  const std::size_t i = slot - 1u;
  std::unique_ptr<std::uint8_t[]>& chunk = wordEnds_[i / kChunkSlots];
  // Not cleared: only the rows of counted slots are read.
  if (!chunk) chunk.reset(new std::uint8_t[kChunkSlots * kWordEndRowSize]);
  return chunk.get() + (i % kChunkSlots) * kWordEndRowSize;
}

void PhraseStore::putBuiltIn(std::string_view text) { put(text); }

bool PhraseStore::admits(std::string_view text, Messages& messages) {
  if (text.empty() || text == " ") return false;
  if (full()) {
    messages.problem("Limit reached: " + std::to_string(kMaxPhrases));
    return false;
  }
  if (heapShort()) {
    outOfMemory_ = true;
    messages.problem("Out of memory. ");
    return false;
  }
  return true;
}

bool PhraseStore::storeFromBufferSlowly(std::string_view text, Messages& messages) {
  if (!admits(text, messages)) return false;
  putFromBuffer(trim(text));
  return true;
}

bool PhraseStore::appendPhrase(std::string& text) {
  if (full() || heapShort()) return false;
  put(trim(text));
  text.clear();
  return true;
}

void PhraseStore::dropLastPhrase() {
  if (count_ == 0) return;
  --count_;
  heap_.release(kBlockBytes);
}

}  // namespace jabberix
