#pragma once
// What the d3plot reader and library tests share: the count of the process's open files
// (a refused or closed database leaves none behind), the folder of the real files and the
// real files of the other formats.
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <string>
#include <vector>

namespace kittest {

inline int OpenFileCount()
{
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}

// The shared real files of one format folder (PX_REAL_DATA overrides the place).
inline std::string RealDataFolder(const std::string& format)
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real") + "/" + format;
}

// Every real file that is no d3plot database (none when the folder is not there).
inline std::vector<std::string> OtherRealFiles()
{
  std::vector<std::string> out;
  const std::string base = RealDataFolder("");
  std::error_code ec;
  if (!std::filesystem::is_directory(base, ec)) return out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(base)) {
    const std::string path = e.path().string();
    if (e.is_regular_file() && path.find("/lsdyna_d3plot/") == std::string::npos)
      out.push_back(path);
  }
  return out;
}

}  // namespace kittest
