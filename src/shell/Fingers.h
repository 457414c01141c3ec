#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace krel {

// What fingers on a touch screen mean, read from SDL's finger events: a tap on a
// point, or a swipe in one of four directions. Distances count in the screen's points
// (CSS pixels in the page), so that a swipe is as long on any screen.
class Fingers {
 public:
  // A swipe counts once its finger has moved this far from where it went down.
  static constexpr float kSwipePoints = 24;
  // A finger held longer than this is no tap when it lifts.
  static constexpr std::uint32_t kLongPressMs = 500;

  struct Gesture {
    enum class Kind { None, Tap, Swipe };
    Kind kind = Kind::None;
    SDL_FPoint at{};             // a tap's point, 0..1 over the window
    std::uint8_t direction = 0;  // a swipe's input:: bit
  };

  // The gesture `f` completes, if any. `span` is the size in screen points of the
  // window the finger's 0..1 coordinates cover.
  Gesture Read(const SDL_TouchFingerEvent& f, SDL_FPoint span);
  // Forgets the fingers down now: their later events mean nothing.
  void Reset() { down_.clear(); }

 private:
  struct Finger {
    SDL_FingerID id;
    SDL_FPoint start;
    std::uint32_t since;
    // Swiped already, or shared the screen with another finger: it means nothing more.
    bool spent;
  };

  std::vector<Finger> down_;
};

}  // namespace krel
