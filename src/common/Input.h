#pragma once

#include <cstdint>

namespace krel::input {

// The five input states the rules poll, as bits: the keyboard's and the pads' held
// keys and buttons together.
inline constexpr std::uint8_t kUp = 0x01;
inline constexpr std::uint8_t kDown = 0x02;
inline constexpr std::uint8_t kLeft = 0x04;
inline constexpr std::uint8_t kRight = 0x08;
inline constexpr std::uint8_t kConfirm = 0x10;

}  // namespace krel::input
