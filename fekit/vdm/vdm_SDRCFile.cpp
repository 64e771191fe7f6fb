#include "vdm/vdm_SDRCFile.h"

#include "vsy/vsy_Mem.h"
#include "vsy/vsy_MemUtil.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kSdrcLineChars = VDM_SDRCFILE_LINE - 1;

// Blank, tab, line feed, vertical tab, form feed, carriage return.
bool SdrcBlank(char c)
{
  return c == ' ' || static_cast<unsigned char>(c - '\t') <= '\r' - '\t';
}

// One field as scanf takes it: blanks passed over, then at most width characters up to
// the next blank. The field's text in [*begin, *end); false when none is left.
bool SdrcField(const char** text, const char* stop, int width, const char** begin, const char** end)
{
  const char* s = *text;
  while (s < stop && SdrcBlank(*s)) ++s;
  if (s == stop) return false;
  const char* e = s;
  while (e < stop && !SdrcBlank(*e) && e - s < width) ++e;
  *begin = s;
  *end = e;
  *text = e;
  return true;
}

// The first field of the scans that did not convert, and the line it came from.
struct SdrcBadField {
  const vdm_SDRCFile* file = nullptr;
  int64_t lineStart = 0;
  int kind = 0;  // 0 none, 1 not a number, 2 an integer beyond the int range
  char text[40] = {};
};
thread_local SdrcBadField tSdrcBad;
// The file and position of the line read last, kept by value: the file is only compared
// with, never reached through, so a file ended since leaves nothing to follow.
thread_local const vdm_SDRCFile* tSdrcLastFile = nullptr;
thread_local int64_t tSdrcLastLine = 0;
thread_local int tSdrcLenient = 0;

// A delimiter line just read (a short line: the test costs a long one nothing): where it
// ends, for the scan to tell a dataset closed from one the file ends in.
void SdrcNoteDelimiter(vdm_SDRCFile* f, const char* line, size_t n)
{
  if (n > 0 && n <= 16 && vdm_SDRCIsDelimiter(line, int(n)))
    f->delimiterEnd = f->bufstart + f->bufat;
}

void SdrcNoteLine(vdm_SDRCFile* f)
{
  tSdrcLastFile = f;
  tSdrcLastLine = f->bufstart + f->bufat;
}

void SdrcNoteBad(int kind, const char* s, const char* e)
{
  if (tSdrcLenient > 0 || tSdrcBad.kind != 0) return;
  tSdrcBad.kind = kind;
  tSdrcBad.file = tSdrcLastFile;
  tSdrcBad.lineStart = tSdrcLastLine;
  const size_t n = std::min(size_t(e - s), sizeof tSdrcBad.text - 1);
  std::memcpy(tSdrcBad.text, s, n);
  tSdrcBad.text[n] = 0;
}

// The integer that is all of [s, e); false (the field noted) when it is not one or lies
// beyond the int range.
bool SdrcParseInt(const char* s, const char* e, int* value)
{
  const char* const from = s;
  bool negative = false;
  if (s < e && (*s == '+' || *s == '-')) negative = *s++ == '-';
  if (s >= e || *s < '0' || *s > '9') {
    SdrcNoteBad(1, from, e);
    return false;
  }
  long long v = 0;
  bool large = false;
  for (; s < e && *s >= '0' && *s <= '9'; ++s) {
    if (v <= LLONG_MAX / 100)
      v = v * 10 + (*s - '0');
    else
      large = true;
  }
  if (s != e) {
    SdrcNoteBad(1, from, e);
    return false;
  }
  if (negative) v = -v;
  if (large || v > INT_MAX || v < INT_MIN) {
    SdrcNoteBad(2, from, e);
    return false;
  }
  *value = int(v);
  return true;
}

// The real that is all of [s, e), "D" exponents read as "E"; false (the field noted) when
// it is not one.
bool SdrcParseReal(const char* s, const char* e, bool dExponent, double* value)
{
  const char* const from = s;
  const char* const to = e;
  if (s < e && *s == '+') ++s;
  if (e - s > 63) {
    SdrcNoteBad(1, from, to);
    return false;
  }
  // Most fields carry an "E" exponent or none and are read where they stand; a "D" exponent
  // is read from a copy with an "E" in its place.
  char buf[64];
  const char* t = s;
  const char* te = e;
  if (dExponent) {
    size_t n = 0;
    for (const char* d = s; d < e; ++d) buf[n++] = (*d == 'D' || *d == 'd') ? 'E' : *d;
    t = buf;
    te = buf + n;
  }
  double v = 0;
  const std::from_chars_result r = std::from_chars(t, te, v);
  if (r.ptr != te) {
    SdrcNoteBad(1, from, to);
    return false;
  }
  if (r.ec == std::errc::result_out_of_range) {
    // A magnitude past the double range reads as the largest one of its sign; an underflow
    // as 0.
    const bool negative = *t == '-';
    const char* x = t;
    while (x < te && *x != 'E' && *x != 'e') ++x;
    const bool large = x < te && (x + 1 == te || x[1] != '-');
    *value = large ? (negative ? -1.7976931348623157e308 : 1.7976931348623157e308) : 0.0;
    return true;
  }
  if (r.ec != std::errc() || r.ptr == t) {
    SdrcNoteBad(1, from, to);
    return false;
  }
  *value = v;
  return true;
}

void SdrcSwap(void* data, int n, int size)
{
  auto* b = static_cast<unsigned char*>(data);
  for (int i = 0; i < n; ++i, b += size)
    for (int k = 0; k < size / 2; ++k) {
      const unsigned char t = b[k];
      b[k] = b[size - 1 - k];
      b[size - 1 - k] = t;
    }
}

// Lines are found in a buffer of the file's bytes read in large blocks: scans go through the
// file front to back a line at a time, and a position is where the buffer stands in the file.
constexpr int kSdrcBufferBytes = 1 << 18;

// The next block into the buffer; false at the end of the file.
bool SdrcFill(vdm_SDRCFile* f)
{
  f->bufstart += f->buflen;
  f->bufat = 0;
  f->buflen = int(std::fread(f->iobuf, 1, size_t(kSdrcBufferBytes), f->stream));
  return f->buflen > 0;
}

bool SdrcAvailable(vdm_SDRCFile* f)
{
  return f->bufat < f->buflen || SdrcFill(f);
}

// n bytes into out; false when the file ends first (what it held is consumed).
bool SdrcReadBytesAcross(vdm_SDRCFile* f, void* out, size_t n)
{
  auto* o = static_cast<char*>(out);
  while (n > 0) {
    if (!SdrcAvailable(f)) return false;
    const size_t k = std::min(n, size_t(f->buflen - f->bufat));
    std::memcpy(o, f->iobuf + f->bufat, k);
    f->bufat += int(k);
    o += k;
    n -= k;
  }
  return true;
}

// Notes the first zero byte among the k bytes at b of a line of the text form, b lying in
// the buffer.
void SdrcNoteZero(vdm_SDRCFile* f, const char* b, size_t k)
{
  if (f->zeroAt || f->binary) return;
  if (const auto* z = static_cast<const char*>(std::memchr(b, 0, k)))
    f->zeroAt = f->bufstart + (z - f->iobuf) + 1;
}

// Passes over the rest of the line; false when the file ends before any byte of it.
bool SdrcSkipLine(vdm_SDRCFile* f)
{
  bool any = false;
  while (SdrcAvailable(f)) {
    any = true;
    const char* b = f->iobuf + f->bufat;
    const auto* nl = static_cast<const char*>(std::memchr(b, '\n', size_t(f->buflen - f->bufat)));
    SdrcNoteZero(f, b, nl ? size_t(nl - b) : size_t(f->buflen - f->bufat));
    if (nl) {
      f->bufat += int(nl - b) + 1;
      return true;
    }
    f->bufat = f->buflen;
  }
  return any;
}

// Most reads lie within the block held.
inline bool SdrcReadBytes(vdm_SDRCFile* f, void* out, size_t n)
{
  if (size_t(f->buflen - f->bufat) < n) return SdrcReadBytesAcross(f, out, n);
  std::memcpy(out, f->iobuf + f->bufat, n);
  f->bufat += int(n);
  return true;
}

void SdrcReadWords(vdm_SDRCFile* f, int n, int size, void* values, int* ierr)
{
  *ierr = 0;
  if (n <= 0) return;
  if (!f->stream || !SdrcReadBytes(f, values, size_t(size) * size_t(n))) {
    *ierr = 1;
    return;
  }
  if (f->swapBytes) SdrcSwap(values, n, size);
}

}  // namespace

extern "C" {

int vdm_SDRCScanIntsN(const char* text, int len, int width, int n, int* values)
{
  int got = 0;
  const char* const stop = text + (len > 0 ? len : 0);
  while (got < n) {
    const char* s = text;
    while (s < stop && SdrcBlank(*s)) ++s;
    if (s == stop) break;
    // A field of at most nine digits behind its sign, ending at a blank, the text's end or
    // its width, is converted as it is scanned; any other is cut and read as below.
    const char* const lim = stop - s > width ? s + width : stop;
    const char* const d = s + (*s == '+' || *s == '-' ? 1 : 0);
    const char* q = d;
    int v = 0;
    while (q < lim && q - d < 9 && static_cast<unsigned char>(*q - '0') <= 9)
      v = v * 10 + (*q++ - '0');
    if (q > d && (q == lim || SdrcBlank(*q))) {
      values[got++] = *s == '-' ? -v : v;
      text = q;
      continue;
    }
    const char *b = nullptr, *e = nullptr;
    if (!SdrcField(&text, stop, width, &b, &e) || !SdrcParseInt(b, e, &values[got])) break;
    ++got;
  }
  return got;
}

int vdm_SDRCScanInts(const char* text, int width, int n, int* values)
{
  return vdm_SDRCScanIntsN(text, int(std::strlen(text)), width, n, values);
}

int vdm_SDRCScanRealsN(const char* text, int len, int width, int n, double* values)
{
  int got = 0;
  const char* const end = text + (len > 0 ? len : 0);
  while (got < n) {
    const char* s = text;
    while (s < end && SdrcBlank(*s)) ++s;
    if (s == end) break;
    const char* const lim = end - s > width ? s + width : end;
    // A field that is one number up to a blank, the line end or its width is read where it
    // stands; any other (a "D" exponent, trailing characters, a value beyond the range) is cut
    // and read as below.
    if (width <= 63) {
      const char* t = *s == '+' ? s + 1 : s;
      double v = 0;
      const std::from_chars_result r = std::from_chars(t, lim, v);
      if (r.ec == std::errc() && r.ptr != t && (r.ptr == lim || SdrcBlank(*r.ptr))) {
        values[got++] = v;
        text = r.ptr;
        continue;
      }
    }
    const char* e = s;
    bool d = false;
    for (; e < lim && !SdrcBlank(*e); ++e) d |= (*e == 'D' || *e == 'd');
    text = e;
    if (!SdrcParseReal(s, e, d, &values[got])) break;
    ++got;
  }
  return got;
}

int vdm_SDRCScanReals(const char* text, int width, int n, double* values)
{
  return vdm_SDRCScanRealsN(text, int(std::strlen(text)), width, n, values);
}

namespace {

// The place (from 1) of the blank-separated word of line that begins with text, else of the
// word that holds it, else 1.
int SdrcFieldPlace(const std::string& line, const char* text)
{
  const size_t len = std::strlen(text);
  int words = 0, holding = 0;
  for (size_t i = 0; i < line.size();) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size()) break;
    size_t e = i;
    while (e < line.size() && line[e] != ' ' && line[e] != '\t' && line[e] != '\r') ++e;
    ++words;
    if (len && line.compare(i, len, text) == 0) return words;
    if (!holding && len && line.substr(i, e - i).find(text) != std::string::npos) holding = words;
    i = e;
  }
  return holding ? holding : 1;
}

// The number (from 1) of the line that holds the byte at position, counted only for a
// refusal: the file's line ends before it, read past the buffer, which stays as it was
// (the stream is left where the buffer ends).
int64_t SdrcLineNumber(vdm_SDRCFile* f, int64_t position)
{
  int64_t lines = 1;
  if (vsy_FileSeek64(f->stream, 0, SEEK_SET) == 0) {
    char block[1 << 14];
    for (int64_t at = 0; at < position;) {
      const size_t want = size_t(std::min<int64_t>(position - at, int64_t(sizeof block)));
      const size_t got = std::fread(block, 1, want, f->stream);
      if (got == 0) break;
      lines += std::count(block, block + got, '\n');
      at += int64_t(got);
    }
  }
  vsy_FileSeek64(f->stream, f->bufstart + f->buflen, SEEK_SET);
  return lines;
}

}  // namespace

int64_t vdm_SDRCFileLineAt(vdm_SDRCFile* f, int64_t position)
{
  return f->stream ? SdrcLineNumber(f, position) : 0;
}

int vdm_SDRCFileTakeZeroByte(vdm_SDRCFile* f, int64_t* line, int64_t* position)
{
  const int64_t at = f->zeroAt - 1;
  f->zeroAt = 0;
  if (at < 0 || !f->stream) return 0;
  *line = SdrcLineNumber(f, at);
  *position = at;
  return 1;
}

int vdm_SDRCFileTakeBadField(vdm_SDRCFile* f, vdm_BadField* out)
{
  const SdrcBadField bad = tSdrcBad;
  tSdrcBad = SdrcBadField();
  if (bad.kind == 0 || bad.file != f || !f->stream) return 0;
  const int64_t lines = SdrcLineNumber(f, bad.lineStart);
  // A field on a line the end of the file cuts is a cut, not a field written wrong: the
  // reader names the cut instead. The field's place is that of the first blank-separated
  // word of its line that begins with its text (the scans read a line's fields in order, so
  // the first that does not convert is the first bad one), else of the word holding it.
  bool lineEnds = false;
  std::string head;
  if (vsy_FileSeek64(f->stream, bad.lineStart, SEEK_SET) == 0) {
    char block[1 << 10];
    for (size_t got; !lineEnds && (got = std::fread(block, 1, sizeof block, f->stream)) > 0;) {
      const char* end = static_cast<const char*>(std::memchr(block, '\n', got));
      lineEnds = end != nullptr;
      if (head.size() < 4096) head.append(block, end ? size_t(end - block) : got);
    }
  }
  vsy_FileSeek64(f->stream, f->bufstart + f->buflen, SEEK_SET);
  if (!lineEnds) return 0;
  vdm_BadField taken{};
  vdm_BadFieldNote(&taken, bad.kind, lines, SdrcFieldPlace(head, bad.text), bad.text,
                   int(std::strlen(bad.text)));
  *out = taken;
  return 1;
}

void vdm_SDRCFileForgetBadField(void)
{
  tSdrcBad = SdrcBadField();
}

void vdm_SDRCFileLenient(int on)
{
  tSdrcLenient += on > 0 ? 1 : -1;
}

void vdm_SDRCFileInit(vdm_SDRCFile* f)
{
  std::memset(f, 0, sizeof *f);
}

void vdm_SDRCFileOpen(vdm_SDRCFile* f, const char* filename, int* ierr)
{
  *ierr = 0;
  vdm_SDRCFileClose(f);
  f->budFile = 0;
  f->zeroAt = 0;
  f->stream = filename ? std::fopen(filename, "rb") : nullptr;
  if (f->stream) f->iobuf = static_cast<char*>(vsy_Malloc(size_t(kSdrcBufferBytes)));
  if (f->stream && !f->iobuf) vdm_SDRCFileClose(f);
  if (!f->stream) {
    *ierr = 1;
  } else {
    vsy_FileSeek64(f->stream, 0, SEEK_END);
    f->size = vsy_FileTell64(f->stream);
    vsy_FileSeek64(f->stream, 0, SEEK_SET);
  }
  const size_t len = filename ? std::strlen(filename) : 0;
  if (len >= 3 && std::strcmp(filename + len - 3, "bud") == 0) f->budFile = 1;
}

void vdm_SDRCFileCheck(vdm_SDRCFile* f, int* ierr)
{
  *ierr = 0;
  f->binary = 0;
  f->swapBytes = 0;
  f->wordSize = 8;
  if (!f->stream) {
    *ierr = 1;
    return;
  }
  vdm_SDRCFileSeek(f, 0);
  char head[4] = {0, 0, 0, 0};
  if (SdrcReadBytes(f, head, 4)) {
    for (int i = 0; i + 3 <= 4; ++i)
      if (std::memcmp(head + i, "BUN", 3) == 0) f->binary = 1;
  }
  if (f->binary) {
    int words[3];
    if (!SdrcReadBytes(f, words, sizeof words)) {
      *ierr = 1;
      return;
    }
    if (words[0] != 1) {
      SdrcSwap(&words[0], 1, 4);
      if (words[0] == 1) f->swapBytes = 1;
    }
    return;
  }
  // The text starts past a byte-order mark before the first line.
  vdm_SDRCFileSeek(f, 0);
  unsigned char mark[3] = {0, 0, 0};
  const int64_t start = SdrcReadBytes(f, mark, 3) ? vsy_TextMarkBytes(mark, 3) : 0;
  vdm_SDRCFileSeek(f, start);
  char line[VDM_SDRCFILE_LINE];
  for (;;) {
    int e = 0;
    vdm_SDRCFileReadLine(f, line, &e);
    if (e) {
      *ierr = 1;
      return;
    }
    const char c = line[0];
    if (c == 0 || c == '\n' || c == '*' || c == '$') continue;
    if (!vdm_SDRCIsDelimiter(line, -1)) {
      *ierr = 1;
      return;
    }
    vdm_SDRCFileSeek(f, start);
    return;
  }
}

void vdm_SDRCFileClose(vdm_SDRCFile* f)
{
  if (f->stream) std::fclose(f->stream);
  f->stream = nullptr;
  vsy_Free(f->iobuf);
  f->iobuf = nullptr;
  f->bufstart = 0;
  f->buflen = f->bufat = 0;
}

void vdm_SDRCFileTell(vdm_SDRCFile* f, int64_t* position)
{
  *position = f->stream ? f->bufstart + f->bufat : 0;
}

void vdm_SDRCFileSeek(vdm_SDRCFile* f, int64_t position)
{
  if (!f->stream) return;
  if (position >= f->bufstart && position <= f->bufstart + f->buflen) {
    f->bufat = int(position - f->bufstart);
  } else if (vsy_FileSeek64(f->stream, position, SEEK_SET) == 0) {
    f->bufstart = position;
    f->buflen = f->bufat = 0;
  }
}

void vdm_SDRCFileReadLine(vdm_SDRCFile* f, char* line, int* ierr)
{
  *ierr = 0;
  std::memset(line, 0, 81);
  SdrcNoteLine(f);
  size_t n = 0;
  while (f->stream && SdrcAvailable(f)) {
    const char* b = f->iobuf + f->bufat;
    const size_t take = std::min(size_t(f->buflen - f->bufat), size_t(kSdrcLineChars) - n);
    const auto* nl = static_cast<const char*>(std::memchr(b, '\n', take));
    const size_t k = nl ? size_t(nl - b) + 1 : take;
    SdrcNoteZero(f, b, k);
    std::memcpy(line + n, b, k);
    n += k;
    f->bufat += int(k);
    if (nl) break;
    if (n == size_t(kSdrcLineChars)) {
      // A longer line: its rest is no line of its own.
      SdrcSkipLine(f);
      break;
    }
  }
  line[n] = 0;
  if (n == 0) *ierr = 1;
  SdrcNoteDelimiter(f, line, n);
}

const char* vdm_SDRCFileReadLineView(vdm_SDRCFile* f, char* line, int* len, int* ierr)
{
  *ierr = 0;
  SdrcNoteLine(f);
  if (f->stream && SdrcAvailable(f)) {
    // A line wholly inside the block held is handed out where it stands.
    const char* b = f->iobuf + f->bufat;
    const size_t take = std::min(size_t(f->buflen - f->bufat), size_t(kSdrcLineChars));
    const auto* nl = static_cast<const char*>(std::memchr(b, '\n', take));
    if (nl) {
      const size_t k = size_t(nl - b) + 1;
      f->bufat += int(k);
      // The line's text ends at a zero byte, as that of a line read into a buffer.
      const auto* zero = static_cast<const char*>(std::memchr(b, 0, k));
      if (zero && !f->zeroAt && !f->binary) f->zeroAt = f->bufstart + (zero - f->iobuf) + 1;
      *len = int(zero ? size_t(zero - b) : k);
      SdrcNoteDelimiter(f, b, size_t(*len));
      return b;
    }
  }
  vdm_SDRCFileReadLine(f, line, ierr);
  *len = int(std::strlen(line));
  return line;
}

void vdm_SDRCFieldInt(const char* line, int first, int width, int* value)
{
  const int len = int(std::strlen(line));
  if (len < first) return;
  char field[32];
  int n = 0;
  for (int i = first; i < len && n < width && n < int(sizeof field) - 1; ++i) field[n++] = line[i];
  while (n > 1 && field[n - 1] == ' ') --n;
  field[n] = 0;
  if (n == 0 || field[0] == '\r' || field[0] == '\n') {
    *value = 0;
    return;
  }
  int v = 0;
  if (vdm_SDRCScanInts(field, n, 1, &v) == 1) *value = v;
}

void vdm_SDRCFileReadReals(vdm_SDRCFile* f, int n, double* values, int* ierr)
{
  char line[VDM_SDRCFILE_LINE];
  vdm_SDRCFileReadLine(f, line, ierr);
  if (*ierr || n < 1 || n > 3) return;
  if (vdm_SDRCScanReals(line, 25, n, values) != n) *ierr = 1;
}

void vdm_SDRCFileSkipLines(vdm_SDRCFile* f, int n, int* ierr)
{
  *ierr = 0;
  for (int i = 0; i < n; ++i)
    if (!f->stream || !SdrcSkipLine(f)) {
      *ierr = 1;
      return;
    }
}

int vdm_SDRCIsDelimiter(const char* text, int len)
{
  const size_t n = len < 0 ? std::strlen(text) : size_t(len);
  if (n >= 6 && std::memcmp(text, "    -1", 6) == 0) return 1;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  size_t i = 0;
  while (i < n && blank(text[i])) ++i;
  if (i + 2 > n || text[i] != '-' || text[i + 1] != '1') return 0;
  for (i += 2; i < n; ++i)
    if (!blank(text[i])) return 0;
  // with its line end only: a file cut behind the "-1" of a data line ends inside its dataset
  return text[n - 1] == '\n' ? 1 : 0;
}

void vdm_SDRCFileSkipDataset(vdm_SDRCFile* f, int* ierr)
{
  char line[VDM_SDRCFILE_LINE];
  for (;;) {
    vdm_SDRCFileReadLine(f, line, ierr);
    if (*ierr || vdm_SDRCIsDelimiter(line, -1)) return;
  }
}

void vdm_SDRCFileSkipBinary(vdm_SDRCFile* f, int64_t position, int64_t length, int* ierr)
{
  *ierr = 0;
  if (!f->stream || length < 0 || position < 0 || length > f->size - position) {
    *ierr = 1;
    return;
  }
  vdm_SDRCFileSeek(f, position + length);
}

void vdm_SDRCFileReadInts(vdm_SDRCFile* f, int n, int* values, int* ierr)
{
  SdrcReadWords(f, n, 4, values, ierr);
}

void vdm_SDRCFileReadFloats(vdm_SDRCFile* f, int n, float* values, int* ierr)
{
  SdrcReadWords(f, n, 4, values, ierr);
}

void vdm_SDRCFileReadDoubles(vdm_SDRCFile* f, int n, double* values, int* ierr)
{
  SdrcReadWords(f, n, 8, values, ierr);
}

void vdm_SDRCFileReadText(vdm_SDRCFile* f, int n, char* text, int* ierr)
{
  *ierr = 0;
  int m = n < 0 ? -n : n;
  if (m > 80) m = 80;
  std::memset(text, 0, size_t(m) + 1);
  const int words = m / 2;
  unsigned char item[160];
  if (words > 0 && (!f->stream || !SdrcReadBytes(f, item, 4 * size_t(words)))) {
    *ierr = 1;
    return;
  }
  if (n > 0) {
    std::memcpy(text, item, size_t(m));
  } else {
    for (int w = 0; w < words; ++w) {
      text[2 * w] = char(item[4 * w]);
      text[2 * w + 1] = char(item[4 * w + 1]);
    }
  }
}

}  // extern "C"
