#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "SnakePlanner.h"
#include "game/LevelFormat.h"

namespace krel::planner {

// Whether a level can be won, found by playing it: the planner holds the keys and
// the game's own play update moves the snake, tick by tick, from the level's start.
struct Proof {
  bool won = false;
  std::vector<Move> moves;  // every step the snake took from the start, the first ones up
  int eaten = 0;
  Spot stuckAt{};   // the head where play ended without a win
  std::string why;  // in words, when not won
};

// Plays `level`'s start (1..10: the start table's row) on `grid`. Ends without a win
// after `maxSteps` steps, or sooner: when the planner's search for the next food has
// failed kGiveUpSearches times in a row (the snake wanders between tries to uncoil;
// no shipped level needs more than two), or when no food has been eaten for
// kStallSteps: a planner going round in circles finds nothing more.
// `trace`, when given, hears of every plan with a picture of the field and the snake,
// for whoever designs a level the planner can't win.
inline constexpr int kGiveUpSearches = 10;
inline constexpr int kStallSteps = 400;
using ProofTrace = std::function<void(const std::string&)>;
Proof ProveLevel(int level, const LevelGrid& grid, int maxSteps = 4000,
                 const ProofTrace& trace = {});

// The input state a player holds to make the move.
std::uint8_t KeyFor(Move m);

// The moves as the letters U, D, L and R.
std::string MoveLetters(const std::vector<Move>& moves);

}  // namespace krel::planner
