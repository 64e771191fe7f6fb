#include "vdm/vdm_FEMAPLibio.h"

#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_MemUtil.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace {
constexpr int kLine = 255;
constexpr int kFields = 20;
constexpr size_t kBuffer = size_t(1) << 16;
}  // namespace

struct vdm_FEMAPLibio {
  FILE* fp;
  int lineno;
  char line[kLine + 3];
  int len;
  // The parsed line: a copy of it with each field's end set to zero.
  char fieldtext[kLine + 3];
  const char* fields[kFields];
  int origins[kFields];  // where each field starts in line
  int nfields;
  int parsed;
  int blockline;
  // Set when a line was asked for and the file held no more bytes.
  int ended;
  // The block whose id line was read last, while its closing delimiter is still to come;
  // the block the end of the file came inside (0 for none).
  int block;
  int inside;
  int cutblock;
  // Set when the line read last ends the file without a line end; the block after which
  // the file ends inside the delimiter opening the next (0 for none).
  int unended;
  int cutopening;
  int lastblock;  // the id of the last block whose id line was read (a comment is none)
  // The first line between blocks passed over (0 for none), the block before it, its text.
  int strayline;
  int strayblock;
  char straytext[41];
  // The first field a getter could not take (its place counted from 1) and the block read
  // then.
  vdm_BadField bad;
  int badblock;
  // Where the line read last holds its first zero byte (-1 none), and the first such line
  // noted (as a field of kind 1, with the block read then).
  int zeroat;
  vdm_BadField zero;
  int zeroblock;
  // Bytes read ahead of the line: buffer[pos, end) stands at file offset base + pos.
  int64_t base;
  size_t pos, end;
  char buffer[kBuffer];
};

namespace {

using FemapIo = vdm_FEMAPLibio;

// Splits the line at blanks, tabs and commas into its fields; a zero byte ends the line.
// Exponents written as 'D' (Fortran writers give them) are made 'e' here once, for
// every read of the line's reals; no integer reads differently for it.
void Parse(FemapIo* p)
{
  if (p->parsed) return;
  const auto separator = [](char c) { return c == ' ' || c == '\t' || c == ','; };
  p->nfields = 0;
  const char* s = p->line;
  char* out = p->fieldtext;
  while (p->nfields < kFields) {
    while (separator(*s)) ++s;
    if (!*s) break;
    p->origins[p->nfields] = int(s - p->line);
    p->fields[p->nfields++] = out;
    for (; *s && !separator(*s); ++s) *out++ = (*s == 'D' || *s == 'd') ? 'e' : *s;
    *out++ = 0;
  }
  p->parsed = 1;
}

// A real field is a number only when all of it is: "-1.68D-" (an exponent cut off) is not
// -1.68. A plus sign in front is taken. (The C library's "%le" takes the cut exponent's
// characters and gives the mantissa, so it is no judge of this.)
int ScanWholeDouble(const char* field, double* value)
{
  const char* from = field[0] == '+' && field[1] != '-' ? field + 1 : field;
  const char* end = from + std::strlen(from);
  double v = 0;
  const auto r = std::from_chars(from, end, v, std::chars_format::general);
  if (r.ptr != end) return 0;
  // Past the double range: as the C library reads it (infinite, or zero).
  if (r.ec == std::errc::result_out_of_range) return vsy_CFormatScanDouble(field, value);
  if (r.ec != std::errc()) return 0;
  *value = v;
  return 1;
}

// An integer field is one only when all of it is, and it fits an int: "12X" is not 12, and
// an id past the int range is never folded onto the largest one.
int ScanWholeInt(const char* field, int* value, bool* large)
{
  const char* from = field[0] == '+' && field[1] != '-' ? field + 1 : field;
  const char* end = from + std::strlen(from);
  long long v = 0;
  const auto r = std::from_chars(from, end, v);
  if (r.ptr != end || r.ptr == from) return 0;
  if (r.ec == std::errc::result_out_of_range || v > INT_MAX || v < INT_MIN) {
    *large = true;
    return 0;
  }
  if (r.ec != std::errc()) return 0;
  *value = int(v);
  return 1;
}

void NoteBad(FemapIo* p, int kind, int f)
{
  if (vdm_BadFieldNote(&p->bad, kind, p->lineno, f + 1, p->line + p->origins[f],
                       int(std::strlen(p->fields[f]))))
    p->badblock = p->block;
}

// Notes the line read last when it holds a zero byte: no text line does, and its fields
// would end there (the place named is that of the field the zero falls in).
void NoteZero(FemapIo* p)
{
  if (p->zeroat < 0 || p->zero.kind) return;
  Parse(p);
  int field = 1;
  while (field < p->nfields && p->origins[field] < p->zeroat) ++field;
  if (vdm_BadFieldNote(&p->zero, 1, p->lineno, field, "", 0)) p->zeroblock = p->block;
}

// Wide text (UTF-16, or UTF-32 whose upper halves are zero) has zero bytes of its own:
// none at a character's first byte.
bool LooksWide(const char* s, int len)
{
  bool odd = true, quad = len >= 4;
  for (int i = 0; i < len; ++i)
    if (s[i] == 0) {
      odd = odd && i % 2 == 1;
      quad = quad && i % 4 != 0;
    }
  return odd || quad;
}

template <typename T>
int Get(FemapIo* p, int line, int first, int n, T* values)
{
  for (int i = 0; i < n; ++i) values[i] = T();
  if (vdm_FEMAPLibioGotoLine(p, line)) return 1;
  NoteZero(p);
  Parse(p);
  for (int i = 0; i < n; ++i) {
    const int f = first + i;
    if (f < 0 || f >= p->nfields) continue;
    const char* field = p->fields[f];
    int got = 0;
    bool large = false;
    if constexpr (std::is_same_v<T, int>)
      got = ScanWholeInt(field, &values[i], &large);
    else
      got = ScanWholeDouble(field, &values[i]);
    if (got != 1) {
      values[i] = T();
      NoteBad(p, large ? 2 : 1, f);
    }
  }
  return 0;
}

// Reads more of the file after the buffered bytes; false at the end of the file.
bool Refill(FemapIo* p)
{
  p->base += int64_t(p->end);
  p->pos = p->end = 0;
  if (!p->fp) return false;
  p->end = std::fread(p->buffer, 1, kBuffer, p->fp);
  return p->end > 0;
}

// The next byte, EOF at the end of the file.
int NextByte(FemapIo* p)
{
  if (p->pos == p->end && !Refill(p)) return EOF;
  return (unsigned char)p->buffer[p->pos++];
}

// Forgets the bytes read ahead; the file stands at offset where.
void Restart(FemapIo* p, int64_t where)
{
  p->base = where;
  p->pos = p->end = 0;
  p->ended = 0;
  p->inside = p->cutblock = 0;
  p->unended = p->cutopening = 0;
}

// The line read last holds blanks only.
bool FemapBlankLine(const FemapIo* p)
{
  for (int i = 0; i < p->len; ++i)
    if (p->line[i] != ' ' && p->line[i] != '\t' && p->line[i] != '\r') return false;
  return true;
}

// The line read last ends the file without a line end and holds what a delimiter begins
// with: blanks, or blanks and its minus sign. A whole file ends on a line end or on its
// closing "-1"; such a last line is what a cut leaves of the next block's delimiter.
bool FemapBegunDelimiter(const FemapIo* p)
{
  if (!p->unended) return false;
  int i = 0;
  while (i < p->len && p->line[i] == ' ') ++i;
  if (i < p->len && p->line[i] == '-') ++i;
  return i == p->len;
}

}  // namespace

extern "C" {

vdm_FEMAPLibio* vdm_FEMAPLibioBegin(void)
{
  auto* p = static_cast<FemapIo*>(vsy_Malloc(sizeof(FemapIo)));
  if (!p) return nullptr;
  std::memset(p, 0, sizeof(FemapIo));
  p->blockline = -1;
  p->zeroat = -1;
  return p;
}

void vdm_FEMAPLibioEnd(vdm_FEMAPLibio* p)
{
  if (!p) return;
  vdm_FEMAPLibioClose(p);
  vsy_Free(p);
}

void vdm_FEMAPLibioOpen(vdm_FEMAPLibio* p, const char* path, int* status)
{
  vdm_FEMAPLibioClose(p);
  p->fp = std::fopen(path, "rb");
  // The first line follows a byte-order mark, when the file has one.
  Restart(p, vsy_FileTextStart(p->fp));
  *status = p->fp ? 0 : 6;
  p->lineno = 0;
  p->lastblock = 0;
  p->blockline = -1;
  p->strayline = 0;
}

void vdm_FEMAPLibioClose(vdm_FEMAPLibio* p)
{
  if (p->fp) std::fclose(p->fp);
  p->fp = nullptr;
  Restart(p, 0);
}

int vdm_FEMAPLibioIsDelimiter(const char* line)
{
  if (std::strlen(line) > 4 && std::strncmp(line, "   -1", 5) == 0) return 1;
  // "-1" alone, with any blanks around it
  const char* s = line + std::strspn(line, " \t");
  return s[0] == '-' && s[1] == '1' && s[2 + std::strspn(s + 2, " \t\r\n")] == 0 ? 1 : 0;
}

const char* vdm_FEMAPLibioReadLine(vdm_FEMAPLibio* p, int* delimiter)
{
  *delimiter = 0;
  p->len = 0;
  p->parsed = 0;
  p->zeroat = -1;
  if (!p->fp) return nullptr;
  int n = 0, c = EOF;
  // Bytes up to the line feed, zero bytes of wide text included.
  while (n < kLine) {
    if (p->pos == p->end && !Refill(p)) break;
    const size_t room = std::min(size_t(kLine - n), p->end - p->pos);
    const char* from = p->buffer + p->pos;
    const auto* lf = static_cast<const char*>(std::memchr(from, '\n', room));
    const size_t take = lf ? size_t(lf - from) + 1 : room;
    std::memcpy(p->line + n, from, take);
    n += int(take);
    p->pos += take;
    if (lf) {
      c = '\n';
      break;
    }
  }
  p->line[n] = p->line[n + 1] = p->line[n + 2] = 0;
  if (c == '\n') {
    // A wide (UTF-16) line ends in a line feed and a zero byte: the zero
    // belongs to this line, not to the start of the next.
    const int next = NextByte(p);
    if (next != 0 && next != EOF) --p->pos;
  }
  if (n == 0) {
    p->ended = 1;
    if (p->inside && !p->cutblock) p->cutblock = p->block;
    return nullptr;
  }
  if (n == kLine && c != '\n')
    while ((c = NextByte(p)) != EOF && c != '\n') {}
  p->unended = c != '\n';
  int len = n;
  while (len > 0 && p->line[len - 1] == 0) --len;
  while (len > 0 && (p->line[len - 1] == '\n' || p->line[len - 1] == '\r')) p->line[--len] = 0;
  if (len == 0) {
    p->line[0] = ' ';
    len = 1;
  }
  p->len = len;
  p->lineno += 1;
  const auto* zero = static_cast<const char*>(std::memchr(p->line, 0, size_t(len)));
  p->zeroat = zero ? int(zero - p->line) : -1;
  if (zero && !LooksWide(p->line, len)) NoteZero(p);
  // A "-1" in another form than the written one is a delimiter with its line end only: a
  // file cut behind the "-1" of a data line ("-1,0,0,") ends inside its block.
  *delimiter =
      vdm_FEMAPLibioIsDelimiter(p->line) && (c == '\n' || std::strncmp(p->line, "   -1", 5) == 0);
  if (*delimiter) p->inside = 0;
  return p->line;
}

void vdm_FEMAPLibioNextBlock(vdm_FEMAPLibio* p, int* id)
{
  *id = 0;
  int seen = 0, delim;
  bool begun = false;
  // once the block before has closed, a line before the next delimiter is none of its
  const bool between = !p->inside && p->lastblock > 0;
  for (;;) {
    if (!vdm_FEMAPLibioReadLine(p, &delim)) {
      // After a block closed, the file ends inside the delimiter of the next (or the
      // blanks of its id line): a cut, however whole the blocks before it are.
      if (begun && !p->inside && p->lastblock > 0) p->cutopening = p->lastblock;
      return;
    }
    begun = FemapBegunDelimiter(p);
    if (seen > 0 && FemapBlankLine(p)) continue;
    if (seen == 2 || (seen == 1 && !delim)) break;
    if (delim) seen += 1;
    if (!delim && between && !p->strayline && !FemapBlankLine(p) && !begun &&
        p->line[std::strspn(p->line, " \t")] != '$') {
      p->strayline = p->lineno;
      p->strayblock = p->lastblock;
      std::snprintf(p->straytext, sizeof p->straytext, "%.40s",
                    p->line + std::strspn(p->line, " "));
    }
  }
  // The id line is the delimiter's begun: its minus sign the last byte of the file.
  if (FemapBegunDelimiter(p) && !p->inside && p->lastblock > 0) {
    p->cutopening = p->lastblock;
    return;
  }
  // A line without a leading integer (a comment between blocks) starts an
  // unknown block; only the end of the file gives 0.
  if (vsy_CFormatScan(p->line, "%d", id) != 1 || *id == 0) *id = -1;
  p->blockline = 0;
  // A comment line between blocks (no id) is no block a cut could fall inside.
  p->block = *id;
  p->inside = *id > 0;
  if (*id > 0) p->lastblock = *id;
}

int vdm_FEMAPLibioGotoLine(vdm_FEMAPLibio* p, int n)
{
  if (p->blockline < 0) return 1;
  while (p->blockline < n) {
    int delim;
    if (!vdm_FEMAPLibioReadLine(p, &delim) || delim) {
      p->blockline = -1;
      return 1;
    }
    // a blank line is no line of the block (an empty text is written <NULL>)
    if (!FemapBlankLine(p)) p->blockline += 1;
  }
  return 0;
}

int vdm_FEMAPLibioGetInt(vdm_FEMAPLibio* p, int line, int first, int* value)
{
  return Get(p, line, first, 1, value);
}

int vdm_FEMAPLibioGetInts(vdm_FEMAPLibio* p, int line, int first, int n, int* values)
{
  return Get(p, line, first, n, values);
}

int vdm_FEMAPLibioGetDouble(vdm_FEMAPLibio* p, int line, int first, double* value)
{
  return Get(p, line, first, 1, value);
}

int vdm_FEMAPLibioGetDoubles(vdm_FEMAPLibio* p, int line, int first, int n, double* values)
{
  return Get(p, line, first, n, values);
}

int vdm_FEMAPLibioGetText(vdm_FEMAPLibio* p, int line, char* text)
{
  text[0] = 0;
  if (vdm_FEMAPLibioGotoLine(p, line)) return -1;
  int len = p->len;
  bool ascii = std::strlen(p->line) == size_t(len);
  for (int i = 0; i < len && ascii; ++i) ascii = (unsigned char)p->line[i] < 128;
  if (ascii) {
    std::memcpy(text, p->line, size_t(len) + 1);
    return 0;
  }
  // Wide text: UTF-16, or UTF-32 whose upper halves are dropped.
  if (len % 2) ++len;
  char buf[kLine + 3];
  std::memcpy(buf, p->line, sizeof buf);
  if (len >= 5 && buf[2] == 0 && buf[3] == 0) {
    int out = 0;
    for (int i = 0; i + 1 < len; i += 4) {
      buf[out++] = buf[i];
      buf[out++] = buf[i + 1];
    }
    len = out;
  }
  std::memcpy(text, buf, size_t(len));
  text[len] = 0;
  text[len + 1] = 0;
  return len + 2;
}

void vdm_FEMAPLibioRewind(vdm_FEMAPLibio* p)
{
  if (p->fp) std::clearerr(p->fp);
  Restart(p, vsy_FileTextStart(p->fp));
  p->lineno = 0;
  p->lastblock = 0;
}

void vdm_FEMAPLibioTell(vdm_FEMAPLibio* p, int64_t* pos)
{
  *pos = p->fp ? p->base + int64_t(p->pos) : -1;
}

void vdm_FEMAPLibioSeek(vdm_FEMAPLibio* p, int64_t pos)
{
  if (!p->fp) return;
  // A place among the bytes read ahead is reached without reading them again.
  if (pos >= p->base && pos <= p->base + int64_t(p->end)) {
    p->pos = size_t(pos - p->base);
    return;
  }
  vsy_FileSeek64(p->fp, pos, SEEK_SET);
  Restart(p, pos);
}

int vdm_FEMAPLibioAtEnd(vdm_FEMAPLibio* p)
{
  return p->ended;
}

int vdm_FEMAPLibioCutBlock(vdm_FEMAPLibio* p)
{
  return p->cutblock;
}

int vdm_FEMAPLibioCutOpening(vdm_FEMAPLibio* p)
{
  return p->cutopening;
}

int vdm_FEMAPLibioStrayLine(vdm_FEMAPLibio* p, int* line, int* block, char text[41])
{
  if (!p->strayline) return 0;
  *line = p->strayline;
  *block = p->strayblock;
  std::memcpy(text, p->straytext, sizeof p->straytext);
  return 1;
}

void vdm_FEMAPLibioSkipBlock(vdm_FEMAPLibio* p)
{
  int delim = 0;
  while (p->inside && vdm_FEMAPLibioReadLine(p, &delim) && !delim) {}
  p->blockline = -1;
}

int vdm_FEMAPLibioTakeBadField(vdm_FEMAPLibio* p, vdm_BadField* bad, int* block)
{
  if (!vdm_BadFieldTake(&p->bad, bad)) return 0;
  *block = p->badblock;
  return 1;
}

int vdm_FEMAPLibioTakeZeroByte(vdm_FEMAPLibio* p, vdm_BadField* bad, int* block)
{
  if (!vdm_BadFieldTake(&p->zero, bad)) return 0;
  *block = p->zeroblock;
  return 1;
}

void vdm_FEMAPLibioGetLineNumber(vdm_FEMAPLibio* p, int* n)
{
  *n = p->lineno;
}
void vdm_FEMAPLibioSetLineNumber(vdm_FEMAPLibio* p, int n)
{
  p->lineno = n;
}
void vdm_FEMAPLibioSetBlockLine(vdm_FEMAPLibio* p, int n)
{
  p->blockline = n;
}
void vdm_FEMAPLibioSetBlock(vdm_FEMAPLibio* p, int id)
{
  p->block = id;
}

}  // extern "C"
