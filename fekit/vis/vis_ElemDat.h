#ifndef VIS_ELEMDAT_H
#define VIS_ELEMDAT_H
/* vis_ElemDat: values attached to elements, or to the faces (parent type 3)
   or edges (parent type 2) of elements, one set per entity (child type 0)
   or per node of the entity (child type 1), stored sparsely by (element id,
   face or edge number). Each entity may carry a real part, an imaginary
   part or both, in single (precision 2) or double (4) precision.

   The attached grid function (object type 2070) tells the face and edge
   counts of elements and the node counts of entities. A set of values has
   nrows values per entity or node: data type 0 scalar 1, 1 vector 3, 2
   symmetric tensor 6, 3 tensor 9, 5 resultants 8, 9 six-dof vector 6, 11 to
   266 general (data type - 10).

   Complex modes of Set and Data: 1 the real part, 3 the imaginary part, 5
   both as (real, imaginary) pairs. Reading what was never stored gives
   zeros. Failures store their code (vis_ElemDatError reads and clears it)
   and report under the function's name; nothing else changes.
   vis_ElemDatEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_ElemDat vis_ElemDat;
struct vis_GridFun;
typedef struct vis_Group vis_Group;
typedef struct vis_IdTran vis_IdTran;

/* NULL after reporting "Creation Failure" (code 4) under "vis_ElemDatBegin". */
vis_ElemDat* vis_ElemDatBegin(void);
void vis_ElemDatEnd(vis_ElemDat* p);
void vis_ElemDatConstruct(vis_ElemDat* p);
void vis_ElemDatDestruct(vis_ElemDat* p);
int vis_ElemDatError(vis_ElemDat* p);
/* 2 or 4 (code 1 "ipre= %d"); set before values are stored: another
   precision once values exist is code 8 "Values stored, ipre= %d". */
void vis_ElemDatPre(vis_ElemDat* p, int ipre);
void vis_ElemDatGetPre(vis_ElemDat* p, int* ipre);
/* 2070 only (code 3 "objecttype= %d"). */
void vis_ElemDatSetObject(vis_ElemDat* p, int objecttype, void* object);
void vis_ElemDatGetObject(vis_ElemDat* p, int objecttype, void** object);
/* Drops every value. nument >= 1 (code 1 "nument= %d"); parent 2-4 and
   child 0 or 1 (code 2 "parenttype= %d, childtype= %d"); the data types
   above (code 2 "datatype= %d"). */
void vis_ElemDatDef(vis_ElemDat* p, int nument, int parenttype, int childtype, int datatype);
void vis_ElemDatInq(vis_ElemDat* p, int* nument, int* parenttype, int* childtype, int* datatype);
void vis_ElemDatSetComplexMode(vis_ElemDat* p, int mode);
void vis_ElemDatGetComplexMode(vis_ElemDat* p, int* mode);
/* 1 once imaginary parts have been asked for (modes 3 and 5). */
void vis_ElemDatGetComplex(vis_ElemDat* p, int* flag);
/* Values of element id, face or edge no (ignored for elements). An id above
   the entity count raises it. Code 1 "id= %d" for id < 1, code 5 "GridFun
   object" without a grid function, code 1 "no= %d" outside the element's
   faces or edges, code 4 "Malloc data pointer". */
void vis_ElemDatSetData(vis_ElemDat* p, int id, int no, const float* values);
void vis_ElemDatSetDatadv(vis_ElemDat* p, int id, int no, const double* values);
void vis_ElemDatData(vis_ElemDat* p, int id, int no, float* values);
void vis_ElemDatDatadv(vis_ElemDat* p, int id, int no, double* values);
void vis_ElemDatExist(vis_ElemDat* p, int id, int no, int* flag);
/* Total stored values and stored entities. */
void vis_ElemDatGetNum(vis_ElemDat* p, int* nval, int* nent);
void vis_ElemDatClear(vis_ElemDat* p);
/* Parameters of vis_ElemDatNormal: integer 2 the crease flag, 3 the
   interpolation flag; float 1 the feature angle in degrees (30). Others:
   code 2 "type= %d". */
void vis_ElemDatSetParami(vis_ElemDat* p, int type, int value);
void vis_ElemDatSetParamf(vis_ElemDat* p, int type, float value);
/* Unit normals of face vector data (parent 3, data type 1, real) at the face
   nodes, over the faces of the group (all without one). With per-node data
   and a feature angle, a node's normal becomes the average of the faces
   there when within half the angle, else the average of the faces within
   the angle; with the crease flag, nodes on edges where shells meet other
   shells or solids keep their own normals; with the interpolation flag the
   normals are then interpolated from the face corners. Code 8 with an empty
   message for other data, "Complex data not supported"; code 1 for a group
   that does not fit. */
void vis_ElemDatNormal(vis_ElemDat* p, vis_Group* group);
/* oper 1: the id table lists the stored entities (ids 1..n = element ids,
   entity numbers the face or edge numbers); others code 2 "oper= %d". */
void vis_ElemDatIdTran(vis_ElemDat* p, int oper, vis_IdTran* idtran);
/* Precision, definition, complex mode and every entry of the source; the
   destination's grid function must be attached beforehand. */
void vis_ElemDatCopy(vis_ElemDat* p, vis_ElemDat* from);
/* Element data as a universal-file result dataset appended to path: library
   type 14 only (code 2 "type= %d"). The universal-file writer is not part of
   the kit yet: type 14 reports code 8 "type= 14" and writes nothing. */
struct vis_RProp;
void vis_ElemDatWrite(vis_ElemDat* p, struct vis_RProp* rprop, int type, const char* path);
/* Lists the object on the kit print stream. */
void vis_ElemDatPrint(vis_ElemDat* p);

#ifdef __cplusplus
}
#endif

#endif
