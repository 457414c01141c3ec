#pragma once

namespace krel {

class Platform;
struct GameState;

// Starts the level after `level`: the next one, or the same one again after a death
// (the death pause lowers the level first).
void StartLevel(GameState& state, Platform& host);

// One tick of the pause after a death or a completed level.
void PauseTick(GameState& state, Platform& host);

// A new game from the menu: three lives, level 1. The phase and tick count are left
// as they are.
void NewGame(GameState& state, Platform& host);

}  // namespace krel
