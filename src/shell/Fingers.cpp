#include "shell/Fingers.h"

#include <algorithm>
#include <cmath>

#include "common/Input.h"

namespace krel {

Fingers::Gesture Fingers::Read(const SDL_TouchFingerEvent& f, SDL_FPoint span) {
  const auto finger =
      std::find_if(down_.begin(), down_.end(), [&](const Finger& d) { return d.id == f.fingerId; });
  if (f.type == SDL_FINGERDOWN) {
    if (finger != down_.end()) down_.erase(finger);  // its lift was never seen
    // Two fingers at once are a pinch or a slip: neither steers nor presses.
    const bool together = !down_.empty();
    for (Finger& d : down_) d.spent = true;
    down_.push_back({f.fingerId, {f.x, f.y}, f.timestamp, together});
    return {};
  }
  if (finger == down_.end()) return {};  // went down before the last Reset
  const float dx = (f.x - finger->start.x) * span.x;
  const float dy = (f.y - finger->start.y) * span.y;
  const bool moved = std::max(std::fabs(dx), std::fabs(dy)) >= kSwipePoints;
  Gesture g;
  if (!finger->spent && moved) {
    // At once, not at the lift: the snake turns while the finger still moves.
    const std::uint8_t way = std::fabs(dx) > std::fabs(dy) ? (dx > 0 ? input::kRight : input::kLeft)
                                                           : (dy > 0 ? input::kDown : input::kUp);
    g = {Gesture::Kind::Swipe, {}, way};
    finger->spent = true;
  } else if (f.type == SDL_FINGERUP && !finger->spent &&
             f.timestamp - finger->since <= kLongPressMs) {
    g = {Gesture::Kind::Tap, {f.x, f.y}, 0};
  }
  if (f.type == SDL_FINGERUP) down_.erase(finger);
  return g;
}

}  // namespace krel
