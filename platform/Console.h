#pragma once
// Console output: the process's standard output and error, UTF-8.
#include <string>

namespace platform {

void ConsoleWrite(const std::string& utf8);
void ConsoleWriteError(const std::string& utf8);
// True when standard output can be written to.
bool ConsoleAvailable();

}  // namespace platform
