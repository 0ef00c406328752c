// The system clock as a run without --seed reads it: the local time of day
// to the hundredth, and the tick counter made from it.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <limits>
#include <thread>

#include "platform/clock.h"
#include "platform/local_offset.h"

namespace jabberix {

class SystemClock {
 public:
  /// How the clock is read: clock_gettime's form.
  using ReadFunction = int (*)(clockid_t, struct timespec*);

  /// Whether the clock comes to keep itself (below).
  enum class Keeping { afterWarmUp, never };

  /// Readings made through the kernel before the clock keeps itself: a
  /// short run never starts a thread for it.
  static constexpr std::uint32_t kReadingsBeforeKeeping = 4096;
  /// How often the keeper reads the clock, in nanoseconds: a reading of a
  /// kept clock is that much behind at most, besides the thread's waking.
  static constexpr long kKeeperPeriod = 1000000;

  /// The real clock, read through the kernel's virtual shared object
  /// directly where it has the function (else through the C library), the
  /// coarse clock where its steps are shorter than a hundredth. By default
  /// it keeps itself once it has been read kReadingsBeforeKeeping times.
  explicit SystemClock(Keeping keeping = Keeping::afterWarmUp);
  /// A clock of the caller's: read, and clock for it to read; offset, the
  /// zone. It keeps itself only when asked to.
  SystemClock(ReadFunction read, clockid_t clock, LocalOffset offset);
  ~SystemClock();
  SystemClock(const SystemClock&) = delete;
  SystemClock& operator=(const SystemClock&) = delete;

  /// A reading: hundredths of a second since local midnight, 0..8,639,999.
  std::uint32_t hundredths() {
    if (kept_) return keptReading_.load(std::memory_order_relaxed);
    if (untilKept_ != 0 && --untilKept_ == 0) {
      startKeeping(true);  // which makes this reading
      return keptReading_.load(std::memory_order_relaxed);
    }
    return readKernel();
  }
  /// A reading of the tick counter.
  std::uint32_t ticks() { return ticksFromHundredths(hundredths()); }
  /// A reading of the time of day.
  TimeOfDay timeOfDay() { return timeOfDayFromHundredths(hundredths()); }

  // A clock that keeps itself. The random source reads the clock two or
  // three times a sentence; through the kernel each reading is a call of
  // some forty instructions, and the calls with the branches on how many a
  // stirring step makes were most of what a run without --seed cost more.
  // Kept, the clock is what the kernel's coarse clock is, one level up: a
  // reading of the kernel's clock stored every kKeeperPeriod by a thread of
  // its own, which a reading loads. Its steps (a millisecond) are finer
  // than a hundredth and than the kernel's coarse clock's here.

  /// The reading a kept clock's readings load, or nullptr while the clock
  /// is read through the kernel.
  const std::atomic<std::uint32_t>* kept() const { return kept_ ? &keptReading_ : nullptr; }
  /// Makes the clock keep itself from now on, stored anew every
  /// kKeeperPeriod by a thread (withThread), or only at refresh(). False,
  /// and the readings still go to the kernel, when no thread could start.
  bool startKeeping(bool withThread);
  /// One reading of the kernel's clock, stored as what a kept clock's
  /// readings give. Only the keeper calls it while its thread runs.
  void refresh() { keptReading_.store(readKernel(), std::memory_order_relaxed); }

  /// The clock read: CLOCK_REALTIME_COARSE or CLOCK_REALTIME.
  clockid_t clock() const { return clock_; }

 private:
  /// A reading made through the kernel.
  std::uint32_t readKernel() {
    struct timespec now = {};
    read_(clock_, &now);
    if (now.tv_sec != second_) newSecond(now.tv_sec);
    // Unsigned, the division is a multiply and a shift; signed, it takes
    // two more steps and a correction.
    return secondHundredths_ + static_cast<std::uint32_t>(now.tv_nsec) / 10000000u;
  }
  /// The second of a reading seen for the first time: its hundredths since
  /// midnight.
  void newSecond(std::time_t second);
  /// The keeper thread's loop.
  void keep();

  ReadFunction read_;
  clockid_t clock_;
  LocalOffset offset_;
  // The second of the last reading (none yet: a second no clock reads) and
  // its hundredths since midnight: the seconds change far less often than
  // the clock is read.
  std::time_t second_ = std::numeric_limits<std::time_t>::min();
  std::uint32_t secondHundredths_ = 0;

  std::uint32_t untilKept_ = 0;  ///< readings before keeping starts; 0: not by itself
  bool kept_ = false;
  std::atomic<std::uint32_t> keptReading_{0};
  std::atomic<bool> stopKeeper_{false};
  std::thread keeper_;
};

}  // namespace jabberix
