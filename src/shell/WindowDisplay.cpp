#include "shell/WindowDisplay.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/Errors.h"
#include "os/Sleep.h"
#include "os/WindowSurface.h"
#include "shell/WindowIcon.h"

namespace krel {

namespace {

[[noreturn]] void DisplayFailed() {
  throw DisplayError("Display mode cannot be changed (800x600 32bit)");
}

// The window's pixels are 32-bit with red, green and blue where the frame has them,
// so rows move as plain copies; anything else goes through SDL's converting blit.
bool SameRgbLayout(const SDL_PixelFormat* a, const SDL_PixelFormat* b) {
  return a->BytesPerPixel == 4 && b->BytesPerPixel == 4 && a->Rmask == b->Rmask &&
         a->Gmask == b->Gmask && a->Bmask == b->Bmask;
}

}  // namespace

WindowDisplay::WindowDisplay(bool windowed) : windowed_(windowed) {
  // The window's own buffer rather than a texture that SDL would put behind it: no GL
  // context where the driver can do without one.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_GetDesktopDisplayMode(0, &desktop_) != 0 || desktop_.w <= 0 || desktop_.h <= 0) {
    desktop_.w = kWidth;
    desktop_.h = kHeight;
  }
  if (windowed_) {
    window_.reset(SDL_CreateWindow("Krel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                   kHeight, SDL_WINDOW_RESIZABLE));
  } else {
    // The desktop's own size at its corner: without a window manager to honour the
    // full-screen request the window still covers the whole screen.
    window_.reset(SDL_CreateWindow("Krel", 0, 0, desktop_.w, desktop_.h,
                                   SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS));
  }
  if (!window_) DisplayFailed();
  // Without it an X11 task bar shows a generic face for a game started from a
  // terminal; SDL keeps a copy.
  const SurfacePtr icon(SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(kWindowIconPixels), kWindowIconSide, kWindowIconSide, 32,
      kWindowIconSide * 4, SDL_PIXELFORMAT_ARGB8888));
  if (icon) SDL_SetWindowIcon(window_.get(), icon.get());
  // A driver without a buffer of the window's own (Wayland) says so here; then the
  // renderer SDL picks for the window (GL through EGL there) shows the frame.
  if (!SDL_GetWindowSurface(window_.get())) {
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    if (!renderer_) DisplayFailed();
  }

  int refresh = 60;
  SDL_DisplayMode mode;
  const int index = SDL_GetWindowDisplayIndex(window_.get());
  if (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate > 0)
    refresh = mode.refresh_rate;
  period_ = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(1.0 / refresh));
}

void WindowDisplay::WaitForRefresh() {
  // An absolute clock: each refresh is one period after the last, so the rate does
  // not drift with the time each tick takes. A tick that overran by more than a
  // period starts the clock again instead of rushing to catch up.
  const auto now = std::chrono::steady_clock::now();
  if (now < nextRefresh_)
    SleepUntil(nextRefresh_);
  else if (now - nextRefresh_ > period_)
    nextRefresh_ = now;
  nextRefresh_ += period_;
}

SDL_Rect WindowDisplay::Placement(int w, int h) {
  // The largest 4:3 rectangle that fits, centred; 1920 x 1080 gives 1440 x 1080 at 240.
  if (static_cast<long>(w) * kHeight >= static_cast<long>(h) * kWidth) {
    const int placedWidth = h * kWidth / kHeight;
    return {(w - placedWidth) / 2, 0, placedWidth, h};
  }
  const int placedHeight = w * kHeight / kWidth;
  return {0, (h - placedHeight) / 2, w, placedHeight};
}

void WindowDisplay::Show(const SDL_Surface* picture) {
  if (renderer_) {
    ShowThroughRenderer(picture);
  } else {
    SDL_Surface* screen = SDL_GetWindowSurface(window_.get());
    if (!screen) return;  // the window is going away; the next expose shows it again
    Paint(picture, screen);
    ShowWindowSurface(window_.get(), screen);
  }
  // The page's loading cover goes with the first frame the game drew (or its first
  // box), not with the blank one a window event shows before it.
  if (!shown_ && (picture != Surface() || DrawCount() > 0)) {
    shown_ = true;
    StartStepDone("first frame");
  }
}

void WindowDisplay::ShowThroughRenderer(const SDL_Surface* picture) {
  int w = 0;
  int h = 0;
  if (SDL_GetRendererOutputSize(renderer_.get(), &w, &h) != 0 || w <= 0 || h <= 0) return;
  int textureWidth = 0;
  int textureHeight = 0;
  if (texture_) SDL_QueryTexture(texture_.get(), nullptr, nullptr, &textureWidth, &textureHeight);
  if (textureWidth != w || textureHeight != h) {
    // The scaling is ours, as on the window's own buffer, so that the pixels are the
    // same; the renderer only copies them one to one.
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, w, h));
    if (!texture_) return;  // no memory for this size; the next resize tries again
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_.get(), nullptr, &pixels, &pitch) != 0) return;
  const SurfacePtr screen(
      SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, pitch, SDL_PIXELFORMAT_ARGB8888));
  if (screen) Paint(picture, screen.get());
  SDL_UnlockTexture(texture_.get());
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
  SDL_RenderPresent(renderer_.get());
}

void WindowDisplay::Paint(const SDL_Surface* picture, SDL_Surface* screen) {
  const SDL_Rect placed = Placement(screen->w, screen->h);
  if (placed.w != placed_.w || placed.h != placed_.h || sourceColumn_.empty()) {
    sourceColumn_.resize(static_cast<std::size_t>(placed.w));
    for (int x = 0; x < placed.w; ++x) sourceColumn_[x] = x * kWidth / placed.w;
  }
  placed_ = placed;

  // Black bars around the frame.
  const SDL_Rect bars[] = {
      {0, 0, screen->w, placed.y},
      {0, placed.y + placed.h, screen->w, screen->h - placed.y - placed.h},
      {0, placed.y, placed.x, placed.h},
      {placed.x + placed.w, placed.y, screen->w - placed.x - placed.w, placed.h}};
  for (const SDL_Rect& bar : bars)
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(screen, &bar, SDL_MapRGB(screen->format, 0, 0, 0));

  if (!SameRgbLayout(screen->format, picture->format)) {
    SDL_Rect to = placed;
    SDL_BlitScaled(const_cast<SDL_Surface*>(picture), nullptr, screen, &to);
  } else {
    // Nearest-neighbour by hand: each row of the frame is widened once and then
    // copied to every screen row that shows it.
    SDL_LockSurface(screen);
    int lastSource = -1;
    std::uint8_t* lastRow = nullptr;
    const std::size_t rowBytes = static_cast<std::size_t>(placed.w) * 4;
    for (int y = 0; y < placed.h; ++y) {
      const int sy = y * kHeight / placed.h;
      auto* row = static_cast<std::uint8_t*>(screen->pixels) + (placed.y + y) * screen->pitch +
                  placed.x * 4;
      if (sy == lastSource) {
        std::memcpy(row, lastRow, rowBytes);
        continue;
      }
      const auto* from = reinterpret_cast<const std::uint32_t*>(
          static_cast<const std::uint8_t*>(picture->pixels) + sy * picture->pitch);
      if (placed.w == kWidth) {
        std::memcpy(row, from, rowBytes);
      } else {
        auto* to = reinterpret_cast<std::uint32_t*>(row);
        for (int x = 0; x < placed.w; ++x) to[x] = from[sourceColumn_[x]];
      }
      lastSource = sy;
      lastRow = row;
    }
    SDL_UnlockSurface(screen);
  }
}

SDL_Point WindowDisplay::WindowSize() const {
  SDL_Point size{0, 0};
  SDL_GetWindowSize(window_.get(), &size.x, &size.y);
  return size;
}

SDL_Point WindowDisplay::MapToFrame(SDL_Point p, SDL_Rect placed) {
  if (placed.w <= 0 || placed.h <= 0) return {-1, -1};  // a window too small to show it
  // 64 bits, since a synthetic event may carry any int; rounded down, so that a point
  // just left of or above the frame is not taken for its first column or row.
  const auto map = [](int at, int origin, int size, int frameSize) {
    const std::int64_t scaled = (std::int64_t{at} - origin) * frameSize;
    std::int64_t q = scaled / size;
    if (scaled % size != 0 && scaled < 0) --q;
    return static_cast<int>(std::clamp<std::int64_t>(q, -1, frameSize));
  };
  return {map(p.x, placed.x, placed.w, kWidth), map(p.y, placed.y, placed.h, kHeight)};
}

void WindowDisplay::ApplyCursor(bool shown) {
  // In a window the pointer is the desktop's as much as the game's.
  SDL_ShowCursor(shown || windowed_ ? SDL_ENABLE : SDL_DISABLE);
}

void WindowDisplay::SwitchFullScreen() {
  SDL_Window* w = window_.get();
  windowed_ = !windowed_;
  if (windowed_) {
    SDL_SetWindowFullscreen(w, 0);
    SDL_SetWindowBordered(w, SDL_TRUE);
    SDL_SetWindowResizable(w, SDL_TRUE);
    SDL_SetWindowSize(w, kWidth, kHeight);
    SDL_SetWindowPosition(w, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  } else {
    SDL_SetWindowResizable(w, SDL_FALSE);
    SDL_SetWindowBordered(w, SDL_FALSE);
    SDL_SetWindowPosition(w, 0, 0);
    SDL_SetWindowSize(w, desktop_.w, desktop_.h);
    SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  ApplyCursor(CursorShown());
  Repaint();
}

}  // namespace krel
