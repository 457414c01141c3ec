#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>

namespace krel {

class Gamepads;

// The key table: the keys of each input state, in the order of their bits (input::
// in common/Input.h): up, down, left, right, confirm. Keys count by their place on
// the keyboard, whatever the layout says; the numeric pad's digits count whatever
// Num Lock says.
using KeyRow = std::array<SDL_Scancode, 3>;
inline constexpr std::array<KeyRow, 5> kKeyTable{{
    {SDL_SCANCODE_W, SDL_SCANCODE_UP, SDL_SCANCODE_KP_8},
    {SDL_SCANCODE_S, SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2},
    {SDL_SCANCODE_A, SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4},
    {SDL_SCANCODE_D, SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6},
    {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_SPACE},
}};

// The key that asks to leave a game; a pad's B and Back stand for it.
inline constexpr SDL_Scancode kLeaveKey = SDL_SCANCODE_ESCAPE;

// What the player holds, on the keyboard and the pads together, as the five input
// states the rules poll. The snapshot source returns the keyboard's state array, or
// nullptr while our window does not have the keyboard focus (then no state is on, the
// pads' neither).
class Controls {
 public:
  using Snapshot = std::function<const std::uint8_t*()>;

  explicit Controls(Snapshot snapshot, const Gamepads* pads = nullptr);

  void Poll();
  // Keys and pad inputs held now count as released until they are let go: what was
  // pressed for a box must not act on the game once the box has closed. Queued
  // touches go too.
  void IgnoreHeld();
  // The bits of input:: that were on at the last poll.
  std::uint8_t States() const { return states_; }

  // Presses made on a touch screen (input:: bits), queued so that none is lost: the
  // first counts as held at every poll until the game has taken it, then the next,
  // as if each key were pressed and held in turn. Beyond kMaxTouches the rest drop.
  static constexpr std::size_t kMaxTouches = 4;
  void QueueTouch(std::uint8_t bits);
  void TakeTouch();
  void DropTouches() { touches_.clear(); }

 private:
  std::uint8_t PadStates() const;

  Snapshot snapshot_;
  const Gamepads* pads_;
  std::array<bool, SDL_NUM_SCANCODES> ignored_{};
  std::uint8_t padIgnored_ = 0;  // input:: bits
  std::uint8_t states_ = 0;
  std::deque<std::uint8_t> touches_;
};

}  // namespace krel
