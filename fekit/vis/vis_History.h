#ifndef VIS_HISTORY_H
#define VIS_HISTORY_H
/* vis_History: the time history of one result quantity over a set of nodes
   (entity type 1) or elements (4): for every entity the values at a
   sequence of steps, and for every step the value of the independent
   variable (time, frequency, load factor). Element histories may hold one
   value set per element node (child type 1, node counts from the grid
   function) and several sections (layers) per element.

   Two numberings are kept apart. Entities are named by their entity index
   (a positive int chosen by the caller) and occupy slots 1 to nument in the
   order they are first stored. Steps are named by a step number (any int)
   and occupy step positions 1, 2, ... in the order the numbers are first
   registered; step number 0 in a store means position 1 and registers
   nothing. Registering more steps than the capacity grows every value
   block by 100 steps.

   Data types and their component counts: 0 scalar (1), 1 vector (3),
   2 symmetric tensor (6), 3 general tensor (9), 5 element resultants (8),
   9 six-dof vector (6), 11 to 266 general (type minus 10).

   Complex mode: 1 real parts, 3 imaginary parts, 5 (real, imaginary)
   pairs; setting 3 or 5 marks the history complex for good. Caller
   buffers then hold two entries per value.

   Errors: a failing call stores its code (read and cleared by
   vis_HistoryError), reports under its own name (the store steps shared by
   the store functions under the calling store function's name) and
   changes nothing else; a failing getter leaves its output unwritten, a
   failing query leaves its output written up to the failing point.
   vis_HistoryEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_History vis_History;
struct vis_Group;

/* NULL after reporting "Creation Failure" (code 4) under "History". */
vis_History* vis_HistoryBegin(void);
void vis_HistoryEnd(vis_History* p);
void vis_HistoryConstruct(vis_History* p);
void vis_HistoryDestruct(vis_History* p);
int vis_HistoryError(vis_History* p);

/* Kept references: 2070 grid function (used for element node counts and
   user ids), 2110, 2090, 2091, 2580; others code 3 "objecttype= %d". Hash
   tables 2100 and 2540; others code 3 "type= %d". */
void vis_HistorySetObject(vis_History* p, int objecttype, void* object);
void vis_HistoryGetObject(vis_History* p, int objecttype, void** object);
void vis_HistorySetHashTable(vis_History* p, int type, void* table);
/* type 1 listing width 10..25 (code 1 "iparam= %d"), type 2 listing by
   step (any value); another type code 2 "type= %d". */
void vis_HistorySetParami(vis_History* p, int type, int iparam);
/* 2 single (the default) or 4 double storage (code 1 "ipre= %d"). Refused
   with code 8 "ipre= %d" while values or independent values are held: they
   keep the precision they were stored in. */
void vis_HistoryPre(vis_History* p, int ipre);
void vis_HistoryGetPre(vis_History* p, int* ipre);

/* Defines the history afresh: every entity, step, value, status, layer
   code, independent value and rank is dropped; the derived quantity
   becomes the data type and the engineering-strain mark 0. Checks in this
   order: code 1 "numstp= %d", code 1 "nument= %d", code 2 "parenttype= %d,
   childtype= %d" (1 or 4 with 0 or 1), code 2 "datatype= %d"; a failing
   definition keeps the previous one. */
void vis_HistoryDef(vis_History* p, int numstp, int nument, int parenttype, int childtype,
                    int datatype);
void vis_HistoryGetDef(vis_History* p, int* numstp, int* nument, int* enttype, int* subtype,
                       int* datatype);
/* Stored as given. */
void vis_HistorySetComplexMode(vis_History* p, int mode);
void vis_HistoryGetComplexMode(vis_History* p, int* mode);
void vis_HistoryGetComplex(vis_History* p, int* complex);
void vis_HistorySetEngStrain(vis_History* p, int flag);
void vis_HistoryGetEngStrain(vis_History* p, int* flag);
/* Removes every entity, step, value, status and rank; the definition,
   selections, marks, parameters and the name stay. */
void vis_HistoryClear(vis_History* p);

/* Stores one step of entity index (points, then sections, components
   fastest; pairs in complex mode 5) at step number istep. Code 8 with an
   empty message before vis_HistoryDef; code 1 "index= %d" for an index
   below 1 (also for an element the grid function gives no nodes); code 8
   "index= %d" when every slot is taken; code 5 "GridFun object" for an
   element-node history without grid function; code 4 "Malloc data
   pointer" or "Realloc data pointer" when memory runs out (earlier values
   stay readable). */
void vis_HistorySetData(vis_History* p, int istep, int index, const float* values);
void vis_HistorySetDatadv(vis_History* p, int istep, int index, const double* values);
/* npts x nrows flags of an entity in the history (code 1 "index= %d"). */
void vis_HistorySetDataStat(vis_History* p, int index, const int* stat);

/* Sections and layers of element histories. SetDataSect enters the entity
   with nsecs sections before its first values (code 8 "Section specified
   for node state", code 1 "id= %d, nsecs= %d", code 8 "Number of sections
   redefined, id= %d"). DataSect stops at the first unknown entity (code 1
   "id= %d", "nix= %d" for nix < 1). Layer positions: code 8 "Section
   specified for node state" and "index= %d". Layer codes (one per section)
   of element histories only (code 8 "Section specified for non-element
   state"); without stored codes they follow from the layer position: 2
   bottom/top, 3 bottom/middle/top, any other p gives code p. */
void vis_HistorySetDataSect(vis_History* p, int index, int nsecs);
void vis_HistoryDataSect(vis_History* p, int nix, const int* ix, int* nsecs);
void vis_HistorySetDataLayPos(vis_History* p, int index, int laypos);
void vis_HistoryDataLayPos(vis_History* p, int index, int* laypos);
void vis_HistorySetDataLayers(vis_History* p, int index, const int* codes, const int* numbers);
void vis_HistoryDataLayers(vis_History* p, int index, int* codes, int* numbers);

/* Registers step number istep (if new) and stores its independent value in
   the storage precision. Reading an unregistered step: code 1 "istep= %d";
   a registered step without value reads 0. All: positions 1 to numstp. */
void vis_HistorySetIndep(vis_History* p, int istep, float value);
void vis_HistorySetIndepdv(vis_History* p, int istep, double value);
void vis_HistoryIndep(vis_History* p, int istep, float* value);
void vis_HistoryIndepdv(vis_History* p, int istep, double* value);
void vis_HistoryAllIndep(vis_History* p, float* values);
void vis_HistoryAllIndepdv(vis_History* p, double* values);
/* At most 80 characters (cut); GetIndepName needs 81 bytes, "" unset. */
void vis_HistorySetIndepName(vis_History* p, const char* name);
void vis_HistoryGetIndepName(vis_History* p, char* name);

/* nument, and the entity index of every slot (0 for a free slot). numstp
   (Def's count until the first step number is registered, then the number
   of registered steps), and the step number of every position (0 when
   unregistered). */
void vis_HistoryGetNumIndex(vis_History* p, int* nument);
void vis_HistoryGetAllIndex(vis_History* p, int* n, int* indices);
void vis_HistoryGetNumStep(vis_History* p, int* numstp);
void vis_HistoryGetAllStep(vis_History* p, int* n, int* steps);
/* Slot 1..nument (code 1 "in= %d"); position 1..registered steps (code 1
   "is= %d"). */
void vis_HistoryGetIndex(vis_History* p, int slot, int* index);
void vis_HistoryGetStep(vis_History* p, int position, int* istep);

/* The values of nix entities at step number istep, one after the other, in
   the current selection: stored values (real, imaginary or pairs by the
   complex mode; always so for complex histories) or the derived values of
   every point. Section 0 delivers all sections, k > 0 the k-th (zeros for
   an entity with fewer), -2 the last. Code 8 "" before vis_HistoryDef,
   code 1 "istep= %d", code 1 "id= %d" (the rest of that step's list is
   skipped). The all-steps variants deliver positions 1 to numstp in turn. */
void vis_HistoryData(vis_History* p, int istep, int nix, const int* ix, float* values);
void vis_HistoryDatadv(vis_History* p, int istep, int nix, const int* ix, double* values);
void vis_HistoryDataAllSteps(vis_History* p, int nix, const int* ix, float* values);
void vis_HistoryDataAllStepsdv(vis_History* p, int nix, const int* ix, double* values);
/* Values one step of entity index delivers, its points and sections
   (code 1 "index= %d"). */
void vis_HistoryDataNum(vis_History* p, int index, int* ndat, int* npts, int* nsec);
/* Stored values per step of the largest entity (doubled in complex mode
   5), most points, most sections. */
void vis_HistoryDataDims(vis_History* p, int* maxdat, int* maxpts, int* maxsects);
/* npts x nrows flags: the stored ones or ones; zeros when the selected
   section is beyond the entity's (code 1 "index= %d"). */
void vis_HistoryDataStat(vis_History* p, int index, int* stat);

/* The data type itself, or a derived code of the data type: vectors
   326..329; six-dof vectors 1 (kept as 419), 326..329 (kept as 411, 412,
   413, 417), 411..420; symmetric tensors 331..353; general tensors
   361..369; element resultants 381..388, 391..397, 400..405. Others code 2
   "derive= %d", the selection stays. */
void vis_HistorySetDerive(vis_History* p, int derive);
void vis_HistoryGetDerive(vis_History* p, int* derive);
void vis_HistoryGetDeriveNum(vis_History* p, int* nderive);
/* 0 all, k > 0, -1 (kept as 1), -2 the last; code 1 "section= %d". */
void vis_HistorySetSection(vis_History* p, int section);
void vis_HistoryGetSection(vis_History* p, int* section);
/* 0 global, 1 local, only recorded; code 2 "system= %d". */
void vis_HistorySetSystem(vis_History* p, int system);
void vis_HistoryGetSystem(vis_History* p, int* system);
/* Per delivered component the minimum (first nderive entries) and the
   maximum (next nderive) over every entity and registered step; untouched
   when nothing is held. */
void vis_HistoryExtent(vis_History* p, float* minmax);

/* filter 0: every step after the first becomes the mean of its own and
   the previous step's stored values (code 2 "filter= %d"). */
void vis_HistoryFilter(vis_History* p, int filter);
/* Ranks the step positions 1..numstp by how long they survive removing,
   one at a time, the step whose removal changes the curves least; the
   first and last step rank highest. Code 4 "Rank vector". */
void vis_HistorySample(vis_History* p);
/* numstp before vis_HistorySample; code 1 "istep= %d". */
void vis_HistoryGetRank(vis_History* p, int istep, int* rank);
/* The rank threshold that keeps n steps of istep1..istep2 (0: the first or
   last step); 0 when n covers the range, one above the highest rank of the
   range for n <= 0. Code 1 "istep1= %d, istep2= %d" for an empty,
   reversed or unregistered range. */
void vis_HistoryCutoffRank(vis_History* p, int istep1, int istep2, int n, int* cutoff);

/* type -6 lists every entity of group (NULL: all) at every registered
   step, appended to pathname (NULL: standard output); -5 writes nothing.
   Code 2 "type= %d", code 6 "pathname= %s". */
void vis_HistoryList(vis_History* p, int type, struct vis_Group* group, const char* pathname);
/* Members and values on the kit print stream. */
void vis_HistoryPrint(vis_History* p);
/* Makes p a copy of from's definition, sections, layer positions,
   independent values and values (an element-node copy asks p's own grid
   function for node counts); p keeps its own precision, marks, attached
   objects and parameters, and takes from's derived quantity, its section
   (element histories) and, when from is complex, its complex mode. from's
   selections are the same afterwards. Status flags, layer codes and ranks
   are not copied. */
void vis_HistoryCopy(vis_History* p, vis_History* from);

#ifdef __cplusplus
}
#endif

#endif
