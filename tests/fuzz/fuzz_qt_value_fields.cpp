// The text of the numeric line edits of dialogs and panels: three numbers separated by
// commas or blanks, and byte colours. The input is read as UTF-8 text. Checks: what reads
// is written again and reads back to the same values, and colours stay within a byte.
#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "KxQUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
  for (bool commas : {true, false}) {
    double values[3];
    if (!KxQReadVectorText(text, commas, values)) continue;
    QString written;
    for (int i = 0; i < 3; i++) {
      if (std::isnan(values[i])) values[i] = 0.0;
      if (i) written += commas ? QStringLiteral(",  ") : QStringLiteral("  ");
      written += QString::number(values[i], 'g', 17);
    }
    double again[3];
    if (!KxQReadVectorText(written, commas, again)) std::abort();
    for (int i = 0; i < 3; i++)
      if (again[i] != values[i]) std::abort();
  }
  KxColor3ub color;
  if (KxQReadColorText(text, &color)) {
    KxColor3ub again;
    const QString written = QStringLiteral("%1 %2 %3").arg(color.r).arg(color.g).arg(color.b);
    if (!KxQReadColorText(written, &again) || !(again == color)) std::abort();
  }
  return 0;
}
