#include <emscripten.h>

#include "os/Sleep.h"

namespace krel {

namespace {
// performance.now() at the end of the last step of the start.
double stepStart = emscripten_get_now();
}  // namespace

void SleepUntil(std::chrono::steady_clock::time_point due) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
  // Even a wait that is already over yields: a loop that never returned to the
  // browser would freeze the page.
  emscripten_sleep(static_cast<unsigned>(left.count() > 0 ? left.count() : 0));
}

void StartStepDone(const char* step) {
  // clang-format off
  EM_ASM({
    const step = UTF8ToString($0);
    performance.measure('krel start: ' + step, {start: $1, end: performance.now()});
    dispatchEvent(new CustomEvent('krelstartstep', {detail: step}));
  }, step, stepStart);
  // clang-format on
  emscripten_sleep(0);
  stepStart = emscripten_get_now();
}

}  // namespace krel
