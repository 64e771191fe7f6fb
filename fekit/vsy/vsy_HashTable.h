#ifndef VSY_HASHTABLE_H
#define VSY_HASHTABLE_H

/* vsy_HashTable: open-addressing table from an int key to a data pointer.

   Key 0 never occupies a slot; it is kept aside. The table grows by itself
   when more than half its slots are taken, answers absent keys with NULL,
   and iterates in slot order (InitIter) or ascending key order
   (InitIterOrder, key 0 first). The data pointers stay the caller's.

   Errors: a failing call stores its SYS_ERROR_ code in the table and calls
   the kit error handler with its own name; the table stays usable.
   vsy_HashTableEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_HashTable vsy_HashTable;

/* NULL after reporting "Creation Failure" (code 4) when memory runs out. */
vsy_HashTable* vsy_HashTableBegin(void);
void vsy_HashTableEnd(vsy_HashTable* p);
int vsy_HashTableError(vsy_HashTable* p);

/* Drops all entries and allocates 2*max(n,5)+1 empty slots.
   Code 4 "nument= %d" when that fails; the table then has no slots. */
void vsy_HashTableDef(vsy_HashTable* p, int n);
void vsy_HashTableCount(vsy_HashTable* p, int* count);
void vsy_HashTableHighWater(vsy_HashTable* p, int* highwater);
void vsy_HashTableMaxKey(vsy_HashTable* p, int* maxkey);
/* Key 0 first when present, then every slot key in slot order; keys must
   hold the entry count. */
void vsy_HashTableAllKeys(vsy_HashTable* p, int* keys);

/* Stores or replaces. Code 8 "Slot search, key= %d" when no slot is free
   on the probe path (only possible after a failed growth). */
void vsy_HashTableInsert(vsy_HashTable* p, int key, void* data);
void vsy_HashTableLookup(vsy_HashTable* p, int key, void** data);
void vsy_HashTableRemove(vsy_HashTable* p, int key);
void vsy_HashTableClear(vsy_HashTable* p);

/* One iteration at a time; NextIter gives key 0 and NULL at the end. No
   Insert or Remove between InitIterOrder and the end of that iteration. */
void vsy_HashTableInitIter(vsy_HashTable* p);
void vsy_HashTableInitIterOrder(vsy_HashTable* p);
void vsy_HashTableNextIter(vsy_HashTable* p, int* key, void** data);
/* Calls func once with every stored data pointer that is not NULL. */
void vsy_HashTableForEach(vsy_HashTable* p, void (*func)(void*));

#ifdef __cplusplus
}
#endif

#endif
