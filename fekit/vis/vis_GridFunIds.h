#ifndef VIS_GRIDFUNIDS_H
#define VIS_GRIDFUNIDS_H
/* The numbers a model writer gives its nodes and elements: the user ids
   (association 10) read through a grid function's slots 1, 6 and 7 when
   they are unique, else the 1-based entity indices. And the lookup of an id
   table equal to a given one among the tables a writer holds. Nothing here
   reports errors. */

#ifdef __cplusplus
extern "C" {
#endif

struct vis_GridFun;
struct vis_IdTran;
struct vsy_HashTable;

/* Node and element flags: 1 when a user id repeats, else 0 (also for an
   empty model). Each scan stops at the first repeated id. */
void vis_GridFunIdDups(struct vis_GridFun* gridfun, int* nodeflag, int* elemflag);
/* Flag set: the indices themselves. Flag clear: the user id of each non-zero
   index; positions holding index 0 keep their former content. */
void vis_GridFunNodeIds(struct vis_GridFun* gridfun, int nodeflag, int n, const int* indices,
                        int* numbers);
/* Flag clear: the user ids of all n elements in one query. Flag set: the
   indices themselves (nothing is copied when indices and numbers are one
   array). */
void vis_GridFunElemIds(struct vis_GridFun* gridfun, int elemflag, int n, const int* indices,
                        int* numbers);
/* The first id table, in the hash table's slot order, of the same entity
   type and subtype whose contents equal idtran; NULL when none. */
void vis_IdTranFindEqual(struct vsy_HashTable* tables, struct vis_IdTran* idtran,
                         struct vis_IdTran** found);

#ifdef __cplusplus
}
#endif

#endif
