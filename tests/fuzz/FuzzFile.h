#pragma once
// The readers take paths: each input is written to one scratch file per
// fuzzing process, which the harness then hands to the reader.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "../FileBytes.h"

namespace fuzz {

// The one scratch file of the process (the first tag asked for names it). Not called
// ScratchPath: that one (FuzzSupport.h) makes a file per name, and with both headers in a
// unit a string literal would pick this overload.
inline const std::string& ScratchFile(const char* tag)
{
  static const std::string path =
      "/tmp/fekit-fuzz-" + std::string(tag) + "-" + std::to_string(getpid());
  // Removed when the process ends; registered after the name is made, so that the name is
  // still there then.
  static const bool removed = (std::atexit([] { std::remove(ScratchFile("").c_str()); }), true);
  (void)removed;
  return path;
}

inline bool WriteScratch(const std::string& path, const uint8_t* data, size_t size)
{
  return testfiles::WriteBytes(path, data, size);
}

// The whole file, or "" when it cannot be read.
inline std::string ReadScratch(const std::string& path)
{
  return testfiles::ReadBytes(path);
}

}  // namespace fuzz
