#pragma once
// Internal to the library: the printf-style members format their arguments the same way
// everywhere. Not part of the library's interface.
#include <cstdarg>

#include "KxString.h"

// Declares the KxString `text` holding the variable arguments formatted after `format`,
// which must be the calling function's last named parameter.
#define KX_FORMAT_VARARGS(text, format)                \
  KxString text;                                       \
  do {                                                 \
    va_list kxFormatArgs;                              \
    va_start(kxFormatArgs, format);                    \
    text = KxString::FormattedV(format, kxFormatArgs); \
    va_end(kxFormatArgs);                              \
  } while (0)
