// A fragment drawn and cut at once, for tests and benchmarks that look at
// one fragment at a time; the composer draws a whole sentence first.
#pragma once

#include <string_view>

#include "babble/fragments.h"

namespace jabberix::test_support {

/// An opening fragment drawn and cut.
inline std::string_view pickOpeningFragment(PhraseStore& store, RandomSource& random) {
  return openingFragment(store, drawOpening(store, random));
}

/// An inner fragment drawn and cut.
inline std::string_view pickInnerFragment(PhraseStore& store, RandomSource& random) {
  return innerFragment(store, drawInner(store, random));
}

}  // namespace jabberix::test_support
