// KxString storage, comparison, search, editing, numbers, tokenizing and encodings.
// Formatting and the text forms of numbers are in KxStringFormat.cpp.
#include "KxString.h"

#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "KxObject.h"
#include "KxOUtils.h"
#include "platform/Number.h"
#include "platform/Text.h"

namespace {

int CountUnits(const char16_t* s)
{
  int n = 0;
  while (s[n]) ++n;
  return n;
}

// A buffer of n units, or null after reporting the failure under the operation's name
// (a length beyond the int range counts as a failed allocation too).
char16_t* AllocUnits(long long n, const char* operation, unsigned int line)
{
  char16_t* buf = nullptr;
  if (n > 0 && n <= 2147483647 && !KxAllocationFailsNow())
    buf = new (std::nothrow) char16_t[static_cast<size_t>(n)];
  if (!buf) KxReportAllocError(operation, "KxString", line);
  return buf;
}

// The same for the narrow and byte copies.
char* AllocBytes(size_t n, const char* operation, unsigned int line)
{
  char* buf = KxAllocationFailsNow() ? nullptr : new (std::nothrow) char[n];
  if (!buf) KxReportAllocError(operation, "KxString", line);
  return buf;
}

// The white-space and control tests of the trimming functions; locale-independent.
bool IsWs(char16_t c)
{
  return platform::IsSpace(c);
}
bool IsCntrl(char16_t c)
{
  return c < 32 || (c >= 127 && c < 160);
}
// The narrower blank set of IsBlank and the word functions.
bool IsBlankUnit(char16_t c)
{
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}
bool IsDigit(char16_t c)
{
  return c >= u'0' && c <= u'9';
}
char16_t Upper(char16_t c)
{
  return platform::ToUpper(c);
}
char16_t Lower(char16_t c)
{
  return platform::ToLower(c);
}

const char16_t kEmpty[] = u"";

// Copies units for the numeric parsers: ASCII as is, anything else as a byte no number
// may contain, so parsing stops there.
std::string NarrowForParse(const char16_t* s, int n)
{
  std::string out(static_cast<size_t>(n), '\0');
  for (int i = 0; i < n; ++i)
    out[static_cast<size_t>(i)] = s[i] < 128 ? static_cast<char>(s[i]) : '\x01';
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Storage

KxString::KxString() = default;

KxString::KxString(const char* text)
{
  if (!text) return;
  size_t n = std::strlen(text);
  char16_t* buf = AllocUnits(static_cast<long long>(n) + 1, "KxString::KxString()", __LINE__);
  if (!buf) return;
  for (size_t i = 0; i < n; ++i) buf[i] = static_cast<unsigned char>(text[i]);
  buf[n] = 0;
  m_text = buf;
  m_length = static_cast<int>(n);
  m_capacity = static_cast<int>(n) + 1;
}

KxString::KxString(const char16_t* text)
{
  Set(text, -1);
}

KxString::KxString(const KxString& other)
{
  if (other.m_text) AssignExact(other.m_text, other.Length());
}

KxString::KxString(KxString&& other) noexcept
    : m_text(other.m_text), m_length(other.m_length), m_capacity(other.m_capacity)
{
  other.m_text = nullptr;
  other.m_length = 0;
  other.m_capacity = 0;
  other.m_tokenPos = 0;
}

KxString::~KxString()
{
  delete[] m_text;
  delete[] m_short;
}

void KxString::Free()
{
  delete[] m_text;
  m_text = nullptr;
  m_length = 0;
  m_capacity = 0;
}

int KxString::CountLength() const
{
  return CountUnits(m_text);
}

void KxString::AssignExact(const char16_t* text, int n)
{
  char16_t* buf = AllocUnits(static_cast<long long>(n) + 1, "KxString::operator=()", __LINE__);
  if (buf) {
    if (n) std::memcpy(buf, text, static_cast<size_t>(n) * sizeof(char16_t));
    buf[n] = 0;
  }
  delete[] m_text;  // after the copy: `text` may point into the old buffer
  m_text = buf;
  m_length = buf ? n : 0;
  m_capacity = buf ? n + 1 : 0;
}

void KxString::Set(const char16_t* text, int count)
{
  if (!text) {
    Free();
    return;
  }
  bool whole = count < 0;
  if (whole) count = CountUnits(text);
  if (count > 2147483646) {
    Free();
    return;
  }
  char16_t* buf = AllocUnits(static_cast<long long>(count) + 1, "KxString::Set()", __LINE__);
  if (!buf) {
    Free();
    return;
  }
  // The source may end before `count`: copy up to its terminator, keep the capacity.
  int n = 0;
  if (whole) {
    n = count;
    std::memcpy(buf, text, static_cast<size_t>(n) * sizeof(char16_t));
  } else {
    while (n < count && text[n]) {
      buf[n] = text[n];
      ++n;
    }
  }
  buf[n] = 0;
  delete[] m_text;
  m_text = buf;
  m_length = n;
  m_capacity = count + 1;
}

KxString& KxString::operator=(const KxString& other)
{
  if (this != &other) {
    if (other.m_text)
      AssignExact(other.m_text, other.Length());
    else
      Free();
  }
  m_tokenPos = 0;
  return *this;
}

KxString& KxString::operator=(KxString&& other) noexcept
{
  if (this != &other) {
    delete[] m_text;
    m_text = other.m_text;
    m_length = other.m_length;
    m_capacity = other.m_capacity;
    other.m_text = nullptr;
    other.m_length = 0;
    other.m_capacity = 0;
    other.m_tokenPos = 0;
  }
  m_tokenPos = 0;
  return *this;
}

KxString& KxString::operator=(const char16_t* text)
{
  Set(text, -1);
  m_tokenPos = 0;
  return *this;
}

KxString& KxString::operator=(const char* text)
{
  *this = KxString(text);
  return *this;
}

char16_t* KxString::GetBuffer()
{
  m_length = -1;
  return m_text;
}

void KxString::ReleaseBuffer()
{
  if (m_text) Set(m_text, -1);
}

int KxString::GetBufferLength()
{
  if (!m_text || m_capacity <= 0) return -1;
  for (int i = 0; i < m_capacity; ++i)
    if (m_text[i] == 0) return i;
  m_text[m_capacity - 1] = 0;
  return m_capacity - 1;
}

bool KxString::SetCapacity(int capacity)
{
  if (capacity == m_capacity) return true;
  if (capacity < 1) return false;
  char16_t* buf = AllocUnits(capacity, "KxString::SetCapacity()", __LINE__);
  if (!buf) return false;
  int len = Length();
  int n = len < capacity - 1 ? len : capacity - 1;
  if (n) std::memcpy(buf, m_text, static_cast<size_t>(n) * sizeof(char16_t));
  buf[n] = 0;
  buf[capacity - 1] = 0;
  bool cut = n < len;
  delete[] m_text;
  m_text = buf;
  m_capacity = capacity;
  m_length = cut ? -1 : n;
  return true;
}

void KxString::SetAt(int index, char16_t c)
{
  m_text[index] = c;
  m_length = -1;
}

bool KxString::IsEmpty() const
{
  return !m_text || Length() == 0;
}

bool KxString::IsBlank() const
{
  if (!m_text) return true;
  for (const char16_t* p = m_text; *p; ++p)
    if (!IsBlankUnit(*p)) return false;
  return true;
}

// ---------------------------------------------------------------------------------------
// Narrow text (Latin-1)

const char* KxString::ShortChar()
{
  if (!m_text) return nullptr;
  int n = Length();
  for (int i = 0; i < n; ++i)
    if (m_text[i] > 255) return nullptr;
  char* buf = AllocBytes(static_cast<size_t>(n) + 1, "KxString::ShortChar()", __LINE__);
  if (!buf) return nullptr;
  for (int i = 0; i < n; ++i) buf[i] = static_cast<char>(m_text[i]);
  buf[n] = 0;
  delete[] m_short;
  m_short = buf;
  return m_short;
}

bool KxString::GetShortChar(char* buffer, int size) const
{
  if (!buffer || size < 0) return false;
  std::memset(buffer, 0, static_cast<size_t>(size));
  if (m_text) {
    for (int i = 0; i < size && m_text[i]; ++i) {
      if (m_text[i] > 255) break;
      buffer[i] = static_cast<char>(m_text[i]);
    }
  }
  buffer[size] = 0;
  return true;
}

// ---------------------------------------------------------------------------------------
// Concatenation

KxString KxString::Join(const KxString& a, const char16_t* b, int n)
{
  KxString r;
  int la = a.Length();
  char16_t* buf = AllocUnits(static_cast<long long>(la) + n + 1, "KxString::operator+()", __LINE__);
  if (!buf) return r;
  if (la) std::memcpy(buf, a.m_text, static_cast<size_t>(la) * sizeof(char16_t));
  if (n) std::memcpy(buf + la, b, static_cast<size_t>(n) * sizeof(char16_t));
  buf[la + n] = 0;
  r.m_text = buf;
  r.m_length = la + n;
  r.m_capacity = la + n + 1;
  return r;
}

void KxString::Append(const char16_t* text, int n)
{
  if (n <= 0) {
    if (!m_text && text) AssignExact(text, 0);
    return;
  }
  if (m_text && m_length >= 0 && m_length + n < m_capacity) {
    std::memmove(m_text + m_length, text, static_cast<size_t>(n) * sizeof(char16_t));
    m_length += n;
    m_text[m_length] = 0;
    return;
  }
  KxString joined = Join(*this, text, n);
  // A failed allocation (already reported) leaves the text as it was rather than empty.
  if (!joined.m_text) return;
  delete[] m_text;
  m_text = joined.m_text;
  m_length = joined.m_length;
  m_capacity = joined.m_capacity;
  joined.m_text = nullptr;
}

KxString KxString::operator+(const KxString& other) const
{
  if (!m_text) return other;
  if (!other.m_text) return *this;
  return Join(*this, other.m_text, other.Length());
}

KxString KxString::operator+(const char16_t* text) const
{
  if (!text) return *this;
  return Join(*this, text, CountUnits(text));
}

KxString KxString::operator+(const char* text) const
{
  return *this + KxString(text);
}

KxString operator+(const char16_t* text, const KxString& s)
{
  return KxString(text) + s;
}

KxString operator+(const char* text, const KxString& s)
{
  return KxString(text) + s;
}

KxString& KxString::AppendString(const KxString& other)
{
  int n = other.Length();
  if (m_length >= 0 && n == 0) return *this;
  if (!m_text && !other.m_text) return *this;
  // Self-append is safe: Append copies before it frees, and in place the source and the
  // target ranges do not overlap.
  Append(~other, n);
  return *this;
}

KxString& KxString::operator+=(const char16_t* text)
{
  int tokenPos = m_tokenPos;
  KxString joined = Join(*this, text ? text : kEmpty, text ? CountUnits(text) : 0);
  if (!joined.m_text) return *this;
  *this = joined;
  m_tokenPos = tokenPos;
  return *this;
}

KxString& KxString::operator+=(const char* text)
{
  KxString t(text);
  Append(~t, t.Length());
  return *this;
}

// ---------------------------------------------------------------------------------------
// Comparison

namespace {

int Sign(int v)
{
  return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

}  // namespace

int KxString::Compare(const KxString& other, int count) const
{
  if (!m_text || !other.m_text) {
    if (!m_text && !other.m_text) return 0;
    return m_text ? 1 : -1;
  }
  int la = Length();
  int lb = other.Length();
  int m = la < lb ? la : lb;
  if (count >= 0 && count < m) m = count;
  const char16_t* a = m_text;
  const char16_t* b = other.m_text;
  for (int i = 0; i < m; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  if (count >= 0 && m == count) return 0;
  return la == lb ? 0 : (la < lb ? -1 : 1);
}

int KxString::CompareNoCase(const KxString& other, int count) const
{
  if (!m_text || !other.m_text) {
    if (!m_text && !other.m_text) return 0;
    return m_text ? 1 : -1;
  }
  const char16_t* a = m_text;
  const char16_t* b = other.m_text;
  for (int i = 0; count < 0 || i < count; ++i) {
    char16_t x = Upper(a[i]);
    char16_t y = Upper(b[i]);
    if (x != y) return Sign(static_cast<int>(x) - static_cast<int>(y));
    if (x == 0) break;
  }
  return 0;
}

bool KxString::operator==(const KxString& other) const
{
  if (!m_text || !other.m_text) return !m_text && !other.m_text;
  if (m_length >= 0 && other.m_length >= 0 && m_length != other.m_length) return false;
  return Compare(other) == 0;
}

bool KxString::operator==(const char16_t* text) const
{
  if (!m_text || !text) return !m_text && !text;
  const char16_t* a = m_text;
  while (*a && *a == *text) {
    ++a;
    ++text;
  }
  return *a == *text;
}

bool KxString::operator==(const char* text) const
{
  if (!m_text || !text) return !m_text && !text;
  const char16_t* a = m_text;
  const unsigned char* b = reinterpret_cast<const unsigned char*>(text);
  while (*a && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

bool KxString::operator<(const KxString& other) const
{
  const char16_t* a = ~*this;
  const char16_t* b = ~other;
  while (*a && *a == *b) {
    ++a;
    ++b;
  }
  return *a < *b;
}

bool KxString::operator>(const KxString& other) const
{
  return other < *this;
}

bool KxString::StartsWith(const KxString& prefix) const
{
  if (!m_text || !prefix.m_text) return !m_text && !prefix.m_text;
  int p = prefix.Length();
  if (p > Length()) return false;
  return std::memcmp(m_text, prefix.m_text, static_cast<size_t>(p) * sizeof(char16_t)) == 0;
}

bool KxString::StartsWithNoCase(const KxString& prefix) const
{
  if (!m_text || !prefix.m_text) return !m_text && !prefix.m_text;
  return CompareNoCase(prefix, prefix.Length()) == 0;
}

// ---------------------------------------------------------------------------------------
// Search

int KxString::Find(const KxString& sub, int start, bool forward, bool caseSensitive) const
{
  int len = Length();
  int slen = sub.Length();
  if (len == 0 || slen == 0) return -1;
  if (start == -1) start = len - slen;
  if (start < 0 || start >= len || start + slen > len) return -1;
  const char16_t* s = sub.m_text;
  auto matches = [&](int i) {
    if (caseSensitive)
      return std::memcmp(m_text + i, s, static_cast<size_t>(slen) * sizeof(char16_t)) == 0;
    for (int k = 0; k < slen; ++k)
      if (Upper(m_text[i + k]) != Upper(s[k])) return false;
    return true;
  };
  if (forward) {
    const int last = len - slen;
    if (caseSensitive) {
      const char16_t first = s[0];
      for (int i = start; i <= last; ++i)
        if (m_text[i] == first && matches(i)) return i;
    } else {
      for (int i = start; i <= last; ++i)
        if (matches(i)) return i;
    }
  } else {
    for (int i = start; i >= 0; --i)
      if (matches(i)) return i;
  }
  return -1;
}

int KxString::Find(char16_t c, int start, bool forward, bool caseSensitive) const
{
  int len = Length();
  if (start == -1) start = len - 1;
  if (start < 0 || start >= len) return -1;
  if (caseSensitive) {
    if (forward) {
      for (int i = start; i < len; ++i)
        if (m_text[i] == c) return i;
    } else {
      for (int i = start; i >= 0; --i)
        if (m_text[i] == c) return i;
    }
    return -1;
  }
  char16_t lc = Lower(c);
  if (forward) {
    for (int i = start; i < len; ++i)
      if (Lower(m_text[i]) == lc) return i;
  } else {
    for (int i = start; i >= 0; --i)
      if (Lower(m_text[i]) == lc) return i;
  }
  return -1;
}

int KxString::Count(char16_t c, int start, bool forward) const
{
  int len = Length();
  if (start == -1) start = len - 1;
  if (start < 0 || start >= len) return 0;
  int n = 0;
  if (forward) {
    for (int i = start; i < len; ++i) n += m_text[i] == c;
  } else {
    for (int i = start; i >= 0; --i) n += m_text[i] == c;
  }
  return n;
}

bool KxString::Contains(const KxString& sub) const
{
  return Find(sub, 0, true, true) >= 0;
}

bool KxString::ContainsNoCase(const KxString& sub) const
{
  return Find(sub, 0, true, false) >= 0;
}

// ---------------------------------------------------------------------------------------
// Sub-strings

KxString KxString::SubString(int first, int last) const
{
  int len = Length();
  if (last < 0) last = len - 1;
  KxString r(kEmpty);
  if (first < 0 || first >= len || last < first || last >= len) return r;
  r.AssignExact(m_text + first, last - first + 1);
  return r;
}

KxString KxString::Mid(int start, int count) const
{
  int len = Length();
  KxString r(kEmpty);
  if (start < 0 || start >= len || count == 0) return r;
  if (count < 0 || count > len - start) count = len - start;
  r.AssignExact(m_text + start, count);
  return r;
}

KxString KxString::Left(int count) const
{
  if (count < 0) count = -1;
  return Mid(0, count);
}

KxString KxString::Right(int count) const
{
  if (count < 0) return KxString(kEmpty);
  int len = Length();
  int start = len - count;
  if (start < 0) start = 0;
  return Mid(start, count);
}

// ---------------------------------------------------------------------------------------
// Case

void KxString::MakeLower()
{
  if (!m_text) return;
  int n = Length();
  for (int i = 0; i < n; ++i) m_text[i] = Lower(m_text[i]);
  m_length = n;
}

void KxString::MakeUpper()
{
  if (!m_text) return;
  int n = Length();
  for (int i = 0; i < n; ++i) m_text[i] = Upper(m_text[i]);
  m_length = n;
}

KxString KxString::ToLower() const
{
  KxString r(*this);
  r.MakeLower();
  return r;
}

KxString KxString::ToUpper() const
{
  KxString r(*this);
  r.MakeUpper();
  return r;
}

void KxString::Capitalize()
{
  if (!m_text) return;
  int n = Length();
  for (int i = 0; i < n; ++i)
    m_text[i] = (i == 0 || m_text[i - 1] == u' ') ? Upper(m_text[i]) : Lower(m_text[i]);
  m_length = n;
}

void KxString::CapitalizeFirst()
{
  if (!m_text) return;
  int n = Length();
  for (int i = 0; i < n; ++i) m_text[i] = i == 0 ? Upper(m_text[i]) : Lower(m_text[i]);
  m_length = n;
}

// ---------------------------------------------------------------------------------------
// Trimming

void KxString::TrimLeft(bool controlChars)
{
  if (!m_text) return;
  int n = Length();
  int k = 0;
  while (k < n && (IsWs(m_text[k]) || (controlChars && IsCntrl(m_text[k])))) ++k;
  if (k) std::memmove(m_text, m_text + k, static_cast<size_t>(n - k + 1) * sizeof(char16_t));
  m_length = n - k;
}

void KxString::TrimRight(bool controlChars)
{
  if (!m_text) return;
  int n = Length();
  while (n > 0 && (IsWs(m_text[n - 1]) || (controlChars && IsCntrl(m_text[n - 1])))) --n;
  m_text[n] = 0;
  m_length = n;
}

void KxString::Trim(bool controlChars)
{
  if (!m_text) return;
  TrimLeft(controlChars);
  TrimRight(controlChars);
}

KxString KxString::Trimmed() const
{
  KxString r(*this);
  r.Trim(false);
  return r;
}

void KxString::SimplifyWhiteSpace()
{
  if (!m_text) return;
  Trim(false);
  int n = Length();
  int w = 0;
  for (int i = 0; i < n; ++i) {
    char16_t c = m_text[i] == u'\t' ? u' ' : m_text[i];
    if (c == u' ' && w > 0 && m_text[w - 1] == u' ') continue;
    m_text[w++] = c;
  }
  m_text[w] = 0;
  m_length = w;
}

// ---------------------------------------------------------------------------------------
// Editing

int KxString::Remove(char16_t c)
{
  int n = Length();
  if (n == 0) return 0;
  int removed = 0;
  for (int i = 0; i < n; ++i) removed += m_text[i] == c;
  if (!removed) return 0;
  std::u16string kept;
  kept.reserve(static_cast<size_t>(n - removed));
  for (int i = 0; i < n; ++i)
    if (m_text[i] != c) kept.push_back(m_text[i]);
  AssignExact(kept.data(), static_cast<int>(kept.size()));
  return removed;
}

int KxString::Replace(char16_t find, char16_t replacement, int maxCount, bool caseSensitive)
{
  int n = Length();
  if (n == 0) return 0;
  int done = 0;
  char16_t lf = Lower(find);
  for (int i = 0; i < n && (maxCount <= 0 || done < maxCount); ++i) {
    bool hit = caseSensitive ? m_text[i] == find : Lower(m_text[i]) == lf;
    if (hit) {
      m_text[i] = replacement;
      ++done;
    }
  }
  if (replacement == 0 && done) m_length = -1;
  return done;
}

int KxString::Replace(const KxString& find, const KxString& replacement, int maxCount,
                      bool caseSensitive)
{
  if (maxCount < 0 || find.IsEmpty()) return 0;
  int idx = Find(find, 0, true, caseSensitive);
  if (idx < 0) return 0;
  int len = Length();
  int flen = find.Length();
  int rlen = replacement.Length();
  std::u16string out;
  out.reserve(static_cast<size_t>(len) + static_cast<size_t>(rlen));
  int pos = 0;
  int done = 0;
  while (idx >= 0 && (maxCount == 0 || done < maxCount)) {
    out.append(m_text + pos, static_cast<size_t>(idx - pos));
    out.append(~replacement, static_cast<size_t>(rlen));
    pos = idx + flen;
    ++done;
    idx = pos < len ? Find(find, pos, true, caseSensitive) : -1;
  }
  out.append(m_text + pos, static_cast<size_t>(len - pos));
  AssignExact(out.data(), static_cast<int>(out.size()));
  return done;
}

char16_t* KxString::Truncate(int index)
{
  if (!m_text) return nullptr;
  m_text[index] = 0;
  m_length = -1;
  return m_text;
}

bool KxString::TruncateAt(char16_t c, int start, bool forward)
{
  int idx = Find(c, start, forward, true);
  if (idx < 0) return false;
  m_text[idx] = 0;
  m_length = -1;
  return true;
}

bool KxString::TruncateAt(char c, int start, bool forward)
{
  return TruncateAt(static_cast<char16_t>(static_cast<unsigned char>(c)), start, forward);
}

bool KxString::TruncateAt(const KxString& sub, int start, bool forward)
{
  int idx = Find(sub, start, forward, true);
  if (idx < 0) return false;
  m_text[idx] = 0;
  m_length = -1;
  return true;
}

bool KxString::Pad(int length, char16_t fill, bool atEnd, bool cut)
{
  if (length < 0) return false;
  int len = Length();
  if (len == length) return true;
  if (len < length) {
    char16_t* buf = AllocUnits(static_cast<long long>(length) + 1, "KxString::Pad()", __LINE__);
    if (!buf) return false;
    int pad = length - len;
    char16_t* text = buf + (atEnd ? 0 : pad);
    char16_t* run = buf + (atEnd ? len : 0);
    if (len) std::memcpy(text, m_text, static_cast<size_t>(len) * sizeof(char16_t));
    for (int i = 0; i < pad; ++i) run[i] = fill;
    buf[length] = 0;
    delete[] m_text;
    m_text = buf;
    m_length = fill ? length : -1;
    m_capacity = length + 1;
    return true;
  }
  if (cut) {
    m_text[length] = 0;
    m_length = -1;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Numbers and truth values

bool KxString::IsNumeric(bool allowD) const
{
  int n = Length();
  if (n == 0) return false;
  int first = -1, last = -1;
  for (int i = 0; i < n; ++i) {
    char16_t c = m_text[i];
    if (IsWs(c)) continue;
    bool ok = IsDigit(c) || c == u'+' || c == u'-' || c == u'.' || c == u'E' || c == u'e' ||
              (allowD && (c == u'd' || c == u'D'));
    if (!ok) return false;
    if (first < 0) first = i;
    last = i;
  }
  for (int i = first + 1; first >= 0 && i < last; ++i)
    if (IsWs(m_text[i])) return false;
  return true;
}

int KxString::ToInt(int defaultValue) const
{
  long long v = ToInt64(defaultValue);
  // Out-of-range numbers are clamped rather than wrapped.
  if (v > 2147483647LL) return 2147483647;
  if (v < -2147483647LL - 1) return -2147483647 - 1;
  return static_cast<int>(v);
}

long long KxString::ToInt64(long long defaultValue) const
{
  int n = Length();
  if (n == 0) return defaultValue;
  std::string s = NarrowForParse(m_text, n);
  size_t used = 0;
  long long v = platform::ParseInt(s.c_str(), &used);
  return used ? v : defaultValue;
}

double KxString::ToDouble(double defaultValue) const
{
  int n = Length();
  if (n == 0) return defaultValue;
  std::string s = NarrowForParse(m_text, n);
  size_t used = 0;
  double v = platform::ParseDouble(s.c_str(), &used);
  for (int i = static_cast<int>(used); i < n; ++i)
    if (!IsWs(m_text[i])) return defaultValue;
  return used ? v : 0.0;
}

float KxString::ToFloat(float defaultValue) const
{
  // The default survives the round trip through double unchanged.
  return static_cast<float>(ToDouble(defaultValue));
}

unsigned char KxString::ToBool(unsigned char defaultValue) const
{
  if (IsBlank()) return 255;
  switch (m_text[0]) {
    case u'1':
    case u'T':
    case u'Y':
    case u't':
    case u'y':
      return 1;
    case u'0':
    case u'F':
    case u'N':
    case u'f':
    case u'n':
      return 0;
    default:
      return defaultValue;
  }
}

int KxString::FindFirstDigit() const
{
  int n = Length();
  for (int i = 0; i < n; ++i) {
    if (IsDigit(m_text[i])) {
      if (i > 0 && (m_text[i - 1] == u'+' || m_text[i - 1] == u'-')) return i - 1;
      return i;
    }
  }
  return -1;
}

float KxString::ExtractFloat(int start) const
{
  int n = Length();
  if (start < 0 || start >= n) return FLT_MAX;
  int i = start;
  while (i < n && !IsDigit(m_text[i])) ++i;
  if (i >= n) return FLT_MAX;
  int b = i;
  if (b > start && (m_text[b - 1] == u'+' || m_text[b - 1] == u'-')) --b;
  int e = i;
  while (e < n) {
    char16_t c = m_text[e];
    if (IsDigit(c) || c == u'.' || c == u'E' || c == u'e') {
      ++e;
    } else if ((c == u'+' || c == u'-') && (m_text[e - 1] == u'E' || m_text[e - 1] == u'e')) {
      ++e;
    } else {
      break;
    }
  }
  return Mid(b, e - b).ToFloat(FLT_MAX);
}

bool KxString::IncrementTrailingNumber(int amount)
{
  int n = Length();
  int b = n;
  while (b > 0 && IsDigit(m_text[b - 1])) --b;
  if (b == n || b == 0) return false;
  int zeros = 0;
  while (b + zeros < n - 1 && m_text[b + zeros] == u'0') ++zeros;
  std::string digits = NarrowForParse(m_text + b + zeros, n - b - zeros);
  std::string number;
  if (digits.size() <= 18) {
    // Fits a long long with room for any int amount.
    number = std::to_string(platform::ParseInt(digits.c_str()) + amount);
  } else {
    // A longer run is counted in decimal: it is larger than any int amount, so the sum
    // stays positive and only carries or borrows through the digits.
    number = digits;
    long long carry = amount;
    for (size_t i = number.size(); i-- > 0 && carry != 0;) {
      long long d = (number[i] - '0') + carry % 10;
      carry /= 10;
      if (d < 0) {
        d += 10;
        --carry;
      } else if (d > 9) {
        d -= 10;
        ++carry;
      }
      number[i] = static_cast<char>('0' + d);
    }
    if (carry > 0) number.insert(0, std::to_string(carry));
    number.erase(0, number.find_first_not_of('0'));
  }
  KxString r = Left(b);
  for (int i = 0; i < zeros; ++i) r += u'0';
  r += number.c_str();
  int tokenPos = m_tokenPos;
  *this = std::move(r);
  m_tokenPos = tokenPos;
  return true;
}

// ---------------------------------------------------------------------------------------
// Tokenizer

KxString KxString::CutToken(int end, int delimiterLength, bool* ended)
{
  KxString token(kEmpty);
  token.AssignExact(m_text + m_tokenPos, end - m_tokenPos);
  if (end < Length()) {
    m_tokenPos = end + delimiterLength;
    if (ended) *ended = true;
  } else {
    m_tokenPos = Length();
  }
  return token;
}

KxString KxString::GetNextToken(char16_t delimiter, bool* ended)
{
  int len = Length();
  if (ended) *ended = false;
  if (m_tokenPos >= len) return KxString();
  int i = m_tokenPos;
  while (i < len && m_text[i] != delimiter) ++i;
  return CutToken(i, 1, ended);
}

KxString KxString::GetNextToken(const KxString& delimiter, bool* ended)
{
  int len = Length();
  if (ended) *ended = false;
  if (m_tokenPos >= len) return KxString();
  int i = Find(delimiter, m_tokenPos, true, true);
  return CutToken(i >= 0 ? i : len, delimiter.Length(), ended);
}

KxString KxString::GetNextToken(char16_t delimiter, char16_t openQuote, char16_t closeQuote,
                                bool* ended)
{
  int len = Length();
  if (ended) *ended = false;
  if (m_tokenPos >= len) return KxString();
  bool quoted = false;
  int i = m_tokenPos;
  for (; i < len; ++i) {
    char16_t c = m_text[i];
    if (quoted) {
      if (c == closeQuote) quoted = false;
    } else if (c == openQuote) {
      quoted = true;
    } else if (c == delimiter) {
      break;
    }
  }
  return CutToken(i, 1, ended);
}

KxString KxString::GetFirstToken(char16_t delimiter, bool* ended)
{
  m_tokenPos = 0;
  return GetNextToken(delimiter, ended);
}

KxString KxString::GetFirstToken(const KxString& delimiter, bool* ended)
{
  m_tokenPos = 0;
  return GetNextToken(delimiter, ended);
}

KxString KxString::GetFirstToken(char16_t delimiter, char16_t openQuote, char16_t closeQuote,
                                 bool* ended)
{
  m_tokenPos = 0;
  return GetNextToken(delimiter, openQuote, closeQuote, ended);
}

KxString KxString::GetNextWord()
{
  int len = Length();
  while (m_tokenPos < len && (m_text[m_tokenPos] == u' ' || m_text[m_tokenPos] == u'\t'))
    ++m_tokenPos;
  if (m_tokenPos >= len) return KxString(kEmpty);
  int start = m_tokenPos++;
  while (m_tokenPos < len) {
    char16_t c = m_text[m_tokenPos];
    if (c == u' ' || c == u'\t' || c == u',') break;
    ++m_tokenPos;
  }
  int end = m_tokenPos;
  if (m_tokenPos < len) ++m_tokenPos;  // behind the separator
  auto isLineEnd = [](char16_t c) { return c == u'\n' || c == u'\r'; };
  if (end > start && isLineEnd(m_text[end - 1])) {
    --end;
    if (end - 1 > start && isLineEnd(m_text[end - 1])) --end;
  }
  KxString word(kEmpty);
  word.AssignExact(m_text + start, end - start);
  return word;
}

KxString KxString::GetFirstWord()
{
  m_tokenPos = 0;
  return GetNextWord();
}

KxString KxString::GetWord(int index)
{
  KxString w = GetFirstWord();
  for (int k = 0; k < index && !w.IsEmpty(); ++k) w = GetNextWord();
  return w;
}

KxString KxString::GetRemaining() const
{
  int len = Length();
  if (m_tokenPos >= len) return KxString(kEmpty);
  return Mid(m_tokenPos);
}

// ---------------------------------------------------------------------------------------
// Counting

int KxString::CountFields() const
{
  int n = Length();
  int fields = 0;
  for (int i = 0; i < n; ++i) {
    char16_t c = m_text[i];
    if (IsBlankUnit(c)) continue;
    if (i == 0 || m_text[i - 1] == u' ' || m_text[i - 1] == u'\t' || m_text[i - 1] == u',')
      ++fields;
  }
  return fields;
}

int KxString::CountFields(char16_t delimiter, char16_t openQuote, char16_t closeQuote) const
{
  int n = Length();
  int fields = 1;
  bool quoted = false;
  bool prevDelimiter = false;
  int lastDelimiter = -1;
  int lastContent = -1;
  for (int i = 0; i < n; ++i) {
    char16_t c = m_text[i];
    if (quoted) {
      if (c == closeQuote) quoted = false;
    } else if (c == openQuote) {
      quoted = true;
    } else if (c == delimiter) {
      if (!prevDelimiter) ++fields;
      prevDelimiter = true;
      lastDelimiter = i;
      continue;
    }
    prevDelimiter = false;
    if (!IsCntrl(c)) lastContent = i;
  }
  if (lastDelimiter > lastContent) --fields;
  return fields;
}

int KxString::CountLines() const
{
  int n = Length();
  if (n == 0) return 0;
  int lines = 1 + Count(u'\n', 0, true);
  if (m_text[n - 1] == u'\n') --lines;
  return lines;
}

int KxString::CountIntegerWords()
{
  int count = 0;
  for (KxString w = GetFirstWord(); !w.IsEmpty(); w = GetNextWord())
    if (w.Find(u'.') < 0 && w.IsNumeric(false)) ++count;
  return count;
}

int KxString::CountRealWords()
{
  int count = 0;
  for (KxString w = GetFirstWord(); !w.IsEmpty(); w = GetNextWord())
    if (w.Find(u'.') >= 0 && w.IsNumeric(false)) ++count;
  return count;
}

// ---------------------------------------------------------------------------------------
// Transformations

bool KxString::Quote(char16_t c)
{
  int n = Length();
  if (n == 0) {
    char16_t two[2] = {c, c};
    AssignExact(two, 2);
    return true;
  }
  std::u16string t;
  t.reserve(static_cast<size_t>(n) + 2);
  if (m_text[0] != c) t.push_back(c);
  t.append(m_text, static_cast<size_t>(n));
  if (m_text[n - 1] != c) t.push_back(c);
  AssignExact(t.data(), static_cast<int>(t.size()));
  return true;
}

bool KxString::Unquote(char16_t c, bool requireBoth)
{
  if (!m_text) return false;
  KxString copy(*this);
  copy.Trim(true);
  if (copy.IsBlank() || copy.m_text[0] != c) return false;
  int n = copy.Length();
  bool both = false;
  if (n == 1) {
    AssignExact(kEmpty, 0);
  } else if (copy.m_text[n - 1] == c) {
    AssignExact(copy.m_text + 1, n - 2);
    both = true;
  } else {
    AssignExact(copy.m_text + 1, n - 1);
  }
  return requireBoth ? both : true;
}

void KxString::ConvertLineEndsToCRLF()
{
  int n = Length();
  std::u16string out;
  out.reserve(static_cast<size_t>(n) + static_cast<size_t>(n) / 16 + 2);
  int start = 0;
  while (start < n) {
    int e = start;
    while (e < n && m_text[e] != u'\n') ++e;
    // A line that already ends in CR keeps one CR: converting twice changes nothing.
    int lineEnd = e;
    if (lineEnd > start && m_text[lineEnd - 1] == u'\r') --lineEnd;
    out.append(m_text + start, static_cast<size_t>(lineEnd - start));
    out.append(u"\r\n");
    start = e + 1;
  }
  AssignExact(out.data(), static_cast<int>(out.size()));
}

// ---------------------------------------------------------------------------------------
// Hash and encodings

unsigned int KxString::GetHash() const
{
  if (!m_text) return 0;
  return KxComputeHash(reinterpret_cast<const unsigned short*>(m_text), Length());
}

char* KxString::ToUTF8(int* byteCount) const
{
  int n = Length();
  bool ascii = true;
  for (int i = 0; i < n && ascii; ++i) ascii = m_text[i] >= 32 && m_text[i] <= 126;
  char* buf;
  int bytes;
  if (ascii) {
    buf = AllocBytes(static_cast<size_t>(n) + 1, "KxString::ToUTF8()", __LINE__);
    if (buf) {
      for (int i = 0; i < n; ++i) buf[i] = static_cast<char>(m_text[i]);
      buf[n] = 0;
    }
    bytes = n + 1;
  } else {
    std::string u = platform::Utf16ToUtf8(m_text, static_cast<size_t>(n));
    buf = AllocBytes(u.size() + 1, "KxString::ToUTF8()", __LINE__);
    if (buf) std::memcpy(buf, u.c_str(), u.size() + 1);
    bytes = static_cast<int>(u.size()) + 1;
  }
  if (byteCount) *byteCount = buf ? bytes : -1;
  return buf;
}

char* KxString::ToUTF16Bytes(int* byteCount) const
{
  int n = Length();
  char* buf = n > 0 ? AllocBytes(static_cast<size_t>(n) * 2, "KxString::ToUTF16Bytes()", __LINE__)
                    : nullptr;
  if (!buf) {
    if (byteCount) *byteCount = -1;
    return nullptr;
  }
  // Little-endian units, whatever the host order.
  for (int i = 0; i < n; ++i) {
    buf[2 * i] = static_cast<char>(m_text[i] & 0xFF);
    buf[2 * i + 1] = static_cast<char>(m_text[i] >> 8);
  }
  if (byteCount) *byteCount = 2 * n;
  return buf;
}
