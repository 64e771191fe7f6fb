// Text-to-value conversions: the input is one text (property values, command parameters
// and settings arrive as text), read by every converter, and property values written
// back as text and read again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>
#include <string>

#include "FuzzSupport.h"
#include "KxArray.h"
#include "KxPropertyValue.h"
#include "KxStringConvert.h"
#include "KxVector.h"

namespace {

void IntList(const KxString& text)
{
  // A failed read leaves the caller's list as it was.
  KxIntArray list;
  list.Add(-7);
  list.Add(-8);
  if (!KxStringToIntList(text, list)) {
    fuzz::Check(list.GetCount() == 2 && list[0] == -7 && list[1] == -8, "list untouched");
    return;
  }
  fuzz::Check(list.GetCount() <= KX_INT_LIST_MAX, "list within its cap");
  // Checked by sorting a copy; very long lists (up to the cap) only for their range, so
  // that one such input does not dominate the run.
  std::vector<int> values;
  for (int i = 0; i < list.GetCount(); ++i) {
    fuzz::Check(list[i] >= 0, "list values not negative");
    if (list.GetCount() <= 100000) values.push_back(list[i]);
  }
  std::sort(values.begin(), values.end());
  fuzz::Check(std::adjacent_find(values.begin(), values.end()) == values.end(), "each value once");
}

void Scalars(const KxString& text)
{
  float f = 1.25f;
  double d = 1.25;
  int i = 3;
  if (!KxStringToFloat(text, &f)) fuzz::Check(f == 1.25f, "float untouched");
  if (!KxStringToDouble(text, &d)) fuzz::Check(d == 1.25, "double untouched");
  if (!KxStringToInt(text, &i)) fuzz::Check(i == 3, "int untouched");
  for (int commas = 0; commas < 2; ++commas) {
    KxVector v;
    KxVectorD vd;
    KxStringToVector(text, &v, commas != 0);
    KxStringToVectorD(text, &vd, commas != 0);
    for (int clamp = 0; clamp < 2; ++clamp) {
      unsigned char rgb[3] = {1, 2, 3};
      if (!KxStringToRGB(text, rgb, commas != 0, clamp != 0) && !clamp)
        fuzz::Check(rgb[0] == 1 && rgb[1] == 2 && rgb[2] == 3, "colour untouched");
    }
  }
}

void StringReaders(KxString text)
{
  text.IsNumeric(false);
  text.IsNumeric(true);
  text.ToInt(-1);
  text.ToInt64(-1);
  text.ToFloat(-1.0f);
  text.ToDouble(-1.0);
  text.ToBool(7);
  const int digit = text.FindFirstDigit();
  text.ExtractFloat(0);
  if (digit >= 0) text.ExtractFloat(digit);
  text.ExtractFloat(text.GetLength());
  text.CountIntegerWords();
  text.CountRealWords();
}

// A value read from text, written as text and read again, gives the same text: the
// written form is what workspaces store.
void PropertyValues(const KxString& text)
{
  for (int type = 0; type <= 13; ++type) {
    KxPropertyValue value(1);
    const bool stored = value.FromString(text, type);
    fuzz::Check(stored == (type <= 12), "type codes 0..12 accepted");
    const KxString written = value.ToString();
    KxPropertyValue again(1);
    again.FromString(written, value.GetType());
    fuzz::Check(again.GetType() == value.GetType(), "type read back");
    fuzz::Check(again.ToString() == written, "value read back");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const KxString text = fuzz::Text(std::string(reinterpret_cast<const char*>(data), size));
  IntList(text);
  Scalars(text);
  StringReaders(text);
  PropertyValues(text);
  return 0;
}
