#ifndef VIS_MPROP_H
#define VIS_MPROP_H
/* vis_MProp: one material of a model: a material type 0..5, a material id,
   a name and the material constants by value type 0 "Density" ... 38 "Shear
   Strain Allowable" (data type 1 integer or 4 real kept as double), each of
   a fixed length. A real constant may hold the id of a tabulated function in
   place of numbers (flag 2).

   Three packed streams: 0 the 39 slot numbers, 1 the integer values and 2
   the real values, each defined type as its flag, its id and, for flag 1,
   its values. While the legacy flag (vis_MPropSetParami type 1) is set,
   vis_MPropStreamLoad reads streams 1 and 2 as values only, without flags
   and ids. A stream that runs short or holds a flag other than 0, 1 or 2
   stops the loading with code 12 (SYS_ERROR_FORMAT).

   Failures store their code (vis_MPropError reads and clears it) and report
   under the function's name; the failing call writes nothing.
   vis_MPropEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_MProp vis_MProp;

/* NULL after reporting "Creation Failure" (code 4) under "MProp". */
vis_MProp* vis_MPropBegin(void);
void vis_MPropEnd(vis_MProp* p);
/* Set-up and release of a record the caller holds (its layout is in
   vis_MProp_p.h): Construct reports "Creation Failure" under "MProp" for a
   NULL record or when memory runs out, leaving a record that Destruct
   accepts; Destruct releases what the record owns, not the record. */
void vis_MPropConstruct(vis_MProp* p);
void vis_MPropDestruct(vis_MProp* p);
int vis_MPropError(vis_MProp* p);

/* Material type 0..5 (code 2 "proptype= %d"): Def drops every value, ReDef
   keeps them; both keep id, name and the legacy flag. */
void vis_MPropDef(vis_MProp* p, int mtype);
void vis_MPropReDef(vis_MProp* p, int mtype);
void vis_MPropInq(vis_MProp* p, int* mtype);
/* Parameter type 1: the legacy-streams flag (others: code 2 "type= %d"). */
void vis_MPropSetParami(vis_MProp* p, int ptype, int value);
void vis_MPropSetId(vis_MProp* p, int mid);
void vis_MPropGetId(vis_MProp* p, int* mid);
/* At most 80 characters are kept; GetName gives "" before a name is set. */
void vis_MPropSetName(vis_MProp* p, const char* name);
void vis_MPropGetName(vis_MProp* p, char* name);

/* Types 0..38 (code 2 "type= %d"); the wrong data type for the call fails
   with code 8 "Improper data type, type= %d". */
void vis_MPropSetValuei(vis_MProp* p, int type, int value);
void vis_MPropSetValuef(vis_MProp* p, int type, float value);
void vis_MPropSetValuefv(vis_MProp* p, int type, const float* values);
void vis_MPropSetValued(vis_MProp* p, int type, double value);
void vis_MPropSetValuedv(vis_MProp* p, int type, const double* values);
/* An id of 0 changes nothing. */
void vis_MPropSetValueId(vis_MProp* p, int type, int id);
void vis_MPropUnSetValue(vis_MProp* p, int type);
void vis_MPropGetParams(vis_MProp* p, int type, int* length, int* datatype);
void vis_MPropValueFlag(vis_MProp* p, int type, int* flag);
void vis_MPropValueId(vis_MProp* p, int type, int* id);
void vis_MPropValueName(vis_MProp* p, int type, char* name);
void vis_MPropValueInteger(vis_MProp* p, int type, int* values);
void vis_MPropValueFloat(vis_MProp* p, int type, float* values);
void vis_MPropValueDouble(vis_MProp* p, int type, double* values);
void vis_MPropNumValues(vis_MProp* p, int* num);
void vis_MPropValueTypes(vis_MProp* p, int* num, int* types);

/* Streams 0..2 (code 2 "stream= %d"). */
void vis_MPropStreamNum(vis_MProp* p, int stream, int* num);
void vis_MPropStreamSave(vis_MProp* p, int stream, void* words);
void vis_MPropStreamLoad(vis_MProp* p, int stream, int num, const void* words);
/* Type, values, id and name of from; the legacy flag stays. */
void vis_MPropCopy(vis_MProp* p, vis_MProp* from);
void vis_MPropPrint(vis_MProp* p);

#ifdef __cplusplus
}
#endif

#endif
