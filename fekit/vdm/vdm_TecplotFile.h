#pragma once
/* vdm_TecplotFile: the file object through which the Tecplot library reads
 * and writes binary Tecplot data files ("#!TD" and a version text, a
 * byte-order word, text as one 32-bit word per character). It hides the
 * handle, a 4096-byte read buffer whose unread bytes are given back to the
 * handle before any move or position query, and the byte order of the file
 * being read. Zones and data are the library's business.
 *
 * Nothing is reported here: OpenRead, OpenWrite and ReadHeader store a code
 * in *ierr (6 for a file that cannot be opened, 12 for a header that is not
 * a binary Tecplot header, else 0); the other functions set their err word
 * to 1 on a short read, a failed seek or a failed write, else 0. Values are
 * written in the machine's byte order; either order is read. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_TecplotFile vdm_TecplotFile;

/* The text buffers of ReadString and ReadTitle hold this many bytes. */
#define VDM_TECPLOT_TEXT 258

/* NULL when memory runs out. */
vdm_TecplotFile* vdm_TecplotFileBegin(void);
/* Frees the variable names and the record; an open file is closed too. */
void vdm_TecplotFileEnd(vdm_TecplotFile* file);
int vdm_TecplotFileError(vdm_TecplotFile* file);
void vdm_TecplotFileOpenRead(vdm_TecplotFile* file, const char* path, int* ierr);
/* A new file ("wb+") that takes the place of path only at Commit: written beside it,
 * the file there stays as it was until then. */
void vdm_TecplotFileOpenWrite(vdm_TecplotFile* file, const char* path, int* ierr);
/* Closes a file opened by OpenWrite and puts it in place of path, once whole: *ierr 6
 * when that fails (cause, of size bytes, says why), the file there left as it was. */
void vdm_TecplotFileCommit(vdm_TecplotFile* file, char* cause, int size, int* ierr);
/* Why the last OpenWrite failed ("Permission denied", ...), "" when it did not. */
const char* vdm_TecplotFileWriteCause(vdm_TecplotFile* file);
/* Closes the file; one opened by OpenWrite and not committed is given up, the file at
 * its path left as it was. */
void vdm_TecplotFileClose(vdm_TecplotFile* file);
void vdm_TecplotFileRewind(vdm_TecplotFile* file);
/* versiontext holds 5 bytes (4 characters and the terminator). */
void vdm_TecplotFileReadHeader(vdm_TecplotFile* file, char* versiontext, int* ierr);
/* 1 the ASCII flag (always 0), 2 the byte-swap flag, 3 the version number;
 * other types leave value alone. */
void vdm_TecplotFileGetInteger(vdm_TecplotFile* file, int type, int* value);
/* The size in bytes of the file opened for reading (0 when none). */
void vdm_TecplotFileGetSize(vdm_TecplotFile* file, int64_t* size);
/* The file type (versions above 110), the title and the variable names,
 * which the object keeps; title holds VDM_TECPLOT_TEXT bytes. */
void vdm_TecplotFileReadTitle(vdm_TecplotFile* file, char* title, int* filetype, int* nvar,
                              int* err);
/* Variable i, 1-based; name holds VDM_TECPLOT_TEXT bytes (empty outside
 * 1..nvar). */
void vdm_TecplotFileVarName(vdm_TecplotFile* file, int i, char* name);
/* kind 1 end of file, 2 a zone marker was passed, 3 the end-of-header
 * marker (0 for an ASCII file). */
void vdm_TecplotFileNextHeaderItem(vdm_TecplotFile* file, int* kind);
/* mode 1 up to the zone marker (kind 2), 2 up to the end-of-header marker
 * (kind 3), 3 either; kind 1 at the end of the file. The position is then
 * just behind the marker. */
void vdm_TecplotFileFindMarker(vdm_TecplotFile* file, int mode, int* kind);
void vdm_TecplotFileSkip(vdm_TecplotFile* file, int64_t size, int64_t count, int* err);
/* The number of bytes delivered; fewer than nbytes at the end of the file. */
int64_t vdm_TecplotFileRead(vdm_TecplotFile* file, int64_t nbytes, void* buffer);
void vdm_TecplotFileReadInts(vdm_TecplotFile* file, int64_t n, int* values, int* err);
void vdm_TecplotFileReadFloats(vdm_TecplotFile* file, int64_t n, float* values, int* err);
void vdm_TecplotFileReadDoubles(vdm_TecplotFile* file, int64_t n, double* values, int* err);
/* n values as ints: kit type 2 float32, 4 float64 (both truncated), 1
 * int32; another type reads nothing. Stops at the first short read. */
void vdm_TecplotFileReadIds(vdm_TecplotFile* file, int type, int64_t n, int* values, int* err);
/* One stored text, trailing blanks cut. A text of more than 256 characters
 * is cut to 256 and read on to its terminating word. */
void vdm_TecplotFileReadString(vdm_TecplotFile* file, char* text, int* err);
void vdm_TecplotFileTell(vdm_TecplotFile* file, int64_t* position);
void vdm_TecplotFileSeek(vdm_TecplotFile* file, int64_t position, int* err);
/* "#!TDV112" and the int32 1 at the start of the file. */
void vdm_TecplotFileWriteHeader(vdm_TecplotFile* file, int* err);
void vdm_TecplotFileWriteInts(vdm_TecplotFile* file, int64_t n, const int* values, int* err);
void vdm_TecplotFileWriteFloats(vdm_TecplotFile* file, int64_t n, const float* values, int* err);
void vdm_TecplotFileWriteDoubles(vdm_TecplotFile* file, int64_t n, const double* values, int* err);
/* One int32 per character (taken as a signed byte), then an int32 0. */
void vdm_TecplotFileWriteString(vdm_TecplotFile* file, const char* text, int* err);
/* What is written handed to the system: err 1 when that fails (a full disk
 * shows here, not in the writes before). */
void vdm_TecplotFileFlush(vdm_TecplotFile* file, int* err);

#ifdef __cplusplus
}
#endif
