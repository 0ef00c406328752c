// The settings the loaders read.
#pragma once

namespace jabberix {

struct LoadSettings {
  bool stripPunctuation = false;  ///< /R: source lines keep letters only
};

}  // namespace jabberix
