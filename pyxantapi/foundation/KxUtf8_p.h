#pragma once
// Internal to the library: the UTF-8 form of a string, for text that leaves the library
// (file names, settings, XML, the trace file). Not part of the library's interface.
#include <string>

#include "KxString.h"
#include "platform/Text.h"

inline std::string KxUtf8(const KxString& text)
{
  return platform::Utf16ToUtf8(~text, static_cast<size_t>(text.GetLength()));
}
