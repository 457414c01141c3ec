#include "presentation/Screens.h"

#include <algorithm>

#include "game/GameState.h"
#include "game/Platform.h"
#include "game/Session.h"
#include "presentation/Pictures.h"
#include "presentation/StatusPanel.h"
#include "shell/Display.h"

namespace krel {

namespace {

// The names of the cell kinds' pictures, food to earth.
constexpr std::array<const char*, 6> kCellPictures{"krel",    "exit",  "more",
                                                   "muxomor", "pesok", "zemla"};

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
  return backdrop->w < Display::kWidth || backdrop->h < Display::kHeight;
}

// The field's geometry and its used cells, column by column.
std::vector<std::int32_t> UsedCells(const Field& field) {
  std::vector<std::int32_t> cells{field.width, field.height, field.offsetX, field.offsetY};
  cells.reserve(static_cast<std::size_t>(field.width) * field.height + cells.size());
  for (std::int32_t x = 1; x <= field.width; ++x)
    for (std::int32_t y = 1; y <= field.height; ++y) cells.push_back(field.Cell(x, y));
  return cells;
}

bool SameCells(const std::vector<std::int32_t>& cells, const Field& field) {
  auto cell = cells.begin();
  for (std::int32_t v : {field.width, field.height, field.offsetX, field.offsetY})
    if (cell == cells.end() || *cell++ != v) return false;
  for (std::int32_t x = 1; x <= field.width; ++x)
    for (std::int32_t y = 1; y <= field.height; ++y)
      if (cell == cells.end() || *cell++ != field.Cell(x, y)) return false;
  return cell == cells.end();
}

// The cells a play frame showed are those of the field layer it was composed from.
bool ShowsPlay(const Screen& s, const GameState& state, const StatusPanel::Texts& panel) {
  const FrameMemory& m = s.shown;
  if (m.kind != FrameMemory::Kind::Play || m.drawCount != s.display.DrawCount() || m.panel != panel)
    return false;
  const Snake& snake = *state.snake;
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
  if (NeedsFill(s.background)) SDL_FillRect(surface, nullptr, 0);
  Pictures::Draw(surface, s.background, 0, 0);
  for (std::int32_t x = 1; x <= field.width; ++x) {
    for (std::int32_t y = 1; y <= field.height; ++y) {
      const std::int32_t kind = field.Cell(x, y);
      if (kind >= 0 && kind <= 5)
        Pictures::Draw(surface, s.cellPictures[kind], field.offsetX + 11 * x,
                       field.offsetY + 11 * y);
    }
  }
  layer.cells = UsedCells(field);
  return surface;
}

void ComposePlay(Screen& s, const GameState& state, const StatusPanel::Texts& panel) {
  const Field& field = *state.field;
  const Snake& snake = *state.snake;
  SDL_Surface* surface = s.display.Canvas();
  CopyPixels(FieldPixels(s, field), surface);
  auto at = [&](const SDL_Surface* picture, const Snake::Segment& seg) {
    Pictures::Draw(surface, picture, field.offsetX + 11 * seg.x, field.offsetY + 11 * seg.y);
  };
  at(s.head, snake.segments[1]);
  for (std::int32_t i = 2; i <= snake.length - 1; ++i) at(s.body, snake.segments[i]);
  // The tail is drawn even when it is also the head (a length of 1).
  if (snake.length >= 1) at(s.tail, snake.segments[snake.length]);
  s.panel.Draw(surface, panel);

  FrameMemory& m = s.shown;
  m.kind = FrameMemory::Kind::Play;
  m.drawCount = s.display.DrawCount();
  m.panel = panel;
  m.segments.assign(snake.segments.begin() + 1, snake.segments.begin() + 1 + snake.length);
}

}  // namespace

Screen::Screen(Display& d, const Pictures& p, StatusPanel& panelText,
               std::function<std::int32_t()> rate)
    : display(d),
      pictures(p),
      panel(panelText),
      frameRate(std::move(rate)),
      cellPictures{},
      head(p.Find("krelgolova")),
      body(p.Find("krel")),
      tail(p.Find("krelxvost")),
      background(p.Find("background")) {
  for (std::size_t kind = 0; kind < kCellPictures.size(); ++kind)
    cellPictures[kind] = p.Find(kCellPictures[kind]);
}

void DrawStatusPanel(Screen& s, const GameState& state) {
  s.panel.Draw(s.display.Canvas(), PanelTexts(s, state));
}

void DrawPlayScreen(Screen& s, const GameState& state) {
  const StatusPanel::Texts panel = PanelTexts(s, state);
  if (!ShowsPlay(s, state, panel)) ComposePlay(s, state, panel);
  s.display.Flip();
}

void DrawPauseScreen(Screen& s, const GameState& state) {
  if (NeedsFill(s.background)) s.display.Fill();
  Pictures::Draw(s.display.Canvas(), s.background, 0, 0);
  DrawStatusPanel(s, state);
  s.display.Flip();
}

void MenuTick(Screen& s, GameState& state, Platform& host) {
  FrameMemory& m = s.shown;
  const bool same = m.kind == FrameMemory::Kind::Menu && m.drawCount == s.display.DrawCount() &&
                    m.startHighlighted == state.startHighlighted &&
                    m.exitHighlighted == state.exitHighlighted;
  if (!same) {
    const SDL_Surface* menu = s.pictures.Find("menu");
    if (NeedsFill(menu)) s.display.Fill();
    SDL_Surface* surface = s.display.Canvas();
    Pictures::Draw(surface, menu, 0, 0);
    // The highlight drawn is the one from before this tick's keys.
    if (state.startHighlighted) s.pictures.DrawPicture(surface, "mstart", 271, 248);
    if (state.exitHighlighted) s.pictures.DrawPicture(surface, "mexit", 273, 320);
    m.kind = FrameMemory::Kind::Menu;
    m.drawCount = s.display.DrawCount();
    m.startHighlighted = state.startHighlighted;
    m.exitHighlighted = state.exitHighlighted;
  }
  host.PollInputStates();
  const std::uint8_t held = host.InputStates();
  if (held & input::kUp) {
    state.startHighlighted = true;
    state.exitHighlighted = false;
  }
  if (held & input::kDown) {
    state.startHighlighted = false;
    state.exitHighlighted = true;
  }
  if (held & input::kConfirm) {
    host.PlaySound("Menu");
    if (state.startHighlighted) {
      NewGame(state, host);
    } else {
      host.EndProgram();
      return;
    }
  }
  s.display.Flip();
}

}  // namespace krel
