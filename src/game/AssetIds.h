#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace krel {

// Every picture and sound the game has, and the file each lives in. The one list:
// the game loads by it, the asset maker writes by it and the tests read by it. The
// rules name only sounds; the pictures stand beside them so that nobody keeps a
// second list of file names.

enum class Picture {
  Body,  // the snake's body, and also every food cell
  Exit,
  Water,
  Mushroom,
  Sand,
  Earth,
  Head,
  Tail,
  Background,
  Menu,
  MenuStart,  // the highlighted entries
  MenuExit,
};
// Each is "<name>.bmp".
inline constexpr std::array<const char*, 12> kPictureNames{
    "krel",       "exit",      "more",       "muxomor", "pesok",  "zemla",
    "krelgolova", "krelxvost", "background", "menu",    "Mstart", "Mexit",
};

enum class Sound { Worm, Boom, Eat, Menu };
// Each is "<name>.wav".
inline constexpr std::array<const char*, 4> kSoundNames{"worm", "boom", "eat", "Menu"};

constexpr const char* NameOf(Picture p) {
  return kPictureNames[static_cast<std::size_t>(p)];
}
constexpr const char* NameOf(Sound s) {
  return kSoundNames[static_cast<std::size_t>(s)];
}
inline std::string FileOf(Picture p) {
  return std::string(NameOf(p)) + ".bmp";
}
inline std::string FileOf(Sound s) {
  return std::string(NameOf(s)) + ".wav";
}

// The picture each cell kind shows, food to earth.
inline constexpr std::array<Picture, 6> kCellPictures{
    Picture::Body, Picture::Exit, Picture::Water, Picture::Mushroom, Picture::Sand, Picture::Earth,
};

template <typename Id, std::size_t N>
constexpr std::array<Id, N> AllIds() {
  std::array<Id, N> ids{};
  for (std::size_t i = 0; i < N; ++i) ids[i] = static_cast<Id>(i);
  return ids;
}
inline constexpr auto kAllPictures = AllIds<Picture, kPictureNames.size()>();
inline constexpr auto kAllSounds = AllIds<Sound, kSoundNames.size()>();

}  // namespace krel
