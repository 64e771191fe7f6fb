#include "platform/Fonts.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <mutex>

namespace platform {

namespace {
// The font configuration is loaded once and released at exit, so that it is not taken
// for a leak.
bool InitFontConfig()
{
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] {
    ok = FcInit() == FcTrue;
    if (ok) std::atexit([] { FcFini(); });
  });
  return ok;
}
}  // namespace

std::string FindFontFile(const std::string& family, bool bold, bool italic)
{
  if (!InitFontConfig()) return std::string();
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return std::string();
  if (!family.empty())
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string path;
  FcChar8* file = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
    path = reinterpret_cast<const char*>(file);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return path;
}

}  // namespace platform
