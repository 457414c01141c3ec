#pragma once

#include <SDL.h>

#include <cstdint>

namespace krel {

class Gamepads;

// A key press as the game and its boxes take it: the key's place on the keyboard, and
// the letter the layout gives it (SDLK_UNKNOWN for a pad's button).
struct KeyPress {
  SDL_Scancode place = SDL_SCANCODE_UNKNOWN;
  SDL_Keycode letter = SDLK_UNKNOWN;
};

// Whoever has the window's events: the game's message loop, or a box while it is open.
class EventTarget {
 public:
  // A press, never a key's repeat: a held key acts once. A pad's button arrives as
  // the key it stands for (KeyForPadButton).
  virtual void KeyDown(KeyPress key) = 0;
  // F11: full screen or a window. The key is the desktop's, never the game's.
  virtual void SwitchFullScreen() {}
  // A mouse button (SDL_BUTTON_LEFT, ...) pressed or let go at a point of the window.
  virtual void MouseButton(std::uint8_t /*button*/, bool /*down*/, SDL_Point /*window*/) {}
  // A finger went down, moved or lifted on a touch screen (read with shell/Fingers.h).
  virtual void Finger(const SDL_TouchFingerEvent& /*f*/) {}
  // The window gained or lost the player: focus, minimizing and restoring.
  virtual void SetApplicationActive(bool /*active*/) {}
  // The window was uncovered, restored or resized: show the frame again.
  virtual void Repaint() = 0;

 protected:
  ~EventTarget() = default;
};

// The one meaning of the window system's events: hands `e` to `target`, and opens and
// closes pads on `pads` as they are plugged in and pulled out. False for a quit
// request.
bool HandleEvent(const SDL_Event& e, EventTarget& target, Gamepads* pads);

}  // namespace krel
