#pragma once

#include <cstdint>

#include "game/AssetIds.h"

namespace krel {

// Bits of the input states that the keyboard sets (the first byte of the set).
namespace input {
inline constexpr std::uint8_t kUp = 0x01;
inline constexpr std::uint8_t kDown = 0x02;
inline constexpr std::uint8_t kLeft = 0x04;
inline constexpr std::uint8_t kRight = 0x08;
inline constexpr std::uint8_t kConfirm = 0x10;
}  // namespace input

// What the game logic needs from the machine it runs on. The game provides the real
// one; tests provide one that records and scripts.
class Platform {
 public:
  virtual void PollInputStates() = 0;
  virtual std::uint8_t InputStates() const = 0;
  virtual void PlaySound(Sound sound) = 0;
  virtual std::int32_t FrameRate() const = 0;
  virtual void SetTimerEnabled(bool enabled) = 0;
  virtual void HideCursor() = 0;
  virtual void DrawPauseScreen() = 0;
  // Ends the program with exit code 0 once the current tick returns; the caller
  // must return at once.
  virtual void EndProgram() = 0;

 protected:
  ~Platform() = default;
};

}  // namespace krel
