#include <emscripten.h>

#include "os/SoundPermit.h"

namespace krel {

bool SoundMayOpen() {
  // SDL takes up the audio context it finds there.
  return EM_ASM_INT({ return !!(Module.SDL2 && Module.SDL2.audioContext); }) != 0;
}

}  // namespace krel
