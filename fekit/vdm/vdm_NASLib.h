#pragma once
/* vdm_NASLib: the NASTRAN result library object, which the OUTPUT2, XDB and
 * HDF5 paths fill and read. Built so far: its life cycle, the connectivity
 * given by the caller, the per-file model reset that every file open runs
 * first, and the tensor rotation of element results. The file opens, the
 * datasets and their reading join it with the result library's own work.
 *
 * vdm_NASLibEnd(NULL) does nothing. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_NASLib vdm_NASLib;
typedef struct vis_Connect vis_Connect;

/* Null when memory runs out. End frees what the library made (not a
 * connectivity given with vdm_NASLibSetConnect). */
vdm_NASLib* vdm_NASLibBegin(void);
void vdm_NASLibEnd(vdm_NASLib* lib);
int vdm_NASLibError(vdm_NASLib* lib);

/* A connectivity (not owned) that the next open takes as its model. */
void vdm_NASLibSetConnect(vdm_NASLib* lib, vis_Connect* connect);
/* 0x10 asks for double-precision coordinates in the connectivity the library
 * makes. */
void vdm_NASLibSetFlags(vdm_NASLib* lib, int flags);

/* Clears the per-file model state, makes the global property object and
 * takes the attached connectivity as the model (its user ids into the id
 * tables, its counts into the outputs), or makes an empty one (outputs 0).
 * Loads the model's queries into the grid function and the node orders of
 * the library's file type. */
void vdm_NASLib_ResetModel(vdm_NASLib* lib, int* numnode, int* numelem, int* maxelemnode,
                           int64_t* lngelemnode);

/* tensor (xx, yy, zz, xy, yz, zx) becomes R^T T R for the 3 x 3 rotation R
 * stored by rows; with engineering not 0 the shear entries are engineering
 * strains (halved before, doubled after). Returns tensor. */
float* vdm_NASLib_RotateTensor(float* tensor, int engineering, const float* rotation);

/* What the reset leaves, for the readers that fill the model. */
vis_Connect* vdm_NASLibModel(vdm_NASLib* lib);
/* which: 1 node ids, 2 and 3 the two element id tables; the user id of
 * index, 0 beyond the table. */
int vdm_NASLibModelId(vdm_NASLib* lib, int which, int index);
/* which: 1 and 2 the connectivity-present flags, 3 displacement systems, 4
 * element coordinate systems, 5..9 element types 1, 2, 4, 5, 7 present, 10
 * type 14 with special type 37 present. */
int vdm_NASLibModelFlag(vdm_NASLib* lib, int which);

#ifdef __cplusplus
}
#endif
