#include "shell/DrawnDialogs.h"

#include <algorithm>
#include <sstream>

#include "shell/Font.h"
#include "shell/Gamepads.h"

namespace krel {

namespace {

constexpr int kCaptionHeight = 24;
constexpr int kPadding = 16;
constexpr int kButtonWidth = 84;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 10;
constexpr int kMarkSize = 32;
constexpr int kMinWidth = 260;

constexpr SDL_Color kInk{0, 0, 0, 255};
constexpr SDL_Color kCaptionInk{255, 255, 255, 255};

std::uint32_t Rgb(const SDL_Surface* s, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return SDL_MapRGB(s->format, r, g, b);
}

void Fill(SDL_Surface* s, SDL_Rect r, std::uint32_t colour) {
  SDL_FillRect(s, &r, colour);
}

void Frame(SDL_Surface* s, SDL_Rect r, int thickness, std::uint32_t colour) {
  Fill(s, {r.x, r.y, r.w, thickness}, colour);
  Fill(s, {r.x, r.y + r.h - thickness, r.w, thickness}, colour);
  Fill(s, {r.x, r.y, thickness, r.h}, colour);
  Fill(s, {r.x + r.w - thickness, r.y, thickness, r.h}, colour);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (lines.empty()) lines.emplace_back();
  return lines;
}

// A red disc with a white cross, the usual mark of an error.
void DrawErrorMark(SDL_Surface* s, int left, int top) {
  const int r = kMarkSize / 2;
  const std::uint32_t red = Rgb(s, 0xD8, 0x3B, 0x3B), white = Rgb(s, 255, 255, 255);
  for (int dy = -r; dy < r; ++dy) {
    int half = 0;
    while ((half + 1) * (half + 1) + (dy + 0.5) * (dy + 0.5) <= r * r) ++half;
    Fill(s, {left + r - half, top + r + dy, 2 * half, 1}, red);
  }
  for (int i = 9; i < kMarkSize - 9; ++i) {
    Fill(s, {left + i - 1, top + i - 1, 3, 3}, white);
    Fill(s, {left + kMarkSize - i - 2, top + i - 1, 3, 3}, white);
  }
}

int ButtonAt(const std::vector<SDL_Rect>& buttons, SDL_Point p) {
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (SDL_PointInRect(&p, &buttons[i])) return static_cast<int>(i);
  return -1;
}

}  // namespace

DrawnDialogs::DrawnDialogs(Display& display, Gamepads* pads)
    : display_(display), pads_(pads), font_(OpenSansFont(9)) {}

Answer DrawnDialogs::Confirm(const std::string& text) {
  return Run({"Krel", text, false, {"Yes", "No"}}) == 0 ? Answer::Yes : Answer::No;
}

void DrawnDialogs::ShowError(const std::string& text, const std::string& caption) {
  Run({caption, text, true, {"OK"}});
}

void DrawnDialogs::Draw(const Box& box, int focus, SDL_Surface* s, std::vector<SDL_Rect>& buttons) {
  TTF_Font* font = font_.get();
  const std::vector<std::string> lines = Lines(box.text);
  const int lineHeight = TTF_FontLineSkip(font);
  int textWidth = 0;
  for (const std::string& line : lines) {
    int w = 0, h = 0;
    TTF_SizeUTF8(font, line.c_str(), &w, &h);
    textWidth = std::max(textWidth, w);
  }
  const int markWidth = box.errorMark ? kMarkSize + kPadding : 0;
  const int buttonsWidth =
      static_cast<int>(box.buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
  const int width = std::clamp(std::max(markWidth + textWidth, buttonsWidth) + 2 * kPadding,
                               kMinWidth, s->w - 40);
  const int bodyHeight =
      std::max(box.errorMark ? kMarkSize : 0, static_cast<int>(lines.size()) * lineHeight);
  const int height = kCaptionHeight + kPadding + bodyHeight + kPadding + kButtonHeight + kPadding;
  const SDL_Rect outer{(s->w - width) / 2, (s->h - height) / 2, width, height};

  Fill(s, outer, Rgb(s, 0xF0, 0xF0, 0xF0));
  Fill(s, {outer.x, outer.y, outer.w, kCaptionHeight}, Rgb(s, 0x2B, 0x4F, 0x81));
  Frame(s, outer, 1, Rgb(s, 0x20, 0x20, 0x20));
  auto text = [&](const std::string& t, SDL_Color colour, int x, int y) {
    if (t.empty()) return;
    SurfacePtr ink(TTF_RenderUTF8_Blended(font, t.c_str(), colour));
    if (!ink) return;
    SDL_Rect to{x, y, 0, 0};
    SDL_BlitSurface(ink.get(), nullptr, s, &to);
  };
  text(box.caption, kCaptionInk, outer.x + 8, outer.y + (kCaptionHeight - lineHeight) / 2);

  const int bodyTop = outer.y + kCaptionHeight + kPadding;
  if (box.errorMark) DrawErrorMark(s, outer.x + kPadding, bodyTop);
  const int textTop = bodyTop + (bodyHeight - static_cast<int>(lines.size()) * lineHeight) / 2;
  for (std::size_t i = 0; i < lines.size(); ++i)
    text(lines[i], kInk, outer.x + kPadding + markWidth,
         textTop + static_cast<int>(i) * lineHeight);

  buttons.clear();
  int x = outer.x + (outer.w - buttonsWidth) / 2;
  const int y = outer.y + outer.h - kPadding - kButtonHeight;
  for (std::size_t i = 0; i < box.buttons.size(); ++i) {
    const SDL_Rect b{x, y, kButtonWidth, kButtonHeight};
    buttons.push_back(b);
    Fill(s, b, Rgb(s, 0xE1, 0xE1, 0xE1));
    const bool focused = static_cast<int>(i) == focus;
    Frame(s, b, focused ? 2 : 1, focused ? Rgb(s, 0x00, 0x78, 0xD7) : Rgb(s, 0xAD, 0xAD, 0xAD));
    int w = 0, h = 0;
    TTF_SizeUTF8(font, box.buttons[i].c_str(), &w, &h);
    text(box.buttons[i], kInk, b.x + (b.w - w) / 2, b.y + (b.h - h) / 2);
    x += kButtonWidth + kButtonGap;
  }
}

int DrawnDialogs::Run(const Box& box) {
  const int count = static_cast<int>(box.buttons.size());
  const bool question = count == 2;
  int focus = 0;
  int pressed = -1;
  std::vector<SDL_Rect> buttons;
  SurfacePtr picture = MakeArgbSurface(Display::kWidth, Display::kHeight);
  auto show = [&] {
    CopyPixels(display_.Surface(), picture.get());
    Draw(box, focus, picture.get(), buttons);
    display_.ShowOverlay(picture.get());
  };
  const bool cursorWas = display_.CursorShown();
  display_.ShowCursor(true);
  show();

  int answer = -2;
  // The keys every box knows, whether from the keyboard or a pad.
  auto press = [&](SDL_Scancode place) {
    if (place == SDL_SCANCODE_RETURN || place == SDL_SCANCODE_KP_ENTER ||
        place == SDL_SCANCODE_SPACE) {
      answer = focus;
    } else if (place == SDL_SCANCODE_ESCAPE) {
      answer = question ? 1 : 0;
    } else if (place == SDL_SCANCODE_TAB || place == SDL_SCANCODE_RIGHT ||
               place == SDL_SCANCODE_DOWN) {
      focus = (focus + 1) % count;
      show();
    } else if (place == SDL_SCANCODE_LEFT || place == SDL_SCANCODE_UP) {
      focus = (focus + count - 1) % count;
      show();
    }
  };
  SDL_Event e;
  while (answer == -2 && SDL_WaitEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        answer = -1;
        break;
      case SDL_KEYDOWN: {
        // Presses only: a held key's repeats must not answer the box it opened.
        if (e.key.repeat) break;
        const SDL_Keycode key = e.key.keysym.sym;
        const SDL_Scancode place = e.key.keysym.scancode;
        // Y and N by their letter; on a layout without Latin letters, by their place.
        const bool latin = key >= SDLK_a && key <= SDLK_z;
        if (question && (latin ? key == SDLK_y : place == SDL_SCANCODE_Y))
          answer = 0;
        else if (question && (latin ? key == SDLK_n : place == SDL_SCANCODE_N))
          answer = 1;
        else
          press(place);
        break;
      }
      case SDL_CONTROLLERBUTTONDOWN:
        // A pad's buttons are the keys they stand for: A presses the focused button, B
        // answers No or closes an error box, the d-pad moves the focus.
        press(KeyForPadButton(e.cbutton.button));
        break;
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_CONTROLLERDEVICEREMOVED:
        if (pads_) pads_->Handle(e);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT)
          pressed = ButtonAt(buttons, display_.ToFrame({e.button.x, e.button.y}));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && pressed >= 0 &&
            ButtonAt(buttons, display_.ToFrame({e.button.x, e.button.y})) == pressed)
          answer = pressed;
        pressed = -1;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
          display_.Repaint();
        break;
      default:
        break;
    }
  }
  display_.ClearOverlay();
  display_.ShowCursor(cursorWas);
  return answer < 0 ? -1 : answer;
}

}  // namespace krel
