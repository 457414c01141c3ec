#include <windows.h>

#include "os/LocaleTime.h"
#include "os/Utf8Windows.h"

namespace krel {

namespace {

std::string LocaleText(LCTYPE item) {
  wchar_t text[128] = {};
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, text, 128) <= 0) return {};
  return Utf8FromWide(text);
}

}  // namespace

LocaleTimeData UserLocaleTimeData() {
  // The user's own settings (Region, "Long time"), which may differ from their
  // locale's defaults; the designators likewise.
  return {StrftimeFromWindowsPicture(LocaleText(LOCALE_STIMEFORMAT)), "", LocaleText(LOCALE_S1159),
          LocaleText(LOCALE_S2359)};
}

std::tm LocalTimeNow() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  std::tm out{};
  out.tm_hour = now.wHour;
  out.tm_min = now.wMinute;
  out.tm_sec = now.wSecond;
  out.tm_mday = now.wDay;
  out.tm_mon = now.wMonth - 1;
  out.tm_year = now.wYear - 1900;
  out.tm_wday = now.wDayOfWeek;
  return out;
}

}  // namespace krel
