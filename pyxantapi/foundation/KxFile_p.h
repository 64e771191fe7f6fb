#pragma once
// Internal to the file classes: between the library's path text and the names the file
// system takes. Not part of the library's interface.
#include <string>

#include "KxString.h"

// UTF-8 name for the file system. Backslashes become '/': names from workspaces and
// command files written on Windows must still resolve, and a literal backslash in a
// file name is not something this program creates.
std::string KxNativePath(const KxString& path);
std::string KxNativePath(const char16_t* path);
KxString KxFromNativePath(const std::string& path);

// The byte rule of the binary test: anything but tab, LF, CR or 32..254 is binary.
bool KxHasBinaryByte(const unsigned char* bytes, size_t count);
