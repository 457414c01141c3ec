// A level file of any bytes, read as the game reads it when a level starts, then
// played for a few hundred ticks with keys taken from the input.
//
// Input: one byte for the level (1 to 10), 16 bytes of held input states (each held
// for 8 ticks, in turn), then the level file's bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzDir.h"
#include "common/Errors.h"
#include "game/GameState.h"
#include "game/Play.h"
#include "game/Session.h"
#include "game/Snake.h"
#include "support/FakeHost.h"

namespace {

constexpr std::size_t kHeader = 17;
constexpr int kTicks = 400;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  const int level = 1 + data[0] % 10;
  krel::fuzz::WriteFile(std::to_string(level) + ".lev", data + kHeader, size - kHeader);

  krel::GameState state;
  krel::test::FakeHost host;
  state.level = level - 1;
  try {
    krel::StartLevel(state);
  } catch (const krel::GameError&) {
    // The game shows the error in a box and plays on with what was read.
  }
  for (int tick = 0; tick < kTicks && state.phase == krel::Phase::Play; ++tick) {
    host.held = data[1 + (tick / 8) % 16];
    krel::PlayUpdate(state, host);
  }
  return 0;
}
