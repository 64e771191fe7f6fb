#include "vsy/vsy_GzFile.h"

#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_MemUtil.h"
#include "vsy/vsy_Replace_p.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unistd.h>

#include <zlib.h>

// Positions of files above 2 GiB go through gzseek/gztell unchanged.
static_assert(sizeof(z_off_t) == 8, "zlib offsets must be 64-bit");

namespace {
constexpr int kPathMax = 1023;
}

struct vsy_GzFile {
  char path[kPathMax + 1];
  gzFile gz;
  FILE* fp;
  int mode;
  int compressed;
  int64_t start;  // where the data begin: past a byte-order mark of a text
  // Writing: the new file beside the path, put in its place at Close once whole, and
  // whether a write into it fell short.
  vsy_replace::File* replace;
  int failed;
  char cause[256];  // why the last write's Open or Close failed; "" when it did not
};

namespace {

bool IsOpen(const vsy_GzFile* g)
{
  return g->gz || g->fp;
}

bool EndsInGz(const char* path)
{
  const size_t n = std::strlen(path);
  return n > 3 && std::strcmp(path + n - 3, ".gz") == 0;
}

}  // namespace

extern "C" {

vsy_GzFile* vsy_GzFileBegin(void)
{
  auto* g = static_cast<vsy_GzFile*>(vsy_Malloc(sizeof(vsy_GzFile)));
  if (!g) return nullptr;
  g->path[0] = 0;
  g->gz = nullptr;
  g->fp = nullptr;
  g->mode = 0;
  g->compressed = 0;
  g->start = 0;
  g->replace = nullptr;
  g->failed = 0;
  g->cause[0] = 0;
  return g;
}

void vsy_GzFileEnd(vsy_GzFile* gz)
{
  if (!gz) return;
  // A write never closed is given up: the file at its path stays as it was.
  if (gz->gz && gz->replace) gzclose(gz->gz);
  delete gz->replace;
  vsy_Free(gz);
}

void vsy_GzFileOpen(vsy_GzFile* g, const char* path, int mode, int* status)
{
  if (mode != 1 && mode != 2) {
    *status = 1;
    return;
  }
  const size_t len = std::strlen(path);
  // The stored name must be the name opened: a path that does not fit is
  // refused rather than cut to some other file's name.
  if (len > size_t(kPathMax)) {
    *status = SYS_ERROR_OVERFLOW;
    return;
  }
  const bool gzName = EndsInGz(path);
  char name[kPathMax + 1];
  std::memcpy(name, path, len + 1);
  gzFile gzh = nullptr;
  FILE* fp = nullptr;
  vsy_replace::File* replace = nullptr;
  if (mode == 2) g->cause[0] = 0;
  if (mode == 1) {
    if (gzName) {
      gzh = gzopen(name, "rb");
    } else {
      fp = std::fopen(name, "rb");
      if (!fp) {
        if (len + 3 > size_t(kPathMax)) {
          *status = SYS_ERROR_OVERFLOW;
          return;
        }
        std::memcpy(name + len, ".gz", 4);
        gzh = gzopen(name, "rb");
      }
    }
  } else {
    // Written beside the file there, which it replaces only at Close, once whole.
    replace = new (std::nothrow) vsy_replace::File;
    fp = replace ? replace->Open(name, "wb") : nullptr;
    if (fp && gzName) {
      // The compressed stream writes through a descriptor of its own onto the new file.
      const int fd = dup(fileno(fp));
      gzh = fd >= 0 ? gzdopen(fd, "wb") : nullptr;
      if (!gzh) {
        if (fd >= 0) close(fd);
        replace->Abandon();
        fp = nullptr;
      }
    }
    if (!fp) {
      std::snprintf(g->cause, sizeof g->cause, "%s",
                    !replace                   ? "out of memory"
                    : replace->Cause().empty() ? "out of memory"
                                               : replace->Cause().c_str());
      delete replace;
      *status = 3;
      return;
    }
  }
  if (!gzh && !fp) {
    *status = 3;
    return;
  }
  vsy_GzFileClose(g);
  g->replace = replace;
  g->failed = 0;
  g->gz = gzh;
  g->fp = replace && gzh ? nullptr : fp;
  g->compressed = gzh ? 1 : 0;
  g->mode = mode;
  std::memcpy(g->path, name, std::strlen(name) + 1);
  g->start = 0;
  if (mode == 1) {
    // Text files start past the byte-order mark an editor may have put before the first
    // line.
    unsigned char mark[3];
    g->start = vsy_TextMarkBytes(mark, vsy_GzFileRead(g, 3, mark));
    vsy_GzFileRewind(g);
  }
  *status = 0;
}

int vsy_GzFileClose(vsy_GzFile* g)
{
  int code = 0;
  if (g->replace) {
    // The new file takes the place of the path only when every byte went into it.
    bool whole = !g->failed;
    if (g->gz && gzclose(g->gz) != Z_OK) whole = false;
    FILE* out = g->replace->Stream();
    if (whole && out && std::ferror(out) == 0 && g->replace->Commit()) {
      g->cause[0] = 0;
    } else {
      const std::string cause = !g->replace->Cause().empty() ? g->replace->Cause()
                                : out                        ? vsy_replace::WriteCause(fileno(out))
                                                             : std::string("a write failed");
      std::snprintf(g->cause, sizeof g->cause, "%s", cause.c_str());
      g->replace->Abandon();
      code = 3;
    }
    delete g->replace;
    g->replace = nullptr;
  } else {
    if (g->gz) gzclose(g->gz);
    if (g->fp) std::fclose(g->fp);
  }
  g->failed = 0;
  g->gz = nullptr;
  g->fp = nullptr;
  g->path[0] = 0;
  g->compressed = 0;
  g->start = 0;
  return code;
}

const char* vsy_GzFileWriteCause(vsy_GzFile* g)
{
  return g->cause;
}

const char* vsy_GzFileGetPath(vsy_GzFile* g)
{
  return g->path;
}
int vsy_GzFileIsCompressed(vsy_GzFile* g)
{
  return g->compressed;
}

void vsy_GzFileRewind(vsy_GzFile* g)
{
  if (g->gz) {
    gzrewind(g->gz);
    if (g->start) gzseek(g->gz, g->start, SEEK_SET);
  }
  if (g->fp) {
    std::clearerr(g->fp);
    vsy_FileSeek64(g->fp, g->start, SEEK_SET);
  }
}

int vsy_GzFileRead(vsy_GzFile* g, int n, void* buffer)
{
  if (!IsOpen(g) || g->mode != 1 || n <= 0) return 0;
  if (g->gz) {
    const int got = gzread(g->gz, buffer, unsigned(n));
    return got < 0 ? 0 : got;
  }
  return int(std::fread(buffer, 1, size_t(n), g->fp));
}

int vsy_GzFileWrite(vsy_GzFile* g, int n, const void* buffer)
{
  if (!IsOpen(g) || g->mode != 2 || n <= 0) return 0;
  int put = 0;
  if (g->gz) {
    put = gzwrite(g->gz, buffer, unsigned(n));
    if (put < 0) put = 0;
  } else {
    put = int(std::fwrite(buffer, 1, size_t(n), g->fp));
  }
  if (put != n) g->failed = 1;
  return put;
}

char* vsy_GzFileGets(vsy_GzFile* g, int size, char* buffer)
{
  if (!IsOpen(g) || g->mode != 1 || size <= 0) return nullptr;
  if (g->fp) return std::fgets(buffer, size, g->fp);
  int n = 0;
  while (n < size - 1) {
    const int c = gzgetc(g->gz);
    if (c < 0) break;
    buffer[n++] = char(c);
    if (c == '\n') break;
  }
  if (n == 0 && size > 1) return nullptr;
  buffer[n] = 0;
  return buffer;
}

int vsy_GzFileSeek(vsy_GzFile* g, int64_t offset, int origin)
{
  if (g->gz) return gzseek(g->gz, offset, origin) < 0 ? -1 : 0;
  if (g->fp) return vsy_FileSeek64(g->fp, offset, origin);
  return -1;
}

int64_t vsy_GzFileTell(vsy_GzFile* g)
{
  if (g->gz) return gztell(g->gz);
  if (g->fp) return vsy_FileTell64(g->fp);
  return 0;
}

void vsy_GzFileIsText(vsy_GzFile* g, int size, int* status)
{
  if (size > 256) {
    *status = 8;
    return;
  }
  char line[257];
  const char* got = vsy_GzFileGets(g, size, line);
  vsy_GzFileRewind(g);
  *status = 12;
  if (!got || !line[0]) return;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(line); *p; ++p)
    if (!((*p >= 32 && *p <= 126) || *p == '\t' || *p == '\r' || *p == '\n')) return;
  *status = 0;
}

}  // extern "C"
