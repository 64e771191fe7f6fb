#pragma once
/* vdm_ANSLibio: the record file of ANSYS binary results. It opens a file, or a
 * file cut into pieces (the path, then the path followed by 02 ... 99), tells
 * its byte order and record framing, positions the stream at word addresses
 * (absolute, or relative to two bases in files above release 5.45), reads
 * records of 4-byte integers and of single or double reals (inflating zlib
 * records of release 17 and later), and writes big-endian byte-counted
 * integer and double records.
 *
 * A record is [length][flag][data][length]. The length counts data words in a
 * word-counted file (first word 100) and 4 + data bytes in a byte-counted one
 * (first word 404). Flag bit 0x20000000 marks zlib data, 0x40000000 single
 * reals; a flag of 0 marks 8-byte values.
 *
 * A position is two int32, low and high word, of a signed 64-bit index of
 * 4-byte words from the start of the file.
 *
 * Statuses: every read and write sets 0 at its start and 1 on a failure: data
 * that run past the end of the file and its pieces, a record length that does
 * not fit in the bytes left, a compressed record whose output would pass the
 * caller's capacity (nothing is written past it) or that has no capacity, a
 * failed positioning. Open gives 0, 6 (cannot open) or 12 (not a result
 * file). Nothing is reported through vsy_ErrorReport except inflate errors,
 * which vsy_ZMem reports itself. vdm_ANSLibioEnd(NULL) does nothing. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_ANSLibio vdm_ANSLibio;
typedef struct vdm_ANSLibioEntry vdm_ANSLibioEntry;

/* Mode 1 (read), bases 0, a scratch array of 1000 floats; NULL when memory
 * runs out. */
vdm_ANSLibio* vdm_ANSLibioBegin(void);
/* Frees the object; close it first. */
void vdm_ANSLibioEnd(vdm_ANSLibio* io);
/* Returns the error code (6 after a short write) and clears it. */
int vdm_ANSLibioError(vdm_ANSLibio* io);
/* 1 read, 2 write; ignored while a file is open. */
void vdm_ANSLibioSetMode(vdm_ANSLibio* io, int mode);
/* Mode 1 reads the header and leaves the stream at the file start; mode 2
 * makes a new file beside path, which takes its place only at Commit. */
void vdm_ANSLibioOpen(vdm_ANSLibio* io, const char* path, int* status);
/* Closes a file of mode 2 and puts it in place of its path, once whole: status 6 when
 * that fails (cause, of size bytes, says why), the file there left as it was. */
void vdm_ANSLibioCommit(vdm_ANSLibio* io, char* cause, int size, int* status);
/* Closes the file; one of mode 2 not committed is given up, the file at its path left
 * as it was. */
void vdm_ANSLibioClose(vdm_ANSLibio* io);
/* The path of the file opened last, and why a file of mode 2 could not be made there
 * ("Permission denied", ...), or why a write of it failed ("No space left on device",
 * "File too large"); "" when neither happened. */
const char* vdm_ANSLibioPath(vdm_ANSLibio* io);
const char* vdm_ANSLibioWriteCause(vdm_ANSLibio* io);
/* 1 header word 26, 2 text-reversed flag, 3 relative-positions flag, 4 machine
 * order flag (1 little-endian); another type leaves value alone. */
void vdm_ANSLibioGetParami(vdm_ANSLibio* io, int type, int* value);
void vdm_ANSLibioSetBases(vdm_ANSLibio* io, const int32_t* base1, const int32_t* base2);
void vdm_ANSLibioSetBase(vdm_ANSLibio* io, const int32_t* base1);
/* Seek64 to the position (word, 0). */
void vdm_ANSLibioSeek(vdm_ANSLibio* io, int skip, int word, const int32_t* rel, int* status);
/* To pos, plus rel and both bases in a file of relative positions; skip 1
 * stands at the record's data (behind its two header words). */
void vdm_ANSLibioSeek64(vdm_ANSLibio* io, int skip, const int32_t* pos, const int32_t* rel,
                        int* status);
/* The word Seek64 goes to (before a split file's pieces divide it) into *word: 1, or 0
 * when the sum does not fit. */
int vdm_ANSLibioWordAt(const vdm_ANSLibio* io, const int32_t* pos, const int32_t* rel,
                       int64_t* word);
/* *diff = a - b in words. */
void vdm_ANSLibioPosDiff(const int32_t* a, const int32_t* b, int64_t* diff);
/* raw 1: count words of data; raw 0: one record, count words (0: as many as
 * the record holds; for a compressed record count is the capacity). */
void vdm_ANSLibioReadInt(vdm_ANSLibio* io, int raw, int count, int32_t* data, int* status);
/* The next record's number of values; the stream stands behind its header. */
void vdm_ANSLibioRecordLength(vdm_ANSLibio* io, int* count, int* status);
/* One real record into doubles; *count on entry is the capacity for a
 * compressed record, on return the number of values. */
void vdm_ANSLibioReadReal(vdm_ANSLibio* io, int* count, double* data, int* status);
/* Magnitudes above the first or below the second read as 0. */
#define VDM_ANSLIBIO_FLUSHHIGH 6.338253e29
#define VDM_ANSLIBIO_FLUSHLOW 1.577722e-30
/* mode 1: count doubles without framing; 2: count floats without framing;
 * 4: as 1, values out of the range above left as they are for a caller that
 * zeroes them as it converts them; other modes: one record of count
 * doubles. */
void vdm_ANSLibioReadDoubles(vdm_ANSLibio* io, int mode, int count, double* data, int* status);
/* raw 0: a framed record, raw 1 the data only; the file is flushed. The data
 * are reversed for the write and back. */
void vdm_ANSLibioWriteInt(vdm_ANSLibio* io, int raw, int count, int32_t* data, int* status);
void vdm_ANSLibioWriteDouble(vdm_ANSLibio* io, int raw, int count, double* data, int* status);
/* The current position of the current file in words. */
void vdm_ANSLibioTell(vdm_ANSLibio* io, int32_t* pos);
void vdm_ANSLibioSeekEnd(vdm_ANSLibio* io);

/* The dataset locator of the ANSYS library: two positions, ints A to D, five
 * creation ints and a flag (5 or 0); all 0 after Begin. */
vdm_ANSLibioEntry* vdm_ANSLibioEntryBegin(void);
void vdm_ANSLibioEntryEnd(vdm_ANSLibioEntry* e);
void vdm_ANSLibioEntrySet(vdm_ANSLibioEntry* e, const int32_t* pos, int i1, int i2, int i3, int i4,
                          int i5);
void vdm_ANSLibioEntryGet(vdm_ANSLibioEntry* e, int32_t* pos, int* i1, int* i2, int* i3, int* i4,
                          int* i5);
void vdm_ANSLibioEntrySetPos2(vdm_ANSLibioEntry* e, const int32_t* pos);
void vdm_ANSLibioEntryGetPos2(vdm_ANSLibioEntry* e, int32_t* pos);
void vdm_ANSLibioEntrySetA(vdm_ANSLibioEntry* e, int value);
void vdm_ANSLibioEntryGetA(vdm_ANSLibioEntry* e, int* value);
void vdm_ANSLibioEntrySetB(vdm_ANSLibioEntry* e, int value);
void vdm_ANSLibioEntryGetB(vdm_ANSLibioEntry* e, int* value);
void vdm_ANSLibioEntrySetC(vdm_ANSLibioEntry* e, int value);
void vdm_ANSLibioEntryGetC(vdm_ANSLibioEntry* e, int* value);
void vdm_ANSLibioEntrySetD(vdm_ANSLibioEntry* e, int value);
void vdm_ANSLibioEntryGetD(vdm_ANSLibioEntry* e, int* value);
/* The flag becomes 5 when value is 5, else 0. */
void vdm_ANSLibioEntrySetFlag(vdm_ANSLibioEntry* e, int value);
void vdm_ANSLibioEntryGetFlag(vdm_ANSLibioEntry* e, int* value);

#ifdef __cplusplus
}
#endif
