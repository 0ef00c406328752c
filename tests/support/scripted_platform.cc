#include "support/scripted_platform.h"

#include <cstring>
#include <mutex>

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

struct ScriptedPlatform::Channel {
  class Sink : public OutputSink {
   public:
    explicit Sink(Channel& channel) : channel_(channel) {}
    void write(const char* data, std::size_t size) override;

   private:
    Channel& channel_;
  };

  ScriptedPlatform* owner = nullptr;  ///< none while it waits: writes go to `idle`
  std::string collected;
  std::string idle;
  Sink sink{*this};
  Output output{sink, false};
};

void ScriptedPlatform::Channel::Sink::write(const char* data, std::size_t size) {
  ScriptedPlatform* platform = channel_.owner;
  if (platform == nullptr) {
    channel_.idle.append(data, size);
    return;
  }
  std::string& all = channel_.collected;
  if (platform->failWritesAfter && all.size() + size > *platform->failWritesAfter)
    throw IoFailure{"write standard output", platform->failError, true};
  all.append(data, size);
  ++platform->sinkWrites;
  platform->sinkWriteEnds.push_back(all.size());
}

/// The channels that wait for a platform; a few are enough, as platforms
/// seldom overlap.
struct ScriptedPlatform::SpareChannels {
  static constexpr std::size_t kMost = 4;
  std::mutex lock;
  std::vector<std::unique_ptr<Channel>> channels;
};

ScriptedPlatform::SpareChannels& ScriptedPlatform::spareChannels() {
  // Never destroyed, so that a platform that outlives the others (a static
  // one) can still give its channel back.
  static SpareChannels& spares = *new SpareChannels;
  return spares;
}

std::unique_ptr<ScriptedPlatform::Channel> ScriptedPlatform::takeChannel() {
  SpareChannels& spares = spareChannels();
  {
    std::lock_guard<std::mutex> hold(spares.lock);
    if (!spares.channels.empty()) {
      std::unique_ptr<Channel> channel = std::move(spares.channels.back());
      spares.channels.pop_back();
      return channel;
    }
  }
  return std::make_unique<Channel>();
}

void ScriptedPlatform::giveBack(std::unique_ptr<Channel> channel) {
  // Back to the state of a new one: nothing collected, not a terminal's,
  // and a line feed the last byte handed on (a line end is written and
  // flushed to `idle`). The line end also shows whether --plain was put
  // on, which is never taken off: such a channel is let go.
  Output& output = channel->output;
  output.discard();
  if (output.terminal()) output = Output(channel->sink, false);
  channel->owner = nullptr;
  channel->idle.clear();
  output.lineEnd();
  output.flush();
  if (channel->idle != "\r\n") return;
  channel->collected.clear();
  SpareChannels& spares = spareChannels();
  std::lock_guard<std::mutex> hold(spares.lock);
  if (spares.channels.size() < SpareChannels::kMost) spares.channels.push_back(std::move(channel));
}

ScriptedPlatform::ScriptedPlatform(std::uint32_t seed, std::string standardInput)
    : clock_(seed),
      channel_(takeChannel()),
      input_(std::make_unique<test_support::StringSource>(std::move(standardInput)), 7) {
  channel_->owner = this;
}

ScriptedPlatform::~ScriptedPlatform() { giveBack(std::move(channel_)); }

void ScriptedPlatform::setTerminalOutput(bool on) {
  // Before anything is written: what is collected is dropped.
  if (channel_->output.terminal() != on) channel_->output = Output(channel_->sink, on);
}

Output& ScriptedPlatform::output() { return channel_->output; }

const std::string& ScriptedPlatform::written() {
  channel_->output.flush();
  return channel_->collected;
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
  channel_->output.flush();
  ++keysRead;
  if (!input_.atEnd()) return static_cast<std::uint8_t>(input_.takeByte());
  if (auto k = popFront(keys)) return *k;
  return ' ';
}

}  // namespace jabberix
