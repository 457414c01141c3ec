/*
 * Headless tests of the presentation layer. Pictures are loaded from the asset directory and
 * copied opaquely with clipping. Sounds play as copies that are reused once finished. Time formats
 * are built from locale data, and the panel drops to 24 hours when its face lacks a designator.
 * The screen draws field, snake and panel onto a HeadlessDisplay. Every pixel check goes through
 * PixelAt, which reads 32-bit pixels and ignores the top byte. CatalogueTest shares one loaded
 * Pictures across its tests; ScreenTest builds an all-Earth field with level 1's snake and a
 * Screen over display, images, panel and a frame rate read through a lambda at each draw.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "common/Errors.h"
#include "game/GameState.h"
#include "game/Levels.h"
#include "presentation/Layout.h"
#include "presentation/Pictures.h"
#include "presentation/Screens.h"
#include "presentation/Sounds.h"
#include "presentation/StatusPanel.h"
#include "presentation/TimeFormat.h"
#include "shell/Display.h"

namespace krel {
namespace {

// The pitch is in bytes, so pitch / 4 is the pixels in a row: with a pitch of 3200, (5, 2) is
// element 2 * 800 + 5 = 1605. Masking with 0xFFFFFF keeps alpha out of every comparison.
std::uint32_t PixelAt(const SDL_Surface* s, int x, int y) {
  return static_cast<const std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] & 0xFFFFFF;
}

// True when the picture's pixels stand at (x, y) of the surface.
bool PictureAt(const SDL_Surface* surface, const SDL_Surface* picture, int x, int y) {
  // The whole picture must lie on the surface, since PixelAt reads without bounds checks; the
  // first differing pixel ends the scan.
  for (int py = 0; py < picture->h; ++py)
    for (int px = 0; px < picture->w; ++px)
      if (PixelAt(surface, x + px, y + py) != PixelAt(picture, px, py)) return false;
  return true;
}

// Loading the pictures once for the suite keeps each test from reading the asset files again; the
// static pointer lives from SetUpTestSuite to TearDownTestSuite.
class CatalogueTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    images = new Pictures;
    images->LoadFrom(KREL_ASSET_DIR);
  }
  static void TearDownTestSuite() { delete images; }
  static Pictures* images;
};
Pictures* CatalogueTest::images = nullptr;

// The ARGB8888 check matters because PixelAt and PictureAt read each pixel as one 32-bit word. The
// sizes checked pin the menu at 800 wide, the exit entry at 267 wide and the body tile at 10 tall.
TEST_F(CatalogueTest, EveryPictureIsLoadedReadyToCopy) {
  for (const Picture id : kAllPictures) {
    const SDL_Surface* p = images->Get(id);
    ASSERT_NE(p, nullptr) << NameOf(id);
    EXPECT_EQ(p->format->format, SDL_PIXELFORMAT_ARGB8888) << NameOf(id);
  }
  EXPECT_EQ(images->Get(Picture::Menu)->w, 800);
  EXPECT_EQ(images->Get(Picture::MenuExit)->w, 267);
  EXPECT_EQ(images->Get(Picture::Body)->h, 10);
  EXPECT_NE(images->Get(Picture::MenuExit), images->Get(Picture::MenuStart));
}

// The directory is named by process id so concurrent runs do not share it. One picture and one
// sound are removed, and each loader must throw a GameError naming its missing file. EXPECT
// failures do not return, so remove_all still runs.
TEST(CatalogueFilesTest, AMissingFileIsNamedInTheError) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("krel-catalogue-" + std::to_string(getpid()));
  fs::create_directories(dir);
  for (const auto& entry : fs::directory_iterator(KREL_ASSET_DIR))
    fs::copy_file(entry.path(), dir / entry.path().filename(),
                  fs::copy_options::overwrite_existing);
  fs::remove(dir / "pesok.bmp");
  fs::remove(dir / "eat.wav");
  Pictures pictures;
  try {
    pictures.LoadFrom(dir.string());
    ADD_FAILURE() << "no error";
  } catch (const GameError& e) {
    EXPECT_NE(std::string(e.what()).find("pesok.bmp"), std::string::npos) << e.what();
  }
  Sounds waves;
  try {
    waves.LoadFrom(dir.string());
    ADD_FAILURE() << "no error";
  } catch (const GameError& e) {
    EXPECT_NE(std::string(e.what()).find("eat.wav"), std::string::npos) << e.what();
  }
  fs::remove_all(dir);
}

// The surface is filled with 0x123456 and the changed pixels counted, so the count holds only
// while the body tile has no pixel of that colour. Traces: at (795, 0), columns 795 to 799 land,
// giving 5 × 10 = 50. At (-5, -5), 5 × 5 = 25. At (-9, 595), one column by five rows gives 5. At
// (-10, 0), nothing lands.
TEST_F(CatalogueTest, DrawingIsOpaqueAndClipped) {
  struct Case {
    int x, y;
    int covered;  // pixels of the 10 x 10 tile that land on the surface
  };
  const Case cases[] = {
      {0, 0, 100}, {790, 590, 100}, {795, 0, 50}, {0, 595, 50}, {-5, -5, 25}, {-10, 0, 0},
      {800, 0, 0}, {0, 600, 0},     {801, 5, 0},  {5, 601, 0},  {-9, 595, 5},
  };
  auto surface = MakeArgbSurface(800, 600);
  for (const Case& c : cases) {
    SDL_FillRect(surface.get(), nullptr, 0x123456);
    images->DrawPicture(surface.get(), Picture::Body, c.x, c.y);
    int changed = 0;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) changed += PixelAt(surface.get(), x, y) != 0x123456;
    EXPECT_EQ(changed, c.covered) << c.x << "," << c.y;
  }
  // Opaque: black pixels of a picture replace what lies below (the exit's door bar).
  SDL_FillRect(surface.get(), nullptr, 0xFFFFFF);
  images->DrawPicture(surface.get(), Picture::Exit, 10, 10);
  // (14, 12) is the pixel at (4, 2) inside the exit picture drawn at (10, 10).
  EXPECT_EQ(PixelAt(surface.get(), 14, 12), 0u);
}

// While an earlier copy still sounds, each play adds a copy: two Worm and three Boom make five
// playing channels. Once all have stopped, one more play of each reuses a copy, so the counts do
// not grow.
TEST(SoundTest, PlayCopiesSoundTogetherAndAreReused) {
  // The dummy driver has to be chosen before the device opens; it plays through SDL_mixer without
  // any output.
  ASSERT_EQ(SDL_setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
  SoundDevice device;
  device.Open();
  ASSERT_TRUE(device.IsOpen()) << SDL_GetError();
  Sounds waves;
  waves.LoadFrom(KREL_ASSET_DIR);
  waves.Attach(device);

  waves.PlaySound(Sound::Worm);
  waves.PlaySound(Sound::Worm);  // the first still sounds: a second copy
  EXPECT_EQ(waves.CopyCount(Sound::Worm), 2u);
  waves.PlaySound(Sound::Boom);
  waves.PlaySound(Sound::Boom);
  waves.PlaySound(Sound::Boom);
  EXPECT_EQ(waves.CopyCount(Sound::Boom), 3u);
  EXPECT_EQ(Mix_Playing(-1), 5);

  // Once they have finished, later plays reuse the copies.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The wait is bounded at five seconds, and the ASSERT below stops the test if any sound is still
  // playing then.
  while (Mix_Playing(-1) > 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(Mix_Playing(-1), 0);
  waves.PlaySound(Sound::Worm);
  waves.PlaySound(Sound::Boom);
  EXPECT_EQ(waves.CopyCount(Sound::Worm), 2u);
  EXPECT_EQ(waves.CopyCount(Sound::Boom), 3u);
}

// With a device that was never opened, PlaySound neither throws nor makes a copy, yet onPlay still
// reports the name.
TEST(SoundTest, NoDeviceIsSilentButNamesStillCount) {
  SoundDevice device;  // never opened
  Sounds waves;
  waves.LoadFrom(KREL_ASSET_DIR);
  waves.Attach(device);
  std::vector<Sound> played;
  waves.onPlay = [&](Sound s) { played.push_back(s); };
  EXPECT_NO_THROW(waves.PlaySound(Sound::Eat));
  EXPECT_EQ(waves.CopyCount(Sound::Eat), 0u);
  EXPECT_EQ(played, std::vector<Sound>{Sound::Eat});
}

// Each case gives the locale's time format, its 12-hour format, and the morning and afternoon
// words. The rows show several rules. The format's separator is kept, and a colon stands in when
// there is none or words lie between. %k and %l drop the hour's zero. O and E modifiers are
// ignored. %r takes the 12-hour format. Hour 0 reads 12 AM and 13 reads 1 PM. Missing words give
// lowercase am and pm.
TEST(TimeFormatTest, LocaleDataToTexts) {
  struct Case {
    const char* name;
    const char* tFmt;
    const char* ampm;
    const char* am;
    const char* pm;
    int h, m, s;
    const char* text;
  };
  const Case cases[] = {
      {"24h leading zero", "%H:%M:%S", "", "", "", 9, 15, 7, "09:15:07"},
      {"24h no leading zero", "%k:%M:%S", "", "", "", 9, 15, 7, "9:15:07"},
      {"24h via %T", "%T", "", "", "", 23, 5, 0, "23:05:00"},
      {"dotted separator", "%H.%M.%S", "", "", "", 9, 15, 7, "09.15.07"},
      {"no separator", "%H%M%S", "", "", "", 9, 15, 7, "09:15:07"},
      {"12h after", "%I:%M:%S %p", "", "AM", "PM", 0, 0, 1, "12:00:01 AM"},
      {"12h noon", "%r", "%I:%M:%S %p", "AM", "PM", 12, 0, 0, "12:00:00 PM"},
      {"12h afternoon no zero", "%l:%M:%S %p", "", "AM", "PM", 13, 30, 59, "1:30:59 PM"},
      {"12h morning end", "%I:%M:%S %p", "", "AM", "PM", 11, 59, 59, "11:59:59 AM"},
      {"12h before", "%p %I:%M:%S", "", "오전", "오후", 15, 4, 5, "오후 03:04:05"},
      {"12h without designators", "%I:%M:%S %p", "", "", "", 18, 0, 0, "06:00:00 pm"},
      {"other digits", "%OI:%OM:%OS %p", "", "AM", "PM", 15, 4, 5, "03:04:05 PM"},
      {"another era's hour", "%EH.%EM.%ES", "", "", "", 7, 8, 9, "07.08.09"},
      {"flags before the modifier", "%-OH:%OM:%OS", "", "", "", 7, 8, 9, "7:08:09"},
      {"words between the parts", "%H時%M分%S秒", "", "", "", 9, 15, 7, "09:15:07"},
  };
  for (const Case& c : cases) {
    const TimeFormat f = TimeFormatFromLocaleData(c.tFmt, c.ampm, c.am, c.pm);
    EXPECT_EQ(FormatTime(f, c.h, c.m, c.s), c.text) << c.name;
  }
}

// The clock as the panel draws it, for the time formats of locales whose words the
// panel's face may lack: it must always read as a time.
TEST(TimeFormatTest, EveryLocaleReadsOnThePanel) {
  struct Case {
    const char* locale;
    const char* tFmt;
    const char* ampm;
    const char* am;
    const char* pm;
    const char* line;
  };
  const Case cases[] = {
      {"ru_RU", "%T", "", "", "", "Время: 15:04:05"},
      {"en_US", "%r", "%I:%M:%S %p", "AM", "PM", "Время: 03:04:05 PM"},
      // Words of 2-byte letters, which the face has.
      {"el_GR", "%r", "%I:%M:%S %p", "πμ", "μμ", "Время: 03:04:05 μμ"},
      {"ja_JP", "%H時%M分%S秒", "%p%I時%M分%S秒", "午前", "午後", "Время: 15:04:05"},
      {"zh_CN", "%H时%M分%S秒", "%p %I时%M分%S秒", "上午", "下午", "Время: 15:04:05"},
      {"ko_KR", "%H시 %M분 %S초", "%p %I시 %M분 %S초", "오전", "오후", "Время: 15:04:05"},
      {"my_MM", "%OI:%OM:%OS %p", "%OI:%OM:%OS %p", "နံနက်", "ညနေ", "Время: 15:04:05"},
      {"ko_KR 12h", "%p %I:%M:%S", "", "오전", "오후", "Время: 15:04:05"},
  };
  // A fixed 15:04:05 is the panel's clock, so each third line, Lines({})[2], is known in advance.
  // The expected lines show the Greek words drawn; the Burmese words and the Korean 12-hour case
  // fall back to 24 hours.
  auto afternoon = [] {
    std::tm t{};
    t.tm_hour = 15;
    t.tm_min = 4;
    t.tm_sec = 5;
    return t;
  };
  for (const Case& c : cases) {
    StatusPanel panel(TimeFormatFromLocaleData(c.tFmt, c.ampm, c.am, c.pm), afternoon);
    EXPECT_EQ(panel.Lines({})[2], c.line) << c.locale;
  }
  // A face that has both words keeps the 12-hour clock; one that lacks either word
  // falls back to 24 hours, since half a day would read without its designator.
  const TimeFormat korean = TimeFormatFromLocaleData("%p %I:%M:%S", "", "오전", "오후");
  struct Face {
    const char* name;
    bool am, pm;
    const char* time;
  };
  const Face faces[] = {
      {"both words", true, true, "오후 03:04:05"},
      {"no morning word", false, true, "15:04:05"},
      {"no afternoon word", true, false, "15:04:05"},
      {"neither", false, false, "15:04:05"},
  };
  for (const Face& f : faces) {
    // The predicate answers true for every word except the two designators, so only the face's
    // flags for those decide the result.
    const auto canDraw = [&f](const std::string& word) {
      return word == "오전" ? f.am : word == "오후" ? f.pm : true;
    };
    EXPECT_EQ(FormatTime(DrawableWith(korean, canDraw), 15, 4, 5), f.time) << f.name;
  }
}

// Field, snake and panel drawn headless on the back surface.
class ScreenTest : public ::testing::Test {
 protected:
  // Cells run from 1 to kFieldSide in both directions. The snake is level 1's start row, its head
  // at (25, 25) with the body below.
  void SetUp() override {
    state.level = 1;
    state.lives = 3;
    state.field = std::make_unique<Field>();
    for (int x = 1; x <= kFieldSide; ++x)
      for (int y = 1; y <= kFieldSide; ++y) state.field->Cell(x, y) = Earth;
    state.snake = std::make_unique<Snake>(kStartTable[0].length, kStartTable[0].startX,
                                          kStartTable[0].startY);
  }
  // The panel's clock reads 09:15:07, the time PanelLinesAndTheirPlaces expects.
  static std::tm Noon() {
    std::tm t{};
    t.tm_hour = 9;
    t.tm_min = 15;
    t.tm_sec = 7;
    return t;
  }
  const SDL_Surface* S() const { return display.Surface(); }
  const SDL_Surface* Pic(Picture p) const { return images.Get(p); }
  bool CellShows(int x, int y, Picture p) const {
    return PictureAt(S(), Pic(p), layout::CellCorner(x, y).x, layout::CellCorner(x, y).y);
  }
  // The Background picture is compared at the same screen coordinates, as it is drawn at (0, 0)
  // over the whole frame.
  bool CellShowsBackground(int x, int y) const {
    for (int py = 0; py < 10; ++py)
      for (int px = 0; px < 10; ++px) {
        const int sx = layout::CellCorner(x, y).x + px, sy = layout::CellCorner(x, y).y + py;
        if (PixelAt(S(), sx, sy) != PixelAt(Pic(Picture::Background), sx, sy)) return false;
      }
    return true;
  }

  GameState state;
  static Pictures Loaded() {
    Pictures p;
    p.LoadFrom(KREL_ASSET_DIR);
    return p;
  }

  // Declared before screen, so display, images and panel are constructed before the Screen that
  // refers to them.
  HeadlessDisplay display;
  Pictures images = Loaded();
  StatusPanel panel{TimeFormatFromLocaleData("%H:%M:%S", "", "", ""), &Noon};
  std::int32_t rate = 0;
  // The rate is read through the lambda at each draw, so a test that changes rate sees it on the
  // next frame.
  Screen screen{display, images, panel, [this] { return rate; }};
};

// Length 1 with the only segment parked draws no snake at all. Corners step 11 pixels, a 10-pixel
// tile plus a one-pixel seam: 171 + 39 × 11 = 600 and 76 + 39 × 11 = 505. The seam points lie just
// left of, just below, or just past the last cell.
TEST_F(ScreenTest, FieldOfEarthWithSeams) {
  state.snake->length = 1;
  state.snake->segments[1] = Snake::kParkedTail;
  DrawPlayScreen(screen, state);
  EXPECT_EQ(display.Flips(), 1);
  for (int x = 1; x <= kFieldSide; ++x)
    for (int y = 1; y <= kFieldSide; ++y)
      ASSERT_TRUE(CellShows(x, y, Picture::Earth)) << x << "," << y;
  EXPECT_TRUE(PictureAt(S(), Pic(Picture::Earth), 171, 76));
  EXPECT_TRUE(PictureAt(S(), Pic(Picture::Earth), 600, 505));
  // Seams of the background between cells and around the field.
  for (auto [x, y] : {std::pair{181, 80}, {300, 86}, {170, 76}, {610, 514}, {400, 515}})
    EXPECT_EQ(PixelAt(S(), x, y), PixelAt(Pic(Picture::Background), x, y)) << x << "," << y;
}

// Values 0 to 5 map in this order to their pictures; 6 and -1 fall outside that range, so those
// cells show the background.
TEST_F(ScreenTest, EveryKindHasItsPictureAndOthersShowTheBackground) {
  const std::pair<std::int32_t, Picture> kinds[] = {
      {Food, Picture::Body},         {Exit, Picture::Exit}, {Water, Picture::Water},
      {Mushroom, Picture::Mushroom}, {Sand, Picture::Sand}, {Earth, Picture::Earth}};
  for (int i = 0; i < 6; ++i) state.field->Cell(1 + i, 1) = kinds[i].first;
  state.field->Cell(10, 1) = 6;
  state.field->Cell(11, 1) = -1;
  DrawPlayScreen(screen, state);
  for (int i = 0; i < 6; ++i)
    EXPECT_TRUE(CellShows(1 + i, 1, kinds[i].second)) << NameOf(kinds[i].second);
  EXPECT_TRUE(CellShowsBackground(10, 1));
  EXPECT_TRUE(CellShowsBackground(11, 1));
}

// The head is segment 1 and the tail is the segment at length; only segments between them are
// body. With length 2 nothing lies beyond the tail, so (25, 27) shows Earth. With length 1, the
// tail is drawn on segment 1 after the head.
TEST_F(ScreenTest, SnakePiecesByLength) {
  // Level 1: head at (25, 25), body down to the tail at (25, 34).
  DrawPlayScreen(screen, state);
  EXPECT_TRUE(CellShows(25, 25, Picture::Head));
  for (int y = 26; y <= 33; ++y) EXPECT_TRUE(CellShows(25, y, Picture::Body)) << y;
  EXPECT_TRUE(CellShows(25, 34, Picture::Tail));
  EXPECT_TRUE(CellShows(25, 35, Picture::Earth));

  state.snake->length = 2;
  DrawPlayScreen(screen, state);
  EXPECT_TRUE(CellShows(25, 25, Picture::Head));
  EXPECT_TRUE(CellShows(25, 26, Picture::Tail));
  EXPECT_TRUE(CellShows(25, 27, Picture::Earth));

  state.snake->length = 1;
  DrawPlayScreen(screen, state);
  EXPECT_TRUE(CellShows(25, 25, Picture::Tail)) << "the tail covers the head";

  // Right after eating the tail is parked off the field: nothing is drawn for it.
  state.snake->length = 11;
  state.snake->segments[11] = Snake::kParkedTail;
  DrawPlayScreen(screen, state);
  EXPECT_TRUE(CellShows(25, 34, Picture::Body));
}

// Lines takes {rate, level, foodLeft, lives, length} and prints the values unchecked, so -1 reads
// as -1. Only the anti-aliased interior hits the exact colour, hence the low thresholds. Headings
// are pink and the other lines a paler tone.
TEST_F(ScreenTest, PanelLinesAndTheirPlaces) {
  state.snake->length = 10;
  EXPECT_EQ(panel.Lines({0, 1, 10, 3, 10}),
            (std::array<std::string, 9>{"Система:", "Fps: 0", "Время: 09:15:07",
                                        "Уровень:", "Номер: 1/10", "Точки: 10/10",
                                        "Крел:", "Жизни: 3/3", "Размер: 10/110"}));
  EXPECT_EQ(panel.Lines({-5, 11, -1, -1, 0})[5], "Точки: -1/10");
  EXPECT_EQ(panel.Lines({-5, 11, -1, -1, 0})[7], "Жизни: -1/3");

  // Each line's letters lie in its own box and in its own colour.
  SDL_FillRect(display.Canvas(), nullptr, 0);
  DrawStatusPanel(screen, state);
  // Three groups of three lines, 20 pixels apart within a group and 50 from one group to the next,
  // each line checked over 17 rows.
  const int ys[] = {75, 95, 115, 165, 185, 205, 255, 275, 295};
  const bool heading[] = {true, false, false, true, false, false, true, false, false};
  for (int i = 0; i < 9; ++i) {
    const std::uint32_t want = heading[i] ? 0xF394B9 : 0xE1BA9C;
    int exact = 0, lit = 0;
    for (int y = ys[i]; y < ys[i] + 17; ++y)
      for (int x = 670; x < 800; ++x) {
        const std::uint32_t p = PixelAt(S(), x, y);
        lit += p != 0;
        exact += p == want;
      }
    EXPECT_GT(exact, 5) << "line " << i + 1;
    EXPECT_GT(lit, 20) << "line " << i + 1;
    // The first letter starts at the line's x (give a pixel for the letter's side bearing).
    bool leftEdge = false;
    for (int y = ys[i]; y < ys[i] + 17; ++y)
      for (int x = 670; x < 673; ++x) leftEdge |= PixelAt(S(), x, y) != 0;
    EXPECT_TRUE(leftEdge) << "line " << i + 1;
  }
  // Nothing outside the panel's column, and no background box: pixels between lines
  // stay as they were.
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 670; ++x) ASSERT_EQ(PixelAt(S(), x, y), 0u) << x << "," << y;
  // Row 140 lies between the second group's last line (115 to 131) and its heading at 165.
  for (int x = 670; x < 800; ++x) EXPECT_EQ(PixelAt(S(), x, 140), 0u);
  // Letters stand within 13 pixels of cell height plus descenders.
  for (int x = 670; x < 800; ++x) EXPECT_EQ(PixelAt(S(), x, 74), 0u);
}

// The pause screen paints the background over the field, so the head's cell and the corner cell
// lose their pictures.
TEST_F(ScreenTest, PauseScreenIsBackgroundAndPanel) {
  DrawPlayScreen(screen, state);
  DrawPauseScreen(screen, state);
  EXPECT_EQ(display.Flips(), 2);
  EXPECT_TRUE(CellShowsBackground(25, 25));
  EXPECT_TRUE(CellShowsBackground(1, 1));
}

// The frames drawn for the play screen are those of the plain order (fill, the
// background, every cell and every segment found by name, the panel), pixel for
// pixel, whatever was kept from the frames before; and an unchanged frame is not
// put on the screen again.
TEST_F(ScreenTest, FramesAreThoseOfThePlainOrder) {
  // The expected frame is rebuilt from nothing on a second display each time, so it owes nothing
  // to earlier frames. The tail is drawn last, so with length 1 it covers the head.
  HeadlessDisplay plain;
  auto drawPlain = [&] {
    plain.Fill();
    SDL_Surface* to = plain.Canvas();
    images.DrawPicture(to, Picture::Background, 0, 0);
    const Picture kinds[] = {Picture::Body,     Picture::Exit, Picture::Water,
                             Picture::Mushroom, Picture::Sand, Picture::Earth};
    const Field& f = *state.field;
    for (int x = 1; x <= f.width; ++x)
      for (int y = 1; y <= f.height; ++y)
        if (f.Cell(x, y) >= 0 && f.Cell(x, y) <= 5)
          images.DrawPicture(to, kinds[f.Cell(x, y)], layout::CellCorner(x, y).x,
                             layout::CellCorner(x, y).y);
    const Snake& snake = *state.snake;
    auto at = [&](Picture picture, const Snake::Segment& seg) {
      images.DrawPicture(to, picture, layout::CellCorner(seg.x, seg.y).x,
                         layout::CellCorner(seg.x, seg.y).y);
    };
    at(Picture::Head, snake.segments[1]);
    for (int i = 2; i < snake.length; ++i) at(Picture::Body, snake.segments[i]);
    if (snake.length >= 1) at(Picture::Tail, snake.segments[snake.length]);
    panel.Draw(to, panel.Lines({rate, state.level, f.foodLeft, state.lives, snake.length}));
  };
  auto same = [&] {
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        if (PixelAt(S(), x, y) != PixelAt(plain.Surface(), x, y)) return false;
    return true;
  };
  struct Change {
    const char* name;
    std::function<void()> apply;
    bool shown;  // the frame differs from the one on the screen
  };
  // A deadly value of 42 draws nothing, yet the frame changes because (3, 3) showed Earth. The
  // grown snake's new last segment is parked, so no tail is drawn.
  const Change changes[] = {
      {"the first frame", [] {}, true},
      {"nothing", [] {}, false},
      {"the snake stepped", [&] { state.snake->segments[1].y -= 1; }, true},
      {"a cell changed", [&] { state.field->Cell(25, 23) = Exit; }, true},
      {"the frame rate measured", [&] { rate = 61; }, true},
      {"a deadly value", [&] { state.field->Cell(3, 3) = 42; }, true},
      {"the pause screen drawn between", [&] { DrawPauseScreen(screen, state); }, true},
      {"the snake grew", [&] { state.snake->segments[++state.snake->length] = Snake::kParkedTail; },
       true},
      {"nothing again", [] {}, false},
  };
  for (const Change& c : changes) {
    c.apply();
    // Presents are counted around one draw only; the sampled comparison with onScreen then shows
    // that the screen holds the current frame, whether or not the frame was presented again.
    const int presents = display.presents;
    DrawPlayScreen(screen, state);
    drawPlain();
    EXPECT_TRUE(same()) << c.name;
    EXPECT_EQ(display.presents - presents, c.shown ? 1 : 0) << c.name;
    for (int y = 0; y < 600; y += 7)
      for (int x = 0; x < 800; x += 7)
        ASSERT_EQ(PixelAt(display.onScreen.get(), x, y), PixelAt(S(), x, y)) << c.name;
  }
}

}  // namespace
}  // namespace krel
