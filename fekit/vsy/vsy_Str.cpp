/*
 * Handles NUL-terminated strings and fixed-width blank-padded fields: it converts between them,
 * copies, trims, changes case, compares, prints and reads numbers. The functions share no state
 * and write into buffers the caller supplies; the copies bounded by n need room for n elements and
 * a terminator, except vsy_StrCopyMax, whose n counts the terminator. Real numbers are read
 * through ParseReal, while integers are read by strtol, strtoll or a digit loop and then fitted to
 * int.
 */
#include "vsy/vsy_Str.h"

#include "vsy/vsy_CFormat_p.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Characters are signed; the classification functions need them as unsigned.
int Lower(char c)
{
  return std::tolower(static_cast<unsigned char>(c));
}
int Upper(char c)
{
  return std::toupper(static_cast<unsigned char>(c));
}
bool IsDigit(char c)
{
  return c >= '0' && c <= '9';
}
bool IsTrailSpace(char c)
{
  return c == ' ' || c == '\r' || c == '\n';
}

// Gives 0.0 unless exactly one value was converted, so a caller cannot tell unreadable text from a
// real zero.
double ParseReal(const char* text)
{
  double v = 0.0;
  if (vsy_CFormatScan(text, "%le", &v) != 1) return 0.0;
  return v;
}

// Converting a NaN or an out-of-range double to int is undefined, so those cases are settled
// before the cast: NaN gives 0, the rest the nearer int limit.
int ClampToInt(double v)
{
  if (!(v == v)) return 0;
  if (v >= double(INT_MAX)) return INT_MAX;
  if (v <= double(INT_MIN)) return INT_MIN;
  return int(v);
}

}  // namespace

extern "C" {

// Copies all w characters and then ends the string after the last non-blank, so leading and inner
// blanks stay. dst needs w + 1 places.
void vsy_StrFromField(const char* field, int w, char* dst)
{
  int end = 0;
  for (int i = 0; i < w; ++i) {
    dst[i] = field[i];
    if (field[i] != ' ') end = i + 1;
  }
  dst[w > 0 ? end : 0] = '\0';
}

// Writes exactly w characters and no terminator; a longer str is cut. The blanks go in first, so
// str and field must not overlap.
void vsy_StrToField(const char* str, int w, char* field)
{
  for (int i = 0; i < w; ++i) field[i] = ' ';
  for (int i = 0; i < w && str[i]; ++i) field[i] = str[i];
}

// Trims in place. NULs count as blanks here, and a full field gets its terminator at field[w], so
// the buffer needs w + 1 places.
void vsy_StrTrimField(char* field, int w)
{
  int end = 0;
  for (int i = 0; i < w; ++i)
    if (field[i] != ' ' && field[i] != '\0') end = i + 1;
  field[end] = '\0';
}

void vsy_StrTrimCopy(const char* field, char* dst, int n)
{
  int first = 0;
  while (first < n && field[first] == ' ') ++first;
  // A field of nothing but blanks is not trimmed: all n blanks are copied.
  if (first == n) {
    for (int i = 0; i < n; ++i) dst[i] = field[i];
    dst[n > 0 ? n : 0] = '\0';
    return;
  }
  int last = n - 1;
  while (last > first && field[last] == ' ') --last;
  int k = 0;
  for (int i = first; i <= last; ++i) dst[k++] = field[i];
  dst[k] = '\0';
}

void vsy_StrBlank(char* buffer, int n)
{
  for (int i = 0; i < n; ++i) buffer[i] = ' ';
  buffer[n > 0 ? n : 0] = '\0';
}

int vsy_StrCopyN(const char* src, int n, char* dst)
{
  for (int i = 0; i < n; ++i) {
    dst[i] = src[i];
    if (!src[i]) break;
  }
  // The terminator at dst[n] is written even when a shorter src ended the loop early; the places
  // between the two are left untouched.
  dst[n > 0 ? n : 0] = '\0';
  return n;
}

void vsy_StrNCopy(const char* src, int n, char* dst)
{
  vsy_StrCopyN(src, n, dst);
}

int vsy_StrCopyPrintable(const char* src, int n, char* dst)
{
  for (int i = 0; i < n; ++i) {
    dst[i] = src[i] == 127 ? '_' : src[i];
    if (!src[i]) break;
  }
  dst[n > 0 ? n : 0] = '\0';
  return n;
}

// Here n is the whole size of dst, so at most n - 1 characters survive: "abcdef" with n = 4 gives
// "abc".
void vsy_StrCopyMax(const char* src, char* dst, int n)
{
  if (n <= 0) return;
  for (int i = 0; i < n; ++i) {
    dst[i] = src[i];
    if (!src[i]) return;
  }
  dst[n - 1] = '\0';
}

int vsy_StrToShorts(const char* src, int n, short* dst)
{
  for (int i = 0; i < n; ++i) {
    // Going through signed char makes the result the same whether plain char is signed or not:
    // byte 0xE9 becomes -23.
    dst[i] = static_cast<short>(static_cast<signed char>(src[i]));
    if (!src[i]) break;
  }
  dst[n > 0 ? n : 0] = 0;
  return n;
}

int vsy_StrFromShorts(const short* src, int n, char* dst)
{
  for (int i = 0; i < n; ++i) {
    dst[i] = static_cast<char>(src[i] & 0xff);
    if (src[i] == 0) break;
  }
  dst[n > 0 ? n : 0] = '\0';
  return n;
}

// Cuts at the last point and returns its index, or -1 when there is none: "a.tar.gz" gives "a.tar"
// and 5.
int vsy_StrStripExt(const char* name, char* dst)
{
  int point = -1;
  int i = 0;
  for (; name[i]; ++i) {
    dst[i] = name[i];
    if (name[i] == '.') point = i;
  }
  dst[i] = '\0';
  if (point >= 0) dst[point] = '\0';
  return point;
}

// Squeezes str into at most w characters by dropping blanks and shortening words. Each word may
// keep q = w / words characters, the first w % words one more, and what a short word leaves over
// goes to later ones. For "a bcdef" with w = 4, q is 2; "a" leaves 1 spare, so the second word
// keeps 3 and the result is "abcd".
void vsy_StrAbbrev(const char* str, int w, char* dst)
{
  const int len = int(std::strlen(str));
  int out = 0;
  if (w <= 0 || w >= len) {
    // w below 0 is no width at all; it is treated like 0.
    for (int i = 0; i < len; ++i)
      if (str[i] != ' ') dst[out++] = str[i];
    dst[out] = '\0';
    return;
  }
  int words = 1;
  // Every blank starts a new word, so doubled blanks make empty words whose share is passed on.
  for (int i = 0; i < len; ++i)
    if (str[i] == ' ') ++words;
  const int q = w / words;
  const int r = w % words;
  int spare = 0;
  int k = 1;
  int j = 0;
  for (int i = 0; i < len; ++i) {
    if (str[i] == ' ') {
      if (j < q)
        spare += q - j;
      else if (j == q && k <= r)
        spare += 1;
      ++k;
      j = 0;
      continue;
    }
    if (j < q || (j == q && k <= r)) {
      dst[out++] = str[i];
    } else if (spare > 0) {
      dst[out++] = str[i];
      --spare;
    }
    ++j;
  }
  dst[out] = '\0';
}

void vsy_StrLenTrim(const char* str, int* length)
{
  int n = int(std::strlen(str));
  while (n > 0 && IsTrailSpace(str[n - 1])) --n;
  *length = n;
}

void vsy_StrTrim(char* str)
{
  int n;
  vsy_StrLenTrim(str, &n);
  str[n] = '\0';
}

void vsy_StrLeadBlanks(const char* str, int* count)
{
  int n = 0;
  while (str[n] && IsTrailSpace(str[n])) ++n;
  *count = n;
}

int vsy_StrLower(char* str)
{
  int i = 0;
  for (; str[i]; ++i) str[i] = char(Lower(str[i]));
  return i;
}

void vsy_StrUpper(char* str)
{
  for (int i = 0; str[i]; ++i) str[i] = char(Upper(str[i]));
}

void vsy_StrFortranExp(char* str)
{
  vsy_StrReplaceChar(str, 'D', 'E');
}

void vsy_StrReplaceChar(char* str, char a, char b)
{
  for (int i = 0; str[i]; ++i)
    if (str[i] == a) str[i] = b;
}

// Blanks are counted along with lower-case letters, while the return value is the full length: "Ab
// c" counts 3 and returns 4.
int vsy_StrCountLower(const char* str, int* count)
{
  int n = 0;
  int i = 0;
  for (; str[i]; ++i)
    if (str[i] == ' ' || std::islower(static_cast<unsigned char>(str[i]))) ++n;
  *count = n;
  return i;
}

void vsy_StrFindChar(const char* str, char c, int* position)
{
  for (int i = 0;; ++i) {
    // Testing for c before the end of the string lets a search for NUL find the terminator's
    // index.
    if (str[i] == c) {
      *position = i;
      return;
    }
    if (!str[i]) break;
  }
  *position = -1;
}

// Skips to the text after the first run of blanks and returns a pointer into line itself; NULL
// when only a line end follows. A line that starts with a blank yields its first word.
char* vsy_StrNextWord(char* line)
{
  char* p = std::strchr(line, ' ');
  if (!p) return nullptr;
  while (*p == ' ') ++p;
  if (*p == '\0' || *p == '\r' || *p == '\n') return nullptr;
  return p;
}

// Tells only equal (0) from different (1); the result gives no order to sort by.
int vsy_StrCaseCmp(const char* a, const char* b)
{
  return vsy_StrCaseNEqual(a, b, 0) ? 0 : 1;
}

int vsy_StrCaseNEqual(const char* a, const char* b, int n)
{
  // An n of 0 or less means no limit, and the comparison then runs until a difference or the
  // common end.
  for (int64_t i = 0; n <= 0 || i < n; ++i) {
    if (Lower(a[i]) != Lower(b[i])) return 0;
    if (!a[i]) return 1;
  }
  return 1;
}

void vsy_StrPrint(const char* str)
{
  vsy_StrFilePrint(stdout, str);
}

void vsy_StrFilePrint(FILE* stream, const char* str)
{
  for (int i = 0; str[i]; ++i) std::fputc(str[i] == 127 ? '_' : str[i], stream);
}

void vsy_StrIsInt(const char* str, int* flag)
{
  int i = (str[0] == '+' || str[0] == '-') ? 1 : 0;
  int digits = 0;
  // A carriage return ends the number, so "12\r\n" passes; a lone sign or an empty string has no
  // digits and gives 0.
  for (; str[i] && str[i] != '\r'; ++i) {
    if (!IsDigit(str[i])) {
      *flag = 0;
      return;
    }
    ++digits;
  }
  *flag = digits > 0 ? 1 : 0;
}

// Reads unsigned digits from *position and moves it past them; without a digit there the value is
// 0 and the position stays. A run of more than 12 digits gives 0 and advances by 12, whereas
// "9999999999" is held to INT_MAX.
void vsy_StrScanInt(const char* str, int* position, int* value)
{
  const int start = *position;
  int n = 0;
  while (n < 12 && IsDigit(str[start + n])) ++n;
  if (n == 12 && IsDigit(str[start + n])) {
    *value = 0;
    *position = start + 12;
    return;
  }
  // At most 12 digits: the run fits in 64 bits and is held to the int range.
  int64_t v = 0;
  for (int k = 0; k < n; ++k) v = v * 10 + (str[start + k] - '0');
  *value = v > INT_MAX ? INT_MAX : int(v);
  *position = start + n;
}

void vsy_StrNumber(const char* str, int* kind, int* ivalue, float* fvalue)
{
  const char c0 = str[0];
  if (!(IsDigit(c0) || c0 == '+' || c0 == '-' || c0 == '.')) {
    *kind = 0;
    *ivalue = 0;
    *fvalue = 0.0f;
    return;
  }
  // Kind 1 is an integer and 2 a real; a character that fits neither makes it 0, but values are
  // still stored through ParseReal below.
  int k = c0 == '.' ? 2 : 1;
  for (int i = 0; str[i]; ++i) {
    const char c = str[i];
    if (c == '.' || c == 'e' || c == 'E') {
      k = 2;
    } else if (!(IsDigit(c) || c == '+' || c == '-')) {
      k = 0;
      break;
    }
  }
  *kind = k;
  if (k == 1) {
    // strtol saturates where atoi would overflow.
    errno = 0;
    const long v = std::strtol(str, nullptr, 10);
    *ivalue = v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : int(v));
    *fvalue = float(*ivalue);
    return;
  }
  const double d = ParseReal(str);
  *fvalue = float(d);
  *ivalue = ClampToInt(double(*fvalue));
}

// Rewrites the token into a regular form while checking it, then converts that text. s tracks the
// place: 0 before any digit or point, 1 in the integer part, 2 after the point, 3 after the
// exponent letter, 4 in the exponent. "-.5d3" becomes "-0.5e+3", which is kind 4 with -500.
void vsy_StrParseNumber(const char* token, int quoted, int* kind, int* ivalue, double* dvalue)
{
  // A quoted token leaves ivalue and dvalue as the caller had them.
  if (quoted) {
    *kind = 3;
    return;
  }
  *ivalue = 0;
  *dvalue = 0.0;
  if (!token || !token[0]) {
    *kind = 0;
    return;
  }
  char text[128];
  int len = 0;
  int s = 0;
  // Appends to the normalised text; false when it would pass 127 characters.
  auto put = [&](const char* add) {
    const int n = int(std::strlen(add));
    // One place stays free for the terminator; a token that would outgrow the buffer ends as kind
    // 3.
    if (len + n > 127) return false;
    std::memcpy(text + len, add, size_t(n));
    len += n;
    return true;
  };
  for (const char* p = token; *p; ++p) {
    const char c = *p;
    const char one[2] = {c, '\0'};
    bool ok = true;
    if (IsDigit(c)) {
      const bool onlySign = len == 1 && (text[0] == '-' || text[0] == '+');
      if (len == 0 || onlySign) {
        ok = put(one);
        s = 1;
      } else if (s == 1 || s == 2 || s == 4) {
        ok = put(one);
      } else if (s == 3) {
        ok = put("+") && put(one);
        s = 4;
      } else {
        ok = false;
      }
    } else if (c == '.') {
      if (s == 0) {
        ok = put("0.");
        s = 2;
      } else if (s == 1) {
        ok = put(".");
        s = 2;
      } else {
        ok = false;
      }
    } else if (c == 'D' || c == 'd' || c == 'E' || c == 'e') {
      // An integer before the exponent gains a point, so "12D3" turns into "12.e+3".
      if (s == 1)
        ok = put(".e");
      else if (s == 2)
        ok = put("e");
      else
        ok = false;
      s = 3;
    } else if (c == '+') {
      // A leading plus is accepted but not copied.
      if (len == 0) {
      } else if (s == 3) {
        ok = put("+");
        s = 4;
      } else {
        ok = false;
      }
    } else if (c == '-') {
      if (len == 0) {
        ok = put("-");
      } else if (s == 3) {
        ok = put("-");
        s = 4;
      } else {
        ok = false;
      }
    } else {
      ok = false;
    }
    if (!ok) {
      *kind = 3;
      return;
    }
  }
  text[len] = '\0';
  if (s == 1) {
    // dvalue takes the whole 64-bit value, ivalue only its low 32 bits: 4294967297 gives
    // 4294967297.0 and 1.
    const long long v = std::strtoll(text, nullptr, 10);  // saturates on overflow
    *kind = 1;
    *ivalue = int(static_cast<uint32_t>(static_cast<unsigned long long>(v)));
    *dvalue = double(v);
  } else if (s == 2 || s == 4) {
    *kind = 4;
    *dvalue = ParseReal(text);
  } else {
    *kind = 3;
  }
}

}  // extern "C"
