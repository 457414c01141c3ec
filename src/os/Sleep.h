#pragma once

#include <chrono>

namespace krel {

// Sleeps until `due` (a time already past returns at once on the desktop). In the
// browser the page must get its turn: the wait hands control back to the browser's
// event loop even when `due` is past, and the game's stack is kept across it
// (SleepThread.cpp, SleepWeb.cpp).
void SleepUntil(std::chrono::steady_clock::time_point due);

// The end of one step of the start. In the browser the start would otherwise be one
// task that freezes the page for its whole length: each step hands the browser its
// turn before the next, and is measured as a user timing, "krel start: <step>", from
// the end of the step before (the first from the program's start); the page hears of
// each by a "krelstartstep" event. Nothing on the desktop.
void StartStepDone(const char* step);

}  // namespace krel
