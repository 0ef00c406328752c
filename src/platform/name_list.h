// A list of names, kept compactly: the bytes of every name one after
// another in one buffer, each ended by a NUL, and an index of where each
// starts, so that a huge directory's names take little more than their
// bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace jabberix {

class NameList {
 public:
  /// Room for this many names of this many bytes in all (their NULs
  /// included), so that adding them allocates nothing more.
  void reserve(std::size_t names, std::size_t bytes);
  /// Adds a name; a NUL in it ends it there.
  void add(std::string_view name);
  /// Puts the names in bytewise order.
  void sort();

  std::size_t size() const { return starts_.size(); }
  bool empty() const { return starts_.empty(); }
  std::string_view operator[](std::size_t i) const { return std::string_view(bytes_.data() + starts_[i]); }

 private:
  std::vector<char> bytes_;
  std::vector<std::uint32_t> starts_;
};

}  // namespace jabberix
