// krel_assetgen OUTDIR: writes the game's pictures and sounds into OUTDIR.
// Run by the build; the output depends on nothing but this source and the
// menu font, so every run gives the same bytes.
#include <SDL_ttf.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "assetgen.h"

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
    auto bmp = [&](const char* name, const Image& img) { WriteBmp((dir / name).string(), img); };
    auto wav = [&](const char* name, const Sound& snd) { WriteWav((dir / name).string(), snd); };

    const Image muxomor = MakeMuxomor();
    bmp("krel.bmp", MakeKrel());
    bmp("exit.bmp", MakeExit());
    bmp("more.bmp", MakeMore());
    bmp("muxomor.bmp", muxomor);
    bmp("pesok.bmp", MakePesok());
    bmp("zemla.bmp", MakeZemla());
    bmp("krelgolova.bmp", MakeKrelGolova());
    bmp("krelxvost.bmp", MakeKrelXvost());
    bmp("background.bmp", MakeBackground());
    const MenuPictures menu = MakeMenu(muxomor, font);
    bmp("menu.bmp", menu.menu);
    bmp("Mstart.bmp", menu.start);
    bmp("Mexit.bmp", menu.exit);

    wav("worm.wav", MakeWorm());
    wav("boom.wav", MakeBoom());
    wav("eat.wav", MakeEat());
    wav("Menu.wav", MakeMenuClick());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "krel_assetgen: error: %s\n", e.what());
    if (TTF_WasInit()) TTF_Quit();
    return 1;
  }
  TTF_Quit();
  return 0;
}
