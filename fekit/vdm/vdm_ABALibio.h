#pragma once
/* vdm_ABALibio: the record stream of an Abaqus results file (.fil), binary
 * (framed blocks of 8-byte words, either byte order) or text (80-character
 * lines of "*"-records with I, D and A items), with positions to come back to
 * and a writing side that puts words into framed 4096-byte blocks.
 *
 * A record is a word count N (the two header words included), a key and
 * N - 2 data words. Read statuses: 0 a record, 1 the file ends or the record
 * is malformed (an unknown item letter, a record longer than a block, an "I"
 * item wider than 95 digits), 2 a binary word count below 2 (the end of the
 * records). Open: ierr 0, 6 the file cannot be opened, 12 not a results file
 * (fewer than 16 bytes, no 1921 key in either byte order, a block length that
 * is not a positive multiple of 8 or exceeds the file, a first text line with
 * no line end after 80 characters); the file then stays open until Close.
 * vdm_ABALibioEnd(NULL) does nothing. */

#include <stdint.h>

#include "vdm/vdm_BadField.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_ABALibio vdm_ABALibio;

vdm_ABALibio* vdm_ABALibioBegin(void);
/* Frees the stream; an open file is closed first. */
void vdm_ABALibioEnd(vdm_ABALibio* p);
int vdm_ABALibioError(vdm_ABALibio* p);
/* 1 reads, anything else writes; ignored while a file is open. */
void vdm_ABALibioSetStatus(vdm_ABALibio* p, int status);
/* Writing, the file is made beside path and takes the place of the file there at Close,
 * keeping its mode and owner, only once every block went into it whole: else Close
 * stores 6, the file there stays byte for byte and nothing is left beside it. */
void vdm_ABALibioOpen(vdm_ABALibio* p, const char* path, int* ierr);
void vdm_ABALibioClose(vdm_ABALibio* p);
/* Why the last Open for writing, or the Close of a file written, failed ("File too
 * large", "Permission denied", ...); "" when it did not. */
const char* vdm_ABALibioWriteCause(vdm_ABALibio* p);
/* The offset into the current block (bytes, or characters of a text line)
 * and the file position of that block (or line). */
void vdm_ABALibioGetPos(vdm_ABALibio* p, int* offset, int64_t* position);
void vdm_ABALibioSetPos(vdm_ABALibio* p, int offset, int64_t position);
/* words holds at least one block (vdm_ABALibioGetParami 1). */
void vdm_ABALibioRead(vdm_ABALibio* p, int* n, int* key, void* words, int* status);
/* 1 block size in bytes, 2 byte-swapped flag, 3 words waiting in the write
 * block, 4 1 when the last read failed on the end of the file (the stream had
 * taken all of it), 5 then the key of the record the end cut (-1 a record
 * begun before its key, or a binary block cut short; 0 the end fell between
 * records), 6 the key of the last record read whole (0 none); other types
 * leave value alone. */
void vdm_ABALibioGetParami(vdm_ABALibio* p, int type, int* value);
/* Text: the first item that made a read status 1 by being no number (kind 1: a D item
 * that is not all one real, an I item that is not all digits, an item letter the format
 * lacks) or an integer beyond 32 bits (kind 2), cleared: its line (from 1), its place in
 * its record as the field (1 the word count, 2 the key, 3.. the data), its letter and
 * text with blanks dropped, and the record's key (-1 when the key is the item or comes
 * after it). 0 when none was (the status then meant the end of the file). */
int vdm_ABALibioTakeBadItem(vdm_ABALibio* p, vdm_BadField* bad, int* key);
void vdm_ABALibioWriteInt(vdm_ABALibio* p, int n, const int* values);
void vdm_ABALibioWriteDouble(vdm_ABALibio* p, int n, const double* values);
void vdm_ABALibioWriteChar(vdm_ABALibio* p, int n, const char* text);

#ifdef __cplusplus
}
#endif
