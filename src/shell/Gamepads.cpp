#include "shell/Gamepads.h"

#include <algorithm>
#include <cstdlib>

#include "common/Input.h"

namespace krel {

namespace {

// Half of the stick's travel: a stick at rest, or a thumb resting on it, turns nothing.
constexpr int kDeadZone = 16384;
// The dominant axis must be at least twice the other: a diagonal turns nothing, as the
// snake could not tell which way was meant.
constexpr int kDominance = 2;

SDL_JoystickID InstanceOf(SDL_GameController* pad) {
  return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
}

}  // namespace

Gamepads::Gamepads() : started_(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {}

Gamepads::~Gamepads() {
  pads_.clear();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::Handle(const SDL_Event& e) {
  if (e.type == SDL_CONTROLLERDEVICEADDED) {
    // SDL names the new pad by its device index; a report for a pad that is open
    // already opens nothing more.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(e.cdevice.which);
    const bool open = std::any_of(pads_.begin(), pads_.end(),
                                  [id](const auto& pad) { return InstanceOf(pad.get()) == id; });
    if (!open)
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
        pads_.emplace_back(pad);
  } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
    std::erase_if(pads_,
                  [&e](const auto& pad) { return InstanceOf(pad.get()) == e.cdevice.which; });
  }
}

std::uint8_t Gamepads::Held() const {
  struct Bind {
    SDL_GameControllerButton button;
    std::uint8_t bit;
  };
  constexpr Bind kBinds[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, input::kUp},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, input::kDown},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, input::kLeft},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, input::kRight},
      {SDL_CONTROLLER_BUTTON_A, input::kConfirm},
      {SDL_CONTROLLER_BUTTON_START, input::kConfirm},
  };
  std::uint8_t held = 0;
  for (const auto& pad : pads_) {
    for (const Bind& b : kBinds)
      if (SDL_GameControllerGetButton(pad.get(), b.button)) held |= b.bit;
    held |= StickDirection(SDL_GameControllerGetAxis(pad.get(), SDL_CONTROLLER_AXIS_LEFTX),
                           SDL_GameControllerGetAxis(pad.get(), SDL_CONTROLLER_AXIS_LEFTY));
  }
  return held;
}

SDL_Scancode KeyForPadButton(std::uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
    case SDL_CONTROLLER_BUTTON_START:
      return SDL_SCANCODE_RETURN;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK:
      return SDL_SCANCODE_ESCAPE;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return SDL_SCANCODE_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return SDL_SCANCODE_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return SDL_SCANCODE_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return SDL_SCANCODE_RIGHT;
    default:
      return SDL_SCANCODE_UNKNOWN;
  }
}

std::uint8_t StickDirection(int x, int y) {
  const int ax = std::abs(x), ay = std::abs(y);
  if (ax > kDeadZone && ax >= kDominance * ay) return x < 0 ? input::kLeft : input::kRight;
  if (ay > kDeadZone && ay >= kDominance * ax) return y < 0 ? input::kUp : input::kDown;
  return 0;
}

}  // namespace krel
