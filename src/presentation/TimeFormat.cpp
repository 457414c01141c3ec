#include "presentation/TimeFormat.h"

#include <cstdio>
#include <cstring>

#include "os/LocaleTime.h"

namespace krel {

namespace {

// Assigned from a string object: GCC 12 warns falsely (-Wrestrict) on a literal here.
const std::string kPlainSeparator = ":";

// %r, %T and %R stand for whole formats; spell them out so the parts can be found.
std::string Expanded(const std::string& fmt, const std::string& ampmFmt) {
  std::string out;
  for (std::size_t i = 0; i < fmt.size(); ++i) {
    if (fmt[i] != '%' || i + 1 >= fmt.size()) {
      out += fmt[i];
      continue;
    }
    const char c = fmt[++i];
    if (c == 'r')
      out += ampmFmt.empty() ? "%I:%M:%S %p" : ampmFmt;
    else if (c == 'T')
      out += "%H:%M:%S";
    else if (c == 'R')
      out += "%H:%M";
    else
      out += std::string("%") + c;
  }
  return out;
}

}  // namespace

TimeFormat TimeFormatFromLocaleData(const std::string& tFmt, const std::string& tFmtAmPm,
                                    const std::string& am, const std::string& pm) {
  TimeFormat f;
  const std::string fmt = Expanded(tFmt, tFmtAmPm);
  std::size_t hourEnd = std::string::npos, minuteEnd = std::string::npos;
  std::size_t designatorAt = std::string::npos, hourAt = std::string::npos;
  for (std::size_t i = 0; i + 1 < fmt.size(); ++i) {
    if (fmt[i] != '%') continue;
    std::size_t j = i + 1;
    bool noPad = false;
    // Flags, then the E and O modifiers (another era, other digits): the number
    // itself is what the clock shows.
    for (; j < fmt.size() && std::strchr("-_0^#", fmt[j]); ++j)
      noPad |= fmt[j] == '-' || fmt[j] == '_';
    while (j < fmt.size() && (fmt[j] == 'E' || fmt[j] == 'O')) ++j;
    if (j >= fmt.size()) break;
    const char c = fmt[j];
    if (hourAt == std::string::npos && (c == 'H' || c == 'I' || c == 'k' || c == 'l')) {
      hourAt = i;
      hourEnd = j + 1;
      f.twelveHour = c == 'I' || c == 'l';
      f.leadingZero = !noPad && (c == 'H' || c == 'I');
    } else if (c == 'M' && hourEnd != std::string::npos && minuteEnd == std::string::npos) {
      const std::string sep = fmt.substr(hourEnd, i - hourEnd);
      if (!sep.empty()) f.separator = sep;
      minuteEnd = j + 1;
    } else if (c == 'S' && minuteEnd != std::string::npos) {
      // One separator serves both places: words such as hours and minutes would
      // read wrongly in either.
      if (fmt.compare(minuteEnd, i - minuteEnd, f.separator) != 0) f.separator = kPlainSeparator;
    } else if ((c == 'p' || c == 'P') && designatorAt == std::string::npos) {
      designatorAt = i;
    }
    i = j;
  }
  if (f.twelveHour) {
    if (!am.empty()) f.am = am;
    if (!pm.empty()) f.pm = pm;
  }
  f.designatorFirst =
      designatorAt != std::string::npos && hourAt != std::string::npos && designatorAt < hourAt;
  return f;
}

TimeFormat TimeFormatFromUserLocale() {
  const LocaleTimeData data = UserLocaleTimeData();
  return TimeFormatFromLocaleData(data.format, data.amPmFormat, data.am, data.pm);
}

TimeFormat DrawableWith(TimeFormat f, const std::function<bool(const std::string&)>& canDraw) {
  if (!canDraw(f.separator)) f.separator = kPlainSeparator;
  if (f.twelveHour && (!canDraw(f.am) || !canDraw(f.pm))) f.twelveHour = false;
  return f;
}

std::string FormatTime(const TimeFormat& f, int hour, int minute, int second) {
  int h = hour;
  if (f.twelveHour) h = hour % 12 == 0 ? 12 : hour % 12;
  char hh[8], ms[8], ss[8];
  std::snprintf(hh, sizeof hh, f.leadingZero ? "%02d" : "%d", h);
  std::snprintf(ms, sizeof ms, "%02d", minute);
  std::snprintf(ss, sizeof ss, "%02d", second);
  std::string time = std::string(hh) + f.separator + ms + f.separator + ss;
  if (!f.twelveHour) return time;
  const std::string& designator = hour < 12 ? f.am : f.pm;
  return f.designatorFirst ? designator + " " + time : time + " " + designator;
}

}  // namespace krel
