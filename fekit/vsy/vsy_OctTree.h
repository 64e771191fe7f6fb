#pragma once
/* vsy_OctTree: bucket octree over a fixed (slightly padded) box. A node keeps
 * the ids it received while it had room and is never split; once it holds
 * threshold ids, later ids go on to the child of their point's octant. A walk
 * for a query point hands out every id stored along that point's octant path,
 * the root's first; the caller tests the candidates.
 *
 * Failures store their code (vsy_OctTreeError reads and clears it), report
 * under the function's name and change nothing:
 *   Construct   NULL record: 4 "Creation Failure" under "OctTree"
 *   Def         1 "threshold= %d"; 1 "xmin[i]= %e, xmax[i]= %e" for an empty
 *               axis; 4 "" when the root cannot be allocated
 *   Insert      8 "Def not called"; 4 "" when a node block cannot be added
 *               (the id is not stored)
 *   RefInit     8 "Def not called"
 *   GetInteger  2 "type= %d"
 * vsy_OctTreeEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_OctTree vsy_OctTree;

vsy_OctTree* vsy_OctTreeBegin(void);
void vsy_OctTreeConstruct(vsy_OctTree* t);
void vsy_OctTreeEnd(vsy_OctTree* t);
void vsy_OctTreeDestruct(vsy_OctTree* t);
int vsy_OctTreeError(vsy_OctTree* t);
void vsy_OctTreeDef(vsy_OctTree* t, const double lower[3], const double upper[3], int threshold);
void vsy_OctTreeInsert(vsy_OctTree* t, int id, const double x[3]);
void vsy_OctTreeRefInit(vsy_OctTree* t, const double x[3]);
/* The next candidate id; 0 at the end (and after it, until RefInit). */
void vsy_OctTreeRefNext(vsy_OctTree* t, int* id);
/* 1 inserts, 2 stored ids, 3 nodes in use including the root. */
void vsy_OctTreeGetInteger(vsy_OctTree* t, int type, int* value);

#ifdef __cplusplus
}
#endif
