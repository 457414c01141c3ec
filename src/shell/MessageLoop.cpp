#include "shell/MessageLoop.h"

#include <SDL.h>

#include <chrono>

#include "os/Sleep.h"
#include "shell/Events.h"

namespace krel {

namespace {

// Keeps passes that do not wait for the screen at their steady rate: after each
// batch it sleeps until the time the batch was due to end.
class FreePassClock {
 public:
  void Restart() { passes_ = 0; }
  void Count() {
    if (passes_ == 0) start_ = std::chrono::steady_clock::now();
    ++passes_;
  }
  void WaitForBatch() const {
    if (passes_ == 0) return;
    const auto due =
        start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                     std::chrono::duration<double>(double(passes_) / kFreePassesPerSecond));
    SleepUntil(due);
  }

 private:
  std::chrono::steady_clock::time_point start_;
  long passes_ = 0;
};

}  // namespace

void RunMessageLoop(LoopClient& client, Gamepads* pads) {
  FreePassClock clock;
  SDL_Event e;
  while (!client.Ended()) {
    if (!client.TimerHooked()) {
      clock.Restart();
      if (!SDL_WaitEvent(&e) || !HandleEvent(e, client, pads)) return;
      continue;
    }
    bool dispatched = false;
    while (!client.Ended() && SDL_PollEvent(&e)) {
      if (!HandleEvent(e, client, pads)) return;
      dispatched = true;
    }
    if (dispatched) clock.Restart();
    // The queue is empty: idle passes, looking at the queue again after a pass that
    // waited for the screen or after a batch of free passes.
    int free = 0;
    while (free < kFreePassBatch && client.TimerHooked() && !client.Ended()) {
      if (client.IdlePass()) {
        clock.Restart();
        break;
      }
      clock.Count();
      ++free;
    }
    if (free == kFreePassBatch) clock.WaitForBatch();
  }
}

}  // namespace krel
