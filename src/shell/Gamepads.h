#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace krel {

// The game's pads, through SDL's game-controller layout: the d-pad and the left stick
// steer, A and Start confirm, B and Back stand for Esc. Each pad is opened when it is
// plugged in (SDL reports the pads present at start the same way) and closed when it
// is pulled out. Without a working game-controller subsystem there are no pads and
// the keys alone play.
class Gamepads {
 public:
  Gamepads();
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Opens a pad for SDL_CONTROLLERDEVICEADDED, closes one for ..._REMOVED.
  void Handle(const SDL_Event& e);
  // The bits of input:: (common/Input.h) that the open pads hold now.
  std::uint8_t Held() const;
  std::size_t Count() const { return pads_.size(); }

 private:
  struct Closer {
    void operator()(SDL_GameController* p) const { SDL_GameControllerClose(p); }
  };
  bool started_ = false;
  std::vector<std::unique_ptr<SDL_GameController, Closer>> pads_;
};

// The key a pad's button press stands for: Enter for A and Start, Esc for B and Back,
// the arrow keys for the d-pad; SDL_SCANCODE_UNKNOWN for the other buttons.
SDL_Scancode KeyForPadButton(std::uint8_t button);

// The direction of the left stick, as one bit of input::, or 0 when the stick is in
// its dead zone or points between two directions.
std::uint8_t StickDirection(int x, int y);

}  // namespace krel
