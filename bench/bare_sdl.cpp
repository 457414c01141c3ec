// The floor for the real program's figures: the least an SDL program can do to keep a
// borderless full-screen window showing a black frame at every display refresh.
//
//   bare_sdl              presents through SDL's window surface, as the game does
//   bare_sdl --renderer   presents an 800x600 streaming texture through SDL's software
//                         renderer, scaled to the screen with its aspect kept
//
// Runs until SIGTERM or the window is closed (SDL turns both into SDL_QUIT), then exits 0.
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kFrameWidth = 800;
constexpr int kFrameHeight = 600;

std::int64_t NowNs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

// An absolute deadline, so the frames do not drift by the time each one takes.
void SleepUntilNs(std::int64_t ns) {
  const timespec t{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr);
}

int Fail(const char* what) {
  std::fprintf(stderr, "bare_sdl: %s: %s\n", what, SDL_GetError());
  SDL_Quit();
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool useRenderer = argc > 1 && std::strcmp(argv[1], "--renderer") == 0;
  // No GL behind the window surface: both ways then end in the same plain X11 image.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return Fail("SDL_Init");

  SDL_DisplayMode desktop;
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return Fail("SDL_GetDesktopDisplayMode");
  SDL_Window* window =
      SDL_CreateWindow("bare SDL", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desktop.w,
                       desktop.h, SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
  if (!window) return Fail("SDL_CreateWindow");

  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  SDL_Rect shown{0, 0, kFrameWidth, kFrameHeight};
  if (useRenderer) {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) return Fail("SDL_CreateRenderer");
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                kFrameWidth, kFrameHeight);
    if (!texture) return Fail("SDL_CreateTexture");
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    const double scale =
        std::min(static_cast<double>(w) / kFrameWidth, static_cast<double>(h) / kFrameHeight);
    shown.w = static_cast<int>(kFrameWidth * scale);
    shown.h = static_cast<int>(kFrameHeight * scale);
    shown.x = (w - shown.w) / 2;
    shown.y = (h - shown.h) / 2;
  }

  // Each frame is written whole, then shown, as a game frame would be.
  auto present = [&] {
    if (useRenderer) {
      void* pixels = nullptr;
      int pitch = 0;
      if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
        std::memset(pixels, 0, static_cast<std::size_t>(pitch) * kFrameHeight);
        SDL_UnlockTexture(texture);
      }
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
      SDL_RenderCopy(renderer, texture, nullptr, &shown);
      SDL_RenderPresent(renderer);
    } else {
      SDL_Surface* surface = SDL_GetWindowSurface(window);
      if (!surface) return;
      SDL_FillRect(surface, nullptr, 0);
      SDL_UpdateWindowSurface(window);
    }
  };

  // The first frame goes up as soon as the window exists, for the start-up figure.
  present();

  const int refresh = desktop.refresh_rate > 0 ? desktop.refresh_rate : 60;
  const std::int64_t period = 1000000000LL / refresh;
  std::int64_t next = NowNs() + period;
  for (;;) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) {
        SDL_Quit();  // takes the window, renderer and texture with it
        return 0;
      }
    SleepUntilNs(next);
    present();
    next += period;
    // After a stall (a stopped process, a slow server) start afresh rather than catch up.
    if (next < NowNs()) next = NowNs() + period;
  }
}
