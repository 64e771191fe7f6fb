/*
 * Reads, scans and writes text files in Latin-1, UTF-8 or UTF-16LE as UTF-16 units. DecodeUnit
 * turns bytes into units, GetUnit adds line-end folding on top, and the line readers and scanners
 * take their input from GetUnit. UngetUnit gives one unit back, either to the stream or to a
 * one-unit pending slot that DecodeUnit empties first. Line readers keep the newline in the text
 * they return. False can mean end of file as well as failure, so callers tell the two apart with
 * HasError.
 */
#include "KxASCIIFile.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "KxArray.h"
#include "KxFormatArgs_p.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace {

// Only these six ASCII characters separate words; a no-break space, for instance, is part of a
// word.
bool IsScanSpace(char16_t u)
{
  return u == u' ' || u == u'\t' || u == u'\n' || u == u'\v' || u == u'\f' || u == u'\r';
}

bool IsDigit(char16_t u)
{
  return u >= u'0' && u <= u'9';
}

}  // namespace

// TEXT is always added, and GetUnit tests it before folding CR LF.
KxASCIIFile::KxASCIIFile(const KxString& name, int flags) : KxFile(name, flags | TEXT) {}

KxASCIIFile::~KxASCIIFile() = default;

// ---------------------------------------------------------------------------------------
// The text layer

int KxASCIIFile::DecodeUnit(char16_t& unit, int& bytes)
{
  // Returns 1 with a unit, 0 at the end of the file and -1 on a read error; bytes is what the unit
  // took up in the file. A waiting unit goes out before anything new is read, which keeps the
  // order intact.
  if (m_pendingUnit) {
    unit = m_pendingUnit;
    bytes = m_pendingBytes;
    m_pendingUnit = 0;
    m_pendingBytes = 0;
    return 1;
  }
  FILE* fp = m_pFile;
  if (m_checkBom) {
    m_checkBom = false;
    // A read at the very start passes over the byte-order mark, also after a rewind.
    int64_t at = -1;
    // The mark is looked for only at offset 0; elsewhere the same bytes would be ordinary text.
    if (m_bomSize > 0 && platform::TellStream(fp, at) && at == 0) {
      unsigned char mark[3];
      size_t got = fread(mark, 1, static_cast<size_t>(m_bomSize), fp);
      bool isMark = got == static_cast<size_t>(m_bomSize) &&
                    (m_bomSize == 2 ? (mark[0] == 0xFF && mark[1] == 0xFE)
                                    : (mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF));
      // The bytes tested were text, or too few to be a mark, so they are read again from the
      // start.
      if (!isMark) platform::SeekStream(fp, 0, SEEK_SET);
    }
  }
  // The unlocked call skips the stream's own lock, so a file must not be read by two threads at
  // once.
  int c = getc_unlocked(fp);
  if (c == EOF) return ferror(fp) ? -1 : 0;
  if (m_textEncoding == kLatin1) {
    unit = static_cast<char16_t>(c);
    bytes = 1;
    return 1;
  }
  if (m_textEncoding == kUtf16LE) {
    int c2 = getc_unlocked(fp);
    if (c2 == EOF) {
      if (ferror(fp)) return -1;
      unit = 0xFFFD;  // a stray last byte
      bytes = 1;
      return 1;
    }
    // Low byte first: 41 00 gives 0x0041. Surrogates pass through as two separate units.
    unit = static_cast<char16_t>(c | (c2 << 8));
    bytes = 2;
    return 1;
  }
  // UTF-8
  bytes = 1;
  if (c < 0x80) {
    unit = static_cast<char16_t>(c);
    return 1;
  }
  int len = 0;
  unsigned int cp = 0;
  unsigned int minimum = 0;
  // C0 and C1 could only begin overlong forms and F5 upwards lies beyond U+10FFFF, so these, like
  // a stray continuation byte, become U+FFFD and use up one byte.
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
    cp = c & 0x1F;
    minimum = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    cp = c & 0x0F;
    minimum = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    cp = c & 0x07;
    minimum = 0x10000;
  } else {
    unit = 0xFFFD;
    return 1;
  }
  for (int k = 1; k < len; ++k) {
    int d = getc_unlocked(fp);
    if (d == EOF || (d & 0xC0) != 0x80) {
      // The byte that broke the sequence may begin the next character, so it goes back: E2 41
      // reads as U+FFFD followed by A, and a newline in that place still ends the line.
      if (d != EOF) ungetc(d, fp);
      unit = 0xFFFD;
      return 1;
    }
    cp = (cp << 6) | static_cast<unsigned int>(d & 0x3F);
    ++bytes;
  }
  // Rejects overlong forms (E0 80 80 gives 0, below 0x800), encoded surrogates (ED A0 80 gives
  // 0xD800) and values past the Unicode range (F4 90 80 80 gives 0x110000).
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    unit = 0xFFFD;
    return 1;
  }
  // U+1F600 becomes 0xF600 after the subtraction, which splits into D83D and DE00. The first half
  // reports all 4 bytes and the waiting half 0, so that UngetUnit can step back over the whole
  // character from the first half.
  if (cp > 0xFFFF) {
    cp -= 0x10000;
    unit = static_cast<char16_t>(0xD800 + (cp >> 10));
    m_pendingUnit = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    m_pendingBytes = 0;
    return 1;
  }
  unit = static_cast<char16_t>(cp);
  return 1;
}

void KxASCIIFile::UngetUnit(char16_t unit, int bytes)
{
  if (m_pendingUnit) {
    // The second half of a pair is still waiting: step back over the whole character.
    if (platform::SeekStream(m_pFile, -static_cast<int64_t>(bytes), SEEK_CUR)) {
      m_pendingUnit = 0;
      m_pendingBytes = 0;
    }
    return;
  }
  // Only a unit that equals its single byte in the file can go through ungetc. U+FFFD standing for
  // one bad byte, or any two-byte unit, is kept in the pending slot together with its byte count.
  bool singleByte = bytes == 1 && (m_textEncoding == kLatin1 ? unit < 256 : unit < 0x80);
  if (singleByte && ungetc(static_cast<int>(unit), m_pFile) != EOF) return;
  m_pendingUnit = unit;
  m_pendingBytes = bytes;
}

int KxASCIIFile::GetUnit(char16_t& unit)
{
  int bytes = 0;
  int r = DecodeUnit(unit, bytes);
  // Callers pass this to UngetUnit, so it must describe the unit returned and not the one looked
  // at after a CR.
  m_lastBytes = bytes;
  // CR LF is delivered as one newline, while a CR followed by anything else stays a CR and the
  // unit after it is put back.
  if (r != 1 || unit != u'\r' || !(m_iFlags & TEXT)) return r;
  char16_t next = 0;
  int nextBytes = 0;
  int r2 = DecodeUnit(next, nextBytes);
  if (r2 == 1) {
    if (next == u'\n')
      unit = u'\n';
    else
      UngetUnit(next, nextBytes);
  }
  return 1;
}

// On a result of 1, unit holds the first character that is not a space, already taken from the
// file.
int KxASCIIFile::SkipSpace(char16_t& unit)
{
  int r;
  while ((r = GetUnit(unit)) == 1 && IsScanSpace(unit)) {}
  return r;
}

// ---------------------------------------------------------------------------------------
// Reading

bool KxASCIIFile::ReadPartialLine(char16_t* buffer, int n, bool* lineEnded)
{
  // The buffer must have room for n + 1 units, the last for the terminator. A line longer than n
  // is delivered in pieces over several calls, with lineEnded false until its last piece.
  if (lineEnded) *lineEnded = false;
  if (!m_pFile)
    return SetError(KX_LOC("KxASCIIFile::ReadPartialLine()"), KX_ERR_FILE_NOT_OPEN, u"");
  if (!buffer || n < 1) return false;
  return ReadUnits(buffer, n, lineEnded) > 0;
}

// Returns the number of units stored, 0 at the end of the file or -1 on an error. After an error
// the units already stored are not terminated and must not be used.
int KxASCIIFile::ReadUnits(char16_t* buffer, int n, bool* lineEnded)
{
  buffer[n] = 1;
  int count = 0;
  int r = 1;
  while (count < n) {
    char16_t u = 0;
    r = GetUnit(u);
    if (r != 1) break;
    buffer[count++] = u;
    if (u == u'\n') break;
  }
  if (r < 0) {
    SetError(KX_LOC("KxASCIIFile::ReadPartialLine()"), KX_ERR_FILE_READ, u"");
    return -1;
  }
  if (count == 0) {
    // End of the file.
    if (lineEnded) *lineEnded = true;
    return 0;
  }
  buffer[count] = 0;
  // A short count means a newline or the end of the file stopped the loop. With n = 4, "abc" plus
  // newline has ended but "abcd" has not, even if the file stops there; the next call then returns
  // 0 and sets the flag.
  bool ended = count < n || buffer[n - 1] == u'\n';
  if (lineEnded) *lineEnded = ended;
  return count;
}

bool KxASCIIFile::ReadText(KxString& text, int maxChars, bool skipRest)
{
  text = u"";
  if (!m_pFile)
    return SetError(KX_LOC("KxASCIIFile::ReadPartialLine()"), KX_ERR_FILE_NOT_OPEN, u"");
  int total = 0;
  bool ended = false;
  char16_t piece[1024];
  do {
    // The limit counts the newline too. With maxChars 1500 the pieces are at most 1023 and 477
    // units; 1023 leaves one slot of the array for the terminator.
    int size = maxChars - total;
    if (size > 1023) size = 1023;
    if (size < 1) break;
    int got = ReadUnits(piece, size, &ended);
    if (got > 0) {
      // A long line makes room by doubling: growing by each piece copied everything read
      // so far again for every piece, quadratic in the line's length.
      long long need = static_cast<long long>(total) + got + 1;
      if (total > 0 && need > text.GetCapacity()) {
        // Computed in long long because twice the capacity can exceed an int; the result is then
        // capped at INT_MAX.
        long long room = 2LL * text.GetCapacity();
        if (room < need) room = need;
        if (room > INT_MAX) room = INT_MAX;
        if (need > room || !text.SetCapacity(static_cast<int>(room)))
          return SetAllocError(KX_LOC("KxASCIIFile::ReadPartialLine()"));
      }
      // By count: a zero byte in the line is kept with everything after it.
      text.Append(piece, got);
      total += got;
    } else if (got < 0) {
      return false;
    }
  } while (!ended);
  // SkipToNextLine also returns false when the file ends, which is no failure here, hence the
  // HasError test.
  if (skipRest && !ended && !SkipToNextLine() && HasError()) return false;
  // An empty line still holds its newline and so counts as read; a total of 0 normally means the
  // end of the file.
  return total > 0;
}

bool KxASCIIFile::ReadString(char16_t* buffer, int size)
{
  if (!m_pFile) return SetError(KX_LOC("KxASCIIFile::ReadString()"), KX_ERR_FILE_NOT_OPEN, u"");
  if (!buffer || size < 2) return false;
  bool ended = false;
  // Here size includes the terminator, so at most size - 1 units are read. The rest of a longer
  // line stays in the file for the next read.
  if (ReadPartialLine(buffer, size - 1, &ended)) return true;
  if (HasError()) return SetError(KX_LOC("KxASCIIFile::ReadString()"), KX_ERR_FILE_READ, u"");
  buffer[0] = 0;
  return false;
}

bool KxASCIIFile::ReadString(KxString& text, int maxChars)
{
  if (!m_pFile) return SetError(KX_LOC("KxASCIIFile::ReadString()"), KX_ERR_FILE_NOT_OPEN, u"");
  // A negative limit means the whole line, whatever its length.
  if (maxChars < 0) maxChars = INT_MAX;
  if (ReadText(text, maxChars, false)) return true;
  if (HasError()) return SetError(KX_LOC("KxASCIIFile::ReadString()"), KX_ERR_FILE_READ, u"");
  return false;
}

bool KxASCIIFile::ReadLine(KxString& text, int maxChars)
{
  if (!m_pFile) return SetError(KX_LOC("KxASCIIFile::ReadLine()"), KX_ERR_FILE_NOT_OPEN, u"");
  if (maxChars < 0) maxChars = INT_MAX;
  // Unlike ReadString, this drops what exceeds maxChars, so the next read starts on a new line.
  if (ReadText(text, maxChars, true)) return true;
  if (HasError()) return SetError(KX_LOC("KxASCIIFile::ReadLine()"), KX_ERR_FILE_READ, u"");
  return false;
}

bool KxASCIIFile::ReadLine(char16_t* buffer, int n)
{
  if (!m_pFile) return SetError(KX_LOC("KxASCIIFile::ReadLine()"), KX_ERR_FILE_NOT_OPEN, u"");
  bool ended = false;
  // n excludes the terminator, so the buffer needs n + 1 units, unlike the size given to
  // ReadString.
  if (!ReadPartialLine(buffer, n, &ended)) {
    if (HasError()) return SetError(KX_LOC("KxASCIIFile::ReadLine()"), KX_ERR_FILE_READ, u"");
    return false;
  }
  if (!ended && !SkipToNextLine() && HasError())
    return SetError(KX_LOC("KxASCIIFile::ReadLine()"), KX_ERR_FILE_READ, u"");
  return true;
}

bool KxASCIIFile::ReadLines(KxStringArray& lines, int count)
{
  // A count of -1 reads to the end of the file; 0 and anything below -1 read nothing and succeed.
  if (count == 0 || count < -1) return true;
  KxString line;
  for (int read = 0; count == -1 || read < count; ++read) {
    if (!ReadLine(line, -1)) {
      if (HasError()) return SetError(KX_LOC("KxASCIIFile::ReadLines()"), KX_ERR_FILE_READ, u"");
      // Fewer lines than asked for is still success, so callers compare the array's size. Lines
      // are appended to what the array already holds.
      break;
    }
    if (!lines.Add(line)) return SetAllocError(KX_LOC("KxASCIIFile::ReadLines()"));
  }
  return true;
}

bool KxASCIIFile::SkipToNextLine()
{
  if (!m_pFile) return SetError(KX_LOC("KxASCIIFile::SkipToNextLine()"), KX_ERR_FILE_NOT_OPEN, u"");
  char16_t piece[1024];
  bool ended = false;
  do {
    // False also comes back when the file ends right after a full piece, since the next piece is
    // then empty.
    if (!ReadPartialLine(piece, 1023, &ended)) return false;
  } while (!ended);
  return true;
}

// ---------------------------------------------------------------------------------------
// Scanning

bool KxASCIIFile::StartScan(char16_t& unit, const char* function, bool usable)
{
  // Shared start of the scanners: on success unit holds the first character of the word, already
  // consumed. At the end of the file the result is false with no error set here.
  if (!m_pFile) return SetError(KX_LOC(function), KX_ERR_FILE_NOT_OPEN, u"");
  if (!usable) return false;
  int r = SkipSpace(unit);
  if (r < 0) return SetError(KX_LOC(function), KX_ERR_FILE_READ, u"");
  return r != 0;
}

bool KxASCIIFile::ScanString(char* buffer, int size)
{
  char16_t u = 0;
  if (!StartScan(u, "KxASCIIFile::ScanString()", buffer && size >= 2)) return false;
  int k = 0;
  for (;;) {
    // The output is 8-bit, so a unit above 255 is replaced by a question mark.
    buffer[k++] = u <= 255 ? static_cast<char>(u) : '?';
    // A full buffer splits the word: with size 4, "hello" gives "hel" and the next scan starts at
    // "lo".
    if (k >= size - 1) break;
    if (GetUnit(u) != 1) break;
    if (IsScanSpace(u)) {
      // The separator goes back, so a newline after the word is still there for a following line
      // read.
      UngetUnit(u, m_lastBytes);
      break;
    }
  }
  buffer[k] = 0;
  return true;
}

bool KxASCIIFile::ScanInt(int* value)
{
  char16_t u = 0;
  if (!StartScan(u, "KxASCIIFile::ScanInt()")) return false;
  std::string digits;
  if (u == u'+' || u == u'-') {
    digits += static_cast<char>(u);
    if (GetUnit(u) != 1) return false;
  }
  while (IsDigit(u)) {
    digits += static_cast<char>(u);
    if (GetUnit(u) != 1) {
      // Zero marks that the input ran out, leaving nothing to push back below.
      u = 0;
      break;
    }
  }
  if (u) UngetUnit(u, m_lastBytes);
  // A sign without digits fails, and the sign stays consumed. The value is written only on
  // success.
  if (digits.empty() || !IsDigit(static_cast<char16_t>(digits.back()))) return false;
  // strtoll saturates on very long input and the next two lines clamp to int: 3000000000 becomes
  // 2147483647.
  long long v = strtoll(digits.c_str(), nullptr, 10);
  if (v > INT_MAX) v = INT_MAX;
  if (v < INT_MIN) v = INT_MIN;
  if (value) *value = static_cast<int>(v);
  return true;
}

// Accepts forms such as 5, 5., .5 and -1.5e3, with at least one digit before the exponent. Names
// such as inf or nan and hexadecimal forms are not recognised.
bool KxASCIIFile::ScanFloat(float* value)
{
  char16_t u = 0;
  if (!StartScan(u, "KxASCIIFile::ScanFloat()")) return false;
  std::string text;
  bool anyDigit = false;
  bool more = true;
  auto next = [&]() {
    if (GetUnit(u) != 1) {
      u = 0;
      more = false;
    }
  };
  if (u == u'+' || u == u'-') {
    text += static_cast<char>(u);
    next();
  }
  while (more && IsDigit(u)) {
    text += static_cast<char>(u);
    anyDigit = true;
    next();
  }
  if (more && u == u'.') {
    text += '.';
    next();
    while (more && IsDigit(u)) {
      text += static_cast<char>(u);
      anyDigit = true;
      next();
    }
  }
  if (anyDigit && more && (u == u'e' || u == u'E')) {
    // Collected apart from the number, because it counts only once a digit follows.
    std::string exponent = "e";
    next();
    if (more && (u == u'+' || u == u'-')) {
      exponent += static_cast<char>(u);
      next();
    }
    bool expDigit = false;
    while (more && IsDigit(u)) {
      exponent += static_cast<char>(u);
      expDigit = true;
      next();
    }
    // For "2ex" the value is 2; the e has been consumed by then, and only the x is pushed back.
    if (expDigit) text += exponent;
  }
  if (more) UngetUnit(u, m_lastBytes);
  if (!anyDigit) return false;
  if (value) *value = strtof(text.c_str(), nullptr);
  return true;
}

// ---------------------------------------------------------------------------------------
// Writing

bool KxASCIIFile::WriteString(const KxString& text)
{
  if (!m_pFile) return SetError(KX_LOC("KxASCIIFile::WriteString()"), KX_ERR_FILE_NOT_OPEN, u"");
  const char16_t* s = ~text;
  int n = text.GetLength();
  // The whole text is converted before anything is written, so a Latin-1 file that refuses a
  // character receives no part of the text.
  std::string bytes;
  if (m_textEncoding == kUtf16LE) {
    bytes.reserve(static_cast<size_t>(n) * 2);
    for (int i = 0; i < n; ++i) {
      // Written low byte first by hand, so the byte order does not depend on the machine.
      bytes += static_cast<char>(s[i] & 0xFF);
      bytes += static_cast<char>(s[i] >> 8);
    }
  } else if (m_textEncoding == kUtf8) {
    bytes = platform::Utf16ToUtf8(s, static_cast<size_t>(n));
  } else {
    bytes.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      // An 8-bit file cannot hold the unit; writing a substitute would lose text silently.
      if (s[i] > 255) return SetError(KX_LOC("KxASCIIFile::WriteString()"), KX_ERR_FILE_WRITE, u"");
      bytes += static_cast<char>(s[i]);
    }
  }
  if (!bytes.empty() && fwrite(bytes.data(), 1, bytes.size(), m_pFile) != bytes.size())
    return SetError(KX_LOC("KxASCIIFile::WriteString()"), KX_ERR_FILE_WRITE, u"");
  return true;
}

bool KxASCIIFile::WriteLine(const KxString& text)
{
  if (!m_pFile) return SetError(KX_LOC("KxASCIIFile::WriteLine()"), KX_ERR_FILE_NOT_OPEN, u"");
  // Text and newline go out in one call, so the newline is encoded like the rest.
  if (!WriteString(text + u"\n"))
    return SetError(KX_LOC("KxASCIIFile::WriteLine()"), KX_ERR_FILE_WRITE, u"");
  return true;
}

bool KxASCIIFile::WriteForm(const char16_t* format, ...)
{
  if (!m_pFile) return SetError(KX_LOC("KxASCIIFile::WriteForm()"), KX_ERR_FILE_NOT_OPEN, u"");
  // The macro supplies text, the formatted result, which then takes the same path as any other
  // string.
  KX_FORMAT_VARARGS(text, format);
  return WriteString(text);
}

bool KxASCIIFile::WriteForm(const char* format, ...)
{
  if (!m_pFile) return SetError(KX_LOC("KxASCIIFile::WriteForm()"), KX_ERR_FILE_NOT_OPEN, u"");
  KX_FORMAT_VARARGS(text, format);
  return WriteString(text);
}

bool KxASCIIFile::WriteFormLine(const char16_t* format, ...)
{
  if (!m_pFile) return SetError(KX_LOC("KxASCIIFile::WriteFormLine()"), KX_ERR_FILE_NOT_OPEN, u"");
  // The format needs no newline of its own; WriteLine adds it.
  KX_FORMAT_VARARGS(text, format);
  return WriteLine(text);
}

bool KxASCIIFile::WriteFormLine(const char* format, ...)
{
  if (!m_pFile) return SetError(KX_LOC("KxASCIIFile::WriteFormLine()"), KX_ERR_FILE_NOT_OPEN, u"");
  KX_FORMAT_VARARGS(text, format);
  return WriteLine(text);
}
