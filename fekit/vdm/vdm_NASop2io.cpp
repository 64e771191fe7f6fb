#include "vdm/vdm_NASop2io.h"

#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_FileBuffer_p.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_MemUtil.h"
#include "vsy/vsy_Replace_p.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr int kRecordCapacity = 4098;
constexpr int kBufferWords = kRecordCapacity + 5;

// Indices of the constants kept in the file's byte order.
enum { C0, C1, C2, C3, C4, C7, CM1, CM2, CM3, NCONST };

}  // namespace

struct vdm_NASop2io {
  int ierr;
  int recno;
  int fill;
  int fullkey;
  int fulllen;
  int swapped;
  int cst[NCONST];
  FILE* fp;
  int inrec;    // a physical record of a data record is open in the buffer
  int datarec;  // between DataInit and DataTerm
  int started;  // the data record's key and flag word are written
  char* iobuf;  // the stream's buffer, freed after fclose
  int wfailed;  // a write or the close of the file failed since Open
  long keep;    // the bytes before the end-of-data marker appended over; -1 for a new file
  // The file written: a new file takes the place of the file at its path only when whole, a
  // write that fails or is abandoned leaving what stood there; an append is written in
  // place.
  vsy_replace::File* replace;
  char* path;  // the file's name as given to Open, for the reports of its writes
  int buf[kBufferWords];
};

namespace {

using Op2 = vdm_NASop2io;

int Op2Conv(const Op2* p, int v)
{
  if (p->swapped) vsy_Swap4(&v, 4);
  return v;
}

void Op2Fail(Op2* p, const char* name, int code, const char* msg)
{
  p->ierr = code;
  vsy_ErrorReport(name, code, msg);
}

bool Op2Open(Op2* p, const char* name)
{
  if (p->fp) return true;
  Op2Fail(p, name, SYS_ERROR_OPERATION, "NASop2io not open");
  return false;
}

// "Unable to write <path>: <cause>".
void Op2WriteFailed(Op2* p, const char* name, const std::string& cause)
{
  char msg[1400];
  vsy_CFormatString(msg, sizeof msg, "Unable to write %.1024s: %.300s", p->path ? p->path : "",
                    cause.c_str());
  Op2Fail(p, name, SYS_ERROR_FILE, msg);
}

// Writes the buffer; on a short write the buffer is dropped.
bool Op2Flush(Op2* p, const char* name)
{
  if (p->fill == 0) return true;
  const size_t n = size_t(p->fill);
  p->fill = 0;
  errno = 0;
  if (std::fwrite(p->buf, 4, n, p->fp) != n) {
    const int error = errno;
    p->inrec = 0;
    p->wfailed = 1;
    Op2WriteFailed(p, name,
                   error != 0 ? std::strerror(error) : vsy_replace::WriteCause(fileno(p->fp)));
    return false;
  }
  return true;
}

bool Op2Put(Op2* p, const char* name, int n, const int* words)
{
  while (n > 0) {
    const int limit = p->inrec ? kBufferWords : kRecordCapacity;
    if (p->fill >= limit) {
      if (!Op2Flush(p, name)) return false;
      p->inrec = 0;
      continue;
    }
    const int take = n < limit - p->fill ? n : limit - p->fill;
    std::memcpy(p->buf + p->fill, words, size_t(take) * 4);
    p->fill += take;
    words += take;
    n -= take;
  }
  return true;
}

// A framed record of n words already in the file's byte order.
bool Op2Framed(Op2* p, const char* name, int n, const int* words)
{
  if (!Op2Open(p, name)) return false;
  const int marker = Op2Conv(p, 4 * n);
  return Op2Put(p, name, 1, &marker) && Op2Put(p, name, n, words) && Op2Put(p, name, 1, &marker);
}

bool Op2Key(Op2* p, const char* name, int which)
{
  return Op2Framed(p, name, 1, &p->cst[which]);
}

bool Op2KeyValue(Op2* p, const char* name, int value)
{
  const int v = Op2Conv(p, value);
  return Op2Framed(p, name, 1, &v);
}

bool Op2OpenPhysical(Op2* p, const char* name)
{
  if (!Op2Flush(p, name)) return false;
  const int head[4] = {p->cst[C4], p->fullkey, p->cst[C4], p->fulllen};
  std::memcpy(p->buf, head, sizeof head);
  p->fill = 4;
  p->inrec = 1;
  return true;
}

bool Op2ClosePhysical(Op2* p, const char* name)
{
  if (!p->inrec) return true;
  const int m = p->fill - 4;
  p->buf[1] = Op2Conv(p, m);
  p->buf[3] = Op2Conv(p, 4 * m);
  p->buf[p->fill++] = Op2Conv(p, 4 * m);
  p->inrec = 0;
  return Op2Flush(p, name);
}

// Text of 8 characters, cut or blank padded.
void Op2Name8(const char* in, char out[8])
{
  std::memset(out, ' ', 8);
  if (!in) return;
  for (int k = 0; k < 8 && in[k]; ++k) out[k] = in[k];
}

char* Op2Strdup(const char* text)
{
  const size_t n = std::strlen(text) + 1;
  auto* out = static_cast<char*>(vsy_Malloc(n));
  if (out) std::memcpy(out, text, n);
  return out;
}

void Op2ForgetNames(Op2* p)
{
  delete p->replace;
  p->replace = nullptr;
  vsy_Free(p->path);
  p->path = nullptr;
}

// A new file at path (one that stood there replaced only when the new one is whole), or
// the file at path to be added to; NULL with the cause.
FILE* Op2OpenFile(Op2* p, const char* path, int mode, std::string* cause)
{
  p->replace = new (std::nothrow) vsy_replace::File;
  if (!p->replace) {
    *cause = std::strerror(ENOMEM);
    return nullptr;
  }
  FILE* fp = p->replace->Open(path, mode == 2 ? "wb+" : "rb+");
  if (!fp) {
    *cause = p->replace->Cause();
    delete p->replace;
    p->replace = nullptr;
  }
  return fp;
}

bool Op2Tail12(Op2* p, const char* name, const char* message)
{
  int w[3] = {0, 0, 0};
  bool ok = vsy_FileSeek64(p->fp, -12, SEEK_END) == 0 && std::fread(w, 4, 3, p->fp) == 3;
  if (ok && p->swapped) vsy_Swap4(w, 12);
  ok = ok && w[0] == 4 && w[1] == 0 && w[2] == 4 && vsy_FileSeek64(p->fp, -12, SEEK_END) == 0;
  if (!ok) Op2Fail(p, name, SYS_ERROR_FILE, message);
  return ok;
}

void Op2Words(Op2* p, int n, const unsigned char* src)
{
  static const char* const name = "vdm_NASop2ioDataAdd";
  if (n <= 0) return;
  if (!Op2Open(p, name)) return;
  if (!p->started) {
    // The key and flag word of a data record wait for its first word.
    const int zero = p->cst[C0];
    p->started = 1;
    if (!Op2Key(p, name, C1) || !Op2Framed(p, name, 1, &zero)) return;
  }
  while (n > 0) {
    if (!p->inrec || p->fill - 4 >= kRecordCapacity) {
      if (!Op2ClosePhysical(p, name) || !Op2OpenPhysical(p, name)) return;
    }
    const int room = kRecordCapacity - (p->fill - 4);
    const int take = n < room ? n : room;
    std::memcpy(p->buf + p->fill, src, size_t(take) * 4);
    if (p->swapped) vsy_Swap4(p->buf + p->fill, int64_t(take) * 4);
    p->fill += take;
    src += size_t(take) * 4;
    n -= take;
  }
}

}  // namespace

extern "C" {

vdm_NASop2io* vdm_NASop2ioBegin(void)
{
  auto* p = static_cast<Op2*>(vsy_Malloc(sizeof(Op2)));
  if (!p) return nullptr;
  std::memset(p, 0, sizeof(Op2));
  return p;
}

void vdm_NASop2ioEnd(vdm_NASop2io* p)
{
  // An open file is closed first, so that its last records are written and
  // its handle and stream buffer are not lost.
  if (p && p->fp) vdm_NASop2ioClose(p);
  if (p) Op2ForgetNames(p);
  vsy_Free(p);
}

int vdm_NASop2ioError(vdm_NASop2io* p)
{
  const int e = p->ierr;
  p->ierr = 0;
  return e;
}

void vdm_NASop2ioOpen(vdm_NASop2io* p, const char* path, int mode)
{
  static const char* const name = "vdm_NASop2ioOpen";
  if (p->fp) {
    Op2Fail(p, name, SYS_ERROR_OPERATION, "NASop2io is already open");
    return;
  }
  p->swapped = 0;
  p->fill = p->inrec = p->datarec = p->started = 0;
  p->wfailed = 0;
  p->keep = -1;
  p->recno = -4;
  const int values[NCONST] = {0, 1, 2, 3, 4, 7, -1, -2, -3};
  std::memcpy(p->cst, values, sizeof values);
  p->fullkey = kRecordCapacity;
  p->fulllen = 4 * kRecordCapacity;
  char msg[1100];
  if (mode != 1 && mode != 2) {
    vsy_CFormatString(msg, sizeof msg, "mode= %d", mode);
    Op2Fail(p, name, SYS_ERROR_ENUM, msg);
    return;
  }
  Op2ForgetNames(p);
  std::string cause = "no file name";
  p->fp = path ? Op2OpenFile(p, path, mode, &cause) : nullptr;
  p->path = p->fp ? Op2Strdup(path) : nullptr;
  if (!p->fp) {
    vsy_CFormatString(msg, sizeof msg, "Unable to open file %.1024s: %.300s", path ? path : "",
                      cause.c_str());
    Op2Fail(p, name, SYS_ERROR_FILE, msg);
    return;
  }
  // Physical records are 16 KB: a buffer of many lets them go out or come
  // in with one system call, not one each.
  p->iobuf = vsy_FileGiveBuffer(p->fp);
  if (mode == 2) return;
  int w[3] = {0, 0, 0};
  bool ok = std::fread(w, 4, 3, p->fp) == 3;
  if (ok && w[0] != 4) {
    vsy_Swap4(w, 12);
    ok = w[0] == 4;
    if (ok) {
      p->swapped = 1;
      vsy_Swap4(p->cst, sizeof p->cst);
      vsy_Swap4(&p->fullkey, 4);
      vsy_Swap4(&p->fulllen, 4);
    }
  }
  ok = ok && w[0] == 4 && w[1] == 3 && w[2] == 4;
  vsy_CFormatString(msg, sizeof msg, "File %.1024s is not op2 format", path);
  if (ok && Op2Tail12(p, name, msg)) {
    p->keep = long(std::ftell(p->fp));
    return;
  }
  if (!ok) Op2Fail(p, name, SYS_ERROR_FILE, msg);
  p->replace->Abandon();
  p->fp = nullptr;
  vsy_Free(p->iobuf);
  p->iobuf = nullptr;
  p->swapped = 0;
  Op2ForgetNames(p);
}

namespace {

void Op2Finish(Op2* p, bool keep)
{
  static const char* const name = "vdm_NASLibClose";
  if (!p->fp) return;
  if (keep) Op2Flush(p, name);
  bool ok = keep && p->wfailed == 0;
  std::string cause;
  // A new file takes the target's place only whole; otherwise it goes, and whatever stood
  // at the target stays as it was.
  if (ok && !p->replace->Commit()) {
    ok = false;
    cause = p->replace->Cause();
  }
  p->replace->Abandon();
  if (keep && !ok) {
    p->wfailed = 1;
    if (p->ierr == 0) Op2WriteFailed(p, name, cause.empty() ? "a write failed" : cause);
  }
  p->fp = nullptr;
  vsy_Free(p->iobuf);
  p->iobuf = nullptr;
  p->inrec = p->datarec = p->started = 0;
  Op2ForgetNames(p);
}

}  // namespace

void vdm_NASop2ioClose(vdm_NASop2io* p)
{
  Op2Finish(p, true);
}

void vdm_NASop2ioAbandon(vdm_NASop2io* p)
{
  Op2Finish(p, false);
}

int vdm_NASop2ioWrittenBeside(vdm_NASop2io* p)
{
  return p->replace && p->replace->Beside();
}

int vdm_NASop2ioWriteFailed(vdm_NASop2io* p, long* keep, unsigned char tail[12])
{
  *keep = p->keep;
  int w[3] = {4, 0, 4};
  if (p->swapped) vsy_Swap4(w, 12);
  std::memcpy(tail, w, 12);
  return p->wfailed;
}

void vdm_NASop2ioWriteLabel(vdm_NASop2io* p, int day, int month, int year)
{
  static const char* const name = "vdm_NASop2ioWriteLabel";
  if (!Op2Open(p, name)) return;
  const int date[3] = {Op2Conv(p, month), Op2Conv(p, day), Op2Conv(p, year)};
  int code[7];
  std::memcpy(code, "NASTRAN FORT TAPE ID CODE - ", 28);
  int label[2];
  std::memcpy(label, "XXXXXXXX", 8);
  (void)(Op2Key(p, name, C3) && Op2Framed(p, name, 3, date) && Op2Key(p, name, C7) &&
         Op2Framed(p, name, 7, code) && Op2Key(p, name, C2) && Op2Framed(p, name, 2, label) &&
         Op2Key(p, name, CM1) && Op2Key(p, name, C0));
}

void vdm_NASop2ioWriteDBHead(vdm_NASop2io* p, const char* name8, const int trailer[7],
                             const char* hname, int n, const int* values)
{
  static const char* const name = "vdm_NASop2ioWriteDBHead";
  if (!Op2Open(p, name)) return;
  if (n < 0 || n > 6) {
    char msg[32];
    vsy_CFormatString(msg, sizeof msg, "n= %d", n);
    Op2Fail(p, name, SYS_ERROR_ENUM, msg);
    return;
  }
  int block[2];
  Op2Name8(name8, reinterpret_cast<char*>(block));
  int tr[7];
  for (int k = 0; k < 7; ++k) tr[k] = Op2Conv(p, trailer[k]);
  int head[8];
  Op2Name8(hname, reinterpret_cast<char*>(head));
  for (int k = 0; k < n; ++k) head[2 + k] = Op2Conv(p, values[k]);
  const int zero = p->cst[C0];
  (void)(Op2Key(p, name, C2) && Op2Framed(p, name, 2, block) && Op2Key(p, name, CM1) &&
         Op2Key(p, name, C7) && Op2Framed(p, name, 7, tr) && Op2Key(p, name, CM2) &&
         Op2Key(p, name, C1) && Op2Framed(p, name, 1, &zero) && Op2KeyValue(p, name, n + 2) &&
         Op2Framed(p, name, n + 2, head) && Op2Key(p, name, CM3));
  p->recno = -4;
}

void vdm_NASop2ioDataInit(vdm_NASop2io* p)
{
  if (!Op2Open(p, "vdm_NASop2ioDataInit")) return;
  p->datarec = 1;
  p->started = 0;
}

void vdm_NASop2ioDataAdd(vdm_NASop2io* p, int n, const void* words)
{
  Op2Words(p, n, static_cast<const unsigned char*>(words));
}

void vdm_NASop2ioDataAddC(vdm_NASop2io* p, int n, const float* values)
{
  if (n > 0) Op2Words(p, 2 * n, reinterpret_cast<const unsigned char*>(values));
}

void vdm_NASop2ioDataAddD(vdm_NASop2io* p, int n, const double* values)
{
  if (n > 0) Op2Words(p, 2 * n, reinterpret_cast<const unsigned char*>(values));
}

void vdm_NASop2ioDataTerm(vdm_NASop2io* p)
{
  static const char* const name = "vdm_NASop2ioDataTerm";
  if (!Op2Open(p, name)) return;
  const bool started = p->started;
  p->datarec = p->started = 0;
  if (!started) return;
  if (!Op2ClosePhysical(p, name)) return;
  Op2KeyValue(p, name, p->recno);
  --p->recno;
}

void vdm_NASop2ioWriteDBTail(vdm_NASop2io* p)
{
  static const char* const name = "vdm_NASop2ioWriteDBTail";
  const int zero = p->cst[C0];
  (void)(Op2Open(p, name) && Op2Key(p, name, C1) && Op2Framed(p, name, 1, &zero) &&
         Op2Key(p, name, C0));
}

void vdm_NASop2ioWriteEOD(vdm_NASop2io* p)
{
  static const char* const name = "vdm_NASop2ioWriteEOD";
  (void)(Op2Open(p, name) && Op2Key(p, name, C0));
}

void vdm_NASop2ioRewindEOD(vdm_NASop2io* p)
{
  static const char* const name = "vdm_NASop2ioRewindEOD";
  if (!Op2Open(p, name) || !Op2Flush(p, name)) return;
  Op2Tail12(p, name, "File is not op2 format");
}

}  // extern "C"
