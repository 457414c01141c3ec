/*
 * A Windows time picture is turned into a strftime format by StrftimeFromWindowsPicture and then
 * read by the same TimeFormatFromLocaleData and FormatTime used for Linux data, with an empty
 * 12-hour format. h drops the hour's zero, HH keeps it, tt and t place the designator, and quoted
 * text is kept.
 */
#include <gtest/gtest.h>

#include "os/LocaleTime.h"
#include "presentation/TimeFormat.h"

// Windows gives the long time format as a picture ("h:mm:ss tt"); the clock must read
// as the same rules make it from a Linux locale.
namespace krel {
namespace {

TEST(TimePictureTest, WindowsLocalesReadAsOnLinux) {
  struct Case {
    const char* locale;
    const char* picture;
    const char* am;
    const char* pm;
    int h, m, s;
    const char* text;
  };
  const Case cases[] = {
      {"en-US", "h:mm:ss tt", "AM", "PM", 15, 4, 5, "3:04:05 PM"},
      {"en-US at midnight", "h:mm:ss tt", "AM", "PM", 0, 4, 5, "12:04:05 AM"},
      {"en-GB", "HH:mm:ss", "", "", 9, 15, 7, "09:15:07"},
      {"ru-RU", "H:mm:ss", "", "", 9, 15, 7, "9:15:07"},
      {"fi-FI", "H.mm.ss", "", "", 9, 15, 7, "9.15.07"},
      {"ko-KR", "tt h:mm:ss", "\xEC\x98\xA4\xEC\xA0\x84", "\xEC\x98\xA4\xED\x9B\x84", 15, 4, 5,
       "\xEC\x98\xA4\xED\x9B\x84 3:04:05"},
      {"padded 12h without designators", "hh:mm:ss tt", "", "", 15, 4, 5, "03:04:05 pm"},
      {"one-letter designator", "h:mm:ss t", "A", "P", 9, 15, 7, "9:15:07 A"},
      {"quoted words between the parts", "HH'h'mm'm'ss's'", "", "", 9, 15, 7, "09:15:07"},
      {"quoted separator", "HH' 'mm' 'ss", "", "", 9, 15, 7, "09 15 07"},
      {"a quote as the separator", "H''mm''ss", "", "", 9, 15, 7, "9'15'07"},
      {"minutes and seconds without zeros still get two digits", "H:m:s", "", "", 9, 5, 7,
       "9:05:07"},
  };
  for (const Case& c : cases) {
    // The 12-hour format is empty, so the designator comes only from tt or t in the converted
    // picture.
    const TimeFormat f =
        TimeFormatFromLocaleData(StrftimeFromWindowsPicture(c.picture), "", c.am, c.pm);
    EXPECT_EQ(FormatTime(f, c.h, c.m, c.s), c.text) << c.locale;
  }
}

}  // namespace
}  // namespace krel
