#pragma once
// The folder of solver-written files that the readers' tests read in place
// ($PX_REAL_DATA, else the shared folder of the machine), the public test suites, and
// whether a file is there.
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

// The models of a public test suite kept in its own folder tree ($PX_SUITE_DATA, else the
// shared folder of the machine), so that every INCLUDE of its decks resolves.
inline std::string Suite(const std::string& suite)
{
  const char* env = std::getenv("PX_SUITE_DATA");
  return std::string(env ? env : "/work/shared/data/suites") + "/" + suite + "/";
}

inline bool Exists(const std::string& path)
{
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f) std::fclose(f);
  return f != nullptr;
}

}  // namespace realfiles
