#include "store/phrase_store.h"

#include <algorithm>
#include <cstring>

#include "platform/prefault.h"
#include "util/strings.h"

namespace jabberix {

PhraseStore::PhraseStore(std::uint32_t heapBytes) : heap_(heapBytes) {
  // Room for every block at once, so that none moves; a block is made (and
  // its memory touched) only when a phrase first needs it.
  blocks_.reserve(kMaxPhrases);
}

void PhraseStore::prepareBlocks() {
  // The blocks' memory is first written here, a page at a time, and each
  // page's first write costs a fault that takes longer than filling the
  // page. Past the first stretch, which a short run may not fill, each
  // stretch is asked for in one go.
  if (count_ % kPreparedBlocks != 0 || count_ == 0 || count_ != blocks_.size()) return;
  const std::size_t blocks = std::min<std::size_t>(kPreparedBlocks, blocks_.capacity() - count_);
  prefaultForWriting(blocks_.data() + count_, blocks * sizeof(Block));
}

void PhraseStore::put(std::string_view text) {
  // storePhrase and appendPhrase make sure of the room first. A built-in
  // phrase is put without a test, as it must be; on a heap with no room
  // for its block (only a test makes one that small) it takes no bytes.
  [[maybe_unused]] const bool taken = heap_.allocate(kBlockBytes);
  prepareBlocks();
  if (count_ == blocks_.size()) blocks_.emplace_back();
  Block& b = blocks_[count_];
  std::size_t n = std::min(text.size(), kPhraseLength);
  std::memcpy(b.bytes.data(), text.data(), n);
  b.length = static_cast<std::uint8_t>(n);
  wordCounts_[count_] = 0;
  ++count_;
}

void PhraseStore::putFromBuffer(std::string_view text) {
  // admits() has made sure of the room.
  [[maybe_unused]] const bool taken = heap_.allocate(kBlockBytes);
  const auto n = static_cast<std::uint8_t>(std::min(text.size(), kPhraseLength));
  prepareBlocks();
  if (count_ == blocks_.size()) {
    blocks_.emplace_back(n, text.data());
  } else {
    blocks_[count_] = Block(n, text.data());
  }
  wordCounts_[count_] = 0;
  ++count_;
}

std::uint8_t* PhraseStore::wordEndsToFill(std::uint16_t slot) {
  if (!wordEnds_) wordEnds_ = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t{kMaxPhrases} * kWordEndRowSize);
  return wordEnds_.get() + (slot - 1u) * kWordEndRowSize;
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

void PhraseStore::storePhrase(std::string& text, Messages& messages) {
  if (!admits(text, messages)) return;
  put(trim(text));
  text.clear();
}

bool PhraseStore::storeFromBuffer(std::string_view text, Messages& messages) {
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
