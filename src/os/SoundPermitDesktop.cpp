#include "os/SoundPermit.h"

namespace krel {

bool SoundMayOpen() {
  return true;
}

}  // namespace krel
