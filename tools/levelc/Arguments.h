#pragma once

#include <string>
#include <vector>

namespace krel::levelc {

// The program's arguments in UTF-8, its own name first. Windows hands a program its
// command line in UTF-16 and a narrow argv in the code page, which loses every letter
// outside it (a folder named in Cyrillic on a Western system, say).
std::vector<std::string> ArgumentsInUtf8(int argc, char** argv);

}  // namespace krel::levelc
