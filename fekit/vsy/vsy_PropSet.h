#ifndef VSY_PROPSET_H
#define VSY_PROPSET_H

/* vsy_PropSet: named, typed values kept as private copies in a dictionary.
   Storing a name again replaces its value. Types are the kit data type
   codes: 1 int, 2 float, 4 double, 5 text, 8 object pointer (the pointer
   value; the object stays the caller's), 10 8-byte integer.

   Reading copies into the caller's buffer only what fits it: a single-value
   getter copies a value of exactly its own size, a vector getter at most
   maxcount values, the text getter at most maxlen bytes with the
   terminator. A stored value of another type, or one that does not fit, is
   not copied and is reported as code 1 "name= %s" (stored). An absent name is no error: the
   output stays as it was.

   Allocation failures: code 4 under "vsy_PropSet_Insert"; the name then has
   no value. vsy_PropSetEnd(NULL) does nothing. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_PropSet vsy_PropSet;

/* NULL after reporting "Creation Failure" (code 4) when memory runs out. */
vsy_PropSet* vsy_PropSetBegin(void);
void vsy_PropSetEnd(vsy_PropSet* p);
/* The set's error code, or when that is 0 the dictionary's; both cleared. */
int vsy_PropSetError(vsy_PropSet* p);
/* Sizes the dictionary for n names. */
void vsy_PropSetDef(vsy_PropSet* p, int n);
void vsy_PropSetCount(vsy_PropSet* p, int* count);
void vsy_PropSetHighWater(vsy_PropSet* p, int* highwater);

void vsy_PropSetInteger(vsy_PropSet* p, const char* name, int value);
void vsy_PropSetFloat(vsy_PropSet* p, const char* name, float value);
void vsy_PropSetDouble(vsy_PropSet* p, const char* name, double value);
void vsy_PropSetLong(vsy_PropSet* p, const char* name, int64_t value);
void vsy_PropSetObject(vsy_PropSet* p, const char* name, void* object);
void vsy_PropSetIntegerv(vsy_PropSet* p, const char* name, int count, const int* values);
void vsy_PropSetFloatv(vsy_PropSet* p, const char* name, int count, const float* values);
void vsy_PropSetDoublev(vsy_PropSet* p, const char* name, int count, const double* values);
void vsy_PropSetLongv(vsy_PropSet* p, const char* name, int count, const int64_t* values);
void vsy_PropSetObjectv(vsy_PropSet* p, const char* name, int count, void* const* objects);
void vsy_PropSetString(vsy_PropSet* p, const char* name, const char* text);

void vsy_PropSetGetInteger(vsy_PropSet* p, const char* name, int* value);
void vsy_PropSetGetFloat(vsy_PropSet* p, const char* name, float* value);
void vsy_PropSetGetDouble(vsy_PropSet* p, const char* name, double* value);
void vsy_PropSetGetLong(vsy_PropSet* p, const char* name, int64_t* value);
void vsy_PropSetGetObject(vsy_PropSet* p, const char* name, void** object);
void vsy_PropSetGetIntegerv(vsy_PropSet* p, const char* name, int maxcount, int* values);
void vsy_PropSetGetFloatv(vsy_PropSet* p, const char* name, int maxcount, float* values);
void vsy_PropSetGetDoublev(vsy_PropSet* p, const char* name, int maxcount, double* values);
void vsy_PropSetGetLongv(vsy_PropSet* p, const char* name, int maxcount, int64_t* values);
void vsy_PropSetGetObjectv(vsy_PropSet* p, const char* name, int maxcount, void** objects);
/* maxlen: size of the caller's buffer, terminator included. */
void vsy_PropSetGetString(vsy_PropSet* p, const char* name, int maxlen, char* text);

/* Header of the stored value: type, count and byte length; 0, 0, 0 when the
   name is absent. */
void vsy_PropSetInq(vsy_PropSet* p, const char* name, int* type, int* count, int* len);
void vsy_PropSetDelete(vsy_PropSet* p, const char* name);
void vsy_PropSetClear(vsy_PropSet* p);

/* The names in the dictionary's slot order; NULL at the end. */
void vsy_PropSetInitIter(vsy_PropSet* p);
void vsy_PropSetNextIter(vsy_PropSet* p, const char** name);

/* Stores a copy of every property of the source, replacing names already
   present. Copying a set onto itself does nothing. */
void vsy_PropSetCopy(vsy_PropSet* p, vsy_PropSet* source);

#ifdef __cplusplus
}
#endif

#endif
