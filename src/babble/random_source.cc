#include "babble/random_source.h"

#include <optional>
#include <type_traits>

#include "platform/random_pool.h"
#include "platform/system_clock.h"

namespace jabberix {

namespace {

std::uint32_t sq(std::uint32_t x) { return x * x; }

/// The clock as a platform without a clock of its own to hand offers it:
/// through its calls.
struct PlatformCalls {
  Platform& platform;
  std::uint32_t hundredths() { return platform.hundredthsSinceMidnight(); }
  std::uint32_t ticks() { return platform.timerTicks(); }
};

/// Calls read(clock) with the clock the platform reads: its virtual clock
/// or its system clock directly, else its calls. The random source reads
/// the clock several times a sentence, and a call through the platform on
/// top of each reading of the system clock cost a run without --seed 2 to
/// 3% of its time. Either way the readings are the same.
template <class Read>
decltype(auto) withClock(Platform& platform, Read read) {
  if (VirtualClock* clock = platform.virtualClock()) return read(*clock);
  if (SystemClock* clock = platform.systemClock()) return read(*clock);
  PlatformCalls calls{platform};
  return read(calls);
}

template <class Clock>
std::uint32_t timeOfDayValueOf(Clock& clock) {
  return clock.hundredths() % 65536u;
}

template <class Clock>
std::uint8_t tickLow(Clock& clock) {
  return static_cast<std::uint8_t>(clock.ticks());
}

/// The unpredictable byte, if the platform has one: from its random pool
/// directly, else through its call.
std::optional<std::uint8_t> unpredictableByte(Platform& platform) {
  if (RandomPool* pool = platform.randomPool()) return pool->take();
  return platform.unpredictableByte();
}

template <class Clock>
void stirSeedWith(RandomSource& r, Clock& clock, Platform& platform) {
  // A reading of the system clock is a call into the kernel's shared
  // object. The byte and the ticks of steps 3 and 4 are taken before the
  // draws that come first in the step, which need neither: the calls then
  // overlap the draws' arithmetic, and the readings are the same ones in
  // the same order. A virtual clock's readings cost next to nothing, and
  // are made where the step makes them.
  constexpr bool kReadEarly = std::is_same_v<Clock, SystemClock>;
  const std::uint32_t s = r.seed;
  const std::uint32_t a = r.stirAccumulator;
  switch (r.stirCounter % 8u) {
    case 2: {
      std::uint32_t t1 = timeOfDayValueOf(clock);
      std::uint32_t t2 = timeOfDayValueOf(clock);
      r.seed = sq(s + t1) + sq(s) + t2 + s;
      break;
    }
    case 3: {
      std::uint32_t t1 = timeOfDayValueOf(clock);
      std::uint32_t t2 = timeOfDayValueOf(clock);
      r.seed = sq(s + t1) + sq(a) + t2 + s;
      break;
    }
    case 4: {
      std::uint32_t t1 = timeOfDayValueOf(clock);
      r.seed = sq(s) + t1 + s + a;
      break;
    }
    case 5: {
      std::uint32_t t1 = timeOfDayValueOf(clock);
      r.seed = sq(s + a) + sq(s) + t1 + s;
      break;
    }
    case 6: {
      std::uint32_t t1 = timeOfDayValueOf(clock);
      std::uint32_t t2 = timeOfDayValueOf(clock);
      r.seed = sq(a + t1) + sq(s) + t2 + s;
      break;
    }
    default:  // variants 0, 1 and 7 leave the seed as it is
      break;
  }
  std::optional<std::uint8_t> byte;
  std::uint8_t ticks = 0;
  if constexpr (kReadEarly) {
    byte = unpredictableByte(platform);
    ticks = tickLow(clock);
  }
  std::uint16_t r1 = randomBelow(r, 65535);
  std::uint16_t r2 = randomBelow(r, 65535);
  r.stirAccumulator = (r2 * 256u + r1) % 65536u;
  std::uint16_t r3 = randomBelow(r, 65535);
  std::uint16_t r4 = randomBelow(r, 65535);
  if constexpr (!kReadEarly) {
    byte = unpredictableByte(platform);
    ticks = tickLow(clock);
  }
  // A reproducible run has no unpredictable byte: it takes one from the
  // two draws just made.
  const std::uint8_t b = byte.value_or(static_cast<std::uint8_t>((r3 ^ r4) % 256u));
  std::uint8_t rotation = static_cast<std::uint8_t>(ticks / 16u);
  r.seed = (rotateRight16(static_cast<std::uint16_t>(r.seed), rotation) + b) % 65536u;
  if (randomBelow(r, 5) == 0) {
    std::uint32_t t3 = timeOfDayValueOf(clock);
    if (t3 % 3u == 0) r.seed += clock.ticks() & 0xFFFFu;
  }
  ++r.stirCounter;
}

}  // namespace

std::uint16_t rotateRight16(std::uint16_t value, std::uint8_t count) {
  unsigned shift = (count + 1u) % 16u;
  if (shift == 0) return value;
  return static_cast<std::uint16_t>((value >> shift) | (value << (16u - shift)));
}

std::uint32_t timeOfDayValue(Platform& platform) {
  return withClock(platform, [](auto& clock) { return timeOfDayValueOf(clock); });
}

void reseedFromClock(RandomSource& r, Platform& platform) {
  TimeOfDay t = platform.timeOfDay();
  r.seed = (t.seconds * 256u + t.hundredths) * 65536u + (t.hours * 256u + t.minutes);
}

void stirSeed(RandomSource& r, Platform& platform) {
  withClock(platform, [&](auto& clock) { stirSeedWith(r, clock, platform); });
}

void mixSeedAfterOptions(RandomSource& r, Platform& platform) {
  withClock(platform, [&](auto& clock) {
    std::uint32_t t = timeOfDayValueOf(clock);
    r.seed = sq(r.seed) + t + r.seed;
    std::uint8_t rotation = static_cast<std::uint8_t>(tickLow(clock) / 16u);
    r.seed = rotateRight16(static_cast<std::uint16_t>(r.seed), rotation);
  });
}

}  // namespace jabberix
