#pragma once
/* vsy_ADTree: alternating digital tree over a fixed bounding box, holding
 * points (type 1) or axis-aligned boxes (type 2), each with a nonzero integer
 * key. Every item is one node; its place follows from the cell it falls in:
 * at depth k the cell is halved along coordinate k mod ndim (3 for points, 6
 * for boxes taken as points (min, max)), items below the midpoint going low.
 *
 * Searches collect the keys within the tolerance (default 0.0001) of a point
 * or a box, inclusive, in depth-first order (a node before its children, low
 * before high); NextResult/NextKey hand them out, 0 at the end.
 *
 * Failures store their code (vsy_ADTreeError reads and clears it), report
 * under the function's name and leave the tree unchanged:
 *   Construct      NULL record: 4 "Creation Failure" under "ADTree"
 *   Def            2 "type= %d"
 *   InsertPoint    wrong tree type: 8 ""; key 0: 1 "key= %d"; key in use:
 *                  8 "Insert existing index= %d"; outside the bounds: 8
 *                  "Insert outside bounds, key= %d"
 *   InsertExtent   as InsertPoint with "Insert existing key= %d"
 *   Remove         key 0: 1 "key= %d"; key not stored: 8 "key= %d"
 *   SetParami/d, GetInteger   2 "type= %d"
 * Walks keep their own stack, so a deep tree (many equal points) cannot
 * exhaust the call stack. vsy_ADTreeEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_ADTree vsy_ADTree;

vsy_ADTree* vsy_ADTreeBegin(void);
void vsy_ADTreeConstruct(vsy_ADTree* t);
void vsy_ADTreeEnd(vsy_ADTree* t);
void vsy_ADTreeDestruct(vsy_ADTree* t);
int vsy_ADTreeError(vsy_ADTree* t);
/* (Re)defines an empty tree of type 1 or 2 for about nument items. */
void vsy_ADTreeDef(vsy_ADTree* t, int type, int nument, const double lower[3],
                   const double upper[3]);
void vsy_ADTreeInq(vsy_ADTree* t, int* type, int* slots, double lower[3], double upper[3]);
/* type 2: exhaustive searches (every node visited). */
void vsy_DataTableSetParami(vsy_ADTree* t, int type, int value);
/* type 1: the search tolerance. */
void vsy_DataTableSetParamd(vsy_ADTree* t, int type, double value);
void vsy_ADTreeInsertPoint(vsy_ADTree* t, int key, const double x[3]);
void vsy_ADTreeInsertExtent(vsy_ADTree* t, int key, const double min[3], const double max[3]);
void vsy_ADTreeInsertCorners(vsy_ADTree* t, int key, const double a[3], const double b[3]);
void vsy_ADTreeInsertBounds(vsy_ADTree* t, int key, int n, const double (*points)[3]);
void vsy_ADTreeSearchPoint(vsy_ADTree* t, const double x[3]);
void vsy_ADTreeSearchExtent(vsy_ADTree* t, const double min[3], const double max[3]);
void vsy_ADTreeNextResult(vsy_ADTree* t, int* key);
void vsy_ADTreeNextKey(vsy_ADTree* t, int* key);
void vsy_ADTreeRemove(vsy_ADTree* t, int key);
/* type 1: keys found by the last search; type 2: nodes it visited. */
void vsy_ADTreeGetInteger(vsy_ADTree* t, int type, int* value);
/* Consistency walk, messages on standard output. */
void vsy_ADTreeCheck(vsy_ADTree* t);
/* Dump to the kit print stream. */
void vsy_ADTreePrint(vsy_ADTree* t);

#ifdef __cplusplus
}
#endif
