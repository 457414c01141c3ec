#pragma once

#include <functional>
#include <string>

namespace krel {

// The long time format, built once at start from the user's locale.
struct TimeFormat {
  bool leadingZero = false;
  bool twelveHour = false;
  bool designatorFirst = false;
  std::string separator = ":";
  std::string am = "am";
  std::string pm = "pm";
};

// From the locale's strftime-style time format and its morning and afternoon
// designators (empty when the locale has none).
TimeFormat TimeFormatFromLocaleData(const std::string& tFmt, const std::string& tFmtAmPm,
                                    const std::string& am, const std::string& pm);

// From the user's locale, without touching the program's own locale.
TimeFormat TimeFormatFromUserLocale();

// The format as a font can show it: a separator it cannot draw becomes ":", and
// morning and afternoon words it cannot draw give the 24-hour clock.
TimeFormat DrawableWith(TimeFormat format, const std::function<bool(const std::string&)>& canDraw);

std::string FormatTime(const TimeFormat& format, int hour, int minute, int second);

}  // namespace krel
