#pragma once
/* vdm_SDRCFile: the reader under the universal-file library. It opens a
 * file, tells the text form from the binary form (the first four bytes hold
 * "BUN") and its byte order, and reads lines, fixed-column fields, binary
 * words and binary text items, skips datasets and gives 64-bit positions to
 * come back to later.
 *
 * Every operation reports through the caller's error word: 0 success, 1
 * failure (end of file, a short read, a form not recognised, a skip past
 * the end of the file). Nothing is reported through the kit's error
 * report; the caller turns the word into its own message.
 *
 * Numbers are read in the C conventions whatever the process locale. */

#include <stdint.h>
#include <stdio.h>

#include "vdm/vdm_BadField.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Bytes of a line buffer: 131 characters, the line end and a terminator. */
#define VDM_SDRCFILE_LINE 132

typedef struct vdm_SDRCFile {
  FILE* stream;
  int binary;       /* 1 for the binary form */
  int budFile;      /* 1 when the file name ends in "bud" */
  int swapBytes;    /* 1 when the binary form has the other byte order */
  int wordSize;     /* 8 after the format check: the binary length word */
  int64_t size;     /* bytes of the file, the bound of every count taken from it */
  char* iobuf;      /* the file's bytes from bufstart on, buflen of them */
  int64_t bufstart; /* file position of iobuf[0] */
  int buflen;       /* bytes held in iobuf */
  int bufat;        /* the next byte to read in iobuf */
  int64_t zeroAt;   /* text form: 1 + the position of the first zero byte of a line read, or 0 */
  int64_t delimiterEnd; /* text form: the position right after the delimiter line read last */
} vdm_SDRCFile;

void vdm_SDRCFileInit(vdm_SDRCFile* f);
void vdm_SDRCFileOpen(vdm_SDRCFile* f, const char* filename, int* ierr);
void vdm_SDRCFileCheck(vdm_SDRCFile* f, int* ierr);
void vdm_SDRCFileClose(vdm_SDRCFile* f);
void vdm_SDRCFileTell(vdm_SDRCFile* f, int64_t* position);
void vdm_SDRCFileSeek(vdm_SDRCFile* f, int64_t position);
/* One line of at most 131 characters into line (VDM_SDRCFILE_LINE bytes),
 * its line end kept; the rest of a longer line is passed over. */
void vdm_SDRCFileReadLine(vdm_SDRCFile* f, char* line, int* ierr);
/* The same line where it stands in the file's buffer when it lies there
 * whole, else read into line as vdm_SDRCFileReadLine reads it; *len its
 * characters (up to a zero byte, the line end included), not terminated.
 * Valid until the next operation on f. */
const char* vdm_SDRCFileReadLineView(vdm_SDRCFile* f, char* line, int* len, int* ierr);
/* The integer in columns first .. first + width - 1 (0-based) of line:
 * trailing blanks dropped, an empty field or one starting with a line end
 * is 0; a line shorter than first, or a field without a number (blanks),
 * leaves value unchanged. */
void vdm_SDRCFieldInt(const char* line, int first, int width, int* value);
/* One line of n (1 to 3) reals of 25 columns, "D" exponents read as "E";
 * fewer than n numbers on the line set the error word. Another n only
 * consumes the line. */
void vdm_SDRCFileReadReals(vdm_SDRCFile* f, int n, double* values, int* ierr);
void vdm_SDRCFileSkipLines(vdm_SDRCFile* f, int n, int* ierr);
/* Whether a line of text (len characters, or up to its terminator when len
 * is negative) is a dataset delimiter: a line beginning "    -1" (the written
 * form), or "-1" alone with any blanks before and after it and its line end. */
int vdm_SDRCIsDelimiter(const char* text, int len);
/* Lines up to and with the next delimiter. */
void vdm_SDRCFileSkipDataset(vdm_SDRCFile* f, int* ierr);
/* Seeks to position plus length; a target before position or past the end
 * of the file sets the error word and does not move. */
void vdm_SDRCFileSkipBinary(vdm_SDRCFile* f, int64_t position, int64_t length, int* ierr);
void vdm_SDRCFileReadInts(vdm_SDRCFile* f, int n, int* values, int* ierr);
void vdm_SDRCFileReadFloats(vdm_SDRCFile* f, int n, float* values, int* ierr);
void vdm_SDRCFileReadDoubles(vdm_SDRCFile* f, int n, double* values, int* ierr);
/* A binary text item of |n| characters (|n| at most 80) into text (|n| + 1
 * bytes): n > 0 the first n bytes of 2n, n <= 0 two characters from each of
 * |n| / 2 words. Never byte-swapped. */
void vdm_SDRCFileReadText(vdm_SDRCFile* f, int n, char* text, int* ierr);

/* Up to n fields of the scanf forms "%<width>d" and "%<width>f" (blanks
 * before a field are passed over and not counted in its width; a field ends
 * at a blank or its width) from text; the number of fields converted, the
 * scan stopping at the first that does not convert. A field converts only
 * when all of it is one number ("D" exponents read as "E" for reals); an
 * integer beyond the int range does not convert. Either is noted as the
 * scan's bad field (vdm_SDRCFileTakeBadField), unless lenient scans are on.
 * A real beyond the double range reads as the largest of its sign. */
int vdm_SDRCScanInts(const char* text, int width, int n, int* values);
int vdm_SDRCScanReals(const char* text, int width, int n, double* values);
/* The same over the len characters of text (no terminator needed). */
int vdm_SDRCScanIntsN(const char* text, int len, int width, int n, int* values);
int vdm_SDRCScanRealsN(const char* text, int len, int width, int n, double* values);

/* The bad field the scans of this thread noted since the last take: 1 when
 * it came from a whole line of f, with its line's number in the file
 * (counted from 1), its place among the blank-separated fields of its line
 * (from 1) and its text (at most 39 characters); 0 when there is none for f
 * (or the end of the file cuts its line). The note is cleared either way. */
int vdm_SDRCFileTakeBadField(vdm_SDRCFile* f, vdm_BadField* bad);
/* The first zero byte a line of the text form held since the last take (a text line
 * holds none; the line reads as if it ended there): 1 with its line's number (from 1)
 * and its byte position, 0 when there was none. The note is cleared either way. */
int vdm_SDRCFileTakeZeroByte(vdm_SDRCFile* f, int64_t* line, int64_t* position);
/* The number (from 1) of the line of the text form that holds the byte at position,
 * counted over the file for a refusal; the read goes on where it stood. */
int64_t vdm_SDRCFileLineAt(vdm_SDRCFile* f, int64_t position);
/* Forgets a noted bad field. */
void vdm_SDRCFileForgetBadField(void);
/* Lenient scans (on > 0 adds one level, else removes one): a field that does
 * not convert ends the scan unnoted, for texts where words may stand in
 * number columns (dates, names). */
void vdm_SDRCFileLenient(int on);

#ifdef __cplusplus
}
#endif
