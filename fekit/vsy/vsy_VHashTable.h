#ifndef VSY_VHASHTABLE_H
#define VSY_VHASHTABLE_H

/* vsy_VHashTable: open-addressing table from a key of 2 or 3 ints to a data
   pointer (NULL included). Absent keys answer NULL. Grows past half load to
   vsy_HashSize of its size; iterates in slot order. Data pointers stay the
   caller's.

   Errors: stored in the table and reported under the function's name.
   vsy_VHashTableEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_VHashTable vsy_VHashTable;

/* NULL after reporting "Creation Failure" (code 4) when memory runs out. */
vsy_VHashTable* vsy_VHashTableBegin(void);
void vsy_VHashTableEnd(vsy_VHashTable* p);
int vsy_VHashTableError(vsy_VHashTable* p);

/* k must be 2 or 3 (else code 1 "size= %d", nothing changes); drops all
   entries and allocates vsy_HashSize(max(n,5)) slots (code 4 "nument= %d"
   when memory runs out). */
void vsy_VHashTableDef(vsy_VHashTable* p, int k, int n);
void vsy_VHashTableInq(vsy_VHashTable* p, int* k, int* highwater);
void vsy_VHashTableCount(vsy_VHashTable* p, int* count);

/* key points to k ints. A table never given a key length reports
   "size= %d" and stores nothing; no free slot: code 13
   "Slot search, key= [%d...]". */
void vsy_VHashTableInsert(vsy_VHashTable* p, const int* key, void* data);
void vsy_VHashTableLookup(vsy_VHashTable* p, const int* key, void** data);
void vsy_VHashTableRemove(vsy_VHashTable* p, const int* key);
void vsy_VHashTableClear(vsy_VHashTable* p);

void vsy_VHashTableInitIter(vsy_VHashTable* p);
/* Writes the k key ints and the data; zeros and NULL at the end. */
void vsy_VHashTableNextIter(vsy_VHashTable* p, int* key, void** data);
void vsy_VHashTableForEach(vsy_VHashTable* p, void (*func)(void*));

/* Writes the table to standard output. */
void vsy_VHashTablePrint(vsy_VHashTable* p);

#ifdef __cplusplus
}
#endif

#endif
