#ifndef VIS_GRIDFUN_H
#define VIS_GRIDFUN_H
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

#ifdef __cplusplus
}
#endif

#endif
