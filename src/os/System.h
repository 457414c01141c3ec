#pragma once

#include <string>

namespace krel {

// What the operating system needs settled before SDL starts (SystemPosix.cpp,
// SystemWindows.cpp). On Windows: a sound driver that cannot stall the start when
// there is no sound device, and the end of the session taken as a quit request.
void PrepareSystem();

// Text for whoever started the program (--help, --version, a wrong option), on the
// terminal or console it was started from; on Windows, in a box when there is none.
// False when it could not be delivered (a full disk, a closed pipe), which has been
// told on the error stream: as GNU tools do, output that never arrived is an error.
bool ShowCommandLineText(const std::string& text, bool isError);

}  // namespace krel
