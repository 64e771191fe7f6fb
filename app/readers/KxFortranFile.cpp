#include "KxFortranFile.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "KxVector.h"

namespace {

// The locations keep the source name of the released program, where error reports are
// compared.
KxString FortranWhere(const char* function, int line)
{
  return KxMakeLocation("KxMARCFileDataReader", function, line);
}

bool IsSpace(int c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsDigit(int c)
{
  return c >= '0' && c <= '9';
}

// The stream itself as the number scanner's source, a character at a time.
struct FortranStreamChars {
  FILE* stream;
  int Get() { return getc_unlocked(stream); }
  void Unget(int c) { ungetc(c, stream); }
};

// A stretch of the stream read ahead into memory for a long run of numbers, so that the
// scanner takes characters from memory rather than a stream call each; what it read
// beyond the last character taken is given back by moving the stream back.
struct FortranBlockChars {
  FILE* stream;
  std::vector<char>& buffer;
  size_t pos = 0, end = 0;
  int Get()
  {
    if (pos == end) {
      end = fread(buffer.data(), 1, buffer.size(), stream);
      pos = 0;
      if (end == 0) return EOF;
    }
    return static_cast<unsigned char>(buffer[pos++]);
  }
  void Unget(int) { pos--; }  // always the character Get gave last
  bool GiveBack()
  {
    const size_t unread = end - pos;
    end = pos;
    return unread == 0 || fseeko(stream, -static_cast<off_t>(unread), SEEK_CUR) == 0;
  }
};

// Lines of the stream as fgets gives them into a buffer of a given size, taken from a
// stretch read ahead into memory; what was read beyond the last line taken is given back
// by moving the stream back.
// Read-ahead room for about `bytes` of text: a short run reads little ahead (a small file
// is not met with a megabyte to clear), a long one 1 MB at most, and always room for two
// lines of `most` characters.
size_t FortranReadAhead(double bytes, size_t most)
{
  const double room = std::clamp(bytes, 4096.0, double(size_t(1) << 20));
  return std::max(static_cast<size_t>(room), 2 * most);
}

struct FortranBlockLines {
  FILE* stream;
  std::vector<char>& buffer;
  size_t pos = 0, end = 0;
  bool eof = false;
  // The next line, at most `most` characters (its line end included when it is among
  // them), as [*begin, *stop); false at the end of the file or on a read error.
  bool Next(size_t most, const char** begin, const char** stop)
  {
    while (end - pos < most && !eof) {
      if (pos > 0) std::memmove(buffer.data(), buffer.data() + pos, end - pos);
      end -= pos;
      pos = 0;
      const size_t got = fread(buffer.data() + end, 1, buffer.size() - end, stream);
      if (got == 0) eof = true;
      end += got;
    }
    if (pos == end) return false;
    const char* p = buffer.data() + pos;
    const size_t room = std::min(most, end - pos);
    const void* nl = memchr(p, '\n', room);
    const size_t length = nl ? size_t(static_cast<const char*>(nl) - p) + 1 : room;
    *begin = p;
    *stop = p + length;
    pos += length;
    return true;
  }
  bool GiveBack()
  {
    const size_t unread = end - pos;
    end = pos;
    return unread == 0 || fseeko(stream, -static_cast<off_t>(unread), SEEK_CUR) == 0;
  }
};

// Collects the characters a C conversion would take for one number: white space first,
// then a sign, digits and, for reals, a fraction and an exponent (or an infinity or NaN
// word). The character after the number stays in the source. The token's length, 0 when
// there is no number.
template <class Chars>
int FortranScanToken(Chars& in, char* token, int size, bool integer)
{
  int c = in.Get();
  while (c != EOF && IsSpace(c)) c = in.Get();
  int n = 0;
  auto put = [&](int ch) {
    if (n < size - 1) token[n++] = char(ch);
  };
  if (c == '+' || c == '-') {
    if (c == '-') put(c);
    c = in.Get();
  }
  if (!integer && c != EOF && (c == 'i' || c == 'I' || c == 'n' || c == 'N')) {
    while (c != EOF && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
      put(c);
      c = in.Get();
    }
  } else {
    bool digits = false;
    while (IsDigit(c)) {
      put(c);
      digits = true;
      c = in.Get();
    }
    if (!integer) {
      if (c == '.') {
        put(c);
        c = in.Get();
        while (IsDigit(c)) {
          put(c);
          digits = true;
          c = in.Get();
        }
      }
      if (digits && (c == 'e' || c == 'E' || c == 'd' || c == 'D')) {
        put('e');
        c = in.Get();
        if (c == '+' || c == '-') {
          put(c);
          c = in.Get();
        }
        while (IsDigit(c)) {
          put(c);
          c = in.Get();
        }
      }
    }
  }
  if (c != EOF) in.Unget(c);
  token[n] = '\0';
  return n;
}

// The integer of a token as the C conversion gives it; false when it is none.
bool FortranTokenInt(const char* token, int n, int* value)
{
  long long v = 0;
  const auto result = std::from_chars(token, token + n, v);
  if (result.ec == std::errc() && result.ptr != token) {
    // Out of range as the C conversion leaves it: wrapped to 32 bits.
    *value = int(static_cast<unsigned int>(static_cast<unsigned long long>(v)));
    return true;
  }
  if (result.ec == std::errc::result_out_of_range) {
    *value = token[0] == '-' ? INT32_MIN : INT32_MAX;
    return true;
  }
  return false;
}

bool FortranTokenFloat(const char* token, int n, float* value)
{
  float v = 0.0f;
  const auto result = std::from_chars(token, token + n, v);
  if (result.ec == std::errc() && result.ptr != token) {
    *value = v;
    return true;
  }
  if (result.ec == std::errc::result_out_of_range) {
    // Too large or too small for a float: the nearest one, as the C conversion gives.
    const double d = strtod(token, nullptr);
    *value = d > 3.4e38 ? 3.40282347e38f : d < -3.4e38 ? -3.40282347e38f : 0.0f;
    return true;
  }
  return false;
}

// Runs of at least this many numbers are read through a block read ahead; shorter ones
// stay with the stream, where the read ahead and the move back would cost more.
constexpr int kFortranBlockRun = 64;

}  // namespace

KxFortranFile::KxFortranFile(const KxString& name) : KxBinaryFile(name, READ, false) {}

KxFortranFile::~KxFortranFile() = default;

bool KxFortranFile::Open(const KxString& name, int flags)
{
  return KxBinaryFile::Open(name, flags);
}

bool KxFortranFile::Open()
{
  if (!KxBinaryFile::Open()) return false;
  // Post files are read in large sequential runs between a few seeks.
  setvbuf(KxBinaryFile::GetFileHandle(), nullptr, _IOFBF, 1 << 16);
  return true;
}

bool KxFortranFile::Close()
{
  return KxBinaryFile::Close();
}

int KxFortranFile::Read(void* buffer, int itemSize, int count)
{
  return KxBinaryFile::Read(buffer, itemSize, count);
}

bool KxFortranFile::CheckBinary()
{
  return KxBinaryFile::CheckBinary();
}

FILE* KxFortranFile::GetFileHandle()
{
  return KxBinaryFile::GetFileHandle();
}

void KxFortranFile::Reset()
{
  KxBinaryFile::Reset();
  m_bBinary = false;
}

void KxFortranFile::SetSwap(bool swap)
{
  KxBinaryFile::SetSwap(swap);
}

bool KxFortranFile::GetPosition(long long& position)
{
  return KxFile::GetPosition(&position);
}

bool KxFortranFile::SetPosition(long long position)
{
  return KxFile::SetPosition(position);
}

bool KxFortranFile::Rewind()
{
  return KxFile::Rewind();
}

bool KxFortranFile::Skip(long long n)
{
  if (n == 0) return true;
  return KxFile::Skip(n);
}

bool KxFortranFile::SkipRecordMarker()
{
  return m_bRecordMarkers ? Skip(4) : true;
}

long long KxFortranFile::GetFileSize()
{
  return KxFile::GetFileSize();
}

long long KxFortranFile::GetRemaining()
{
  FILE* stream = GetFileHandle();
  if (!stream) return 0;
  long long position = 0;
  if (!GetStreamPosition(stream, &position)) return 0;
  const long long length = GetStreamLength(stream);
  return length > position ? length - position : 0;
}

bool KxFortranFile::IsEof()
{
  FILE* stream = GetFileHandle();
  return !stream || feof(stream) != 0;
}

bool KxFortranFile::ReadString(char* buffer, int size)
{
  FILE* stream = GetFileHandle();
  if (!stream || !buffer || size < 2) return false;
  if (fgets(buffer, size, stream)) return true;
  if (ferror(stream))
    SetError(FortranWhere("KxFortranFile::ReadString()", 589), KX_ERR_FILE_READ, u"");
  return false;
}

bool KxFortranFile::ReadString(KxString& text, int size)
{
  if (size < 2) return false;
  std::vector<char> buffer(size_t(size), '\0');
  if (!ReadString(buffer.data(), size)) return false;
  text = KxString(buffer.data());
  return true;
}

bool KxFortranFile::SkipRestOfLine()
{
  FILE* stream = GetFileHandle();
  if (!stream) return false;
  int c;
  while ((c = getc_unlocked(stream)) != EOF)
    if (c == '\n') return true;
  return !ferror(stream);
}

bool KxFortranFile::SkipLines(long long n, int lineSize)
{
  if (n <= 0) return true;
  FILE* stream = GetFileHandle();
  if (!stream || lineSize < 2) return false;
  // A few lines stay with the stream, where the read ahead and the move back would cost
  // more.
  if (n < kFortranBlockRun || ftello(stream) < 0) {
    std::vector<char> line(static_cast<size_t>(lineSize));
    for (long long i = 0; i < n; i++)
      if (!ReadString(line.data(), lineSize)) return false;
    return true;
  }
  const size_t most = size_t(lineSize) - 1;
  const size_t want = FortranReadAhead(double(n) * lineSize, most);
  if (m_text.size() < want) m_text.resize(want);
  FortranBlockLines in{stream, m_text};
  const char *begin, *end;
  long long i = 0;
  while (i < n && in.Next(most, &begin, &end)) i++;
  if (!in.GiveBack() || (i < n && ferror(stream))) {
    SetError(FortranWhere("KxFortranFile::ReadString()", 589), KX_ERR_FILE_READ, u"");
    return false;
  }
  return i == n;
}

bool KxFortranFile::ScanInt(int* value)
{
  char token[64];
  FILE* stream = GetFileHandle();
  if (stream) {
    FortranStreamChars in{stream};
    const int n = FortranScanToken(in, token, sizeof token, true);
    if (n > 0 && FortranTokenInt(token, n, value)) return true;
  }
  if (stream && ferror(stream))
    SetError(FortranWhere("KxFortranFile::ScanInt()", 651), KX_ERR_FILE_READ, u"");
  return false;
}

bool KxFortranFile::ScanFloat(float* value)
{
  char token[128];
  FILE* stream = GetFileHandle();
  if (stream) {
    FortranStreamChars in{stream};
    const int n = FortranScanToken(in, token, sizeof token, false);
    if (n > 0 && FortranTokenFloat(token, n, value)) return true;
  }
  if (stream && ferror(stream))
    SetError(FortranWhere("KxFortranFile::ScanFloat()", 630), KX_ERR_FILE_READ, u"");
  return false;
}

int KxFortranFile::ReadChars(KxString& text, int n)
{
  if (n <= 0) {
    text = KxString(u"");
    return 0;
  }
  std::vector<unsigned char> bytes(size_t(n) * 4);
  const int got = Read(bytes.data(), 1, n * 4);
  const int words = got / 4;
  std::vector<char16_t> chars(size_t(words) + 1, u'\0');
  for (int i = 0; i < words; i++) chars[size_t(i)] = char16_t(bytes[size_t(i) * 4]);
  text.Set(chars.data(), words);
  return words;
}

bool KxFortranFile::ReadScalars(void* values, int n, bool integers)
{
  if (n <= 0) return true;
  if (m_bBinary) return Read(values, 4, n) == n;
  FILE* stream = GetFileHandle();
  if (n >= kFortranBlockRun && stream && ftello(stream) >= 0)
    return ReadScalarBlock(values, n, integers);
  for (int i = 0; i < n; i++) {
    if (integers ? !ScanInt(static_cast<int*>(values) + i)
                 : !ScanFloat(static_cast<float*>(values) + i))
      return false;
  }
  return true;
}

// The same numbers as one ScanInt or ScanFloat each, taken from a block read ahead; the
// stream ends where those calls would leave it.
bool KxFortranFile::ReadScalarBlock(void* values, int n, bool integers)
{
  return ReadBlockRows(values, 1, n, integers, false);
}

// `rows` runs of `perRow` numbers, each run followed by the rest of its line passed over
// when `lines` is set, as ReadScalars and SkipRestOfLine would take them, through a block
// read ahead.
bool KxFortranFile::ReadBlockRows(void* values, long long rows, int perRow, bool integers,
                                  bool lines)
{
  FILE* stream = GetFileHandle();
  // About what the numbers take, within bounds: a short run reads little ahead.
  const size_t want = FortranReadAhead(double(rows) * perRow * 24, 0);
  if (m_text.size() < want) m_text.resize(want);
  FortranBlockChars in{stream, m_text};
  char token[128];
  bool ok = true;
  long long i = 0;
  for (long long r = 0; r < rows && ok; r++) {
    for (int k = 0; k < perRow && ok; k++, i++) {
      const int length = FortranScanToken(in, token, integers ? 64 : 128, integers);
      ok = length > 0 &&
           (integers ? FortranTokenInt(token, length, static_cast<int*>(values) + i)
                     : FortranTokenFloat(token, length, static_cast<float*>(values) + i));
    }
    if (ok && lines) {
      int c;
      while ((c = in.Get()) != EOF && c != '\n') {}
      ok = c == '\n' || !ferror(stream);
    }
  }
  if (!in.GiveBack()) {
    SetError(FortranWhere("KxFortranFile::ReadScalars()", 640), KX_ERR_FILE_READ, u"");
    return false;
  }
  if (!ok && ferror(stream))
    SetError(integers ? FortranWhere("KxFortranFile::ScanInt()", 651)
                      : FortranWhere("KxFortranFile::ScanFloat()", 630),
             KX_ERR_FILE_READ, u"");
  return ok;
}

bool KxFortranFile::ReadFloatRows(float* values, long long rows, int perRow)
{
  if (rows <= 0 || perRow <= 0) return true;
  FILE* stream = GetFileHandle();
  if (m_bBinary || !stream) return false;
  if (rows * perRow >= kFortranBlockRun && ftello(stream) >= 0)
    return ReadBlockRows(values, rows, perRow, false, true);
  for (long long r = 0; r < rows; r++)
    if (!ReadFloats(values + r * perRow, perRow) || !SkipRestOfLine()) return false;
  return true;
}

bool KxFortranFile::ReadInts(int* values, int n)
{
  return ReadScalars(values, n, true);
}

bool KxFortranFile::ReadFloats(float* values, int n)
{
  return ReadScalars(values, n, false);
}

bool KxFortranFile::ReadLineInts(int* values, long long records, int words, long long lines,
                                 int lineSize)
{
  FILE* stream = GetFileHandle();
  if (records <= 0 || words <= 0) return true;
  if (m_bBinary || !stream || lineSize < 2) return false;
  const size_t most = size_t(lineSize) - 1;
  const size_t want = FortranReadAhead(double(records) * double(lines) * lineSize, most);
  if (m_text.size() < want) m_text.resize(want);
  FortranBlockLines in{stream, m_text};
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  bool ok = true;
  for (long long r = 0; r < records && ok; r++) {
    int* row = values + r * words;
    int got = 0;
    for (long long l = 0; l < lines; l++) {
      const char *p, *end;
      if (!(ok = in.Next(most, &p, &end))) break;
      if (const void* nul = memchr(p, 0, size_t(end - p))) end = static_cast<const char*>(nul);
      while (got < words) {
        while (p < end && blank(*p)) p++;
        if (p == end) break;
        const char* word = p;
        while (p < end && !blank(*p)) p++;
        int value = 0;
        const auto parsed = std::from_chars(word + (*word == '+' ? 1 : 0), p, value);
        row[got++] = parsed.ec == std::errc() ? value : 0;
      }
    }
    while (got < words) row[got++] = 0;
  }
  if (!in.GiveBack() || (!ok && ferror(stream))) {
    SetError(FortranWhere("KxFortranFile::ReadString()", 589), KX_ERR_FILE_READ, u"");
    return false;
  }
  return ok;
}

bool KxFortranFile::ReadIntRecord(int* values, int n)
{
  KxFortranRecord record(this);
  return ReadInts(values, n);
}

bool KxFortranFile::ReadFloatRecord(float* values, int n)
{
  KxFortranRecord record(this);
  return ReadFloats(values, n);
}

namespace {

template <class T, size_t N>
bool FortranAssign(bool ok, const T (&values)[N], T* const (&outputs)[N])
{
  if (!ok) return false;
  for (size_t i = 0; i < N; i++) *outputs[i] = values[i];
  return true;
}

}  // namespace

bool KxFortranFile::ReadInts6(int& a, int& b, int& c, int& d, int& e, int& f)
{
  int v[6];
  return FortranAssign(ReadInts(v, 6), v, {&a, &b, &c, &d, &e, &f});
}

bool KxFortranFile::ReadInts4(int& a, int& b, int& c, int& d)
{
  int v[4];
  return FortranAssign(ReadInts(v, 4), v, {&a, &b, &c, &d});
}

bool KxFortranFile::ReadInts2(int& a, int& b)
{
  int v[2];
  return FortranAssign(ReadInts(v, 2), v, {&a, &b});
}

bool KxFortranFile::ReadFloats6(float& a, float& b, float& c, float& d, float& e, float& f)
{
  float v[6];
  return FortranAssign(ReadFloats(v, 6), v, {&a, &b, &c, &d, &e, &f});
}

bool KxFortranFile::ReadFloats4(float& a, float& b, float& c, float& d)
{
  float v[4];
  return FortranAssign(ReadFloats(v, 4), v, {&a, &b, &c, &d});
}

bool KxFortranFile::ReadFloats2(float& a, float& b)
{
  float v[2];
  return FortranAssign(ReadFloats(v, 2), v, {&a, &b});
}

bool KxFortranFile::ReadInts6Record(int& a, int& b, int& c, int& d, int& e, int& f)
{
  KxFortranRecord record(this);
  return ReadInts6(a, b, c, d, e, f);
}

bool KxFortranFile::ReadInts4Record(int& a, int& b, int& c, int& d)
{
  KxFortranRecord record(this);
  return ReadInts4(a, b, c, d);
}

bool KxFortranFile::ReadInts2Record(int& a, int& b)
{
  KxFortranRecord record(this);
  return ReadInts2(a, b);
}

bool KxFortranFile::ReadFloats6Record(float& a, float& b, float& c, float& d, float& e, float& f)
{
  KxFortranRecord record(this);
  return ReadFloats6(a, b, c, d, e, f);
}

bool KxFortranFile::ReadFloats4Record(float& a, float& b, float& c, float& d)
{
  KxFortranRecord record(this);
  return ReadFloats4(a, b, c, d);
}

bool KxFortranFile::ReadFloats2Record(float& a, float& b)
{
  KxFortranRecord record(this);
  return ReadFloats2(a, b);
}

bool KxFortranFile::ReadPoint(KxVector& point, bool threeD)
{
  point.z = 0.0f;
  float v[3] = {0.0f, 0.0f, 0.0f};
  if (!ReadFloats(v, threeD ? 3 : 2)) return false;
  point.x = v[0];
  point.y = v[1];
  if (threeD) point.z = v[2];
  return true;
}

bool KxFortranFile::ReadPointRecord(KxVector& point, bool threeD)
{
  KxFortranRecord record(this);
  return ReadPoint(point, threeD);
}

bool KxFortranFile::ReadIdPointRecord(int& id, KxVector& point, bool threeD)
{
  KxFortranRecord record(this);
  int value = 0;
  if (!ReadInts(&value, 1)) return false;
  if (!ReadPoint(point, threeD)) return false;
  id = value;
  return true;
}

int KxFortranFile::ReadTextRecord(KxString& text, int n)
{
  KxFortranRecord record(this);
  return ReadChars(text, n);
}

bool KxFortranFile::SkipRecord(long long bytes)
{
  KxFortranRecord record(this);
  return Skip(bytes);
}

bool KxFortranFile::SkipWords(int n)
{
  return SkipRecord(4LL * n);
}

bool KxFortranFile::ReadRawRecords(void* target, long long records, int words)
{
  if (records <= 0 || words <= 0) return true;
  unsigned char* out = static_cast<unsigned char*>(target);
  const size_t payload = size_t(words) * 4;
  FILE* stream = GetFileHandle();
  if (!stream) return false;
  if (!m_bRecordMarkers) {
    const size_t total = payload * size_t(records);
    if (fread(out, 1, total, stream) != total) return false;
    if (GetSwap())
      for (size_t at = 0; at < total; at += size_t(1) << 30)
        SwapBytes(out + at, 4, int(std::min(total - at, size_t(1) << 30) / 4));
    return true;
  }
  const size_t stride = payload + 8;
  // About 1 MB of records a read, no more than the records asked for.
  const size_t perChunk = std::max<size_t>(
      1, std::min<size_t>((size_t(1) << 20) / stride, size_t(std::max<long long>(records, 1))));
  if (m_chunk.size() < perChunk * stride) m_chunk.resize(perChunk * stride);
  long long done = 0;
  while (done < records) {
    const size_t n = size_t(std::min<long long>(records - done, (long long)perChunk));
    if (fread(m_chunk.data(), 1, n * stride, stream) != n * stride) return false;
    for (size_t r = 0; r < n; r++)
      memcpy(out + r * payload, m_chunk.data() + r * stride + 4, payload);
    if (GetSwap()) SwapBytes(out, 4, int(n * payload / 4));
    out += n * payload;
    done += (long long)n;
  }
  return true;
}
