// krel_assetgen OUTDIR: writes the game's pictures and sounds into OUTDIR.
// Run by the build; the output depends on nothing but this source and the
// menu font, so every run gives the same bytes.
#include <SDL_ttf.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "assetgen.h"
#include "game/AssetIds.h"

int main(int argc, char** argv) {
  using namespace assetgen;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argc > 0 ? argv[0] : "krel_assetgen");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  try {
    // Looked up first so a machine without the font fails before writing
    // anything, rather than leaving half a set of assets behind.
    const std::string font = FindMenuFont(MenuText());
    std::filesystem::create_directories(dir);
    const Image muxomor = MakeMuxomor();
    const MenuPictures menu = MakeMenu(muxomor, font);
    auto make = [&](krel::Picture id) -> Image {
      using P = krel::Picture;
      switch (id) {
        case P::Body:
          return MakeKrel();
        case P::Exit:
          return MakeExit();
        case P::Water:
          return MakeMore();
        case P::Mushroom:
          return muxomor;
        case P::Sand:
          return MakePesok();
        case P::Earth:
          return MakeZemla();
        case P::Head:
          return MakeKrelGolova();
        case P::Tail:
          return MakeKrelXvost();
        case P::Background:
          return MakeBackground();
        case P::Menu:
          return menu.menu;
        case P::MenuStart:
          return menu.start;
        case P::MenuExit:
          break;
      }
      return menu.exit;
    };
    auto sound = [](krel::Sound id) -> Sound {
      switch (id) {
        case krel::Sound::Worm:
          return MakeWorm();
        case krel::Sound::Boom:
          return MakeBoom();
        case krel::Sound::Eat:
          return MakeEat();
        case krel::Sound::Menu:
          break;
      }
      return MakeMenuClick();
    };
    for (const krel::Picture id : krel::kAllPictures)
      WriteBmp((dir / krel::FileOf(id)).string(), make(id));
    for (const krel::Sound id : krel::kAllSounds)
      WriteWav((dir / krel::FileOf(id)).string(), sound(id));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "krel_assetgen: error: %s\n", e.what());
    if (TTF_WasInit()) TTF_Quit();
    return 1;
  }
  TTF_Quit();
  return 0;
}
