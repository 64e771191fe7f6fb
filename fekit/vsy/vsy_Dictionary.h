#ifndef VSY_DICTIONARY_H
#define VSY_DICTIONARY_H

/* vsy_Dictionary: hash table from a name to a data pointer.

   Double hashing over a table of vsy_HashSize slots; the dictionary keeps
   its own copies of the names, grows past half load (257 slots at first,
   then 559, ...), and iterates in slot order (InitIter) or ascending byte
   order of the names (InitIterOrder). Names may compare ignoring case
   (SetParami type 2, set before the first Insert). Data pointers stay the
   caller's; absent names answer NULL.

   Names handed out by NextIter stay valid until that entry is removed or the
   dictionary is cleared, redefined or grows. No Insert or Remove between
   InitIterOrder and the end of that iteration.

   Errors are stored in the dictionary and reported under the function's
   name. vsy_DictionaryEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_Dictionary vsy_Dictionary;

/* NULL after reporting "Creation Failure" (code 4) when memory runs out. */
vsy_Dictionary* vsy_DictionaryBegin(void);
void vsy_DictionaryEnd(vsy_Dictionary* p);
int vsy_DictionaryError(vsy_Dictionary* p);

/* Drops all names; vsy_HashSize(max(n,128)) empty slots (code 4
   "nument= %d" when memory runs out; the dictionary then has no slots). */
void vsy_DictionaryDef(vsy_Dictionary* p, int n);
/* type 2: nonzero compares names ignoring case; other types: code 2. */
void vsy_DictionarySetParami(vsy_Dictionary* p, int type, int value);
void vsy_DictionaryCount(vsy_Dictionary* p, int* count);
void vsy_DictionaryHighWater(vsy_Dictionary* p, int* highwater);

/* Stores a copy of the name, or replaces the data of a stored name (whose
   spelling stays). Code 4 "name= %s" when the copy cannot be made, 13
   "Slot search, name= %s" when no slot is free. */
void vsy_DictionaryInsert(vsy_Dictionary* p, const char* name, void* data);
void vsy_DictionaryLookup(vsy_Dictionary* p, const char* name, void** data);
void vsy_DictionaryRemove(vsy_Dictionary* p, const char* name);
void vsy_DictionaryClear(vsy_Dictionary* p);

void vsy_DictionaryInitIter(vsy_Dictionary* p);
void vsy_DictionaryInitIterOrder(vsy_Dictionary* p);
/* Name NULL and data NULL at the end. */
void vsy_DictionaryNextIter(vsy_Dictionary* p, const char** name, void** data);
/* Calls func with every stored data pointer that is not NULL, slot order. */
void vsy_DictionaryForEach(vsy_Dictionary* p, void (*func)(void*));
/* Writes the dictionary to standard output. */
void vsy_DictionaryPrint(vsy_Dictionary* p);

#ifdef __cplusplus
}
#endif

#endif
