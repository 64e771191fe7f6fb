#pragma once
/* vdm_PatLibio: the card reader of Patran text files, embedded in every
 * Patran library, and the fixed-column field functions its readers share.
 *
 * A line is read whole, at most 254 characters of it kept (the rest of a
 * longer line is passed over, never read as a line of its own); the line
 * end stays in the text. Fields never reach past a line's end: the first
 * carriage return, line feed or NUL ends the line, so lines ending in CR LF
 * give the same fields as LF. Numbers are converted in the C locale
 * whatever the process locale, as a formatted read takes them: blanks
 * inside a field are passed over, an exponent may be written with E or D
 * or with its sign alone (1.5-3). A field that is not all one number, or
 * an integer beyond int, reads as 0; through the io forms it is noted too.
 *
 * Nothing is reported: the functions set their flags (1 on failure or at
 * the end of the file) and the library turns them into codes. */

#include <stdint.h>
#include <stdio.h>

#include "vdm/vdm_BadField.h"

#ifdef __cplusplus
extern "C" {
#endif

#define VDM_PATLIBIO_LINE 256

typedef struct vdm_PatLibio {
  FILE* file;     /* NULL while closed */
  int64_t lineno; /* the lines read since the start */
  /* The first field that was no number or an integer beyond int: its line,
   * its number on the card and its text. */
  vdm_BadField bad;
  int badcut;  /* the field was on a last line that the end of the file cuts */
  int lastcut; /* the line read last is such a line */
  int noend;   /* the header read last was the end of the file, taken for packet 99 */
} vdm_PatLibio;

/* A neutral header card: packet type and the eight integer fields. */
typedef struct vdm_PatLibHeader {
  int it, id, iv, kc, n1, n2, n3, n4, n5;
} vdm_PatLibHeader;

void vdm_PatLibioInit(vdm_PatLibio* io);
void vdm_PatLibioOpen(vdm_PatLibio* io, const char* path, int* fail);
void vdm_PatLibioClose(vdm_PatLibio* io);
/* Back to the start; fail 1 unless the file begins with "25" (then it is
 * at the start again). */
void vdm_PatLibioCheck(vdm_PatLibio* io, int* fail);
/* buffer holds VDM_PATLIBIO_LINE bytes; an empty string at the end. */
void vdm_PatLibioReadLine(vdm_PatLibio* io, char* buffer, int* end);
/* A negative count passes over nothing. */
void vdm_PatLibioSkip(vdm_PatLibio* io, int count, int* end);
void vdm_PatLibioRewind(vdm_PatLibio* io);
void vdm_PatLibioTell(vdm_PatLibio* io, int64_t* pos);
/* To pos, which is the start of line lineno + 1. */
void vdm_PatLibioSeek(vdm_PatLibio* io, int64_t pos, int64_t lineno);
/* The noted field (see the struct), cleared: 0 when none was; kind 3 for a field on a
 * last line the end of the file cuts (a cut, not a field written wrong). */
int vdm_PatLibioTakeBadField(vdm_PatLibio* io, vdm_BadField* bad);
/* The next line as a header card; at the end of the file packet type 99
 * and every other field 0 (noted in noend). */
void vdm_PatLibioReadHeader(vdm_PatLibio* io, vdm_PatLibHeader* header);

/* Line 2 of a nodal result file: NNODES, MAXNOD, DEFMAX, NDMAX, NWIDTH in
 * columns 1-9, 10-18, 19-33, 34-42, 43-51, or, when those give no NWIDTH
 * of 1..200, in columns 1-5, 6-10, 11-25, 26-31, 32-37. end 1 when the
 * file ends before the line. */
void vdm_PatLibioReadNodalHeader(vdm_PatLibio* io, int* nnodes, int* maxnod, double* defmax,
                                 int* ndmax, int* nwidth, int* end);
/* A nodal record of nwidth (1..200) values: the id in columns 1-8 and up
 * to five 13-column values, then five values a line from column 1. The
 * first nwidth values are cleared first; end 1 when the file ends before a
 * line of the record. */
void vdm_PatLibioReadNodalRecord(vdm_PatLibio* io, int nwidth, int* id, float* values, int* end);
/* Line 2 of an elemental result file: NWIDTH in columns 1-5. */
void vdm_PatLibioReadElementalHeader(vdm_PatLibio* io, int* nwidth, int* end);
/* An elemental record: the id and the shape code in columns 1-8 and 9-16,
 * then lines of six 13-column values until nwidth (1..200) are read. */
void vdm_PatLibioReadElementalRecord(vdm_PatLibio* io, int nwidth, int* id, int* shape,
                                     float* values, int* end);

/* Field start..start+width-1 (columns from 0) of the line, trailing blanks
 * removed, into text (width + 1 bytes at least); "0" when the line ends
 * before start or the field is empty or blank. */
void vdm_PatLib_GetField(const char* line, int start, int width, char* text);
int vdm_PatLib_GetInt(const char* line, int start, int width);
double vdm_PatLib_GetDouble(const char* line, int start, int width);
/* count consecutive 16-column fields from start. */
void vdm_PatLib_GetDoubles(const char* line, int start, int count, double* out);
void vdm_PatLib_GetFloats(const char* line, int start, int count, float* out);
/* The same over 13-column fields, as result records carry them. */
void vdm_PatLib_GetFloats13(const char* line, int start, int count, float* out);

#ifdef __cplusplus
}
#endif
