#include "shell/FrameTimer.h"

#include <algorithm>

namespace krel {

std::int32_t RoundedFrameRate(std::int32_t frames, std::int32_t ms) {
  const std::int64_t num = static_cast<std::int64_t>(frames) * 1000;
  std::int64_t q = num / ms;
  const std::int64_t twiceRest = (num % ms) * 2;
  if (twiceRest > ms || (twiceRest == ms && (q % 2) != 0)) ++q;
  return static_cast<std::int32_t>(q);
}

void FrameTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled_)
    Start();
  else
    Stop();
}

void FrameTimer::Start() {
  Stop();
  if (appActive_) Hook();
  running_ = true;
}

void FrameTimer::Stop() {
  if (!running_) return;
  hooked_ = false;
  running_ = false;
}

void FrameTimer::Hook() {
  // Kept oddity "The first frame rate after a stop counts the ticks from before it":
  // a new window starts, but the frame counter keeps what it had.
  windowStart_ = clock_();
  hooked_ = true;
}

void FrameTimer::SetApplicationActive(bool active) {
  if (active == appActive_) return;
  appActive_ = active;
  if (!running_) return;
  if (active)
    Hook();
  else
    hooked_ = false;
}

void FrameTimer::IdleStep() {
  if (!hooked_) return;
  const std::uint32_t t = clock_();
  // Kept oddity "The frame rate counts the pause's fast ticks too": every tick
  // counts, whatever the game does with it.
  ++frameCounter_;
  // Modulo 2^32: the clock wraps.
  const std::int32_t e = std::max<std::int32_t>(static_cast<std::int32_t>(t - windowStart_), 1);
  if (e >= 1000) {
    frameRate_ = RoundedFrameRate(frameCounter_, e);
    frameCounter_ = 0;
    windowStart_ = t;
  }
  if (onTick) onTick();
}

}  // namespace krel
