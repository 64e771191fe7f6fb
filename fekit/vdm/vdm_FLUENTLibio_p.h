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

#ifdef __cplusplus
}
#endif

#endif
