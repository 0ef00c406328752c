// Output handing its blocks to a pipe that another thread drains, and to a
// file: whole blocks, the rest kept (range 0), against everything collected
// handed on at each block (range 1, as to a terminal without line ends).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include "bench_text.h"
#include "platform/output.h"

namespace jabberix {
namespace {

class FdSink : public OutputSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  void write(const char* data, std::size_t size) override {
    while (size > 0) {
      ssize_t done = ::write(fd_, data, size);
      if (done <= 0) return;
      data += done;
      size -= static_cast<std::size_t>(done);
    }
  }

 private:
  int fd_;
};

/// Writes 16 MB of prose into fd in pieces of 1 to 40 bytes.
void writeInto(benchmark::State& state, int fd, const std::string& text) {
  FdSink sink(fd);
  Output out(sink, state.range(0) != 0);
  for (std::size_t round = 0; round < 64; ++round)
    for (std::size_t at = 0, n = 1; at + n <= text.size(); at += n, n = n % 40 + 1)
      out.write(std::string_view(text.data() + at, n));
  out.flush();
}

void BM_OutputIntoPipe(benchmark::State& state) {
  const std::string text = bench::prose(256 * 1024);
  for (auto _ : state) {
    int ends[2];
    if (pipe(ends) != 0) state.SkipWithError("no pipe");
    std::thread reader([&] {
      static char buffer[1 << 16];
      while (read(ends[0], buffer, sizeof buffer) > 0) {
      }
    });
    writeInto(state, ends[1], text);
    close(ends[1]);
    reader.join();
    close(ends[0]);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 64 * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_OutputIntoPipe)->Arg(0)->Arg(1)->UseRealTime();

void BM_OutputIntoFile(benchmark::State& state) {
  const std::string text = bench::prose(256 * 1024);
  for (auto _ : state) {
    std::FILE* file = std::tmpfile();
    if (!file) state.SkipWithError("no file");
    writeInto(state, fileno(file), text);
    std::fclose(file);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 64 * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_OutputIntoFile)->Arg(0)->Arg(1)->UseRealTime();

}  // namespace
}  // namespace jabberix
