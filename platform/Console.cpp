/*
 * Sends strings by length, zero bytes included, to the standard streams and flushes after each.
 */
#include "platform/Console.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

void ConsoleWrite(const std::string& utf8)
{
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}

void ConsoleWriteError(const std::string& utf8)
{
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
  std::fflush(stderr);
}

bool ConsoleAvailable()
{
  // F_GETFD fails on a closed descriptor; nothing is written.
  return fcntl(STDOUT_FILENO, F_GETFD) != -1;
}

}  // namespace platform
