#include "shell/MessageLoop.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#include "shell/Gamepads.h"
#include "shell/Keyboard.h"

namespace krel {

namespace {

// Returns false when the program should end.
bool Dispatch(LoopClient& client, Gamepads* pads, const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      return false;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      if (pads) pads->Handle(e);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      // A pad's press is the key it stands for (B asks to leave a game as Esc does).
      // Pads send no repeats.
      if (const SDL_Scancode key = KeyForPadButton(e.cbutton.button); key != SDL_SCANCODE_UNKNOWN)
        client.KeyDown(VirtualKeyForScancode(key));
      break;
    case SDL_KEYDOWN:
      // The game acts on presses: a held Esc opens one box, not one per repeat.
      if (e.key.repeat) break;
      if (e.key.keysym.scancode == SDL_SCANCODE_F11)
        client.SwitchFullScreen();
      else
        client.KeyDown(VirtualKeyForScancode(e.key.keysym.scancode));
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          client.SetApplicationActive(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          client.SetApplicationActive(false);
          break;
        case SDL_WINDOWEVENT_RESTORED:
          client.SetApplicationActive(true);
          client.Repaint();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          client.Repaint();
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return true;
}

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
    std::this_thread::sleep_until(due);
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
      if (!SDL_WaitEvent(&e) || !Dispatch(client, pads, e)) return;
      continue;
    }
    bool dispatched = false;
    while (!client.Ended() && SDL_PollEvent(&e)) {
      if (!Dispatch(client, pads, e)) return;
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
