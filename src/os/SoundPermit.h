#pragma once

namespace krel {

// Whether the sound device may open now. A browser lets a page's sound start only with
// the player's first key or tap, and its audio, woken any earlier, held the page's main
// thread for most of a second: the page wakes it at that first key or tap (loading.js),
// and this says whether it has (SoundPermitWeb.cpp). Always on the desktop.
bool SoundMayOpen();

}  // namespace krel
