/*
 * Prepares nothing; prints command-line text to stderr for errors, stdout otherwise.
 */
#include <cstdio>

#include "shell/System.h"

namespace krel {

void PrepareSystem() {}

void ShowCommandLineText(const std::string& text, bool isError) {
  std::fputs(text.c_str(), isError ? stderr : stdout);
}

}  // namespace krel
