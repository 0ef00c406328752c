#include "platform/name_list.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace jabberix {

void NameList::reserve(std::size_t names, std::size_t bytes) {
  starts_.reserve(names);
  bytes_.reserve(bytes);
}

void NameList::add(std::string_view name) {
  name = name.substr(0, std::min(name.find('\0'), name.size()));
  // The index holds 32-bit places: more than 4 GB of names is no list that
  // memory could hold anyway.
  if (bytes_.size() + name.size() + 1 > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
  // The bytes first: if there is no room for the index entry, the list
  // still holds the names it held.
  const auto start = static_cast<std::uint32_t>(bytes_.size());
  bytes_.insert(bytes_.end(), name.begin(), name.end());
  bytes_.push_back('\0');
  starts_.push_back(start);
}

void NameList::sort() {
  // strcmp compares bytes as unsigned char: bytewise order.
  const char* base = bytes_.data();
  std::sort(starts_.begin(), starts_.end(),
            [base](std::uint32_t a, std::uint32_t b) { return std::strcmp(base + a, base + b) < 0; });
}

}  // namespace jabberix
