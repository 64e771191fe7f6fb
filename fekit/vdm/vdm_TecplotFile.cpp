/*
 * Reads and writes binary Tecplot files over one stdio handle, with a 4096-byte buffer in front of
 * the reads. A reader opens the file, calls ReadHeader for version and byte order, then ReadTitle
 * for the variable names, and goes on to markers and data. While bytes are buffered the handle
 * runs ahead of the reader, so Skip and Tell first give the unread ones back. Writes bypass the
 * buffer and go to a new file that Commit puts in place; Close without Commit discards it.
 */
#include "vdm/vdm_TecplotFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_MemUtil.h"
#include "vsy/vsy_Replace_p.h"
#include "vsy/vsy_Str.h"

namespace {

constexpr int kTecBufferSize = 4096;
constexpr uint32_t kTecZoneMarker = 0x43958000u;    // 299.0f
constexpr uint32_t kTecHeaderMarker = 0x43B28000u;  // 357.0f
constexpr int kTecTextMax = 256;

}  // namespace

struct vdm_TecplotFile {
  // During a write this is the stream opened by the replace object, so it must not be closed on
  // its own.
  FILE* fp;
  vsy_replace::File* replace;  // the new file of a write, until it is put in place
  char cause[256];             // why the last OpenWrite, or a write flushed, failed
  int ierr;
  int ascii;
  int swap;
  char versiontext[5];
  int version;
  int nvar;
  char** names;
  // Byte length measured when opening for reading. It is 0 for a write or when measuring failed,
  // which switches off the name count check in ReadTitle.
  int64_t size;
  unsigned char buffer[kTecBufferSize];
  // Bytes next to valid - 1 of buffer are still unread; while there are some, the handle stands
  // just past the last of them.
  int valid;
  int next;
};

namespace {

void TecFreeNames(vdm_TecplotFile* f)
{
  for (int i = 0; i < f->nvar; ++i) vsy_Free(f->names[i]);
  vsy_Free(f->names);
  f->names = nullptr;
  f->nvar = 0;
}

void TecEmptyBuffer(vdm_TecplotFile* f)
{
  f->valid = 0;
  f->next = 0;
}

// Gives the unread buffered bytes back to the handle.
void TecSync(vdm_TecplotFile* f)
{
  // With 4096 bytes buffered and 100 used, the handle is 3996 bytes ahead of the reader and moves
  // back by that much.
  if (f->fp && f->valid > f->next) vsy_FileSeek64(f->fp, -int64_t(f->valid - f->next), SEEK_CUR);
  TecEmptyBuffer(f);
}

void TecOpen(vdm_TecplotFile* f, const char* path, const char* mode, int* ierr)
{
  *ierr = 0;
  vdm_TecplotFileClose(f);
  f->fp = path ? std::fopen(path, mode) : nullptr;
  f->size = 0;
  TecEmptyBuffer(f);
  if (!f->fp) {
    *ierr = SYS_ERROR_FILE;
    return;
  }
  if (mode[0] == 'r' && vsy_FileSeek64(f->fp, 0, SEEK_END) == 0) {
    f->size = vsy_FileTell64(f->fp);
    if (f->size < 0) f->size = 0;
    vsy_FileSeek64(f->fp, 0, SEEK_SET);
  }
}

// One 32-bit word through the buffer, in the machine's order.
bool TecWord(vdm_TecplotFile* f, uint32_t* word)
{
  if (vdm_TecplotFileRead(f, 4, word) != 4) return false;
  if (f->swap) vsy_Swap4(word, 4);
  return true;
}

}  // namespace

extern "C" {

vdm_TecplotFile* vdm_TecplotFileBegin(void)
{
  auto* f = static_cast<vdm_TecplotFile*>(vsy_Malloc(sizeof(vdm_TecplotFile)));
  if (f) std::memset(f, 0, sizeof *f);
  return f;
}

void vdm_TecplotFileEnd(vdm_TecplotFile* file)
{
  if (!file) return;
  vdm_TecplotFileClose(file);
  TecFreeNames(file);
  vsy_Free(file);
}

int vdm_TecplotFileError(vdm_TecplotFile* file)
{
  const int code = file->ierr;
  file->ierr = 0;
  return code;
}

void vdm_TecplotFileOpenRead(vdm_TecplotFile* file, const char* path, int* ierr)
{
  TecOpen(file, path, "rb", ierr);
}

void vdm_TecplotFileOpenWrite(vdm_TecplotFile* file, const char* path, int* ierr)
{
  *ierr = 0;
  vdm_TecplotFileClose(file);
  file->size = 0;
  file->replace = new (std::nothrow) vsy_replace::File;
  file->fp = file->replace && path ? file->replace->Open(path, "wb+") : nullptr;
  // The text is copied before the replace object that supplies it is deleted below. A successful
  // open leaves cause empty, which lets Flush record the first failure only.
  std::snprintf(file->cause, sizeof file->cause, "%s",
                file->fp        ? ""
                : file->replace ? file->replace->Cause().c_str()
                                : "out of memory");
  if (!file->fp) {
    delete file->replace;
    file->replace = nullptr;
    *ierr = SYS_ERROR_FILE;
  }
}

void vdm_TecplotFileCommit(vdm_TecplotFile* file, char* cause, int size, int* ierr)
{
  *ierr = vsy_replace::CommitAndFree(&file->replace, cause, size);
  file->fp = nullptr;
  TecEmptyBuffer(file);
}

const char* vdm_TecplotFileWriteCause(vdm_TecplotFile* file)
{
  return file->cause;
}

void vdm_TecplotFileClose(vdm_TecplotFile* file)
{
  // Only one branch may close the stream: in a write fp belongs to the replace object, and an
  // fclose as well would close it twice.
  if (file->replace) {
    delete file->replace;  // closes the stream and removes the new file
    file->replace = nullptr;
  } else if (file->fp) {
    std::fclose(file->fp);
  }
  file->fp = nullptr;
  TecEmptyBuffer(file);
}

void vdm_TecplotFileRewind(vdm_TecplotFile* file)
{
  if (file->fp) vsy_FileSeek64(file->fp, 0, SEEK_SET);
  TecEmptyBuffer(file);
}

void vdm_TecplotFileReadHeader(vdm_TecplotFile* file, char* versiontext, int* ierr)
{
  *ierr = 0;
  versiontext[0] = '\0';
  if (!file->fp) {
    *ierr = SYS_ERROR_FORMAT;
    return;
  }
  // The header is read by fread directly, so the handle must be at the start and the buffer empty.
  // Buffered reads then carry on at byte 12.
  vsy_FileSeek64(file->fp, 0, SEEK_SET);
  TecEmptyBuffer(file);
  char magic[4];
  if (std::fread(magic, 1, 4, file->fp) != 4 || std::memcmp(magic, "#!TD", 4) != 0) {
    *ierr = SYS_ERROR_FORMAT;
    return;
  }
  file->ascii = 0;
  char text[5] = {0, 0, 0, 0, 0};
  if (std::fread(text, 1, 4, file->fp) != 4) {
    *ierr = SYS_ERROR_FORMAT;
    return;
  }
  std::memcpy(file->versiontext, text, 5);
  std::memcpy(versiontext, text, 5);
  // The leading letter is skipped: "V112" gives 112.
  file->version = int(std::strtol(text + 1, nullptr, 10));
  uint32_t order = 0;
  if (std::fread(&order, 1, 4, file->fp) != 4) {
    *ierr = SYS_ERROR_FORMAT;
    return;
  }
  // The file stores the int 1 in its writer's byte order. Read as 1, it matches this machine; read
  // as 0x01000000, it becomes 1 after swapping, and later numbers need the same swap. Other values
  // are rejected.
  if (order == 1) {
    file->swap = 0;
    return;
  }
  vsy_Swap4(&order, 4);
  if (order == 1) {
    file->swap = 1;
    return;
  }
  *ierr = SYS_ERROR_FORMAT;
}

void vdm_TecplotFileGetInteger(vdm_TecplotFile* file, int type, int* value)
{
  if (type == 1) *value = file->ascii;
  if (type == 2) *value = file->swap;
  if (type == 3) *value = file->version;
}

void vdm_TecplotFileGetSize(vdm_TecplotFile* file, int64_t* size)
{
  *size = file->fp ? file->size : 0;
}

void vdm_TecplotFileReadTitle(vdm_TecplotFile* file, char* title, int* filetype, int* nvar,
                              int* err)
{
  title[0] = '\0';
  *filetype = 0;
  *nvar = 0;
  *err = 0;
  TecFreeNames(file);
  if (file->ascii) return;
  // From version 111 on a file type word precedes the title. Reading one from an older file would
  // swallow the title's first character.
  if (file->version > 110) {
    vdm_TecplotFileReadInts(file, 1, filetype, err);
    if (*err) return;
  }
  vdm_TecplotFileReadString(file, title, err);
  if (*err) return;
  int n = 0;
  vdm_TecplotFileReadInts(file, 1, &n, err);
  if (*err) return;
  if (n <= 0) return;
  // Every name takes at least its terminating word.
  if (file->size > 0 && n > file->size / 4) {
    *err = 1;
    return;
  }
  file->names = static_cast<char**>(vsy_Malloc(size_t(n) * sizeof(char*)));
  if (!file->names) {
    *err = 1;
    return;
  }
  // Clearing the slots and setting nvar before the loop lets TecFreeNames release a list that
  // broke off part way. The caller's count stays 0 until every name is stored.
  std::memset(file->names, 0, size_t(n) * sizeof(char*));
  file->nvar = n;
  char name[VDM_TECPLOT_TEXT];
  for (int i = 0; i < n; ++i) {
    vdm_TecplotFileReadString(file, name, err);
    if (*err) return;
    const size_t len = std::strlen(name);
    file->names[i] = static_cast<char*>(vsy_Malloc(len + 1));
    if (!file->names[i]) {
      *err = 1;
      return;
    }
    std::memcpy(file->names[i], name, len + 1);
  }
  *nvar = n;
}

void vdm_TecplotFileVarName(vdm_TecplotFile* file, int i, char* name)
{
  name[0] = '\0';
  if (i < 1 || i > file->nvar || !file->names[i - 1]) return;
  // The caller's array needs up to 257 bytes, since ReadString keeps 256 characters and a
  // terminator.
  std::strcpy(name, file->names[i - 1]);
}

void vdm_TecplotFileNextHeaderItem(vdm_TecplotFile* file, int* kind)
{
  if (file->ascii) {
    *kind = 0;
    return;
  }
  vdm_TecplotFileFindMarker(file, 3, kind);
}

void vdm_TecplotFileFindMarker(vdm_TecplotFile* file, int mode, int* kind)
{
  TecSync(file);
  *kind = 1;
  uint32_t word = 0;
  // The scan steps in 4-byte words from the current place, so that place must be a whole number of
  // words before the marker. A hit leaves the position just after the marker; running out of data
  // leaves kind at 1.
  while (TecWord(file, &word)) {
    if (word == kTecZoneMarker && (mode == 1 || mode == 3)) {
      *kind = 2;
      return;
    }
    if (word == kTecHeaderMarker && (mode == 2 || mode == 3)) {
      *kind = 3;
      return;
    }
  }
}

void vdm_TecplotFileSkip(vdm_TecplotFile* file, int64_t size, int64_t count, int* err)
{
  TecSync(file);
  *err = !file->fp || vsy_FileSeek64(file->fp, size * count, SEEK_CUR) != 0;
}

int64_t vdm_TecplotFileRead(vdm_TecplotFile* file, int64_t nbytes, void* buffer)
{
  if (!file->fp) return 0;
  auto* out = static_cast<unsigned char*>(buffer);
  int64_t done = 0;
  // With 10 bytes buffered and 5000 wanted, the 10 are copied first and the other 4990 bypass the
  // buffer. The count returned is short when the file ends or a read fails.
  while (done < nbytes) {
    if (file->next >= file->valid) {
      // Large requests go straight to the caller's memory.
      if (nbytes - done >= kTecBufferSize) {
        const size_t got = std::fread(out + done, 1, size_t(nbytes - done), file->fp);
        done += int64_t(got);
        break;
      }
      file->valid = int(std::fread(file->buffer, 1, kTecBufferSize, file->fp));
      file->next = 0;
      if (file->valid == 0) break;
    }
    int64_t take = file->valid - file->next;
    if (take > nbytes - done) take = nbytes - done;
    std::memcpy(out + done, file->buffer + file->next, size_t(take));
    file->next += int(take);
    done += take;
  }
  return done;
}

void vdm_TecplotFileReadInts(vdm_TecplotFile* file, int64_t n, int* values, int* err)
{
  *err = 0;
  if (n <= 0) return;
  if (vdm_TecplotFileRead(file, 4 * n, values) != 4 * n) {
    *err = 1;
    return;
  }
  if (file->swap) vsy_Swap4(values, 4 * n);
}

void vdm_TecplotFileReadFloats(vdm_TecplotFile* file, int64_t n, float* values, int* err)
{
  vdm_TecplotFileReadInts(file, n, reinterpret_cast<int*>(values), err);
}

void vdm_TecplotFileReadDoubles(vdm_TecplotFile* file, int64_t n, double* values, int* err)
{
  *err = 0;
  if (n <= 0) return;
  if (vdm_TecplotFileRead(file, 8 * n, values) != 8 * n) {
    *err = 1;
    return;
  }
  if (file->swap) vsy_Swap8(values, 8 * n);
}

void vdm_TecplotFileReadIds(vdm_TecplotFile* file, int type, int64_t n, int* values, int* err)
{
  *err = 0;
  // Type 1 reads 4-byte ints, 2 floats and 4 doubles. Another type reads nothing and leaves values
  // unset without an error.
  if (type != 1 && type != 2 && type != 4) return;
  for (int64_t i = 0; i < n; ++i) {
    if (type == 1) {
      vdm_TecplotFileReadInts(file, 1, &values[i], err);
    } else if (type == 2) {
      float v = 0;
      vdm_TecplotFileReadFloats(file, 1, &v, err);
      // Casting a float beyond the int range is undefined, so such values become 0, as does NaN,
      // which fails both comparisons.
      values[i] = v > -2147483648.0f && v < 2147483648.0f ? int(v) : 0;
    } else {
      double v = 0;
      vdm_TecplotFileReadDoubles(file, 1, &v, err);
      values[i] = v > -2147483649.0 && v < 2147483648.0 ? int(v) : 0;
    }
    if (*err) return;
  }
}

void vdm_TecplotFileReadString(vdm_TecplotFile* file, char* text, int* err)
{
  *err = 0;
  int at = 0;
  uint32_t word = 0;
  for (;;) {
    if (!TecWord(file, &word)) {
      *err = 1;
      break;
    }
    if (word == 0) break;
    // A longer text keeps its first 256 characters; the rest is read over.
    if (at < kTecTextMax) text[at++] = char(word & 0xffu);
  }
  // This also runs after a failed read, so text ends up terminated and holds what was read so far.
  text[at] = '\0';
  int len = 0;
  vsy_StrLenTrim(text, &len);
  text[len] = '\0';
}

void vdm_TecplotFileTell(vdm_TecplotFile* file, int64_t* position)
{
  TecSync(file);
  *position = file->fp ? vsy_FileTell64(file->fp) : -1;
}

void vdm_TecplotFileSeek(vdm_TecplotFile* file, int64_t position, int* err)
{
  // The target is absolute, so unread bytes can be dropped without moving the handle back first.
  TecEmptyBuffer(file);
  *err = !file->fp || vsy_FileSeek64(file->fp, position, SEEK_SET) != 0;
}

void vdm_TecplotFileWriteHeader(vdm_TecplotFile* file, int* err)
{
  *err = 1;
  if (!file->fp || vsy_FileSeek64(file->fp, 0, SEEK_SET) != 0) return;
  TecEmptyBuffer(file);
  // Written in the machine's own order, this word tells ReadHeader whether to swap, which is why
  // the writes below store values unswapped.
  const int one = 1;
  *err = std::fwrite("#!TDV112", 1, 8, file->fp) != 8 || std::fwrite(&one, 4, 1, file->fp) != 1;
}

void vdm_TecplotFileWriteInts(vdm_TecplotFile* file, int64_t n, const int* values, int* err)
{
  *err = 0;
  if (n <= 0) return;
  *err = !file->fp || std::fwrite(values, 4, size_t(n), file->fp) != size_t(n);
}

void vdm_TecplotFileWriteFloats(vdm_TecplotFile* file, int64_t n, const float* values, int* err)
{
  *err = 0;
  if (n <= 0) return;
  *err = !file->fp || std::fwrite(values, 4, size_t(n), file->fp) != size_t(n);
}

void vdm_TecplotFileWriteDoubles(vdm_TecplotFile* file, int64_t n, const double* values, int* err)
{
  *err = 0;
  if (n <= 0) return;
  *err = !file->fp || std::fwrite(values, 8, size_t(n), file->fp) != size_t(n);
}

void vdm_TecplotFileWriteString(vdm_TecplotFile* file, const char* text, int* err)
{
  *err = 0;
  // The end test follows the write, so the terminator is stored too: "AB" takes three words, 12
  // bytes. NULL is written as an empty text, a single zero word.
  for (const char* c = text ? text : "";; ++c) {
    // Bytes above 127 are sign-extended, so 0xE9 is stored as 0xFFFFFFE9; ReadString keeps the low
    // 8 bits and gets 0xE9 back.
    const int word = int(static_cast<signed char>(*c));
    if (!file->fp || std::fwrite(&word, 4, 1, file->fp) != 1) {
      *err = 1;
      return;
    }
    if (*c == '\0') return;
  }
}

void vdm_TecplotFileFlush(vdm_TecplotFile* file, int* err)
{
  if (!file->fp) {
    *err = 1;
    return;
  }
  // Cleared so that a value left by an earlier call is not taken for the flush's reason, and
  // copied right after the flush because later calls may change it. The ferror test also catches
  // an earlier fwrite that failed although this flush succeeds.
  errno = 0;
  const bool flushed = std::fflush(file->fp) == 0;
  const int error = errno;
  *err = !flushed || std::ferror(file->fp) != 0;
  // A write that fell short is named by what the disk says, for the close's report.
  if (*err && !file->cause[0])
    std::snprintf(file->cause, sizeof file->cause, "%s",
                  !flushed && error ? std::strerror(error)
                                    : vsy_replace::WriteCause(fileno(file->fp)).c_str());
}

}  // extern "C"
