#include "vdm/vdm_ANSLibio.h"

#include "vsy/vsy_Mem.h"
#include "vsy/vsy_MemUtil.h"
#include "vsy/vsy_Replace_p.h"
#include "vsy/vsy_ZMem.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr int kAnsMaxPieces = 99;
constexpr int kAnsPathMax = 1024;
constexpr int kAnsScratchStart = 1000;
constexpr size_t kAnsInflateStep = 1000000;
// Records are read as a header, the data and a trailing word: a stream buffer
// of this size keeps those small reads from turning into system calls.
constexpr size_t kAnsStreamBuffer = 256 * 1024;
// A seek away from where the stream stands would make the stream refill its
// whole buffer for the few words a record read wants next: after one, reads
// are served from a window of the file read at the position itself, small
// where it starts, a stream buffer's size when reads go on forward.
constexpr int64_t kAnsWindowSmall = 8 * 1024;
constexpr int64_t kAnsWindowLarge = int64_t(kAnsStreamBuffer);
constexpr int32_t kAnsCompressed = 0x20000000;
constexpr int32_t kAnsSingle = 0x40000000;
constexpr double kAnsFlushHigh = VDM_ANSLIBIO_FLUSHHIGH;
constexpr double kAnsFlushLow = VDM_ANSLIBIO_FLUSHLOW;
}  // namespace

struct vdm_ANSLibio {
  int ierr;
  int mode;
  char path[kAnsPathMax];
  FILE* pieces[kAnsMaxPieces];
  char* piecebuf[kAnsMaxPieces];
  int64_t piecesize[kAnsMaxPieces];
  int cur;
  FILE* fp;
  /* The byte position of fp while the io object alone moved it, else -1:
   * a read at the position a seek asks for needs no seek of the stream. */
  int64_t at;
  /* The two words read last by a read of two words (a record's framing) and
   * where they began: a seek back to them hands them out again instead of
   * moving the stream; pending counts the words still to hand out. */
  int32_t lastpair[2];
  int64_t lastpairat;
  int pending;
  int64_t wordsperpiece;
  int swapped;
  int wordcounted;
  int textreversed;
  char release[5];
  float releasevalue;
  int relative;
  int header26;
  int machineorder;
  int64_t base1;
  int64_t base2;
  float* scratch;
  int64_t nscratch;
  int32_t* zbuf;
  int64_t nzbuf;
  vsy_ZMem* zmem;
  vsy_replace::File* replace; /* the new file of mode 2, until it is put in place */
  char cause[256];            /* why it could not be made */
  /* 1 while reads go through the window at `at` and the stream itself stands
   * elsewhere; winat and winlen are the file bytes the window holds. */
  int direct;
  char* win;
  int64_t winat;
  int64_t winlen;
};

struct vdm_ANSLibioEntry {
  int32_t pos[2];
  int32_t pos2[2];
  int a;
  int b;
  int ints[5];
  int c;
  int d;
  int flag;
};

namespace {

using AnsIo = vdm_ANSLibio;

// The longest step forward a seek reads through instead of moving the
// stream.
constexpr int64_t kAnsSkipAhead = 4096;

int64_t AnsPosValue(const int32_t* pos)
{
  return int64_t(uint64_t(uint32_t(pos[0])) | (uint64_t(uint32_t(pos[1])) << 32));
}

void AnsPosStore(int64_t value, int32_t* pos)
{
  pos[0] = int32_t(uint32_t(uint64_t(value) & 0xffffffffu));
  pos[1] = int32_t(uint32_t(uint64_t(value) >> 32));
}

int64_t AnsFileSize(FILE* fp)
{
  const int64_t here = vsy_FileTell64(fp);
  if (vsy_FileSeek64(fp, 0, 2) != 0) return -1;
  const int64_t size = vsy_FileTell64(fp);
  vsy_FileSeek64(fp, here, 0);
  return size;
}

FILE* AnsOpenPiece(AnsIo* io, int k, const char* name)
{
  FILE* fp = std::fopen(name, "rb");
  if (!fp) return nullptr;
  io->piecebuf[k] = static_cast<char*>(vsy_Malloc(kAnsStreamBuffer));
  if (io->piecebuf[k]) std::setvbuf(fp, io->piecebuf[k], _IOFBF, kAnsStreamBuffer);
  io->pieces[k] = fp;
  io->piecesize[k] = AnsFileSize(fp);
  return fp;
}

// Piece k (k >= 1) is the path followed by k + 1 in two digits.
FILE* AnsPiece(AnsIo* io, int k)
{
  if (k < 0 || k >= kAnsMaxPieces) return nullptr;
  if (io->pieces[k]) return io->pieces[k];
  char name[kAnsPathMax + 8];
  std::snprintf(name, sizeof name, "%s%02d", io->path, k + 1);
  return AnsOpenPiece(io, k, name);
}

// Bytes from the current position to the end of the data the file and its
// further pieces hold, counted up to need (a length word is checked against it
// before anything is read or allocated).
bool AnsBytesLeft(AnsIo* io, int64_t need)
{
  if (!io->fp || need < 0) return false;
  const int64_t here = io->at >= 0 ? io->at - 4 * io->pending : vsy_FileTell64(io->fp);
  if (here < 0) return false;
  // A file being written grows: its records are read back at its length now.
  if (io->mode == 2) {
    if (vsy_FileSeek64(io->fp, 0, 2) != 0) return false;
    const int64_t size = vsy_FileTell64(io->fp);
    if (vsy_FileSeek64(io->fp, here, 0) != 0) return false;
    return size - here >= need;
  }
  int64_t left = io->piecesize[io->cur] - here;
  if (left >= need) return true;
  if (io->wordsperpiece == 0) return false;
  for (int k = io->cur + 1; k < kAnsMaxPieces && left < need; ++k) {
    if (!AnsPiece(io, k)) return false;
    left += io->piecesize[k];
  }
  return left >= need;
}

// n words, continuing at the start of the next piece when the current one
// ends first.
// Puts the stream where the window reads stood and reads through it again.
bool AnsLeaveWindow(AnsIo* io)
{
  if (!io->direct) return true;
  io->direct = 0;
  io->winlen = 0;
  if (vsy_FileSeek64(io->fp, io->at, 0) == 0) return true;
  io->at = -1;
  return false;
}

// Bytes at `at` of the current piece by positional reads; false when the
// piece holds fewer (the caller goes on through the stream).
bool AnsPieceRead(AnsIo* io, int64_t at, char* out, int64_t bytes)
{
  return vsy_FileReadAt(io->fp, at, out, bytes) == bytes;
}

// n words at `at` through the window; false when they cannot be read so.
bool AnsWindowRead(AnsIo* io, int64_t n, char* out)
{
  const int64_t bytes = 4 * n, at = io->at;
  if (at >= io->winat && at + bytes <= io->winat + io->winlen) {
    std::memcpy(out, io->win + (at - io->winat), size_t(bytes));
    return true;
  }
  if (bytes > kAnsWindowSmall) return AnsPieceRead(io, at, out, bytes);
  if (!io->win) {
    io->win = static_cast<char*>(vsy_Malloc(size_t(kAnsWindowLarge)));
    if (!io->win) return false;
  }
  // Reads that go on forward, past the window's end but not far beyond, take
  // a large one next.
  const int64_t end = io->winat + io->winlen;
  const bool running = io->winlen > 0 && at >= end && at - end < kAnsWindowLarge;
  int64_t want = running ? kAnsWindowLarge : kAnsWindowSmall;
  const int64_t left = io->piecesize[io->cur] - at;
  if (left < want) want = left;
  io->winlen = 0;
  if (want < bytes || !AnsPieceRead(io, at, io->win, want)) return false;
  io->winat = at;
  io->winlen = want;
  std::memcpy(out, io->win, size_t(bytes));
  return true;
}

bool AnsReadWords(AnsIo* io, int64_t n, void* dst)
{
  if (!io->fp) return false;
  char* out = static_cast<char*>(dst);
  const int64_t from = io->at;
  bool pair = n == 2 && io->pending == 0;
  while (io->pending > 0 && n > 0) {
    std::memcpy(out, &io->lastpair[2 - io->pending], 4);
    --io->pending;
    out += 4;
    --n;
  }
  if (n == 0) return true;
  if (io->direct) {
    if (AnsWindowRead(io, n, out)) {
      if (pair) {
        std::memcpy(io->lastpair, out, 8);
        io->lastpairat = from;
      }
      io->at += 4 * n;
      return true;
    }
    // The end of a piece or of the file: the stream reads on from there.
    if (!AnsLeaveWindow(io)) return false;
  }
  for (;;) {
    const size_t got = std::fread(out, 4, size_t(n), io->fp);
    if (pair && got == 2 && from >= 0) {
      std::memcpy(io->lastpair, out, 8);
      io->lastpairat = from;
    }
    pair = false;
    if (io->at >= 0) io->at += int64_t(got) * 4;
    if (int64_t(got) == n) return true;
    io->at = -1;
    io->lastpairat = -1;
    if (io->wordsperpiece == 0) return false;
    FILE* next = AnsPiece(io, io->cur + 1);
    if (!next || vsy_FileSeek64(next, 0, 0) != 0) return false;
    io->cur += 1;
    io->fp = next;
    io->at = 0;
    out += got * 4;
    n -= int64_t(got);
  }
}

bool AnsReadHeader(AnsIo* io, int32_t* head)
{
  if (!AnsReadWords(io, 2, head)) return false;
  if (io->swapped) vsy_Swap4(head, 8);
  return true;
}

// Data words of a record whose length word is len.
int64_t AnsDataWords(const AnsIo* io, int32_t len)
{
  if (io->wordcounted) return len;
  return (int64_t(len) - 4) / 4;
}

bool AnsGrowScratch(AnsIo* io, int64_t n)
{
  if (n <= io->nscratch) return true;
  void* p = vsy_Realloc(io->scratch, size_t(2 * n) * sizeof(float));
  if (!p) return false;
  io->scratch = static_cast<float*>(p);
  io->nscratch = 2 * n;
  return true;
}

// Ends a stream that still has output by setting the decompressor up afresh,
// so that the next record starts its own stream.
void AnsResetInflate(AnsIo* io)
{
  vsy_ZMemDestruct(io->zmem);
  vsy_ZMemConstruct(io->zmem);
}

// Reads nwords of zlib data and inflates them into out, at most capacity
// bytes; the bytes produced in *produced. Output that would pass the capacity
// fails before anything is written beyond it.
bool AnsInflate(AnsIo* io, int64_t nwords, void* out, size_t capacity, size_t* produced)
{
  *produced = 0;
  if (!io->zmem || capacity == 0 || nwords < 0) return false;
  if (!AnsBytesLeft(io, 4 * nwords)) return false;
  if (nwords + 1 > io->nzbuf) {
    void* p = vsy_Realloc(io->zbuf, size_t(nwords + 1) * 4);
    if (!p) return false;
    io->zbuf = static_cast<int32_t*>(p);
    io->nzbuf = nwords + 1;
  }
  if (!AnsReadWords(io, nwords, io->zbuf)) return false;
  char* dst = static_cast<char*>(out);
  size_t total = 0;
  size_t got = 0;
  int more = 0;
  do {
    if (total == capacity) {
      // The output is full: one probe byte of our own tells whether the
      // stream has more to give, which would pass the caller's capacity.
      unsigned char probe[1];
      vsy_ZMemUncompress(io->zmem, 2, 0, io->zbuf, 1, probe, &got, &more);
      if (vsy_ZMemError(io->zmem) != 0) return false;
      if (got != 0) {
        AnsResetInflate(io);
        return false;
      }
      break;
    }
    size_t step = capacity - total;
    if (step > kAnsInflateStep) step = kAnsInflateStep;
    vsy_ZMemUncompress(io->zmem, 2, size_t(nwords) * 4, io->zbuf, step, dst + total, &got, &more);
    if (vsy_ZMemError(io->zmem) != 0) return false;
    total += got;
  } while (more);
  *produced = total;
  return true;
}

// Values beyond the flush bounds become 0 (a NaN compares false and stays). The
// common case, records of many values, goes two at a time without branches.
void AnsFlushDoubles(double* data, int64_t n)
{
  int64_t i = 0;
#if defined(__SSE2__)
  const __m128d sign = _mm_set1_pd(-0.0);
  const __m128d high = _mm_set1_pd(kAnsFlushHigh);
  const __m128d low = _mm_set1_pd(kAnsFlushLow);
  for (; i + 2 <= n; i += 2) {
    const __m128d v = _mm_loadu_pd(data + i);
    const __m128d a = _mm_andnot_pd(sign, v);
    const __m128d flush = _mm_or_pd(_mm_cmpgt_pd(a, high), _mm_cmplt_pd(a, low));
    _mm_storeu_pd(data + i, _mm_andnot_pd(flush, v));
  }
#endif
  for (; i < n; ++i) {
    const double a = std::fabs(data[i]);
    if (a > kAnsFlushHigh || a < kAnsFlushLow) data[i] = 0.0;
  }
}

void AnsFloatsToDoubles(const float* src, double* dst, int64_t n)
{
  for (int64_t i = 0; i < n; ++i) dst[i] = double(src[i]);
}

// A write of the file that failed: the error, and why, in the disk's words ("No space left
// on device", "File too large"), for the message of the write that met it.
void AnsWriteFailed(AnsIo* io)
{
  io->ierr = 6;
  if (!io->cause[0])
    std::snprintf(
        io->cause, sizeof io->cause, "%s",
        io->fp ? vsy_replace::WriteCause(fileno(io->fp)).c_str() : "the file is not open");
}

bool AnsWrite(AnsIo* io, const void* data, size_t bytes)
{
  io->at = -1;
  io->pending = 0;
  io->lastpairat = -1;
  if (!io->fp || std::fwrite(data, 1, bytes, io->fp) != bytes) {
    AnsWriteFailed(io);
    return false;
  }
  return true;
}

bool AnsWriteWord(AnsIo* io, int32_t w)
{
  if (io->swapped) vsy_Swap4(&w, 4);
  return AnsWrite(io, &w, 4);
}

void AnsCloseAll(AnsIo* io)
{
  if (io->replace) {
    delete io->replace; /* closes the stream and removes the new file */
    io->replace = nullptr;
    io->pieces[0] = nullptr;
  }
  for (int k = 0; k < kAnsMaxPieces; ++k) {
    if (io->pieces[k]) std::fclose(io->pieces[k]);
    vsy_Free(io->piecebuf[k]);
    io->piecebuf[k] = nullptr;
    io->pieces[k] = nullptr;
    io->piecesize[k] = 0;
  }
  io->fp = nullptr;
  io->at = -1;
  io->pending = 0;
  io->lastpairat = -1;
  io->cur = 0;
  io->direct = 0;
  io->winlen = 0;
}

void AnsOpenRead(AnsIo* io, int* status)
{
  FILE* fp = AnsOpenPiece(io, 0, io->path);
  if (!fp) {
    *status = 6;
    return;
  }
  const int64_t size = io->piecesize[0];
  if (size > 0 && size <= 2147483647) io->wordsperpiece = size / 4;
  if (size < 0) io->piecesize[0] = 0;
  io->fp = fp;
  io->at = -1;
  vsy_FileSeek64(fp, 0, 0);
  int32_t head[2];
  if (std::fread(head, 4, 2, fp) != 2) {
    *status = 12;
    return;
  }
  if (head[0] != 404 && head[0] != 100) {
    vsy_Swap4(head, 8);
    if (head[0] != 404 && head[0] != 100) {
      *status = 12;
      return;
    }
    io->swapped = 1;
  }
  io->wordcounted = head[0] == 100;
  io->textreversed = io->swapped;
  int32_t words[100];
  if (std::fread(words, 4, 100, fp) != 100) {
    *status = 12;
    return;
  }
  if (io->swapped) vsy_Swap4(words, sizeof words);
  char text[5];
  std::memcpy(text, &words[9], 4);
  text[4] = '\0';
  if (!io->swapped && (text[0] == '.' || text[1] == '.')) io->textreversed = 1;
  if (io->textreversed) {
    std::swap(text[0], text[3]);
    std::swap(text[1], text[2]);
  }
  std::memcpy(io->release, text, 5);
  io->releasevalue = 0.0f;
  std::sscanf(text, "%f", &io->releasevalue);
  io->relative = io->releasevalue > 5.45f;
  if (io->releasevalue >= 17.0f) {
    if (!io->zbuf) {
      io->zbuf = static_cast<int32_t*>(vsy_Malloc(kAnsScratchStart * 4));
      io->nzbuf = io->zbuf ? kAnsScratchStart : 0;
    }
    if (!io->zmem) io->zmem = vsy_ZMemBegin();
  }
  io->header26 = words[25];
  int32_t next[43];
  if (std::fread(next, 4, 43, fp) != 43) {
    *status = 12;
    return;
  }
  if (io->swapped) vsy_Swap4(next, sizeof next);
  if (next[3] != 12) {
    *status = 12;
    return;
  }
  vsy_FileSeek64(fp, 0, 0);
}

}  // namespace

extern "C" {

vdm_ANSLibio* vdm_ANSLibioBegin(void)
{
  auto* io = static_cast<AnsIo*>(vsy_Malloc(sizeof(AnsIo)));
  if (!io) return nullptr;
  std::memset(io, 0, sizeof *io);
  io->at = -1;
  io->lastpairat = -1;
  io->mode = 1;
  io->scratch = static_cast<float*>(vsy_Malloc(kAnsScratchStart * sizeof(float)));
  io->nscratch = io->scratch ? kAnsScratchStart : 0;
  vsy_IsLittleEndian(&io->machineorder);
  return io;
}

void vdm_ANSLibioEnd(vdm_ANSLibio* io)
{
  if (!io) return;
  vsy_Free(io->scratch);
  vsy_Free(io->zbuf);
  vsy_Free(io->win);
  vsy_ZMemEnd(io->zmem);
  vsy_Free(io);
}

int vdm_ANSLibioError(vdm_ANSLibio* io)
{
  const int e = io->ierr;
  io->ierr = 0;
  return e;
}

void vdm_ANSLibioSetMode(vdm_ANSLibio* io, int mode)
{
  if (io->fp) return;
  if (mode == 1 || mode == 2) io->mode = mode;
}

void vdm_ANSLibioOpen(vdm_ANSLibio* io, const char* path, int* status)
{
  *status = 0;
  AnsCloseAll(io);
  vsy_IsLittleEndian(&io->machineorder);
  io->relative = 0;
  io->wordsperpiece = 0;
  io->swapped = 0;
  io->wordcounted = 0;
  io->textreversed = 0;
  io->header26 = 0;
  if (!path || std::strlen(path) >= kAnsPathMax) {
    *status = 6;
    return;
  }
  std::snprintf(io->path, sizeof io->path, "%s", path);
  if (io->mode == 2) {
    io->replace = new (std::nothrow) vsy_replace::File;
    FILE* fp = io->replace ? io->replace->Open(path, "w+b") : nullptr;
    std::snprintf(io->cause, sizeof io->cause, "%s",
                  fp            ? ""
                  : io->replace ? io->replace->Cause().c_str()
                                : "out of memory");
    if (!fp) {
      delete io->replace;
      io->replace = nullptr;
      *status = 6;
      return;
    }
    io->pieces[0] = fp;
    io->fp = fp;
    std::memcpy(io->release, "8.1", 4);
    io->releasevalue = 8.1f;
    io->header26 = 16384;
    io->swapped = io->machineorder;
    return;
  }
  AnsOpenRead(io, status);
  if (*status == 12) AnsCloseAll(io);
}

void vdm_ANSLibioCommit(vdm_ANSLibio* io, char* cause, int size, int* status)
{
  *status = vsy_replace::CommitAndFree(&io->replace, cause, size);
  io->pieces[0] = nullptr;
  AnsCloseAll(io);
}

void vdm_ANSLibioClose(vdm_ANSLibio* io)
{
  AnsCloseAll(io);
}

const char* vdm_ANSLibioPath(vdm_ANSLibio* io)
{
  return io->path;
}

const char* vdm_ANSLibioWriteCause(vdm_ANSLibio* io)
{
  return io->cause;
}

void vdm_ANSLibioGetParami(vdm_ANSLibio* io, int type, int* value)
{
  switch (type) {
    case 1:
      *value = io->header26;
      break;
    case 2:
      *value = io->textreversed;
      break;
    case 3:
      *value = io->relative;
      break;
    case 4:
      *value = io->machineorder;
      break;
    default:
      break;
  }
}

void vdm_ANSLibioSetBases(vdm_ANSLibio* io, const int32_t* base1, const int32_t* base2)
{
  io->base1 = AnsPosValue(base1);
  io->base2 = AnsPosValue(base2);
}

void vdm_ANSLibioSetBase(vdm_ANSLibio* io, const int32_t* base1)
{
  io->base1 = AnsPosValue(base1);
}

void vdm_ANSLibioSeek(vdm_ANSLibio* io, int skip, int word, const int32_t* rel, int* status)
{
  const int32_t pos[2] = {word, 0};
  vdm_ANSLibioSeek64(io, skip, pos, rel, status);
}

int vdm_ANSLibioWordAt(const vdm_ANSLibio* io, const int32_t* pos, const int32_t* rel,
                       int64_t* word)
{
  int64_t c = AnsPosValue(pos);
  // Positions come from the file: a sum that does not fit is no place in it.
  bool overflow = false;
  if (io->relative) {
    overflow = __builtin_add_overflow(c, AnsPosValue(rel), &c) ||
               __builtin_add_overflow(c, io->base1, &c) || __builtin_add_overflow(c, io->base2, &c);
  }
  *word = c;
  return overflow ? 0 : 1;
}

void vdm_ANSLibioSeek64(vdm_ANSLibio* io, int skip, const int32_t* pos, const int32_t* rel,
                        int* status)
{
  *status = 0;
  int64_t c = 0;
  // A byte offset that does not fit is no place in the file either.
  const bool overflow = !vdm_ANSLibioWordAt(io, pos, rel, &c);
  if (overflow || c < 0 || c > INT64_MAX / 4 - 4 || !io->pieces[0]) {
    *status = 1;
    return;
  }
  int64_t offset = 4 * c + (skip == 1 ? 8 : 0);
  int piece = 0;
  const int64_t w = io->wordsperpiece;
  if (w != 0) {
    if (skip == 1) c += 2;
    if (c > w) {
      const int64_t k = c / w;
      if (k >= kAnsMaxPieces) {
        *status = 1;
        return;
      }
      piece = int(k);
      offset = (c % w) * 4;
    }
  }
  FILE* fp = piece == 0 ? io->pieces[0] : AnsPiece(io, piece);
  if (fp && fp == io->fp && io->at >= 0) {
    if (io->at - 4 * io->pending == offset) return;
    if (offset == io->lastpairat && io->at == offset + 8) {
      io->pending = 2;
      return;
    }
  }
  io->pending = 0;
  io->lastpairat = -1;
  // Window reads of a file being read only: the next read starts there.
  if (fp && io->mode != 2 &&
      (io->direct ||
       !(fp == io->fp && io->at >= 0 && offset > io->at && offset - io->at <= kAnsSkipAhead))) {
    if (fp != io->fp) io->winlen = 0;
    io->direct = 1;
    io->cur = piece;
    io->fp = fp;
    io->at = offset;
    return;
  }
  // A short step forward is read through: the stream's buffer most often
  // holds it, where a seek would cost a system call and a refill.
  if (fp && fp == io->fp && io->at >= 0 && offset > io->at && offset - io->at <= kAnsSkipAhead) {
    char gap[kAnsSkipAhead];
    const size_t n = size_t(offset - io->at);
    if (std::fread(gap, 1, n, fp) == n) {
      io->at = offset;
      return;
    }
    io->at = -1;
  }
  if (!fp || vsy_FileSeek64(fp, offset, 0) != 0) {
    io->at = -1;
    *status = 1;
    return;
  }
  io->cur = piece;
  io->fp = fp;
  io->at = offset;
}

void vdm_ANSLibioPosDiff(const int32_t* a, const int32_t* b, int64_t* diff)
{
  *diff = AnsPosValue(a) - AnsPosValue(b);
}

void vdm_ANSLibioReadInt(vdm_ANSLibio* io, int raw, int count, int32_t* data, int* status)
{
  *status = 0;
  if (raw == 1) {
    if (count < 0 || !AnsBytesLeft(io, 4 * int64_t(count)) || !AnsReadWords(io, count, data)) {
      *status = 1;
      return;
    }
    if (io->swapped) vsy_Swap4(data, 4 * int64_t(count));
    return;
  }
  int32_t head[2];
  if (!AnsReadHeader(io, head)) {
    *status = 1;
    return;
  }
  int64_t n = count;
  if (head[1] & kAnsCompressed) {
    size_t produced = 0;
    if (count <= 0 ||
        !AnsInflate(io, AnsDataWords(io, head[0]), data, size_t(count) * 4, &produced)) {
      *status = 1;
      return;
    }
    n = int64_t(produced / 4);
  } else {
    if (n == 0) n = AnsDataWords(io, head[0]);
    if (n < 0 || !AnsBytesLeft(io, 4 * n + 4) || !AnsReadWords(io, n, data)) {
      *status = 1;
      return;
    }
  }
  int32_t trail;
  if (!AnsReadWords(io, 1, &trail)) {
    *status = 1;
    return;
  }
  if (io->swapped) vsy_Swap4(data, 4 * n);
}

void vdm_ANSLibioRecordLength(vdm_ANSLibio* io, int* count, int* status)
{
  *status = 0;
  int32_t head[2];
  if (!AnsReadHeader(io, head)) {
    *status = 1;
    return;
  }
  const int64_t len = head[0];
  if (io->wordcounted)
    *count = int(head[1] != 0 ? len : len / 2);
  else
    *count = int(head[1] != 0 ? (len - 4) / 4 : (len - 4) / 8);
}

void vdm_ANSLibioReadReal(vdm_ANSLibio* io, int* count, double* data, int* status)
{
  *status = 0;
  const int capacity = *count;
  int32_t head[2];
  if (!AnsReadHeader(io, head)) {
    *status = 1;
    return;
  }
  const bool single = (head[1] & kAnsSingle) != 0;
  if (head[0] == 0) {
    *count = 0;
    return;
  }
  int64_t n = 0;
  if (head[1] & kAnsCompressed) {
    size_t produced = 0;
    const size_t bytes = size_t(capacity > 0 ? capacity : 0) * (single ? 4 : 8);
    if (!AnsInflate(io, AnsDataWords(io, head[0]), data, bytes, &produced)) {
      *status = 1;
      return;
    }
    n = int64_t(produced / (single ? 4 : 8));
    if (single) {
      if (!AnsGrowScratch(io, n)) {
        *status = 1;
        return;
      }
      std::memcpy(io->scratch, data, size_t(n) * 4);
    }
  } else {
    const int64_t words = AnsDataWords(io, head[0]);
    if (words < 0 || !AnsBytesLeft(io, 4 * words + 4)) {
      *status = 1;
      return;
    }
    if (single) {
      if (!AnsGrowScratch(io, words) || !AnsReadWords(io, words, io->scratch)) {
        *status = 1;
        return;
      }
      n = words;
    } else {
      if (!AnsReadWords(io, words, data)) {
        *status = 1;
        return;
      }
      n = words / 2;
    }
  }
  int32_t trail;
  if (!AnsReadWords(io, 1, &trail)) {
    *status = 1;
    return;
  }
  *count = int(n);
  if (single) {
    if (io->swapped) vsy_Swap4(io->scratch, 4 * n);
    AnsFloatsToDoubles(io->scratch, data, n);
  } else {
    if (io->swapped) vsy_Swap8(data, 8 * n);
    AnsFlushDoubles(data, n);
  }
}

void vdm_ANSLibioReadDoubles(vdm_ANSLibio* io, int mode, int count, double* data, int* status)
{
  *status = 0;
  if (count < 0) {
    *status = 1;
    return;
  }
  if (mode == 2) {
    if (!AnsBytesLeft(io, 4 * int64_t(count)) || !AnsGrowScratch(io, count) ||
        !AnsReadWords(io, count, io->scratch)) {
      *status = 1;
      return;
    }
    if (io->swapped) vsy_Swap4(io->scratch, 4 * int64_t(count));
    AnsFloatsToDoubles(io->scratch, data, count);
    return;
  }
  int64_t n = count;
  if (mode == 1 || mode == 4) {
    if (!AnsBytesLeft(io, 8 * int64_t(count)) || !AnsReadWords(io, 2 * int64_t(count), data)) {
      *status = 1;
      return;
    }
  } else {
    int32_t head[2];
    if (!AnsReadHeader(io, head)) {
      *status = 1;
      return;
    }
    if (head[1] & kAnsCompressed) {
      size_t produced = 0;
      if (!AnsInflate(io, AnsDataWords(io, head[0]), data, size_t(count) * 8, &produced)) {
        *status = 1;
        return;
      }
      n = int64_t(produced / 8);
    } else if (!AnsBytesLeft(io, 8 * int64_t(count) + 4) ||
               !AnsReadWords(io, 2 * int64_t(count), data)) {
      *status = 1;
      return;
    }
    int32_t trail;
    if (!AnsReadWords(io, 1, &trail)) {
      *status = 1;
      return;
    }
  }
  if (io->swapped) vsy_Swap8(data, 8 * n);
  if (mode != 4) AnsFlushDoubles(data, n);
}

void vdm_ANSLibioWriteInt(vdm_ANSLibio* io, int raw, int count, int32_t* data, int* status)
{
  *status = 0;
  if (count < 0 || (raw == 0 && count > (2147483647 - 4) / 4)) {
    *status = 1;
    return;
  }
  const int32_t len = 4 * count + 4;
  if (raw == 0 && (!AnsWriteWord(io, len) || !AnsWriteWord(io, count))) {
    *status = 1;
    return;
  }
  if (io->swapped) vsy_Swap4(data, 4 * int64_t(count));
  const bool ok = AnsWrite(io, data, size_t(count) * 4);
  if (io->swapped) vsy_Swap4(data, 4 * int64_t(count));
  if (!ok || (raw == 0 && !AnsWriteWord(io, len))) {
    *status = 1;
    return;
  }
  // A full disk shows only when the buffer goes out.
  if (io->fp && std::fflush(io->fp) != 0) {
    AnsWriteFailed(io);
    *status = 1;
  }
}

void vdm_ANSLibioWriteDouble(vdm_ANSLibio* io, int raw, int count, double* data, int* status)
{
  *status = 0;
  if (count < 0 || (raw == 0 && count > (2147483647 - 4) / 8)) {
    *status = 1;
    return;
  }
  const int32_t len = 8 * count + 4;
  if (raw == 0 && (!AnsWriteWord(io, len) || !AnsWriteWord(io, 0))) {
    *status = 1;
    return;
  }
  if (io->swapped) vsy_Swap8(data, 8 * int64_t(count));
  const bool ok = AnsWrite(io, data, size_t(count) * 8);
  if (io->swapped) vsy_Swap8(data, 8 * int64_t(count));
  if (!ok || (raw == 0 && !AnsWriteWord(io, len))) {
    *status = 1;
    return;
  }
  if (io->fp && std::fflush(io->fp) != 0) {
    AnsWriteFailed(io);
    *status = 1;
  }
}

void vdm_ANSLibioTell(vdm_ANSLibio* io, int32_t* pos)
{
  const int64_t here = io->direct ? io->at : io->fp ? vsy_FileTell64(io->fp) : 0;
  const int64_t bytes = io->fp ? here - 4 * io->pending : 0;
  AnsPosStore(bytes < 0 ? 0 : bytes / 4, pos);
}

void vdm_ANSLibioSeekEnd(vdm_ANSLibio* io)
{
  io->direct = 0;
  io->winlen = 0;
  io->at = -1;
  io->pending = 0;
  io->lastpairat = -1;
  if (io->fp) vsy_FileSeek64(io->fp, 0, 2);
}

vdm_ANSLibioEntry* vdm_ANSLibioEntryBegin(void)
{
  auto* e = static_cast<vdm_ANSLibioEntry*>(vsy_Malloc(sizeof(vdm_ANSLibioEntry)));
  if (e) std::memset(e, 0, sizeof *e);
  return e;
}

void vdm_ANSLibioEntryEnd(vdm_ANSLibioEntry* e)
{
  vsy_Free(e);
}

void vdm_ANSLibioEntrySet(vdm_ANSLibioEntry* e, const int32_t* pos, int i1, int i2, int i3, int i4,
                          int i5)
{
  e->pos[0] = pos[0];
  e->pos[1] = pos[1];
  const int v[5] = {i1, i2, i3, i4, i5};
  std::memcpy(e->ints, v, sizeof v);
}

void vdm_ANSLibioEntryGet(vdm_ANSLibioEntry* e, int32_t* pos, int* i1, int* i2, int* i3, int* i4,
                          int* i5)
{
  pos[0] = e->pos[0];
  pos[1] = e->pos[1];
  *i1 = e->ints[0];
  *i2 = e->ints[1];
  *i3 = e->ints[2];
  *i4 = e->ints[3];
  *i5 = e->ints[4];
}

void vdm_ANSLibioEntrySetPos2(vdm_ANSLibioEntry* e, const int32_t* pos)
{
  e->pos2[0] = pos[0];
  e->pos2[1] = pos[1];
}

void vdm_ANSLibioEntryGetPos2(vdm_ANSLibioEntry* e, int32_t* pos)
{
  pos[0] = e->pos2[0];
  pos[1] = e->pos2[1];
}

void vdm_ANSLibioEntrySetA(vdm_ANSLibioEntry* e, int value)
{
  e->a = value;
}
void vdm_ANSLibioEntryGetA(vdm_ANSLibioEntry* e, int* value)
{
  *value = e->a;
}
void vdm_ANSLibioEntrySetB(vdm_ANSLibioEntry* e, int value)
{
  e->b = value;
}
void vdm_ANSLibioEntryGetB(vdm_ANSLibioEntry* e, int* value)
{
  *value = e->b;
}
void vdm_ANSLibioEntrySetC(vdm_ANSLibioEntry* e, int value)
{
  e->c = value;
}
void vdm_ANSLibioEntryGetC(vdm_ANSLibioEntry* e, int* value)
{
  *value = e->c;
}
void vdm_ANSLibioEntrySetD(vdm_ANSLibioEntry* e, int value)
{
  e->d = value;
}
void vdm_ANSLibioEntryGetD(vdm_ANSLibioEntry* e, int* value)
{
  *value = e->d;
}
void vdm_ANSLibioEntrySetFlag(vdm_ANSLibioEntry* e, int value)
{
  e->flag = value == 5 ? 5 : 0;
}
void vdm_ANSLibioEntryGetFlag(vdm_ANSLibioEntry* e, int* value)
{
  *value = e->flag;
}

}  // extern "C"
