/*
 * Writes the open box's caption and text into the page element with id "box".
 */
#include <emscripten.h>

#include "os/Announce.h"

namespace krel {

// When both are empty the caption goes as null, which the script reads as 0, so it empties the
// region.
void AnnounceBox(const std::string& caption, const std::string& text) {
  // clang-format off
  EM_ASM({
    const region = document.getElementById("box");
    if (region) region.textContent = $0 ? UTF8ToString($0) + "\n" + UTF8ToString($1) : "";
  }, caption.empty() && text.empty() ? nullptr : caption.c_str(), text.c_str());
  // clang-format on
}

}  // namespace krel
