#pragma once
/* vdm_NatLibio: the storage layer of the kit's native library files. A file
 * is a heap of variable-size blocks; a dataset lives in a chain of blocks, and
 * freed chains go to a free list that later requests reuse. The header keeps
 * the magic, the free-list head and the end position.
 *
 *   magic   layout  positions/sizes  unit      header
 *   101491  0       32-bit           1 byte    16 bytes (4 x 32-bit)
 *   31601   0       32-bit           256 bytes 1 unit
 *   82610   1       64-bit           1 byte    28 bytes (32-bit magic, 3 x 64-bit)
 *   32411   2       64-bit           1 byte    28 bytes; new files get this one
 *
 * A block (position, size) starts at byte position x unit, is size bytes long
 * and ends in its link (8 bytes narrow, 16 wide) naming the next block of its
 * chain; a zero position ends a chain. A file whose magic matches only after
 * byte swapping is read and written swapped.
 *
 * Small reads and writes go through a window of the file held in memory:
 * what was written reaches the file, in the order written, by WriteHeader,
 * Close or End at the latest (or when a transfer elsewhere moves the
 * window), so another reader of a file updated in place sees it from then on.
 *
 * A new file (mode 2, or mode 0 where none is) is written beside its path and
 * takes the place of the file there at Close (or End), keeping its mode and
 * owner, only once every write went into it whole; a file updated in place
 * (mode 3) whose write failed goes back at Close to what it was at open (the
 * bytes written over put back, what was added cut off). Either way the close
 * then stores 6 and vdm_NatLibioWriteCause says why; a write past the
 * process's file-size limit fails as a write.
 *
 * Functions without "64" take 32-bit positions and sizes, the "64" variants
 * 64-bit ones; narrow positions count units, wide positions bytes.
 *
 * Errors are stored (vdm_NatLibioError reads and clears them) and reported
 * nowhere else:
 *   6  (SYS_ERROR_FILE)    no file, cannot open, bad magic, a write to a
 *                          file opened for reading, short write (for held
 *                          writes reported by the call that puts them out)
 *   1  (SYS_ERROR_VALUE)   negative position, size or count
 *   2  (SYS_ERROR_ENUM)    open mode other than 0..3
 *   9  (SYS_ERROR_OVERFLOW) a 64-bit answer does not fit a 32-bit argument
 *   12 (SYS_ERROR_FORMAT)  a header value, link or chain that does not fit the
 *                          file (outside it, too short a block, a chain
 *                          longer than the file can hold, as a cycle is), or a
 *                          short read; nothing is read or written past it
 * vdm_NatLibioEnd(NULL) does nothing. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_NatLibio vdm_NatLibio;

vdm_NatLibio* vdm_NatLibioBegin(void);
/* Frees the record; an open file gets what was written and is closed. */
void vdm_NatLibioEnd(vdm_NatLibio* p);
int vdm_NatLibioError(vdm_NatLibio* p);

/* mode 0: the existing file for reading (exists 1), else a new file (exists
 * 0); 1: existing, read only; 2: create or empty; 3: existing, update. A
 * created file gets magic 32411 and its header at once. */
void vdm_NatLibioOpen(vdm_NatLibio* p, const char* path, int mode, int* exists);
/* Puts what was written into the file and closes it; the header is not
 * written. */
void vdm_NatLibioClose(vdm_NatLibio* p);
/* Why the last open failed or the last close put the file back ("File too
 * large", "Permission denied", ...); "" when neither did. */
const char* vdm_NatLibioWriteCause(vdm_NatLibio* p);
/* Why a write of the open file fell short ("No space left on device"), before the close
 * that puts the file back; "" while every write went into it. */
const char* vdm_NatLibioWriteFailure(vdm_NatLibio* p);
void vdm_NatLibioWriteHeader(vdm_NatLibio* p);
/* Puts what was written into the file, and a new file in the place of its
 * path now (its writes go there in place from then on): a write that fails
 * later goes back to this point. Nothing after a failed write. */
void vdm_NatLibioPublish(vdm_NatLibio* p);
/* For tests: called, when set, between the check that a library is still the one an
   update copied and the rename of the new file over it (a race test holds it there);
   NULL for none. */
void vdm_NatLibioSetCommitPause(void (*pause)(void));
void vdm_NatLibioHeaderSize(vdm_NatLibio* p, int* size);
void vdm_NatLibioLinkSize(vdm_NatLibio* p, int* size);
void vdm_NatLibioLayout(vdm_NatLibio* p, int* layout);
/* 1 when the file is read with byte swapping. */
void vdm_NatLibioSwapped(vdm_NatLibio* p, int* swap);
/* Free-list head and end position as the header holds them. */
void vdm_NatLibioInqHeader(vdm_NatLibio* p, int64_t* freepos, int64_t* freesize, int64_t* endpos);

/* Storage for n data bytes as a chain; with one set a single block. */
void vdm_NatLibioGetSpace(vdm_NatLibio* p, int n, int one, int* pos, int* size);
void vdm_NatLibioGetSpace64(vdm_NatLibio* p, int64_t n, int one, int64_t* pos, int64_t* size);
/* Writes or reads n bytes along the chain that starts at (pos, size). */
void vdm_NatLibioWrite(vdm_NatLibio* p, int n, int pos, int size, const void* data);
void vdm_NatLibioWrite64(vdm_NatLibio* p, int64_t n, int64_t pos, int64_t size, const void* data);
void vdm_NatLibioRead(vdm_NatLibio* p, int n, int pos, int size, void* data);
void vdm_NatLibioRead64(vdm_NatLibio* p, int64_t n, int64_t pos, int64_t size, void* data);
/* Puts a chain on the free list. */
void vdm_NatLibioFree(vdm_NatLibio* p, int pos, int size);
void vdm_NatLibioFree64(vdm_NatLibio* p, int64_t pos, int64_t size);
/* Makes a chain hold exactly enough blocks for n bytes. */
void vdm_NatLibioResize(vdm_NatLibio* p, int n, int one, int pos, int size);
void vdm_NatLibioResize64(vdm_NatLibio* p, int64_t n, int one, int64_t pos, int64_t size);
/* A new block for n data bytes at the end, its link (0, 0). */
void vdm_NatLibioAppend(vdm_NatLibio* p, int n, int* pos, int* size);
void vdm_NatLibioAppend64(vdm_NatLibio* p, int64_t n, int64_t* pos, int64_t* size);
void vdm_NatLibioGetLink(vdm_NatLibio* p, int pos, int size, int* npos, int* nsize);
void vdm_NatLibioGetLink64(vdm_NatLibio* p, int64_t pos, int64_t size, int64_t* npos,
                           int64_t* nsize);
void vdm_NatLibioSetLink(vdm_NatLibio* p, int npos, int nsize, int pos, int size);
void vdm_NatLibioSetLink64(vdm_NatLibio* p, int64_t npos, int64_t nsize, int64_t pos, int64_t size);
/* Moves to byte pos x unit + offset (wide: pos + offset). */
void vdm_NatLibioSeek(vdm_NatLibio* p, int pos, int offset);
void vdm_NatLibioSeek64(vdm_NatLibio* p, int64_t pos, int64_t offset);
/* Classifies the magic read at open: bad 1 when it is none of the four. */
void vdm_NatLibioCheckMagic(vdm_NatLibio* p, int* bad);
/* Prints "magic= %d" and the file as rows of five 32-bit words to the kit
 * print stream. */
void vdm_NatLibioDump(vdm_NatLibio* p);

#ifdef __cplusplus
}
#endif
