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
  /// The steps of the kernel's coarse clock are as long on a kernel that
  /// ticks 250 times a second; a millisecond cost the keeper three times
  /// the processor time for readings no reader needs finer than a hundredth.
  static constexpr long kKeeperPeriod = 4000000;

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
    if (kept_) return keptHundredths();
    if (untilKept_ != 0 && --untilKept_ == 0) {
      startKeeping(true);  // which makes this reading
      return keptHundredths();
    }
    return readKernel(reader_);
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
  // its own, which a reading loads. Its steps (4 ms) are finer than a
  // hundredth and no coarser than the kernel's coarse clock's here.
  //
  // A keeper that nobody reads parks, so that a program waiting for a key,
  // for a full pipe to drain or for its input wakes no thread 250 times a
  // second. Each reading marks that it was made (a store to a cache line of
  // its own), and the keeper takes the mark at every refresh.
  // After kIdlePeriods without one it notes the wake counter, then stores
  // kParked as the reading (a release), then waits for the counter to
  // move. A reading never gives kParked: having loaded it (an acquire) it
  // moves the counter, a move the keeper's noting came before, so the
  // keeper's wait ends whether it waits already or is about to; then the
  // reading is made through the kernel. Woken, the keeper refreshes at
  // once, and a reading is never older than a period and a wake-up. Only
  // the keeper replaces kParked, always with a reading; the destructor
  // wakes a parked keeper the same way to end it. The reader and the
  // keeper both read the kernel, each turning seconds into hundredths with
  // a reckoner of its own.

  /// What a kept clock's reading holds while its keeper is parked: no
  /// reading comes near it (a day has fewer than 2^24 hundredths).
  static constexpr std::uint32_t kParked = 0xFFFFFFFFu;
  /// Refreshes without a reading after which the keeper parks.
  static constexpr unsigned kIdlePeriods = 10;

  /// Whether the clock keeps itself.
  bool kept() const { return kept_; }
  /// A reading of a kept clock: the keeper's last, or while it is parked a
  /// reading through the kernel, which wakes it.
  std::uint32_t keptHundredths() {
    const std::uint32_t h = keptReading_.load(std::memory_order_relaxed);
    if (h == kParked) [[unlikely]]
      return readWhileParked();
    markRead();
    return h;
  }
  /// The keeper's last reading as it stands, kParked while it is parked,
  /// for a caller that loads several and checks them at once: it gives
  /// none of them that is kParked, and marks that it read (markRead()).
  std::uint32_t loadKept() const { return keptReading_.load(std::memory_order_relaxed); }
  /// Tells the keeper that the clock is read.
  void markRead() { readSinceRefresh_.store(true, std::memory_order_relaxed); }
  /// Whether the keeper is parked (this reads nothing, and wakes nothing).
  bool parked() const { return loadKept() == kParked; }

  /// Makes the clock keep itself from now on, stored anew every
  /// kKeeperPeriod by a thread (withThread), or only at refresh(). False,
  /// and the readings still go to the kernel, when no thread could start.
  bool startKeeping(bool withThread);
  /// One reading of the kernel's clock, stored as what a kept clock's
  /// readings give. Only the keeper calls it while its thread runs.
  void refresh() { keptReading_.store(readKernel(keeper_), std::memory_order_relaxed); }
  /// Stores kParked as a parking keeper does, for a clock kept by hand: its
  /// readings go to the kernel until the next refresh().
  void park() { keptReading_.store(kParked, std::memory_order_release); }

  /// The clock read: CLOCK_REALTIME_COARSE or CLOCK_REALTIME.
  clockid_t clock() const { return clock_; }

 private:
  /// What turns the seconds of a reading into hundredths since midnight:
  /// the zone, and the second of the last reading (none yet: a second no
  /// clock reads) with its hundredths since midnight, as the seconds change
  /// far less often than the clock is read. One for each thread that reads
  /// the kernel.
  struct Reckoner {
    LocalOffset offset;
    std::time_t second = std::numeric_limits<std::time_t>::min();
    std::uint32_t secondHundredths = 0;
  };

  /// A reading made through the kernel.
  std::uint32_t readKernel(Reckoner& reckoner) {
    struct timespec now = {};
    read_(clock_, &now);
    if (now.tv_sec != reckoner.second) newSecond(reckoner, now.tv_sec);
    // Unsigned, the division is a multiply and a shift; signed, it takes
    // two more steps and a correction.
    return reckoner.secondHundredths + static_cast<std::uint32_t>(now.tv_nsec) / 10000000u;
  }
  /// The second of a reading seen for the first time.
  static void newSecond(Reckoner& reckoner, std::time_t second);
  /// A reading of a kept clock whose keeper is parked.
  std::uint32_t readWhileParked();
  /// The keeper thread's loop.
  void keep();

  ReadFunction read_;
  clockid_t clock_;
  Reckoner reader_;  ///< the reader's, at every reading through the kernel
  std::uint32_t untilKept_ = 0;  ///< readings before keeping starts; 0: not by itself
  bool kept_ = false;
  std::atomic<std::uint32_t> keptReading_{0};
  std::atomic<std::uint32_t> wakes_{0};  ///< moved on to wake a parked keeper
  std::atomic<bool> stopKeeper_{false};
  Reckoner keeper_;  ///< the keeper's, at refresh()
  // Stored at every reading and taken by the keeper once a period: on a
  // cache line of its own, away from what the reader and the keeper read.
  alignas(64) std::atomic<bool> readSinceRefresh_{false};
  alignas(64) std::thread keeperThread_;
};

}  // namespace jabberix
