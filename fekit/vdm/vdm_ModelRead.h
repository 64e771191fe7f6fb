#pragma once
/* Model datasets read from the kit objects a reader library built while it
 * opened, and the buffer preparation every ReadDataset uses.
 *
 * vdm_ReadModelDataset hands a read of a declared model dataset to the fill
 * of the object its kind code selects; handled is 1 when a fill wrote the
 * buffer, 0 for a kind no object answers or an absent object (the buffer is
 * then untouched and the library answers from its own data). The buffer is
 * the caller's, as long as the declared record length in the declared
 * storage type; the objects are only read and nothing is reported. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_Connect vis_Connect;
typedef struct vsy_HashTable vsy_HashTable;
typedef struct vsy_List vsy_List;
typedef struct vis_GProp vis_GProp;
typedef struct vis_Units vis_Units;

/* The objects a library may hold, each of them optional (NULL). */
typedef struct vdm_ModelObjects {
  vis_Connect* connect;    /* 2080 mesh */
  vsy_HashTable* csys;     /* 2100 coordinate systems by id */
  vsy_HashTable* elemsets; /* 2114 element sets by set id */
  vsy_HashTable* nodesets; /* 2113 node sets by set id */
  vsy_HashTable* entsets;  /* 2116 element face and edge sets by set id */
  vsy_HashTable* mprop;    /* 2310 material properties by id */
  vsy_HashTable* eprop;    /* 2300 element properties by id */
  vsy_HashTable* tcurve;   /* 2560 time curves by id */
  vsy_HashTable* rcase;    /* 2330 restraint cases by id */
  vsy_HashTable* icase;    /* 2340 initial-condition cases by id */
  vsy_HashTable* lcase;    /* 2320 load cases by id */
  vsy_HashTable* mcase;    /* 2550 multipoint-constraint cases by id */
  vsy_HashTable* asurf;    /* 2660 analytic surfaces by id */
  vsy_HashTable* cpair;    /* 2600 contact pairs by id */
  vsy_List* sprop;         /* 2280 solution properties by position */
  vis_GProp* gprop;        /* 2674 global properties */
  vis_Units* units;        /* 2640 unit system */
} vdm_ModelObjects;

/* id is the first id behind the name's entity suffix (0 when none); dbl
 * asks the coordinate-system and node-coordinate fills for doubles; lrec is
 * the dataset's declared length, the values buffer holds: the mesh fills
 * write no more (vdm_ReadConnectDataset). */
void vdm_ReadModelDataset(const vdm_ModelObjects* objects, int kind, int id, int dbl, void* buffer,
                          int64_t lrec, int* handled);
/* "UNITS.TYPE.T" (1103: base and conversion codes of the quantities 1, 2,
 * 3, 4, 6 and 7) and "UNITS.T" (1104: the factors of quantities 1 to 7);
 * another kind leaves buffer and handled 0. */
void vdm_ReadUnitsDataset(vis_Units* units, int kind, void* buffer, int* handled);

/* What a reader library gives in "PARAMETER.INT.T" (kind 1012: words 0 to 3 the
 * counts, dimension and node freedoms, 8 to 11 physics, solution, 2-D kind and
 * nonlinear flag, 13 the library type the model keeps; every other word 0) and in
 * "PARAMETER.HOL.T" (kind 1013: the title in bytes 0-79, the program, release, time
 * and date in 16 bytes each from 80, each cut to its field, every other byte 0; a
 * NULL text gives zero bytes). */
typedef struct vdm_ModelParams {
  int numnode, numelem, dimension, nodedof;
  int physics, solution, plane2d, nonlinear;
  int libtype;
  const char* title;
  const char* program;
  const char* release;
  const char* time;
  const char* date;
} vdm_ModelParams;

/* Fills the buffer of lrec values of kind 1012 or 1013 from params; 1 when it did, 0 for
 * another kind or a record too short for the words it holds (the buffer untouched). */
int vdm_ReadParamsDataset(const vdm_ModelParams* params, int kind, int64_t lrec, void* buffer);

/* The first n values of the storage type as zero bytes, or as all-one bytes
 * (the undefined value) when undef is set: 4 bytes for types 1, 2 and 3, 8
 * for 4 and 6, 16 for 7; other types leave the buffer as it is. */
void vdm_DatasetDataInit(void* buffer, int64_t n, int type, int undef);
/* Every 32-bit value (integer or float) whose bytes are all one becomes 0. */
void vdm_DataUndefToZero(void* values, int64_t n);
/* Every double whose bytes are all one becomes 0.0; other NaNs stay. */
void vdm_DataUndefToZerodv(double* values, int64_t n);

#ifdef __cplusplus
}
#endif
