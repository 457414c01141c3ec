#include "presentation/Screens.h"

#include <array>

#include "game/GameState.h"
#include "game/Platform.h"
#include "game/Session.h"
#include "presentation/Pictures.h"
#include "presentation/StatusPanel.h"
#include "shell/Display.h"

namespace krel {

namespace {

// Pictures of the cell kinds 0 to 5.
constexpr std::array<const char*, 6> kCellPictures{"krel",    "exit",  "more",
                                                   "muxomor", "pesok", "zemla"};

void DrawAt(Screen& s, const char* name, const Field& field, const Snake::Segment& seg) {
  s.pictures.DrawPicture(s.display.Surface(), name, field.offsetX + 11 * seg.x,
                         field.offsetY + 11 * seg.y);
}

}  // namespace

void DrawStatusPanel(Screen& s, const GameState& state) {
  PanelValues v;
  v.frameRate = s.frameRate();
  v.level = state.level;
  v.foodLeft = state.field->foodLeft;
  v.lives = state.lives;
  v.length = state.snake->length;
  s.panel.Draw(s.display.Surface(), v);
}

void DrawPlayScreen(Screen& s, const GameState& state) {
  const Field& field = *state.field;
  const Snake& snake = *state.snake;
  SDL_Surface* surface = s.display.Surface();

  s.display.Fill();
  s.pictures.DrawPicture(surface, "background", 0, 0);
  for (std::int32_t x = 1; x <= field.width; ++x) {
    for (std::int32_t y = 1; y <= field.height; ++y) {
      const std::int32_t kind = field.Cell(x, y);
      if (kind >= 0 && kind <= 5)
        s.pictures.DrawPicture(surface, kCellPictures[kind], field.offsetX + 11 * x,
                               field.offsetY + 11 * y);
    }
  }
  DrawAt(s, "krelgolova", field, snake.segments[1]);
  for (std::int32_t i = 2; i <= snake.length - 1; ++i) DrawAt(s, "krel", field, snake.segments[i]);
  // The tail is drawn even when it is also the head (a length of 1).
  if (snake.length >= 1) DrawAt(s, "krelxvost", field, snake.segments[snake.length]);
  DrawStatusPanel(s, state);
  s.display.Flip();
}

void DrawPauseScreen(Screen& s, const GameState& state) {
  s.display.Fill();
  s.pictures.DrawPicture(s.display.Surface(), "background", 0, 0);
  DrawStatusPanel(s, state);
  s.display.Flip();
}

void MenuTick(Screen& s, GameState& state, Platform& host) {
  SDL_Surface* surface = s.display.Surface();
  s.display.Fill();
  s.pictures.DrawPicture(surface, "menu", 0, 0);
  // The highlight drawn is the one from before this tick's keys.
  if (state.startHighlighted) s.pictures.DrawPicture(surface, "mstart", 271, 248);
  if (state.exitHighlighted) s.pictures.DrawPicture(surface, "mexit", 273, 320);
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
