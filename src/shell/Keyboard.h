#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace krel {

// The key that asks to leave a game, as the key handlers name it (a virtual-key code).
inline constexpr std::uint16_t kEscapeKey = 0x1B;

// The key table: one row per input state, in the order of their bits (input:: in
// game/Platform.h): up, down, left, right, confirm. Each row holds three virtual-key
// codes, 0 for none.
using KeyRow = std::array<std::int32_t, 3>;
inline constexpr std::size_t kKeyRows = 5;
extern const std::array<KeyRow, kKeyRows> kKeyTable;

// The key positions that count as a virtual-key code. Keys are taken by their place
// on the keyboard, whatever the layout says: both Enter keys count as Enter, the
// numeric pad's digits count as themselves whatever Num Lock says.
std::vector<SDL_Scancode> ScancodesForVirtualKey(std::int32_t vk);

// The virtual-key code of a key position, or 0 for keys the game has no name for.
std::uint16_t VirtualKeyForScancode(SDL_Scancode sc);

class Gamepads;

// The keyboard, and the pads beside it, read as the five input states. The snapshot
// source returns the keyboard's state array, or nullptr while our window does not
// have the keyboard focus (then no state is on, the pads' neither).
class Keyboard {
 public:
  using Snapshot = std::function<const std::uint8_t*()>;

  explicit Keyboard(Snapshot snapshot, const Gamepads* pads = nullptr);

  void Poll();
  // Keys and pad inputs held now count as released until they are let go: what was
  // pressed for a box must not act on the game once the box has closed.
  void IgnoreHeldKeys();
  // The bits of input:: (game/Platform.h) that are on.
  std::uint8_t States() const { return states_; }

 private:
  std::uint8_t PadStates() const;

  Snapshot snapshot_;
  const Gamepads* pads_;
  std::array<std::vector<SDL_Scancode>, kKeyRows * 3> scancodes_;
  std::array<bool, SDL_NUM_SCANCODES> ignored_{};
  std::uint8_t padIgnored_ = 0;  // input:: bits
  std::uint8_t states_ = 0;
};

}  // namespace krel
