#include "vdm/vdm_NatLibio.h"

#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"
#include "vsy/vsy_MemUtil.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_Replace_p.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <new>
#include <string>

// The small reads and writes of links, header records and small datasets go
// through one window of the file held in memory (`cache`, cacheat..cacheat +
// cachelen, the file's bytes as they are to be). The bytes written into it
// since it last went to the file (dirtylo..dirtyhi) go out in one write when
// a transfer outside the window comes, before a large transfer, with the
// header and at close: the file sees the same writes in the same order, only
// fewer and larger, so a process that stops half-way leaves what it would
// have left at some earlier point. Bytes beyond the file's end that the
// window spans before a write (the rest of a block just appended) are zero,
// as a file read there after the write holds.
struct vdm_NatLibio {
  int ierr;
  FILE* fp;
  int fd;
  int writable;
  int layout;
  int swap;
  int magic;
  int64_t freepos, freesize, endpos;
  int linksize;
  int unit;
  unsigned char* cache;
  int64_t cacheat, cachelen;
  int64_t dirtylo, dirtyhi;
  int64_t fileend; /* bytes in the file itself */
  // A new file (modes 0 and 2) is written beside its path and put in its place at Close,
  // once whole. A library updated (mode 3, and a new one once published) is read where it
  // stands until the first write; that write makes a copy of it beside it (pending until
  // then), which takes every write and takes the library's place at Close or the next
  // Publish: a write that fails, or a process killed at any point, leaves the library
  // there as it was. An empty file given for a new library (a scratch name made for it)
  // is written in place and keeps the bytes it had where they are written over (undo) and
  // its size at open (had): a failed write puts them back at Close. failed: a write of
  // this file fell short (kept when the error is taken).
  vsy_replace::File* replace;
  std::map<int64_t, std::string>* undo;
  int64_t had;
  int pending;
  int failed;
  // The library updated (or published) is held against every other update of it for as
  // long as this one runs: a second waits, and then reads the library this one left, so
  // that no update renamed over the library loses another. -1 when none is held.
  int lockfd;
  char cause[256];         /* why the last open or close of a write failed; "" when it did not */
  char path[PATH_MAX + 1]; /* of a file written */
};

namespace {

constexpr int kMagicNarrow = 101491;
constexpr int kMagicNarrow256 = 31601;
constexpr int kMagicWide = 82610;
constexpr int kMagicWideNew = 32411;

using NatLib = vdm_NatLibio;

bool NatFail(NatLib* p, int code)
{
  p->ierr = code;
  return false;
}

bool Wide(const NatLib* p)
{
  return p->layout != 0;
}
int64_t HeaderBytes(const NatLib* p)
{
  return Wide(p) ? 28 : int64_t(15 / p->unit + 1) * p->unit;
}
int64_t EndBytes(const NatLib* p)
{
  return p->endpos * p->unit;
}

// A chain can hold no more blocks than fit between the header and the end;
// a longer walk can only be a cycle of a damaged file.
int64_t StepLimit(const NatLib* p)
{
  return EndBytes(p) / p->linksize + 1;
}

// The blocks of a chain never repeat: a link back to a block already
// walked is a cycle of a damaged file, however few blocks it spans (the step
// limit alone lets a short cycle be read or written over and over). One
// remembered position finds it within a few rounds (Brent's method): the
// mark moves to the current block after 1, 2, 4, ... steps.
class ChainGuard {
 public:
  // False when pos closes a cycle.
  bool Visit(int64_t pos)
  {
    if (m_marked && pos == m_mark) return false;
    if (++m_steps == m_power) {
      m_marked = true;
      m_mark = pos;
      m_power *= 2;
      m_steps = 0;
    }
    return true;
  }

 private:
  bool m_marked = false;
  int64_t m_mark = 0;
  int64_t m_power = 1;
  int64_t m_steps = 0;
};

constexpr int64_t kNatWindow = 64 * 1024;
// How long an update waits for another one of its library to end, in seconds.
constexpr int kNatHoldWait = 120;
// Transfers of this size or more go to the file directly.
constexpr int64_t kNatDirect = kNatWindow / 2;

// The bytes of the file at off, as many as it holds up to n; -1 on an error.
int64_t FileRead(NatLib* p, int64_t off, void* buf, int64_t n)
{
  return vsy_FdReadAt(p->fd, off, buf, n);
}

// Before bytes of a file updated in place are written over, the ones it had there at open
// are kept, each once: the ranges kept never overlap.
bool KeepOverwritten(NatLib* p, int64_t off, int64_t n)
{
  if (!p->undo || off >= p->had) return true;
  const int64_t end = off + n < p->had ? off + n : p->had;
  std::map<int64_t, std::string>& kept = *p->undo;
  auto next = kept.upper_bound(off);
  int64_t at = off;
  if (next != kept.begin()) {
    const auto prev = std::prev(next);
    const int64_t prevEnd = prev->first + int64_t(prev->second.size());
    if (prevEnd > at) at = prevEnd;
  }
  while (at < end) {
    const int64_t stop = next != kept.end() && next->first < end ? next->first : end;
    if (stop > at) {
      std::string bytes;
      try {
        bytes.resize(size_t(stop - at));
      } catch (...) {
        return NatFail(p, SYS_ERROR_MEMORY);
      }
      if (vsy_FdReadAt(p->fd, at, &bytes[0], stop - at) != stop - at)
        return NatFail(p, SYS_ERROR_FILE);
      kept.emplace_hint(next, at, std::move(bytes));
    }
    if (next == kept.end() || next->first >= end) break;
    at = next->first + int64_t(next->second.size());
    ++next;
  }
  return true;
}

// The empty file at path opened to be written in place: what the writes put over it is
// kept, and what they add can be cut off; a write past the size limit fails as a write.
// NULL with the error stored and the cause when it cannot be.
FILE* OpenInPlace(NatLib* p, const char* path)
{
  p->replace = new (std::nothrow) vsy_replace::File;
  p->undo = new (std::nothrow) std::map<int64_t, std::string>;
  FILE* fp = p->replace && p->undo ? p->replace->Open(path, "rb+") : nullptr;
  struct stat st {};
  if (!fp || fstat(fileno(fp), &st) != 0) {
    std::snprintf(p->cause, sizeof p->cause, "%s",
                  p->replace && p->undo ? p->replace->Cause().c_str() : "out of memory");
    delete p->replace;
    p->replace = nullptr;
    delete p->undo;
    p->undo = nullptr;
    NatFail(p, SYS_ERROR_FILE);
    return nullptr;
  }
  p->had = int64_t(st.st_size);
  return fp;
}

// The library at path held for this update (see lockfd); one held already stays held. False
// with the cause when it cannot be.
bool HoldLibrary(NatLib* p, const char* path)
{
  if (p->lockfd >= 0 && vsy_replace::StillAt(p->lockfd, path)) return true;
  if (p->lockfd >= 0) close(p->lockfd);
  std::string cause;
  p->lockfd = vsy_replace::HoldFile(path, kNatHoldWait, &cause);
  if (p->lockfd < 0) std::snprintf(p->cause, sizeof p->cause, "%s", cause.c_str());
  return p->lockfd >= 0;
}

// False, with the cause, when the library held is no longer the one at its name: a writer
// that does not wait for updates put another there, which the new library would lose.
bool StillHeld(NatLib* p)
{
  if (p->lockfd < 0 || vsy_replace::StillAt(p->lockfd, p->path)) return true;
  std::snprintf(p->cause, sizeof p->cause, "%s",
                "another writer replaced the library while this update ran");
  return false;
}

void ReleaseLibrary(NatLib* p)
{
  if (p->lockfd >= 0) close(p->lockfd);
  p->lockfd = -1;
}

void (*g_natCommitPause)() = nullptr;

// The writers of a library put their new file at its name one at a time: an update checks
// that the library it copied still stands there and renames under this lock, and a library
// written anew renames under it too, so that no rename falls between another's check and
// its rename (the update holds its library for its whole run, the commit only for the
// check, the sync and the rename). It is the lock of the folder the library is renamed
// in, whose inode stays when the library's is replaced. The descriptor holding it; -1 where
// the folder cannot be opened or has no locks (the rename goes on as before locks); -2,
// with the cause, when another writer held it past the wait.
int LockCommits(NatLib* p)
{
  char real[PATH_MAX + 1];
  std::string folder = realpath(p->path, real) ? real : p->path;
  const size_t slash = folder.find_last_of('/');
  folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  long pause = 1000000;  // nanoseconds, doubled up to 20 ms
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) break;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec - start.tv_sec >= kNatHoldWait) {
      std::snprintf(p->cause, sizeof p->cause,
                    "another writer is putting a library in its place in the folder (waited "
                    "%d s)",
                    kNatHoldWait);
      close(fd);
      return -2;
    }
    const timespec nap{0, pause};
    nanosleep(&nap, nullptr);
    pause = std::min(pause * 2, 20000000L);
  }
  close(fd);
  return -1;
}

// The new file of the library put at its name, under the writers' lock, and only over the
// library an update copied: false with the cause when it is not, *refused then telling
// that nothing was tried (the lock not had, or another library there).
bool CommitUnderLock(NatLib* p, bool* refused)
{
  const int lock = p->replace->Beside() ? LockCommits(p) : -1;
  *refused = lock == -2 || !StillHeld(p);
  bool placed = false;
  if (!*refused) {
    if (g_natCommitPause) g_natCommitPause();
    placed = p->replace->Commit();
    if (!placed) std::snprintf(p->cause, sizeof p->cause, "%s", p->replace->Cause().c_str());
  }
  if (lock >= 0) close(lock);
  return placed;
}

// The file at path opened to be updated: read where it stands, a new file made beside it
// for the copy that the first write makes (a file that may not be replaced, or is no
// regular file, is refused here). NULL with the error stored and the cause when it cannot
// be.
FILE* OpenForUpdate(NatLib* p, const char* path)
{
  p->replace = new (std::nothrow) vsy_replace::File;
  FILE* fp = nullptr;
  if (!p->replace) {
    std::snprintf(p->cause, sizeof p->cause, "%s", "out of memory");
  } else if (!p->replace->Open(path, "wb+")) {
    std::snprintf(p->cause, sizeof p->cause, "%s", p->replace->Cause().c_str());
  } else if (!HoldLibrary(p, path)) {
    p->replace->Abandon();
  } else if (const int fd = fcntl(p->lockfd, F_DUPFD_CLOEXEC, 0);
             fd < 0 || !(fp = fdopen(fd, "rb"))) {
    // The library is read through the descriptor that holds it: what is read is the file held.
    std::snprintf(p->cause, sizeof p->cause, "%s", std::strerror(errno));
    if (fd >= 0) close(fd);
    p->replace->Abandon();
  }
  if (!fp) {
    ReleaseLibrary(p);
    delete p->replace;
    p->replace = nullptr;
    NatFail(p, SYS_ERROR_FILE);
    return nullptr;
  }
  p->pending = 1;
  return fp;
}

// The library read so far copied whole into the new file beside it, which is read and
// written from then on.
bool TakeCopy(NatLib* p)
{
  FILE* copy = p->replace->Stream();
  const int to = fileno(copy);
  struct stat st {};
  int error = fstat(p->fd, &st) == 0 ? 0 : errno;
  const int64_t size = int64_t(st.st_size);
  int64_t done = 0;
  // In the kernel where it can (a shared extent on the file systems that have them), else
  // through a buffer.
  bool direct = true;
  while (!error && direct && done < size) {
    loff_t in = done, out = done;
    const ssize_t n = copy_file_range(p->fd, &in, to, &out, size_t(size - done), 0);
    if (n > 0)
      done += n;
    else if (n == 0 || errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)
      direct = false;
    else if (errno != EINTR)
      error = errno;
  }
  std::string buffer;
  if (!error && done < size) {
    try {
      buffer.resize(size_t(1) << 20);
    } catch (...) {
      error = ENOMEM;
    }
  }
  while (!error && done < size) {
    const int64_t want = std::min<int64_t>(int64_t(buffer.size()), size - done);
    const int64_t got = vsy_FdReadAt(p->fd, done, &buffer[0], want);
    if (got != want) error = got < 0 ? errno : EIO;
    for (int64_t put = 0; !error && put < got;) {
      const ssize_t n = pwrite(to, buffer.data() + put, size_t(got - put), off_t(done + put));
      if (n > 0)
        put += n;
      else if (n == 0 || errno != EINTR)
        error = n == 0 ? EIO : errno;
    }
    if (!error) done += got;
  }
  if (error) {
    std::snprintf(p->cause, sizeof p->cause, "%s", std::strerror(error));
    p->failed = 1;
    return NatFail(p, SYS_ERROR_FILE);
  }
  std::fclose(p->fp);
  p->fp = copy;
  p->fd = to;
  p->pending = 0;
  return true;
}

bool FileWrite(NatLib* p, int64_t off, const void* buf, int64_t n)
{
  if (p->pending && !TakeCopy(p)) return false;
  if (!KeepOverwritten(p, off, n)) {
    p->failed = 1;
    return false;
  }
  const auto* at = static_cast<const unsigned char*>(buf);
  int64_t done = 0;
  while (done < n) {
    const ssize_t put = pwrite(p->fd, at + done, size_t(n - done), off_t(off + done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      // What the disk said is kept for the close that puts the file back.
      std::snprintf(p->cause, sizeof p->cause, "%s",
                    put < 0 ? std::strerror(errno) : "a write failed");
      p->failed = 1;
      return NatFail(p, SYS_ERROR_FILE);
    }
    done += put;
  }
  if (off + n > p->fileend) p->fileend = off + n;
  return true;
}

// The window's written bytes to the file.
bool FlushWindow(NatLib* p)
{
  if (p->dirtyhi <= p->dirtylo) return true;
  const int64_t lo = p->dirtylo, hi = p->dirtyhi;
  p->dirtylo = p->dirtyhi = 0;
  if (FileWrite(p, lo, p->cache + (lo - p->cacheat), hi - lo)) return true;
  // What could not be written is not served as if it had been.
  p->cacheat = p->cachelen = 0;
  return false;
}

void DropWindow(NatLib* p)
{
  p->cacheat = p->cachelen = 0;
  p->dirtylo = p->dirtyhi = 0;
}

bool Overlaps(int64_t a, int64_t alen, int64_t b, int64_t blen)
{
  return a < b + blen && b < a + alen;
}

// The window once memory for it is found; without it every transfer goes to
// the file.
bool HaveWindow(NatLib* p)
{
  if (!p->cache) p->cache = static_cast<unsigned char*>(vsy_Malloc(size_t(kNatWindow)));
  return p->cache != nullptr;
}

bool ReadAt(NatLib* p, int64_t off, void* buf, int64_t n)
{
  if (!p->fp) return NatFail(p, SYS_ERROR_FILE);
  if (n == 0) return true;
  if (p->cachelen > 0 && off >= p->cacheat && off - p->cacheat <= p->cachelen - n) {
    std::memcpy(buf, p->cache + (off - p->cacheat), size_t(n));
    return true;
  }
  if (n >= kNatDirect || !HaveWindow(p)) {
    if (Overlaps(off, n, p->dirtylo, p->dirtyhi - p->dirtylo) && !FlushWindow(p)) return false;
    if (FileRead(p, off, buf, n) != n) return NatFail(p, SYS_ERROR_FORMAT);
    return true;
  }
  // The window moves to start here: reads run forwards through records.
  if (!FlushWindow(p)) return false;
  DropWindow(p);
  const int64_t got = FileRead(p, off, p->cache, kNatWindow);
  if (got < 0) return NatFail(p, SYS_ERROR_FORMAT);
  p->cacheat = off;
  p->cachelen = got;
  if (got < n) return NatFail(p, SYS_ERROR_FORMAT);
  std::memcpy(buf, p->cache, size_t(n));
  return true;
}

bool WriteAt(NatLib* p, int64_t off, const void* buf, int64_t n)
{
  if (!p->fp || !p->writable) return NatFail(p, SYS_ERROR_FILE);
  if (n == 0) return true;
  if (n >= kNatDirect || !HaveWindow(p)) {
    if (!FlushWindow(p)) return false;
    if (Overlaps(off, n, p->cacheat, p->cachelen)) DropWindow(p);
    return FileWrite(p, off, buf, n);
  }
  // The write joins the window when both fit in it and the bytes between
  // them, if any, lie past the file's end (zero): a block appended is
  // written link first, then its data from the front.
  const int64_t lo = p->cacheat, hi = p->cacheat + p->cachelen;
  const int64_t newlo = off < lo ? off : lo, newhi = off + n > hi ? off + n : hi;
  const bool joins = p->cachelen > 0 && newhi - newlo <= kNatWindow &&
                     (off <= hi || hi >= p->fileend) && (off + n >= lo || off + n >= p->fileend);
  if (!joins) {
    if (!FlushWindow(p)) return false;
    DropWindow(p);
    p->cacheat = off;
  } else {
    if (off < lo) {
      std::memmove(p->cache + (lo - off), p->cache, size_t(p->cachelen));
      if (off + n < lo) std::memset(p->cache + n, 0, size_t(lo - off - n));
      p->cacheat = off;
      p->cachelen += lo - off;
    }
    if (off > hi) std::memset(p->cache + p->cachelen, 0, size_t(off - hi));
  }
  std::memcpy(p->cache + (off - p->cacheat), buf, size_t(n));
  if (off + n > p->cacheat + p->cachelen) p->cachelen = off + n - p->cacheat;
  if (p->dirtyhi <= p->dirtylo) {
    p->dirtylo = off;
    p->dirtyhi = off + n;
  } else {
    if (off < p->dirtylo) p->dirtylo = off;
    if (off + n > p->dirtyhi) p->dirtyhi = off + n;
  }
  return true;
}

// Every block handed in or read from a link must lie whole inside the file's
// blocks: after the header, before the end, big enough for its link.
bool ValidBlock(NatLib* p, int64_t pos, int64_t size)
{
  if (!p->fp) return NatFail(p, SYS_ERROR_FILE);
  if (pos < 0 || size < 0) return NatFail(p, SYS_ERROR_VALUE);
  const int64_t end = EndBytes(p);
  if (pos > end / p->unit) return NatFail(p, SYS_ERROR_FORMAT);
  const int64_t at = pos * p->unit;
  if (at < HeaderBytes(p) || size < p->linksize || size > end - at)
    return NatFail(p, SYS_ERROR_FORMAT);
  return true;
}

void PutWord(const NatLib* p, unsigned char* dst, int64_t v)
{
  if (Wide(p)) {
    std::memcpy(dst, &v, 8);
    if (p->swap) vsy_Swap8(dst, 8);
  } else {
    const int32_t w = int32_t(v);
    std::memcpy(dst, &w, 4);
    if (p->swap) vsy_Swap4(dst, 4);
  }
}

int64_t GetWord(const NatLib* p, const unsigned char* src)
{
  unsigned char b[8];
  if (Wide(p)) {
    std::memcpy(b, src, 8);
    if (p->swap) vsy_Swap8(b, 8);
    int64_t v;
    std::memcpy(&v, b, 8);
    return v;
  }
  std::memcpy(b, src, 4);
  if (p->swap) vsy_Swap4(b, 4);
  int32_t w;
  std::memcpy(&w, b, 4);
  return w;
}

bool GetLink(NatLib* p, int64_t pos, int64_t size, int64_t* npos, int64_t* nsize)
{
  *npos = 0;
  *nsize = 0;
  if (!ValidBlock(p, pos, size)) return false;
  unsigned char b[16];
  if (!ReadAt(p, pos * p->unit + size - p->linksize, b, p->linksize)) return false;
  const int w = Wide(p) ? 8 : 4;
  const int64_t np = GetWord(p, b), ns = GetWord(p, b + w);
  if (np < 0 || ns < 0) return NatFail(p, SYS_ERROR_FORMAT);
  *npos = np;
  *nsize = ns;
  return true;
}

bool SetLink(NatLib* p, int64_t npos, int64_t nsize, int64_t pos, int64_t size)
{
  if (npos < 0 || nsize < 0) return NatFail(p, SYS_ERROR_VALUE);
  if (!ValidBlock(p, pos, size)) return false;
  unsigned char b[16];
  const int w = Wide(p) ? 8 : 4;
  PutWord(p, b, npos);
  PutWord(p, b + w, nsize);
  return WriteAt(p, pos * p->unit + size - p->linksize, b, p->linksize);
}

bool Append(NatLib* p, int64_t n, int64_t* pos, int64_t* size)
{
  *pos = 0;
  *size = 0;
  if (!p->fp) return NatFail(p, SYS_ERROR_FILE);
  if (n < 0) return NatFail(p, SYS_ERROR_VALUE);
  int64_t bsize, grow;
  if (Wide(p)) {
    if (n > INT64_MAX / 2) return NatFail(p, SYS_ERROR_OVERFLOW);
    bsize = n + 16;
    grow = bsize;
  } else {
    if (n > INT32_MAX - 8 || p->endpos + (n + 7) / p->unit + 1 > INT32_MAX)
      return NatFail(p, SYS_ERROR_OVERFLOW);
    bsize = n + 8;
    grow = (n + 7) / p->unit + 1;
  }
  const int64_t at = p->endpos;
  p->endpos += grow;
  if (!SetLink(p, 0, 0, at, bsize)) {
    p->endpos -= grow;
    return false;
  }
  *pos = at;
  *size = bsize;
  return true;
}

bool GetSpace(NatLib* p, int64_t n, int one, int64_t* pos, int64_t* size)
{
  *pos = 0;
  *size = 0;
  if (!p->fp) return NatFail(p, SYS_ERROR_FILE);
  if (n < 0) return NatFail(p, SYS_ERROR_VALUE);
  const int64_t L = p->linksize;
  if (p->freepos != 0) {
    if (one) {
      if (p->freesize > n + L) {
        int64_t np, ns;
        if (!GetLink(p, p->freepos, p->freesize, &np, &ns)) return false;
        if (!SetLink(p, 0, 0, p->freepos, p->freesize)) return false;
        *pos = p->freepos;
        *size = p->freesize;
        p->freepos = np;
        p->freesize = ns;
        return true;
      }
    } else {
      int64_t cur = p->freepos, cursize = p->freesize, total = 0;
      ChainGuard guard;
      for (int64_t step = 0;; ++step) {
        if (step > StepLimit(p) || !guard.Visit(cur)) return NatFail(p, SYS_ERROR_FORMAT);
        int64_t np, ns;
        if (!GetLink(p, cur, cursize, &np, &ns)) return false;
        total += cursize - L;
        if (total >= n) {
          if (!SetLink(p, 0, 0, cur, cursize)) return false;
          *pos = p->freepos;
          *size = p->freesize;
          p->freepos = np;
          p->freesize = ns;
          return true;
        }
        if (np == 0) {
          int64_t apos, asize;
          if (!Append(p, n - total, &apos, &asize)) return false;
          if (!SetLink(p, apos, asize, cur, cursize)) return false;
          *pos = p->freepos;
          *size = p->freesize;
          p->freepos = 0;
          p->freesize = 0;
          return true;
        }
        cur = np;
        cursize = ns;
      }
    }
  }
  return Append(p, n, pos, size);
}

// Walks the chain for n bytes, handing each block's share of the data to io.
template <typename Io>
bool Walk(NatLib* p, int64_t n, int64_t pos, int64_t size, Io io)
{
  if (n < 0) return NatFail(p, SYS_ERROR_VALUE);
  const int64_t L = p->linksize;
  int64_t done = 0;
  ChainGuard guard;
  for (int64_t step = 0;; ++step) {
    if (step > StepLimit(p) || !guard.Visit(pos)) return NatFail(p, SYS_ERROR_FORMAT);
    if (!ValidBlock(p, pos, size)) return false;
    const int64_t cap = size - L;
    if (n - done <= cap) return io(pos * p->unit, done, n - done);
    if (!io(pos * p->unit, done, cap)) return false;
    done += cap;
    int64_t np, ns;
    if (!GetLink(p, pos, size, &np, &ns)) return false;
    if (np == 0) return NatFail(p, SYS_ERROR_FORMAT);  // the chain holds fewer bytes than asked
    pos = np;
    size = ns;
  }
}

bool LastBlock(NatLib* p, int64_t* pos, int64_t* size)
{
  ChainGuard guard;
  for (int64_t step = 0;; ++step) {
    if (step > StepLimit(p) || !guard.Visit(*pos)) return NatFail(p, SYS_ERROR_FORMAT);
    int64_t np, ns;
    if (!GetLink(p, *pos, *size, &np, &ns)) return false;
    if (np == 0) return true;
    *pos = np;
    *size = ns;
  }
}

bool FreeChain(NatLib* p, int64_t pos, int64_t size)
{
  if (!ValidBlock(p, pos, size)) return false;
  if (p->freepos != 0) {
    int64_t lpos = pos, lsize = size;
    if (!LastBlock(p, &lpos, &lsize)) return false;
    if (!SetLink(p, p->freepos, p->freesize, lpos, lsize)) return false;
  }
  p->freepos = pos;
  p->freesize = size;
  return true;
}

bool Resize(NatLib* p, int64_t n, int one, int64_t pos, int64_t size)
{
  if (n < 0) return NatFail(p, SYS_ERROR_VALUE);
  int64_t total = 0;
  ChainGuard guard;
  for (int64_t step = 0;; ++step) {
    if (step > StepLimit(p) || !guard.Visit(pos)) return NatFail(p, SYS_ERROR_FORMAT);
    int64_t np, ns;
    if (!GetLink(p, pos, size, &np, &ns)) return false;
    total += size - p->linksize;
    if (total >= n) {
      if (np == 0) return true;
      return SetLink(p, 0, 0, pos, size) && FreeChain(p, np, ns);
    }
    if (np == 0) {
      int64_t apos, asize;
      return GetSpace(p, n - total, one, &apos, &asize) && SetLink(p, apos, asize, pos, size);
    }
    pos = np;
    size = ns;
  }
}

bool Fits32(NatLib* p, int64_t a, int64_t b)
{
  if (a > INT_MAX || b > INT_MAX) return NatFail(p, SYS_ERROR_OVERFLOW);
  return true;
}

void Classify(NatLib* p, int magic, int* bad)
{
  int m = magic;
  *bad = 0;
  auto known = [](int v) {
    return v == kMagicNarrow || v == kMagicNarrow256 || v == kMagicWide || v == kMagicWideNew;
  };
  if (!known(m)) {
    vsy_Swap4(&m, 4);
    if (!known(m)) {
      *bad = 1;
      return;
    }
    p->swap = 1;
  }
  p->magic = m;
  p->layout = m == kMagicWide ? 1 : m == kMagicWideNew ? 2 : 0;
  p->unit = m == kMagicNarrow256 ? 256 : 1;
  p->linksize = p->layout == 0 ? 8 : 16;
}

bool ReadHeader(NatLib* p)
{
  unsigned char b[28];
  int32_t magic;
  if (!ReadAt(p, 0, &magic, 4)) return NatFail(p, SYS_ERROR_FILE);
  int bad;
  Classify(p, magic, &bad);
  if (bad) return NatFail(p, SYS_ERROR_FILE);
  const int w = Wide(p) ? 8 : 4;
  if (!ReadAt(p, 4, b, 3 * w)) return false;
  p->freepos = GetWord(p, b);
  p->freesize = GetWord(p, b + w);
  p->endpos = GetWord(p, b + 2 * w);
  // The size from the file itself: the stream's own buffer is not used.
  struct stat st {};
  if (fstat(p->fd, &st) != 0) return NatFail(p, SYS_ERROR_FILE);
  const int64_t fileSize = int64_t(st.st_size);
  p->fileend = fileSize;
  // The end may lie up to one unit past the last byte (blocks are rounded up
  // to whole units); anything beyond that is not a file this layer wrote.
  if (p->freepos < 0 || p->freesize < 0 || p->endpos < 0 ||
      p->endpos > (fileSize + p->unit) / p->unit || EndBytes(p) < HeaderBytes(p))
    return NatFail(p, SYS_ERROR_FORMAT);
  return true;
}

}  // namespace

extern "C" {

vdm_NatLibio* vdm_NatLibioBegin(void)
{
  auto* p = static_cast<NatLib*>(vsy_Malloc(sizeof(NatLib)));
  if (!p) return nullptr;
  p->ierr = 0;
  p->fp = nullptr;
  p->layout = 2;
  p->swap = 0;
  p->magic = 0;
  p->freepos = p->freesize = p->endpos = 0;
  p->linksize = 16;
  p->unit = 1;
  p->fd = -1;
  p->writable = 0;
  p->cache = nullptr;
  DropWindow(p);
  p->fileend = 0;
  p->replace = nullptr;
  p->undo = nullptr;
  p->had = 0;
  p->pending = 0;
  p->lockfd = -1;
  p->failed = 0;
  p->cause[0] = '\0';
  p->path[0] = '\0';
  return p;
}

void vdm_NatLibioEnd(vdm_NatLibio* p)
{
  if (!p) return;
  // Left open, the file still gets what was written (a write that failed puts it back).
  if (p->fp) vdm_NatLibioClose(p);
  vsy_Free(p->cache);
  vsy_Free(p);
}

int vdm_NatLibioError(vdm_NatLibio* p)
{
  return vsy_record::takeError(p);
}

void vdm_NatLibioOpen(vdm_NatLibio* p, const char* path, int mode, int* exists)
{
  *exists = 0;
  if (mode < 0 || mode > 3) {
    p->ierr = SYS_ERROR_ENUM;
    return;
  }
  vdm_NatLibioClose(p);
  p->swap = 0;
  p->failed = 0;
  p->cause[0] = '\0';
  p->path[0] = '\0';
  if (mode != 1) std::snprintf(p->path, sizeof p->path, "%s", path);
  FILE* fp = nullptr;
  if (mode == 3) {
    fp = OpenForUpdate(p, path);
    if (!fp) return;
  } else if (mode == 0 || mode == 1) {
    fp = std::fopen(path, "rb");
  }
  if (fp) {
    *exists = 1;
    p->fp = fp;
    p->fd = fileno(fp);
    p->writable = mode == 3;
    p->fileend = 0;
    if (!ReadHeader(p)) {
      const int code = p->ierr;
      vdm_NatLibioClose(p);
      p->ierr = code;
    }
    return;
  }
  if (mode == 1) {
    p->ierr = SYS_ERROR_FILE;
    return;
  }
  // A new file is written beside the path and takes the place of the file there at Close.
  // An empty file there (a scratch name made for the library) has nothing to keep: it is
  // written in place, and cut back to nothing when a write fails.
  struct stat there {};
  if (stat(path, &there) == 0 && S_ISREG(there.st_mode) && there.st_size == 0) {
    fp = OpenInPlace(p, path);
    if (!fp) return;
  } else {
    p->replace = new (std::nothrow) vsy_replace::File;
    fp = p->replace ? p->replace->Open(path, "wb+") : nullptr;
  }
  if (!fp) {
    std::snprintf(p->cause, sizeof p->cause, "%s",
                  p->replace ? p->replace->Cause().c_str() : "out of memory");
    delete p->replace;
    p->replace = nullptr;
    p->ierr = SYS_ERROR_FILE;
    return;
  }
  p->fp = fp;
  p->fd = fileno(fp);
  p->writable = 1;
  p->fileend = 0;
  p->layout = 2;
  p->unit = 1;
  p->magic = kMagicWideNew;
  p->linksize = 16;
  p->freepos = p->freesize = 0;
  p->endpos = 28;
  vdm_NatLibioWriteHeader(p);
}

void vdm_NatLibioClose(vdm_NatLibio* p)
{
  if (p->fp) {
    if (!FlushWindow(p)) p->failed = 1;
    if (p->undo && p->failed) {
      // The file updated in place goes back to what it was at open: the bytes written over
      // put back, what was added cut off.
      bool back = true;
      for (const auto& kept : *p->undo) {
        const std::string& b = kept.second;
        for (size_t done = 0; back && done < b.size();) {
          const ssize_t put =
              pwrite(p->fd, b.data() + done, b.size() - done, off_t(kept.first + int64_t(done)));
          if (put < 0 && errno == EINTR) continue;
          back = put > 0;
          if (back) done += size_t(put);
        }
      }
      if (!back || ftruncate(p->fd, off_t(p->had)) != 0) {
        const std::string why = std::strerror(errno);
        const size_t at = std::strlen(p->cause);
        std::snprintf(p->cause + at, sizeof p->cause - at,
                      "%sand the file could not be put back: %s", at ? ", " : "", why.c_str());
      }
    }
    if (p->replace && p->pending) {
      // Nothing was written (or the copy could not be made): the library stays as it is.
      std::fclose(p->fp);
      p->replace->Abandon();
      if (p->failed) p->ierr = SYS_ERROR_FILE;
      delete p->replace;
      p->replace = nullptr;
    } else if (p->replace) {
      // A new file takes the place of the path only when every write went into it, and only
      // over the library it copied: one that another writer put there meanwhile is not lost.
      bool refused = false;
      if (!p->failed && CommitUnderLock(p, &refused)) {
        p->cause[0] = '\0';
      } else {
        if (!p->cause[0]) std::snprintf(p->cause, sizeof p->cause, "%s", "a write failed");
        p->replace->Abandon();
        p->ierr = SYS_ERROR_FILE;
      }
      delete p->replace;
      p->replace = nullptr;
    } else if (std::fclose(p->fp) != 0) {
      p->ierr = SYS_ERROR_FILE;
    }
  }
  // Held until the new library stands at its name: an update waiting reads that one.
  ReleaseLibrary(p);
  delete p->undo;
  p->undo = nullptr;
  p->had = 0;
  p->pending = 0;
  p->failed = 0;
  p->fp = nullptr;
  p->fd = -1;
  p->writable = 0;
  DropWindow(p);
}

void vdm_NatLibioPublish(vdm_NatLibio* p)
{
  if (!p->fp || !p->replace || !p->writable) return;
  if (!FlushWindow(p)) p->failed = 1;
  if (p->failed) return;
  if (p->undo) {
    // Updated in place, the file as it is now is what a later failure goes back to.
    struct stat st {};
    if (fstat(p->fd, &st) != 0) return void(NatFail(p, SYS_ERROR_FILE));
    p->undo->clear();
    p->had = int64_t(st.st_size);
    return;
  }
  // Nothing written since the library was opened or last published.
  if (p->pending) return;
  // The new file takes the place of its path now; what is written from then on goes to a
  // copy of it, as in an update. It is held before it stands at the name, so that no other
  // update gets in between.
  const int next = open(p->replace->WorkPath().c_str(), O_RDONLY | O_CLOEXEC);
  if (next >= 0) flock(next, LOCK_EX | LOCK_NB);
  bool refused = false;
  const bool placed = CommitUnderLock(p, &refused);
  if (refused) {
    if (next >= 0) close(next);
    p->failed = 1;
    return void(NatFail(p, SYS_ERROR_FILE));
  }
  ReleaseLibrary(p);
  if (placed)
    p->lockfd = next;
  else if (next >= 0)
    close(next);
  delete p->replace;
  p->replace = nullptr;
  p->fp = placed ? OpenForUpdate(p, p->path) : nullptr;
  if (!p->fp) {
    p->ierr = SYS_ERROR_FILE;
    p->fd = -1;
    p->writable = 0;
    DropWindow(p);
    return;
  }
  p->fd = fileno(p->fp);
}

void vdm_NatLibioSetCommitPause(void (*pause)())
{
  g_natCommitPause = pause;
}

const char* vdm_NatLibioWriteCause(vdm_NatLibio* p)
{
  return p->cause;
}

const char* vdm_NatLibioWriteFailure(vdm_NatLibio* p)
{
  if (!p->failed) return "";
  return p->cause[0] ? p->cause : "a write failed";
}

void vdm_NatLibioWriteHeader(vdm_NatLibio* p)
{
  unsigned char b[28];
  int32_t magic = p->magic;
  if (p->swap) vsy_Swap4(&magic, 4);
  std::memcpy(b, &magic, 4);
  const int w = Wide(p) ? 8 : 4;
  PutWord(p, b + 4, p->freepos);
  PutWord(p, b + 4 + w, p->freesize);
  PutWord(p, b + 4 + 2 * w, p->endpos);
  // Everything written before goes to the file ahead of the header naming it.
  if (WriteAt(p, 0, b, 4 + 3 * w)) FlushWindow(p);
}

void vdm_NatLibioHeaderSize(vdm_NatLibio* p, int* size)
{
  *size = Wide(p) ? 28 : 15 / p->unit + 1;
}
void vdm_NatLibioLinkSize(vdm_NatLibio* p, int* size)
{
  *size = p->linksize;
}
void vdm_NatLibioLayout(vdm_NatLibio* p, int* layout)
{
  *layout = p->layout;
}
void vdm_NatLibioSwapped(vdm_NatLibio* p, int* swap)
{
  *swap = p->swap;
}

void vdm_NatLibioInqHeader(vdm_NatLibio* p, int64_t* freepos, int64_t* freesize, int64_t* endpos)
{
  *freepos = p->freepos;
  *freesize = p->freesize;
  *endpos = p->endpos;
}

void vdm_NatLibioGetSpace64(vdm_NatLibio* p, int64_t n, int one, int64_t* pos, int64_t* size)
{
  GetSpace(p, n, one, pos, size);
}

void vdm_NatLibioGetSpace(vdm_NatLibio* p, int n, int one, int* pos, int* size)
{
  int64_t a = 0, b = 0;
  *pos = *size = 0;
  if (GetSpace(p, n, one, &a, &b) && Fits32(p, a, b)) {
    *pos = int(a);
    *size = int(b);
  }
}

void vdm_NatLibioWrite64(vdm_NatLibio* p, int64_t n, int64_t pos, int64_t size, const void* data)
{
  const auto* src = static_cast<const unsigned char*>(data);
  Walk(p, n, pos, size,
       [&](int64_t at, int64_t done, int64_t k) { return WriteAt(p, at, src + done, k); });
}

void vdm_NatLibioWrite(vdm_NatLibio* p, int n, int pos, int size, const void* data)
{
  vdm_NatLibioWrite64(p, n, pos, size, data);
}

void vdm_NatLibioRead64(vdm_NatLibio* p, int64_t n, int64_t pos, int64_t size, void* data)
{
  auto* dst = static_cast<unsigned char*>(data);
  Walk(p, n, pos, size,
       [&](int64_t at, int64_t done, int64_t k) { return ReadAt(p, at, dst + done, k); });
}

void vdm_NatLibioRead(vdm_NatLibio* p, int n, int pos, int size, void* data)
{
  vdm_NatLibioRead64(p, n, pos, size, data);
}

void vdm_NatLibioFree64(vdm_NatLibio* p, int64_t pos, int64_t size)
{
  FreeChain(p, pos, size);
}
void vdm_NatLibioFree(vdm_NatLibio* p, int pos, int size)
{
  FreeChain(p, pos, size);
}

void vdm_NatLibioResize64(vdm_NatLibio* p, int64_t n, int one, int64_t pos, int64_t size)
{
  Resize(p, n, one, pos, size);
}
void vdm_NatLibioResize(vdm_NatLibio* p, int n, int one, int pos, int size)
{
  Resize(p, n, one, pos, size);
}

void vdm_NatLibioAppend64(vdm_NatLibio* p, int64_t n, int64_t* pos, int64_t* size)
{
  Append(p, n, pos, size);
}

void vdm_NatLibioAppend(vdm_NatLibio* p, int n, int* pos, int* size)
{
  int64_t a = 0, b = 0;
  *pos = *size = 0;
  if (Append(p, n, &a, &b) && Fits32(p, a, b)) {
    *pos = int(a);
    *size = int(b);
  }
}

void vdm_NatLibioGetLink64(vdm_NatLibio* p, int64_t pos, int64_t size, int64_t* npos,
                           int64_t* nsize)
{
  GetLink(p, pos, size, npos, nsize);
}

void vdm_NatLibioGetLink(vdm_NatLibio* p, int pos, int size, int* npos, int* nsize)
{
  int64_t a = 0, b = 0;
  *npos = *nsize = 0;
  if (GetLink(p, pos, size, &a, &b) && Fits32(p, a, b)) {
    *npos = int(a);
    *nsize = int(b);
  }
}

void vdm_NatLibioSetLink64(vdm_NatLibio* p, int64_t npos, int64_t nsize, int64_t pos, int64_t size)
{
  SetLink(p, npos, nsize, pos, size);
}

void vdm_NatLibioSetLink(vdm_NatLibio* p, int npos, int nsize, int pos, int size)
{
  SetLink(p, npos, nsize, pos, size);
}

void vdm_NatLibioSeek64(vdm_NatLibio* p, int64_t pos, int64_t offset)
{
  if (!p->fp) {
    p->ierr = SYS_ERROR_FILE;
    return;
  }
  if (pos < 0 || offset < 0 || pos > (INT64_MAX - offset) / p->unit) {
    p->ierr = SYS_ERROR_VALUE;
    return;
  }
  if (vsy_FileSeek64(p->fp, pos * p->unit + offset, SEEK_SET) != 0) p->ierr = SYS_ERROR_FILE;
}

void vdm_NatLibioSeek(vdm_NatLibio* p, int pos, int offset)
{
  vdm_NatLibioSeek64(p, pos, offset);
}

void vdm_NatLibioCheckMagic(vdm_NatLibio* p, int* bad)
{
  int32_t raw = p->magic;
  if (p->swap) vsy_Swap4(&raw, 4);
  p->swap = 0;
  Classify(p, raw, bad);
}

void vdm_NatLibioDump(vdm_NatLibio* p)
{
  FILE* out = vsy_GetPrintFile();
  if (!p->fp) {
    p->ierr = SYS_ERROR_FILE;
    return;
  }
  int32_t w[5];
  FlushWindow(p);
  bool first = true;
  for (int64_t index = 0;; index += 5) {
    const int64_t bytes = FileRead(p, index * 4, w, sizeof w);
    const size_t got = bytes > 0 ? size_t(bytes) / 4 : 0;
    if (first) vsy_CFormatPrint(out, "magic= %d\n", got ? w[0] : 0);
    first = false;
    if (!got) break;
    vsy_CFormatPrint(out, "%06d", int(index));
    for (size_t i = 0; i < got; ++i) vsy_CFormatPrint(out, " %10d ", w[i]);
    vsy_CFormatPrint(out, "\n");
    if (got < 5) break;
  }
  std::fflush(out);
}

}  // extern "C"
