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
    : read_(read != nullptr ? read : clock_gettime), clock_(clock), reader_{std::move(offset)} {}

SystemClock::~SystemClock() {
  if (keeperThread_.joinable()) {
    // A keeper that notes the wake counter after this wake sees the stop.
    stopKeeper_.store(true, std::memory_order_relaxed);
    wakes_.fetch_add(1, std::memory_order_release);
    wakes_.notify_all();
    keeperThread_.join();
  }
}

bool SystemClock::startKeeping(bool withThread) {
  if (kept_) return true;
  untilKept_ = 0;
  keeper_ = reader_;
  refresh();
  if (withThread) {
    // The keeper takes no signal: those that end the program, and what
    // they show on the terminal, stay with the thread that runs it.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    try {
      keeperThread_ = std::thread([this] { keep(); });
    } catch (const std::exception&) {
      // No thread: the readings go on through the kernel.
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (!keeperThread_.joinable()) return false;
  }
  kept_ = true;
  return true;
}

std::uint32_t SystemClock::readWhileParked() {
  // Loading kParked, stored after the keeper noted the wake counter, puts
  // that noting before the wake counted here: the keeper's wait sees the
  // counter changed, whether it waits already or is about to.
  std::atomic_thread_fence(std::memory_order_acquire);
  wakes_.fetch_add(1, std::memory_order_relaxed);
  wakes_.notify_one();
  return readKernel(reader_);
}

void SystemClock::keep() {
  unsigned idle = 0;
  while (!stopKeeper_.load(std::memory_order_acquire)) {
    struct timespec pause = {0, kKeeperPeriod};
    nanosleep(&pause, nullptr);
    refresh();
    if (readSinceRefresh_.exchange(false, std::memory_order_relaxed)) {
      idle = 0;
    } else if (++idle == kIdlePeriods) {
      idle = 0;
      const std::uint32_t wakes = wakes_.load(std::memory_order_acquire);
      if (stopKeeper_.load(std::memory_order_relaxed)) break;
      keptReading_.store(kParked, std::memory_order_release);
      wakes_.wait(wakes, std::memory_order_acquire);
      refresh();  // the readings go to the kernel until this
    }
  }
}

void SystemClock::newSecond(Reckoner& reckoner, std::time_t second) {
  reckoner.second = second;
  reckoner.secondHundredths = static_cast<std::uint32_t>(reckoner.offset.secondsSinceMidnight(second) * 100);
}

}  // namespace jabberix
