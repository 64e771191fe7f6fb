#ifndef VIS_REDMAT_H
#define VIS_REDMAT_H
/* vis_RedMat: a square matrix over ndofs degrees of freedom (a stiffness or
   mass matrix reduced to a substructure's boundary), each row and column
   named by a node id and a dof type. Types: 1 a single row (entries (1, j)),
   6 diagonal (j, j), 7 symmetric with the upper triangle i <= j stored
   column by column, 8 full, column by column. Types 7 and 8 are dense
   unless every row's size is given (vis_RedMatSetDataSize) before the
   first value: the entries of a row are then stored in the order given,
   which must be ascending in the column. Values are single (prec 2) or
   double (prec 4, the default) precision; entries never stored read 0.

   Complex mode: 1 real parts, 3 imaginary parts, 5 (real, imaginary)
   pairs in the callers' buffers; setting 3 or 5 after the definition makes
   the matrix hold imaginary parts.

   Errors: a failing call stores its code (read and cleared by
   vis_RedMatError), reports under its own name, changes nothing and leaves
   its outputs unwritten. Value functions: code 8 "vis_RedMatDef not called"
   before the definition, code 1 "i= %d, j= %d" for an entry the type does
   not hold. vis_RedMatEnd(NULL) does nothing. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_RedMat vis_RedMat;

/* NULL after reporting "Creation Failure" (code 4) under "RedMat". */
vis_RedMat* vis_RedMatBegin(void);
void vis_RedMatEnd(vis_RedMat* p);
void vis_RedMatConstruct(vis_RedMat* p);
void vis_RedMatDestruct(vis_RedMat* p);
int vis_RedMatError(vis_RedMat* p);

/* 2 or 4 (code 1 "prec= %d"): drops every value and the definition. */
void vis_RedMatPre(vis_RedMat* p, int prec);
void vis_RedMatGetPre(vis_RedMat* p, int* prec);
/* Code 1 "ndofs= %d" below 1, code 2 "type= %d"; drops values, row sizes
   and dofs, and resets the complex mode to 1. */
void vis_RedMatDef(vis_RedMat* p, int ndofs, int type);
void vis_RedMatGetDef(vis_RedMat* p, int* ndofs, int* type);
void vis_RedMatSetComplexMode(vis_RedMat* p, int mode);
void vis_RedMatGetComplexMode(vis_RedMat* p, int* mode);
void vis_RedMatGetComplex(vis_RedMat* p, int* complex);

/* Entry (i, j): v[0], and v[1] in complex mode 5. A full sparse row is
   code 8 "size for row= %d exceeded". */
void vis_RedMatSetData(vis_RedMat* p, int i, int j, const float* v);
void vis_RedMatSetDatadv(vis_RedMat* p, int i, int j, const double* v);
void vis_RedMatData(vis_RedMat* p, int i, int j, float* v);
void vis_RedMatDatadv(vis_RedMat* p, int i, int j, double* v);
/* Stored values and the parts per value (2 once imaginary parts are held);
   code 8 "vis_RedMatDef not called or sparse data not set" without
   storage. */
void vis_RedMatNum(vis_RedMat* p, int64_t* n, int* nparts);
/* The k-th stored value, 1-based in storage order (code 1 "i= %lld"). */
void vis_RedMatIth(vis_RedMat* p, int64_t k, float* v);
void vis_RedMatIthdv(vis_RedMat* p, int64_t k, double* v);

/* Node id and dof type of dof 1..ndofs (code 1 "dof= %d"; both report as
   "vis_RedMatSetDof"); 0 and 0 when never set. */
void vis_RedMatSetDof(vis_RedMat* p, int dof, int node, int doftype);
void vis_RedMatGetDof(vis_RedMat* p, int dof, int* node, int* doftype);

/* Row sizes of types 7 and 8 (others code 8 "Only supported for MATRIX"),
   row i in 1..ndofs (code 1 "i= %d"). A symmetric row holds at most i
   entries (code 8 "i= %d, size= %d"), a full one any size up to ndofs
   (code 8 "size= %d" when negative, code 1 "size= %d" above ndofs); sizes
   are fixed by the first value (code 8 "SetData already called"). DataCols
   gives a row's columns (code 8 "SetData not called" for sparse storage
   not yet built). */
void vis_RedMatSetDataSize(vis_RedMat* p, int i, int size);
void vis_RedMatGetDataSize(vis_RedMat* p, int i, int* size);
void vis_RedMatDataCols(vis_RedMat* p, int i, int* n, int* cols);

/* Members and entries on the kit print stream. */
void vis_RedMatPrint(vis_RedMat* p);

#ifdef __cplusplus
}
#endif

#endif
