/*
 * Builds two default readings from timeOfDay() and fileTree(), which each concrete platform
 * supplies.
 */
#include "platform/platform.h"

#include "platform/file_names.h"

namespace jabberix {

std::uint32_t Platform::hundredthsSinceMidnight() {
  TimeOfDay t = timeOfDay();
  // 23:59:59.99 gives 86,399 * 100 + 99 = 8,639,999, the largest result.
  return (t.hours * 3600u + t.minutes * 60u + t.seconds) * 100u + t.hundredths;
}


NameList Platform::findFiles(std::string_view pattern, int& searchError, std::vector<UnreachedEntry>& unreached) {
  return findMatchingFiles(fileTree(), pattern, &searchError, &unreached);
}

}  // namespace jabberix
