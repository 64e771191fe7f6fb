#pragma once
// Pins the fonts that tests see to the DejaVu directory alone, whatever else the machine
// has installed, so that text measures the same everywhere. Include this header in every
// test file that draws text: the pin is set while the program starts, before any font
// lookup loads the system's font configuration.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/FileSystem.h"

namespace pxtest {

inline std::string& PinnedFontConfig()
{
  static std::string path;
  return path;
}

inline bool PinTestFonts()
{
  std::string& conf = PinnedFontConfig();
  if (!conf.empty()) return true;
  conf = platform::MakeTempFile(platform::TempDir(), "pxfonts");
  FILE* f = conf.empty() ? nullptr : platform::OpenFile(conf, "wb");
  if (!f) return false;
  std::fprintf(f,
               "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
               "<fontconfig>\n  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
               "  <cachedir>%spxfonts-cache</cachedir>\n</fontconfig>\n",
               platform::TempDir().c_str());
  std::fclose(f);
  std::atexit([] { std::remove(PinnedFontConfig().c_str()); });
  return setenv("FONTCONFIG_FILE", conf.c_str(), 1) == 0;
}

inline const bool kFontsPinned = PinTestFonts();

}  // namespace pxtest
