#include "game/Session.h"

#include <memory>

#include "common/Input.h"
#include "game/GameState.h"
#include "game/Host.h"
#include "game/Levels.h"

namespace krel {

namespace {
constexpr std::int32_t kPauseScreenTick = 50000;
constexpr std::int32_t kPauseEndTick = 90000;
}  // namespace

void ShowMenu(GameState& state) {
  // Kept oddity "Esc and "Yes" change only the menu flags": the session stays as it
  // was under the menu, an unfinished pause included.
  state.highlighted = MenuEntry::Start;
  state.mode = Mode::Menu;
}

void StartLevel(GameState& state) {
  ++state.level;
  state.field = std::make_unique<Field>();
  std::int32_t length = 0;
  if (const StartRow* row = StartRowOf(state.level)) {
    length = row->length;
    state.startX = row->startX;
    state.startY = row->startY;
  } else {
    // Past the last level: the last start stays, and the snake never plays.
    ShowMenu(state);
  }
  state.snake = std::make_unique<Snake>(length, state.startX, state.startY);
  // Last, so that a broken level file leaves the new field and snake in place.
  // Kept oddity "After the tenth level the game reads "11.lev"".
  ReadLevelFile(state);
}

void PauseTick(GameState& state, Host& host) {
  // Kept oddity "A pause lasts 90000 passes of the loop, not a fixed time".
  ++state.tickCount;
  if (state.tickCount == kPauseScreenTick) host.DrawPauseScreen();
  if (state.tickCount == kPauseEndTick) {
    const bool afterDeath = state.phase == Phase::DeathPause;
    if (afterDeath) --state.lives;
    // A single level ends the program where another game would go on to the next
    // level or back to the menu.
    if (state.singleLevel && (!afterDeath || state.lives == -1)) {
      host.EndProgram();
      return;
    }
    if (afterDeath && state.lives == -1) ShowMenu(state);
    if (afterDeath) --state.level;
    state.phase = Phase::Play;
    state.tickCount = 0;
    // Kept oddity "A turn taken after a level's last step blocks turning in the next
    // level": canTurn is left as it is.
    StartLevel(state);
  }
}

void NewGame(GameState& state) {
  state.mode = Mode::InGame;
  state.lives = kStartLives;
  state.level = state.firstLevel - 1;
  StartLevel(state);
}

void MenuUpdate(GameState& state, Host& host) {
  // Kept oddity "Enter still held when the menu opens starts a new game at once":
  // keys are states, not presses.
  host.PollInputStates();
  const std::uint8_t held = host.InputStates();
  if (held & input::kUp) state.highlighted = MenuEntry::Start;
  if (held & input::kDown) state.highlighted = MenuEntry::Exit;
  if (held & input::kConfirm) {
    host.PlaySound(Sound::Menu);
    if (state.highlighted == MenuEntry::Start)
      NewGame(state);
    else
      host.EndProgram();
  }
}

}  // namespace krel
