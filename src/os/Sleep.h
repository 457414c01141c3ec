#pragma once

#include <chrono>

namespace krel {

// Sleeps until `due` (a time already past returns at once on the desktop). In the
// browser the page must get its turn: the wait hands control back to the browser's
// event loop even when `due` is past, and the game's stack is kept across it
// (SleepThread.cpp, SleepWeb.cpp).
void SleepUntil(std::chrono::steady_clock::time_point due);

}  // namespace krel
