#include "vdm/vdm_MarcLibio.h"

#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_FileBuffer_p.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"
#include "vsy/vsy_MemUtil.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
constexpr int kBufWords = 1024;
// Reads at least this long skip the word buffer.
constexpr int kDirectWords = 256;
constexpr int kField = 13;
}  // namespace

struct vdm_MarcLibio {
  int ierr;
  char line[kField + 130 + 1];  // room for a line padded by ReadIntChars
  int32_t words[kBufWords];
  int nwords;
  int bufpos;
  int column;
  int linelen;
  int form;
  int swap;
  int skip;
  int64_t reclen;
  int64_t recread;
  int64_t filesize;
  FILE* fp;
  char* iobuf;  // the stream's buffer while a file is open
};

namespace {

using MarcIo = vdm_MarcLibio;

int32_t Value(const MarcIo* p, int32_t w)
{
  if (p->swap && !p->skip) vsy_Swap4(&w, 4);
  return w;
}

// A character travels in the first byte of its word as the file holds it: the solver
// writes text a byte at a time, so the byte order of the numbers never moves it.
char CharOf(const MarcIo*, int32_t w)
{
  unsigned char b[4];
  std::memcpy(b, &w, 4);
  return char(b[0]);
}

bool ReadLength(MarcIo* p, int64_t* len)
{
  int32_t w;
  if (std::fread(&w, 4, 1, p->fp) != 1) return false;
  if (p->swap) vsy_Swap4(&w, 4);
  *len = w;
  return true;
}

bool CloseRecord(MarcIo* p)
{
  int64_t closing;
  if (!ReadLength(p, &closing) || closing / 4 != p->reclen) return false;
  p->reclen = 0;
  p->recread = 0;
  return true;
}

// Reads up to max words of the current framed record into dst, opening the next record
// when the last one is used up: the count read, 0 at the end of the file or on an error.
int64_t ReadFramed(MarcIo* p, int32_t* dst, int64_t max)
{
  while (p->reclen == 0) {
    int64_t len;
    if (!ReadLength(p, &len)) return 0;
    // The framing length comes from the file: no record is longer than the
    // file itself (a longer one ends with a short read).
    if (len < 0 || len > p->filesize) return 0;
    p->reclen = len / 4;
    p->recread = 0;
    if (p->reclen == 0 && !CloseRecord(p)) return 0;
  }
  int64_t k = p->reclen - p->recread;
  if (k > max) k = max;
  if (std::fread(dst, 4, size_t(k), p->fp) != size_t(k)) return 0;
  p->recread += k;
  if (p->recread == p->reclen && !CloseRecord(p)) return 0;
  return k;
}

bool Refill(MarcIo* p)
{
  p->nwords = 0;
  p->bufpos = 0;
  if (!p->fp) return false;
  if (p->form == 2) {
    const int64_t start = vsy_FileTell64(p->fp);
    p->nwords = int(std::fread(p->words, 4, kBufWords, p->fp));
    // A file cut inside its last word leaves the stream past those bytes; positions
    // are taken from the stream, so it goes back to the last whole word.
    if (start >= 0 && p->nwords < kBufWords)
      vsy_FileSeek64(p->fp, start + int64_t(p->nwords) * 4, SEEK_SET);
    return p->nwords > 0;
  }
  if (p->form != 3) return false;
  p->nwords = int(ReadFramed(p, p->words, kBufWords));
  return p->nwords > 0;
}

int Words(MarcIo* p, int64_t n, int32_t* out)
{
  while (n > 0) {
    if (p->bufpos >= p->nwords) {
      // Long reads of framed records go straight into the caller's array.
      if (out && p->form == 3 && p->fp && n >= kDirectWords) {
        const int64_t k = ReadFramed(p, out, n);
        if (k == 0) return 1;
        out += k;
        n -= k;
        continue;
      }
      if (!Refill(p)) return 1;
    }
    int64_t k = p->nwords - p->bufpos;
    if (k > n) k = n;
    if (out) {
      std::memcpy(out, p->words + p->bufpos, size_t(k) * 4);
      out += k;
    }
    p->bufpos += int(k);
    n -= k;
  }
  return 0;
}

void DropBuffer(MarcIo* p)
{
  p->nwords = 0;
  p->bufpos = 0;
  p->column = 0;
  p->linelen = 0;
}

// Reads a line of at most max characters, trimming line feeds, carriage
// returns and zero bytes at its end.
bool ReadLine(MarcIo* p, int max)
{
  char buf[131];
  if (!p->fp || !std::fgets(buf, max + 1, p->fp)) return false;
  int n = int(std::strlen(buf));
  // A longer line is cut at max; the rest is passed over.
  if (n == max && buf[n - 1] != '\n') {
    int c;
    while ((c = std::fgetc(p->fp)) != EOF && c != '\n') {}
  }
  while (n > 0 && (buf[n - 1] == '\n' || buf[n - 1] == '\r' || buf[n - 1] == 0)) --n;
  std::memcpy(p->line, buf, size_t(n));
  p->line[n] = 0;
  p->linelen = n;
  return true;
}

// The next len characters of the current formatted line (a new line when the
// column is 0); 2 at the end of the file.
int Field(MarcIo* p, int len, char* out, bool loaded = false)
{
  if (p->column == 0 && !loaded && !ReadLine(p, 129)) return 2;
  for (int i = 0; i < len; ++i) {
    const int at = p->column + i;
    out[i] = at < p->linelen ? p->line[at] : ' ';
  }
  out[len] = 0;
  p->column += len;
  if (p->column >= p->linelen) p->column = 0;
  return 0;
}

int FormattedInt(MarcIo* p, int* v, bool loaded = false)
{
  char f[kField + 1];
  const int st = Field(p, kField, f, loaded);
  if (st || p->skip) return st;
  return vsy_CFormatScan(f, "%d", v) == 1 ? 0 : 1;
}

int FormattedFloat(MarcIo* p, float* v)
{
  char f[kField + 1];
  const int st = Field(p, kField, f);
  if (st || p->skip) return st;
  for (char& c : f)
    if (c == 'E' || c == 'D' || c == 'd') c = 'e';
  return vsy_CFormatScan(f, "%e", v) == 1 ? 0 : 1;
}

void Fill(MarcIo* p, char* text, const int32_t* w, int len)
{
  for (int i = 0; i < len; ++i) text[i] = CharOf(p, w[i]);
  text[len] = 0;
}

// Header words 5-9 hold the key, the title runs from 12 up to the first ')'.
int HeaderKeyTitle(const char* h, int end, int* key, char* title)
{
  char k[6];
  std::memcpy(k, h + 5, 5);
  k[5] = 0;
  int t = 0;
  for (int i = 12; i < end && h[i] && h[i] != ')'; ++i) title[t++] = h[i];
  title[t] = 0;
  return vsy_CFormatScan(k, "%d", key) == 1 ? 0 : 1;
}

}  // namespace

extern "C" {

vdm_MarcLibio* vdm_MarcLibioBegin(void)
{
  auto* p = static_cast<MarcIo*>(vsy_Malloc(sizeof(MarcIo)));
  if (p) std::memset(p, 0, sizeof(MarcIo));
  return p;
}

void vdm_MarcLibioEnd(vdm_MarcLibio* p)
{
  if (!p) return;
  vdm_MarcLibioClose(p);
  vsy_Free(p);
}

int vdm_MarcLibioError(vdm_MarcLibio* p)
{
  return vsy_record::takeError(p);
}

void vdm_MarcLibioOpen(vdm_MarcLibio* p, const char* path, int* status)
{
  vdm_MarcLibioClose(p);
  p->fp = std::fopen(path, "rb");
  // Post files are read front to back in records of a few kilobytes.
  if (p->fp) p->iobuf = vsy_FileGiveBuffer(p->fp);
  if (!p->fp) {
    *status = 6;
    return;
  }
  vsy_FileSeek64(p->fp, 0, SEEK_END);
  p->filesize = vsy_FileTell64(p->fp);
  std::rewind(p->fp);
  p->swap = 0;
  p->skip = 0;
  p->reclen = p->recread = 0;
  DropBuffer(p);
  char head[70];
  const size_t got = std::fread(head, 1, sizeof head, p->fp);
  std::rewind(p->fp);
  if (got >= 5 && std::memcmp(head, "=beg=", 5) == 0) {
    p->form = 1;
    *status = 0;
    return;
  }
  int32_t w[70] = {};
  const size_t nw = std::fread(w, 4, 70, p->fp);
  std::rewind(p->fp);
  auto spells = [&]() {
    const char* beg = "=beg";
    for (int i = 0; i < 4; ++i)
      if (CharOf(p, w[i]) != beg[i]) return false;
    return true;
  };
  if (nw >= 4 && spells()) {
    // Characters read the same in either byte order: the counts of the first 50200
    // record settle it.
    p->form = 2;
    const int guess = 0;
    int key = 0, st = 0;
    char title[80];
    do {
      vdm_MarcLibioReadHeader(p, &key, title, &st);
    } while (st != 2 && !(st == 0 && key == 50200));
    if (st == 2) {
      vdm_MarcLibioClose(p);
      *status = 12;
      return;
    }
    int ints[30];
    vdm_MarcLibioReadInts(p, 30, ints, &st);
    if (st != 0) {
      vdm_MarcLibioClose(p);
      *status = 12;
      return;
    }
    p->swap = ints[8] > 1000 ? 1 - guess : guess;
    vdm_MarcLibioRewind(p);
    *status = 0;
    return;
  }
  int32_t s = w[0];
  vsy_Swap4(&s, 4);
  if (nw >= 1 && (w[0] == 280 || s == 280)) {
    p->form = 3;
    p->swap = w[0] == 280 ? 0 : 1;
    *status = 0;
    return;
  }
  vdm_MarcLibioClose(p);
  *status = 12;
}

void vdm_MarcLibioClose(vdm_MarcLibio* p)
{
  if (p->fp) std::fclose(p->fp);
  p->fp = nullptr;
  vsy_Free(p->iobuf);
  p->iobuf = nullptr;
  p->form = 0;
  DropBuffer(p);
}

void vdm_MarcLibioInq(vdm_MarcLibio* p, int* form, int* swap)
{
  *form = p->form;
  *swap = p->swap;
}

void vdm_MarcLibioInqSize(vdm_MarcLibio* p, int64_t* size)
{
  *size = p->fp ? p->filesize : 0;
}

void vdm_MarcLibioReadHeader(vdm_MarcLibio* p, int* key, char* title, int* status)
{
  *key = 0;
  title[0] = 0;
  *status = 2;
  if (!p->fp) return;
  if (p->form == 1) {
    for (;;) {
      if (!ReadLine(p, 79)) return;
      if (std::strncmp(p->line, "=beg=", 5) == 0) break;
    }
    char h[80] = {};
    std::memcpy(h, p->line, size_t(p->linelen));
    p->column = 0;
    *status = HeaderKeyTitle(h, 79, key, title);
    return;
  }
  const char* beg = "=beg";
  int32_t w[70];
  int matched = 0;
  p->skip = 0;
  while (matched < 4) {
    if (Words(p, 1, &w[matched])) return;
    const char c = CharOf(p, w[matched]);
    if (c == beg[matched])
      ++matched;
    else if (c == '=') {
      w[0] = w[matched];
      matched = 1;
    } else
      matched = 0;
  }
  if (Words(p, 66, w + 4)) return;
  char h[71];
  Fill(p, h, w, 70);
  *status = HeaderKeyTitle(h, 69, key, title);
}

void vdm_MarcLibioGetPos(vdm_MarcLibio* p, int64_t* pos)
{
  *pos = -1;
  if (!p->fp) return;
  if (p->form == 1) {
    *pos = vsy_FileTell64(p->fp);
    return;
  }
  const int unread = p->nwords - p->bufpos;
  if (p->form == 3 && (unread > 0 || p->reclen != 0)) return;
  const int64_t here = vsy_FileTell64(p->fp);
  if (here < 0) return;
  *pos = here - int64_t(unread) * 4;
  vsy_FileSeek64(p->fp, *pos, SEEK_SET);
  p->nwords = p->bufpos = 0;
}

void vdm_MarcLibioSetPos(vdm_MarcLibio* p, int64_t pos)
{
  if (!p->fp) return;
  vsy_FileSeek64(p->fp, pos, SEEK_SET);
  DropBuffer(p);
  p->reclen = p->recread = 0;
}

void vdm_MarcLibioRewind(vdm_MarcLibio* p)
{
  vdm_MarcLibioSetPos(p, 0);
}

void vdm_MarcLibioReadInts(vdm_MarcLibio* p, int n, int* values, int* status)
{
  *status = 1;
  if (!p->fp || n < 0) return;
  if (p->form == 1) {
    for (int i = 0; i < n; ++i)
      if ((*status = FormattedInt(p, &values[i])) != 0) return;
    *status = 0;
    return;
  }
  if (Words(p, n, reinterpret_cast<int32_t*>(values))) return;
  if (p->swap && !p->skip)
    for (int i = 0; i < n; ++i) values[i] = Value(p, values[i]);
  *status = 0;
}

void vdm_MarcLibioReadFloats(vdm_MarcLibio* p, int n, float* values, int* status)
{
  *status = 1;
  if (!p->fp || n < 0) return;
  if (p->form == 1) {
    for (int i = 0; i < n; ++i)
      if ((*status = FormattedFloat(p, &values[i])) != 0) return;
    *status = 0;
    return;
  }
  // One copy of the words; a failed read leaves values the caller discards.
  if (Words(p, n, reinterpret_cast<int32_t*>(values))) return;
  if (p->swap)
    for (int i = 0; i < n; ++i) {
      int32_t w;
      std::memcpy(&w, &values[i], 4);
      w = Value(p, w);
      std::memcpy(&values[i], &w, 4);
    }
  *status = 0;
}

void vdm_MarcLibioSkip(vdm_MarcLibio* p, int n, int* status)
{
  *status = 1;
  if (!p->fp || n < 0) return;
  p->skip = 1;
  if (p->form == 1) {
    int dummy;
    *status = 0;
    for (int i = 0; i < n && *status == 0; ++i) *status = FormattedInt(p, &dummy);
  } else {
    *status = Words(p, n, nullptr) ? 1 : 0;
  }
  p->skip = 0;
}

void vdm_MarcLibioReadChars(vdm_MarcLibio* p, int len, char* text, int* status)
{
  *status = 1;
  text[0] = 0;
  if (!p->fp || len < 0) return;
  if (p->form == 1) {
    *status = Field(p, len, text);
    return;
  }
  int32_t w[256];
  for (int done = 0; done < len;) {
    const int k = len - done < 256 ? len - done : 256;
    if (Words(p, k, w)) return;
    Fill(p, text + done, w, k);
    done += k;
  }
  text[len] = 0;
  *status = 0;
}

void vdm_MarcLibioReadIntChars(vdm_MarcLibio* p, int* value, int len, char* text, int* status)
{
  *status = 1;
  text[0] = 0;
  if (!p->fp || len < 0) return;
  if (p->form != 1) {
    vdm_MarcLibioReadInts(p, 1, value, status);
    if (*status == 0) vdm_MarcLibioReadChars(p, len, text, status);
    return;
  }
  if (len > 130) return;  // the padded line must fit the line buffer
  const bool fresh = p->column == 0;
  if (fresh) {
    if (!ReadLine(p, 129)) {
      *status = 2;
      return;
    }
    while (p->linelen < len + kField) p->line[p->linelen++] = ' ';
    p->line[p->linelen] = 0;
    p->linelen = len + kField;
  }
  if ((*status = FormattedInt(p, value, fresh)) != 0) return;
  *status = Field(p, len, text);
}

int vdm_MarcLibioReadWords(vdm_MarcLibio* p, int n, int32_t* words)
{
  if (!p->fp || n < 0) return 1;
  return Words(p, n, words);
}

}  // extern "C"

struct vdm_MarcLoc {
  int count;
  int param[3];
  int64_t* pos;
  int* aux;
  int64_t* auxpos;
  void* object;
};

namespace {

void FreeArrays(vdm_MarcLoc* p)
{
  vsy_Free(p->pos);
  vsy_Free(p->aux);
  vsy_Free(p->auxpos);
  p->pos = nullptr;
  p->aux = nullptr;
  p->auxpos = nullptr;
  p->count = 0;
}

bool InRange(const vdm_MarcLoc* p, int inc)
{
  return inc >= 0 && inc < p->count;
}

}  // namespace

extern "C" {

vdm_MarcLoc* vdm_MarcLocBegin(void)
{
  auto* p = static_cast<vdm_MarcLoc*>(vsy_Malloc(sizeof(vdm_MarcLoc)));
  if (p) std::memset(p, 0, sizeof(vdm_MarcLoc));
  return p;
}

void vdm_MarcLocEnd(vdm_MarcLoc* p)
{
  if (!p) return;
  FreeArrays(p);
  vsy_Free(p);
}

void vdm_MarcLocDef(vdm_MarcLoc* p, int count, int a, int b, int c)
{
  FreeArrays(p);
  p->param[0] = a;
  p->param[1] = b;
  p->param[2] = c;
  if (count <= 0) return;
  p->pos = static_cast<int64_t*>(vsy_Malloc(sizeof(int64_t) * size_t(count)));
  p->aux = static_cast<int*>(vsy_Malloc(sizeof(int) * size_t(count)));
  p->auxpos = static_cast<int64_t*>(vsy_Malloc(sizeof(int64_t) * size_t(count)));
  if (!p->pos || !p->aux || !p->auxpos) {
    FreeArrays(p);
    return;
  }
  p->count = count;
  for (int i = 0; i < count; ++i) {
    p->pos[i] = -1;
    p->aux[i] = 0;
    p->auxpos[i] = 0;
  }
}

void vdm_MarcLocInq(vdm_MarcLoc* p, int* count, int* a, int* b, int* c)
{
  *count = p->count;
  *a = p->param[0];
  *b = p->param[1];
  *c = p->param[2];
}

void vdm_MarcLocSetPos(vdm_MarcLoc* p, int inc, int64_t pos)
{
  if (InRange(p, inc)) p->pos[inc] = pos;
}

void vdm_MarcLocGetPos(vdm_MarcLoc* p, int inc, int64_t* pos)
{
  *pos = InRange(p, inc) ? p->pos[inc] : -1;
}

void vdm_MarcLocSetAux(vdm_MarcLoc* p, int inc, int value, int64_t pos)
{
  if (!InRange(p, inc)) return;
  p->aux[inc] = value;
  p->auxpos[inc] = pos;
}

void vdm_MarcLocGetAux(vdm_MarcLoc* p, int inc, int* value, int64_t* pos)
{
  *value = InRange(p, inc) ? p->aux[inc] : 0;
  *pos = InRange(p, inc) ? p->auxpos[inc] : 0;
}

void vdm_MarcLocSetObject(vdm_MarcLoc* p, void* object)
{
  p->object = object;
}
void vdm_MarcLocGetObject(vdm_MarcLoc* p, void** object)
{
  *object = p->object;
}

void vdm_MarcLocCopy(vdm_MarcLoc* p, vdm_MarcLoc* src)
{
  vdm_MarcLocDef(p, src->count, src->param[0], src->param[1], src->param[2]);
  for (int i = 0; i < p->count; ++i) {
    p->pos[i] = src->pos[i];
    p->aux[i] = src->aux[i];
    p->auxpos[i] = src->auxpos[i];
  }
}

}  // extern "C"
