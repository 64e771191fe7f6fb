#pragma once
// The bridge between the library's text and Qt's: both hold UTF-16 units, so the
// conversion copies unit for unit, up to the first zero unit. Needs QtCore only, so the
// application's core can use it without the widgets.
#include <QString>

#include "KxString.h"

inline QString KxQToQString(const KxString& s)
{
  return QString::fromUtf16(~s);
}

inline KxString KxQToKxString(const QString& q)
{
  return KxString(reinterpret_cast<const char16_t*>(q.utf16()));
}
