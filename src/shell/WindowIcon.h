#pragma once

#include <cstdint>

namespace krel {

// The game's face for the window's title bar and the desktop's task bar and switcher,
// drawn from dist/krel.svg at build time (tools/windowicon): kWindowIconSide squared
// pixels, 32-bit ARGB words, row by row from the top.
extern const int kWindowIconSide;
extern const std::uint32_t kWindowIconPixels[];

}  // namespace krel
