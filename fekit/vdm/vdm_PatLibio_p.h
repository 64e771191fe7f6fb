/* The Patran line reader's forms for a line whose length is known: the
 * packet readers read each card once and cut many fields from it, and
 * measuring the line again for every field cost more than the fields. */
#ifndef VDM_PATLIBIO_P_H
#define VDM_PATLIBIO_P_H

#include "vdm/vdm_PatLibio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* vdm_PatLibioReadLine, returning the line's length up to its first CR, LF
 * or NUL (0 at the end of the file). */
int vdm_PatLibioReadLineLen(vdm_PatLibio* io, char* buffer, int* end);
/* vdm_PatLib_GetInt, vdm_PatLib_GetDouble and vdm_PatLib_GetDoubles (count
 * fields of 16 columns) of a line of len characters (the length
 * vdm_PatLibioReadLineLen gave): the same values, a field that is no number
 * noted in io (the card's field start / width + 1) unless io is NULL. */
int vdm_PatLibioInt(vdm_PatLibio* io, const char* line, int len, int start, int width);
double vdm_PatLibioReal(vdm_PatLibio* io, const char* line, int len, int start, int width);
void vdm_PatLibioReals(vdm_PatLibio* io, const char* line, int len, int start, int count,
                       double* out);

#ifdef __cplusplus
}
#endif

#endif
