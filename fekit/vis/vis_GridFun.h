#ifndef VIS_GRIDFUN_H
#define VIS_GRIDFUN_H
#include <stdint.h>
/* vis_GridFun: a table of query callbacks through which kit algorithms ask
   questions of a mesh without knowing what holds it. Each question has a
   fixed slot code 1 to 30; every callback receives the table's object first.
   The table owns nothing: neither the object nor the functions.

   Slots (arguments after the object):
     1 Number (enttype, &n)            2 Topology (id, &shape, &i, &j, &k)
     3 ElemNode (id, &n, nodes)        4 MaxElemNode (&n)
     5 Coords (n, ids, float xyz)      6 NodeAssoc (type, n, ids, aids)
     7 ElemAssoc (type, n, ids, aids)  8 ElemNum (enttype, id, &n)
     9 ElemCon (enttype, id, no, &n, nodes)
    10 ElemTopo (enttype, id, no, &shape, &i, &j)
    11 ElemAdj (enttype, id, no, &n, elems)
    12 MaxNodeElem (&n)                13 NodeElem (id, &n, elems)
    14 Extent (group, float box)       15 ElemCnn (enttype, id, no, &n, pos)
    16 CommonElem (n, nodes, &n, elems) 17 Coordsdv (n, ids, double xyz)
    18 LngElemNode (&int64)            19 Error () -> int
    20 ElemNodeSize (id, &n)           21 NumNodeElem (id, &n)
    22 ElemCorn (enttype, id, no, &n, pos)
    23 IndElemNode (id, &int64)        24 Dimension (&ndim)
    25 Extentdv (group, double box)    26 ElemEntAssoc (type, enttype, id, no, &aid)
    27 NodeAdj (id, &n, nodes)         28 NumEIP (id, &n)
    29 LngEIP (&int64)                 30 IndEIP (id, &int64)

   Set and Get with a code outside 1..30 store code 2 and report "type= %d"
   under their own names; nothing changes. vis_GridFunEnd(NULL) does
   nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_GridFun vis_GridFun;

/* Slots hold functions of differing signatures; callers cast to and from
   this type (see the table above). */
typedef void (*vis_GridFunSlot)(void);

/* NULL after reporting "Creation Failure" (code 4) under "GridFun". */
vis_GridFun* vis_GridFunBegin(void);
void vis_GridFunEnd(vis_GridFun* p);
void vis_GridFunConstruct(vis_GridFun* p);
void vis_GridFunDestruct(vis_GridFun* p);
/* Slot 19 answers first when set and nonzero (the table's own code then
   stays); otherwise the table's own code, which is cleared. */
int vis_GridFunError(vis_GridFun* p);
/* Empties every slot. */
void vis_GridFunInit(vis_GridFun* p);
void vis_GridFunSet(vis_GridFun* p, int code, vis_GridFunSlot func);
void vis_GridFunGet(vis_GridFun* p, int code, vis_GridFunSlot* func);
void vis_GridFunSetObj(vis_GridFun* p, void* object);
void vis_GridFunGetObj(vis_GridFun* p, void** object);
/* The object and every slot of the source; not the error code. */
void vis_GridFunCopy(vis_GridFun* p, vis_GridFun* from);

/* Work arrays of n values of size bytes for every node of the largest
   element (slot 4) or for every element at the busiest node (slot 12). The
   size is computed in 64 bits; NULL when it does not fit or memory runs
   out. The slot must be set. */
void vis_GridFunMallocElemNode(vis_GridFun* p, int n, int size, void** ptr);
void vis_GridFunFreeElemNode(vis_GridFun* p, void* ptr);
void vis_GridFunMallocNodeElem(vis_GridFun* p, int n, int size, void** ptr);
void vis_GridFunFreeNodeElem(vis_GridFun* p, void* ptr);

/* One call per slot (19 only through vis_GridFunError): the slot's function
   with the table's object first. The slot must be set. */
struct vis_Group;
void vis_GridFunNumber(vis_GridFun* p, int enttype, int* num);
void vis_GridFunTopology(vis_GridFun* p, int id, int* shape, int* maxi, int* maxj, int* maxk);
void vis_GridFunElemNode(vis_GridFun* p, int id, int* num, int* nodes);
void vis_GridFunMaxElemNode(vis_GridFun* p, int* num);
void vis_GridFunCoords(vis_GridFun* p, int n, const int* ids, float* xyz);
void vis_GridFunNodeAssoc(vis_GridFun* p, int type, int n, const int* ids, int* aids);
void vis_GridFunElemAssoc(vis_GridFun* p, int type, int n, const int* ids, int* aids);
void vis_GridFunElemNum(vis_GridFun* p, int enttype, int id, int* num);
void vis_GridFunElemCon(vis_GridFun* p, int enttype, int id, int no, int* num, int* nodes);
void vis_GridFunElemTopo(vis_GridFun* p, int enttype, int id, int no, int* shape, int* maxi,
                         int* maxj);
void vis_GridFunElemAdj(vis_GridFun* p, int enttype, int id, int no, int* num, int* elems);
void vis_GridFunMaxNodeElem(vis_GridFun* p, int* num);
void vis_GridFunNodeElem(vis_GridFun* p, int id, int* num, int* elems);
void vis_GridFunExtent(vis_GridFun* p, struct vis_Group* group, float ext[6]);
void vis_GridFunElemCnn(vis_GridFun* p, int enttype, int id, int no, int* num, int* pos);
void vis_GridFunCommonElem(vis_GridFun* p, int n, const int* nodes, int* num, int* elems);
void vis_GridFunCoordsdv(vis_GridFun* p, int n, const int* ids, double* xyz);
void vis_GridFunLngElemNode(vis_GridFun* p, int64_t* lng);
void vis_GridFunElemNodeSize(vis_GridFun* p, int id, int* num);
void vis_GridFunNumNodeElem(vis_GridFun* p, int id, int* num);
void vis_GridFunElemCorn(vis_GridFun* p, int enttype, int id, int no, int* num, int* nodes);
void vis_GridFunIndElemNode(vis_GridFun* p, int id, int64_t* ind);
void vis_GridFunDimension(vis_GridFun* p, int* ndim);
void vis_GridFunExtentdv(vis_GridFun* p, struct vis_Group* group, double ext[6]);
void vis_GridFunElemEntAssoc(vis_GridFun* p, int type, int enttype, int id, int no, int* aid);
void vis_GridFunNodeAdj(vis_GridFun* p, int id, int* num, int* nodes);
void vis_GridFunNumEIP(vis_GridFun* p, int id, int* num);
void vis_GridFunLngEIP(vis_GridFun* p, int64_t* lng);
void vis_GridFunIndEIP(vis_GridFun* p, int id, int64_t* ind);

/* One setter per slot, stored without checks. */
void vis_GridFunSetNumber(vis_GridFun* p, vis_GridFunSlot func);
void vis_GridFunSetTopology(vis_GridFun* p, vis_GridFunSlot func);
void vis_GridFunSetElemNode(vis_GridFun* p, vis_GridFunSlot func);
void vis_GridFunSetMaxElemNode(vis_GridFun* p, vis_GridFunSlot func);
void vis_GridFunSetCoords(vis_GridFun* p, vis_GridFunSlot func);
void vis_GridFunSetNodeAssoc(vis_GridFun* p, vis_GridFunSlot func);
void vis_GridFunSetElemAssoc(vis_GridFun* p, vis_GridFunSlot func);
void vis_GridFunSetElemNum(vis_GridFun* p, vis_GridFunSlot func);
void vis_GridFunSetElemCon(vis_GridFun* p, vis_GridFunSlot func);
void vis_GridFunSetElemTopo(vis_GridFun* p, vis_GridFunSlot func);
void vis_GridFunSetElemAdj(vis_GridFun* p, vis_GridFunSlot func);
void vis_GridFunSetMaxNodeElem(vis_GridFun* p, vis_GridFunSlot func);
void vis_GridFunSetNodeElem(vis_GridFun* p, vis_GridFunSlot func);
void vis_GridFunSetExtent(vis_GridFun* p, vis_GridFunSlot func);
void vis_GridFunSetElemCnn(vis_GridFun* p, vis_GridFunSlot func);
void vis_GridFunSetCommonElem(vis_GridFun* p, vis_GridFunSlot func);
void vis_GridFunSetCoordsdv(vis_GridFun* p, vis_GridFunSlot func);
void vis_GridFunSetLngElemNode(vis_GridFun* p, vis_GridFunSlot func);
void vis_GridFunSetError(vis_GridFun* p, vis_GridFunSlot func);
void vis_GridFunSetElemNodeSize(vis_GridFun* p, vis_GridFunSlot func);
void vis_GridFunSetNumNodeElem(vis_GridFun* p, vis_GridFunSlot func);
void vis_GridFunSetElemCorn(vis_GridFun* p, vis_GridFunSlot func);
void vis_GridFunSetIndElemNode(vis_GridFun* p, vis_GridFunSlot func);
void vis_GridFunSetDimension(vis_GridFun* p, vis_GridFunSlot func);
void vis_GridFunSetExtentdv(vis_GridFun* p, vis_GridFunSlot func);
void vis_GridFunSetElemEntAssoc(vis_GridFun* p, vis_GridFunSlot func);
void vis_GridFunSetNodeAdj(vis_GridFun* p, vis_GridFunSlot func);
void vis_GridFunSetNumEIP(vis_GridFun* p, vis_GridFunSlot func);
void vis_GridFunSetLngEIP(vis_GridFun* p, vis_GridFunSlot func);
void vis_GridFunSetIndEIP(vis_GridFun* p, vis_GridFunSlot func);

#ifdef __cplusplus
}
#endif

#endif
