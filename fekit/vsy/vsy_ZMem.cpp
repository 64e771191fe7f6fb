/*
 * Wraps zlib's deflate and inflate so that a memory buffer can be processed over several calls,
 * with one z_stream per record. Each call passes through Setup, which starts or continues the
 * stream for its direction, then Feed, which hands over the buffers, then zlib, then Finish, which
 * works out the byte count and whether output is still waiting. The pending flag links successive
 * calls: while it is set, zlib goes on with the input it already has.
 */
#include "vsy/vsy_ZMem.h"

#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

#include <climits>
#include <zlib.h>

namespace {
enum Direction { kNone = 0, kDeflate = 1, kInflate = 2 };
}

struct vsy_ZMem {
  int ierr;
  // Decides which end function applies, so it must change together with the state of strm.
  int direction;  // the stream that is set up, kNone when none
  int level;
  // 1 when the last call filled its output buffer, so more may follow from the same input.
  int pending;
  // Allocated once by Construct and reused for every stream until Destruct.
  z_stream* strm;
};

namespace {

// deflateEnd on an inflate state fails and leaks it: each direction is ended
// by its own function, and the record forgets the stream either way.
void EndStream(vsy_ZMem* z)
{
  if (z->direction == kDeflate) deflateEnd(z->strm);
  if (z->direction == kInflate) inflateEnd(z->strm);
  z->direction = kNone;
  z->pending = 0;
}

// Sizes are handed to zlib as 32-bit counts.
uInt Clamp(size_t n)
{
  return n > size_t(UINT_MAX) ? UINT_MAX : uInt(n);
}

bool Setup(vsy_ZMem* z, int direction, const char* fn)
{
  // An open stream of the same direction carries on with its history, which is what lets data be
  // split over calls.
  if (z->direction == direction) return true;
  EndStream(z);
  // Null after Destruct or a failed Construct; EndStream above does not touch it then, because
  // direction is kNone.
  if (!z->strm) {
    vsy_record::report(z, fn, SYS_ERROR_MEMORY, "");
    return false;
  }
  z_stream* s = z->strm;
  // The fresh memory has no defined contents; zlib reads these fields during initialisation, and
  // Z_NULL selects its default allocators.
  s->zalloc = Z_NULL;
  s->zfree = Z_NULL;
  s->opaque = Z_NULL;
  s->next_in = Z_NULL;
  s->avail_in = 0;
  // 31 is 15 window bits plus 16, zlib's way of asking for a gzip wrapper; plain inflateInit
  // expects the zlib wrapper instead.
  const int rc = direction == kDeflate
                     ? deflateInit2(s, z->level, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY)
                     : inflateInit(s);
  // direction is still kNone here, so the next call attempts the setup again.
  if (rc != Z_OK) {
    vsy_record::report(z, fn, SYS_ERROR_OPERATION, "Unable to initialize");
    return false;
  }
  z->direction = direction;
  z->pending = 0;
  return true;
}

void Feed(vsy_ZMem* z, size_t inlen, const void* in, size_t outlen, void* out)
{
  // While output is pending, next_in and avail_in still mark where zlib stopped; resetting them
  // would feed the same bytes twice.
  if (!z->pending) {
    z->strm->next_in = static_cast<Bytef*>(const_cast<void*>(in));
    z->strm->avail_in = Clamp(inlen);
  }
  z->strm->next_out = static_cast<Bytef*>(out);
  z->strm->avail_out = Clamp(outlen);
}

// Clamps outlen exactly as Feed did, or the subtraction would be wrong. With outlen 4096 and 96
// bytes left, produced is 4000 and more is 0; with none left, 4096 and 1.
void Finish(vsy_ZMem* z, size_t outlen, size_t* produced, int* more)
{
  *produced = size_t(Clamp(outlen)) - z->strm->avail_out;
  z->pending = z->strm->avail_out == 0 ? 1 : 0;
  *more = z->pending;
}

}  // namespace

extern "C" {

vsy_ZMem* vsy_ZMemBegin(void)
{
  auto* z = static_cast<vsy_ZMem*>(vsy_Malloc(sizeof(vsy_ZMem)));
  if (!z) {
    vsy_ErrorReport("ZMem", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  vsy_ZMemConstruct(z);
  // Construct has already reported the failure, so only the record needs freeing.
  if (!z->strm) {
    vsy_Free(z);
    return nullptr;
  }
  return z;
}

void vsy_ZMemConstruct(vsy_ZMem* zm)
{
  if (!zm) {
    vsy_ErrorReport("ZMem", SYS_ERROR_MEMORY, "Creation Failure");
    return;
  }
  zm->ierr = 0;
  zm->direction = kNone;
  zm->level = Z_DEFAULT_COMPRESSION;
  zm->pending = 0;
  zm->strm = static_cast<z_stream*>(vsy_Malloc(sizeof(z_stream)));
  if (!zm->strm) vsy_ErrorReport("ZMem", SYS_ERROR_MEMORY, "Creation Failure");
}

void vsy_ZMemEnd(vsy_ZMem* zm)
{
  if (!zm) return;
  vsy_ZMemDestruct(zm);
  vsy_Free(zm);
}

void vsy_ZMemDestruct(vsy_ZMem* zm)
{
  if (!zm) return;
  // Must come before the free, since zlib's end functions work on strm.
  EndStream(zm);
  vsy_Free(zm->strm);
  zm->strm = nullptr;
}

int vsy_ZMemError(vsy_ZMem* zm)
{
  return vsy_record::takeError(zm);
}

void vsy_ZMemCompress(vsy_ZMem* zm, int mode, size_t inlen, const void* in, size_t outlen,
                      void* out, size_t* produced, int* more)
{
  *produced = 0;
  *more = 0;
  // Both results are already 0, so every early return tells the caller that nothing was produced
  // and no follow-up call is due.
  if (mode != 1 && mode != 2) {
    vsy_record::reportInt(zm, "vsy_ZMemCompress", SYS_ERROR_ENUM, "mode= %d", mode);
    return;
  }
  if (!Setup(zm, kDeflate, "vsy_ZMemCompress")) return;
  Feed(zm, inlen, in, outlen, out);
  // In mode 1 zlib may hold data back, so produced can be 0 without an error; Z_FINISH makes it
  // write out everything.
  const int rc = deflate(zm->strm, mode == 1 ? Z_NO_FLUSH : Z_FINISH);
  // Z_BUF_ERROR is let through, as it only means that no progress was possible.
  if (rc == Z_STREAM_ERROR) {
    EndStream(zm);
    vsy_record::report(zm, "vsy_ZMemCompress", SYS_ERROR_OPERATION, "deflate error");
    return;
  }
  Finish(zm, outlen, produced, more);
}

void vsy_ZMemUncompress(vsy_ZMem* zm, int mode, size_t inlen, const void* in, size_t outlen,
                        void* out, size_t* produced, int* more)
{
  *produced = 0;
  *more = 0;
  if (mode != 1 && mode != 2) {
    vsy_record::reportInt(zm, "vsy_ZMemUncompress", SYS_ERROR_ENUM, "mode= %d", mode);
    return;
  }
  if (!Setup(zm, kInflate, "vsy_ZMemUncompress")) return;
  // Read before Finish overwrites the flag, since the test below concerns the previous call.
  const bool wasPending = zm->pending != 0;
  Feed(zm, inlen, in, outlen, out);
  const int rc = inflate(zm->strm, Z_NO_FLUSH);
  // A buffer filled exactly leaves more = 1 with nothing left to give; the
  // follow-up call then makes no progress, which zlib calls a buffer error.
  const bool drained = rc == Z_BUF_ERROR && wasPending;
  if (rc != Z_OK && rc != Z_STREAM_END && !drained) {
    EndStream(zm);
    vsy_record::reportInt(zm, "vsy_ZMemUncompress", SYS_ERROR_OPERATION, "inflate error, ret= %d",
                          rc);
    return;
  }
  Finish(zm, outlen, produced, more);
  // The last input is used up and the output had room, so the next Uncompress starts a new stream;
  // mode 1 keeps this one open for more input.
  if (!zm->pending && mode == 2) EndStream(zm);
}

}  // extern "C"
