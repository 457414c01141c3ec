#pragma once

#include <cstdint>
#include <functional>

namespace krel {

class Display;
class Pictures;
class Platform;
class StatusPanel;
struct GameState;

// What the screens draw with: the display, the pictures, the panel's text, and the
// frame timer's measured rate.
struct Screen {
  Display& display;
  const Pictures& pictures;
  StatusPanel& panel;
  std::function<std::int32_t()> frameRate;
};

// One play frame: background, field, snake, panel, flip.
void DrawPlayScreen(Screen& screen, const GameState& state);
// Background and panel, flipped: shown once in the middle of a pause.
void DrawPauseScreen(Screen& screen, const GameState& state);
void DrawStatusPanel(Screen& screen, const GameState& state);

// One tick of the menu: draw, read the keys, act, flip.
void MenuTick(Screen& screen, GameState& state, Platform& host);

}  // namespace krel
