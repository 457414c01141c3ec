/*
 * Desktop: sleeps on the thread until due; start steps do nothing.
 */
#include <thread>

#include "os/Sleep.h"

namespace krel {

void SleepUntil(std::chrono::steady_clock::time_point due) {
  std::this_thread::sleep_until(due);
}

void StartStepDone(const char*) {}

}  // namespace krel
