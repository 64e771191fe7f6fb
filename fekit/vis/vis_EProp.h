#ifndef VIS_EPROP_H
#define VIS_EPROP_H
/* vis_EProp: one element property of a model: a class 1..16 (0 until
   vis_EPropDef), a property id, a name, values by value type 0 "Material
   Id" ... 139 "Structural damping rotation" and user values. A value type
   holds locations x columns elements (data type 1 integer, 3 character or
   4 real kept as double), location by location; a real type may hold the id
   of a tabulated function in place of numbers (flag 2).

   Count types size others when vis_EPropSetValuei stores into them: 57 and
   83 give the locations of 58, 60 and of 84..86; 96, 106, 111, 113 and 118
   the columns of their dependents (112 twice the points, 120 twice the
   segments plus 2); 122 and 123 the columns of the superelement matrices
   124 and 125 from the matrix type (6 d, 7 d(d+1)/2, 8 d x d, d the number
   of independent dofs of 85); 134 the number of user values. Storing a
   dependent before its count fails with code 8 "Undefined length, type=
   %d". A negative count, or one that would size a value beyond the int
   range, is refused with code 1 "type= %d, iparam= %d " and leaves the
   dependents as they were. Types -5000000..-1 address the user values.

   Four packed streams: 0 the 140 slot numbers, -1 and the number of user
   values; 1 integers, 2 doubles, 3 characters in 4-byte words, each defined
   type as its flag, its id (not in stream 3) and for flag 1 its values,
   then the user values' part. With the legacy flag (vis_EPropSetParami
   type 1) set, vis_EPropStreamLoad reads the older index (254 and 255 leave
   a type undefined, any other entry defines it) and no user values. A
   stream that runs short, holds a bad flag or a refused count stops the
   loading with code 12 (SYS_ERROR_FORMAT).

   Failures store their code (vis_EPropError reads and clears it) and report
   under the function's name; the failing call writes nothing.
   vis_EPropEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_EProp vis_EProp;

/* NULL after reporting "Creation Failure" (code 4) under "EProp". */
vis_EProp* vis_EPropBegin(void);
void vis_EPropEnd(vis_EProp* p);
/* Set-up and release of a record the caller holds (its layout is in
   vis_EProp_p.h): Construct reports "Creation Failure" under "EProp" for a
   NULL record or when memory runs out, leaving a record that Destruct
   accepts; Destruct releases what the record owns, not the record. */
void vis_EPropConstruct(vis_EProp* p);
void vis_EPropDestruct(vis_EProp* p);
int vis_EPropError(vis_EProp* p);

/* Class 1..16 (code 2 "class= %d"): drops every value and user value; id,
   name and the legacy flag stay. */
void vis_EPropDef(vis_EProp* p, int eclass);
void vis_EPropInq(vis_EProp* p, int* eclass);
/* Parameter type 1: the legacy-streams flag (others: code 2 "type= %d"). */
void vis_EPropSetParami(vis_EProp* p, int ptype, int value);
void vis_EPropSetId(vis_EProp* p, int pid);
void vis_EPropGetId(vis_EProp* p, int* pid);
/* At most 80 characters are kept; GetName gives "" before a name is set. */
void vis_EPropSetName(vis_EProp* p, const char* name);
void vis_EPropGetName(vis_EProp* p, char* name);

/* Types -5000000..139 (code 2 "Improper type= %d"); the wrong data type for
   the call fails with code 8 "Improper data type, type= %d". */
void vis_EPropSetValuei(vis_EProp* p, int type, int value);
void vis_EPropSetValueiv(vis_EProp* p, int type, const int* values);
void vis_EPropSetValuef(vis_EProp* p, int type, float value);
void vis_EPropSetValuefv(vis_EProp* p, int type, const float* values);
void vis_EPropSetValued(vis_EProp* p, int type, double value);
void vis_EPropSetValuedv(vis_EProp* p, int type, const double* values);
/* Keeps at most columns - 1 characters. */
void vis_EPropSetValuec(vis_EProp* p, int type, const char* text);
/* Real standard types only; an id of 0 changes nothing. */
void vis_EPropSetValueId(vis_EProp* p, int type, int id);
void vis_EPropUnSetValue(vis_EProp* p, int type);
void vis_EPropAddUserValue(vis_EProp* p, int ndims, const char* name, const int* dims, int datatype,
                           const void* data);
void vis_EPropValueFlag(vis_EProp* p, int type, int* flag);
void vis_EPropValueId(vis_EProp* p, int type, int* id);
/* An undefined standard type gives the table's sizes, 0 for a size a count
   sets; a user value item its length in columns, locations untouched. */
void vis_EPropValueParams(vis_EProp* p, int type, int* columns, int* locations, int* datatype);
void vis_EPropValueName(vis_EProp* p, int type, char* name);
void vis_EPropValueInteger(vis_EProp* p, int type, int* values);
void vis_EPropValueFloat(vis_EProp* p, int type, float* values);
void vis_EPropValueDouble(vis_EProp* p, int type, double* values);
void vis_EPropValueString(vis_EProp* p, int type, char* text);
void vis_EPropNumValues(vis_EProp* p, int* num);
void vis_EPropValueTypes(vis_EProp* p, int* num, int* types);

/* The independent dofs of 85 (one bit mask per entry of 83): their count,
   and per set bit the entry (from 1) and the dof (bit + 1). */
void vis_EPropNumIndepDof(vis_EProp* p, int* num);
void vis_EPropIndepDof(vis_EProp* p, int* entries, int* dofs);

/* A real type at the nodes of an element of shape 0..3 (point, line,
   triangle, quadrilateral) with orders maxi, maxj: values[k * columns + c]
   for node k, corner values blended linearly to the other nodes; one
   location serves every node. */
void vis_EPropEvaldv(vis_EProp* p, int type, int shape, int maxi, int maxj, double* values);
void vis_EPropEval(vis_EProp* p, int type, int shape, int maxi, int maxj, float* values);
void vis_EPropPrint(vis_EProp* p);

/* Streams 0..3 (code 2 "stream= %d"). */
void vis_EPropStreamNum(vis_EProp* p, int stream, int* num);
void vis_EPropStreamSave(vis_EProp* p, int stream, void* words);
void vis_EPropStreamLoad(vis_EProp* p, int stream, int num, const void* words);
/* Class, values, user values, id and name of from; the legacy flag stays. */
void vis_EPropCopy(vis_EProp* p, vis_EProp* from);
/* Stores every value from holds into p; the others of p stay. */
void vis_EPropMerge(vis_EProp* p, vis_EProp* from);

#ifdef __cplusplus
}
#endif

#endif
