#include "babble/sentence.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "babble/babble_settings.h"
#include "support/scripted_platform.h"

namespace jabberix {
namespace {

constexpr std::string_view kDaro = "Daro, blab, this is simply the sample phrase for Jabberix";
constexpr std::string_view kBumbling = "Jabberix is the bumbling, babbling sibling to Brisk-Blurbs";

/// The upper halves of the seeds that follow a start seed: u(1) is what the
/// first draw reduces by its range, u(2) the second, and so on. The
/// generator's step is written out here: seed * 134775813 + 1 modulo 2^32.
struct Tape {
  explicit Tape(std::uint32_t seed) {
    for (int i = 0; i < 40; ++i) {
      seed = seed * 134775813u + 1u;
      seeds.push_back(seed);
    }
  }
  unsigned u(int i) const { return seeds[static_cast<std::size_t>(i - 1)] >> 16; }
  /// The seed after i draws.
  std::uint32_t after(int i) const { return seeds[static_cast<std::size_t>(i - 1)]; }
  std::vector<std::uint32_t> seeds;
};

std::uint32_t seedWhere(const std::function<bool(const Tape&)>& wanted) {
  for (std::uint32_t seed = 0;; ++seed)
    if (wanted(Tape(seed))) return seed;
}

/// The inner fragment count the first two draws give.
unsigned fragmentCountOf(const Tape& t) { return t.u(1) % 3 == 0 ? t.u(2) % 8 : t.u(2) % 4; }

/// Notes the seed when the stirring step at the end of the sentence asks
/// for the unpredictable byte. The step is the run's first (variant 0,
/// which keeps the seed), so four draws after the sentence's own have been
/// made then: the seed tells how many draws the sentence made.
class ByteRecorder : public ScriptedPlatform {
 public:
  explicit ByteRecorder(const RandomSource& random) : random_(random) {}
  std::vector<std::uint32_t> seedsAtByte;
  std::optional<std::uint8_t> unpredictableByte() override {
    seedsAtByte.push_back(random_.seed);
    return ScriptedPlatform::unpredictableByte();
  }

 private:
  const RandomSource& random_;
};

struct Sentence {
  explicit Sentence(std::initializer_list<std::string_view> phrases) {
    for (std::string_view p : phrases) store.putBuiltIn(p);
  }
  std::string write(std::uint32_t seed) {
    random.seed = seed;
    composeSentence(store, random, flow, console, babble.paragraphChance);
    return platform.written();
  }
  /// Checks that the sentence drew exactly n numbers before its stirring.
  void expectDraws(std::uint32_t seed, int n) const {
    ASSERT_EQ(platform.seedsAtByte.size(), 1u);
    EXPECT_EQ(platform.seedsAtByte[0], Tape(seed).after(n + 4));
    EXPECT_EQ(random.stirCounter, 1u);
  }

  RandomSource random;
  ByteRecorder platform{random};
  TerminalSettings settings;
  BabbleSettings babble;
  Console console{platform, settings};
  PhraseStore store;
  FlowWriter flow;
};

TEST(Sentence, WithoutInnerFragmentsTheEndingIsDrawnButNoJoiner) {
  // Count 0, then the opening "Daro, blab" (slot 1, two words).
  std::uint32_t seed =
      seedWhere([](const Tape& t) { return fragmentCountOf(t) == 0 && t.u(3) % 2 == 0 && t.u(4) % 5 == 1; });
  Sentence s{kDaro, kBumbling};
  EXPECT_EQ(s.write(seed), "  Daro, blab ");
  // Two for the count, two for the opening, the paragraph odds' one, the ending's one.
  s.expectDraws(seed, 6);
}

TEST(Sentence, TwoInnerFragments) {
  // The draws of this seed: count 2; opening slot 1 with two words; joiner
  // 1 (a space); the paragraph odds' draw; ending 3 ("! "); "the sample" (slot 1,
  // two words from word 5); the paragraph odds'; "for Jabberix" (slot 1, word 8);
  // the paragraph odds'.
  const std::uint32_t seed = 28312100;
  Tape t(seed);
  ASSERT_EQ(fragmentCountOf(t), 2u);
  ASSERT_EQ(std::vector<unsigned>({t.u(3) % 2, t.u(4) % 5, t.u(5) % 3, t.u(7) % 13}),
            std::vector<unsigned>({0, 1, 1, 3}));
  ASSERT_EQ(std::vector<unsigned>({t.u(8) % 2, t.u(9) % 5, t.u(10) % 10, t.u(12) % 2, t.u(14) % 10}),
            std::vector<unsigned>({0, 1, 5, 0, 8}));
  ASSERT_NE(t.u(13) % 5, 0u);
  ASSERT_NE(t.u(6) % 13, 3u);  // the paragraph odds' draw would not give the same ending

  Sentence s{kDaro, kBumbling};
  // The pieces 'Daro, blab ', 'the sample ' and 'for Jabberix! ': each
  // trailing space gives way to the writer's closing space.
  EXPECT_EQ(s.write(seed), "  Daro, blab the sample for Jabberix! ");
  s.expectDraws(seed, 15);
}

TEST(Sentence, EmptyOpeningAndCapitals) {
  struct Case {
    const char* what;
    std::function<bool(const Tape&)> draws;
    const char* expected;
    int drawCount;
  };
  const Case cases[] = {
      // The empty phrase opens, the comma joiner follows, "jabberwock" with ". ".
      {"empty opening, one inner",
       [](const Tape& t) {
         return fragmentCountOf(t) == 1 && t.u(3) % 2 == 0 && t.u(5) % 3 == 0 && t.u(7) % 13 == 1 &&
                t.u(8) % 2 == 1;
       },
       "  , jabberwock. ", 11},
      // The empty phrase alone: an empty piece, then only the closing space.
      {"empty opening alone", [](const Tape& t) { return fragmentCountOf(t) == 0 && t.u(3) % 2 == 0; }, "   ", 6},
      // Only the opening is capitalised; the inner fragment keeps its case.
      {"capitalised opening",
       [](const Tape& t) {
         return fragmentCountOf(t) == 1 && t.u(3) % 2 == 1 && t.u(5) % 3 != 0 && t.u(7) % 13 == 4 &&
                t.u(8) % 2 == 1;
       },
       "  Jabberwock jabberwock? ", 11},
  };
  for (const Case& c : cases) {
    std::uint32_t seed = seedWhere(c.draws);
    Sentence s{"", "jabberwock"};
    EXPECT_EQ(s.write(seed), c.expected) << c.what;
    s.expectDraws(seed, c.drawCount);
  }
}

TEST(Sentence, TheOpeningStartsAParagraphWhenItsDrawIsZero) {
  // Mid-run, away from column 1: the paragraph draw comes after the
  // opening's own draws (count 0: no joiner), and only its value decides.
  struct Case {
    const char* what;
    std::uint16_t chance;
    bool paragraph;
  };
  const Case cases[] = {{"odds 0", 0, true}, {"odds 1", 1, true}, {"draw 0 of 7", 7, true}, {"draw 3 of 7", 7, false}};
  for (const Case& c : cases) {
    const std::uint32_t seed = seedWhere([&](const Tape& t) {
      return fragmentCountOf(t) == 0 && t.u(3) % 2 == 0 && t.u(4) % 5 == 1 &&
             (c.chance != 7 || t.u(5) % 7 == (c.paragraph ? 0u : 3u));
    });
    Sentence s{kDaro, kBumbling};
    s.babble.paragraphChance = c.chance;
    s.flow.indentText = " ";
    s.flow.linesWritten = 2;
    s.flow.firstLineDone = true;
    s.flow.column = 10;
    EXPECT_EQ(s.write(seed), c.paragraph ? "\r\n\r\n   Daro, blab " : "Daro, blab ") << c.what;
    s.expectDraws(seed, 6);
  }
}

TEST(Sentence, Endings) {
  // One inner fragment, so the ending is the 7th draw (after the count's
  // two, the opening's two, the joiner, the paragraph odds).
  const char* expected[13] = {"... ", ". ", ". ", "! ", "? ", ", ", ". ", ". ", ", ", "! ", ", ", ": ", "; "};
  for (unsigned e = 0; e < 13; ++e) {
    const std::uint32_t seed = seedWhere([&](const Tape& t) { return fragmentCountOf(t) == 1 && t.u(7) % 13 == e; });
    Sentence s{kDaro, kBumbling};
    const std::string written = s.write(seed);
    EXPECT_TRUE(written.ends_with(expected[e])) << e << ": '" << written << "'";
    EXPECT_FALSE(written.ends_with(std::string(" ") + expected[e])) << e << ": '" << written << "'";
  }
}

}  // namespace
}  // namespace jabberix
