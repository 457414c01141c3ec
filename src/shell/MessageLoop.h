#pragma once

#include "shell/Events.h"

namespace krel {

class Gamepads;

// What the message loop drives: the game, seen from the shell. Its events come
// through the one event handler (shell/Events.h).
class LoopClient : public EventTarget {
 public:
  virtual bool TimerHooked() const = 0;
  // One idle pass; true when it waited for the screen (a frame was flipped, or a
  // box was open).
  virtual bool IdlePass() = 0;
  virtual bool Ended() const = 0;

 protected:
  ~LoopClient() = default;
};

// Passes that do not wait for the screen (a pause's) come at this steady rate, in
// batches with a sleep after each, so that a pause takes the same time on every
// machine and leaves the processor idle.
inline constexpr int kFreePassesPerSecond = 60000;
inline constexpr int kFreePassBatch = 1000;

// Drains SDL's event queue and makes idle passes while it is empty; sleeps in
// SDL_WaitEvent while the frame timer is not hooked in. Returns when the client has
// ended or the window system asks the program to quit. Pads plugged in or pulled out
// are opened and closed on `pads`; their presses reach the client as keys.
void RunMessageLoop(LoopClient& client, Gamepads* pads = nullptr);

}  // namespace krel
