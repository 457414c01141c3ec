#pragma once

#include <cstdint>

namespace krel {

class Host;
struct GameState;

inline constexpr std::int32_t kStartLives = 3;

// Starts the level after `level`: the next one, or the same one again after a death
// (the death pause lowers the level first). Past the last level the game goes back
// to the menu, its field still read from the next file.
void StartLevel(GameState& state);

// One tick of the pause after a death or a completed level.
void PauseTick(GameState& state, Host& host);

// A new game from the menu: three lives, the first level (1 unless the player chose
// another). The phase and tick count are left as they are.
void NewGame(GameState& state);

// The menu's keys, read after the menu is drawn: up and down move the highlight,
// confirm starts a new game or ends the program.
void MenuUpdate(GameState& state, Host& host);

// What Esc answered with Yes does: the menu over the session.
void ShowMenu(GameState& state);

}  // namespace krel
