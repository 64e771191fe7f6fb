// Argument reading shared by the kit's command-line tools.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kittool {

// A file that reaches the size limit of the process fails its write ("File too large"),
// which the kit reports and undoes, rather than ending the tool in the middle of it. The
// first step of every tool.
inline void IgnoreFileSizeSignal()
{
  std::signal(SIGXFSZ, SIG_IGN);
}

// The only argument asks for the usage ("--help" or "-h"): the tool then answers with
// Help and does nothing else (a later "-h" can be an option of the tool's own).
inline bool AsksForHelp(int argc, char** argv)
{
  return argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
}

// The answer to AsksForHelp on standard output: one sentence on what the tool does, then
// its usage lines; the status 0.
inline int Help(const char* sentence, const char* usage)
{
  std::printf("%s\n%s", sentence, usage);
  return 0;
}

// A whole argument as an int in any base strtol accepts (0x10003 for packed orders);
// false for text with trailing characters or a value outside the int range.
inline bool ParseInt(const char* text, int* value)
{
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 0);
  if (errno != 0 || end == text || *end != '\0' || v < -2147483647L - 1 || v > 2147483647L)
    return false;
  *value = int(v);
  return true;
}

}  // namespace kittool
