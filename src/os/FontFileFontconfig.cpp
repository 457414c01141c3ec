#include <fontconfig/fontconfig.h>

#include "common/Errors.h"
#include "os/FontFile.h"

namespace krel {

std::string FindSansFontFile() {
  std::string file;
  // A configuration of our own, released again: nothing of fontconfig's stays behind.
  if (FcConfig* config = FcInitLoadConfigAndFonts()) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=ru"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcChar8* path = nullptr;
    FcCharSet* charset = nullptr;
    // Fontconfig falls back to any face at all; insist on Cyrillic letters.
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
        FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch &&
        FcCharSetHasChar(charset, 0x0416) && FcCharSetHasChar(charset, 0x044F))
      file = reinterpret_cast<const char*>(path);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
  }
  if (file.empty()) throw DisplayError("No sans-serif font with Cyrillic letters found");
  return file;
}

}  // namespace krel
