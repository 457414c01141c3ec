#pragma once

#include <SDL_ttf.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "presentation/TimeFormat.h"
#include "shell/SdlHandles.h"

namespace krel {

inline constexpr SDL_Color kPanelHeadingColour{243, 148, 185, 255};  // #F394B9
inline constexpr SDL_Color kPanelValueColour{225, 186, 156, 255};    // #E1BA9C

// What the nine lines show.
struct PanelValues {
  std::int32_t frameRate = 0;
  std::int32_t level = 0;
  std::int32_t foodLeft = 0;
  std::int32_t lives = 0;
  std::int32_t length = 0;
};

// The status panel's text: nine lines at the panel's places (presentation/Layout.h).
// A line is rasterised only when its text changes, so a play frame mostly copies
// pixels it already has.
class StatusPanel {
 public:
  using LocalTime = std::function<std::tm()>;

  // Opens the panel font (10 points at 96 pixels per inch). Throws DisplayError.
  StatusPanel(TimeFormat format, LocalTime now);

  using Texts = std::array<std::string, 9>;
  // The texts of the nine lines as the panel would draw them now.
  Texts Lines(const PanelValues& values) const;
  void Draw(SDL_Surface* target, const Texts& texts);

  static std::tm SystemLocalTime();

 private:
  struct Line {
    std::string text;
    SurfacePtr pixels;
  };
  TimeFormat format_;
  LocalTime now_;
  FontPtr font_;
  std::array<Line, 9> cache_;
};

}  // namespace krel
