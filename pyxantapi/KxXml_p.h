#pragma once
// Internal to the XML classes: the text conversion TinyXML's UTF-8 strings need. Not part
// of the library's interface.
#include <string>

#include "KxString.h"

namespace kxxml {

// UTF-8 form of a text; the empty text when the conversion fails.
inline std::string Utf8(const KxString& text) {
  int n = 0;
  char* bytes = text.ToUTF8(&n);
  if (!bytes) return std::string();
  std::string out(bytes);
  delete[] bytes;
  return out;
}

}  // namespace kxxml
