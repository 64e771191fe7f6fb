#ifndef VIS_CHASH_H
#define VIS_CHASH_H

/* vis_CHash: int values for the children (faces or edges, numbered from 1)
   of entities (numbered from 1). Only entities that received a value cost
   memory: each has a chain of {child number, value} records, kept in
   insertion order, reached through a vsy_HashTable on the entity index.

   Every access function refuses an index or child number below 1 with code
   1 "index= %d, no= %d" (stored) and changes nothing. When memory for a
   block of records cannot be had, code 4 is stored and reported with an
   empty message and nothing is stored. vis_CHashEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_CHash vis_CHash;

/* NULL after reporting "Creation Failure" (code 4) when memory runs out. */
vis_CHash* vis_CHashBegin(void);
void vis_CHashEnd(vis_CHash* p);
int vis_CHashError(vis_CHash* p);

/* Replaces the first value of the child, else stores a new one. */
void vis_CHashSet(vis_CHash* p, int index, int no, int value);
/* Adds a value of the child even if it has values already. */
void vis_CHashAdd(vis_CHash* p, int index, int no, int value);
/* As Add unless the child holds that value already. */
void vis_CHashUni(vis_CHash* p, int index, int no, int value);

/* First value of the child; 0 when none. */
void vis_CHashGet(vis_CHash* p, int index, int no, int* value);
/* Number of values of the child; an entity without any value gives 1. */
void vis_CHashNum(vis_CHash* p, int index, int no, int* n);
/* Values of the child in insertion order; an entity without any value gives
   n = 1 and the value 0. values must hold vis_CHashNum entries. */
void vis_CHashAll(vis_CHash* p, int index, int no, int* n, int* values);
/* Removes every value of the child; the entity's other children stay. */
void vis_CHashDel(vis_CHash* p, int index, int no);

/* Writes the hash to the kit print stream. */
void vis_CHashPrint(vis_CHash* p);

#ifdef __cplusplus
}
#endif

#endif
