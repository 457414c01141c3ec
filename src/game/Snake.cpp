#include "game/Snake.h"

#include <algorithm>

namespace krel {

Direction Opposite(Direction d) {
  switch (d) {
    case Direction::Up:
      return Direction::Down;
    case Direction::Down:
      return Direction::Up;
    case Direction::Left:
      return Direction::Right;
    case Direction::Right:
      break;
  }
  return Direction::Left;
}

std::array<Snake::Segment, Snake::kLayoutSegments> StartLayout(std::int32_t startX,
                                                               std::int32_t startY) {
  std::array<Snake::Segment, Snake::kLayoutSegments> layout{};
  std::size_t k = 0;
  bool upwards = false;
  for (std::int32_t i = 1; i <= 10; ++i) {
    for (std::int32_t j = 1; j <= 10; ++j)
      layout[k++] = {startX + i, upwards ? startY - j : startY - 11 + j};
    upwards = !upwards;
  }
  return layout;
}

Snake::Snake(std::int32_t liveSegments, std::int32_t startX, std::int32_t startY)
    : length(liveSegments) {
  // The whole layout is laid, live or not: the segments past the tail are where
  // the snake grows into.
  const auto layout = StartLayout(startX, startY);
  std::copy(layout.begin(), layout.end(), segments.begin() + 1);
}

void Snake::MoveOneCell() {
  if (length < 2) return;
  for (std::int32_t j = length; j >= 2; --j) segments[j] = segments[j - 1];
  Segment& head = segments[1];
  switch (direction) {
    case Direction::Up:
      --head.y;
      break;
    case Direction::Down:
      ++head.y;
      break;
    case Direction::Left:
      --head.x;
      break;
    case Direction::Right:
      ++head.x;
      break;
  }
}

void Snake::Grow() {
  // The store holds 110 segments: food beyond that still counts but adds no segment.
  if (length >= kMaxSegments) return;
  ++length;
  segments[length] = kParkedTail;
}

}  // namespace krel
