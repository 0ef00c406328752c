// The system clock as a run without --seed reads it: the local time of day
// to the hundredth, and the tick counter made from it.
#pragma once

#include <cstdint>
#include <ctime>
#include <limits>

#include "platform/clock.h"
#include "platform/local_offset.h"

namespace jabberix {

class SystemClock {
 public:
  /// How the clock is read: clock_gettime's form.
  using ReadFunction = int (*)(clockid_t, struct timespec*);

  /// The real clock, read through the kernel's virtual shared object
  /// directly where it has the function (else through the C library), the
  /// coarse clock where its steps are shorter than a hundredth.
  SystemClock();
  /// A clock of the caller's: read, and clock for it to read; offset, the
  /// zone.
  SystemClock(ReadFunction read, clockid_t clock, LocalOffset offset);

  /// A reading: hundredths of a second since local midnight, 0..8,639,999.
  std::uint32_t hundredths() {
    struct timespec now = {};
    read_(clock_, &now);
    if (now.tv_sec != second_) newSecond(now.tv_sec);
    // Unsigned, the division is a multiply and a shift; signed, it takes
    // two more steps and a correction.
    return secondHundredths_ + static_cast<std::uint32_t>(now.tv_nsec) / 10000000u;
  }
  /// A reading of the tick counter.
  std::uint32_t ticks() { return ticksFromHundredths(hundredths()); }
  /// A reading of the time of day.
  TimeOfDay timeOfDay() { return timeOfDayFromHundredths(hundredths()); }

  /// The clock read: CLOCK_REALTIME_COARSE or CLOCK_REALTIME.
  clockid_t clock() const { return clock_; }

 private:
  /// The second of a reading seen for the first time: its hundredths since
  /// midnight.
  void newSecond(std::time_t second);

  ReadFunction read_;
  clockid_t clock_;
  LocalOffset offset_;
  // The second of the last reading (none yet: a second no clock reads) and
  // its hundredths since midnight: the seconds change far less often than
  // the clock is read.
  std::time_t second_ = std::numeric_limits<std::time_t>::min();
  std::uint32_t secondHundredths_ = 0;
};

}  // namespace jabberix
