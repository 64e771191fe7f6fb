#ifndef VIS_GPROP_H
#define VIS_GPROP_H
/* vis_GProp: the model-wide facts of a solver file as typed values (0 "2D
   Analysis Plane" ... 21 "Symmetry Axis of Coordinate System"; data type 1
   integer, 3 character of 81 bytes, 4 real kept as double) and any number
   of user values. Types 17 to 21 hold their row length once per symmetry
   type: their length follows the value of type 16, and a store into them
   before type 16 holds a value fails with code 8 "Undefined length, type=
   %d". Real values may hold an id instead of data (state 2).

   User values (type 9 holds their number) are addressed by negative types:
   k - 1000000 number of dimensions, k - 2000000 dimensions, k - 3000000
   name, k - 4000000 data type, k - 5000000 data of user value k (from 0);
   they live in an owned vis_UProp, which keeps and reports its own errors.

   Packed streams: 0 the slot index (22 entries, -1, the number of user
   values), 1 integers, 2 doubles, 3 characters in 4-byte words; load them
   in that order. Loading checks every step against the count and stops
   with code 12 "stream= %d" at the first violation; what was loaded before
   stays.

   Failures store their code (vis_GPropError reads and clears it) and
   report under the function's name; the failing call stores nothing.
   vis_GPropEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_GProp vis_GProp;

/* NULL after reporting "Creation Failure" (code 4) under "GProp". */
vis_GProp* vis_GPropBegin(void);
void vis_GPropEnd(vis_GProp* p);
void vis_GPropDestruct(vis_GProp* p);
int vis_GPropError(vis_GProp* p);

/* Types 0..21 or -5000000..-1 (code 2 "type= %d"); a setter or getter of
   another data type: code 8 "Improper data type, type= %d". */
void vis_GPropSetValuei(vis_GProp* p, int type, int value);
void vis_GPropSetValueiv(vis_GProp* p, int type, const int* values);
void vis_GPropSetValuef(vis_GProp* p, int type, float value);
void vis_GPropSetValuefv(vis_GProp* p, int type, const float* values);
void vis_GPropSetValued(vis_GProp* p, int type, double value);
void vis_GPropSetValuedv(vis_GProp* p, int type, const double* values);
void vis_GPropSetValuec(vis_GProp* p, int type, const char* text);
/* Real types 0..21: an id in place of data; id 0 stores nothing. */
void vis_GPropSetValueId(vis_GProp* p, int type, int id);
void vis_GPropUnSetValue(vis_GProp* p, int type);
/* Appends a user value; datatype 1 int, 2 float, 3 char, 4 double data. */
void vis_GPropAddUserValue(vis_GProp* p, int ndims, const char* name, const int* dims, int datatype,
                           const void* data);
/* 0 unset, 1 data, 2 id. */
void vis_GPropValueFlag(vis_GProp* p, int type, int* flag);
void vis_GPropValueId(vis_GProp* p, int type, int* id);
void vis_GPropValueParams(vis_GProp* p, int type, int* length, int* datatype);
void vis_GPropValueName(vis_GProp* p, int type, char* name);
void vis_GPropValueInteger(vis_GProp* p, int type, int* values);
void vis_GPropValueFloat(vis_GProp* p, int type, float* values);
void vis_GPropValueDouble(vis_GProp* p, int type, double* values);
void vis_GPropValueString(vis_GProp* p, int type, char* text);
void vis_GPropValueNum(vis_GProp* p, int* num);
void vis_GPropValueTypes(vis_GProp* p, int* num, int* types);

void vis_GPropStreamNum(vis_GProp* p, int stream, int* num);
void vis_GPropStreamSave(vis_GProp* p, int stream, void* words);
void vis_GPropStreamLoad(vis_GProp* p, int stream, int num, const void* words);
void vis_GPropPrint(vis_GProp* p);

#ifdef __cplusplus
}
#endif

#endif
