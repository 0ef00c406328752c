/*
 * Splits hundredths of a second since midnight into clock fields, wrapping at a full day.
 */
#include "platform/clock.h"

namespace jabberix {

TimeOfDay timeOfDayFromHundredths(std::uint32_t h) {
  h %= kHundredthsPerDay;
  // For example, 4529678 gives 12, 34, 56 and 78.
  return TimeOfDay{static_cast<std::uint8_t>(h / 360000), static_cast<std::uint8_t>(h / 6000 % 60),
                   static_cast<std::uint8_t>(h / 100 % 60), static_cast<std::uint8_t>(h % 100)};
}

}  // namespace jabberix
