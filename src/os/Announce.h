#pragma once

#include <string>

namespace krel {

// The open box's caption and text for a screen reader, which cannot read the drawn
// frame; empty ones when the box closes. In the browser the page holds them in a live
// region (AnnounceWeb.cpp); a desktop screen reader has no reach into the game's window,
// so there they go nowhere (AnnounceDesktop.cpp).
void AnnounceBox(const std::string& caption, const std::string& text);

}  // namespace krel
