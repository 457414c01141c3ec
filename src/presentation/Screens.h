#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/Snake.h"
#include "shell/SdlHandles.h"

namespace krel {

class Display;
class Pictures;
class Platform;
class StatusPanel;
struct GameState;

// What the frame on the display was last composed to show. A tick whose frame would
// show the same leaves the pixels as they are: drawing them again would change
// nothing but the processor's load.
struct FrameMemory {
  enum class Kind { None, Menu, Play };
  Kind kind = Kind::None;
  std::uint64_t drawCount = 0;  // the display's count right after composing
  bool startHighlighted = false;
  bool exitHighlighted = false;
  std::vector<Snake::Segment> segments;
  std::array<std::string, 9> panel;
};

// The background with the field's cells on it, kept between frames: a play frame
// starts from a copy of it, and it is drawn again only when a cell changes.
struct FieldLayer {
  SurfacePtr pixels;
  std::vector<std::int32_t> cells;
};

// What the screens draw with: the display, the pictures (those drawn most often
// found once by name), the panel's text, and the frame timer's measured rate.
struct Screen {
  Screen(Display& display, const Pictures& pictures, StatusPanel& panel,
         std::function<std::int32_t()> frameRate);

  Display& display;
  const Pictures& pictures;
  StatusPanel& panel;
  std::function<std::int32_t()> frameRate;
  std::array<const SDL_Surface*, 6> cellPictures;  // by cell kind, food to earth
  const SDL_Surface* head;
  const SDL_Surface* body;
  const SDL_Surface* tail;
  const SDL_Surface* background;
  FrameMemory shown;
  FieldLayer fieldLayer;
};

// One play frame: background, field, snake, panel, flip.
void DrawPlayScreen(Screen& screen, const GameState& state);
// Background and panel, flipped: shown once in the middle of a pause.
void DrawPauseScreen(Screen& screen, const GameState& state);
void DrawStatusPanel(Screen& screen, const GameState& state);

// One tick of the menu: draw, read the keys, act, flip.
void MenuTick(Screen& screen, GameState& state, Platform& host);

}  // namespace krel
