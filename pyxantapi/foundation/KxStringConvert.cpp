#include "KxStringConvert.h"

#include <climits>
#include <iterator>
#include <map>
#include <string>

#include "KxArray.h"
#include "KxMath.h"
#include "KxString.h"
#include "KxVector.h"
#include "platform/Number.h"

namespace {

// Narrow copy for the scanner: units above 255 cannot be part of a number and become
// '?', which stops any conversion there.
std::string Narrow(const KxString& text)
{
  std::string s;
  const char16_t* p = ~text;
  for (; *p; p++) s.push_back(*p < 256 ? char(*p) : '?');
  return s;
}

bool IsSpace(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A small scanf over narrow text: white space in the format skips any white space,
// 'f' reads a floating-point number, 'd' an integer, any other character must match.
// Each converted value is handed to the sink at once. Returns the number converted.
template <class Sink>
int Scan(const std::string& text, const char* format, Sink sink)
{
  size_t pos = 0;
  int converted = 0;
  for (const char* f = format; *f; f++) {
    if (IsSpace(*f)) {
      while (pos < text.size() && IsSpace(text[pos])) pos++;
      continue;
    }
    if (*f == 'f' || *f == 'd') {
      while (pos < text.size() && IsSpace(text[pos])) pos++;
      size_t used = 0;
      if (*f == 'f') {
        double v = platform::ParseDouble(text.c_str() + pos, &used);
        if (used == 0) return converted;
        sink(converted, v);
      } else {
        // strtoll would also skip white space and accept a base prefix; scanf's "%d"
        // wants an optional sign and decimal digits right here.
        size_t k = pos;
        if (k < text.size() && (text[k] == '+' || text[k] == '-')) k++;
        if (k >= text.size() || text[k] < '0' || text[k] > '9') return converted;
        long long v = platform::ParseInt(text.c_str() + pos, &used, 10);
        if (used == 0) return converted;
        sink(converted, double(v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : v)));
      }
      pos += used;
      converted++;
      continue;
    }
    if (pos >= text.size() || text[pos] != *f) return converted;
    pos++;
  }
  return converted;
}

// A single number read with the scanner's "d" or "f" conversion.
template <typename T>
bool ReadOne(const KxString& text, const char* kind, T* value)
{
  if (text.IsBlank()) return false;
  double v = 0;
  if (Scan(Narrow(text), kind, [&](int, double x) { v = x; }) != 1) return false;
  *value = T(v);
  return true;
}

}  // namespace

bool KxStringToFloat(const KxString& text, float* value)
{
  return ReadOne(text, "f", value);
}

bool KxStringToDouble(const KxString& text, double* value)
{
  return ReadOne(text, "f", value);
}

bool KxStringToInt(const KxString& text, int* value)
{
  return ReadOne(text, "d", value);
}

bool KxStringToVector(const KxString& text, KxVector* v, bool commas)
{
  if (text.IsBlank()) return false;
  float* c[3] = {&v->x, &v->y, &v->z};
  return Scan(Narrow(text), commas ? " f , f , f " : " f f f ",
              [&](int i, double x) { *c[i] = float(x); }) == 3;
}

bool KxStringToVectorD(const KxString& text, KxVectorD* v, bool commas)
{
  if (text.IsBlank()) return false;
  double* c[3] = {&v->x, &v->y, &v->z};
  return Scan(Narrow(text), commas ? " f , f , f " : " f f f ",
              [&](int i, double x) { *c[i] = x; }) == 3;
}

int KxStringScanFloats(const KxString& text, float* values, int count)
{
  if (count <= 0 || count > 16 || text.IsBlank()) return 0;
  std::string format;
  for (int i = 0; i < count; i++) format += " f";
  return Scan(Narrow(text), format.c_str(), [&](int i, double x) { values[i] = float(x); });
}

bool KxStringToRGB(const KxString& text, unsigned char* rgb, bool commas, bool clamp)
{
  if (text.IsBlank()) return false;
  int values[3] = {0, 0, 0};
  if (Scan(Narrow(text), commas ? " d , d , d " : " d d d ",
           [&](int i, double x) { values[i] = int(x); }) != 3)
    return false;
  bool clamped = false;
  for (int& v : values) clamped = KxClamp(v, 0, 255) || clamped;
  if (clamped && !clamp) return false;
  for (int i = 0; i < 3; i++) rgb[i] = (unsigned char)values[i];
  return true;
}

bool KxStringToIntList(KxString text, KxIntArray& list)
{
  if (text.IsBlank()) return false;
  bool more = false;
  KxString token = text.GetFirstToken(u',', &more);
  if (token.IsBlank()) return false;
  // Values already taken, as disjoint closed intervals keyed by their start: a range is
  // emitted minus what is covered, so memory follows the number of entries rather than
  // the number of values, and the output is capped before anything is allocated.
  std::map<int, int> covered;
  KxIntArray collected;
  long long total = 0;
  while (!token.IsBlank()) {
    int hyphen = token.Find(u'-', 0, true, true);
    KxString head = hyphen >= 0 ? token.Left(hyphen) : token;
    int first = 0, last = 0;
    if (head.IsBlank() || !KxStringToInt(head, &first)) return false;
    last = first;
    if (hyphen >= 0) {
      KxString tail = token.Mid(hyphen + 1);
      if (tail.IsBlank() || !KxStringToInt(tail, &last)) return false;
    }
    if (first <= last) {
      long long cur = first;
      while (cur <= last) {
        auto next = covered.upper_bound(int(cur));
        if (next != covered.begin()) {
          auto prev = std::prev(next);
          if (prev->second >= cur) {
            cur = (long long)prev->second + 1;
            continue;
          }
        }
        long long stop =
            next == covered.end() ? last : (next->first - 1 < last ? next->first - 1 : last);
        total += stop - cur + 1;
        if (total > KX_INT_LIST_MAX) return false;
        // Room for the whole run at once, and at least half as much again as there is:
        // a long range would otherwise regrow the list a thousand elements at a time,
        // and a list of single values one element at a time.
        int needed = collected.GetCount() + int(stop - cur + 1);
        if (needed > collected.GetCapacity()) {
          long long room = collected.GetCapacity() + collected.GetCapacity() / 2LL;
          if (room > KX_INT_LIST_MAX) room = KX_INT_LIST_MAX;
          if (room < needed) room = needed;
          if (!collected.Resize(int(room), -1, false)) return false;
        }
        for (long long v = cur; v <= stop; v++) collected.Add(int(v));
        cur = stop + 1;
      }
      // Record [first, last], merged with the intervals it touches.
      long long lo = first, hi = last;
      auto it = covered.upper_bound(first);
      if (it != covered.begin() && std::prev(it)->second + 1LL >= lo) --it;
      while (it != covered.end() && it->first <= hi + 1) {
        if (it->first < lo) lo = it->first;
        if (it->second > hi) hi = it->second;
        it = covered.erase(it);
      }
      covered[int(lo)] = int(hi);
    }
    token = text.GetNextToken(u',', &more);
  }
  int n = collected.GetCount();
  list.Free();
  if (n > 0) list.Attach(collected.Detach(), n);
  return true;
}

void KxStrCopyCat(char16_t* buffer, const char16_t* first, const char16_t* second, int size,
                  bool replace)
{
  if (!buffer || size <= 0) return;
  auto length = [&]() {
    int n = 0;
    while (n < size && buffer[n]) n++;
    return n;
  };
  int left = replace ? size - 1 : size - 1 - length();
  if (left >= 0 && first) {
    int at = replace ? 0 : length();
    int room = replace ? size : left;
    int k = 0;
    for (; k < room && at + k < size && first[k]; k++) buffer[at + k] = first[k];
    if (at + k < size) buffer[at + k] = 0;
    left = size - 1 - length();
  }
  if (left >= 0 && second) {
    int at = length();
    int k = 0;
    for (; k < left && at + k < size && second[k]; k++) buffer[at + k] = second[k];
    if (at + k < size) buffer[at + k] = 0;
  }
  buffer[size - 1] = 0;
}

void KxCutAtNewline(char16_t* text)
{
  if (!text) return;
  for (; *text; text++)
    if (*text == u'\n') *text = 0;
}

bool KxMakeIndicesZeroBased(int* values, int count)
{
  if (!values || count < 0) return false;
  // The lowest int has no index below it: it stays, as out of range as it was.
  for (int i = 0; i < count; i++)
    if (values[i] != INT_MIN) values[i] -= 1;
  return true;
}

bool KxTruthEquals(bool flag, int value)
{
  return flag ? value != 0 : value == 0;
}
