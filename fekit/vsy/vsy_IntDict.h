#ifndef VSY_INTDICT_H
#define VSY_INTDICT_H

/* vsy_IntDict: hash table from a name to a nonzero int (0 answers absent
   names and cannot be stored). Same slots, growth and iteration orders as
   vsy_Dictionary; names compare exactly; there is no removal.

   Errors are stored in the dictionary and reported under the function's
   name. vsy_IntDictEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_IntDict vsy_IntDict;

/* NULL after reporting "Creation Failure" (code 4) when memory runs out. */
vsy_IntDict* vsy_IntDictBegin(void);
void vsy_IntDictEnd(vsy_IntDict* p);
int vsy_IntDictError(vsy_IntDict* p);

void vsy_IntDictDef(vsy_IntDict* p, int n);
void vsy_IntDictCount(vsy_IntDict* p, int* count);
void vsy_IntDictHighWater(vsy_IntDict* p, int* highwater);

/* Value 0: code 1 "name= %s, value= %d"; the name copy fails: code 4
   "name= %s"; no empty slot: code 13 "Slot search, name= %s". */
void vsy_IntDictInsert(vsy_IntDict* p, const char* name, int value);
void vsy_IntDictLookup(vsy_IntDict* p, const char* name, int* value);
void vsy_IntDictClear(vsy_IntDict* p);

void vsy_IntDictInitIter(vsy_IntDict* p);
void vsy_IntDictInitIterOrder(vsy_IntDict* p);
/* Name NULL and 0 at the end. */
void vsy_IntDictNextIter(vsy_IntDict* p, const char** name, int* value);
/* Writes the dictionary to standard output. */
void vsy_IntDictPrint(vsy_IntDict* p);

#ifdef __cplusplus
}
#endif

#endif
