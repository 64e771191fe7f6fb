#include "vdm/vdm_ABALibio.h"

#include "vsy/vsy_Mem.h"
#include "vsy/vsy_MemUtil.h"
#include "vsy/vsy_RecordError_p.h"
#include "vsy/vsy_Replace_p.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>

namespace {

constexpr int kAbaWriteBlock = 4096;
constexpr int kAbaLineChars = 80;
constexpr int kAbaMaxIntWidth = 95;

}  // namespace

struct vdm_ABALibio {
  std::FILE* fp;
  int status;      // 1 read, else write
  int text;        // text form
  int swapped;     // the file's byte order differs from the machine's
  int bigEndian;   // the file's words are big-endian
  int blockSize;   // bytes of a block (binary: L; text and writing: 4096)
  int blockWords;  // binary: L / 8; text: characters of a line
  int readLength;  // binary: L + 4; text: the line length with its line end
  unsigned char* buf;
  int lineChars;  // text: characters of the loaded line before its line end
  int offset;
  int64_t blockPos;
  int64_t filePos;  // of the stream, counted along instead of asked for
  int loaded;
  unsigned char* wblock;
  int wused;
  int64_t fileSize;
  int ierr;
  // The block next to the loaded one, kept so that a reader looking one
  // record ahead and going back across a block end neither seeks nor reads
  // again: altState 1 holds the block before buf, 2 the block after it
  // (the stream then stands behind that one), 0 nothing.
  unsigned char* alt;
  int altLineChars;
  int altState;
  int64_t altPos;
  int64_t textStart;  // text: where the first line begins (past a byte-order mark)
  // Text: the item of the record being read (1 the word count, 2 the key), its key once
  // read (-1 before), and the first item that was no number (kind 1) or an integer beyond
  // 32 bits (kind 2), with its line and text.
  int item;
  int itemKey;
  vdm_BadField bad; /* its field the item's place in the record */
  int badkey;
  // What the last read met: whether it failed on the file's end, the key of
  // the record it was in (-1 begun without a key, or a binary block cut
  // short; 0 none begun), and the key of the last record read whole.
  int endMet;
  int endKey;
  int lastKey;
  int cutBlock;
  // Writing: the new file beside the path, put in its place at Close once whole, and why
  // the last write's Open or Close failed ("" when it did not).
  vsy_replace::File* replace;
  int failed;  // a block of this write fell short (kept when the error is taken)
  char cause[256];
};

namespace {

int AbaWordInt(const vdm_ABALibio* p, const unsigned char* w)
{
  uint32_t u;
  if (p->bigEndian)
    u = uint32_t(w[0]) << 24 | uint32_t(w[1]) << 16 | uint32_t(w[2]) << 8 | uint32_t(w[3]);
  else
    u = uint32_t(w[3]) << 24 | uint32_t(w[2]) << 16 | uint32_t(w[1]) << 8 | uint32_t(w[0]);
  return int(int32_t(u));
}

void AbaSwapBlocks(vdm_ABALibio* p)
{
  std::swap(p->buf, p->alt);
  std::swap(p->lineChars, p->altLineChars);
}

// Binary: the leading length, then the block and its trailing length.
// Text: one line with its line end. The block left is kept as the one
// before.
bool AbaLoadBlock(vdm_ABALibio* p)
{
  if (p->altState == 2) {
    // The block that follows was read before the reader went back.
    const int64_t next = p->altPos;
    AbaSwapBlocks(p);
    p->altPos = p->blockPos;
    p->altState = 1;
    p->blockPos = next;
    p->loaded = 1;
    return true;
  }
  p->altState = 0;
  if (p->alt && p->loaded) {
    AbaSwapBlocks(p);
    p->altPos = p->blockPos;
    p->altState = 1;
  }
  p->loaded = 0;
  p->blockPos = p->filePos;
  if (p->text) {
    const size_t got = std::fread(p->buf, 1, size_t(p->readLength), p->fp);
    p->filePos += int64_t(got);
    if (got == 0) return false;
    int n = int(got);
    if (n > kAbaLineChars) n = kAbaLineChars;
    // A short last line ends where its line end begins.
    for (int i = 0; i < n; ++i) {
      if (p->buf[i] == '\n' || p->buf[i] == '\r') {
        n = i;
        break;
      }
    }
    p->lineChars = n;
    p->loaded = 1;
    return true;
  }
  unsigned char lead[4];
  const size_t head = std::fread(lead, 1, 4, p->fp);
  p->filePos += int64_t(head);
  if (head != 4) {
    p->cutBlock = head != 0;
    return false;
  }
  const size_t got = std::fread(p->buf, 1, size_t(p->readLength), p->fp);
  p->filePos += int64_t(got);
  if (got != size_t(p->readLength)) return p->cutBlock = 1, false;
  p->loaded = 1;
  return true;
}

bool AbaNextBlock(vdm_ABALibio* p)
{
  p->offset = 0;
  return AbaLoadBlock(p);
}

// Text: n characters of the running character stream, across line ends.
bool AbaTakeChars(vdm_ABALibio* p, int n, char* out)
{
  while (n > 0) {
    if (!p->loaded) return false;
    if (p->offset >= p->lineChars) {
      // A short line (the file's last) has nothing more to give.
      if (p->lineChars < kAbaLineChars) return false;
      if (!AbaNextBlock(p)) return false;
      continue;
    }
    int k = p->lineChars - p->offset;
    if (k > n) k = n;
    std::memcpy(out, p->buf + p->offset, size_t(k));
    out += k;
    n -= k;
    p->offset += k;
    if (p->offset == kAbaLineChars && !AbaNextBlock(p)) {
      // The file ends at this line end: what was wanted may still be complete.
      p->loaded = 0;
      p->offset = kAbaLineChars;
      return n == 0;
    }
  }
  return true;
}

// The integer of w characters: 0 when it is one that fits an int, 1 when it is no integer,
// 2 when it lies beyond the int range (never folded into it).
int AbaIntKind(const char* s, int w, int* value)
{
  int i = 0;
  while (i < w && s[i] == ' ') ++i;
  bool neg = false;
  if (i < w && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  if (i == w) return 1;
  uint64_t v = 0;
  bool large = false;
  for (; i < w; ++i) {
    if (s[i] < '0' || s[i] > '9') return 1;
    v = v * 10u + uint64_t(s[i] - '0');
    if (v > uint64_t(INT_MAX) + 1) large = true, v = uint64_t(INT_MAX) + 2;
  }
  if (large || v > uint64_t(INT_MAX) + (neg ? 1 : 0)) return 2;
  *value = neg ? int(-int64_t(v)) : int(v);
  return 0;
}

bool AbaParseInt(const char* s, int w, int* value)
{
  return AbaIntKind(s, w, value) == 0;
}

// The line (from 1) the current text position is on.
int64_t AbaLineNo(const vdm_ABALibio* p)
{
  return p->readLength > 0 ? (p->blockPos - p->textStart) / p->readLength + 1 : 0;
}

// Notes the first item of the file that is no number (kind 1) or an integer beyond 32 bits
// (kind 2): the item's letter and the n characters of it, the line it began on.
void AbaNoteBad(vdm_ABALibio* p, int kind, int64_t line, char letter, const char* s, int n)
{
  if (p->bad.kind) return;
  char text[VDM_BADFIELD_TEXT];
  int k = 0;
  text[k++] = letter;
  for (int i = 0; i < n && k < int(sizeof text) - 1; ++i)
    if (s[i] != ' ') text[k++] = s[i];
  vdm_BadFieldNote(&p->bad, kind, line, p->item, text, k);
  p->badkey = p->itemKey;
}

// The n characters at the current offset when the line holds them all, else
// NULL (the caller then takes them across the line end).
const char* AbaSpan(const vdm_ABALibio* p, int n)
{
  if (!p->loaded || p->offset < 0 || p->lineChars - p->offset < n) return nullptr;
  return reinterpret_cast<const char*>(p->buf) + p->offset;
}

// Moves past n characters of the current line that AbaSpan gave, loading the
// next line at the line's end as AbaTakeChars does.
void AbaAdvance(vdm_ABALibio* p, int n)
{
  p->offset += n;
  if (p->offset == kAbaLineChars && !AbaNextBlock(p)) {
    p->loaded = 0;
    p->offset = kAbaLineChars;
  }
}

bool AbaParseInt(const char* s, int w, int* value);

// The integer fills the first half of its word; the second is zeroed, as a
// binary writer leaves it, so that a record reads the same every time.
void AbaPutInt(unsigned char* word, int value)
{
  const int32_t v = value;
  std::memcpy(word, &v, 4);
  std::memset(word + 4, 0, 4);
}

// A real item's 22 characters (the exponent letter D) as a double.
bool AbaParseReal(const char* item, double* d)
{
  char s[22];
  std::memcpy(s, item, 22);
  s[18] = 'E';
  int i = 0;
  while (i < 22 && s[i] == ' ') ++i;
  if (i < 22 && s[i] == '+') ++i;
  const auto r = std::from_chars(s + i, s + 22, *d, std::chars_format::scientific);
  return r.ec == std::errc() && r.ptr == s + 22;
}

// One item: 'I' integer, 'D' real, 'A' eight characters. Returns the letter,
// 0 when the stream ends or the item is malformed.
char AbaTakeItem(vdm_ABALibio* p, unsigned char* word, int* ival)
{
  const int64_t line = AbaLineNo(p);
  // Most items lie within one line: read them in place.
  if (const char* s = AbaSpan(p, 23); s && s[0] == 'D') {
    double d = 0.0;
    if (!AbaParseReal(s + 1, &d)) {
      AbaNoteBad(p, 1, line, 'D', s + 1, 22);
      return 0;
    }
    if (word) std::memcpy(word, &d, 8);
    AbaAdvance(p, 23);
    return 'D';
  }
  if (const char* s = AbaSpan(p, 3); s && s[0] == 'I') {
    int w = 0;
    if (AbaParseInt(s + 1, 2, &w) && w >= 1 && w <= kAbaMaxIntWidth && AbaSpan(p, 3 + w)) {
      if (const int kind = AbaIntKind(s + 3, w, ival)) {
        AbaNoteBad(p, kind, line, 'I', s + 1, 2 + w);
        return 0;
      }
      if (word) AbaPutInt(word, *ival);
      AbaAdvance(p, 3 + w);
      return 'I';
    }
  }
  char c;
  if (!AbaTakeChars(p, 1, &c)) return 0;
  if (c == 'I') {
    char wd[2 + kAbaMaxIntWidth];
    int w;
    if (!AbaTakeChars(p, 2, wd)) return 0;
    if (!AbaParseInt(wd, 2, &w) || w < 1 || w > kAbaMaxIntWidth) {
      AbaNoteBad(p, 1, line, 'I', wd, 2);
      return 0;
    }
    if (!AbaTakeChars(p, w, wd + 2)) return 0;
    if (const int kind = AbaIntKind(wd + 2, w, ival)) {
      AbaNoteBad(p, kind, line, 'I', wd, 2 + w);
      return 0;
    }
    if (word) AbaPutInt(word, *ival);
    return c;
  }
  if (c == 'D') {
    char s[22];
    double d = 0.0;
    if (!AbaTakeChars(p, 22, s)) return 0;
    if (!AbaParseReal(s, &d)) {
      AbaNoteBad(p, 1, line, 'D', s, 22);
      return 0;
    }
    if (word) std::memcpy(word, &d, 8);
    return c;
  }
  if (c == 'A') {
    char s[8];
    if (!AbaTakeChars(p, 8, s)) return 0;
    if (word) std::memcpy(word, s, 8);
    return c;
  }
  // An item of no kind the format has.
  AbaNoteBad(p, 1, line, c, "", 0);
  return 0;
}

bool AbaLineBlank(const vdm_ABALibio* p)
{
  for (int i = 0; i < p->lineChars; ++i)
    if (p->buf[i] != ' ') return false;
  return true;
}

// After the end of an increment the rest of its line and the blank lines that
// follow are padding; the first line that is not blank becomes the current one.
void AbaSkipPadding(vdm_ABALibio* p)
{
  if (!p->loaded) return;
  if (p->offset == 0 && !AbaLineBlank(p)) return;
  for (;;) {
    if (!AbaNextBlock(p)) {
      p->loaded = 0;
      p->offset = kAbaLineChars;
      return;
    }
    if (!AbaLineBlank(p)) return;
  }
}

void AbaReadText(vdm_ABALibio* p, int* n, int* key, unsigned char* words, int* status)
{
  *status = 1;
  char c;
  if (!AbaTakeChars(p, 1, &c)) return;
  if (c != '*') {
    // No record starts here. On the file's last line that is its padding; before it the
    // first field of a record cannot be read.
    if (p->filePos >= p->fileSize && p->altState != 2) return;
    p->item = 1;
    p->itemKey = -1;
    // The character taken was the last of its line when the next one is loaded.
    AbaNoteBad(p, 1, AbaLineNo(p) - (p->loaded && p->offset == 0 ? 1 : 0), c, "", 0);
    return;
  }
  p->endKey = -1;
  int nw = 0, k = 0;
  p->item = 1;
  p->itemKey = -1;
  if (AbaTakeItem(p, nullptr, &nw) != 'I') return;
  p->item = 2;
  if (AbaTakeItem(p, nullptr, &k) != 'I') return;
  p->itemKey = k;
  p->endKey = k;
  if (nw < 2) {
    *status = 2;
    return;
  }
  if (nw - 2 > kAbaWriteBlock / 8) return;
  for (int i = 0; i < nw - 2; ++i) {
    int iv;
    p->item = i + 3;
    if (!AbaTakeItem(p, words + size_t(i) * 8, &iv)) return;
  }
  *n = nw;
  *key = k;
  *status = 0;
  if (k == 2001) AbaSkipPadding(p);
}

void AbaReadBinary(vdm_ABALibio* p, int* n, int* key, unsigned char* words, int* status)
{
  *status = 1;
  const int L = p->blockSize;
  if (!p->loaded || p->offset < 0 || p->offset >= L || p->offset % 8) return;
  int w = p->offset / 8;
  const int nw = AbaWordInt(p, p->buf + size_t(w) * 8);
  if (nw < 2) {
    *status = 2;
    return;
  }
  // The caller's buffer holds one block: a longer record is refused unread.
  if (nw - 2 > p->blockWords) return;
  p->endKey = -1;
  if (++w == p->blockWords) {
    if (!AbaNextBlock(p)) return;
    w = 0;
  }
  const int k = AbaWordInt(p, p->buf + size_t(w) * 8);
  p->endKey = k;
  ++w;
  int left = nw - 2;
  size_t done = 0;
  for (;;) {
    int take = p->blockWords - w;
    if (take > left) take = left;
    std::memcpy(words + done * 8, p->buf + size_t(w) * 8, size_t(take) * 8);
    done += size_t(take);
    left -= take;
    w += take;
    if (left == 0) break;
    if (!AbaNextBlock(p)) return;
    w = 0;
  }
  *n = nw;
  *key = k;
  *status = 0;
  p->offset = w * 8;
  if (p->offset == L && !AbaNextBlock(p)) p->offset = L;
}

void AbaFlushBlock(vdm_ABALibio* p)
{
  const int32_t len = kAbaWriteBlock;
  if (std::fwrite(&len, 4, 1, p->fp) != 1 ||
      std::fwrite(p->wblock, 1, kAbaWriteBlock, p->fp) != size_t(kAbaWriteBlock) ||
      std::fwrite(&len, 4, 1, p->fp) != 1) {
    p->ierr = 6;
    p->failed = 1;
  }
  std::memset(p->wblock, 0, kAbaWriteBlock);
  p->wused = 0;
}

void AbaAppend(vdm_ABALibio* p, const unsigned char* word)
{
  if (!p->fp || !p->wblock) return;
  std::memcpy(p->wblock + p->wused, word, 8);
  p->wused += 8;
  if (p->wused == kAbaWriteBlock) AbaFlushBlock(p);
}

}  // namespace

extern "C" {

vdm_ABALibio* vdm_ABALibioBegin(void)
{
  auto* p = static_cast<vdm_ABALibio*>(vsy_Malloc(sizeof(vdm_ABALibio)));
  if (!p) return nullptr;
  std::memset(p, 0, sizeof *p);
  p->status = 1;
  p->blockPos = -1;
  return p;
}

void vdm_ABALibioEnd(vdm_ABALibio* p)
{
  if (!p) return;
  vdm_ABALibioClose(p);
  vsy_Free(p);
}

int vdm_ABALibioError(vdm_ABALibio* p)
{
  return vsy_record::takeError(p);
}

void vdm_ABALibioSetStatus(vdm_ABALibio* p, int status)
{
  if (!p->fp) p->status = status;
}

void vdm_ABALibioOpen(vdm_ABALibio* p, const char* path, int* ierr)
{
  *ierr = 0;
  if (p->fp) vdm_ABALibioClose(p);
  std::FILE* fp = nullptr;
  if (p->status == 1) {
    fp = std::fopen(path, "rb");
  } else {
    // Written beside the file there, which it replaces only at Close, once whole.
    p->cause[0] = 0;
    p->failed = 0;
    p->replace = new (std::nothrow) vsy_replace::File;
    fp = p->replace && path ? p->replace->Open(path, "wb") : nullptr;
    if (!fp) {
      std::snprintf(p->cause, sizeof p->cause, "%s",
                    !p->replace                   ? "out of memory"
                    : p->replace->Cause().empty() ? "no file name"
                                                  : p->replace->Cause().c_str());
      delete p->replace;
      p->replace = nullptr;
    }
  }
  if (!fp) {
    *ierr = 6;
    return;
  }
  p->fp = fp;
  if (p->status != 1) {
    p->blockSize = kAbaWriteBlock;
    p->wblock = static_cast<unsigned char*>(vsy_Malloc(kAbaWriteBlock));
    if (p->wblock) std::memset(p->wblock, 0, kAbaWriteBlock);
    p->wused = 0;
    return;
  }
  p->swapped = p->bigEndian = p->text = p->loaded = 0;
  p->bad.kind = 0;
  p->endMet = p->endKey = p->lastKey = p->cutBlock = 0;
  vsy_FileSeek64(fp, 0, SEEK_END);
  p->fileSize = vsy_FileTell64(fp);
  vsy_FileSeek64(fp, 0, SEEK_SET);
  unsigned char all[85];
  const size_t read = std::fread(all, 1, sizeof all, fp);
  // The text form's lines follow a byte-order mark, when the file has one.
  const int64_t start =
      read >= 7 && std::memcmp(all + 3, "*I 1", 4) == 0 ? vsy_TextMarkBytes(all, 3) : 0;
  const unsigned char* head = all + start;
  const size_t got = std::min(read - size_t(start), size_t(82));
  const bool textStart = got >= 4 && std::memcmp(head, "*I 1", 4) == 0;
  if (got < 16 && !textStart) {
    *ierr = 12;
    return;
  }
  if (textStart) {
    // The first line fixes the line length for the whole file. A file that ends inside
    // its first line is the text form cut short: its first read says where it ends.
    const auto end = [](unsigned char c) { return c == '\n' || c == '\r'; };
    const bool cut = start + int64_t(got) == p->fileSize && std::none_of(head, head + got, end);
    if (!cut && (got <= 80 || !end(head[80]))) {
      *ierr = 12;
      return;
    }
    p->text = 1;
    p->textStart = start;
    p->readLength = got > 81 && head[80] == '\r' && head[81] == '\n' ? 82 : 81;
    p->blockSize = kAbaWriteBlock;
    p->blockWords = kAbaLineChars;
  } else {
    p->bigEndian = 0;
    if (AbaWordInt(p, head + 12) != 1921) {
      p->bigEndian = 1;
      if (AbaWordInt(p, head + 12) != 1921) {
        *ierr = 12;
        return;
      }
    }
    int little = 1;
    vsy_IsLittleEndian(&little);
    p->swapped = (p->bigEndian != 0) == (little != 0);
    const int L = AbaWordInt(p, head);
    // The block length is checked against the file before a buffer is sized by it.
    if (L <= 0 || L % 8 || int64_t(L) + 8 > p->fileSize || L > INT_MAX - 8) {
      *ierr = 12;
      return;
    }
    p->blockSize = L;
    p->blockWords = L / 8;
    p->readLength = L + 4;
  }
  p->buf = static_cast<unsigned char*>(vsy_Malloc(size_t(p->readLength)));
  if (!p->buf) {
    *ierr = 12;
    return;
  }
  std::memset(p->buf, 0, size_t(p->readLength));
  // Without room for the neighbouring block every step back seeks.
  p->alt = static_cast<unsigned char*>(vsy_Malloc(size_t(p->readLength)));
  if (p->alt) std::memset(p->alt, 0, size_t(p->readLength));
  p->altState = 0;
  vsy_FileSeek64(fp, start, SEEK_SET);
  p->blockPos = -1;
  vdm_ABALibioSetPos(p, 0, start);
}

void vdm_ABALibioClose(vdm_ABALibio* p)
{
  if (p->wblock) {
    if (p->fp && p->wused > 0) AbaFlushBlock(p);
    vsy_Free(p->wblock);
    p->wblock = nullptr;
  }
  if (p->buf) {
    vsy_Free(p->buf);
    p->buf = nullptr;
  }
  vsy_Free(p->alt);
  p->alt = nullptr;
  p->altState = 0;
  if (p->replace) {
    // A write that fell short leaves the file there as it was, and the close fails.
    FILE* out = p->fp;
    if (!p->failed && std::ferror(out) == 0 && p->replace->Commit()) {
      p->cause[0] = 0;
    } else {
      const std::string cause =
          !p->replace->Cause().empty() ? p->replace->Cause() : vsy_replace::WriteCause(fileno(out));
      std::snprintf(p->cause, sizeof p->cause, "%s", cause.c_str());
      p->replace->Abandon();
      p->ierr = 6;
    }
    delete p->replace;
    p->replace = nullptr;
  } else if (p->fp) {
    std::fclose(p->fp);
  }
  p->fp = nullptr;
  p->loaded = 0;
  p->wused = 0;
}

const char* vdm_ABALibioWriteCause(vdm_ABALibio* p)
{
  return p->cause;
}

void vdm_ABALibioGetPos(vdm_ABALibio* p, int* offset, int64_t* position)
{
  *offset = p->offset;
  *position = p->blockPos;
}

void vdm_ABALibioSetPos(vdm_ABALibio* p, int offset, int64_t position)
{
  p->offset = offset;
  if (!p->fp || !p->buf) return;
  if (position == p->blockPos && p->loaded) return;
  if (p->altState == 1 && position == p->altPos && p->loaded) {
    AbaSwapBlocks(p);
    p->altPos = p->blockPos;
    p->altState = 2;
    p->blockPos = position;
    return;
  }
  p->altState = 0;
  p->loaded = 0;
  if (position < 0 || vsy_FileSeek64(p->fp, position, SEEK_SET) != 0) return;
  p->filePos = position;
  AbaLoadBlock(p);
}

void vdm_ABALibioRead(vdm_ABALibio* p, int* n, int* key, void* words, int* status)
{
  *status = 1;
  p->endMet = p->endKey = 0;
  if (!p->fp || !p->buf) return;
  auto* w = static_cast<unsigned char*>(words);
  if (p->text) {
    if (p->offset < 0 || p->offset > kAbaLineChars) return;
    AbaReadText(p, n, key, w, status);
  } else {
    AbaReadBinary(p, n, key, w, status);
  }
  if (*status == 0) {
    p->lastKey = *key;
    p->endKey = 0;
  } else if (*status == 1) {
    // The stream has taken every byte of the file (and not gone back from
    // there): the read failed on the file's end.
    p->endMet = p->filePos >= p->fileSize && p->altState != 2;
    if (p->endMet && p->cutBlock && p->endKey == 0) p->endKey = -1;
  }
}

void vdm_ABALibioGetParami(vdm_ABALibio* p, int type, int* value)
{
  if (type == 1)
    *value = p->blockSize;
  else if (type == 2)
    *value = p->swapped;
  else if (type == 3)
    *value = p->wused / 8;
  else if (type == 4)
    *value = p->endMet;
  else if (type == 5)
    *value = p->endMet ? p->endKey : 0;
  else if (type == 6)
    *value = p->lastKey;
}

void vdm_ABALibioWriteInt(vdm_ABALibio* p, int n, const int* values)
{
  for (int i = 0; i < n && p->ierr == 0; ++i) {
    unsigned char w[8] = {};
    const int32_t v = values[i];
    std::memcpy(w, &v, 4);
    AbaAppend(p, w);
  }
}

void vdm_ABALibioWriteDouble(vdm_ABALibio* p, int n, const double* values)
{
  for (int i = 0; i < n && p->ierr == 0; ++i) {
    unsigned char w[8];
    std::memcpy(w, values + i, 8);
    AbaAppend(p, w);
  }
}

int vdm_ABALibioTakeBadItem(vdm_ABALibio* p, vdm_BadField* bad, int* key)
{
  if (!vdm_BadFieldTake(&p->bad, bad)) return 0;
  *key = p->badkey;
  return 1;
}

void vdm_ABALibioWriteChar(vdm_ABALibio* p, int n, const char* text)
{
  for (int i = 0; i < n && p->ierr == 0; ++i)
    AbaAppend(p, reinterpret_cast<const unsigned char*>(text) + size_t(i) * 8);
}

}  // extern "C"
