#pragma once
// The bridge between the library's text and Qt's: both hold UTF-16 units, so the
// conversion copies unit for unit, up to the first zero unit, with no decoding step (a
// byte-order mark or a lone surrogate passes as it is). Needs QtCore only, so the
// application's core can use it without the widgets.
#include <QString>

#include "KxString.h"

// A null or empty text gives an empty QString that is not null.
inline QString KxQToQString(const KxString& s)
{
  const char16_t* text = ~s;
  int length = 0;
  while (text[length]) length++;
  return QString(reinterpret_cast<const QChar*>(text), length);
}

// A null QString gives a null KxString; an empty one an empty KxString with a buffer.
inline KxString KxQToKxString(const QString& q)
{
  if (q.isNull()) return KxString();
  return KxString(reinterpret_cast<const char16_t*>(q.utf16()));
}
