#pragma once
// The readers take paths: each input is written to one scratch file per
// fuzzing process, which the harness then hands to the reader.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "../FileBytes.h"

namespace fuzz {

// The scratch folder of the process, made on first use and removed with what the
// readers wrote beside the input (companion files, output files) when the process ends.
inline const std::string& ScratchFolder()
{
  static const std::string folder = [] {
    const char* base = std::getenv("TMPDIR");
    std::string dir = std::string(base && *base ? base : "/tmp") + "/pxfuzz." +
                      std::to_string(static_cast<long>(getpid()));
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Made before the handler is registered, so it is destroyed after the handler ran.
    static const std::string removeAtExit = dir;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(removeAtExit, ignored);
    });
    return dir;
  }();
  return folder;
}

// The scratch file of a tag, in the process's folder. Not called ScratchPath: that one
// (FuzzSupport.h) takes a file name, and with both headers in a unit a string literal
// would pick this overload.
inline std::string ScratchFile(const char* tag)
{
  return ScratchFolder() + "/fekit-" + tag;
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
