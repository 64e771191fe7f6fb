/*
 * Turns user IDs into item indices, hashes UTF-16 text and builds KxString values from raw text.
 * The index made by KxCreateSortIndex is what KxConvertIDsToIndices searches through, so it must
 * be rebuilt when the IDs change. Nothing is kept between calls.
 */
#include "KxOUtils.h"

#include <new>
#include <string>

#include "KxOSort.h"
#include "KxObject.h"
#include "KxString.h"
#include "platform/Text.h"

bool KxConvertIDsToIndices(const int* ids, const int* sortIndex, int count, int* list,
                           int listCount)
{
  if (!ids || !sortIndex || !list || count < 1 || listCount < 1) return false;
  for (int k = 0; k < listCount; ++k) {
    int position = KxBinarySearchIntIndexed(ids, sortIndex, list[k], 0, count - 1, nullptr);
    if (position < 0)
      return KxReportDebugError("KxConvertIDsToIndices()", "KxOUtils", 1000,
                                "Refers to node with user defined ID = %d. No such ID exists.",
                                list[k]);
    // The search yields a place in ID order, and sortIndex turns that into an item index: with ids
    // 30, 10, 20 and sortIndex 1, 2, 0, ID 20 is found at position 1 and becomes 2.
    list[k] = sortIndex[position];
  }
  return true;
}

bool KxCreateSortIndex(const int* ids, int* sortIndex, int count)
{
  if (!ids || !sortIndex || count < 1) return false;
  if (KxIsSortedInt(ids, count, nullptr)) {
    for (int i = 0; i < count; ++i) sortIndex[i] = i;
    return true;
  }
  KxSortIndexInt(ids, sortIndex, count);
  return true;
}

unsigned int KxComputeHash(const unsigned short* units, int count)
{
  unsigned int h = 0;
  unsigned int a = 63689;
  for (int i = 0; units && i < count; ++i) {
    // Both products wrap modulo 2^32: units 1, 2 give 1, then 1 * 2634698159 + 2 = 2634698161.
    h = h * a + units[i];
    a *= 378551;
  }
  return h;
}

KxString KxStringFromUTF8(const char* text, int length)
{
  if (!text || length <= 0) return KxString(u"");
  bool ascii = true;
  for (int i = 0; i < length && ascii; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // Zero, tab and newline fall outside this range, so text holding them takes the decoding path
    // below, which stops at the first zero.
    ascii = c >= 32 && c <= 126;
  }
  if (ascii) {
    KxString s;
    std::u16string u(text, text + length);
    s.Set(u.c_str(), length);
    return s;
  }
  // The text is zero-terminated within `length` bytes at most.
  int n = 0;
  while (n < length && text[n]) ++n;
  std::u16string u = platform::Utf8ToUtf16(text, static_cast<size_t>(n));
  return KxString(u.c_str());
}

KxString KxStringFromUTF16(const unsigned short* units, int count)
{
  if (!units || count <= 0) return KxString(u"");
  std::u16string u(units, units + count);
  return KxString(u.c_str());  // ends at the first zero unit, if any
}

bool KxIsBigEndian()
{
  return false;
}

bool KxIsLittleEndian()
{
  return true;
}
