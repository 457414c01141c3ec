/*
 * Reads the environment's LC_TIME formats and designators through a locale object of its own; the
 * local time comes from localtime_r.
 */
#include <langinfo.h>
#include <locale.h>

#include "os/LocaleTime.h"

namespace krel {

LocaleTimeData UserLocaleTimeData() {
  locale_t loc = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
  if (!loc) loc = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
  if (!loc) return {"%H:%M:%S", "", "", ""};
  LocaleTimeData data{nl_langinfo_l(T_FMT, loc), nl_langinfo_l(T_FMT_AMPM, loc),
                      nl_langinfo_l(AM_STR, loc), nl_langinfo_l(PM_STR, loc)};
  // The texts belong to loc, so they are copied into the strings before it is freed.
  freelocale(loc);
  return data;
}

std::tm LocalTimeNow() {
  const std::time_t t = std::time(nullptr);
  std::tm out{};
  localtime_r(&t, &out);
  return out;
}

}  // namespace krel
