// The time of day and the timer tick counter, and the virtual clock of
// reproducible runs.
#pragma once

#include <cstdint>

namespace jabberix {

struct TimeOfDay {
  std::uint8_t hours;       // 0..23
  std::uint8_t minutes;     // 0..59
  std::uint8_t seconds;     // 0..59
  std::uint8_t hundredths;  // 0..99
};

inline constexpr std::uint32_t kHundredthsPerDay = 8640000;
inline constexpr std::uint32_t kTicksPerDay = 1573040;  // a PC timer's ticks a day

/// h: hundredths of a second since midnight, 0..8,639,999.
TimeOfDay timeOfDayFromHundredths(std::uint32_t h);

/// The tick counter for h hundredths since midnight (0..8,639,999), about
/// 18.2 a second.
constexpr std::uint32_t ticksFromHundredths(std::uint32_t h) {
  return static_cast<std::uint32_t>(std::uint64_t{h} * kTicksPerDay / kHundredthsPerDay);
}

/// A clock that starts at a given hundredth and moves on by one at every
/// reading, the time of day and the tick counter alike.
class VirtualClock {
 public:
  explicit VirtualClock(std::uint32_t start) : h_(start % kHundredthsPerDay) {}

  TimeOfDay timeOfDay() { return timeOfDayFromHundredths(next()); }
  std::uint32_t ticks() { return ticksFromHundredths(next()); }
  /// A reading of the time of day as hundredths since midnight, for callers
  /// that would only join the parts of timeOfDay() up again.
  std::uint32_t hundredths() { return next(); }

 private:
  std::uint32_t next() {
    std::uint32_t now = h_;
    h_ = h_ + 1 == kHundredthsPerDay ? 0 : h_ + 1;
    return now;
  }
  std::uint32_t h_;
};

}  // namespace jabberix
