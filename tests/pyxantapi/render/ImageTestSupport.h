#pragma once
// Helpers of the image-file tests: running an outside reader and finding Python's
// imaging library.
#include <cstdio>
#include <string>

#include "KxColor.h"

// Runs a shell command; true when it ends with status 0. Output and errors go to `out`.
inline bool RunCommand(const std::string& command, std::string* out = nullptr)
{
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return false;
  char buffer[512];
  std::string text;
  while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
  const int status = pclose(pipe);
  if (out) *out = text;
  return status == 0;
}

// The interpreter that has PIL, or empty. The system interpreter is the one the Debian
// package serves; a python3 earlier on the PATH may lack it.
inline std::string PythonWithPIL()
{
  for (const char* candidate : {"python3", "/usr/bin/python3"})
    if (RunCommand(std::string(candidate) + " -c 'import PIL'")) return candidate;
  return std::string();
}

// Component 0 (red), 1 (green) or 2 (blue) of a pixel.
inline int Component(const KxColor3ub& p, int c)
{
  return c == 0 ? p.r : c == 1 ? p.g : p.b;
}
