#pragma once

#include <array>

// Where everything sits on the 800 x 600 frame, named once: the screens draw by it,
// the asset maker paints the menu by it, and the tests look there. The real-window
// tests' harness reads this file too, so keep each value a plain literal.
namespace krel::layout {

struct Point {
  int x;
  int y;
};
// Inclusive on every side.
struct Box {
  int left;
  int top;
  int right;
  int bottom;
};

// Cell (x, y) of the field, 1-based, has its top-left pixel at kField + kCellPitch *
// (x, y): the 10-pixel pictures leave a one-pixel seam of background between cells.
inline constexpr Point kField{160, 65};
inline constexpr int kCellPitch = 11;
inline constexpr int kCellSize = 10;

constexpr Point CellCorner(int x, int y) {
  return {kField.x + kCellPitch * x, kField.y + kCellPitch * y};
}

// The menu's entries: the box their letters fill in the menu picture, and where the
// highlighted picture of each is cut from the menu.
struct MenuPlace {
  Box ink;
  Point cut;
};
inline constexpr MenuPlace kMenuStart{{277, 252, 531, 273}, {271, 248}};
inline constexpr MenuPlace kMenuExit{{326, 324, 481, 344}, {273, 319}};
inline constexpr int kMenuCutWidth = 267;
inline constexpr int kMenuCutHeight = 30;
// Where the highlighted pictures are drawn back over the menu.
// Kept oddity "The highlighted exit entry sits one pixel lower than the plain one".
inline constexpr Point kMenuStartDrawn{271, 248};
inline constexpr Point kMenuExitDrawn{273, 320};

// The status panel: its left edge, and the top of each of its nine lines.
inline constexpr int kPanelX = 670;
inline constexpr std::array<int, 9> kPanelLineTops{75, 95, 115, 165, 185, 205, 255, 275, 295};

}  // namespace krel::layout
