#include <emscripten.h>

#include "os/Sleep.h"

namespace krel {

void SleepUntil(std::chrono::steady_clock::time_point due) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
  // Even a wait that is already over yields: a loop that never returned to the
  // browser would freeze the page.
  emscripten_sleep(static_cast<unsigned>(left.count() > 0 ? left.count() : 0));
}

}  // namespace krel
