#include "store/phrase_store.h"

#include <algorithm>
#include <cstring>

#include "platform/prefault.h"
#include "util/strings.h"

namespace jabberix {

PhraseStore::PhraseStore(std::uint32_t heapBytes) : heap_(heapBytes) {}

PhraseStore::~PhraseStore() {
  // The chunks go first to last, the order they were made in, which is
  // also their order in memory: given back the other way, each one would
  // be the top of the heap when it goes and be handed back to the system
  // on its own, a system call each, where this way they join into one
  // stretch that goes back at once.
  for (std::unique_ptr<Block[]>& run : chunkRuns_) run.reset();
  for (std::unique_ptr<std::uint8_t[]>& chunk : wordEnds_) chunk.reset();
}

void PhraseStore::makeChunks(std::size_t first, std::size_t last) {
  // The chunks are cleared as they are made, which writes every page of
  // them for the first time, and each first write costs a fault that takes
  // longer than clearing the page: the pages are asked for in one go.
  // Each chunk has one block more than it fills: kBlockReadAhead.
  const std::size_t blocks = (last - first + 1) * (kChunkSlots + 1);
  std::unique_ptr<Block[]>& run = chunkRuns_[first];
  run = std::make_unique_for_overwrite<Block[]>(blocks);
  prefaultForWriting(run.get(), blocks * sizeof(Block));
  std::fill_n(run.get(), blocks, Block{});
  for (std::size_t c = first; c <= last; ++c) blocks_[c] = run.get() + (c - first) * (kChunkSlots + 1);
}

PhraseStore::Block* PhraseStore::makeChunk() {
  const std::size_t c = count_ / kChunkSlots;
  makeChunks(c, c);
  return blocks_[c];
}

void PhraseStore::reserve(std::size_t phrases) {
  const std::size_t room = std::min<std::size_t>(kMaxPhrases - count_, heap_.freeBytes() / kBlockBytes);
  phrases = std::min(phrases, room);
  if (phrases == 0) return;
  // Chunks are made in order, so the missing ones from here on are a run.
  std::size_t first = count_ / kChunkSlots;
  const std::size_t last = (count_ + phrases - 1) / kChunkSlots;
  while (first <= last && blocks_[first] != nullptr) ++first;
  if (first <= last) makeChunks(first, last);
}

void PhraseStore::put(std::string_view text) {
  // appendPhrase makes sure of the room first. A built-in
  // phrase is put without a test, as it must be; on a heap with no room
  // for its block (only a test makes one that small) it takes no bytes.
  [[maybe_unused]] const bool taken = heap_.allocate(kBlockBytes);
  Block& b = nextBlock();
  std::size_t n = std::min(text.size(), kPhraseLength);
  std::memcpy(b.bytes.data(), text.data(), n);
  b.length = static_cast<std::uint8_t>(n);
  wordCounts_[count_] = 0;
  ++count_;
}

std::uint8_t* PhraseStore::wordEndsToFill(std::uint16_t slot) {
  const std::size_t i = slot - 1u;
  std::unique_ptr<std::uint8_t[]>& chunk = wordEnds_[i / kChunkSlots];
  // Asking for a chunk's pages in one go, as for the blocks, measured no
  // faster: rows are filled a few at a time, at random slots.
  if (!chunk) chunk = std::make_unique_for_overwrite<std::uint8_t[]>(kChunkSlots * kWordEndRowSize);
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
