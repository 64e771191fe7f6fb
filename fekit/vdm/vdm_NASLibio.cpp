#include "vdm/vdm_NASLibio.h"

#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_MemUtil.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

struct vdm_NASLibio {
  int ierr;
  FILE* fp;       // unbuffered: the read window below does the buffering
  int64_t fpos;   // byte position of the reader in the file
  int64_t fsize;  // bytes in the file
  int ws;         // bytes per word
  int nolabel;
  int swapped;
  // The read window: bytes winpos .. winpos + winlen - 1 of the file, read in
  // one go. The reader's place lies within it (winpos <= fpos <=
  // winpos + winlen) and the stream stands at its end. Physical records that
  // lie in it are used where they stand instead of being copied out.
  unsigned char* win;
  int64_t winpos;
  int64_t winlen;
  int64_t capacity;     // words the data buffer holds (one physical record)
  int64_t vcapacity;    // words the view holds (one read, which may span records)
  unsigned char* data;  // a physical record that cannot stay in the window
  unsigned char* view;  // the words of reads that span records, machine order
  // The physical record in hand, words in machine order: in the window
  // (recwin set) or the data buffer.
  const unsigned char* rec;
  // The words delivered by the last read: the view, or (a read within the
  // record in hand, vprec set) that record's words themselves, which stay
  // until the next read loads another record.
  const unsigned char* vp;
  int64_t nview;  // words delivered
  int recwin;
  int vprec;
  int loaded;
  // How an entry read may take words of the record in hand without the
  // general road (kept with loaded, the block flag, the word size and
  // SetParami type 1): 0 not at all (nothing loaded, or a block-flag record
  // that hands out whole records), 1 as 4-byte words copied straight to the
  // caller, 2 through the out-of-line copy (8-byte words, or ints not wanted).
  int quick;
  int64_t position;
  int64_t words;
  int loaded0;
  int64_t position0, words0;
  // Physical records loaded so far: a mark holds only within the one it was
  // taken in.
  int64_t loads, loads0;
  int flag;
  int64_t blocklen;
  int intcopyoff;
  // Set once a record was found to run past the end of the file: the file was cut.
  int pastend;
  // The byte of the first length word that did not frame its record (a damaged file), -1
  // none.
  int64_t badframe;
  // The byte of the key read last where a logical record starts that was not the 1 it
  // starts with (a damaged file), -1 none; cleared by the next logical record begun.
  int64_t badkey;
  int badkeyword;
  // Set when the last header read found the end-of-data mark where a block starts.
  int eod;
  // The notes of the physical records of the logical record being read,
  // kept while tracking is on: the index of each one's first word in the
  // logical record and that word's file position. trackok 0 once a note
  // failed (memory) or the record carries a block flag.
  int tracking;
  int trackok;
  int64_t trackcount;
  int64_t trackcapacity;
  int64_t trackwords;
  int64_t* trackfirst;
  int64_t* trackpos;
};

namespace {

using Io = vdm_NASLibio;

constexpr int64_t kInitialCapacity = 100000;
// Bytes the read window holds: many physical records of the common size
// (4,098 words), small enough to stay in the processor's cache.
constexpr int64_t kWindowBytes = int64_t(1) << 18;
constexpr int kMaxFlag = (INT32_MAX - 1) / 10;

bool IoFormat(Io* p)
{
  p->ierr = SYS_ERROR_FORMAT;
  return false;
}

int64_t IoLeft(const Io* p)
{
  return p->fsize - p->fpos;
}

// A length word, the one just read, that does not match its record or its partner: noted
// once, and the read fails.
bool IoBadFrame(Io* p)
{
  if (p->badframe < 0) p->badframe = p->fpos - 4;
  return IoFormat(p);
}

// Whether `need` bytes from here run past the end of the file; noted when they do.
bool IoBeyond(Io* p, int64_t need)
{
  if (need <= IoLeft(p)) return false;
  p->pastend = 1;
  return true;
}

// The record in hand is loaded (on) or given up.
void IoLoaded(Io* p, int on)
{
  p->loaded = on;
  p->quick = !on || p->flag ? 0 : p->ws == 4 && !p->intcopyoff ? 1 : 2;
}

int IoLow32(int64_t v)
{
  return int(uint32_t(uint64_t(v)));
}

int64_t IoWordAt(const Io* p, const unsigned char* buf, int64_t i)
{
  if (p->ws == 8) {
    int64_t v;
    std::memcpy(&v, buf + i * 8, 8);
    return v;
  }
  int32_t v;
  std::memcpy(&v, buf + i * 4, 4);
  return v;
}

bool IoGrow(Io* p, int64_t need);

// Before the window's bytes change: the record in hand, when it stands in the
// window, moves to the data buffer with the words a read delivered from it.
// It stays until another record replaces it, as Restore may go back into it
// after its logical record ended.
bool IoDetach(Io* p)
{
  if (!p->recwin) return true;
  if (!IoGrow(p, p->words)) return false;
  const int64_t off = p->vprec ? p->vp - p->rec : 0;
  std::memcpy(p->data, p->rec, size_t(p->words * p->ws));
  p->rec = p->data;
  if (p->vprec) p->vp = p->rec + off;
  p->recwin = 0;
  return true;
}

// Makes the window start at the reader's place and hold at least need bytes
// (need <= kWindowBytes, within the file), keeping the bytes it holds from
// there on and reading as many more as it has room for.
bool IoFill(Io* p, int64_t need)
{
  if (!p->win) {
    p->win = static_cast<unsigned char*>(vsy_Malloc(size_t(kWindowBytes)));
    if (!p->win) {
      p->ierr = SYS_ERROR_MEMORY;
      return false;
    }
  }
  if (!IoDetach(p)) return false;
  const int64_t keep = p->winpos + p->winlen - p->fpos;
  if (keep > 0) std::memmove(p->win, p->win + (p->fpos - p->winpos), size_t(keep));
  p->winpos = p->fpos;
  p->winlen = keep;
  int64_t room = kWindowBytes - keep;
  if (room > p->fsize - (p->winpos + keep)) room = p->fsize - (p->winpos + keep);
  if (room > 0) p->winlen += int64_t(std::fread(p->win + keep, 1, size_t(room), p->fp));
  if (p->winlen < need) return IoFormat(p);
  return true;
}

// bytes from the reader's place copied to dst: from the window, which is
// filled again when they do not all stand in it; a read larger than the
// window goes from the file straight to dst once the window is used up.
bool IoRaw(Io* p, void* dst, int64_t bytes)
{
  if (bytes < 0 || IoBeyond(p, bytes)) return IoFormat(p);
  int64_t avail = p->winpos + p->winlen - p->fpos;
  if (bytes > avail && bytes <= kWindowBytes) {
    if (!IoFill(p, bytes)) return false;
    avail = p->winlen;
  }
  auto* out = static_cast<unsigned char*>(dst);
  const int64_t first = bytes < avail ? bytes : avail;
  if (first > 0) std::memcpy(out, p->win + (p->fpos - p->winpos), size_t(first));
  p->fpos += first;
  if (first == bytes) return true;
  // The window's bytes stay as they are: a record in hand there stays valid.
  const size_t got = std::fread(out + first, 1, size_t(bytes - first), p->fp);
  p->fpos += int64_t(got);
  p->winpos = p->fpos;
  p->winlen = 0;
  if (got != size_t(bytes - first)) return IoFormat(p);
  return true;
}

// bytes (at most kWindowBytes, checked against the file by the caller) from
// the reader's place, where they stand in the window.
bool IoTake(Io* p, int64_t bytes, const unsigned char** at)
{
  if (bytes > p->winpos + p->winlen - p->fpos && !IoFill(p, bytes)) return false;
  *at = p->win + (p->fpos - p->winpos);
  p->fpos += bytes;
  return true;
}

bool IoSeekTo(Io* p, int64_t pos)
{
  if (pos < 0 || pos > p->fsize) return IoFormat(p);
  if (pos >= p->winpos && pos <= p->winpos + p->winlen) {
    p->fpos = pos;
    return true;
  }
  if (vsy_FileSeek64(p->fp, pos, SEEK_SET) != 0) return IoFormat(p);
  p->fpos = p->winpos = pos;
  p->winlen = 0;
  return true;
}

bool IoCount(Io* p, int64_t* bc)
{
  uint32_t v;
  if (!IoRaw(p, &v, 4)) return false;
  if (p->swapped) vsy_Swap4(&v, 4);
  *bc = int64_t(int32_t(v));
  if (*bc < 0) return IoFormat(p);
  return true;
}

void IoToMachine(const Io* p, unsigned char* buf, int64_t nwords)
{
  if (!p->swapped) return;
  if (p->ws == 8)
    vsy_Swap8(buf, nwords * 8);
  else
    vsy_Swap4(buf, nwords * 4);
}

// One record of exactly nwords words into dst; the words are put in machine
// order unless convert is 0 (text).
bool IoFixed(Io* p, int64_t nwords, unsigned char* dst, bool convert = true)
{
  int64_t bc, tail;
  if (!IoCount(p, &bc)) return false;
  if (bc != nwords * p->ws) return IoBadFrame(p);
  if (IoBeyond(p, bc + 4)) return IoFormat(p);
  if (!IoRaw(p, dst, bc) || !IoCount(p, &tail)) return false;
  if (tail != bc) return IoBadFrame(p);
  if (convert) IoToMachine(p, dst, nwords);
  return true;
}

bool IoKey(Io* p, int* key)
{
  unsigned char w[8];
  if (!IoFixed(p, 1, w)) return false;
  *key = IoLow32(IoWordAt(p, w, 0));
  return true;
}

// Passes over one record announced as nwords words.
bool IoSkip(Io* p, int64_t nwords)
{
  int64_t bc, tail;
  if (nwords < 0 || !IoCount(p, &bc)) return nwords < 0 ? IoFormat(p) : false;
  if (bc != nwords * p->ws) return IoBadFrame(p);
  if (IoBeyond(p, bc + 4)) return IoFormat(p);
  if (!IoSeekTo(p, p->fpos + bc) || !IoCount(p, &tail)) return false;
  if (tail != bc) return IoBadFrame(p);
  return true;
}

// Characters of nwords text words read unconverted: four per word, in stored
// order whatever the byte order.
void IoText(const Io* p, const unsigned char* raw, int nwords, char* out)
{
  for (int k = 0; k < nwords; ++k) std::memcpy(out + 4 * k, raw + int64_t(k) * p->ws, 4);
}

// An eight-character text of two words. Files of 8-byte words hold it in
// either of two layouts: four characters a word (blank filled), or all
// eight in the first word; the second shows as characters in the first
// word's upper half.
void IoText8(const Io* p, const unsigned char* raw, char* out)
{
  if (p->ws == 8) {
    bool wide = false;
    for (int k = 4; k < 8; ++k) wide = wide || (raw[k] != ' ' && raw[k] != 0);
    if (wide) {
      std::memcpy(out, raw, 8);
      return;
    }
  }
  IoText(p, raw, 2, out);
}

// A table's name by its letters: writers that right-justify it in its eight characters
// ("   GEOM1") name the same table as those that left-justify it.
void IoNameLeft(char* name)
{
  int first = 0;
  while (first < 8 && name[first] == ' ') ++first;
  if (first == 0 || first == 8) return;
  std::memmove(name, name + first, size_t(8 - first));
  std::memset(name + 8 - first, ' ', size_t(first));
}

int64_t IoBufferBytes(int64_t capacity, int ws)
{
  return (capacity + 2 * ((capacity - 1) / 64 + 1)) * ws;
}

// Grows one buffer to hold need words, by half at least, so that a long
// logical record delivered in one read costs a few reallocations, not one
// per physical record. need is bounded by the words the file holds.
bool IoGrowBuffer(Io* p, unsigned char** buf, int64_t* capacity, int64_t need)
{
  if (need <= *capacity && *buf) return true;
  int64_t cap = *capacity + *capacity / 2;
  if (cap < need) cap = need;
  auto* b = static_cast<unsigned char*>(vsy_Realloc(*buf, size_t(IoBufferBytes(cap, p->ws))));
  if (!b) {
    p->ierr = SYS_ERROR_MEMORY;
    return false;
  }
  *buf = b;
  *capacity = cap;
  return true;
}

// The data buffer holds the physical record in hand; the view grows apart
// from it, so a logical record of millions of words read whole does not
// make the data buffer as large.
bool IoGrow(Io* p, int64_t need)
{
  return IoGrowBuffer(p, &p->data, &p->capacity, need);
}

bool IoGrowView(Io* p, int64_t need)
{
  return (need <= p->vcapacity && p->view) || IoGrowBuffer(p, &p->view, &p->vcapacity, need);
}

// A read that asks for more words than the view holds sets it up once for as
// many as it asks and the file can still give (the words of the record in
// hand and the file's bytes left), so that a long logical record read whole
// is not copied again at every growth of the view. The view's words are
// given up by then. Best effort: when that much memory cannot be had, the
// view grows as the words come. Not while the record in hand stands in the
// view.
void IoReserveView(Io* p, int64_t want)
{
  if (want <= p->vcapacity) return;
  const int64_t most = (p->loaded ? p->words - p->position : 0) + IoLeft(p) / p->ws;
  const int64_t need = want < most ? want : most;
  const auto at = reinterpret_cast<uintptr_t>(p->rec);
  const auto base = reinterpret_cast<uintptr_t>(p->view);
  if (need <= p->vcapacity ||
      (p->view && at >= base && at < base + uintptr_t(IoBufferBytes(p->vcapacity, p->ws))))
    return;
  vsy_Free(p->view);
  p->vp = nullptr;
  p->view = static_cast<unsigned char*>(vsy_Malloc(size_t(IoBufferBytes(need, p->ws))));
  p->vcapacity = p->view ? need : 0;
}

void IoFreeBuffers(Io* p)
{
  vsy_Free(p->data);
  vsy_Free(p->view);
  p->data = p->view = nullptr;
  p->rec = p->vp = nullptr;
  ++p->loads;
  p->recwin = p->vprec = 0;
  p->capacity = p->vcapacity = 0;
  p->nview = 0;
  IoLoaded(p, 0);
}

// A physical record of n words becomes the record in hand: where it stands in
// the read window, or (a record larger than the window, or one of a
// byte-reversed file, whose words are turned) copied into the data buffer.
bool IoBlock(Io* p, int64_t n)
{
  if (n < 0 || IoBeyond(p, n * p->ws + 8)) return IoFormat(p);
  // The record in hand, and a view of its words, are given up: the window
  // need not keep them.
  IoLoaded(p, 0);
  ++p->loads;
  p->rec = p->data;
  p->recwin = p->vprec = 0;
  p->nview = 0;
  const int64_t bytes = n * p->ws;
  if (!p->swapped && bytes + 4 <= kWindowBytes) {
    int64_t bc;
    const unsigned char* at = nullptr;
    if (!IoCount(p, &bc)) return false;
    if (bc != bytes) return IoBadFrame(p);
    if (IoBeyond(p, bc + 4)) return IoFormat(p);
    if (!IoTake(p, bc + 4, &at)) return false;
    int32_t tail;
    std::memcpy(&tail, at + bc, 4);
    if (tail != bc) return IoBadFrame(p);
    p->rec = at;
    p->recwin = 1;
  } else {
    if (!IoGrow(p, n) || !IoFixed(p, n, p->data)) return false;
    p->rec = p->data;
    p->recwin = 0;
  }
  p->words = n;
  p->position = 0;
  IoLoaded(p, 1);
  return true;
}

// Copies the bytes of a few words (a multiple of 4) without a call into the C
// library, whose general copy costs more than the entry itself for the short
// entries of a table: two fixed-size copies that may overlap each other cover
// any length up to 64 bytes; longer copies go to memcpy. dst and src never
// overlap.
inline void IoCopyWords(void* dst, const void* src, size_t bytes)
{
  auto* d = static_cast<unsigned char*>(dst);
  const auto* s = static_cast<const unsigned char*>(src);
  if (bytes > 64) {
    std::memcpy(d, s, bytes);
  } else if (bytes >= 32) {
    std::memcpy(d, s, 32);
    std::memcpy(d + bytes - 32, s + bytes - 32, 32);
  } else if (bytes >= 16) {
    std::memcpy(d, s, 16);
    std::memcpy(d + bytes - 16, s + bytes - 16, 16);
  } else if (bytes >= 8) {
    std::memcpy(d, s, 8);
    std::memcpy(d + bytes - 8, s + bytes - 8, 8);
  } else if (bytes >= 4) {
    std::memcpy(d, s, 4);
  }
}

// n words in machine order as ints (the low 32 bits of 8-byte words).
void IoCopyInts(const Io* p, int* ints, const unsigned char* src, int64_t n)
{
  if (p->ws == 4)
    IoCopyWords(ints, src, size_t(n * 4));
  else
    for (int64_t k = 0; k < n; ++k) ints[k] = IoLow32(IoWordAt(p, src, k));
}

// Copies take words of the loaded record to ints[at..] and the view.
bool IoDeliver(Io* p, int* ints, int64_t at, int64_t take, bool toints)
{
  if (!IoGrowView(p, at + take)) return false;
  const unsigned char* src = p->rec + p->position * p->ws;
  std::memcpy(p->view + at * p->ws, src, size_t(take * p->ws));
  p->vp = p->view;
  p->vprec = 0;
  p->nview = at + take;
  if (ints && toints) IoCopyInts(p, ints + at, src, take);
  p->position += take;
  return true;
}

// A physical record of n words that the read takes whole, straight into the
// view at `at` (and on to ints): the data buffer is passed over, so a long
// logical record read in one go is copied once less. The record then counts
// as loaded and used up.
bool IoBlockToView(Io* p, int* ints, int64_t at, int64_t n, bool toints)
{
  if (n < 0 || IoBeyond(p, n * p->ws + 8)) return IoFormat(p);
  IoLoaded(p, 0);
  ++p->loads;
  p->rec = p->data;
  p->recwin = 0;
  if (!IoGrowView(p, at + n)) return false;
  unsigned char* dst = p->view + at * p->ws;
  if (!IoFixed(p, n, dst)) return false;
  p->vp = p->view;
  p->vprec = 0;
  p->nview = at + n;
  if (ints && toints) IoCopyInts(p, ints + at, dst, n);
  p->rec = dst;
  p->recwin = 0;
  p->words = p->position = n;
  IoLoaded(p, 1);
  return true;
}

int IoEndStatus(const Io* p)
{
  return 10 * p->flag + 1;
}

// A logical record starts: its notes start afresh.
void IoTrackStart(Io* p)
{
  if (!p->tracking) return;
  p->trackcount = p->trackwords = 0;
  p->trackok = p->flag == 0;
}

// A physical record of n words whose opening count stands at the reader's
// place joins the notes.
void IoTrackNote(Io* p, int64_t n)
{
  if (!p->tracking || !p->trackok) return;
  if (p->trackcount == p->trackcapacity) {
    const int64_t cap = p->trackcapacity ? 2 * p->trackcapacity : 64;
    auto* first = static_cast<int64_t*>(vsy_Realloc(p->trackfirst, size_t(cap) * sizeof(int64_t)));
    if (first) p->trackfirst = first;
    auto* pos = first
                    ? static_cast<int64_t*>(vsy_Realloc(p->trackpos, size_t(cap) * sizeof(int64_t)))
                    : nullptr;
    if (pos) p->trackpos = pos;
    if (!first || !pos) {
      p->trackok = 0;
      return;
    }
    p->trackcapacity = cap;
  }
  p->trackfirst[p->trackcount] = p->trackwords;
  p->trackpos[p->trackcount] = p->fpos + 4;
  ++p->trackcount;
  p->trackwords += n;
}

void IoTrackFree(Io* p)
{
  vsy_Free(p->trackfirst);
  vsy_Free(p->trackpos);
  p->trackfirst = p->trackpos = nullptr;
  p->trackcount = p->trackcapacity = p->trackwords = 0;
  p->trackok = 0;
}

// bytes at file position pos into dst, read alone: from the window when
// they stand in it, else straight from the file, the window then left
// empty where the stream stands (the record in hand, if any, is given up
// by the caller).
bool IoDirect(Io* p, int64_t pos, unsigned char* dst, int64_t bytes)
{
  if (pos < 0 || bytes < 0 || pos > p->fsize - bytes) return IoFormat(p);
  if (pos >= p->winpos && pos + bytes <= p->winpos + p->winlen) {
    std::memcpy(dst, p->win + (pos - p->winpos), size_t(bytes));
    p->fpos = pos + bytes;
    return true;
  }
  if (vsy_FileSeek64(p->fp, pos, SEEK_SET) != 0) return IoFormat(p);
  const size_t got = std::fread(dst, 1, size_t(bytes), p->fp);
  p->fpos = p->winpos = pos + int64_t(got);
  p->winlen = 0;
  if (got != size_t(bytes)) return IoFormat(p);
  return true;
}

[[gnu::noinline]] void IoReadRecords(Io* p, int* ints, int n, int toend, int* count, int* status,
                                     int* err);

// The rest of the logical record passed over after a read that delivered
// words: their count and the end status, or err 1 with no count. Out of
// line, as the general road, so that the read of an entry in hand stays a
// short call.
[[gnu::noinline]] void IoReadToEnd(Io* p, int64_t delivered, int* count, int* status, int* err)
{
  for (;;) {
    int key = 0;
    const bool keyed = IoKey(p, &key);
    if (keyed && key > 0) IoTrackNote(p, int64_t(key) + (p->flag ? 1 : 0));
    if (!keyed || (key > 0 && !IoSkip(p, int64_t(key) + (p->flag ? 1 : 0)))) {
      *count = 0;
      *err = 1;
      return;
    }
    if (key <= 0) {
      IoLoaded(p, 0);
      *count = int(delivered);
      *status = key == 0 ? 2 : IoEndStatus(p);
      return;
    }
  }
}

// An entry of the record in hand off the short road: 8-byte words, ints not
// wanted, or the rest of its logical record passed over after it (toend). The
// words are copied before that walk, which may fill the window again.
[[gnu::noinline]] void IoReadEntry(Io* p, int* ints, int n, int toend, int* count, int* status,
                                   int* err)
{
  const unsigned char* src = p->rec + p->position * p->ws;
  if (ints && (p->ws == 8 || !p->intcopyoff)) IoCopyInts(p, ints, src, n);
  p->vp = src;
  p->vprec = 1;
  p->nview = n;
  p->position += n;
  *count = n;
  *status = 0;
  *err = 0;
  if (toend) IoReadToEnd(p, n, count, status, err);
}

bool IoHeader(Io* p, char* name, int* trailer, int* recordnumber, int* header)
{
  unsigned char w[64];
  int key = 0;
  if (p->nolabel) {
    int64_t bc, tail;
    if (!IoCount(p, &bc)) return false;
    if (bc == 0 || bc % p->ws != 0) return IoBadFrame(p);
    if (IoBeyond(p, bc + 4)) return IoFormat(p);
    const int64_t nw = bc / p->ws;
    if (nw == 8) {
      if (!IoRaw(p, w, bc) || !IoCount(p, &tail)) return IoFormat(p);
      if (tail != bc) return IoBadFrame(p);
      IoText(p, w + 4 * p->ws, 2, name);
      IoNameLeft(name);
      IoToMachine(p, w, 8);
      for (int k = 0; k < 4; ++k) trailer[k] = IoLow32(IoWordAt(p, w, k));
      *recordnumber = -1;
      if (!IoGrowView(p, 8)) return false;
      std::memcpy(p->view, w, size_t(bc));
      p->vp = p->view;
      p->vprec = 0;
      p->nview = 8;
      return true;
    }
    if (!IoRaw(p, w, p->ws) || !IoSeekTo(p, p->fpos + bc - p->ws) || !IoCount(p, &tail))
      return false;
    if (tail != bc) return IoBadFrame(p);
    IoToMachine(p, w, 1);
    key = IoLow32(IoWordAt(p, w, 0));
  } else if (!IoKey(p, &key)) {
    return false;
  }
  if (key == 0) p->eod = 1;
  if (key != 2 || !IoFixed(p, 2, w, false)) return false;
  IoText8(p, w, name);
  IoNameLeft(name);
  if (!IoKey(p, &key)) return false;
  if (key != -1 && (!IoSkip(p, key) || !IoKey(p, &key))) return false;
  if (key != -1 || !IoKey(p, &key) || key != 7 || !IoFixed(p, 7, w)) return false;
  for (int k = 0; k < 7; ++k) trailer[k] = IoLow32(IoWordAt(p, w, k));
  if (!IoKey(p, &key) || key != -2 || !IoKey(p, &key) || key != 1 || !IoFixed(p, 1, w))
    return false;
  *recordnumber = IoLow32(IoWordAt(p, w, 0));
  if (!IoKey(p, &key) || key < 2 || !IoBlock(p, key) || !IoGrowView(p, p->words)) return false;
  std::memcpy(p->view, p->rec, size_t(p->words * p->ws));
  p->vp = p->view;
  p->vprec = 0;
  p->nview = p->words;
  for (int k = 0; k < 4 && k < p->words; ++k) header[k] = IoLow32(IoWordAt(p, p->rec, k));
  for (;;) {
    if (!IoKey(p, &key)) return false;
    if (key == -3) break;
    if (key == 0) return IoFormat(p);
    if (key > 0 && !IoSkip(p, key)) return false;
  }
  IoLoaded(p, 0);
  return true;
}

}  // namespace

extern "C" {

vdm_NASLibio* vdm_NASLibioBegin(void)
{
  auto* p = static_cast<Io*>(vsy_Malloc(sizeof(Io)));
  if (!p) return nullptr;
  std::memset(p, 0, sizeof(Io));
  p->ws = 4;
  p->badframe = p->badkey = -1;
  return p;
}

void vdm_NASLibioEnd(vdm_NASLibio* p)
{
  if (!p) return;
  vdm_NASLibioClose(p);
  vsy_Free(p);
}

int vdm_NASLibioError(vdm_NASLibio* p)
{
  const int e = p->ierr;
  p->ierr = 0;
  return e;
}

int vdm_NASLibioEnded(vdm_NASLibio* p, int64_t* size)
{
  if (size) *size = p->fsize;
  return p->pastend;
}

int vdm_NASLibioDamaged(vdm_NASLibio* p, int64_t* at)
{
  if (p->badframe < 0) return 0;
  if (at) *at = p->badframe;
  return 1;
}

int vdm_NASLibioBadKey(vdm_NASLibio* p, int64_t* at, int* key)
{
  if (p->badkey < 0) return 0;
  if (at) *at = p->badkey;
  if (key) *key = p->badkeyword;
  return 1;
}

void vdm_NASLibioClose(vdm_NASLibio* p)
{
  if (p->fp) std::fclose(p->fp);
  p->fp = nullptr;
  IoFreeBuffers(p);
  IoTrackFree(p);
  p->tracking = 0;
  vsy_Free(p->win);
  p->win = nullptr;
  p->winpos = p->winlen = 0;
}

void vdm_NASLibioOpen(vdm_NASLibio* p, const char* path, int* err)
{
  vdm_NASLibioClose(p);
  p->ierr = 0;
  p->pastend = 0;
  p->badframe = p->badkey = -1;
  p->swapped = p->nolabel = p->flag = 0;
  p->ws = 4;
  p->fp = path ? std::fopen(path, "rb") : nullptr;
  if (!p->fp) {
    *err = p->ierr = SYS_ERROR_FILE;
    return;
  }
  // The read window buffers the stream; a buffer of the stream's own would
  // only copy every byte once more.
  std::setvbuf(p->fp, nullptr, _IONBF, 0);
  p->fpos = 0;
  p->fsize = 0;
  if (vsy_FileSeek64(p->fp, 0, SEEK_END) == 0) p->fsize = vsy_FileTell64(p->fp);
  // The window is empty where the stream now stands.
  p->winpos = p->fsize;
  p->winlen = 0;
  bool ok = p->fsize > 0 && IoSeekTo(p, 0);
  uint32_t first = 0;
  if (ok) ok = IoRaw(p, &first, 4);
  if (ok && first != 4 && first != 8) {
    vsy_Swap4(&first, 4);
    p->swapped = 1;
  }
  if (ok && (first == 4 || first == 8)) {
    p->ws = int(first);
    int key = 0;
    ok = IoSeekTo(p, 0) && IoKey(p, &key) && (key == 3 || key == 2);
    p->nolabel = key == 2;
  } else {
    ok = false;
  }
  if (!ok) {
    vdm_NASLibioClose(p);
    *err = p->ierr = SYS_ERROR_FORMAT;
    return;
  }
  *err = 0;
}

void vdm_NASLibioReadLabel(vdm_NASLibio* p, int date[3], char code[29], char label[9],
                           float* version, char* versiontext, int* err)
{
  std::memset(date, 0, 3 * sizeof(int));
  std::memset(code, 0, 29);
  std::memset(label, 0, 9);
  *err = 0;
  if (!p->fp) {
    *err = p->ierr = SYS_ERROR_FILE;
    return;
  }
  IoLoaded(p, 0);
  bool ok = IoSeekTo(p, 0);
  if (ok && !p->nolabel) {
    unsigned char w[64];
    int key = 0;
    ok = IoKey(p, &key) && key == 3 && IoFixed(p, 3, w);
    if (ok)
      for (int k = 0; k < 3; ++k) date[k] = IoLow32(IoWordAt(p, w, k));
    ok = ok && IoKey(p, &key) && key == 7 && IoFixed(p, 7, w, false);
    if (ok) IoText(p, w, 7, code);
    ok = ok && IoKey(p, &key) && key == 2 && IoFixed(p, 2, w, false);
    if (ok) IoText8(p, w, label);
    ok = ok && IoKey(p, &key);
    if (ok && key == 3) {
      ok = IoFixed(p, 3, w, false);
      int part[3] = {0, 0, 0};
      for (int k = 0; ok && k < 3; ++k) {
        char t[5] = {0, 0, 0, 0, 0};
        IoText(p, w + int64_t(k) * p->ws, 1, t);
        if (vsy_CFormatScan(t, "%d", &part[k]) != 1) part[k] = 0;
      }
      if (ok) {
        *version = float(part[0]) + 0.1f * float(part[1]) + 0.01f * float(part[2]);
        vsy_CFormatString(versiontext, 32, "%d.%d.%d", part[0], part[1], part[2]);
      }
      ok = ok && IoKey(p, &key);
    } else if (ok && (std::strncmp(label, "NX", 2) == 0 || std::strncmp(label, "SC", 2) == 0)) {
      char tail[8];
      std::memcpy(tail, label + 2, 7);
      for (int k = int(std::strlen(tail)) - 1; k >= 0 && tail[k] == ' '; --k) tail[k] = 0;
      float v = 0;
      *version = vsy_CFormatScan(tail, "%e", &v) == 1 ? v : 0.0f;
      std::memcpy(versiontext, tail, std::strlen(tail) + 1);
    } else if (ok) {
      *version = 0;
      versiontext[0] = 0;
    }
    if (ok && key != -1) ok = IoSkip(p, key) && IoKey(p, &key);
    ok = ok && key == -1 && IoKey(p, &key) && key == 0;
  }
  if (!ok) {
    if (p->ierr == 0) p->ierr = SYS_ERROR_FORMAT;
    *err = p->ierr;
    return;
  }
  IoFreeBuffers(p);
  if (!IoGrow(p, kInitialCapacity) || !IoGrowView(p, kInitialCapacity)) *err = p->ierr;
}

void vdm_NASLibioReadHeader(vdm_NASLibio* p, char name[9], int trailer[7], int* recordnumber,
                            int header[4], int* end)
{
  std::memset(name, ' ', 8);
  name[8] = 0;
  std::memset(trailer, 0, 7 * sizeof(int));
  std::memset(header, 0, 4 * sizeof(int));
  *recordnumber = 0;
  IoLoaded(p, 0);
  p->flag = 0;
  const int endedbefore = p->pastend;
  p->pastend = 0;
  const int64_t start = p->fpos;
  p->eod = 0;
  *end = !(p->fp && p->ierr == 0 && IoHeader(p, name, trailer, recordnumber, header));
  if (*end) {
    // Only the end-of-data mark ends the blocks cleanly. A file that stops between two
    // blocks without it may be cut there; a header it ends inside was cut; a header
    // whose records are not a block's head is damaged.
    if (p->eod)
      *end = 1;
    else if (start >= p->fsize)
      *end = 3;
    else if (p->pastend)
      *end = 2;
    else
      *end = 4;
    p->ierr = 0;
    IoLoaded(p, 0);
  }
  p->pastend |= endedbefore;
}

void vdm_NASLibioRead(vdm_NASLibio* p, int* ints, int n, int toend, int* count, int* status,
                      int* err)
{
  // The common read of an entry: 4-byte words of the record in hand, which
  // then serve as the view. Other entries of the record in hand take a short
  // call out of line, everything else the general road. The copy to ints
  // comes last, so that this stays a short call that saves no registers.
  if (p->quick && n > 0 && n <= p->words - p->position && !p->ierr) {
    if (p->quick != 1 || toend) {
      IoReadEntry(p, ints, n, toend, count, status, err);
      return;
    }
    const unsigned char* src = p->rec + p->position * 4;
    p->vp = src;
    p->vprec = 1;
    p->nview = n;
    p->position += n;
    *count = n;
    *status = 0;
    *err = 0;
    if (ints) IoCopyWords(ints, src, size_t(n) * 4);
    return;
  }
  IoReadRecords(p, ints, n, toend, count, status, err);
}

}  // extern "C"

namespace {

// A read that loads records, spans them, skips words or finds the end.
void IoReadRecords(Io* p, int* ints, int n, int toend, int* count, int* status, int* err)
{
  *count = 0;
  *status = 0;
  *err = 0;
  if (p->ierr || !p->fp) {
    *err = 1;
    return;
  }
  int64_t delivered = 0;
  int64_t want = n;
  p->nview = 0;
  p->vprec = 0;
  bool needload = true;
  if (!p->loaded) {
    int key = 0;
    unsigned char w[8];
    if (!IoKey(p, &key)) {
      *err = 1;
      return;
    }
    if (key != 1) {
      p->badkey = p->fpos - 4 - p->ws;
      p->badkeyword = key;
      *err = 1;
      return;
    }
    p->badkey = -1;
    if (!IoFixed(p, 1, w)) {
      *err = 1;
      return;
    }
    p->flag = IoLow32(IoWordAt(p, w, 0));
    // The end status 10 x flag + 1 must stay an int: a larger flag word is
    // a damaged record.
    if (p->flag > kMaxFlag || p->flag < -kMaxFlag) {
      p->flag = 0;
      IoFormat(p);
      *err = 1;
      return;
    }
    IoTrackStart(p);
  } else {
    needload = false;
  }
  if (n > 0 && !p->flag) IoReserveView(p, want);
  for (;;) {
    if (needload) {
      int key = 0;
      if (!IoKey(p, &key)) {
        *err = 1;
        return;
      }
      if (key <= 0) {
        IoLoaded(p, 0);
        *count = int(delivered);
        *status = key == 0 ? 2 : IoEndStatus(p);
        return;
      }
      p->blocklen = int64_t(key) + (p->flag ? 1 : 0);
      IoTrackNote(p, p->blocklen);
      if (!p->flag && want >= p->blocklen) {
        const bool toints = p->ws == 8 || !p->intcopyoff || p->blocklen < want;
        if (!IoBlockToView(p, ints, delivered, p->blocklen, toints)) {
          *err = 1;
          return;
        }
        delivered += p->blocklen;
        want -= p->blocklen;
        if (want == 0) break;
        continue;
      }
      if (!IoBlock(p, p->blocklen)) {
        *err = 1;
        return;
      }
    }
    needload = true;
    // With a block flag a read hands out the whole physical record in hand.
    if (p->flag && n > 0 && delivered == 0 && p->position < p->words) want = p->words - p->position;
    const int64_t rem = p->words - p->position;
    if (want < 0) {
      if (-want <= rem) {
        p->position -= want;
        break;
      }
      want += rem;
      p->position = p->words;
      continue;
    }
    if (want == 0) break;
    const int64_t take = want < rem ? want : rem;
    if (take == 0) continue;  // the record in hand is used up
    const bool toints = p->ws == 8 || !p->intcopyoff || take < want;
    if (!IoDeliver(p, ints, delivered, take, toints)) {
      *err = 1;
      return;
    }
    delivered += take;
    want -= take;
    if (want == 0) break;
  }
  *count = int(delivered);
  if (toend) IoReadToEnd(p, delivered, count, status, err);
}

}  // namespace

extern "C" {

void vdm_NASLibioPeekData(vdm_NASLibio* p, int* ints, int n, int* count, int* status)
{
  *count = 0;
  if (!p->loaded) {
    *status = 1;
    return;
  }
  *status = 0;
  const int64_t rem = p->words - p->position;
  const int64_t take = n < rem ? (n > 0 ? n : 0) : rem;
  if (take > 0) {
    const unsigned char* src = p->rec + p->position * p->ws;
    for (int64_t k = 0; k < take; ++k) ints[k] = IoLow32(IoWordAt(p, src, k));
  }
  *count = int(take);
}

void vdm_NASLibioPeekLength(vdm_NASLibio* p, int* length, int* status, int* err)
{
  *err = 0;
  if (p->ierr || !p->fp) {
    *err = 1;
    return;
  }
  const int64_t start = p->fpos;
  int key = 0;
  unsigned char w[8];
  if (!IoKey(p, &key) || key != 1 || !IoFixed(p, 1, w)) {
    *err = 1;
  } else if (IoLow32(IoWordAt(p, w, 0)) == 0) {
    if (!IoKey(p, &key)) {
      *err = 1;
    } else if (key > 0) {
      *length = key;
      *status = 0;
    } else {
      *status = 2;
    }
  }
  const int pending = p->ierr;
  if (!IoSeekTo(p, start)) *err = 1;
  if (pending) p->ierr = pending;
}

void vdm_NASLibioTell(vdm_NASLibio* p, int64_t* position)
{
  *position = p->fpos;
}

void vdm_NASLibioSeek(vdm_NASLibio* p, int64_t position)
{
  IoLoaded(p, 0);
  if (!p->fp) {
    p->ierr = SYS_ERROR_FILE;
    return;
  }
  IoSeekTo(p, position);
}

void vdm_NASLibioMark(vdm_NASLibio* p)
{
  p->loaded0 = p->loaded;
  p->position0 = p->position;
  p->words0 = p->words;
  p->loads0 = p->loads;
}

void vdm_NASLibioRestore(vdm_NASLibio* p)
{
  // Another record has replaced the marked one: its words are not the marked
  // ones, and the marked length may pass its end.
  if (p->loads != p->loads0) {
    IoFormat(p);
    return;
  }
  IoLoaded(p, p->loaded0);
  p->position = p->position0;
  p->words = p->words0;
}

void vdm_NASLibioTrackRecords(vdm_NASLibio* p, int on)
{
  p->tracking = on != 0;
  p->trackcount = p->trackwords = 0;
  p->trackok = 0;
}

int vdm_NASLibioTrackedRecords(vdm_NASLibio* p, int64_t* count, const int64_t** firstwords,
                               const int64_t** positions, int64_t* words)
{
  if (!p->tracking || !p->trackok || p->trackcount == 0) return 0;
  *count = p->trackcount;
  *firstwords = p->trackfirst;
  *positions = p->trackpos;
  *words = p->trackwords;
  return 1;
}

void vdm_NASLibioReadNoted(vdm_NASLibio* p, int64_t count, const int64_t* firstwords,
                           const int64_t* positions, int64_t words, int64_t first, int n, int* ints,
                           int* err)
{
  *err = 1;
  IoLoaded(p, 0);
  p->nview = 0;
  p->vprec = 0;
  if (p->ierr || !p->fp) return;
  if (count < 1 || firstwords[0] != 0 || first < 0 || n < 1 || first > words - n) {
    IoFormat(p);
    return;
  }
  if (!IoGrowView(p, n)) return;
  int64_t done = 0;
  while (done < n) {
    const int64_t w = first + done;
    // The noted record holding word w: the last that starts at or before it.
    const int64_t r = std::upper_bound(firstwords, firstwords + count, w) - firstwords - 1;
    const int64_t end = r + 1 < count ? firstwords[r + 1] : words;
    if (r < 0 || end <= w) {
      IoFormat(p);
      return;
    }
    const int64_t take = std::min<int64_t>(n - done, end - w);
    if (!IoDirect(p, positions[r] + (w - firstwords[r]) * p->ws, p->view + done * p->ws,
                  take * p->ws))
      return;
    done += take;
  }
  IoToMachine(p, p->view, n);
  p->vp = p->view;
  p->nview = n;
  if (ints) IoCopyInts(p, ints, p->view, n);
  *err = 0;
}

void vdm_NASLibioGetInteger(vdm_NASLibio* p, int type, int* value)
{
  if (type == 1) *value = p->ws == 8;
  if (type == 2) *value = p->swapped;
}

void vdm_NASLibioSetParami(vdm_NASLibio* p, int type, int value)
{
  if (type == 1) {
    p->intcopyoff = value;
    IoLoaded(p, p->loaded);
    return;
  }
  p->ierr = SYS_ERROR_ENUM;
  char msg[32];
  vsy_CFormatString(msg, sizeof msg, "type= %d", type);
  vsy_ErrorReport("vdm_NASLibioSetParami", SYS_ERROR_ENUM, msg);
}

}  // extern "C"

namespace {

// Words i .. i + n - 1 of the view that its storage holds: the count to copy.
int IoViewSpan(const Io* p, int i, int n)
{
  if (!p->vp || i < 0 || n <= 0 || i >= p->nview) return 0;
  return int(n < p->nview - i ? n : p->nview - i);
}

float IoSingle(const Io* p, int64_t i)
{
  if (p->ws == 8) {
    double d;
    std::memcpy(&d, p->vp + i * 8, 8);
    return float(d);
  }
  float f;
  std::memcpy(&f, p->vp + i * 4, 4);
  return f;
}

}  // namespace

extern "C" {

void vdm_NASLibioGetInts(vdm_NASLibio* p, int i, int n, int* ints)
{
  const int m = IoViewSpan(p, i, n);
  if (p->ws == 4 && m > 0) {
    IoCopyWords(ints, p->vp + int64_t(i) * 4, size_t(m) * 4);
    return;
  }
  for (int k = 0; k < m; ++k) ints[k] = IoLow32(IoWordAt(p, p->vp, int64_t(i) + k));
}

void vdm_NASLibioGetLong(vdm_NASLibio* p, int i, int64_t* value)
{
  if (IoViewSpan(p, i, 1) == 1) *value = IoWordAt(p, p->vp, i);
}

void vdm_NASLibioGetFloats(vdm_NASLibio* p, int i, int n, float* floats)
{
  const int m = IoViewSpan(p, i, n);
  // 4-byte words are the floats' own bits
  if (p->ws == 4 && m > 0) {
    IoCopyWords(floats, p->vp + int64_t(i) * 4, size_t(m) * 4);
    return;
  }
  for (int k = 0; k < m; ++k) floats[k] = IoSingle(p, int64_t(i) + k);
}

void vdm_NASLibioGetFloatsAt(vdm_NASLibio* p, int i, int n, float* floats)
{
  const int m = IoViewSpan(p, i, n);
  if (p->ws == 4 && m > 0) {
    IoCopyWords(floats + i, p->vp + int64_t(i) * 4, size_t(m) * 4);
    return;
  }
  for (int k = 0; k < m; ++k) floats[i + k] = IoSingle(p, int64_t(i) + k);
}

void vdm_NASLibioGetDoubles(vdm_NASLibio* p, int i, int n, double* doubles)
{
  const int m = IoViewSpan(p, i, n);
  for (int k = 0; k < m; ++k) {
    if (p->ws == 8)
      std::memcpy(&doubles[k], p->vp + (int64_t(i) + k) * 8, 8);
    else
      doubles[k] = double(IoSingle(p, int64_t(i) + k));
  }
}

void vdm_NASLibioGetFloatBits(vdm_NASLibio* p, int i, int n, int* bits)
{
  const int m = IoViewSpan(p, i, n);
  for (int k = 0; k < m; ++k) {
    const float f = IoSingle(p, int64_t(i) + k);
    std::memcpy(&bits[k], &f, 4);
  }
}

}  // extern "C"
