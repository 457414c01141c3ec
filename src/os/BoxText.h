#pragma once

#include <string>

namespace krel {

// Text written for an 80-column terminal, laid out for a box that wraps its lines at
// its own width: a line that ended only because the next word would not have fitted
// is joined to the next one, so that the box breaks it where it needs to and nowhere
// else. Blank lines, short lines and indented lines keep their breaks; the last line
// break goes.
std::string TextForABox(const std::string& terminalText);

}  // namespace krel
