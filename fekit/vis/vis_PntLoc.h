#pragma once
/* vis_PntLoc: finds coincident points - points of one set within a tolerance
 * of each other (FindDupe) or of query points (SearchId) - by a sorted
 * projection onto one fixed direction. It owns no coordinates: it asks the
 * caller's coordinate callback for them (again during every scan, so the
 * coordinate object must stay unchanged) and hands each result to the id
 * callback as (point, matched point), 0 meaning none.
 *
 * Two points match when they differ by at most the tolerance (default 0.001)
 * in every coordinate. Modes: 1 the nearest match, 2 the match with the
 * lowest number, 3 the first match found. All geometry is single precision.
 *
 * Failures store their code (vis_PntLocError reads and clears it), report
 * under the function's name and change nothing else:
 *   Begin            4 "Creation Failure" under "PntLoc", NULL
 *   SetCoordFunc(dv) n < 1: 1 ""; allocation fails: 4 "" (no points)
 *   SetIdFunc        a NULL callback or object: 5 ""
 *   SearchId         mode outside 1-3: 2 "type= %d"; no points: 8 "";
 *                    no id callback: 5 "" under "vis_PntLoc_SearchVpId"
 *   FindDupe         no id callback: 5 ""; mode outside 1-3: 2 "type= %d"
 * vis_PntLocEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_PntLoc vis_PntLoc;

typedef void (*vis_PntLocCoordFunc)(void* obj, int n, int* ids, float (*x)[3]);
typedef void (*vis_PntLocCoordFuncdv)(void* obj, int n, int* ids, double (*x)[3]);
typedef void (*vis_PntLocMaskFunc)(void* obj, int id, int* flag);
typedef void (*vis_PntLocIdFunc)(void* obj, int id, int match);

vis_PntLoc* vis_PntLocBegin(void);
void vis_PntLocEnd(vis_PntLoc* p);
int vis_PntLocError(vis_PntLoc* p);
void vis_PntLocSetTol(vis_PntLoc* p, float tol);
/* Stores the n points' callback and builds the projections at once. */
void vis_PntLocSetCoordFunc(vis_PntLoc* p, int n, vis_PntLocCoordFunc func, void* obj);
void vis_PntLocSetCoordFuncdv(vis_PntLoc* p, int n, vis_PntLocCoordFuncdv func, void* obj);
/* A NULL object switches the mask off. */
void vis_PntLocSetMaskFunc(vis_PntLoc* p, vis_PntLocMaskFunc func, void* obj);
void vis_PntLocSetIdFunc(vis_PntLoc* p, vis_PntLocIdFunc func, void* obj);
/* Results for query points 1..count. */
void vis_PntLocSearchId(vis_PntLoc* p, int mode, int count, const float (*points)[3]);
/* Results for every stored point (a point is never its own duplicate). */
void vis_PntLocFindDupe(vis_PntLoc* p, int mode);

#ifdef __cplusplus
}
#endif
