#include <cerrno>
#include <cstdio>
#include <cstring>

#include "os/System.h"

namespace krel {

void PrepareSystem() {}

bool ShowCommandLineText(const std::string& text, bool isError) {
  std::FILE* to = isError ? stderr : stdout;
  errno = 0;
  bool written = std::fputs(text.c_str(), to) >= 0 && std::fflush(to) == 0 && !std::ferror(to);
  int why = errno;
  // Closed here so that a failure only the close reports still counts.
  if (std::fclose(to) != 0) {
    written = false;
    if (why == 0) why = errno;
  }
  if (written) return true;
  if (!isError)
    std::fprintf(stderr, "krel: write error%s%s\n", why ? ": " : "", why ? std::strerror(why) : "");
  return false;
}

}  // namespace krel
