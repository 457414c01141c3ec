#include "shell/Events.h"

#include "shell/Gamepads.h"

namespace krel {

namespace {

void HandleWindowEvent(const SDL_WindowEvent& w, EventTarget& target) {
  switch (w.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      target.SetApplicationActive(true);
      break;
    // A page in a hidden tab is hidden, not minimized, and may keep the focus.
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      target.SetApplicationActive(false);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
      target.SetApplicationActive(true);
      target.Repaint();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      target.Repaint();
      break;
    default:
      break;
  }
}

}  // namespace

bool HandleEvent(const SDL_Event& e, EventTarget& target, Gamepads* pads) {
  switch (e.type) {
    case SDL_QUIT:
      return false;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      if (pads) pads->Handle(e);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      // Pads send no repeats.
      if (const SDL_Scancode key = KeyForPadButton(e.cbutton.button); key != SDL_SCANCODE_UNKNOWN)
        target.KeyDown({key, SDLK_UNKNOWN});
      break;
    case SDL_KEYDOWN:
      // Presses only: a held Esc opens one box, and its repeats must not answer it.
      if (e.key.repeat) break;
      if (e.key.keysym.scancode == SDL_SCANCODE_F11)
        target.SwitchFullScreen();
      else
        target.KeyDown({e.key.keysym.scancode, e.key.keysym.sym});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL's mouse made of a finger: the finger's own events press what it touches,
      // and these would press it a second time.
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      target.MouseButton(e.button.button, e.type == SDL_MOUSEBUTTONDOWN, {e.button.x, e.button.y});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      target.Finger(e.tfinger);
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(e.window, target);
      break;
    default:
      break;
  }
  return true;
}

}  // namespace krel
