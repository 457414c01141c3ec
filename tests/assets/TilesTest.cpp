// The file format of every picture, and the look of the ten-pixel tiles.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "AssetFiles.h"

namespace assets_test {
namespace {

struct PictureCase {
  krel::Picture file;
  int w, h;
};
void PrintTo(const PictureCase& c, std::ostream* os) {
  *os << c.file;
}
const PictureCase kPictures[] = {
    {Id::Body, 10, 10},     {Id::Exit, 10, 10},       {Id::Water, 10, 10},
    {Id::Mushroom, 10, 10}, {Id::Sand, 10, 10},       {Id::Earth, 10, 10},
    {Id::Head, 10, 10},     {Id::Tail, 10, 10},       {Id::Background, 800, 600},
    {Id::Menu, 800, 600},   {Id::MenuStart, 267, 30}, {Id::MenuExit, 267, 30},
};

class PictureFile : public ::testing::TestWithParam<PictureCase> {};

// Checks the file's bytes against the bitmap header layout: the 14-byte file header, then an info
// header of at least 40 bytes. The test then loads the same file through SDL, so a file that
// passes the byte checks must also open.
TEST_P(PictureFile, IsAnUncompressed24BitBitmapOfItsSize) {
  const PictureCase& c = GetParam();
  const std::vector<uint8_t> b = ReadBytes(AssetPath(c.file));
  // 54 is the 14-byte file header plus the 40-byte info header, so every fixed-offset read below
  // stays inside the buffer.
  ASSERT_GE(b.size(), 54u) << c.file;
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  // The size stored at offset 2 must match the real file length.
  EXPECT_EQ(Le32(b, 2), b.size());
  EXPECT_GE(Le32(b, 14), 40u) << "info header";
  EXPECT_EQ(int32_t(Le32(b, 18)), c.w);
  // A negative height marks rows stored top to bottom, so only the magnitude is compared.
  EXPECT_EQ(std::abs(int32_t(Le32(b, 22))), c.h);
  EXPECT_EQ(Le16(b, 28), 24) << "bits per pixel";
  EXPECT_EQ(Le32(b, 30), 0u) << "compression";
  // Each pixel row is padded to a multiple of four bytes, e.g. width 267 gives 801 bytes, rounded
  // to 804; width 10 gives 30, rounded to 32; width 800 gives 2400, unchanged.
  const size_t stride = (size_t(c.w) * 3 + 3) & ~size_t(3);
  // The pixel data offset plus every padded row must end exactly at the end of the file, with
  // neither trailing bytes nor short data.
  EXPECT_EQ(Le32(b, 10) + stride * size_t(c.h), b.size()) << "pixel data does not fill the file";

  SDL_Surface* s = SDL_LoadBMP(AssetPath(c.file).c_str());
  // On failure the assertion returns before the free, which is fine since there is then no surface
  // to free.
  ASSERT_NE(s, nullptr) << SDL_GetError();
  EXPECT_EQ(s->w, c.w);
  EXPECT_EQ(s->h, c.h);
  EXPECT_EQ(s->format->BitsPerPixel, 24);
  SDL_FreeSurface(s);
}

INSTANTIATE_TEST_SUITE_P(Assets, PictureFile, ::testing::ValuesIn(kPictures),
                         [](const auto& info) { return TestName(krel::FileOf(info.param.file)); });

// Both corners are inclusive, so kWholeTile {0, 0, 9, 9} covers all 100 pixels of a ten-pixel
// tile.
struct Rect {
  int x0, y0, x1, y1;  // inclusive
  bool Contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};
constexpr Rect kWholeTile{0, 0, 9, 9};
constexpr Rgb kBlack{0, 0, 0};

// Perceived brightness on the 0 to 255 scale, using the well-known BT.601 weights; green counts
// most and blue least.
double Luma(Rgb c) {
  return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

// Features drawn in pure black, and no stray black anywhere else.
struct FeatureCase {
  krel::Picture file;
  std::vector<Rect> black;
};
void PrintTo(const FeatureCase& c, std::ostream* os) {
  *os << c.file;
}
const FeatureCase kFeatures[] = {
    // The gap between the two door leaves runs the full height; two knobs.
    {Id::Exit, {{4, 0, 5, 9}, {1, 4, 2, 5}, {7, 4, 8, 5}}},
    // Two eyes and a mouth.
    {Id::Head, {{2, 2, 3, 3}, {6, 2, 7, 3}, {1, 7, 8, 7}}},
    {Id::Body, {}},
    {Id::Water, {}},
    {Id::Mushroom, {}},
    {Id::Sand, {}},
    {Id::Earth, {}},
    {Id::Tail, {}},
};

class TileFeatures : public ::testing::TestWithParam<FeatureCase> {};

// Every one of the 100 pixels must be pure black if and only if some listed rectangle holds it; a
// case with an empty list demands no black pixel at all.
TEST_P(TileFeatures, AreBlackExactlyWhereDrawn) {
  const FeatureCase& c = GetParam();
  const Picture pic = LoadPicture(c.file);
  ASSERT_EQ(pic.w, 10);
  ASSERT_EQ(pic.h, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      // any_of over an empty list is false, which is what makes the featureless tiles require no
      // black.
      const bool want = std::any_of(c.black.begin(), c.black.end(),
                                    [&](const Rect& r) { return r.Contains(x, y); });
      EXPECT_EQ(pic.At(x, y) == kBlack, want)
          << c.file << " At (" << x << "," << y << ") is " << Show(pic.At(x, y));
    }
}

INSTANTIATE_TEST_SUITE_P(Assets, TileFeatures, ::testing::ValuesIn(kFeatures),
                         [](const auto& info) { return TestName(krel::FileOf(info.param.file)); });

// Share of an area's non-black pixels whose every channel lies in [lo, hi].
struct ColourCase {
  krel::Picture file;
  const char* what;
  Rect area;
  Rgb lo, hi;
  double minShare;
};
void PrintTo(const ColourCase& c, std::ostream* os) {
  *os << c.file << " " << c.what;
}
const ColourCase kColours[] = {
    {Id::Body, "body", kWholeTile, Hex(0x7EFF77), Hex(0xA4FF91), 0.6},
    {Id::Body, "dull top row", {0, 0, 9, 0}, Hex(0x8BA074), Hex(0x9FB388), 1.0},
    {Id::Body, "highlight", {0, 2, 0, 3}, Hex(0xC8F0B8), Hex(0xE4FFD3), 1.0},
    {Id::Body, "shaded corner", {9, 9, 9, 9}, Hex(0x6FA765), Hex(0x76B46F), 1.0},
    {Id::Head, "body", kWholeTile, Hex(0x7AE474), Hex(0x9AE486), 0.6},
    // Blue stays at F8 in every pixel.
    {Id::Water, "water", kWholeTile, Hex(0x6BC6F8), Hex(0x8CECF8), 1.0},
    {Id::Sand, "sand", kWholeTile, Hex(0xD0C3A1), Hex(0xFDEEC4), 1.0},
    {Id::Earth, "earth", kWholeTile, Hex(0xB09A79), Hex(0xC1A885), 1.0},
    {Id::Tail, "tail", kWholeTile, Hex(0xCA558A), Hex(0xFE5BA5), 0.6},
    {Id::Tail, "tip", {0, 0, 0, 0}, Hex(0xF546A8), Hex(0xF546A8), 1.0},
};

class TileColours : public ::testing::TestWithParam<ColourCase> {};

// Black pixels inside the area are skipped, so drawn features such as the head's eyes neither pass
// nor fail the colour range.
TEST_P(TileColours, StayInTheirRange) {
  const ColourCase& c = GetParam();
  const Picture pic = LoadPicture(c.file);
  ASSERT_EQ(pic.w, 10);
  int inside = 0, total = 0;
  std::string outliers;
  for (int y = c.area.y0; y <= c.area.y1; ++y)
    for (int x = c.area.x0; x <= c.area.x1; ++x) {
      const Rgb p = pic.At(x, y);
      if (p == kBlack) continue;
      ++total;
      // Each channel is checked on its own against lo and hi, so the range is a box in RGB. With
      // lo equal to hi, as for the tail tip, the pixel must have exactly that colour.
      if (p.r >= c.lo.r && p.r <= c.hi.r && p.g >= c.lo.g && p.g <= c.hi.g && p.b >= c.lo.b &&
          p.b <= c.hi.b)
        ++inside;
      else
        outliers += " " + Show(p);
    }
  // Stops an all-black area from dividing zero by zero below.
  ASSERT_GT(total, 0);
  // The small tolerance keeps a share that equals minShare, such as 6 of 10 against 0.6, from
  // failing through rounding.
  EXPECT_GE(double(inside) / total, c.minShare - 1e-9)
      << c.file << " " << c.what << ": " << inside << " of " << total << " in " << Show(c.lo)
      << ".." << Show(c.hi) << "; outside:" << outliers;
}

INSTANTIATE_TEST_SUITE_P(Assets, TileColours, ::testing::ValuesIn(kColours), [](const auto& info) {
  return TestName(krel::FileOf(info.param.file) + "_" + info.param.what);
});

struct AverageCase {
  krel::Picture file;
  Rgb mean;
  int tolerance;
};
void PrintTo(const AverageCase& c, std::ostream* os) {
  *os << c.file;
}
const AverageCase kAverages[] = {
    {Id::Exit, Hex(0xEFC98A), 3},  // over the door leaves, not the black gap and knobs
    {Id::Tail, Hex(0xED649F), 4},
};

class TileAverage : public ::testing::TestWithParam<AverageCase> {};

// Averages each channel over the non-black pixels only, so the black gap and knobs of the exit do
// not pull its mean down.
TEST_P(TileAverage, MatchesItsColour) {
  const AverageCase& c = GetParam();
  const Picture pic = LoadPicture(c.file);
  double sum[3] = {0, 0, 0};
  int n = 0;
  for (const Rgb& p : pic.px) {
    if (p == kBlack) continue;
    sum[0] += p.r;
    sum[1] += p.g;
    sum[2] += p.b;
    ++n;
  }
  ASSERT_GT(n, 0);
  EXPECT_NEAR(sum[0] / n, c.mean.r, c.tolerance) << c.file << " red";
  EXPECT_NEAR(sum[1] / n, c.mean.g, c.tolerance) << c.file << " green";
  EXPECT_NEAR(sum[2] / n, c.mean.b, c.tolerance) << c.file << " blue";
}

INSTANTIATE_TEST_SUITE_P(Assets, TileAverage, ::testing::ValuesIn(kAverages),
                         [](const auto& info) { return TestName(krel::FileOf(info.param.file)); });

// Where a tile is lit and where it is in shade.
struct ShadingCase {
  krel::Picture file;
  const char* what;
  Rect lighter, darker;
};
void PrintTo(const ShadingCase& c, std::ostream* os) {
  *os << c.file << " " << c.what;
}
const ShadingCase kShading[] = {
    {Id::Body, "highlight over body", {0, 2, 1, 3}, {0, 4, 9, 6}},
    {Id::Body, "body over lower right", {0, 4, 9, 6}, {8, 8, 9, 9}},
    {Id::Head, "highlight over body", {0, 2, 1, 3}, {0, 4, 9, 6}},
    {Id::Head, "body over lower right", {0, 4, 9, 6}, {8, 8, 9, 9}},
    {Id::Sand, "lower right over upper left", {5, 5, 9, 9}, {0, 0, 4, 4}},
    {Id::Sand, "inside over top row", {1, 1, 9, 9}, {0, 0, 9, 0}},
    {Id::Sand, "inside over left column", {1, 1, 9, 9}, {0, 0, 0, 9}},
};

class TileShading : public ::testing::TestWithParam<ShadingCase> {};

TEST_P(TileShading, LightFallsWhereExpected) {
  const ShadingCase& c = GetParam();
  const Picture pic = LoadPicture(c.file);
  // Unlike the other tests, this average includes black pixels. The rectangles in kShading are
  // never empty, so n is never zero.
  auto meanLuma = [&](const Rect& r) {
    double sum = 0;
    int n = 0;
    for (int y = r.y0; y <= r.y1; ++y)
      for (int x = r.x0; x <= r.x1; ++x) {
        sum += Luma(pic.At(x, y));
        ++n;
      }
    return sum / n;
  };
  // The lit area must be brighter by more than 2 luma units, not merely brighter.
  EXPECT_GT(meanLuma(c.lighter), meanLuma(c.darker) + 2) << c.file << ": " << c.what;
}

INSTANTIATE_TEST_SUITE_P(Assets, TileShading, ::testing::ValuesIn(kShading), [](const auto& info) {
  return TestName(krel::FileOf(info.param.file) + "_" + info.param.what);
});

// Mottled tiles are not flat; the earth is only slightly mottled.
struct SpreadCase {
  krel::Picture file;
  double minSpread, maxSpread;  // of the luma over the non-black pixels
};
void PrintTo(const SpreadCase& c, std::ostream* os) {
  *os << c.file;
}
const SpreadCase kSpreads[] = {
    {Id::Body, 10, 255}, {Id::Head, 8, 255},  {Id::Water, 12, 255}, {Id::Sand, 20, 255},
    {Id::Earth, 4, 20},  {Id::Tail, 10, 255}, {Id::Exit, 4, 40},
};

class TileMottling : public ::testing::TestWithParam<SpreadCase> {};

// The spread is the range, highest minus lowest luma, over the non-black pixels. If every pixel
// were black, lo stays 255 and hi 0, so the spread is negative and the minimum check fails.
TEST_P(TileMottling, VariesWithinLimits) {
  const SpreadCase& c = GetParam();
  const Picture pic = LoadPicture(c.file);
  double lo = 255, hi = 0;
  for (const Rgb& p : pic.px) {
    if (p == kBlack) continue;
    lo = std::min(lo, Luma(p));
    hi = std::max(hi, Luma(p));
  }
  EXPECT_GE(hi - lo, c.minSpread) << c.file;
  EXPECT_LE(hi - lo, c.maxSpread) << c.file;
}

INSTANTIATE_TEST_SUITE_P(Assets, TileMottling, ::testing::ValuesIn(kSpreads),
                         [](const auto& info) { return TestName(krel::FileOf(info.param.file)); });

// Counts the 4-connected groups of true cells in a 10 by 10 mask stored row by row, with index y *
// 10 + x. It runs a depth-first flood fill with an explicit stack. A cell is marked seen when
// pushed, so each cell enters the stack at most once. The mask must hold at least 100 entries.
int Components(const std::vector<bool>& mask) {
  std::vector<bool> seen(mask.size(), false);
  int count = 0;
  for (int start = 0; start < 100; ++start) {
    if (!mask[size_t(start)] || seen[size_t(start)]) continue;
    ++count;
    std::vector<int> todo{start};
    seen[size_t(start)] = true;
    while (!todo.empty()) {
      const int i = todo.back();
      todo.pop_back();
      const int x = i % 10, y = i / 10;
      // Only the four edge neighbours join cells; two cells touching at a corner count as separate
      // groups.
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const int nx = x + dx, ny = y + dy, j = ny * 10 + nx;
        // The bounds are tested before j is used, since an off-grid neighbour's index could wrap
        // into another row.
        if (nx < 0 || ny < 0 || nx > 9 || ny > 9 || !mask[size_t(j)] || seen[size_t(j)]) continue;
        seen[size_t(j)] = true;
        todo.push_back(j);
      }
    }
  }
  return count;
}

// The counts 53 and 47 add up to all 100 pixels, so every pixel must be exactly one of the two
// colours.
TEST(Muxomor, IsSalmonWithOffWhiteSpots) {
  const Picture pic = LoadPicture(Id::Mushroom);
  ASSERT_EQ(pic.px.size(), 100u);
  int salmon = 0, white = 0;
  std::vector<bool> spot(100, false);
  for (size_t i = 0; i < pic.px.size(); ++i) {
    if (pic.px[i] == Hex(0xF79380)) ++salmon;
    if (pic.px[i] == Hex(0xF4F6F6)) {
      ++white;
      spot[i] = true;
    }
  }
  EXPECT_EQ(salmon, 53);
  EXPECT_EQ(white, 47);
  // Blotches, not one patch or a stripe.
  EXPECT_GE(Components(spot), 2);
  // Because every pixel is either salmon or off-white, the complement of the spots is exactly the
  // salmon cap. Requiring two or more groups means the spots cut the cap into pieces.
  std::vector<bool> cap(100);
  for (size_t i = 0; i < 100; ++i) cap[i] = !spot[i];
  EXPECT_GE(Components(cap), 2);
}

}  // namespace
}  // namespace assets_test
