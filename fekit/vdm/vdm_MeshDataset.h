#pragma once
/* Mesh datasets: a connectivity presented as model datasets (parameters,
 * "X.N" coordinates, "ELEM.NODE.EL" node lists, topology, the node and
 * element association values of types 0..44 with the tables of their
 * dataset names, element data arrays, face normals, edge tangents, part
 * names and part dimensions), and the connectivity rebuilt from them.
 *
 * Declare (vdm_LibraryDefConnect) computes counts only; the library fills
 * each dataset on request (vdm_ReadConnectDataset) from the same unchanged
 * connectivity with the same precision choice (node flag 0x10 and the double
 * flag). A dataset that would hold no values is not declared.
 *
 * vdm_DataFunLoadConnect reads every dataset whole into a buffer sized from
 * its own header and refuses one that holds fewer values than the mesh
 * needs, or entity numbers outside the mesh: SYS_ERROR_FORMAT with the
 * dataset's name. Missing nodes, elements, coordinates or node lists are
 * SYS_ERROR_OPERATION ("No nodes", "No elements", "No coordinates", "No
 * connectivity"), a buffer that cannot be had SYS_ERROR_MEMORY. On any
 * failure the code goes to *ierr, the report is made under the caller's
 * name and no connectivity is handed out (*connect NULL). Failures of the
 * library's ReadDataset stay in the library. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_DataFun vdm_DataFun;
typedef struct vdm_Library vdm_Library;
typedef struct vis_Connect vis_Connect;
typedef struct vis_GridFun vis_GridFun;
typedef struct vsy_HashTable vsy_HashTable;

/* The dataset name and description of association type 0..44 of nodes
 * (enttype 1) or elements (4); NULL where the table has none. */
const char* vdm_AssocDatasetName(int enttype, int type);
const char* vdm_AssocDatasetDescription(int enttype, int type);

void vdm_LibraryDefConnect(vis_Connect* connect, vdm_Library* library, int nodeflags,
                           int elemflags);
void vdm_LibraryDefNodeAssoc(vdm_Library* library, int numnode, int type, int kind);
void vdm_LibraryDefElemAssoc(vdm_Library* library, int numelem, int type, int kind);
void vdm_LibraryDefPartName(vis_Connect* connect, vdm_Library* library);
/* The values of one mesh dataset kind; ints, floats and doubles are views of
 * one caller block of lrec values (the declared record length). An unknown kind
 * leaves the block as it is. A connectivity that now holds more values of the
 * kind than lrec (it changed after the declaration) leaves the block as it is
 * and reports SYS_ERROR_OPERATION: nothing is written past the block. */
void vdm_ReadConnectDataset(vis_Connect* connect, int kind, int dbl, int* ints, float* floats,
                            double* doubles, int64_t lrec);
/* The element data object stored under key in a table of vis_ElemDat, its
 * values one entity after another; nothing when key is absent. */
void vdm_GatherElemDat(vsy_HashTable* elemdats, int key, int dbl, float* floats, double* doubles);
/* "PARAMETER.INT.T" of 200 ints: the grid function's node and element counts
 * and zeros. */
void vdm_DataFunWriteParams(vdm_DataFun* df, vis_GridFun* gridfun);

/* precision 0 (as "X.N" is stored), 2 single or 4 double; reorder non-zero
 * puts the corners of quadratic elements stored corner-midside-corner
 * first. */
void vdm_DataFunLoadConnect(vdm_DataFun* df, vdm_Library* library, int precision,
                            vis_Connect** connect, const char* caller, int* ierr, int reorder);
/* One association type with its continuations "NAME:1", "NAME:2" ...; work
 * holds numnode (numelem) ints. A NULL name does nothing. 0 or the code
 * reported under caller. */
int vdm_DataFunLoadNodeAssoc(vdm_DataFun* df, vdm_Library* library, vis_Connect* connect,
                             const char* name, int type, int* work, const char* caller);
int vdm_DataFunLoadElemAssoc(vdm_DataFun* df, vdm_Library* library, vis_Connect* connect,
                             const char* name, int type, int* work, const char* caller);
/* Edge (enttype 2) or face (3) values of association type from the triples
 * of "BASE.ELEM.EDGE.T" (".ELEM.FACE.T") and continuations. */
int vdm_DataFunLoadElemEntAssoc(vdm_DataFun* df, vdm_Library* library, vis_Connect* connect,
                                const char* name, int enttype, int type, const char* caller);
int vdm_DataFunLoadElemNorm(vdm_DataFun* df, vdm_Library* library, vis_Connect* connect,
                            const char* caller);
int vdm_DataFunLoadElemTang(vdm_DataFun* df, vdm_Library* library, vis_Connect* connect,
                            const char* caller);
/* Corners first for quadratic triangles, quadrilaterals, tetrahedra, wedges
 * and hexahedra (6, 8, 10, 15, 20 nodes); another shape leaves nodes as it
 * is. */
void vdm_ReorderQuadNodes(int shape, const int* stored, int* nodes);

#ifdef __cplusplus
}
#endif
