#pragma once
// Readable forms of library text for test expectations and failure messages.
#include <string>

#include "KxString.h"

// The UTF-16 units as they are; a null string reads "<null>" so that it differs from "".
inline std::u16string U16(const KxString& s)
{
  return s.IsNull() ? std::u16string(u"<null>")
                    : std::u16string(~s, static_cast<size_t>(s.GetLength()));
}

// Unit by unit into bytes: the texts compared are ASCII.
inline std::string Narrow(const KxString& s)
{
  std::string out;
  for (int i = 0; i < s.GetLength(); ++i) out += static_cast<char>(s[i]);
  return out;
}
