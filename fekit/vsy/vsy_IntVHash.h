#ifndef VSY_INTVHASH_H
#define VSY_INTVHASH_H

/* vsy_IntVHash: open-addressing table from a key of k ints to an int value.

   The all-zero key is kept aside like key 0 of vsy_HashTable. Absent keys
   answer 0. Grows past half load, iterates in slot order (the all-zero key
   first). Slot 0 of the table is never used.

   Errors: stored in the table and reported under the function's name.
   vsy_IntVHashEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_IntVHash vsy_IntVHash;

/* NULL after reporting "Creation Failure" (code 4) when memory runs out. */
vsy_IntVHash* vsy_IntVHashBegin(void);
void vsy_IntVHashEnd(vsy_IntVHash* p);
int vsy_IntVHashError(vsy_IntVHash* p);

/* Key length k (below 1 becomes 1) and 2*max(n,5)+1 slots; drops all
   entries. Code 4 "nument= %d" when memory runs out. */
void vsy_IntVHashDef(vsy_IntVHash* p, int k, int n);
void vsy_IntVHashInq(vsy_IntVHash* p, int* k, int* highwater);
void vsy_IntVHashCount(vsy_IntVHash* p, int* count);

/* key points to k ints. Code 8 "No slot available" when the probe finds no
   free slot (only after a failed growth). */
void vsy_IntVHashInsert(vsy_IntVHash* p, const int* key, int value);
void vsy_IntVHashLookup(vsy_IntVHash* p, const int* key, int* value);
void vsy_IntVHashRemove(vsy_IntVHash* p, const int* key);
void vsy_IntVHashClear(vsy_IntVHash* p);

void vsy_IntVHashInitIter(vsy_IntVHash* p);
/* Writes the k key ints and the value; zeros and 0 at the end. */
void vsy_IntVHashNextIter(vsy_IntVHash* p, int* key, int* value);

/* Writes the entries to standard output, stopping at a value of 0. */
void vsy_IntVHashPrint(vsy_IntVHash* p);

#ifdef __cplusplus
}
#endif

#endif
