#pragma once
// Kit-internal: the layout of an open PLOT3D file, detected by the reader and confirmed by
// the file size it implies.
#include "vdm/vdm_PLOT3DLib_p.h"

struct P3Layout {
  int dim = 3;
  int storage = 1;
  int single = -1; /* 1 single, 0 double, -1 still to probe */
  int iblank = -1; /* 1 present, 0 absent, -1 still to probe */
};

/* Detection and dimensions of a grid file; the per-grid lists hold the dimensions and the
 * file stands where the first grid's data begin. False after the report under fn. */
bool vdm_PLOT3DLib_DetectGrid(vdm_PLOT3DLib* p, P3Layout* lay, const char* fn);
/* The same for a solution file (q file or function file by the result type). */
bool vdm_PLOT3DLib_DetectSolution(vdm_PLOT3DLib* p, P3Layout* lay, const char* fn);

/* A refusal under fn naming where the file ends: "what: detail, the file ends at byte N". */
void vdm_PLOT3DLib_FailEnds(vdm_PLOT3DLib* p, const char* fn, int code, const char* what,
                            const char* detail);
/* A read of grid g's values (counted from 1) that failed: where the file ends, inside that
 * grid when the read ran to the end, else the byte the read stood at. */
void vdm_PLOT3DLib_FailRead(vdm_PLOT3DLib* p, const char* fn, const char* what, int g);
