// --utf8 in whole runs, in process: sources of many scripts come out as
// well-formed UTF-8, wrapped at display columns, with /R keeping their
// letters and no cut inside a character; and on ASCII sources --utf8
// changes not a byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "driver/program.h"
#include "support/scripted_platform.h"
#include "support/text_checks.h"
#include "util/utf8.h"

namespace jabberix {
namespace {

using test_support::splitLines;
using test_support::wellFormedUtf8;

struct Source {
  const char* what;
  std::string text;
};

// Written as they are (the file is UTF-8); the combining sequences are a
// letter and its marks, as decomposed text has them.
const Source kSources[] = {
    {"Latin with accents",
     "Élodie a mangé une crème brûlée à Orléans. été élégé ê à. ça café naïve façade, œuvre æsthete.\n"},
    {"Greek", "η γρήγορη καφέ αλεπού πηδά πάνω από τον σκύλο.\n"},
    {"Cyrillic", "съешь же ещё этих мягких булок, да выпей чаю.\n"},
    {"CJK", "日本語の 文章は ここに あります。 中文 文本 也在 这里。\n"},
    {"combining sequences",
     "e\u0301cole n\u0303o a\u030angstro\u0308m zo\u0308e\u0308 नमस्ते nai\u0308ve.\n"},
    {"emoji", "thumbs 👍 up, a party 🎉 and a family 👨‍👩‍👧 at home 🏠 tonight.\n"},
};

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

/// A run on files in memory: "a.txt" holds `text`.
Outcome run(std::uint32_t seed, const std::vector<std::string>& args, const std::string& text, bool plain, bool utf8,
        const std::string& input = "") {
  ScriptedPlatform p(seed, input);
  p.memoryFiles().file("a.txt", text);
  LongSettings settings;
  settings.utf8 = utf8;
  const int status = runProgram(p, args, NotionalHeap::kDefaultSize, plain, settings);
  return {status, p.written(), p.errors};
}

TEST(Utf8Runs, EverySourceComesOutWellFormedAndWrappedAtItsColumns) {
  for (const Source& source : kSources) {
    for (std::uint32_t seed = 0; seed < 25; ++seed) {
      for (int maxColumn : {12, 30, 75}) {
        SCOPED_TRACE(std::string(source.what) + " seed " + std::to_string(seed) + " /MX" + std::to_string(maxColumn));
        const Outcome r = run(seed, {"/Fa.txt", "/MX" + std::to_string(maxColumn), "/MY12"}, source.text, true, true);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(wellFormedUtf8(r.out)) << r.out;
        for (const std::string& line : splitLines(r.out)) {
          // A line's characters stay before the column, unless one word
          // stands alone on it.
          const std::string words = line.substr(std::min(line.find_first_not_of(' '), line.size()));
          if (words.find(' ') == std::string::npos) continue;
          EXPECT_LT(displayColumns(line), static_cast<std::uint32_t>(maxColumn)) << line;
        }
      }
    }
  }
}

TEST(Utf8Runs, AccentedLinesAreFilledByColumnsNotBytes) {
  // Ten two-byte letters and a space a word: by bytes a line of /MX30 held
  // one word (22 bytes), by columns it holds two (22 columns).
  std::string word;
  for (int i = 0; i < 10; ++i) word += "\xc3\xa9";
  const std::string text = word + " " + word + " " + word + " " + word + ".\n";
  const Outcome r = run(1, {"/Fa.txt", "/MX25", "/MY3", "/P0"}, text, true, true);
  for (const std::string& line : splitLines(r.out)) {
    if (line.find(word) == std::string::npos) continue;
    EXPECT_LE(displayColumns(line), 24u) << line;
  }
  EXPECT_NE(r.out.find(word + " " + word), std::string::npos) << r.out;
}

TEST(Utf8Runs, StrippingKeepsTheLettersOfEveryScript) {
  for (const Source& source : kSources) {
    // The words /R leaves of the source: its letters and marks between spaces.
    std::set<std::string> words;
    std::string word;
    for (std::size_t at = 0; at <= source.text.size(); at += at < source.text.size() ? utf8CharAt(source.text, at).size : 1) {
      const Utf8Char c = at < source.text.size() ? utf8CharAt(source.text, at) : Utf8Char{' ', 1, true};
      if (isUnicodeLetterOrMark(c.code)) {
        word.append(source.text.substr(at, c.size));
      } else if (c.code == ' ' || c.code == '\n') {
        if (!word.empty()) words.insert(word);
        word.clear();
      }
    }
    // And the words of the built-in phrases, which are stored as they are.
    for (const char* builtIn : {"Daro", "blab", "this", "is", "simply", "the", "sample", "phrase", "for", "Jabberix",
                                "bumbling", "babbling", "sibling", "to", "Brisk-Blurbs"})
      words.insert(builtIn);
    std::size_t lettersBeyondAscii = 0;
    for (std::uint32_t seed = 0; seed < 25; ++seed) {
      SCOPED_TRACE(std::string(source.what) + " seed " + std::to_string(seed));
      const Outcome r = run(seed, {"/R", "/Fa.txt", "/MX40", "/MY8"}, source.text, true, true);
      std::string token;
      for (std::size_t at = 0; at <= r.out.size(); ++at) {
        const char c = at < r.out.size() ? r.out[at] : ' ';
        if (c != ' ' && c != '\n') {
          token += c;
          continue;
        }
        // The endings and joiners follow a word; the built-in phrases are ASCII.
        while (!token.empty() && std::string_view(".,;:!?").find(token.back()) != std::string_view::npos)
          token.pop_back();
        const bool ascii = std::all_of(token.begin(), token.end(), [](char b) { return (b & 0x80) == 0; });
        lettersBeyondAscii += !ascii;
        if (!token.empty()) {
          // The first letter of a sentence is upper-cased.
          const Utf8Char first = utf8CharAt(token, 0);
          bool found = words.count(token) != 0;
          for (const std::string& w : words) {
            const Utf8Char f = utf8CharAt(w, 0);
            std::string capital;
            appendUtf8(capital, unicodeUpper(f.code));
            if (first.size == capital.size() && token == capital + w.substr(f.size)) found = true;
          }
          EXPECT_TRUE(found) << "'" << token << "' is no word of the source";
        }
        token.clear();
      }
    }
    // The emoji are no letters: they go, and their words' letters stay.
    if (std::string_view(source.what) == "emoji")
      EXPECT_EQ(lettersBeyondAscii, 0u);
    else
      EXPECT_GT(lettersBeyondAscii, 0u) << source.what;
  }
}

TEST(Utf8Runs, ASentenceOpensWithTheUpperCaseOfItsFirstLetter) {
  // Every phrase opens with a small letter whose capital differs.
  const std::string text = "\xc3\xa9t\xc3\xa9 long. \xce\xbb\xcf\x8c\xce\xb3\xce\xbf\xcf\x82 \xd0\xb6\xd0\xb8\xd0\xb7\xd0\xbd\xd1\x8c.\n";
  for (std::uint32_t seed = 0; seed < 20; ++seed) {
    const Outcome r = run(seed, {"/Fa.txt", "/MY3"}, text, true, true);
    EXPECT_EQ(r.out.find("  \xc3\xa9t\xc3\xa9"), std::string::npos) << r.out;  // never "  été" at the start
    EXPECT_TRUE(r.out.starts_with("  \xc3\x89t\xc3\xa9") || r.out.starts_with("  Jabberix") ||
                r.out.starts_with("  Daro") || r.out.starts_with("  \xce\x9b") || r.out.starts_with("  \xd0\x96"))
        << r.out;
  }
}

TEST(Utf8Runs, MalformedBytesAreKeptAsTheyAreAndGoUnderStripping) {
  const std::string text = "caf\xc3 ol\xff\xfe""e na\x80ve \xe2\x82 end.\n";
  const Outcome kept = run(2, {"/Fa.txt", "/TEST"}, text, true, true);
  EXPECT_NE(kept.out.find("caf\xc3 ol\xff\xfe""e na\x80ve \xe2\x82 end."), std::string::npos) << kept.out;
  const Outcome stripped = run(2, {"/R", "/Fa.txt", "/TEST"}, text, true, true);
  EXPECT_NE(stripped.out.find(": (0) caf ole nave  end\n"), std::string::npos) << stripped.out;
}

TEST(Utf8Runs, NoCutFallsInsideACharacter) {
  const std::string euro = "\xe2\x82\xac";
  std::string euros30, euros100;
  for (int i = 0; i < 30; ++i) euros30 += euro;
  for (int i = 0; i < 100; ++i) euros100 += euro;
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string file;
    std::string input;
    std::string phrase;  ///< one phrase the listing must show
  };
  const Case cases[] = {
      // A phrase keeps 26 euro signs (78 bytes), not 80 bytes.
      {"a phrase of a file", {"/Fa.txt", "/TEST"}, euros30 + "\n", "", euros30.substr(0, 78)},
      {"a sentence of standard input", {"/INPUT", "/TEST"}, "", euros30 + ".\n", euros30.substr(0, 78)},
      // A line keeps "a" and 84 euro signs (253 bytes) of its 301.
      {"a line of a file", {"/Fa.txt", "/TEST"}, "a " + euros100 + " tail\n", "", "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome r = run(0, c.args, c.file, true, true, c.input);
    EXPECT_TRUE(wellFormedUtf8(r.out)) << r.out;
    EXPECT_NE(r.out.find(") " + c.phrase + "\n"), std::string::npos) << r.out;
  }
  // The rest of a cut line is lost, as a line's bytes past 255 are.
  const Outcome line = run(0, {"/Fa.txt", "/TEST"}, "a " + euros100 + " tail\n", true, true);
  EXPECT_EQ(line.out.find("tail"), std::string::npos);

  // An argument keeps 84 euro signs after its "/F" (254 bytes) and is told
  // so; without --utf8, 255 bytes.
  const Outcome argument = run(0, {"/F" + euros100}, "", true, true);
  EXPECT_TRUE(wellFormedUtf8(argument.err)) << argument.err;
  EXPECT_NE(argument.err.find("/F" + euros100.substr(0, 252) + "\": cut to its first 254 bytes, of 302"),
            std::string::npos)
      << argument.err;
  EXPECT_NE(run(0, {"/F" + euros100}, "", true, false).err.find(": cut to its first 255 bytes, of 302"),
            std::string::npos);

  // A script line keeps "/F" and 26 euro signs (80 bytes): the name that
  // is not found shows them whole.
  ScriptedPlatform p;
  p.memoryFiles().file("s", "/F" + euros30 + "\n");
  LongSettings settings;
  settings.utf8 = true;
  runProgram(p, {"/SCs"}, NotionalHeap::kDefaultSize, true, settings);
  EXPECT_TRUE(wellFormedUtf8(p.errors)) << p.errors;
  EXPECT_NE(p.errors.find(euros30.substr(0, 78) + "\""), std::string::npos) << p.errors;
  // With "/Fx" the 80th byte falls inside the 26th euro sign, which goes
  // whole: the reader must see past the 80 bytes to tell a character cut
  // by the bound from a byte that starts none.
  ScriptedPlatform q;
  q.memoryFiles().file("s", "/Fx" + euros30 + "\n");
  runProgram(q, {"/SCs"}, NotionalHeap::kDefaultSize, true, settings);
  EXPECT_TRUE(wellFormedUtf8(q.errors)) << q.errors;
  EXPECT_NE(q.errors.find(euros30.substr(0, 75) + "\""), std::string::npos) << q.errors;

  // A line of 256 bytes is cut to 255 and told so, though the reader took
  // it whole to see where a character ends.
  const Outcome cut = run(0, {"/Fa.txt", "/TEST"}, std::string(256, 'a') + "\n", true, true);
  EXPECT_NE(cut.err.find("1 line longer than 255 bytes was cut to its first 255"), std::string::npos) << cut.err;
}

TEST(Utf8Runs, OnAsciiSourcesUtf8ChangesNoByte) {
  const std::string sample =
      "The quick brown fox jumps over the lazy dog and keeps running far away from here.\r\n"
      "Mid-day at 5, then rest! Where to? Nowhere; home.   Two  spaces\there, and a very "
      "longwordthatrunsonandonandonwithoutanybreakatallforsurelongerthanthecolumn too.\r\n";
  const std::vector<std::vector<std::string>> optionSets = {
      {"/Fa.txt"},
      {"/Fa.txt", "/MX20", "/SP4", "/P2"},
      {"/R", "/Fa.txt", "/MX1", "/MY30"},
      {"/Fa.txt", "/A", "/C2", "/MX40"},
      {"/Fa.txt", "/A2", "/P0", "/MX9"},
      {"/INPUT", "/Fa.txt", "/MX33", "/SP90"},
      {"/Fa.txt", "/PR3", "/MY10"},
      {"/Fa.txt", "/INPUT", "/TEST"},
  };
  for (std::uint32_t seed = 0; seed < 30; ++seed) {
    for (const auto& options : optionSets) {
      for (bool plain : {false, true}) {
        std::string shown = "seed " + std::to_string(seed) + (plain ? " --plain" : "");
        for (const std::string& option : options) shown += " " + option;
        SCOPED_TRACE(shown);
        const Outcome bytes = run(seed, options, sample, plain, false, sample);
        const Outcome text = run(seed, options, sample, plain, true, sample);
        EXPECT_EQ(text.status, bytes.status);
        ASSERT_EQ(text.out, bytes.out);
        EXPECT_EQ(text.err, bytes.err);
      }
    }
  }
}

}  // namespace
}  // namespace jabberix
