/*
 * Drops every caption and text, so desktop builds announce nothing.
 */
#include "os/Announce.h"

namespace krel {

void AnnounceBox(const std::string&, const std::string&) {}

}  // namespace krel
