/*
 * Rebuilds the arguments from the UTF-16 command line, ignoring the narrow argv, and converts each
 * one to UTF-8.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "Arguments.h"
#include "os/Utf8Windows.h"

namespace krel::levelc {

std::vector<std::string> ArgumentsInUtf8(int, char**) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  // If the split fails, no arguments at all come back, not even the program's name.
  if (!wide) return args;
  for (int i = 0; i < count; ++i) args.push_back(Utf8FromWide(wide[i]));
  LocalFree(wide);
  return args;
}

}  // namespace krel::levelc
