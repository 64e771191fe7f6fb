#pragma once
// The readers take paths: each input is written to one scratch file per
// fuzzing process, which the harness then hands to the reader.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace fuzz {

inline const std::string& ScratchPath(const char* tag)
{
  static const std::string path =
      "/tmp/fekit-fuzz-" + std::string(tag) + "-" + std::to_string(getpid());
  return path;
}

inline bool WriteScratch(const std::string& path, const uint8_t* data, size_t size)
{
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace fuzz
