// Writes a file from a template with the option table's words in place of
// its placeholders. The build makes the bash completion and the options
// fuzzer's dictionary so, and both name every option of the table.
//
// Usage: option_words TEMPLATE OUTPUT
//   @OPTIONS@      the slash options, in the order of --help
//   @VALUED@       those of them that take a value right after the name
//   @NAMED@        those whose value is a file name or pattern
//   @LONG@         the long options
//   @LONG_VALUED@  those of them that take a value
//   @DICTIONARY@   every option and other name, quoted, one a line (a libFuzzer
//                  dictionary)

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "driver/option_table.h"

namespace {

using jabberix::OptionKind;
using jabberix::OptionRow;

/// The names of the rows that pass the test, a space between each two.
template <typename Test>
std::string names(Test test) {
  std::string words;
  for (const OptionRow& row : jabberix::optionTable()) {
    if (!test(row)) continue;
    if (!words.empty()) words += ' ';
    words += row.name;
  }
  return words;
}

std::string dictionary() {
  std::string lines;
  for (const OptionRow& row : jabberix::optionTable()) {
    for (std::string_view name : {row.name, row.alias}) {
      if (name.empty()) continue;
      lines += '"';
      lines += name;
      lines += "\"\n";
    }
  }
  if (!lines.empty()) lines.pop_back();
  return lines;
}

void replaceAll(std::string& text, const std::string& placeholder, const std::string& words) {
  for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + words.size()))
    text.replace(at, placeholder.size(), words);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: option_words TEMPLATE OUTPUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in.is_open()) {
    std::fprintf(stderr, "option_words: cannot read %s\n", argv[1]);
    return 1;
  }
  std::ostringstream read;
  read << in.rdbuf();
  std::string text = read.str();
  using jabberix::isLongOption;
  using jabberix::takesValue;
  replaceAll(text, "@OPTIONS@", names([](const OptionRow& r) { return !isLongOption(r); }));
  replaceAll(text, "@VALUED@", names([](const OptionRow& r) { return !isLongOption(r) && takesValue(r); }));
  replaceAll(text, "@NAMED@", names([](const OptionRow& r) { return r.kind == OptionKind::Name; }));
  replaceAll(text, "@LONG@", names([](const OptionRow& r) { return isLongOption(r); }));
  replaceAll(text, "@LONG_VALUED@", names([](const OptionRow& r) { return isLongOption(r) && takesValue(r); }));
  replaceAll(text, "@DICTIONARY@", dictionary());
  std::ofstream out(argv[2], std::ios::binary);
  out << text;
  out.close();
  if (!out) {
    std::fprintf(stderr, "option_words: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
