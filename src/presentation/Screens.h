#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/GameState.h"
#include "shell/SdlHandles.h"

namespace krel {

class Display;
class Pictures;
class StatusPanel;

// What the frame on the display was last composed to show. A tick whose frame would
// show the same leaves the pixels as they are: drawing them again would change
// nothing but the processor's load.
struct FrameMemory {
  enum class Kind { None, Menu, Play };
  Kind kind = Kind::None;
  std::uint64_t drawCount = 0;  // the display's count right after composing
  MenuEntry highlighted = MenuEntry::Start;
  std::vector<Snake::Segment> segments;
  std::array<std::string, 9> panel;
};

// The background with the field's cells on it, kept between frames: a play frame
// starts from a copy of it, and it is drawn again only when a cell changes.
struct FieldLayer {
  SurfacePtr pixels;
  std::vector<std::int32_t> cells;
};

// What the screens draw with: the display, the pictures, the panel's text, and the
// frame timer's measured rate.
struct Screen {
  Screen(Display& display, const Pictures& pictures, StatusPanel& panel,
         std::function<std::int32_t()> frameRate);

  Display& display;
  const Pictures& pictures;
  StatusPanel& panel;
  std::function<std::int32_t()> frameRate;
  FrameMemory shown;
  FieldLayer fieldLayer;
};

// One play frame: background, field, snake, panel, flip.
void DrawPlayScreen(Screen& screen, const GameState& state);
// Background and panel, flipped: shown once in the middle of a pause.
void DrawPauseScreen(Screen& screen, const GameState& state);
void DrawStatusPanel(Screen& screen, const GameState& state);

// The menu with its highlighted entry, not yet flipped: the menu's keys are read
// between the drawing and the flip.
void DrawMenu(Screen& screen, const GameState& state);

}  // namespace krel
