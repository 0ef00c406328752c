// The settings the loaders read.
#pragma once

namespace jabberix {

struct LoadSettings {
  bool stripPunctuation = false;  ///< /R: source lines keep letters only
  bool utf8 = false;              ///< --utf8: the text is UTF-8
  bool operator==(const LoadSettings&) const = default;
};

}  // namespace jabberix
