#ifndef VSY_INTHASH_H
#define VSY_INTHASH_H

/* vsy_IntHash: open-addressing table from an int key to an int value.

   A slot is empty when its value equals the table's null value (0 unless
   set), so that value cannot be stored; absent keys answer it. Key 0 is an
   ordinary key. There is no removal. The table grows by itself past half
   load and iterates in slot order.

   Errors: a failing call stores its SYS_ERROR_ code and calls the kit error
   handler with its own name; the table stays usable. vsy_IntHashEnd(NULL)
   does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_IntHash vsy_IntHash;

/* NULL after reporting "Creation Failure" (code 4) when memory runs out. */
vsy_IntHash* vsy_IntHashBegin(void);
void vsy_IntHashEnd(vsy_IntHash* p);
int vsy_IntHashError(vsy_IntHash* p);

/* Drops all entries and allocates 2*max(n,5)+1 empty slots (code 4,
   "nument= %d", when that fails). */
void vsy_IntHashDef(vsy_IntHash* p, int n);
/* type 1: the null value (set it before the table is defined); other types
   report code 2 "type= %d". */
void vsy_IntHashSetParami(vsy_IntHash* p, int type, int value);
void vsy_IntHashCount(vsy_IntHash* p, int* count);
void vsy_IntHashHighWater(vsy_IntHash* p, int* highwater);
/* Over live keys other than 0, in slot order; MaxKey is 0 when none is
   positive. */
void vsy_IntHashMaxKey(vsy_IntHash* p, int* maxkey);
void vsy_IntHashAllKeys(vsy_IntHash* p, int* keys);

/* Stores or replaces. A value equal to the null value: code 1
   "key= %d, value= %d"; no empty slot: code 7 "key= %d". */
void vsy_IntHashInsert(vsy_IntHash* p, int key, int value);
void vsy_IntHashLookup(vsy_IntHash* p, int key, int* value);
void vsy_IntHashClear(vsy_IntHash* p);
/* The first key from the hint (initially 1) upwards that is absent; the
   same key comes back until it is inserted. */
void vsy_IntHashFreeKey(vsy_IntHash* p, int* key);

void vsy_IntHashInitIter(vsy_IntHash* p);
/* Slot order; key 0 and the null value at the end. */
void vsy_IntHashNextIter(vsy_IntHash* p, int* key, int* value);

/* Name of at most 80 characters (longer ones are cut). GetName copies it
   into a buffer of at least 81 bytes, or the empty text. */
void vsy_IntHashSetName(vsy_IntHash* p, const char* name);
void vsy_IntHashGetName(vsy_IntHash* p, char* name);

/* Writes the table to standard output. */
void vsy_IntHashPrint(vsy_IntHash* p);

#ifdef __cplusplus
}
#endif

#endif
