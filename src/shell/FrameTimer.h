#pragma once

#include <cstdint>
#include <functional>

namespace krel {

// The frame timer: one tick per idle pass of the loop while it is hooked in, and the
// frame rate measured over windows of at least a second. It ticks only while the
// application is active. Knows nothing of SDL: the millisecond
// clock is handed in.
class FrameTimer {
 public:
  using Clock = std::function<std::uint32_t()>;

  explicit FrameTimer(Clock clock) : clock_(std::move(clock)) {}

  std::function<void()> onTick;

  // Off while a box is open: no tick runs then.
  void SetEnabled(bool enabled);
  // The application gained or lost activation (our window's focus).
  void SetApplicationActive(bool active);

  // Starts the timer once the game has loaded its pictures and sounds.
  void Start();

  // True while idle passes tick; false means the loop may sleep until the next event.
  bool Hooked() const { return hooked_; }
  // One idle pass: maybe a tick (onTick).
  void IdleStep();

  std::int32_t FrameRate() const { return frameRate_; }

 private:
  void Stop();
  void Hook();

  Clock clock_;
  bool enabled_ = true;
  bool appActive_ = true;
  std::uint32_t windowStart_ = 0;
  std::int32_t frameCounter_ = 0;
  std::int32_t frameRate_ = 0;
  bool running_ = false;
  bool hooked_ = false;
};

// frames * 1000 / ms, rounded to the nearest whole number with halves to even.
std::int32_t RoundedFrameRate(std::int32_t frames, std::int32_t ms);

}  // namespace krel
