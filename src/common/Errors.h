#pragma once

#include <stdexcept>

namespace krel {

// Errors carry the run-time's own text; only the idle pass catches them and shows
// them in the error box, so a failing tick simply stops where it failed.
class GameError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failed step of reading a level file, with the run-time's text for it.
class FileError : public GameError {
 public:
  using GameError::GameError;
};

// The screen or the face the game writes with could not be had: a failure of the
// machine's display, not of a level or of play.
class DisplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace krel
