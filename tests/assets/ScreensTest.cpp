// The backdrop, the menu and the two highlighted menu entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "AssetFiles.h"

namespace assets_test {
namespace {

// Both corners are inside; a search box starts as {800, 600, -1, -1} so the first point found sets
// all four edges.
struct Rect {
  int x0, y0, x1, y1;  // inclusive
  bool Contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

const Picture& Background() {
  // Loaded once on first use and shared by every later test.
  static const Picture p = LoadPicture("background.bmp");
  return p;
}
const Picture& Menu() {
  static const Picture p = LoadPicture("menu.bmp");
  return p;
}

constexpr Rgb kCharcoal = Hex(0x282828);
constexpr Rgb kBlack{0, 0, 0};
constexpr Rect kPanel{212, 155, 595, 438};
// The panel spans y 155 to 438 and each cap row is 10 pixels high (at 155 and at 429), leaving 165
// to 428 between them.
constexpr Rect kPanelInside{212, 165, 595, 428};  // between the two rows of caps
constexpr Rgb kPanelOverBlack = Hex(0x565656);
constexpr Rgb kSalmon = Hex(0xF8937F);
constexpr Rect kStartInk{277, 252, 531, 273};
constexpr Rect kExitInk{326, 324, 481, 344};

// The cubes are where the backdrop's charcoal is not; the menu must have the
// very same ones.
bool IsCube(int x, int y) {
  // The backdrop serves as the cube map for both pictures: any pixel there that is not exactly
  // charcoal is a cube.
  return !(Background().At(x, y) == kCharcoal);
}

double Luma(Rgb c) {
  // Weighted brightness with the usual BT.601 weights: green counts most, blue least.
  return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

TEST(Background, IsDarkOverall) {
  const Picture& bg = Background();
  ASSERT_EQ(bg.w, 800);
  double sum[3] = {0, 0, 0};
  for (const Rgb& p : bg.px) {
    sum[0] += p.r;
    sum[1] += p.g;
    sum[2] += p.b;
  }
  const double n = double(bg.px.size());
  // Each channel's mean over the whole picture must lie within 2 of the given value.
  EXPECT_NEAR(sum[0] / n, 0x32, 2);
  EXPECT_NEAR(sum[1] / n, 0x30, 2);
  EXPECT_NEAR(sum[2] / n, 0x30, 2);
}

// Each window holds one cube (or the part of it on screen); its extent is
// checked against where that cube belongs.
struct CubeCase {
  const char* where;
  Rect window, expected;
  bool checkHeight;  // slivers at the side edges show only part of their height
};
void PrintTo(const CubeCase& c, std::ostream* os) {
  *os << c.where;
}
// Each window covers one band of the screen; expected is the cube's inclusive box, e.g. the top
// left cube spans 0 to 183 both ways.
const CubeCase kCubes[] = {
    {"top left", {0, 0, 239, 197}, {0, 0, 183, 183}, true},
    {"top middle", {240, 0, 559, 197}, {288, 0, 503, 183}, true},
    {"top right", {560, 0, 799, 197}, {600, 0, 799, 183}, true},
    {"middle left sliver", {0, 198, 79, 435}, {0, 212, 31, 419}, false},
    {"middle left", {80, 198, 399, 435}, {128, 212, 351, 419}, true},
    {"middle right", {400, 198, 719, 435}, {448, 212, 671, 419}, true},
    {"middle right sliver", {720, 198, 799, 435}, {768, 212, 799, 419}, false},
    {"bottom left", {0, 436, 239, 599}, {0, 452, 179, 599}, true},
    {"bottom middle", {240, 436, 559, 599}, {280, 452, 499, 599}, true},
    {"bottom right", {560, 436, 799, 599}, {600, 452, 799, 599}, true},
};

class BackgroundCube : public ::testing::TestWithParam<CubeCase> {};

TEST_P(BackgroundCube, SitsInItsPlace) {
  const CubeCase& c = GetParam();
  ASSERT_EQ(Background().w, 800);
  // x1 still at -1 after the scan means no cube pixel was found.
  Rect box{800, 600, -1, -1};
  for (int y = c.window.y0; y <= c.window.y1; ++y)
    for (int x = c.window.x0; x <= c.window.x1; ++x)
      if (IsCube(x, y)) {
        box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y)};
      }
  ASSERT_GE(box.x1, 0) << "no cube " << c.where;
  // Edges may differ from the expected ones by up to 4 pixels.
  constexpr int kSlack = 4;
  EXPECT_NEAR(box.x0, c.expected.x0, kSlack) << c.where;
  EXPECT_NEAR(box.x1, c.expected.x1, kSlack) << c.where;
  if (c.checkHeight) {
    EXPECT_NEAR(box.y0, c.expected.y0, kSlack) << c.where;
    EXPECT_NEAR(box.y1, c.expected.y1, kSlack) << c.where;
  } else {
    // For a sliver only containment is checked: its top and bottom must stay within the cube's
    // full span.
    EXPECT_GE(box.y0, c.expected.y0) << c.where;
    EXPECT_LE(box.y1, c.expected.y1) << c.where;
  }
}

INSTANTIATE_TEST_SUITE_P(Assets, BackgroundCube, ::testing::ValuesIn(kCubes),
                         [](const auto& info) { return TestName(info.param.where); });

// The cube faces: plain colour with spots, shaded a little per face.
struct WallCase {
  const char* file;
  Rgb backdrop, face, spot;
  int tolerance;
};
void PrintTo(const WallCase& c, std::ostream* os) {
  *os << c.file;
}
const WallCase kWalls[] = {
    {"background.bmp", kCharcoal, Hex(0x414141), Hex(0x413735), 0x0C},
    {"menu.bmp", kBlack, Hex(0xB0C0C0), Hex(0xC07060), 0x20},
};

class Wall : public ::testing::TestWithParam<WallCase> {};

TEST_P(Wall, HasSpottedCubesOnItsBackdrop) {
  const WallCase& c = GetParam();
  const Picture pic = LoadPicture(c.file);
  ASSERT_EQ(pic.w, 800);
  ASSERT_EQ(pic.h, 600);
  // Spots are told from the plain face by how much redder than green they are.
  const double split = ((c.face.r - c.face.g) + (c.spot.r - c.spot.g)) / 2.0;
  int spots = 0, cubes = 0, wrong = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      // The panel's whole area is skipped in both pictures.
      if (kPanel.Contains(x, y)) continue;
      const Rgb p = pic.At(x, y);
      if (!IsCube(x, y)) {
        // wrong++ < 5 limits the messages to five while wrong still counts every bad pixel, so the
        // final check fails on any of them.
        if (!(p == c.backdrop) && wrong++ < 5)
          ADD_FAILURE() << c.file << " (" << x << "," << y << ") should be backdrop: " << Show(p);
        continue;
      }
      ++cubes;
      const bool spot = p.r - p.g > split;
      spots += spot;
      const Rgb ref = spot ? c.spot : c.face;
      if ((std::abs(p.r - ref.r) > c.tolerance || std::abs(p.g - ref.g) > c.tolerance ||
           std::abs(p.b - ref.b) > c.tolerance) &&
          wrong++ < 5)
        ADD_FAILURE() << c.file << " (" << x << "," << y << ") " << Show(p) << " is too far from "
                      << Show(ref);
    }
  EXPECT_EQ(wrong, 0);
  ASSERT_GT(cubes, 0);
  // Spots must cover between 30% and 70% of the cube pixels.
  EXPECT_GT(double(spots) / cubes, 0.3) << c.file;
  EXPECT_LT(double(spots) / cubes, 0.7) << c.file;
}

INSTANTIATE_TEST_SUITE_P(Assets, Wall, ::testing::ValuesIn(kWalls),
                         [](const auto& info) { return TestName(info.param.file); });

bool InInkBox(int x, int y) {
  return kStartInk.Contains(x, y) || kExitInk.Contains(x, y);
}

TEST(MenuPanel, IsFlatGreyOverBlackAndDimsTheCubes) {
  const Picture& m = Menu();
  ASSERT_EQ(m.w, 800);
  double panelCubes = 0, openCubes = 0;
  int panelCubeCount = 0, openCubeCount = 0, wrong = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const Rgb p = m.At(x, y);
      // Outside the panel's inside, only cubes clear of the whole panel, caps included, are
      // sampled for the open brightness.
      if (!kPanelInside.Contains(x, y)) {
        if (IsCube(x, y) && !kPanel.Contains(x, y)) {
          openCubes += Luma(p);
          ++openCubeCount;
        }
        continue;
      }
      // The letter boxes are left to MenuText.
      if (InInkBox(x, y)) continue;
      if (!IsCube(x, y)) {
        if (!(p == kPanelOverBlack) && wrong++ < 5)
          ADD_FAILURE() << "panel over black At (" << x << "," << y << ") is " << Show(p);
        continue;
      }
      // Over a cube the panel may be no darker in any channel than the flat grey it shows over
      // black.
      if (std::min({p.r, p.g, p.b}) < kPanelOverBlack.r && wrong++ < 5)
        ADD_FAILURE() << "panel over a cube At (" << x << "," << y
                      << ") darker than over black: " << Show(p);
      panelCubes += Luma(p);
      ++panelCubeCount;
    }
  EXPECT_EQ(wrong, 0);
  ASSERT_GT(panelCubeCount, 0) << "the cubes should show through the panel";
  ASSERT_GT(openCubeCount, 0);
  const double under = panelCubes / panelCubeCount, open = openCubes / openCubeCount;
  // The mean luma under the panel must exceed the flat grey by over 10 and stay more than 10 below
  // the open cubes' mean.
  EXPECT_GT(under, kPanelOverBlack.r + 10) << "cubes barely show through the panel";
  EXPECT_LT(under, open - 10) << "cubes are not dimmed under the panel";
}

struct CapRowCase {
  const char* where;
  int y;
};
void PrintTo(const CapRowCase& c, std::ostream* os) {
  *os << c.where;
}
const CapRowCase kCapRows[] = {{"top", 155}, {"bottom", 429}};

class MenuPanelEdge : public ::testing::TestWithParam<CapRowCase> {};

TEST_P(MenuPanelEdge, IsARowOfCapsWithBlackSeams) {
  const CapRowCase& c = GetParam();
  const Picture cap = LoadPicture("muxomor.bmp");
  const Picture& m = Menu();
  ASSERT_EQ(cap.w, 10);
  ASSERT_EQ(m.w, 800);
  for (int tile = 0; tile < 35; ++tile) {
    // Caps repeat every 11 pixels, 10 of cap and 1 of black seam: 35 caps from x 212 put the last
    // at 586 to 595, the panel's right edge.
    const int x0 = kPanel.x0 + 11 * tile;
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 10; ++x) {
        ASSERT_EQ(m.At(x0 + x, c.y + y), cap.At(x, y))
            << c.where << " cap " << tile << " pixel (" << x << "," << y << ")";
      }
      // The last cap ends flush with the panel's right edge, with no seam.
      if (tile < 34) {
        ASSERT_EQ(m.At(x0 + 10, c.y + y), kBlack) << c.where << " seam " << tile;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Assets, MenuPanelEdge, ::testing::ValuesIn(kCapRows),
                         [](const auto& info) { return TestName(info.param.where); });

// Inside the panel nothing but letters can be darker than the panel over
// black, so those pixels show where the lettering is.
TEST(MenuText, IsBlackAndFillsItsBoxes) {
  const Picture& m = Menu();
  ASSERT_EQ(m.w, 800);
  Rect found[2] = {{800, 600, -1, -1}, {800, 600, -1, -1}};
  int solid[2] = {0, 0}, stray = 0;
  for (int y = kPanelInside.y0; y <= kPanelInside.y1; ++y)
    for (int x = kPanelInside.x0; x <= kPanelInside.x1; ++x) {
      const Rgb p = m.At(x, y);
      // Only pixels darker than the flat grey in every channel count as ink.
      if (std::max({p.r, p.g, p.b}) >= kPanelOverBlack.r) continue;
      // 0 for the start box, 1 for the exit box, -1 anywhere else.
      const int which = kStartInk.Contains(x, y) ? 0 : kExitInk.Contains(x, y) ? 1 : -1;
      if (which < 0) {
        if (stray++ < 5) ADD_FAILURE() << "ink outside the boxes At (" << x << "," << y << ")";
        continue;
      }
      Rect& f = found[which];
      f = {std::min(f.x0, x), std::min(f.y0, y), std::max(f.x1, x), std::max(f.y1, y)};
      // Only pure black counts as solid, telling the letters' cores from their blended edges.
      solid[which] += p == kBlack;
    }
  const Rect boxes[2] = {kStartInk, kExitInk};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "start entry" : "exit entry");
    EXPECT_GT(solid[i], 100) << "letters should be solid black at their core";
    EXPECT_NEAR(found[i].x0, boxes[i].x0, 2);
    EXPECT_NEAR(found[i].x1, boxes[i].x1, 2);
    EXPECT_NEAR(found[i].y0, boxes[i].y0, 2);
    EXPECT_NEAR(found[i].y1, boxes[i].y1, 2);
  }
}

// A highlighted entry is a piece of the menu with its letters recoloured.
struct HighlightCase {
  const char* file;
  // Where the highlight's top-left corner lies on the menu.
  int cutX, cutY;
  Rect ink;
};
void PrintTo(const HighlightCase& c, std::ostream* os) {
  *os << c.file;
}
const HighlightCase kHighlights[] = {
    {"Mstart.bmp", 271, 248, kStartInk},
    {"Mexit.bmp", 273, 319, kExitInk},
};

class MenuHighlight : public ::testing::TestWithParam<HighlightCase> {};

TEST_P(MenuHighlight, RecoloursOnlyTheLetters) {
  const HighlightCase& c = GetParam();
  const Picture hl = LoadPicture(c.file);
  const Picture& m = Menu();
  // A 267 by 30 cut at (271, 248) covers menu x 271 to 537 and y 248 to 277, enough to hold the
  // start box.
  ASSERT_EQ(hl.w, 267);
  ASSERT_EQ(hl.h, 30);
  ASSERT_EQ(m.w, 800);
  Rect found{800, 600, -1, -1};
  int solid = 0, wrong = 0;
  for (int y = 0; y < hl.h; ++y)
    for (int x = 0; x < hl.w; ++x) {
      const int mx = c.cutX + x, my = c.cutY + y;
      const Rgb h = hl.At(x, y), p = m.At(mx, my);
      // An unchanged pixel must not be pure black, since every solid letter pixel has to turn
      // salmon.
      if (h == p) {
        if (p == kBlack && wrong++ < 5)
          ADD_FAILURE() << "black letter left black At (" << mx << "," << my << ")";
        continue;
      }
      found = {std::min(found.x0, mx), std::min(found.y0, my), std::max(found.x1, mx),
               std::max(found.y1, my)};
      if (!c.ink.Contains(mx, my) && wrong++ < 5)
        ADD_FAILURE() << "changed outside the lettering At (" << mx << "," << my << ")";
      if (p == kBlack) {
        ++solid;
        if (!(h == kSalmon) && wrong++ < 5)
          ADD_FAILURE() << "solid letter pixel At (" << mx << "," << my << ") is " << Show(h);
        continue;
      }
      // Black at coverage a leaves the backdrop times (1 - a); salmon at the
      // same coverage adds a * salmon on top of that.
      const double a = double(h.r - p.r) / kSalmon.r;
      const bool blended = a > 0 && a <= 1 && std::abs(h.g - p.g - a * kSalmon.g) <= 2.5 &&
                           std::abs(h.b - p.b - a * kSalmon.b) <= 2.5;
      if (!blended && wrong++ < 5)
        ADD_FAILURE() << "edge pixel At (" << mx << "," << my << "): menu " << Show(p)
                      << ", highlight " << Show(h) << " is not salmon blended the same way";
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(solid, 100);
  EXPECT_NEAR(found.x0, c.ink.x0, 2);
  EXPECT_NEAR(found.x1, c.ink.x1, 2);
  EXPECT_NEAR(found.y0, c.ink.y0, 2);
  EXPECT_NEAR(found.y1, c.ink.y1, 2);
}

INSTANTIATE_TEST_SUITE_P(Assets, MenuHighlight, ::testing::ValuesIn(kHighlights),
                         [](const auto& info) { return TestName(info.param.file); });

}  // namespace
}  // namespace assets_test
