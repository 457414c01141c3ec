#pragma once

namespace krel {

class Host;
struct GameState;

// Both end play and start a pause; they touch nothing but the phase and tick count.
void Die(GameState& state);
void CompleteLevel(GameState& state);

// The second half of a play tick: poll, turn, step, and the rules of the cell
// under the head.
void PlayUpdate(GameState& state, Host& host);

}  // namespace krel
