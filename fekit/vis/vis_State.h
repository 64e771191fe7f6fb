#ifndef VIS_STATE_H
#define VIS_STATE_H
/* vis_State: one result quantity of one data type over the entities of a
   mesh (nodes, elements, particles or modes), ids 1 to nument, one value
   set per entity. Values are stored in single precision (the default) or
   double precision (vis_StatePre before vis_StateDef); an entity that was
   never stored reads 0.

   Data types and their component counts: 0 scalar (1), 1 vector (3),
   2 symmetric tensor (6), 3 general tensor (9), 5 element resultants (8),
   9 six-dof vector (6), 11 to 266 general (type minus 10).

   Errors: a failing setter stores its code (read and cleared by
   vis_StateError), reports under its own name and leaves the state as it
   was; the queries vis_StateData, vis_StateDatadv and vis_StateDataStat
   only report. vis_StateEnd(NULL) does nothing.

   Not held yet: values at child points (nodes or integration points of
   elements), face and edge states, sections, complex values, derived
   quantities and coordinate systems. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_State vis_State;
struct vis_Group;

/* NULL after reporting "Creation Failure" (code 4) under "State". */
vis_State* vis_StateBegin(void);
void vis_StateEnd(vis_State* p);
int vis_StateError(vis_State* p);

/* 2 single or 4 double storage, taken by the next vis_StateDef; code 1
   "ipre= %d". */
void vis_StatePre(vis_State* p, int pre);
void vis_StateGetPre(vis_State* p, int* pre);

/* Defines the state afresh (old values are freed; every entity reads 0).
   Code 1 "nument= %d" for nument < 1; code 2 "parenttype= %d, childtype= %d"
   for a pair that is not held (node, element, particle or mode with child
   type 0); code 2 "datatype= %d" for a data type outside the list. A failed
   definition keeps the previous one and its values. */
void vis_StateDef(vis_State* p, int nument, int parenttype, int childtype, int datatype);
void vis_StateGetDef(vis_State* p, int* nument, int* parenttype, int* childtype, int* datatype);

/* Sets every value to 0 and every entity to "no data". Code 8 "No entities
   defined" before vis_StateDef; code 4 "Malloc state" when the storage
   cannot be allocated. */
void vis_StateClear(vis_State* p);

/* Stores the component values of entity id and marks it as holding data.
   Code 1 "id= %d" outside 1..nument. Double values into single storage:
   magnitudes not above 1e-37 (and values that are not numbers) store 0. */
void vis_StateSetData(vis_State* p, int id, const float* values);
void vis_StateSetDatadv(vis_State* p, int id, const double* values);

/* The values of n entities, one after the other (components per entity).
   Reports code 1 "nix= %d" for n < 1 and "ix[%d]= %d" for an id outside
   1..nument; every id is tested before anything is written. */
void vis_StateData(vis_State* p, int n, const int* ids, float* values);
void vis_StateDatadv(vis_State* p, int n, const int* ids, double* values);
/* 1 for each entity that holds data, else 0 (same reports as above). */
void vis_StateDataStat(vis_State* p, int n, const int* ids, int* stat);

/* Component-wise sums over the entities of group (NULL: all; entities
   without data add their zeros). A group of another entity type or count:
   code 1 with an empty message. A state that holds no storage yet leaves
   sums untouched. */
void vis_StateSumdv(vis_State* p, struct vis_Group* group, double* sums);

#ifdef __cplusplus
}
#endif

#endif
