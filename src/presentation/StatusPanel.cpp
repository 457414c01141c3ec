#include "presentation/StatusPanel.h"

#include "common/Errors.h"
#include "game/Field.h"
#include "game/Levels.h"
#include "game/Session.h"
#include "game/Snake.h"
#include "os/LocaleTime.h"
#include "presentation/Layout.h"
#include "shell/Font.h"

namespace krel {

namespace {

// The panel's headings, in their own colour: lines 1, 4 and 7.
bool IsHeading(std::size_t line) {
  return line % 3 == 0;
}

// Whether the face has a glyph for every character of the UTF-8 text.
bool HasGlyphs(TTF_Font* font, const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || i + length > text.size()) return false;
    std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k)
      code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    if (!TTF_GlyphIsProvided32(font, code)) return false;
    i += static_cast<std::size_t>(length);
  }
  return true;
}

}  // namespace

StatusPanel::StatusPanel(TimeFormat format, LocalTime now)
    : now_(std::move(now)),
      // 10 points at 96 pixels per inch: 13 pixels from the top of the letters' cell.
      font_(OpenSansFont(10)) {
  // A locale's separator or morning and afternoon words in a script the panel's
  // face lacks would show as boxes.
  format_ = DrawableWith(std::move(format),
                         [this](const std::string& text) { return HasGlyphs(font_.get(), text); });
}

std::tm StatusPanel::SystemLocalTime() {
  return LocalTimeNow();
}

StatusPanel::Texts StatusPanel::Lines(const PanelValues& v) const {
  const std::tm t = now_();
  auto n = [](std::int32_t value) { return std::to_string(value); };
  return {
      "Система:",
      "Fps: " + n(v.frameRate),
      // Kept oddity "A 12-hour clock reaches the frame's right edge": the panel's
      // place was set for the 24-hour clock, and "12:32:33 AM" ends at x = 799.
      "Время: " + FormatTime(format_, t.tm_hour, t.tm_min, t.tm_sec),
      "Уровень:",
      "Номер: " + n(v.level) + "/" + n(kLevelCount),
      "Точки: " + n(v.foodLeft) + "/" + n(kLevelFood),
      "Крел:",
      "Жизни: " + n(v.lives) + "/" + n(kStartLives),
      "Размер: " + n(v.length) + "/" + n(Snake::kMaxSegments),
  };
}

void StatusPanel::Draw(SDL_Surface* target, const Texts& texts) {
  for (std::size_t i = 0; i < layout::kPanelLineTops.size(); ++i) {
    Line& line = cache_[i];
    if (!line.pixels || line.text != texts[i]) {
      const SDL_Color colour = IsHeading(i) ? kPanelHeadingColour : kPanelValueColour;
      line.pixels.reset(TTF_RenderUTF8_Blended(font_.get(), texts[i].c_str(), colour));
      if (!line.pixels) throw DisplayError(std::string("Cannot draw text: ") + TTF_GetError());
      // No background box: the letters are blended over what is already there.
      SDL_SetSurfaceBlendMode(line.pixels.get(), SDL_BLENDMODE_BLEND);
      line.text = texts[i];
    }
    SDL_Rect to{layout::kPanelX, layout::kPanelLineTops[i], 0, 0};
    SDL_BlitSurface(line.pixels.get(), nullptr, target, &to);
  }
}

}  // namespace krel
