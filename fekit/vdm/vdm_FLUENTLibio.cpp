#include "vdm/vdm_FLUENTLibio.h"
#include "vdm/vdm_FLUENTLibio_p.h"

#include "vsy/vsy_Error.h"
#include "vsy/vsy_GzFile.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_MemUtil.h"
#include "vsy/vsy_RecordError_p.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int kFluLineStart = 20000;
constexpr int kFluBlockWords = 1024;
constexpr int kFluTokenMax = 255;
constexpr double kFluSmall = 1e-37;

enum FluKind { kFluInt, kFluReal, kFluString, kFluEnter, kFluClose };
}  // namespace

struct vdm_FLUENTLibio {
  int ierr;
  vsy_GzFile* gz;
  char* line;
  int bufsize;
  int mode;
  int linelen;
  int linepos;
  int level;
  int byteorder;
  int smallflag;
  int32_t* block;
  int blockindex;
  int blockused;
  int blockbytes;  // bytes the last block read really holds
  int offfile;     // a positioning outside the file: reads meet the end
  int rawlen;      // bytes the current line took in the file, its line end included
  int tokstart;    // where in the line the token being read begins
  // The first text field that did not read as its number, and the first text line that
  // held a zero byte.
  vdm_BadField bad;
  vdm_BadField zero;
  int zeroat;  // where the line read last holds its first zero byte (-1 none)
};

struct vdm_FLUENTLibPos {
  int64_t pos[6];
  int nslots;
  int ncomp;
  int layout;
  int nsections;
};

namespace {

using FluIo = vdm_FLUENTLibio;

bool FluText(const FluIo* io)
{
  return io->mode == 1 || io->mode == 2;
}

// The place (from 1) on the line of the token that begins at at: the tokens before it are
// runs of characters other than blanks and parentheses, a quoted text one of them.
int FluFieldOf(const char* line, int at)
{
  int field = 1;
  bool in = false, inq = false;
  for (int i = 0; i < at; ++i) {
    const char c = line[i];
    if (c == '"') inq = !inq;
    const bool sep = !inq && (c == ' ' || c == '\t' || c == '(' || c == ')');
    if (!sep && !in) ++field;
    in = !sep;
  }
  return field;
}

// The line (from 1) the byte at offset stands on: the line ends before it, counted when a
// refusal names it (positionings make a running count unreliable); size receives the bytes
// counted.
int64_t FluLineAt(FluIo* io, int64_t offset, int64_t* size)
{
  *size = 0;
  if (!io->gz) return 0;
  const int64_t here = vsy_GzFileTell(io->gz);
  int64_t line = 1;
  if (offset > 0) {
    vsy_GzFileRewind(io->gz);
    char buf[8192];
    while (*size < offset) {
      const int got =
          vsy_GzFileRead(io->gz, int(std::min<int64_t>(sizeof buf, offset - *size)), buf);
      if (got <= 0) break;
      line += std::count(buf, buf + got, '\n');
      *size += got;
    }
  }
  vsy_GzFileSeek(io->gz, here, 0);
  return line;
}

// Where the line read last starts in the file.
int64_t FluLineStart(FluIo* io)
{
  return io->gz ? vsy_GzFileTell(io->gz) - io->rawlen : 0;
}

// The line (from 1) the current line is in the file.
int64_t FluLineOf(FluIo* io)
{
  int64_t size = 0;
  return FluLineAt(io, FluLineStart(io), &size);
}

// One line of the file into the buffer; the buffer doubles until the whole
// line fits (and only then are its ends trimmed, so a cut never falls inside
// trimmed blanks).
bool FluGets(FluIo* io, int* len)
{
  if (io->offfile || !io->gz) return false;
  if (!vsy_GzFileGets(io->gz, io->bufsize, io->line)) return false;
  int n = int(std::strlen(io->line));
  while (n == io->bufsize - 1 && io->line[n - 1] != '\n') {
    if (io->bufsize > INT_MAX / 2) break;
    char* grown = static_cast<char*>(vsy_Realloc(io->line, size_t(io->bufsize) * 2));
    if (!grown) break;
    io->line = grown;
    io->bufsize *= 2;
    if (!vsy_GzFileGets(io->gz, io->bufsize - n, io->line + n)) break;
    n += int(std::strlen(io->line + n));
  }
  *len = n;
  io->rawlen = n;
  io->zeroat = -1;
  // A text line that stops short of its line end and of the buffer's end, with more bytes
  // after it, held a zero byte where its text stops: its bytes run to the first line feed
  // after it. (Binary lines hold zeros of their own, and a last line without a line feed
  // ends where the file does.)
  if (FluText(io) && n < io->bufsize - 1 && (n == 0 || io->line[n - 1] != '\n')) {
    char next = 0;
    if (vsy_GzFileRead(io->gz, 1, &next) == 1) {
      vsy_GzFileSeek(io->gz, -1, 1);
      const void* end = std::memchr(io->line + n + 1, '\n', size_t(io->bufsize - 2 - n));
      io->rawlen = end ? int(static_cast<const char*>(end) - io->line) + 1 : io->bufsize - 1;
      io->zeroat = n;
    }
  }
  return true;
}

// Takes the next accepted line when the current one is used up; status 2 at
// the end of the file.
bool FluReadLine(FluIo* io, int* status)
{
  if (io->linepos < io->linelen) return true;
  for (;;) {
    int n = 0;
    if (!FluGets(io, &n)) {
      *status = 2;
      return false;
    }
    // (the zero is a character of the field it falls in)
    if (io->zeroat >= 0 && !io->zero.kind)
      vdm_BadFieldNote(&io->zero, 1, FluLineOf(io), FluFieldOf(io->line, io->zeroat + 1) - 1, "",
                       0);
    if (n > 0 && io->line[n - 1] == '\n') io->line[--n] = '\0';
    if (n == 0) continue;
    if (FluText(io)) {
      while (n > 0 && (io->line[n - 1] == '\r' || io->line[n - 1] == ' ')) io->line[--n] = '\0';
      if (n == 0 || std::strncmp(io->line, ";;;", 3) == 0) continue;
    }
    io->linelen = n;
    io->linepos = 0;
    return true;
  }
}

// An integer taken only when the whole token is one: 0 read, 1 not a number, 2 beyond 32
// bits.
int FluToInt(const char* tok, int n, int hex, int* value)
{
  const char* p = tok;
  const char* end = tok + n;
  bool neg = false;
  if (p < end && (*p == '+' || *p == '-')) neg = *p++ == '-';
  if (hex && end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
  long long v = 0;
  const auto r = std::from_chars(p, end, v, hex ? 16 : 10);
  if (r.ptr == p || r.ptr != end) return 1;
  if (r.ec == std::errc::result_out_of_range) return 2;
  if (r.ec != std::errc()) return 1;
  if (neg) v = -v;
  if (v < INT_MIN || v > INT_MAX) return 2;
  *value = int(v);
  return 0;
}

// A real taken only when the whole token is one; one too small for a double reads as the
// nearest, one too large for it is none.
bool FluToReal(const char* tok, int n, double* value)
{
  const char* p = tok;
  if (n > 0 && *p == '+') ++p;
  double v = 0.0;
  const auto r = std::from_chars(p, tok + n, v);
  if (r.ptr == p || r.ptr != tok + n) return false;
  if (r.ec == std::errc::result_out_of_range) {
    char text[kFluTokenMax + 1];
    std::memcpy(text, p, size_t(tok + n - p));
    text[tok + n - p] = '\0';
    v = std::strtod(text, nullptr);
    if (std::isinf(v)) return false;
  } else if (r.ec != std::errc()) {
    return false;
  }
  *value = v;
  return true;
}

// Keeps the first field refused, with where it stands.
void FluKeepBad(FluIo* io, int kind, const char* tok, int n)
{
  // (the line is counted only for the first: its count reads the file again)
  if (io->bad.kind) return;
  const int field = FluFieldOf(io->line, io->tokstart);
  vdm_BadFieldNote(&io->bad, kind, FluLineOf(io), field, tok, n);
}

struct FluOut {
  int* ival = nullptr;
  double* dval = nullptr;
  char* text = nullptr;
};

void FluConvert(FluIo* io, int kind, const char* tok, int n, int full, const FluOut& out,
                int* status)
{
  switch (kind) {
    case kFluInt:
      *out.ival = 0;
      if (*status != 3) {
        const int bad = n == 0 ? 0 : FluToInt(tok, n, io->mode == 2, out.ival);
        if (bad) FluKeepBad(io, bad, tok, n);
        *status = bad ? 3 : 1;
      }
      break;
    case kFluReal:
      *out.dval = 0.0;
      if (*status != 3) {
        const bool good = n == 0 || FluToReal(tok, n, out.dval);
        if (!good) FluKeepBad(io, 1, tok, n);
        *status = good ? 1 : 3;
      }
      break;
    case kFluString:
      std::memcpy(out.text, tok, size_t(n));
      out.text[n] = '\0';
      *status = full > kFluTokenMax - 1 ? 6 : 1;
      break;
    default:
      break;
  }
}

// One item of the kind; see the header for the statuses.
void FluToken(FluIo* io, int kind, const FluOut& out, int* status)
{
  *status = 1;
  for (;;) {
    if (!FluReadLine(io, status)) return;
    while (io->linepos < io->linelen && io->line[io->linepos] == ' ') ++io->linepos;
    if (io->linepos < io->linelen) break;
  }
  io->tokstart = io->linepos;
  const bool collects = kind != kFluEnter && kind != kFluClose;
  char tok[kFluTokenMax + 1];
  int n = 0;     // characters kept (at most 255)
  int full = 0;  // characters met
  bool quoted = false;
  bool inq = false;
  const char* line = io->line;
  const int len = io->linelen;
  while (io->linepos < len) {
    const char c = line[io->linepos];
    if (c == '"') {
      ++io->linepos;
      quoted = true;
      const bool keep = io->linepos < len - 1 && line[io->linepos] == '|';
      if (!keep) {
        if (inq) {
          if (kind == kFluString)
            FluConvert(io, kind, tok, n, full, out, status);
          else if (collects)
            *status = 3;
        }
        inq = !inq;
      }
      continue;
    }
    if (!inq && (c == '(' || c == ')')) {
      if (full == 0 && !quoted) {
        ++io->linepos;
        const bool open = c == '(';
        io->level += open ? 1 : -1;
        if (open)
          *status = kind == kFluEnter ? 1 : 4;
        else
          *status = kind == kFluClose ? 1 : 5;
        return;
      }
      FluConvert(io, kind, tok, n, full, out, status);
      return;
    }
    if (!inq && c == ' ') {
      ++io->linepos;
      FluConvert(io, kind, tok, n, full, out, status);
      return;
    }
    ++io->linepos;
    if (collects) {
      if (n < kFluTokenMax) tok[n++] = c;
      ++full;
    }
  }
  FluConvert(io, kind, tok, n, full, out, status);
}

// The block of binary words: read when used up; false (status 3) when the
// file holds nothing more or the value would lie beyond what was read.
bool FluBlockValue(FluIo* io, int words, int* status)
{
  if (io->blockused >= kFluBlockWords) {
    const int got = io->offfile ? 0 : vsy_GzFileRead(io->gz, kFluBlockWords * 4, io->block);
    if (got <= 0) {
      *status = 3;
      return false;
    }
    io->blockbytes = got;
    io->blockused = 0;
    io->blockindex = 0;
  }
  const int at = words == 2 ? io->blockindex * 8 : io->blockindex * 4;
  if (at + 4 * words > io->blockbytes) {
    *status = 3;
    return false;
  }
  return true;
}

// Reverses the value when the file's order says so, deciding it on the first
// value that tells.
template <typename T, typename Test>
void FluOrder(FluIo* io, T* v, Test test)
{
  if (io->byteorder == -1) {
    const int t = test(v);
    if (t == -1) return;
    io->byteorder = t;
  }
  if (io->byteorder == 1) {
    if (sizeof(T) == 8)
      vsy_Swap8(v, 8);
    else
      vsy_Swap4(v, 4);
  }
}

void FluBinaryInt(FluIo* io, int* value, int* status)
{
  if (!FluBlockValue(io, 1, status)) return;
  int v;
  std::memcpy(&v, &io->block[io->blockindex], 4);
  io->blockindex += 1;
  io->blockused += 1;
  FluOrder(io, &v, vsy_SwapTestInt);
  *value = v;
}

void FluBinaryReal(FluIo* io, double* value, int* status)
{
  if (io->mode == 3) {
    if (!FluBlockValue(io, 1, status)) return;
    float f;
    std::memcpy(&f, &io->block[io->blockindex], 4);
    io->blockindex += 1;
    io->blockused += 1;
    FluOrder(io, &f, vsy_SwapTestFloat);
    *value = double(f);
    return;
  }
  if (!FluBlockValue(io, 2, status)) return;
  double d;
  std::memcpy(&d, reinterpret_cast<const char*>(io->block) + size_t(io->blockindex) * 8, 8);
  io->blockindex += 1;
  io->blockused += 2;
  FluOrder(io, &d, vsy_SwapTestDouble);
  if (io->smallflag && !(d > kFluSmall || d < -kFluSmall)) d = 0.0;
  *value = d;
}

// A line of '(' and digits only (a carriage return may follow).
bool FluSectionOpening(const char* line, int len)
{
  if (len > 0 && line[len - 1] == '\r') --len;
  if (len < 2 || line[0] != '(') return false;
  for (int i = 1; i < len; ++i)
    if (line[i] < '0' || line[i] > '9') return false;
  return true;
}

void FluSkipBinary(FluIo* io, int entry, int* status)
{
  if (io->blockused < kFluBlockWords) {
    // Back over the words of the block not delivered yet.
    const int64_t unread = int64_t(io->blockbytes) - 4 * int64_t(io->blockused);
    if (unread > 0) vsy_GzFileSeek(io->gz, -unread, 1);
    io->blockused = kFluBlockWords;
  }
  io->linepos = io->linelen;
  bool text = true;
  while (io->level >= entry) {
    int st = 1;
    if (!FluReadLine(io, &st)) {
      io->level = 0;
      *status = 2;
      return;
    }
    const char* line = io->line;
    io->linepos = io->linelen;
    if (text && FluSectionOpening(line, io->linelen)) {
      for (int i = 0; i < io->linelen; ++i) {
        if (line[i] == '(') ++io->level;
        if (line[i] == ')') --io->level;
      }
      continue;
    }
    text = false;
    if (io->linelen >= 12 && std::strncmp(line, "End of Binary Section", 12) == 0) {
      --io->level;
      text = true;
    }
  }
}

}  // namespace

extern "C" {

vdm_FLUENTLibio* vdm_FLUENTLibioBegin(void)
{
  auto* io = static_cast<FluIo*>(vsy_Malloc(sizeof(FluIo)));
  if (!io) return nullptr;
  std::memset(io, 0, sizeof *io);
  io->line = static_cast<char*>(vsy_Malloc(kFluLineStart));
  io->block = static_cast<int32_t*>(vsy_Malloc(kFluBlockWords * 4));
  if (!io->line || !io->block) {
    vsy_Free(io->line);
    vsy_Free(io->block);
    vsy_Free(io);
    return nullptr;
  }
  io->line[0] = '\0';
  io->bufsize = kFluLineStart;
  io->mode = 1;
  io->linelen = kFluLineStart - 1;
  io->linepos = kFluLineStart - 1;
  io->byteorder = -1;
  io->blockused = kFluBlockWords;
  return io;
}

void vdm_FLUENTLibioEnd(vdm_FLUENTLibio* io)
{
  if (!io) return;
  vsy_Free(io->line);
  vsy_Free(io->block);
  vsy_Free(io);
}

int vdm_FLUENTLibioError(vdm_FLUENTLibio* io)
{
  return vsy_record::takeError(io);
}

void vdm_FLUENTLibioOpen(vdm_FLUENTLibio* io, const char* path, int* err)
{
  vdm_FLUENTLibioClose(io);
  io->gz = vsy_GzFileBegin();
  int code = 0;
  if (io->gz) vsy_GzFileOpen(io->gz, path, 1, &code);
  if (!io->gz || code != 0) {
    vsy_GzFileEnd(io->gz);
    io->gz = nullptr;
    *err = 6;
    return;
  }
  io->offfile = 0;
  io->level = 0;
  io->linepos = io->linelen;
  io->blockused = kFluBlockWords;
  io->bad.kind = 0;
  io->zero.kind = 0;
  vsy_GzFileIsText(io->gz, 83, &code);
  *err = code == 0 ? 0 : 12;
}

void vdm_FLUENTLibioClose(vdm_FLUENTLibio* io)
{
  if (!io->gz) return;
  vsy_GzFileClose(io->gz);
  vsy_GzFileEnd(io->gz);
  io->gz = nullptr;
}

void vdm_FLUENTLibioRewind(vdm_FLUENTLibio* io)
{
  if (io->gz) vsy_GzFileRewind(io->gz);
  io->offfile = 0;
  io->level = 0;
  // The rest of a line or block read before would otherwise be taken as the
  // start of the file.
  io->linepos = io->linelen;
  io->blockused = kFluBlockWords;
}

void vdm_FLUENTLibioSetMode(vdm_FLUENTLibio* io, int mode)
{
  if (mode >= 1 && mode <= 4) io->mode = mode;
}

void vdm_FLUENTLibioSetParami(vdm_FLUENTLibio* io, int type, int value)
{
  if (type == 1)
    io->byteorder = value;
  else if (type == 2)
    io->smallflag = value;
  else
    vsy_record::reportInt(io, "vdm_FLUENTLibioSetParami", SYS_ERROR_ENUM, "type= %d", type);
}

void vdm_FLUENTLibioGetParami(vdm_FLUENTLibio* io, int type, int* value)
{
  if (type == 1)
    *value = io->byteorder;
  else
    vsy_record::reportInt(io, "vdm_FLUENTLibioGetParami", SYS_ERROR_ENUM, "type= %d", type);
}

void vdm_FLUENTLibioGetPos(vdm_FLUENTLibio* io, int64_t* pos)
{
  if (io->level != 0) {
    vsy_record::report(io, "vdm_FLUENTLibioGetPos", SYS_ERROR_OPERATION, "Not in level=1");
    return;
  }
  *pos = io->gz ? vsy_GzFileTell(io->gz) : 0;
}

void vdm_FLUENTLibioSetPos(vdm_FLUENTLibio* io, int64_t pos)
{
  io->offfile = !io->gz || pos < 0 || vsy_GzFileSeek(io->gz, pos, 0) != 0;
  io->level = 0;
  io->linepos = io->linelen;
}

void vdm_FLUENTLibioGetLine(vdm_FLUENTLibio* io, char** line)
{
  *line = io->line;
}

void vdm_FLUENTLibioEnterList(vdm_FLUENTLibio* io, int* status)
{
  *status = 1;
  if (FluText(io)) {
    FluToken(io, kFluEnter, FluOut{}, status);
    return;
  }
  char c;
  if (io->offfile || !io->gz || vsy_GzFileRead(io->gz, 1, &c) != 1) *status = 2;
  io->blockused = kFluBlockWords;
}

void vdm_FLUENTLibioReadInt(vdm_FLUENTLibio* io, int* value, int* status)
{
  if (!FluText(io)) {
    FluBinaryInt(io, value, status);
    return;
  }
  FluOut out;
  out.ival = value;
  FluToken(io, kFluInt, out, status);
}

void vdm_FLUENTLibioReadReal(vdm_FLUENTLibio* io, double* value, int* status)
{
  if (!FluText(io)) {
    FluBinaryReal(io, value, status);
    return;
  }
  FluOut out;
  out.dval = value;
  FluToken(io, kFluReal, out, status);
}

}  // extern "C"

namespace {

// Up to n values of size bytes (at most a million) read straight from the file into values,
// in the host's byte order: the whole ones read (the bytes of a partial one at the end are
// given back).
int FluReadWhole(FluIo* io, void* values, int n, int size)
{
  const int got = vsy_GzFileRead(io->gz, std::min(n, 1 << 20) * size, values);
  const int whole = got > 0 ? got / size : 0;
  if (got > 0 && got % size != 0) vsy_GzFileSeek(io->gz, -(got % size), 1);
  if (io->byteorder == 1 && size == 4) vsy_Swap4(values, int64_t(whole) * 4);
  if (io->byteorder == 1 && size == 8) vsy_Swap8(values, int64_t(whole) * 8);
  return whole;
}

}  // namespace

extern "C" {

int vdm_FLUENTLibioReadInts(vdm_FLUENTLibio* io, int* values, int n, int* status)
{
  *status = 1;
  const bool text = FluText(io);
  for (int k = 0; k < n;) {
    // Binary integers of a known byte order that the block holds: copied as a run.
    if (!text && io->byteorder != -1 && io->blockused < kFluBlockWords) {
      const int64_t held =
          std::min<int64_t>(kFluBlockWords - io->blockused,
                            (int64_t(io->blockbytes) - 4 * int64_t(io->blockindex)) / 4);
      const int take = int(std::min<int64_t>(held, n - k));
      if (take > 0) {
        int* v = values + k;
        std::memcpy(v, &io->block[io->blockindex], size_t(take) * 4);
        if (io->byteorder == 1) vsy_Swap4(v, int64_t(take) * 4);
        io->blockindex += take;
        io->blockused += take;
        k += take;
        continue;
      }
    }
    // A long run with the block used up: read straight into the values, as the doubles
    // below are.
    if (!text && io->byteorder != -1 && io->blockused >= kFluBlockWords &&
        n - k >= kFluBlockWords && !io->offfile && io->gz) {
      const int whole = FluReadWhole(io, values + k, n - k, 4);
      k += whole;
      if (whole > 0) continue;
    }
    if (text)
      vdm_FLUENTLibioReadInt(io, &values[k], status);
    else
      FluBinaryInt(io, &values[k], status);
    if (*status != 1) return k;
    ++k;
  }
  return n;
}

namespace {

// Values too small for single precision (and NaNs) become zero, as FluBinaryReal makes
// them one by one; without a branch a value, so that the loop runs in vector lanes.
void FluFlushSmall(double* v, int n)
{
  for (int q = 0; q < n; ++q) v[q] = std::fabs(v[q]) > kFluSmall ? v[q] : 0.0;
}

}  // namespace

int vdm_FLUENTLibioReadReals(vdm_FLUENTLibio* io, double* values, int n, int* status)
{
  *status = 1;
  const bool text = FluText(io);
  for (int k = 0; k < n;) {
    // Binary doubles of a known byte order that the block holds: copied as a
    // run (the value-by-value road below refills the block and settles the
    // byte order on its first value).
    if (!text && io->mode != 3 && io->byteorder != -1 && io->blockused < kFluBlockWords) {
      const int64_t held =
          std::min<int64_t>((kFluBlockWords - io->blockused) / 2,
                            (int64_t(io->blockbytes) - 8 * int64_t(io->blockindex)) / 8);
      const int take = int(std::min<int64_t>(held, n - k));
      if (take > 0) {
        double* v = values + k;
        std::memcpy(v, reinterpret_cast<const char*>(io->block) + size_t(io->blockindex) * 8,
                    size_t(take) * 8);
        if (io->byteorder == 1) vsy_Swap8(v, int64_t(take) * 8);
        if (io->smallflag) FluFlushSmall(v, take);
        io->blockindex += take;
        io->blockused += 2 * take;
        k += take;
        continue;
      }
    }
    // A long run with the block used up: read straight into the values, whole
    // values only (a partial one at the end of the file is left to the
    // value-by-value road, which reports it as before).
    if (!text && io->mode != 3 && io->byteorder != -1 && io->blockused >= kFluBlockWords &&
        n - k >= kFluBlockWords && !io->offfile && io->gz) {
      double* v = values + k;
      const int whole = FluReadWhole(io, v, n - k, 8);
      if (io->smallflag) FluFlushSmall(v, whole);
      k += whole;
      if (whole > 0) continue;
    }
    if (text)
      vdm_FLUENTLibioReadReal(io, &values[k], status);
    else
      FluBinaryReal(io, &values[k], status);
    if (*status != 1) return k;
    ++k;
  }
  return n;
}

void vdm_FLUENTLibioReadString(vdm_FLUENTLibio* io, char* text, int* status)
{
  FluOut out;
  out.text = text;
  FluToken(io, kFluString, out, status);
}

void vdm_FLUENTLibioSkipValues(vdm_FLUENTLibio* io, int intflag, int n)
{
  if (FluText(io) || !io->gz || n <= 0) return;
  const int64_t size = io->mode == 3 || intflag ? 4 : 8;
  vsy_GzFileSeek(io->gz, size * n, 1);
}

void vdm_FLUENTLibioSkip(vdm_FLUENTLibio* io, int* status)
{
  const int entry = io->level;
  if (entry < 1) {
    vsy_record::report(io, "vdm_FLUENTLibioSkip", SYS_ERROR_OPERATION, "Not inside a section");
    return;
  }
  if (!FluText(io)) {
    FluSkipBinary(io, entry, status);
    return;
  }
  while (io->level >= entry) {
    FluToken(io, kFluClose, FluOut{}, status);
    if (*status == 2) return;
  }
  if (*status == 5) *status = 1;
}

vdm_FLUENTLibPos* vdm_FLUENTLibPosBegin(void)
{
  auto* p = static_cast<vdm_FLUENTLibPos*>(vsy_Malloc(sizeof(vdm_FLUENTLibPos)));
  if (p) std::memset(p, 0, sizeof *p);
  return p;
}

void vdm_FLUENTLibPosEnd(vdm_FLUENTLibPos* p)
{
  vsy_Free(p);
}

int vdm_FLUENTLibioTakeBadField(vdm_FLUENTLibio* io, vdm_BadField* bad)
{
  return vdm_BadFieldTake(&io->bad, bad);
}

int vdm_FLUENTLibioTakeZeroByte(vdm_FLUENTLibio* io, vdm_BadField* bad)
{
  return vdm_BadFieldTake(&io->zero, bad);
}

void vdm_FLUENTLibioGetLineStart(vdm_FLUENTLibio* io, int64_t* start, int* column)
{
  *start = FluLineStart(io);
  *column = io->linepos;
}

void vdm_FLUENTLibioGetPlace(vdm_FLUENTLibio* io, int64_t* line, int64_t* byte)
{
  *line = 0;
  *byte = 0;
  if (!io->gz) return;
  if (FluText(io)) {
    *line = FluLineOf(io);
    return;
  }
  // The bytes of the block not delivered yet lie before the file's position.
  const int64_t unread =
      io->blockused < kFluBlockWords ? int64_t(io->blockbytes) - 4 * int64_t(io->blockused) : 0;
  *byte = vsy_GzFileTell(io->gz) - std::max<int64_t>(unread, 0);
}

int64_t vdm_FLUENTLibioLineAt(vdm_FLUENTLibio* io, int64_t offset, int64_t* size)
{
  return FluLineAt(io, offset, size);
}

void vdm_FLUENTLibPosDef(vdm_FLUENTLibPos* p, int ncomp, int layout, int nsections)
{
  p->ncomp = ncomp;
  p->layout = layout;
  p->nsections = nsections;
}

void vdm_FLUENTLibPosSet(vdm_FLUENTLibPos* p, int64_t pos, int index)
{
  if (index < 1 || index > 6) return;
  if (p->nslots == 0)
    for (int64_t& slot : p->pos) slot = pos;
  p->pos[index - 1] = pos;
  if (p->nslots < index) p->nslots = index;
}

void vdm_FLUENTLibPosAddSection(vdm_FLUENTLibPos* p)
{
  p->nsections += 1;
}

void vdm_FLUENTLibPosInq(vdm_FLUENTLibPos* p, int64_t* positions, int* nslots, int* ncomp,
                         int* layout, int* nsections)
{
  std::memcpy(positions, p->pos, sizeof p->pos);
  *nslots = p->nslots;
  *ncomp = p->ncomp;
  *layout = p->layout;
  *nsections = p->nsections;
}

}  // extern "C"
