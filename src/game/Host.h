#pragma once

#include <cstdint>

#include "common/Input.h"
#include "game/AssetIds.h"

namespace krel {

// What the rules need from the machine they run on. The game provides the real one;
// tests provide one that records and scripts.
class Host {
 public:
  virtual void PollInputStates() = 0;
  // The bits of input:: held at the last poll.
  virtual std::uint8_t InputStates() const = 0;
  virtual void PlaySound(Sound sound) = 0;
  virtual std::int32_t FrameRate() const = 0;
  virtual void DrawPauseScreen() = 0;
  // Ends the program with exit code 0 once the current tick returns; the caller
  // must return at once.
  virtual void EndProgram() = 0;

 protected:
  ~Host() = default;
};

}  // namespace krel
