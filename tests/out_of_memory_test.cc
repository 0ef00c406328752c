// Running out of the machine's memory. Each whole run below is made once as
// it is, and then again for N = 1, 2, 3, ... with the N-th allocation made
// to fail, until a run needs fewer than N allocations. Every such run ends
// either exactly as the run without a failure, or with what it had
// produced (a beginning of that run's output, then the default rendition if
// colours were on, and a beginning of what it says on standard error),
// "jabberix: out of memory" on standard error and status 2: never an abort,
// a crash, a half-written report or, under LeakSanitizer, a leak (which ends
// the run with another status). And a directory search whose names cannot fit in memory ends
// with that report after what came before it.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/sanitizer.h"
#include "support/temp_dir.h"
#include "driver/program.h"

namespace jabberix {
namespace {

using test_support::ChildProcess;
using test_support::enterDirectory;
using test_support::PseudoTerminal;
using test_support::TempDir;

struct Outcome {
  int status = -1;  // wait status
  std::string out;
  std::string err;
  unsigned long allocations = 0;
};

std::string describe(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
  return "wait status " + std::to_string(status);
}

/// A whole run, in its own directory, with its standard input from a file.
struct Scenario {
  const char* name;
  std::vector<std::string> arguments;
  std::string standardInput;
  /// Typed ahead on a controlling terminal, when not empty: the keys of
  /// the pauses once standard input is used up (the prompt is then shown
  /// on the terminal too, standard output being a pipe).
  std::string typedAhead = "";
};

bool isBeginningOf(std::string_view part, std::string_view whole) { return whole.substr(0, part.size()) == part; }

/// Output that ends in the default rendition, without it: a run that
/// wrote colours ends so on every way out.
std::string_view withoutDefaultRendition(std::string_view out) {
  constexpr std::string_view kDefault = "\x1b[0m";
  if (out.size() >= kDefault.size() && out.substr(out.size() - kDefault.size()) == kDefault)
    out.remove_suffix(kDefault.size());
  return out;
}

/// Test names show the scenario by its name.
void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

class OutOfMemory : public ::testing::TestWithParam<Scenario> {
 protected:
  OutOfMemory() {
    const std::string prose =
        "The quick brown fox jumps over the lazy dog, and the dog sleeps on. Then the fox ran\r\n"
        "far away across the fields; nobody saw it again! Was it ever there? Perhaps.\r\n";
    tmp.dir("texts");
    tmp.file("texts/one.txt", prose);
    tmp.file("texts/two.txt", prose + prose + "A last line without an end");
    tmp.file("texts/three.txt", "");
    tmp.file("outer.opt", "/MX50\r\n/SCINNER.OPT\r\n/SCMISSING.OPT\r\n/FTEXTS/T*.TXT\r\n/P3\r\n");
    tmp.file("inner.opt", "/SP2\n/A\n/FTEXTS/ONE.TXT\n");
    inputPath = tmp.file("input", GetParam().standardInput);
    countPath = tmp.path() + "/allocations";
  }

  /// The run with the n-th allocation failing (0: none fails).
  Outcome run(unsigned long n) {
    const Scenario& s = GetParam();
    std::optional<PseudoTerminal> pty;
    if (!s.typedAhead.empty()) {
      pty.emplace();
      pty->type(s.typedAhead);
    }
    ChildProcess child(
        s.arguments,
        [&] {
          if (pty) {
            pty->becomeControllingTerminal();
            pty->closeInChild();
          }
          enterDirectory(tmp.path());
          int fd = open(inputPath.c_str(), O_RDONLY);
          dup2(fd, 0);
          close(fd);
          setenv("JABBERIX_FAIL_ALLOCATION", std::to_string(n).c_str(), 1);
          setenv("JABBERIX_ALLOCATION_COUNT", countPath.c_str(), 1);
        },
        JABBERIX_FAILING_ALLOCATION_BINARY);
    Outcome r;
    r.status = child.wait();
    r.out = child.out();
    r.err = child.err();
    std::ifstream count(countPath);
    if (!(count >> r.allocations)) r.allocations = 0;
    std::remove(countPath.c_str());
    return r;
  }

  TempDir tmp;
  std::string inputPath;
  std::string countPath;
};

TEST_P(OutOfMemory, EveryFailedAllocationEndsTheRunCleanly) {
  const Outcome whole = run(0);
  ASSERT_TRUE(WIFEXITED(whole.status)) << describe(whole.status);
  ASSERT_GT(whole.allocations, 0u) << "the counting build was not used";
  unsigned long reported = 0;
  for (unsigned long n = 1;; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(whole.allocations) + " failed");
    const Outcome r = run(n);
    ASSERT_TRUE(WIFEXITED(r.status)) << describe(r.status) << "\nstandard error: " << r.err;
    const bool asWhole = r.status == whole.status && r.out == whole.out && r.err == whole.err;
    // Standard error: what the run said there before, then the report.
    const std::string_view report = kOutOfMemoryReport;
    const bool reportedOutOfMemory =
        WEXITSTATUS(r.status) == 2 && r.err.size() >= report.size() &&
        r.err.compare(r.err.size() - report.size(), report.size(), report) == 0 &&
        isBeginningOf(std::string_view(r.err).substr(0, r.err.size() - report.size()), whole.err) &&
        isBeginningOf(withoutDefaultRendition(r.out), whole.out);
    if (reportedOutOfMemory) ++reported;
    ASSERT_TRUE(asWhole || reportedOutOfMemory)
        << describe(r.status) << "\nstandard error: " << r.err << "\nstandard output: " << r.out;
    // Fewer allocations than n: the failure was never met, and every
    // allocation the run makes has been tried.
    if (r.allocations < n) break;
    ASSERT_LT(n, 100000u) << "the runs do not end";
  }
  EXPECT_GT(reported, 0u);
}

const Scenario kScenarios[] = {
    {"LoadedStore", {"--seed=11", "/FTEXTS/*.TXT", "/MY30", "/P10"}, ""},
    {"StandardInput", {"--seed=12", "/INPUT", "/MY20", "/R"}, "First words here. And more of them!\r\nA tail"},
    {"Scripts", {"--seed=13", "/SCOUTER.OPT", "/SC", "/MY25"}, "/MX60\r\n/FTEXTS/TWO.TXT\r\n"},
    {"PromptOnTheTerminal", {"--seed=19", "/MY12", "/PR4"}, "", "x y\n"},
    {"ColouredBabble", {"--seed=14", "/A", "/C2", "/MY40", "/SP3", "/MX50", "/PR7"}, ""},
    {"Listing", {"--seed=15", "/FTEXTS/*.TXT", "/INPUT", "/A", "/TEST", "/PR5"}, "One. Two? Three!"},
    {"MissingSource", {"--seed=16", "/FTEXTS/ONE.TXT", "/FNOPE.TXT", "/MY5"}, ""},
    {"Plain", {"--seed=17", "--plain", "/FTEXTS/*.TXT", "/FTEXTS/NONE*", "/BOGUS", "/MY15"}, ""},
    // A read that fails: the input/output error report.
    {"FailedRead", {"--seed=18", "/A", "/FTEXTS/ONE.TXT", "/F/proc/self/mem", "/MY5"}, ""},
    {"BadSeed", {"--seed=x\ny", "/MY5"}, ""},
    {"Help", {"--help"}, ""},
};

INSTANTIATE_TEST_SUITE_P(WholeRuns, OutOfMemory, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& p) { return std::string(p.param.name); });

// A limit on the address space: the address sanitizer reserves more than
// any limit leaves, so its build leaves these runs out and every other
// build makes them.
#if !JABBERIX_ADDRESS_SANITIZER
/// The program in dir under an address-space limit of the given size.
ChildProcess runLimited(const std::string& dir, const std::vector<std::string>& arguments, rlim_t kilobytes) {
  return ChildProcess(arguments, [&dir, kilobytes] {
    enterDirectory(dir);
    struct rlimit limit {kilobytes * 1024, kilobytes * 1024};
    setrlimit(RLIMIT_AS, &limit);
  });
}

TEST(OutOfMemoryReport, NamesThatCannotFitEndTheRunAfterTheBannerAndTheParsingLine) {
  // 16,000 names of 240 bytes: nearly 4 MB that the search must hold to
  // sort them.
  TempDir tmp;
  tmp.dir("many");
  const std::string stem(230, 'n');
  for (int i = 0; i < 16000; ++i) {
    char number[16];
    std::snprintf(number, sizeof number, "%06d.txt", i);
    const std::string path = tmp.path() + "/many/" + stem + number;
    close(open(path.c_str(), O_WRONLY | O_CREAT, 0600));
  }
  // The smallest limit under which the same search with nothing to hold
  // runs, and then a megabyte more: too little for the names.
  rlim_t enough = 0;
  for (rlim_t kilobytes = 1024; kilobytes <= 256 * 1024 && enough == 0; kilobytes += 512) {
    ChildProcess probe = runLimited(tmp.path(), {"--seed=1", "/FMANY/NONE*.TXT", "/MY2"}, kilobytes);
    if (probe.exitedWith(0)) enough = kilobytes;
  }
  ASSERT_NE(enough, 0u);
  ChildProcess child = runLimited(tmp.path(), {"--seed=1", "/FMANY/*.TXT", "/MY2"}, enough + 1024);
  EXPECT_TRUE(child.exitedWith(2)) << child.describeStatus();
  EXPECT_EQ(child.out(), std::string(kBanner) + "\r\nParsing: MANY/*.TXT\r\n");
  EXPECT_EQ(child.err(), kOutOfMemoryReport);
}
#endif

}  // namespace
}  // namespace jabberix
