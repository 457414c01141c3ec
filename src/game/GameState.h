#pragma once

#include <cstdint>
#include <memory>

#include "game/Field.h"
#include "game/Snake.h"

namespace krel {

// Which branch the frame tick takes: the menu, or a game (played or paused).
enum class Mode { InGame, Menu };

// The menu's highlighted entry.
enum class MenuEntry { Start, Exit };

// Play, or the pause that follows a death or a completed level.
enum class Phase { Play, DeathPause, LevelCompletePause };

// The whole state of a running game, owned by the game and handed to each step.
// Everything but the first level starts at zero; the field and snake live from one
// level start to the next.
struct GameState {
  std::int32_t firstLevel = 1;  // where each new game starts
  // No menu: the game is the first level alone, and the program ends with it.
  bool singleLevel = false;
  Mode mode = Mode::InGame;
  MenuEntry highlighted = MenuEntry::Start;
  Phase phase = Phase::Play;
  std::int32_t tickCount = 0;  // in play: ticks since the last step; in a pause: pause ticks
  std::int32_t level = 0;
  std::int32_t lives = 0;  // lives left besides the current attempt
  bool canTurn = false;
  std::unique_ptr<Field> field;
  std::unique_ptr<Snake> snake;
  // Where the snake's layout starts; kept past the last level, which has no row.
  std::int32_t startX = 0;
  std::int32_t startY = 0;

  bool InPause() const { return phase != Phase::Play; }
};

}  // namespace krel
