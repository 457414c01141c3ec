// Menu lettering: the face is looked up through fontconfig, rendered large
// with SDL2_ttf and then area-averaged down so the ink fills its box exactly,
// whatever the face's own metrics are.
#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "assetgen.h"

namespace assetgen {
namespace {

// The lead byte sets how many continuation bytes follow, and each one adds 6 bits: C3 A9 gives
// (0x03 << 6) | 0x29 = 0xE9. A sequence cut off at the end of the string yields the bits read so
// far.
std::vector<uint32_t> DecodeUtf8(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : 3;
    uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k <= extra && i + size_t(k) < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
    out.push_back(cp);
    i += size_t(extra) + 1;
  }
  return out;
}

// This frees the patterns on every throw path in FindMenuFont.
struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

const char* const kFontHelp =
    "no bold sans-serif font with Cyrillic letters was found through fontconfig; "
    "install one (on Debian: apt-get install fonts-dejavu-core)";

// Box-filter weights taking `src` samples onto `dst` samples.
struct Tap {
  int src;
  double w;
};
// Destination sample i covers source span [i*scale, (i+1)*scale). Each source sample overlapping
// that span is weighted by its overlap divided by scale, so the weights sum to 1. For 10 onto 4,
// scale is 2.5 and i=1 covers 2.5..5, giving weights 0.2, 0.4 and 0.4 for samples 2, 3 and 4.
std::vector<std::vector<Tap>> AreaWeights(int src, int dst) {
  std::vector<std::vector<Tap>> taps(static_cast<size_t>(dst));
  const double scale = double(src) / dst;
  for (int i = 0; i < dst; ++i) {
    double lo = i * scale, hi = (i + 1) * scale;
    for (int s = int(std::floor(lo)); s < int(std::ceil(hi)) && s < src; ++s) {
      double overlap = std::min(hi, double(s + 1)) - std::max(lo, double(s));
      // This drops taps of zero width where a span ends exactly on a sample boundary.
      if (overlap > 1e-12) taps[size_t(i)].push_back({s, overlap / scale});
    }
  }
  return taps;
}

// Rendered at this many times the final size, so the downsampling does the
// antialiasing and the letters keep the same weight in both boxes.
constexpr int kOversample = 4;

}  // namespace

// The file of the best match is returned only if fontconfig reports a match, a file path, a weight
// of at least bold, and a charset holding every non-space code point of text. Otherwise it throws
// with install advice.
std::string FindMenuFont(const std::string& text) {
  if (!FcInit()) throw std::runtime_error("fontconfig could not be initialised");
  PatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:bold:lang=ru")));
  if (!pattern) throw std::runtime_error("fontconfig rejected the font pattern");
  // Both substitution steps fill in the pattern's unset defaults, which FcFontMatch expects before
  // matching.
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
  if (!match || result != FcResultMatch) throw std::runtime_error(kFontHelp);

  FcChar8* file = nullptr;
  int weight = 0;
  FcCharSet* chars = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
    throw std::runtime_error(kFontHelp);
  // fontconfig always answers with something; a regular or Latin-only face
  // would quietly give a wrong menu, so it is refused here.
  if (FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &weight) != FcResultMatch ||
      weight < FC_WEIGHT_BOLD)
    throw std::runtime_error(std::string(kFontHelp) + " (best match " +
                             reinterpret_cast<const char*>(file) + " is not bold)");
  if (FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &chars) != FcResultMatch)
    throw std::runtime_error(kFontHelp);
  for (uint32_t cp : DecodeUtf8(text))
    if (cp != ' ' && !FcCharSetHasChar(chars, cp))
      throw std::runtime_error(std::string(kFontHelp) + " (best match " +
                               reinterpret_cast<const char*>(file) + " lacks some letters)");
  return reinterpret_cast<const char*>(file);
}

Coverage RenderText(const std::string& fontFile, const std::string& utf8, int boxW, int boxH) {
  // Initialisation happens only on the first call; main calls TTF_Quit.
  if (!TTF_WasInit() && TTF_Init() != 0)
    throw std::runtime_error(std::string("SDL2_ttf: ") + TTF_GetError());
  // Point size chosen so the lettering is about boxH tall before fitting.
  TTF_Font* font = TTF_OpenFont(fontFile.c_str(), boxH * kOversample);
  if (!font) throw std::runtime_error("cannot open font " + fontFile + ": " + TTF_GetError());
  TTF_SetFontHinting(font, TTF_HINTING_NONE);
  // The text is rendered in white, and only the alpha channel is read below.
  SDL_Surface* raw = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
  TTF_CloseFont(font);
  if (!raw) throw std::runtime_error(std::string("SDL2_ttf cannot render: ") + TTF_GetError());
  // In ARGB8888 each pixel is one native 32-bit value with alpha in its top byte, which is what
  // the shift at 766 reads.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  if (!s) throw std::runtime_error(std::string("SDL surface conversion: ") + SDL_GetError());

  auto alpha = [&](int x, int y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
    uint32_t p;
    std::memcpy(&p, row + size_t(x) * 4, 4);
    return double(p >> 24) / 255.0;
  };
  // The bounds start inverted, so the first inked pixel sets all four.
  int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x)
      if (alpha(x, y) > 0) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  // If x1 is still -1, no pixel had any alpha.
  if (x1 < 0) {
    SDL_FreeSurface(s);
    throw std::runtime_error("the font rendered no ink for \"" + utf8 + "\"");
  }
  // Width and height are scaled separately, so the ink box is stretched onto boxW by boxH even if
  // that changes its proportions.
  const int inkW = x1 - x0 + 1, inkH = y1 - y0 + 1;
  const auto tapsX = AreaWeights(inkW, boxW);
  const auto tapsY = AreaWeights(inkH, boxH);

  // Horizontal pass, then vertical.
  std::vector<double> mid(size_t(boxW) * size_t(inkH), 0.0);
  for (int y = 0; y < inkH; ++y)
    for (int x = 0; x < boxW; ++x) {
      double sum = 0;
      for (const Tap& t : tapsX[size_t(x)]) sum += t.w * alpha(x0 + t.src, y0 + y);
      mid[size_t(y) * size_t(boxW) + size_t(x)] = sum;
    }
  // The surface is freed only after the last alpha read in the horizontal pass.
  SDL_FreeSurface(s);
  Coverage cov{boxW, boxH, std::vector<double>(size_t(boxW) * size_t(boxH), 0.0)};
  for (int y = 0; y < boxH; ++y)
    for (int x = 0; x < boxW; ++x) {
      double sum = 0;
      for (const Tap& t : tapsY[size_t(y)])
        sum += t.w * mid[size_t(t.src) * size_t(boxW) + size_t(x)];
      // The clamp keeps rounding in the summed weights from pushing coverage past 1.
      cov.a[size_t(y) * size_t(boxW) + size_t(x)] = std::clamp(sum, 0.0, 1.0);
    }
  return cov;
}

}  // namespace assetgen
