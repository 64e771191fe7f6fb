#ifndef VIS_SPROP_H
#define VIS_SPROP_H
/* vis_SProp: one analysis of a solver file: a solution class 0..10, an id,
   a name, typed values 0 "Analysis type" ... 78 "Result element set" (data
   type 1 integer, 3 character of 81 bytes, 4 real kept as double) and user
   values. Several types hold as many elements as another type's first int
   gives (type 3 "Load case Id" as many as type 2 "Number of load cases");
   until that type holds a value a store into them fails with code 8
   "Undefined length, type= %d". Type 59 holds the number of user values,
   which are addressed by negative types as in vis_GProp.

   Packed streams as in vis_GProp with an index of 79 entries; while the
   legacy flag (vis_SPropSetParami type 1) is set, vis_SPropStreamLoad reads
   the older layout: every non-zero index entry makes a slot, and the other
   streams hold the values only, without states, ids or user values.

   Failures store their code (vis_SPropError reads and clears it) and
   report under the function's name; the failing call stores nothing.
   vis_SPropEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_SProp vis_SProp;

/* NULL after reporting "Creation Failure" (code 4) under "SProp". */
vis_SProp* vis_SPropBegin(void);
void vis_SPropEnd(vis_SProp* p);
void vis_SPropDestruct(vis_SProp* p);
int vis_SPropError(vis_SProp* p);

/* Class 0..10 (code 2 "class= %d"): Def drops every value and user value,
   ReDef keeps them. */
void vis_SPropDef(vis_SProp* p, int sclass);
void vis_SPropReDef(vis_SProp* p, int sclass);
void vis_SPropInq(vis_SProp* p, int* sclass);
/* Parameter type 1: the legacy-streams flag (others: code 2 "type= %d"). */
void vis_SPropSetParami(vis_SProp* p, int ptype, int value);
void vis_SPropSetId(vis_SProp* p, int sid);
void vis_SPropGetId(vis_SProp* p, int* sid);
/* At most 80 characters are kept. */
void vis_SPropSetName(vis_SProp* p, const char* name);
void vis_SPropGetName(vis_SProp* p, char* name);

/* Types 0..78 or -5000000..-1 (code 2 "type= %d"). */
void vis_SPropSetValuei(vis_SProp* p, int type, int value);
void vis_SPropSetValueiv(vis_SProp* p, int type, const int* values);
void vis_SPropSetValuef(vis_SProp* p, int type, float value);
void vis_SPropSetValuefv(vis_SProp* p, int type, const float* values);
void vis_SPropSetValued(vis_SProp* p, int type, double value);
void vis_SPropSetValuedv(vis_SProp* p, int type, const double* values);
void vis_SPropSetValuec(vis_SProp* p, int type, const char* text);
void vis_SPropSetValueId(vis_SProp* p, int type, int id);
void vis_SPropUnSetValue(vis_SProp* p, int type);
void vis_SPropAddUserValue(vis_SProp* p, int ndims, const char* name, const int* dims, int datatype,
                           const void* data);
void vis_SPropValueFlag(vis_SProp* p, int type, int* flag);
void vis_SPropValueId(vis_SProp* p, int type, int* id);
void vis_SPropValueParams(vis_SProp* p, int type, int* length, int* datatype);
void vis_SPropValueName(vis_SProp* p, int type, char* name);
void vis_SPropValueInteger(vis_SProp* p, int type, int* values);
void vis_SPropValueFloat(vis_SProp* p, int type, float* values);
void vis_SPropValueDouble(vis_SProp* p, int type, double* values);
void vis_SPropValueString(vis_SProp* p, int type, char* text);
void vis_SPropValueNum(vis_SProp* p, int* num);
void vis_SPropValueTypes(vis_SProp* p, int* num, int* types);

void vis_SPropStreamNum(vis_SProp* p, int stream, int* num);
void vis_SPropStreamSave(vis_SProp* p, int stream, void* words);
void vis_SPropStreamLoad(vis_SProp* p, int stream, int num, const void* words);
/* Class, values, user values, id and name of from; the legacy flag stays. */
void vis_SPropCopy(vis_SProp* p, vis_SProp* from);
void vis_SPropPrint(vis_SProp* p);

#ifdef __cplusplus
}
#endif

#endif
