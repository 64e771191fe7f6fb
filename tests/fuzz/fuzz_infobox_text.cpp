// The info box's custom text with its wrap directives, and the views' value format: both
// arrive from files (property groups) and commands. Byte 0 is the row width in pixels
// (from -8 up), byte 1 the width of one unit (0 to 15); the first line is the value
// format, the rest the custom text. Checks: only a format that converts exactly one
// floating value is taken, and formatting with it stays in bounds; every wrapped line
// ends, with at most one row per character and no more rows than its limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "KxInfoBox.h"
#include "KxViewManager.h"

namespace {

// Each unit `unit` pixels wide, plus a little for some first characters, so that
// widths are not all multiples of one number.
class FuzzInfoBoxMeasure : public KxTextMeasure {
 public:
  explicit FuzzInfoBoxMeasure(int unit) : m_unit(unit) {}
  int GetTextWidth(const KxString& text) override
  {
    const int n = text.GetLength();
    return m_unit * n + (n > 0 ? int(text[0] % 3) : 0);
  }

 private:
  int m_unit;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::Input in(data, size);
  const int width = int(in.Byte()) - 8;
  FuzzInfoBoxMeasure measure(in.Pick(16));
  const KxString format = fuzz::Text(in.Line());
  const KxString text = fuzz::Text(in.Rest());

  static KxViewManager manager(nullptr);
  if (manager.SetValueFormat(format)) {
    const KxString shown = KxString::Formatted(~manager.GetValueFormat(), -1.25e-7);
    if (shown.IsNull()) std::abort();
  }

  KxInfoBox box;
  box.SetCustomText(text);
  const KxStringArray& lines = box.GetCustomTextLines();
  if (lines.GetCount() < 1) std::abort();
  for (int i = 0; i < lines.GetCount(); i++) {
    int limit = 0;
    const bool has = KxInfoBox::HasWrapDirective(lines[i], &limit);
    const KxString stripped = KxInfoBox::StripWrapDirective(lines[i]);
    KxStringArray rows;
    if (KxInfoBox::WrapText(lines[i], &measure, width, &rows) != has) std::abort();
    if (!has) continue;
    if (rows.GetCount() > stripped.GetLength()) std::abort();
    if (limit > 0 && rows.GetCount() > limit) std::abort();
    if (KxInfoBox::GetNumWrappedRows(lines[i], &measure, width) < 1) std::abort();
  }
  KxStringArray exported;
  box.SetUserMode(true);
  box.GetInfoText(&exported);
  if (exported.GetCount() != lines.GetCount()) std::abort();
  return 0;
}
