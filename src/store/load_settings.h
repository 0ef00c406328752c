// The settings the loaders read.
#pragma once

namespace jabberix {

struct LoadSettings {
  bool stripPunctuation = false;  ///< /R: source lines keep letters only
  bool operator==(const LoadSettings&) const = default;
};

}  // namespace jabberix
