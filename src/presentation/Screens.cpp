/*
 * Composes the menu, play and pause frames on the display's canvas, skipping work it can show is
 * unneeded. FrameMemory holds what the last menu or play frame showed and the display's draw count
 * right after, so a tick that would show the same leaves the pixels alone. A play frame starts
 * from a copy of the field layer, repainted only when the field's shape or a cell changes. The
 * pause screen neither consults nor updates that record.
 */
#include "presentation/Screens.h"

#include <algorithm>

#include "game/GameState.h"
#include "presentation/Layout.h"
#include "presentation/Pictures.h"
#include "presentation/StatusPanel.h"
#include "shell/Display.h"

namespace krel {

namespace {

// Gathers the five shown values and lets the panel make its line texts; the same texts decide
// whether a play frame is recomposed.
StatusPanel::Texts PanelTexts(Screen& s, const GameState& state) {
  PanelValues v;
  v.frameRate = s.frameRate();
  v.level = state.level;
  v.foodLeft = state.field->foodLeft;
  v.lives = state.lives;
  v.length = state.snake->length;
  return s.panel.Lines(v);
}

// The black fill comes first, unless the backdrop drawn next covers every pixel of
// it anyway.
bool NeedsFill(const SDL_Surface* backdrop) {
  // A backdrop at least the display's size skips the fill; one a row short needs it.
  return backdrop->w < Display::kWidth || backdrop->h < Display::kHeight;
}

// The field's size and its used cells, column by column.
std::vector<std::int32_t> UsedCells(const Field& field) {
  // Width and height lead, so fields of different shapes never match: a 2 x 1 field holding a, b
  // gives {2, 1, a, b}.
  std::vector<std::int32_t> cells{field.width, field.height};
  cells.reserve(static_cast<std::size_t>(field.width) * field.height + cells.size());
  for (std::int32_t x = 1; x <= field.width; ++x)
    for (std::int32_t y = 1; y <= field.height; ++y) cells.push_back(field.Cell(x, y));
  return cells;
}

// Reads the record in UsedCells' order without building a new one; a record too short fails at its
// first missing entry, one too long at the final check.
bool SameCells(const std::vector<std::int32_t>& cells, const Field& field) {
  auto cell = cells.begin();
  for (std::int32_t v : {field.width, field.height})
    if (cell == cells.end() || *cell++ != v) return false;
  for (std::int32_t x = 1; x <= field.width; ++x)
    for (std::int32_t y = 1; y <= field.height; ++y)
      if (cell == cells.end() || *cell++ != field.Cell(x, y)) return false;
  return cell == cells.end();
}

// The cells a play frame showed are those of the field layer it was composed from.
bool ShowsPlay(const Screen& s, const GameState& state, const StatusPanel::Texts& panel) {
  const FrameMemory& m = s.shown;
  // A change in the display's draw count or in any panel text since the record means recomposing.
  if (m.kind != FrameMemory::Kind::Play || m.drawCount != s.display.DrawCount() || m.panel != panel)
    return false;
  const Snake& snake = *state.snake;
  // Segments are counted from 1, as the drawing reads them, so index 0 takes no part.
  if (m.segments.size() != static_cast<std::size_t>(snake.length) ||
      !std::equal(m.segments.begin(), m.segments.end(), snake.segments.begin() + 1))
    return false;
  return SameCells(s.fieldLayer.cells, *state.field);
}

// The background and every cell, drawn only when a cell has changed since.
const SDL_Surface* FieldPixels(Screen& s, const Field& field) {
  FieldLayer& layer = s.fieldLayer;
  if (layer.pixels && SameCells(layer.cells, field)) return layer.pixels.get();
  if (!layer.pixels) layer.pixels = MakeArgbSurface(Display::kWidth, Display::kHeight);
  SDL_Surface* surface = layer.pixels.get();
  const SDL_Surface* background = s.pictures.Get(Picture::Background);
  if (NeedsFill(background)) SDL_FillRect(surface, nullptr, 0);
  Pictures::Draw(surface, background, 0, 0);
  for (std::int32_t x = 1; x <= field.width; ++x) {
    for (std::int32_t y = 1; y <= field.height; ++y) {
      const std::int32_t kind = field.Cell(x, y);
      // A kind with no picture in kCellPictures leaves the background showing there.
      if (kind < 0 || kind >= static_cast<std::int32_t>(kCellPictures.size())) continue;
      const layout::Point at = layout::CellCorner(x, y);
      s.pictures.DrawPicture(surface, kCellPictures[static_cast<std::size_t>(kind)], at.x, at.y);
    }
  }
  // Recorded only after the repaint, so the next frame compares against what the layer holds.
  layer.cells = UsedCells(field);
  return surface;
}

void ComposePlay(Screen& s, const GameState& state, const StatusPanel::Texts& panel) {
  const Snake& snake = *state.snake;
  SDL_Surface* surface = s.display.Canvas();
  // Copied, so the snake and panel drawn next never touch the layer.
  CopyPixels(FieldPixels(s, *state.field), surface);
  auto at = [&](Picture picture, const Snake::Segment& seg) {
    const layout::Point corner = layout::CellCorner(seg.x, seg.y);
    s.pictures.DrawPicture(surface, picture, corner.x, corner.y);
  };
  // Head at segment 1, body from 2 to length-1, tail at length: a length of 3 draws one of each, a
  // length of 2 no body.
  at(Picture::Head, snake.segments[1]);
  for (std::int32_t i = 2; i <= snake.length - 1; ++i) at(Picture::Body, snake.segments[i]);
  // Kept oddity "Food and the snake's body share one picture": the pictures go by
  // segment number only, so a length of 1 draws the tail over the head.
  if (snake.length >= 1) at(Picture::Tail, snake.segments[snake.length]);
  s.panel.Draw(surface, panel);

  FrameMemory& m = s.shown;
  m.kind = FrameMemory::Kind::Play;
  m.drawCount = s.display.DrawCount();
  m.panel = panel;
  // Keeps segments 1 to length, the ones ShowsPlay compares.
  m.segments.assign(snake.segments.begin() + 1, snake.segments.begin() + 1 + snake.length);
}

}  // namespace

Screen::Screen(Display& d, const Pictures& p, StatusPanel& panelText,
               std::function<std::int32_t()> rate)
    : display(d), pictures(p), panel(panelText), frameRate(std::move(rate)) {}

void DrawStatusPanel(Screen& s, const GameState& state) {
  s.panel.Draw(s.display.Canvas(), PanelTexts(s, state));
}

void DrawPlayScreen(Screen& s, const GameState& state) {
  const StatusPanel::Texts panel = PanelTexts(s, state);
  // Unchanged: the canvas keeps the last composition and is only flipped.
  if (!ShowsPlay(s, state, panel)) ComposePlay(s, state, panel);
  s.display.Flip();
}

void DrawPauseScreen(Screen& s, const GameState& state) {
  const SDL_Surface* background = s.pictures.Get(Picture::Background);
  if (NeedsFill(background)) s.display.Fill();
  Pictures::Draw(s.display.Canvas(), background, 0, 0);
  DrawStatusPanel(s, state);
  s.display.Flip();
}

void DrawMenu(Screen& s, const GameState& state) {
  FrameMemory& m = s.shown;
  // Nothing to change: the menu already on the canvas stays.
  if (m.kind == FrameMemory::Kind::Menu && m.drawCount == s.display.DrawCount() &&
      m.highlighted == state.highlighted)
    return;
  const SDL_Surface* menu = s.pictures.Get(Picture::Menu);
  if (NeedsFill(menu)) s.display.Fill();
  SDL_Surface* surface = s.display.Canvas();
  Pictures::Draw(surface, menu, 0, 0);
  // Only one highlighted picture goes over the menu: start, or otherwise exit.
  if (state.highlighted == MenuEntry::Start)
    s.pictures.DrawPicture(surface, Picture::MenuStart, layout::kMenuStartDrawn.x,
                           layout::kMenuStartDrawn.y);
  else
    s.pictures.DrawPicture(surface, Picture::MenuExit, layout::kMenuExitDrawn.x,
                           layout::kMenuExitDrawn.y);
  m.kind = FrameMemory::Kind::Menu;
  m.drawCount = s.display.DrawCount();
  m.highlighted = state.highlighted;
}

}  // namespace krel
