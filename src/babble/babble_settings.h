// The settings the babble run reads besides the terminal's.
#pragma once

#include <cstdint>

namespace jabberix {

struct BabbleSettings {
  std::int16_t indentWidth = 0;        ///< /SP: spaces before each line, at most 80
  std::uint16_t paragraphChance = 5;   ///< /P: odds of a paragraph break
  bool operator==(const BabbleSettings&) const = default;
};

}  // namespace jabberix
