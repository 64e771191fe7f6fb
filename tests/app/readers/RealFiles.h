#pragma once
// The folder of solver-written files that the readers' tests read in place
// ($PX_REAL_DATA, else the shared folder of the machine), and whether one is there.
#include <cstdio>
#include <cstdlib>
#include <string>

namespace realfiles {

inline std::string Folder(const std::string& format)
{
  const char* env = std::getenv("PX_REAL_DATA");
  const std::string base = std::string(env ? env : "/work/shared/data/real") + "/";
  return format.empty() ? base : base + format + "/";
}

inline bool Exists(const std::string& path)
{
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f) std::fclose(f);
  return f != nullptr;
}

}  // namespace realfiles
