#include "vsy/vsy_CFormat_p.h"

#include <clocale>
#include <locale.h>

namespace {

// Switches the calling thread to the C locale for one call and back.
class CLocaleScope {
 public:
  CLocaleScope()
  {
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    if (cLocale) m_old = uselocale(cLocale);
  }
  ~CLocaleScope()
  {
    if (m_old) uselocale(m_old);
  }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t m_old = locale_t(0);
};

}  // namespace

int vsy_CFormatPrint(FILE* stream, const char* format, ...)
{
  CLocaleScope scope;
  va_list args;
  va_start(args, format);
  int n = std::vfprintf(stream, format, args);
  va_end(args);
  return n;
}

int vsy_CFormatString(char* buffer, size_t size, const char* format, ...)
{
  CLocaleScope scope;
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, size, format, args);
  va_end(args);
  return n;
}

int vsy_CFormatScan(const char* text, const char* format, ...)
{
  CLocaleScope scope;
  va_list args;
  va_start(args, format);
  int n = std::vsscanf(text, format, args);
  va_end(args);
  return n;
}

int vsy_CFormatFileScan(FILE* stream, const char* format, ...)
{
  CLocaleScope scope;
  va_list args;
  va_start(args, format);
  int n = std::vfscanf(stream, format, args);
  va_end(args);
  return n;
}
