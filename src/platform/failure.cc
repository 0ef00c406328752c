/*
 * Builds the error line from the failed operation and strerror()'s reason.
 */
#include "platform/failure.h"

#include <cstring>

namespace jabberix {

std::string ioFailureReport(const IoFailure& failure) {
  return "I/O error: " + failure.what + ": " + std::strerror(failure.error);
}

}  // namespace jabberix
