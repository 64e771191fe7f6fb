#ifndef VIS_UPROP_H
#define VIS_UPROP_H
/* vis_UProp: user values, named typed arrays (data type 1 integer, 2 real
   stored as double, 3 character) that element, global and solution
   properties and sets carry beside their standard values.

   User value id k (from 1; index i = k - 1) has five items addressed by
   value types: -1000000 + i number of dimensions, -2000000 + i dimensions,
   -3000000 + i name, -4000000 + i data type, -5000000 + i data (the product
   of the dimensions elements, 1 without dimensions).

   Forms name the caller's array: 1 int, 2 float, 3 char, 4 double. Data is
   read and written as the caller's form, converted to and from the data
   type; characters and numbers do not mix (code 8 "Improper data type=
   %d").

   Packed streams (0 index ints, 1 integer ints, 2 double, 3 character
   bytes) hold the user values' part of an owner's streams: 0: -1 and the
   number of values; 1: per value the number of dimensions, the dimensions,
   the data type and integer data; 2: real data; 3: per value the name with
   its NUL and character data. Loading checks every read against the
   stream's count and refuses negative counts and sizes, and products of
   dimensions above 2^22, and more than 65536 values, with code 12 before
   anything is stored.

   Failures store their code (vis_UPropError reads and clears it) and
   report under the function's name, or under the caller's name given to
   the item functions. vis_UPropEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_UProp vis_UProp;

/* NULL after reporting "Creation Failure" (code 4) under "UProp". */
vis_UProp* vis_UPropBegin(void);
void vis_UPropEnd(vis_UProp* p);
int vis_UPropError(vis_UProp* p);

/* Defines user value id (raising the number as needed; a lower id reports
   "Decreasing user number, num= %d" and still goes on) as a one-dimensional
   array of length elements of datatype, named name. */
void vis_UPropSetType(vis_UProp* p, int id, const char* name, int length, int datatype);
/* Name (room for its length + 1), dimensions and data type of id. */
void vis_UPropGetType(vis_UProp* p, int id, char* name, int* dims, int* datatype);

/* Data of user value id (1 to the number: code 1 "id= %d"). The scalar
   setters store element 0 and leave the others as they were. */
void vis_UPropSetValuei(vis_UProp* p, int id, int value);
void vis_UPropSetValuef(vis_UProp* p, int id, float value);
void vis_UPropSetValued(vis_UProp* p, int id, double value);
void vis_UPropSetValueiv(vis_UProp* p, int id, const int* values);
void vis_UPropSetValuefv(vis_UProp* p, int id, const float* values);
void vis_UPropSetValuedv(vis_UProp* p, int id, const double* values);
void vis_UPropSetValuec(vis_UProp* p, int id, const char* text);
void vis_UPropValueInteger(vis_UProp* p, int id, int* values);
void vis_UPropValueFloat(vis_UProp* p, int id, float* values);
void vis_UPropValueDouble(vis_UProp* p, int id, double* values);
void vis_UPropValueString(vis_UProp* p, int id, char* text);

void vis_UPropGetNum(vis_UProp* p, int* num);
/* Raises the number of user values (below the current one: code 1
   "Decreasing user number, num= %d" under caller). */
void vis_UPropSetNum(vis_UProp* p, int num, const char* caller);
/* One item by value type (code 2 "type= %d" outside the items); failures
   under caller. */
void vis_UPropSetItem(vis_UProp* p, int type, int form, const void* source, const char* caller);
void vis_UPropGetItem(vis_UProp* p, int type, int form, void* destination, const char* caller);
/* 1 when the item is defined (0 is written first). */
void vis_UPropValueFlag(vis_UProp* p, int type, int* flag);
void vis_UPropUnSetValue(vis_UProp* p, int type);
/* Length and data type of an item. */
void vis_UPropValueParams(vis_UProp* p, int type, int* length, int* datatype);
/* "User %d data" and the like, with the id; name needs 40 bytes. */
void vis_UPropValueName(vis_UProp* p, int type, char* name);
/* Add the number of defined items to num; ValueTypes also writes their value
   types at types[num ...]. */
void vis_UPropNumValues(vis_UProp* p, int* num);
void vis_UPropValueTypes(vis_UProp* p, int* num, int* types);

/* Adds the length of the user values' part of a stream to num. */
void vis_UPropStreamNum(vis_UProp* p, int stream, int* num);
/* Writes that part from element position of words (int, double or char by
   stream; stream 0 at words itself). */
void vis_UPropStreamSave(vis_UProp* p, int stream, int position, void* words);
/* Reads that part from element position of words, which hold num elements
   (stream 0: the first -1 among num entries precedes the number of user
   values). */
void vis_UPropStreamLoad(vis_UProp* p, int stream, int num, int position, const void* words);

void vis_UPropCopy(vis_UProp* p, vis_UProp* from);
/* Writes the user values to the kit print stream. */
void vis_UPropPrint(vis_UProp* p);

#ifdef __cplusplus
}
#endif

#endif
