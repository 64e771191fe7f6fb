#include "vdm/vdm_PatLibio.h"
#include "vdm/vdm_PatLibio_p.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <climits>
#include <cstring>

#include "vsy/vsy_MemUtil.h"

namespace {

// The line's length up to its end: the first CR, LF or NUL.
int PatLineLength(const char* line)
{
  int n = 0;
  while (line[n] && line[n] != '\r' && line[n] != '\n') ++n;
  return n;
}

// The field's characters without leading and trailing blanks in a line of len characters;
// false when none remain.
bool PatFieldSpanIn(const char* line, int len, int start, int width, const char** from,
                    const char** to)
{
  if (!line || start < 0 || width <= 0 || start >= len) return false;
  int end = start + width < len ? start + width : len;
  int b = start;
  while (b < end && (line[b] == ' ' || line[b] == '\t')) ++b;
  while (end > b && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
  if (b == end) return false;
  *from = line + b;
  *to = line + end;
  return true;
}

void PatFloats(const char* line, int start, int width, int count, float* out);
double PatDouble(const char* from, const char* to);
void PatFloats13(const char* line, int start, int count, float* out);
void PatFloats13In(vdm_PatLibio* io, const char* line, int len, int start, int count, float* out);
int PatIntField(vdm_PatLibio* io, const char* line, int len, int start, int width, int field);
double PatRealField(vdm_PatLibio* io, const char* line, int len, int start, int width, int field);

bool PatFieldSpan(const char* line, int start, int width, const char** from, const char** to)
{
  return line && PatFieldSpanIn(line, PatLineLength(line), start, width, from, to);
}

// Leading '+' is accepted as the formatted reads accept it.
const char* PatSkipPlus(const char* from, const char* to)
{
  return from < to && *from == '+' ? from + 1 : from;
}

// The first field of the io that is no number (kind 1) or an integer beyond int (kind 2).
void PatNoteBad(vdm_PatLibio* io, int kind, int field, const char* from, const char* to)
{
  if (io && vdm_BadFieldNote(&io->bad, kind, io->lineno, field, from, int(to - from)))
    io->badcut = io->lastcut;
}

// The field [from, to) as a formatted read takes it, into out (size bytes): blanks inside
// it passed over, a D exponent and one written with its sign alone (1.5-3) given their E.
// False when it is no whole number: a sign, digits with or without a point (one digit at
// least), and for a real an exponent with its digits; nothing else.
bool PatNumberText(const char* from, const char* to, bool real, char* out, size_t size)
{
  size_t n = 0;
  const char* s = from;
  auto next = [&]() {
    while (s < to && (*s == ' ' || *s == '\t')) ++s;
    return s < to ? *s : '\0';
  };
  auto put = [&](char c) {
    if (n + 1 >= size) return false;
    out[n++] = c;
    return true;
  };
  char c = next();
  if (c == '+')
    ++s, c = next();
  else if (c == '-') {
    if (!put('-')) return false;
    ++s, c = next();
  }
  int digits = 0;
  for (; c >= '0' && c <= '9'; ++s, c = next(), ++digits)
    if (!put(c)) return false;
  if (real && c == '.') {
    if (!put('.')) return false;
    for (++s, c = next(); c >= '0' && c <= '9'; ++s, c = next(), ++digits)
      if (!put(c)) return false;
  }
  if (digits == 0) return false;
  if (real && (c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == '+' || c == '-')) {
    if (!put('e')) return false;
    if (c != '+' && c != '-') ++s, c = next();
    if (c == '+' || c == '-') {
      if (c == '-' && !put('-')) return false;
      ++s, c = next();
    }
    int e = 0;
    for (; c >= '0' && c <= '9'; ++s, c = next(), ++e)
      if (!put(c)) return false;
    if (e == 0) return false;
  }
  out[n] = '\0';
  return c == '\0';
}

}  // namespace

extern "C" {

void vdm_PatLibioInit(vdm_PatLibio* io)
{
  std::memset(io, 0, sizeof *io);
}

void vdm_PatLibioOpen(vdm_PatLibio* io, const char* path, int* fail)
{
  vdm_PatLibioClose(io);
  io->file = path ? std::fopen(path, "r") : nullptr;
  io->lineno = 0;
  io->bad.kind = 0;
  *fail = io->file ? 0 : 1;
}

void vdm_PatLibioClose(vdm_PatLibio* io)
{
  if (io->file) std::fclose(io->file);
  io->file = nullptr;
}

void vdm_PatLibioCheck(vdm_PatLibio* io, int* fail)
{
  *fail = 1;
  if (!io->file) return;
  vdm_PatLibioRewind(io);
  char two[2] = {0, 0};
  const size_t got = std::fread(two, 1, 2, io->file);
  vdm_PatLibioRewind(io);
  if (got == 2 && two[0] == '2' && two[1] == '5') *fail = 0;
}

// The line read as vdm_PatLibioReadLine reads it, and its length up to the first
// CR, LF or NUL, so that a record reader walks its characters once more only.
int vdm_PatLibioReadLineLen(vdm_PatLibio* io, char* buffer, int* end)
{
  buffer[0] = '\0';
  *end = 1;
  if (!io->file || !std::fgets(buffer, VDM_PATLIBIO_LINE - 1, io->file)) {
    buffer[0] = '\0';
    return 0;
  }
  *end = 0;
  ++io->lineno;
  io->lastcut = 0;
  // One scan to the first CR or LF (or the end): the line's length. Only a line
  // that ends without its LF was cut, and the rest of it is passed over.
  const size_t len = std::strcspn(buffer, "\r\n");
  if (buffer[len] != '\n') {
    const size_t n = len + std::strlen(buffer + len);
    if (n > 0 && buffer[n - 1] != '\n') {
      int c = 0;
      while ((c = std::getc(io->file)) != EOF && c != '\n') {}
      io->lastcut = c == EOF;
    }
  }
  return int(len);
}

void vdm_PatLibioReadLine(vdm_PatLibio* io, char* buffer, int* end)
{
  vdm_PatLibioReadLineLen(io, buffer, end);
}

void vdm_PatLibioSkip(vdm_PatLibio* io, int count, int* end)
{
  *end = 0;
  char line[VDM_PATLIBIO_LINE];
  for (int i = 0; i < count; ++i) {
    vdm_PatLibioReadLine(io, line, end);
    if (*end) return;
  }
}

void vdm_PatLibioRewind(vdm_PatLibio* io)
{
  if (io->file) {
    std::clearerr(io->file);
    // To the first line, past a byte-order mark before it.
    vsy_FileTextStart(io->file);
  }
  io->lineno = 0;
}

void vdm_PatLibioTell(vdm_PatLibio* io, int64_t* pos)
{
  *pos = io->file ? vsy_FileTell64(io->file) : 0;
}

void vdm_PatLibioSeek(vdm_PatLibio* io, int64_t pos, int64_t lineno)
{
  if (io->file) {
    std::clearerr(io->file);
    vsy_FileSeek64(io->file, pos, SEEK_SET);
  }
  io->lineno = lineno;
}

int vdm_PatLibioTakeBadField(vdm_PatLibio* io, vdm_BadField* bad)
{
  if (!vdm_BadFieldTake(&io->bad, bad)) return 0;
  if (io->badcut) bad->kind = 3;
  return 1;
}

void vdm_PatLibioReadHeader(vdm_PatLibio* io, vdm_PatLibHeader* h)
{
  char line[VDM_PATLIBIO_LINE];
  int end = 0;
  const int len = vdm_PatLibioReadLineLen(io, line, &end);
  std::memset(h, 0, sizeof *h);
  io->noend = end;
  if (end) {
    h->it = 99;
    return;
  }
  h->it = PatIntField(io, line, len, 0, 2, 1);
  int* const fields[8] = {&h->id, &h->iv, &h->kc, &h->n1, &h->n2, &h->n3, &h->n4, &h->n5};
  for (int k = 0; k < 8; ++k) *fields[k] = PatIntField(io, line, len, 2 + 8 * k, 8, k + 2);
}

void vdm_PatLibioReadNodalHeader(vdm_PatLibio* io, int* nnodes, int* maxnod, double* defmax,
                                 int* ndmax, int* nwidth, int* end)
{
  char line[VDM_PATLIBIO_LINE];
  *nnodes = *maxnod = *ndmax = *nwidth = 0;
  *defmax = 0.0;
  const int len = vdm_PatLibioReadLineLen(io, line, end);
  if (*end) return;
  // The first layout, then the narrower one when it gives no usable width; the fields of
  // the layout taken are the ones checked.
  static const int kCols[2][5][2] = {{{0, 9}, {9, 9}, {18, 15}, {33, 9}, {42, 9}},
                                     {{0, 5}, {5, 5}, {10, 15}, {25, 6}, {31, 6}}};
  for (const auto& c : kCols) {
    const int w = PatIntField(nullptr, line, len, c[4][0], c[4][1], 5);
    if (w < 1 || w > 200) continue;
    *nnodes = PatIntField(io, line, len, c[0][0], c[0][1], 1);
    *maxnod = PatIntField(io, line, len, c[1][0], c[1][1], 2);
    *defmax = PatRealField(io, line, len, c[2][0], c[2][1], 3);
    *ndmax = PatIntField(io, line, len, c[3][0], c[3][1], 4);
    *nwidth = w;
    return;
  }
}

void vdm_PatLibioReadNodalRecord(vdm_PatLibio* io, int nwidth, int* id, float* values, int* end)
{
  char line[VDM_PATLIBIO_LINE];
  if (nwidth < 0) nwidth = 0;
  std::memset(values, 0, sizeof(float) * size_t(nwidth));
  *id = 0;
  int len = vdm_PatLibioReadLineLen(io, line, end);
  if (*end) return;
  *id = PatIntField(io, line, len, 0, 8, 1);
  for (int k = 0; k < nwidth; k += 5) {
    if (k > 0) {
      len = vdm_PatLibioReadLineLen(io, line, end);
      if (*end) return;
    }
    PatFloats13In(io, line, len, k == 0 ? 8 : 0, nwidth - k < 5 ? nwidth - k : 5, values + k);
  }
}

void vdm_PatLibioReadElementalHeader(vdm_PatLibio* io, int* nwidth, int* end)
{
  char line[VDM_PATLIBIO_LINE];
  *nwidth = 0;
  const int len = vdm_PatLibioReadLineLen(io, line, end);
  if (!*end) *nwidth = PatIntField(io, line, len, 0, 5, 1);
}

void vdm_PatLibioReadElementalRecord(vdm_PatLibio* io, int nwidth, int* id, int* shape,
                                     float* values, int* end)
{
  char line[VDM_PATLIBIO_LINE];
  if (nwidth < 0) nwidth = 0;
  std::memset(values, 0, sizeof(float) * size_t(nwidth));
  *id = *shape = 0;
  int len = vdm_PatLibioReadLineLen(io, line, end);
  if (*end) return;
  *id = PatIntField(io, line, len, 0, 8, 1);
  *shape = PatIntField(io, line, len, 8, 8, 2);
  for (int k = 0; k < nwidth; k += 6) {
    len = vdm_PatLibioReadLineLen(io, line, end);
    if (*end) return;
    PatFloats13In(io, line, len, 0, nwidth - k < 6 ? nwidth - k : 6, values + k);
  }
}

void vdm_PatLib_GetField(const char* line, int start, int width, char* text)
{
  const char* from = nullptr;
  const char* to = nullptr;
  if (!PatFieldSpan(line, start, width, &from, &to)) {
    std::strcpy(text, "0");
    return;
  }
  // Leading blanks stay in the text, as the field stands in the line.
  const char* first = line + start;
  const size_t n = size_t(to - first);
  std::memcpy(text, first, n);
  text[n] = '\0';
}

int vdm_PatLib_GetInt(const char* line, int start, int width)
{
  return line ? vdm_PatLibioInt(nullptr, line, PatLineLength(line), start, width) : 0;
}

double vdm_PatLib_GetDouble(const char* line, int start, int width)
{
  return line ? vdm_PatLibioReal(nullptr, line, PatLineLength(line), start, width) : 0.0;
}

}  // extern "C"

namespace {

// The value of a number text PatNumberText made.
double PatDouble(const char* from, const char* to)
{
  double v = 0.0;
  const auto r = std::from_chars(from, to, v);
  if (r.ec == std::errc::result_out_of_range) {
    // Beyond double range reads as the nearest representable end; tiny values as 0.
    const bool neg = from < to && *from == '-';
    const char* e = from;
    while (e < to && *e != 'e' && *e != 'E') ++e;
    const bool tiny = e + 1 < to && e[1] == '-';
    return tiny ? 0.0 : (neg ? -1.7976931348623157e308 : 1.7976931348623157e308);
  }
  return r.ec == std::errc() ? v : 0.0;
}

// The real field (0 when blank); one that is no whole number reads as 0 and is noted.
double PatRealField(vdm_PatLibio* io, const char* line, int len, int start, int width, int field)
{
  const char* from = nullptr;
  const char* to = nullptr;
  if (!PatFieldSpanIn(line, len, start, width, &from, &to)) return 0.0;
  char text[64];
  if (!PatNumberText(from, to, true, text, sizeof text)) {
    PatNoteBad(io, 1, field, from, to);
    return 0.0;
  }
  return PatDouble(text, text + std::strlen(text));
}

// The integer field (0 when blank); one that is no whole integer, or one beyond the int
// range, reads as 0 and is noted.
int PatIntField(vdm_PatLibio* io, const char* line, int len, int start, int width, int field)
{
  const char* from = nullptr;
  const char* to = nullptr;
  if (!PatFieldSpanIn(line, len, start, width, &from, &to)) return 0;
  char text[64];
  if (!PatNumberText(from, to, false, text, sizeof text)) {
    PatNoteBad(io, 1, field, from, to);
    return 0;
  }
  long long v = 0;
  const char* e = text + std::strlen(text);
  const auto r = std::from_chars(text, e, v);
  if (r.ec != std::errc() || r.ptr != e || v > INT_MAX || v < INT_MIN) {
    PatNoteBad(io, 2, field, from, to);
    return 0;
  }
  return int(v);
}

// A value held to the float range: the conversion of one beyond it would be undefined.
float PatFloat(double v)
{
  return v > 3.4028234663852886e38    ? 3.4028235e38f
         : v < -3.4028234663852886e38 ? -3.4028235e38f
                                      : float(v);
}

// The 13-column values of a result line, the line's length taken once.
void PatFloats13(const char* line, int start, int count, float* out)
{
  PatFloats13In(nullptr, line, PatLineLength(line), start, count, out);
}

// The same in a line of len characters. Each value is converted to float at once,
// the correctly rounded float of its text; one outside the float range (or not
// read whole) takes the double road with its checks and clamping.
void PatFloats13In(vdm_PatLibio* io, const char* line, int len, int start, int count, float* out)
{
  // A value's field is its place on the line: after the record's id where one leads it.
  const int first = start > 0 ? 2 : 1;
  for (int i = 0; i < count; ++i) {
    const char* from = nullptr;
    const char* to = nullptr;
    if (!PatFieldSpanIn(line, len, start + 13 * i, 13, &from, &to)) {
      out[i] = 0.0f;
      continue;
    }
    const char* b = PatSkipPlus(from, to);
    float v = 0.0f;
    const auto r = std::from_chars(b, to, v);
    out[i] = r.ec == std::errc() && r.ptr == to && b < to &&
                     (*b == '-' || *b == '.' || (*b >= '0' && *b <= '9'))
                 ? v
                 : PatFloat(PatRealField(io, line, len, start + 13 * i, 13, first + i));
  }
}

}  // namespace

extern "C" {

void vdm_PatLib_GetDoubles(const char* line, int start, int count, double* out)
{
  vdm_PatLibioReals(nullptr, line, line ? PatLineLength(line) : 0, start, count, out);
}

void vdm_PatLib_GetFloats(const char* line, int start, int count, float* out)
{
  PatFloats(line, start, 16, count, out);
}

void vdm_PatLib_GetFloats13(const char* line, int start, int count, float* out)
{
  PatFloats13(line, start, count, out);
}

}  // extern "C"

namespace {

void PatFloats(const char* line, int start, int width, int count, float* out)
{
  for (int i = 0; i < count; ++i)
    out[i] = PatFloat(vdm_PatLib_GetDouble(line, start + width * i, width));
}

}  // namespace

extern "C" {

int vdm_PatLibioInt(vdm_PatLibio* io, const char* line, int len, int start, int width)
{
  return PatIntField(io, line, len, start, width, width > 0 ? start / width + 1 : 1);
}

double vdm_PatLibioReal(vdm_PatLibio* io, const char* line, int len, int start, int width)
{
  return PatRealField(io, line, len, start, width, width > 0 ? start / width + 1 : 1);
}

void vdm_PatLibioReals(vdm_PatLibio* io, const char* line, int len, int start, int count,
                       double* out)
{
  for (int i = 0; i < count; ++i) out[i] = vdm_PatLibioReal(io, line, len, start + 16 * i, 16);
}

}  // extern "C"
