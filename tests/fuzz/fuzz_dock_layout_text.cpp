// The dock layout text of a main window, as stored in the settings: the input is read as
// UTF-8 text. Checks: a text that reads writes a text that reads back to the same layout,
// and writing that layout again gives the same text.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "KxQDockLayoutText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
  KxQDockLayout layout;
  int lines = 0;
  if (!KxQDockLayoutText::Read(text, &layout, &lines)) return 0;
  if (lines != 11) std::abort();
  const QString written = KxQDockLayoutText::Write(layout);
  KxQDockLayout again;
  if (!KxQDockLayoutText::Read(written, &again) || !(again == layout)) std::abort();
  if (KxQDockLayoutText::Write(again) != written) std::abort();
  return 0;
}
