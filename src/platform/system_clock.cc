#include "platform/system_clock.h"

#include <signal.h>

#include <exception>

#include "platform/vdso.h"

namespace jabberix {

namespace {

/// The coarse real-time clock when its steps are shorter than a hundredth
/// of a second, else the precise one. The coarse one costs a quarter as
/// much.
clockid_t hundredthsClock() {
  struct timespec resolution;
  if (clock_getres(CLOCK_REALTIME_COARSE, &resolution) == 0 && resolution.tv_sec == 0 &&
      resolution.tv_nsec < 10000000)
    return CLOCK_REALTIME_COARSE;
  return CLOCK_REALTIME;
}

SystemClock::ReadFunction vdsoClock() {
  return reinterpret_cast<SystemClock::ReadFunction>(vdsoFunction("__vdso_clock_gettime"));
}

}  // namespace

SystemClock::SystemClock(Keeping keeping) : SystemClock(vdsoClock(), hundredthsClock(), LocalOffset()) {
  if (keeping == Keeping::afterWarmUp) untilKept_ = kReadingsBeforeKeeping;
}

SystemClock::SystemClock(ReadFunction read, clockid_t clock, LocalOffset offset)
    : read_(read != nullptr ? read : clock_gettime), clock_(clock), offset_(std::move(offset)) {}

SystemClock::~SystemClock() {
  if (keeper_.joinable()) {
    stopKeeper_.store(true, std::memory_order_release);
    keeper_.join();
  }
}

bool SystemClock::startKeeping(bool withThread) {
  if (kept_) return true;
  untilKept_ = 0;
  refresh();
  if (withThread) {
    // The keeper takes no signal: those that end the program, and what
    // they show on the terminal, stay with the thread that runs it.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    try {
      keeper_ = std::thread([this] { keep(); });
    } catch (const std::exception&) {
      // No thread: the readings go on through the kernel.
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (!keeper_.joinable()) return false;
  }
  kept_ = true;
  return true;
}

void SystemClock::keep() {
  while (!stopKeeper_.load(std::memory_order_acquire)) {
    struct timespec pause = {0, kKeeperPeriod};
    nanosleep(&pause, nullptr);
    refresh();
  }
}

void SystemClock::newSecond(std::time_t second) {
  second_ = second;
  secondHundredths_ = static_cast<std::uint32_t>(offset_.secondsSinceMidnight(second) * 100);
}

}  // namespace jabberix
