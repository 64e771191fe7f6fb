#include "vdm/vdm_PatLibio.h"
#include "vdm/vdm_PatLibio_p.h"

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
void PatFloats13In(const char* line, int len, int start, int count, float* out);

bool PatFieldSpan(const char* line, int start, int width, const char** from, const char** to)
{
  return line && PatFieldSpanIn(line, PatLineLength(line), start, width, from, to);
}

// Leading '+' is accepted as the formatted reads accept it.
const char* PatSkipPlus(const char* from, const char* to)
{
  return from < to && *from == '+' ? from + 1 : from;
}

}  // namespace

extern "C" {

void vdm_PatLibioInit(vdm_PatLibio* io)
{
  io->file = nullptr;
}

void vdm_PatLibioOpen(vdm_PatLibio* io, const char* path, int* fail)
{
  vdm_PatLibioClose(io);
  io->file = path ? std::fopen(path, "r") : nullptr;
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
  // One scan to the first CR or LF (or the end): the line's length. Only a line
  // that ends without its LF was cut, and the rest of it is passed over.
  const size_t len = std::strcspn(buffer, "\r\n");
  if (buffer[len] != '\n') {
    const size_t n = len + std::strlen(buffer + len);
    if (n > 0 && buffer[n - 1] != '\n') {
      int c = 0;
      while ((c = std::getc(io->file)) != EOF && c != '\n') {}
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
}

void vdm_PatLibioTell(vdm_PatLibio* io, int64_t* pos)
{
  *pos = io->file ? vsy_FileTell64(io->file) : 0;
}

void vdm_PatLibioSeek(vdm_PatLibio* io, int64_t pos)
{
  if (io->file) {
    std::clearerr(io->file);
    vsy_FileSeek64(io->file, pos, SEEK_SET);
  }
}

void vdm_PatLibioReadHeader(vdm_PatLibio* io, vdm_PatLibHeader* h)
{
  char line[VDM_PATLIBIO_LINE];
  int end = 0;
  const int len = vdm_PatLibioReadLineLen(io, line, &end);
  std::memset(h, 0, sizeof *h);
  if (end) {
    h->it = 99;
    return;
  }
  h->it = vdm_PatLib_GetIntIn(line, len, 0, 2);
  int* const fields[8] = {&h->id, &h->iv, &h->kc, &h->n1, &h->n2, &h->n3, &h->n4, &h->n5};
  for (int k = 0; k < 8; ++k) *fields[k] = vdm_PatLib_GetIntIn(line, len, 2 + 8 * k, 8);
}

void vdm_PatLibioReadNodalHeader(vdm_PatLibio* io, int* nnodes, int* maxnod, double* defmax,
                                 int* ndmax, int* nwidth, int* end)
{
  char line[VDM_PATLIBIO_LINE];
  *nnodes = *maxnod = *ndmax = *nwidth = 0;
  *defmax = 0.0;
  vdm_PatLibioReadLine(io, line, end);
  if (*end) return;
  // The first layout, then the narrower one when it gives no usable width.
  static const int kCols[2][5][2] = {{{0, 9}, {9, 9}, {18, 15}, {33, 9}, {42, 9}},
                                     {{0, 5}, {5, 5}, {10, 15}, {25, 6}, {31, 6}}};
  for (const auto& c : kCols) {
    *nnodes = vdm_PatLib_GetInt(line, c[0][0], c[0][1]);
    *maxnod = vdm_PatLib_GetInt(line, c[1][0], c[1][1]);
    *defmax = vdm_PatLib_GetDouble(line, c[2][0], c[2][1]);
    *ndmax = vdm_PatLib_GetInt(line, c[3][0], c[3][1]);
    *nwidth = vdm_PatLib_GetInt(line, c[4][0], c[4][1]);
    if (*nwidth >= 1 && *nwidth <= 200) return;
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
  *id = vdm_PatLib_GetIntIn(line, len, 0, 8);
  for (int k = 0; k < nwidth; k += 5) {
    if (k > 0) {
      len = vdm_PatLibioReadLineLen(io, line, end);
      if (*end) return;
    }
    PatFloats13In(line, len, k == 0 ? 8 : 0, nwidth - k < 5 ? nwidth - k : 5, values + k);
  }
}

void vdm_PatLibioReadElementalHeader(vdm_PatLibio* io, int* nwidth, int* end)
{
  char line[VDM_PATLIBIO_LINE];
  *nwidth = 0;
  vdm_PatLibioReadLine(io, line, end);
  if (!*end) *nwidth = vdm_PatLib_GetInt(line, 0, 5);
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
  *id = vdm_PatLib_GetIntIn(line, len, 0, 8);
  *shape = vdm_PatLib_GetIntIn(line, len, 8, 8);
  for (int k = 0; k < nwidth; k += 6) {
    len = vdm_PatLibioReadLineLen(io, line, end);
    if (*end) return;
    PatFloats13In(line, len, 0, nwidth - k < 6 ? nwidth - k : 6, values + k);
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
  return line ? vdm_PatLib_GetIntIn(line, PatLineLength(line), start, width) : 0;
}

double vdm_PatLib_GetDouble(const char* line, int start, int width)
{
  const char* from = nullptr;
  const char* to = nullptr;
  if (!PatFieldSpan(line, start, width, &from, &to)) return 0.0;
  return PatDouble(from, to);
}

}  // extern "C"

namespace {

double PatDouble(const char* from, const char* to)
{
  from = PatSkipPlus(from, to);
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
  PatFloats13In(line, PatLineLength(line), start, count, out);
}

// The same in a line of len characters. Each value is converted to float at once,
// the correctly rounded float of its text; one outside the float range (or not
// read whole) takes the double road with its clamping.
void PatFloats13In(const char* line, int len, int start, int count, float* out)
{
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
    out[i] = r.ec == std::errc() && r.ptr == to ? v : PatFloat(PatDouble(from, to));
  }
}

}  // namespace

extern "C" {

void vdm_PatLib_GetDoubles(const char* line, int start, int count, double* out)
{
  for (int i = 0; i < count; ++i) out[i] = vdm_PatLib_GetDouble(line, start + 16 * i, 16);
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

// The integer field of a line of len characters (0 when blank or not a number;
// beyond the int range, the nearest end).
int vdm_PatLib_GetIntIn(const char* line, int len, int start, int width)
{
  const char* from = nullptr;
  const char* to = nullptr;
  if (!PatFieldSpanIn(line, len, start, width, &from, &to)) return 0;
  from = PatSkipPlus(from, to);
  long long v = 0;
  const auto r = std::from_chars(from, to, v);
  if (r.ec == std::errc::result_out_of_range)
    return (from < to && *from == '-') ? INT_MIN : INT_MAX;
  if (r.ec != std::errc()) return 0;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return int(v);
}

void vdm_PatLib_GetDoublesIn(const char* line, int len, int start, int count, double* out)
{
  for (int i = 0; i < count; ++i) {
    const char* from = nullptr;
    const char* to = nullptr;
    out[i] = PatFieldSpanIn(line, len, start + 16 * i, 16, &from, &to) ? PatDouble(from, to) : 0.0;
  }
}

}  // extern "C"
