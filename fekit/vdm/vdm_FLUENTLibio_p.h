/* The Fluent reader's bulk form: a section of values read many at a time,
 * so that a field of a million cells is not a million calls into the
 * reader. */
#ifndef VDM_FLUENTLIBIO_P_H
#define VDM_FLUENTLIBIO_P_H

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

#ifdef __cplusplus
}
#endif

#endif
