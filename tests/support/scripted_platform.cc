#include "support/scripted_platform.h"

#include <cstring>

#include "platform/failure.h"
#include "support/string_source.h"

namespace jabberix {

namespace {

template <typename T>
std::optional<T> popFront(std::deque<T>& queue) {
  if (queue.empty()) return std::nullopt;
  T value = queue.front();
  queue.pop_front();
  return value;
}

}  // namespace

ScriptedPlatform::ScriptedPlatform(std::uint32_t seed, std::string standardInput)
    : clock_(seed),
      output_(sink_, false),
      input_(std::make_unique<test_support::StringSource>(std::move(standardInput)), 7) {}

void ScriptedPlatform::Sink::write(const char* data, std::size_t size) {
  if (owner_.failWritesAfter && owner_.collected_.size() + size > *owner_.failWritesAfter)
    throw IoFailure{"write standard output", owner_.failError, true};
  owner_.collected_.append(data, size);
  ++owner_.sinkWrites;
  owner_.sinkWriteEnds.push_back(owner_.collected_.size());
}

const std::string& ScriptedPlatform::written() {
  output_.flush();
  return collected_;
}

TimeOfDay ScriptedPlatform::timeOfDay() {
  if (auto t = popFront(times)) return *t;
  return clock_.timeOfDay();
}

std::uint32_t ScriptedPlatform::timerTicks() {
  if (auto t = popFront(ticks)) return *t;
  return clock_.ticks();
}

std::optional<std::uint8_t> ScriptedPlatform::unpredictableByte() { return popFront(bytes); }

std::uint8_t ScriptedPlatform::readKey(std::string_view) {
  output_.flush();
  ++keysRead;
  if (!input_.atEnd()) return static_cast<std::uint8_t>(input_.takeByte());
  if (auto k = popFront(keys)) return *k;
  return ' ';
}

}  // namespace jabberix
