#pragma once
// A scratch folder of the benchmark process's own: made with mkdtemp under TMPDIR (or /tmp)
// on first use and removed, with whatever the benchmarks left in it, when the process ends,
// so that runs side by side never share a file and a skipped run leaves nothing behind.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace benchscratch {

inline const std::string& Folder();

inline void RemoveFolder()
{
  std::error_code ec;
  if (!Folder().empty()) std::filesystem::remove_all(Folder(), ec);
}

inline const std::string& Folder()
{
  static const std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/fekit-benchXXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
  }();
  // Registered once the name is made, so that it is still there when the folder goes.
  static const bool removed = (std::atexit(RemoveFolder), true);
  (void)removed;
  return folder;
}

// A file of the scratch folder (a name in the current folder when none could be made).
inline std::string Path(const std::string& name)
{
  return Folder().empty() ? name : Folder() + "/" + name;
}

}  // namespace benchscratch
