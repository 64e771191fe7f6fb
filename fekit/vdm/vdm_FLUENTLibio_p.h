/* The Fluent reader's bulk form: a section of values read many at a time,
 * so that a field of a million cells is not a million calls into the
 * reader. */
#ifndef VDM_FLUENTLIBIO_P_H
#define VDM_FLUENTLIBIO_P_H

#include "vdm/vdm_BadField.h"
#include "vdm/vdm_FLUENTLibio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Up to n reals into values as n calls of vdm_FLUENTLibioReadReal would
 * read them; the count read. Fewer than n when a read fails: status is that
 * read's status (1 when all were read). */
int vdm_FLUENTLibioReadReals(vdm_FLUENTLibio* io, double* values, int n, int* status);
/* The same for integers (vdm_FLUENTLibioReadInt). */
int vdm_FLUENTLibioReadInts(vdm_FLUENTLibio* io, int* values, int n, int* status);
/* The first text field since the last call that read with status 3 because it is not a
 * number as a whole (kind 1) or an integer beyond 32 bits (kind 2), with its line in the
 * file and its place on the line (both from 1); 1 when there is one, which is then
 * forgotten, else 0. */
int vdm_FLUENTLibioTakeBadField(vdm_FLUENTLibio* io, vdm_BadField* bad);
/* The first text line since the last call that held a zero byte, which no text line does
 * (its text ends there): as a field of kind 1 holding the zero, with no characters; 1 when
 * there is one, which is then forgotten, else 0. */
int vdm_FLUENTLibioTakeZeroByte(vdm_FLUENTLibio* io, vdm_BadField* bad);
/* Where the line read last starts in the file (in its data once decompressed) and the
 * column (from 0) of its next character. */
void vdm_FLUENTLibioGetLineStart(vdm_FLUENTLibio* io, int64_t* start, int* column);
/* Where the reading stands, for a refusal: in a text mode the line (from 1) of the line
 * read last, in a binary mode the byte offset of the next value; the other is 0. */
void vdm_FLUENTLibioGetPlace(vdm_FLUENTLibio* io, int64_t* line, int64_t* byte);
/* The line (from 1) the byte at offset stands on, from the line ends before it; size
 * receives the bytes counted (fewer than offset when the data end before it). The reading
 * position is kept. */
int64_t vdm_FLUENTLibioLineAt(vdm_FLUENTLibio* io, int64_t offset, int64_t* size);

#ifdef __cplusplus
}
#endif

#endif
