/*
 * Turns a Windows time picture into a strftime format in one pass: each run of one repeated letter
 * becomes a single conversion, quoted text is copied with its percent signs doubled, and other
 * characters stay as written.
 */
#include "os/LocaleTime.h"

namespace krel {

std::string StrftimeFromWindowsPicture(const std::string& picture) {
  std::string out;
  for (std::size_t i = 0; i < picture.size();) {
    const char c = picture[i];
    std::size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    switch (c) {
      case 'h':
        out += run == 1 ? "%-I" : "%I";
        break;
      case 'H':
        out += run == 1 ? "%-H" : "%H";
        break;
      case 'm':
        out += "%M";
        break;
      case 's':
        out += "%S";
        break;
      case 't':
        out += "%p";
        break;
      case '\'': {
        // Quoted text; two quotes in a row stand for one quote.
        run = 1;
        while (i + run < picture.size() && picture[i + run] != '\'') {
          out += picture[i + run] == '%' ? "%%" : std::string(1, picture[i + run]);
          ++run;
        }
        if (i + run < picture.size()) ++run;
        // With "''" the loop adds nothing and run ends at 2, so one quote is written; "'h'" ends
        // at 3 and writes only the h.
        if (run == 2) out += '\'';
        break;
      }
      default:
        out.append(run, c);
    }
    i += run;
  }
  return out;
}

}  // namespace krel
