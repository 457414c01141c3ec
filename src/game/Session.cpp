#include "game/Session.h"

#include <memory>

#include "game/GameState.h"
#include "game/Platform.h"

namespace krel {

namespace {
constexpr std::int32_t kPauseScreenTick = 50000;
constexpr std::int32_t kPauseEndTick = 90000;
}  // namespace

void StartLevel(GameState& state, Platform& host) {
  ++state.level;
  state.field = std::make_unique<Field>();
  state.snake = std::make_unique<Snake>(state);
  host.SetTimerEnabled(true);
  host.HideCursor();
  // Last, so that a broken level file leaves the new field and snake in place.
  ReadLevelFile(state);
}

void PauseTick(GameState& state, Platform& host) {
  // The pause is counted in passes of the loop, not in time: kept as the game has
  // always had it.
  ++state.tickCount;
  if (state.tickCount == kPauseScreenTick) host.DrawPauseScreen();
  if (state.tickCount == kPauseEndTick) {
    const bool afterDeath = state.phase == Phase::DeathPause;
    if (afterDeath) --state.lives;
    if (afterDeath && state.lives == -1) {
      state.startHighlighted = true;
      state.mode = Mode::Menu;
    }
    if (afterDeath) --state.level;
    state.phase = Phase::Play;
    state.tickCount = 0;
    StartLevel(state, host);
  }
}

void NewGame(GameState& state, Platform& host) {
  state.mode = Mode::InGame;
  state.lives = 3;
  state.level = 0;
  StartLevel(state, host);
}

}  // namespace krel
