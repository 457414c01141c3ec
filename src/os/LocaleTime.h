#pragma once

#include <ctime>
#include <string>

namespace krel {

// What the user's locale says about the time of day, in strftime's terms on every
// system, so that one set of rules turns it into the clock's format.
struct LocaleTimeData {
  std::string format;      // the long time format, e.g. "%H:%M:%S"
  std::string amPmFormat;  // the 12-hour format that %r stands for; may be empty
  std::string am;          // the morning designator; empty when the locale has none
  std::string pm;
};

// Read from the user's locale without touching the program's own (LocaleTimePosix.cpp,
// LocaleTimeWindows.cpp).
LocaleTimeData UserLocaleTimeData();

// The local time of day now.
std::tm LocalTimeNow();

// A Windows time picture ("h:mm:ss tt", "HH'h'mm") in strftime's terms: h and hh the
// 12-hour clock without and with a leading zero, H and HH the 24-hour clock, m/mm and
// s/ss minutes and seconds, t/tt the designator, text in single quotes taken as it is.
std::string StrftimeFromWindowsPicture(const std::string& picture);

}  // namespace krel
