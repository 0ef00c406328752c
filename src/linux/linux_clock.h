// The system clock as a run without --seed reads it: the local time of day
// to the hundredth, read from the kernel at every reading.
#pragma once

#include <cstdint>
#include <ctime>
#include <limits>

#include "platform/clock.h"
#include "linux/local_offset.h"

namespace jabberix {

class LinuxClock {
 public:
  /// The coarse real-time clock where its steps are shorter than a
  /// hundredth (it costs less to read), else the precise one. offset: the
  /// zone, the system's by default.
  explicit LinuxClock(LocalOffset offset = LocalOffset());

  /// A reading: hundredths of a second since local midnight, 0..8,639,999.
  std::uint32_t hundredths();

  /// The hundredths since local midnight of a reading of the clock. The
  /// second's part is kept from the reading before when the second is the
  /// same: the clock is read far more often than its seconds change.
  std::uint32_t hundredthsAt(const struct timespec& reading);

 private:
  clockid_t clock_;
  LocalOffset offset_;
  std::time_t second_ = std::numeric_limits<std::time_t>::min();  ///< none yet
  std::uint32_t secondHundredths_ = 0;
};

}  // namespace jabberix
