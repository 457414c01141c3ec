#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/Host.h"

namespace krel::test {

// A machine for the rules alone: keys and frame rate set by the test, sounds and the
// other calls recorded.
class FakeHost final : public Host {
 public:
  void PollInputStates() override {
    ++polls;
    polled_ = held;
  }
  std::uint8_t InputStates() const override { return polled_; }
  void PlaySound(Sound sound) override { sounds.emplace_back(NameOf(sound)); }
  std::int32_t FrameRate() const override { return rate; }
  void DrawPauseScreen() override { ++pauseScreens; }
  void EndProgram() override { ended = true; }

  std::uint8_t held = 0;
  std::int32_t rate = 60;
  std::vector<std::string> sounds;
  int polls = 0;
  int pauseScreens = 0;
  bool ended = false;

 private:
  std::uint8_t polled_ = 0;
};

}  // namespace krel::test
