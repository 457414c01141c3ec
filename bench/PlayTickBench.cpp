// The play frame composed headless, against a plain copy of one frame in the same
// run: how many frame copies a whole play frame costs.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "game/GameState.h"
#include "game/Levels.h"
#include "presentation/Layout.h"
#include "presentation/Pictures.h"
#include "presentation/Screens.h"
#include "presentation/Sounds.h"
#include "presentation/StatusPanel.h"
#include "shell/Display.h"

namespace {

double MedianMicros(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    work();
    const auto t1 = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
  return times[runs / 2];
}

}  // namespace

// Composes frames and shows them nowhere: what is measured is the drawing alone.
class NullDisplay final : public krel::Display {
 protected:
  void WaitForRefresh() override {}
  void Show(const SDL_Surface*) override {}
};

int main() {
  using namespace krel;
  Pictures images;
  images.LoadFrom(KREL_ASSET_DIR);
  NullDisplay display;
  StatusPanel panel(TimeFormatFromUserLocale(), &StatusPanel::SystemLocalTime);
  Screen screen{display, images, panel, [] { return 60; }};

  // The heaviest frame: every cell drawable, a 100-segment snake.
  GameState state;
  state.level = 10;
  state.lives = 3;
  state.field = std::make_unique<Field>();
  for (int x = 1; x <= kFieldSide; ++x)
    for (int y = 1; y <= kFieldSide; ++y) state.field->Cell(x, y) = (x + y) % 6;
  const StartRow& row = kStartTable[9];
  state.snake = std::make_unique<Snake>(row.length, row.startX, row.startY);
  Snake::Segment& head = state.snake->segments[1];

  std::vector<std::uint32_t> from(800 * 600, 0x123456), to(800 * 600);
  const int runs = 2001;
  const double copy = MedianMicros(runs, [&] {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    asm volatile("" : : "r"(to.data()) : "memory");
  });
  // A tick in which the snake stepped: the frame is composed again.
  const double frame = MedianMicros(runs, [&] {
    head.x ^= 1;
    DrawPlayScreen(screen, state);
  });
  // A tick in which food was eaten: the field's cells are drawn again as well.
  const double eaten = MedianMicros(runs, [&] {
    std::int32_t& cell = state.field->Cell(1, 1);
    cell = cell == Earth ? Food : Earth;
    DrawPlayScreen(screen, state);
  });
  // Most ticks: nothing on the frame changed.
  const double same = MedianMicros(runs, [&] { DrawPlayScreen(screen, state); });
  // The parts, drawn in the plain order: the background, then every cell.
  const double field = MedianMicros(runs, [&] {
    display.Fill();
    images.DrawPicture(display.Canvas(), Picture::Background, 0, 0);
  });
  const double cells = MedianMicros(runs, [&] {
    for (int x = 1; x <= kFieldSide; ++x)
      for (int y = 1; y <= kFieldSide; ++y)
        images.DrawPicture(display.Canvas(), Picture::Earth, layout::CellCorner(x, y).x,
                           layout::CellCorner(x, y).y);
  });
  const double text = MedianMicros(runs, [&] { DrawStatusPanel(screen, state); });

  std::printf("headless, median of %d runs; floor: one 800x600x4 frame copy (memcpy) %.1f us\n",
              runs, copy);
  std::printf("play frame composed headless: %8.1f us  %5.2f x a frame copy\n", frame,
              frame / copy);
  std::printf("  with a cell changed:        %8.1f us  %5.2f x\n", eaten, eaten / copy);
  std::printf("  with nothing changed:       %8.1f us  %5.2f x\n", same, same / copy);
  std::printf("plain order, its parts:\n");
  std::printf("  fill + background:          %8.1f us  %5.2f x\n", field, field / copy);
  std::printf("  1600 cells:                 %8.1f us  %5.2f x\n", cells, cells / copy);
  std::printf("  the status panel:           %8.1f us  %5.2f x\n", text, text / copy);
  return 0;
}
