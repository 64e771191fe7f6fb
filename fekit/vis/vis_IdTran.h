#ifndef VIS_IDTRAN_H
#define VIS_IDTRAN_H

/* vis_IdTran: id translation table between the kit's 1-based entity indices
   and the ids a solver file uses for them, and back. It is also the kit's
   list of entities (node, element, face or edge sets): each entry holds an
   id and optionally an entity number (face or edge number).

   Ids are stored compactly: a table whose ids are all equal (mode 0) or
   count up by one from a first id (mode 1) keeps no array; otherwise the
   ids live in an array (mode 2 non-decreasing, 3 unordered). The lookup
   from id to index goes through a paged index built on first use and kept
   up to date by later stores.

   Errors: functions that change the table store their code and report
   under their own name; functions that only read report a bad argument
   without storing it. After a memory failure the table is to be cleared or
   ended. vis_IdTranEnd(NULL) does nothing. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_IdTran vis_IdTran;
typedef struct vis_Connect vis_Connect;
typedef struct vis_Group vis_Group;
typedef struct vis_UProp vis_UProp;

/* NULL after reporting "Creation Failure" (code 4) under "IdTran". */
vis_IdTran* vis_IdTranBegin(void);
void vis_IdTranEnd(vis_IdTran* p);
/* Construct reports "Creation Failure" for a NULL record; Destruct frees the
   arrays, the paged index and the name (not the user property). */
void vis_IdTranConstruct(vis_IdTran* p);
void vis_IdTranDestruct(vis_IdTran* p);
int vis_IdTranError(vis_IdTran* p);

/* Sets the entry count and clears the ids (code 1 "nument= %d" for n < 0;
   the table is then unchanged). */
void vis_IdTranDef(vis_IdTran* p, int nument);
void vis_IdTranInq(vis_IdTran* p, int* nument);
/* Frees the id and entity-number arrays and the paged index; every index
   then reads 0. The count, name and descriptive fields stay. */
void vis_IdTranClear(vis_IdTran* p);
/* Every index reads id afterwards (the count stays). */
void vis_IdTranSetAllId(vis_IdTran* p, int id);

/* index >= 1 (code 1 "index= %d"); once the paged index is built negative
   ids are refused (code 1 "id= %d"); memory: code 4 "Malloc ids" or
   "Realloc ids". Raises the count to index when needed. */
void vis_IdTranSetId(vis_IdTran* p, int index, int id);
/* Id of an index, 0 above the count; index <= 0 is reported and the output
   left unwritten. */
void vis_IdTranGetId(vis_IdTran* p, int index, int* id);
/* As GetId for n indices; any index below 1 is reported as
   "indices[%d]= %d" (0-based position) and nothing is written. */
void vis_IdTranGetIds(vis_IdTran* p, int n, const int* indices, int* ids);
/* SetId at the highest index set so far plus one. */
void vis_IdTranAddId(vis_IdTran* p, int id);
/* The count and the table's own ids (element k - 1 is the id of index k),
   valid until the table changes; a table without an array gets one (code 4
   "Malloc ids"). */
void vis_IdTranPtrIds(vis_IdTran* p, int* nument, int** ids);
/* Appends a list of ids with ranges: v; v, -1, w (v thru w); v, -1, w, -2,
   s (v thru w by s). The first malformed item stops the list with code 1
   "Improper ThruBy" (not stored); the ids before it stay. */
void vis_IdTranAddThruByIds(vis_IdTran* p, int n, const int* list);

/* Equivalence classes over the indices: each index holds 0 (the smallest
   member of its class) or a smaller member. EquId joins two classes (a
   chain longer than the count: code 8 "index= %d, id= %d"); EquRoot points
   every member at its smallest member; EquClass numbers the classes 1, 2,
   ... in the order of their smallest members and stores each index's
   class. */
void vis_IdTranEquId(vis_IdTran* p, int i, int j);
void vis_IdTranEquRoot(vis_IdTran* p);
void vis_IdTranEquClass(vis_IdTran* p, int* count);

/* Entity number of an index with a nonzero id (index outside 1..count:
   code 1 "index= %d"; id 0: code 8 "index= %d, id= %d"). */
void vis_IdTranSetEnt(vis_IdTran* p, int index, int number);
/* 0 when the table has no entity numbers; index outside 1..count is
   reported and the output left unwritten. */
void vis_IdTranGetEnt(vis_IdTran* p, int index, int* number);
void vis_IdTranGetEnts(vis_IdTran* p, int n, const int* indices, int* numbers);

/* Name of at most 80 characters (longer ones are cut); GetName copies it
   into a buffer of at least 81 bytes, or the empty text. */
void vis_IdTranSetName(vis_IdTran* p, const char* name);
void vis_IdTranGetName(vis_IdTran* p, char* name);
/* The set number under which a file library files the set. */
void vis_IdTranSetLabel(vis_IdTran* p, int label);
void vis_IdTranGetLabel(vis_IdTran* p, int* label);
void vis_IdTranSetInternal(vis_IdTran* p, int flag);
void vis_IdTranGetInternal(vis_IdTran* p, int* flag);
/* Set by a reader whose list already holds entity indices (a set it made
   itself), so that no later step turns its entries from ids into indices
   again. 0 for a new table. */
void vis_IdTranSetIndexed(vis_IdTran* p, int flag);
void vis_IdTranGetIndexed(vis_IdTran* p, int* flag);
/* Any pointer of the caller's; never owned or freed. */
void vis_IdTranSetPtr(vis_IdTran* p, void* ptr);
void vis_IdTranGetPtr(vis_IdTran* p, void** ptr);
void vis_IdTranSetType(vis_IdTran* p, int type);
void vis_IdTranGetType(vis_IdTran* p, int* type);
void vis_IdTranSetSpec(vis_IdTran* p, int spec);
void vis_IdTranGetSpec(vis_IdTran* p, int* spec);
/* Parent 1 with child 0, or parent 4 with child 0, 2 or 3; others: code 2
   "parenttype= %d" or "childtype= %d", nothing stored. */
void vis_IdTranSetEntType(vis_IdTran* p, int parenttype, int childtype);
void vis_IdTranGetEntType(vis_IdTran* p, int* parenttype, int* childtype);

/* The component qualifier of an id table dataset (0: none). */
void vis_IdTranSetComp(vis_IdTran* p, int comp);
void vis_IdTranGetComp(vis_IdTran* p, int* comp);
/* The user values attached to the table: referred to, never freed by
   vis_IdTranEnd; EndUProp ends the attached one and detaches it. */
void vis_IdTranSetUProp(vis_IdTran* p, vis_UProp* uprop);
void vis_IdTranGetUProp(vis_IdTran* p, vis_UProp** uprop);
void vis_IdTranEndUProp(vis_IdTran* p);

/* Appends the ids (and entity numbers) of another table. */
void vis_IdTranAppend(vis_IdTran* p, vis_IdTran* from);
/* Makes the table the member list of a group: element indices, repeated
   per flagged face or edge with the child number as entity number; takes
   the group's name (when set), set number as label, type and spec. */
void vis_IdTranGroup(vis_IdTran* p, vis_Group* group);
/* 1 when count, entity types, ids and (for child entities) entity numbers
   agree. */
void vis_IdTranEqual(vis_IdTran* p, vis_IdTran* other, int* flag);
/* Sum of ids and entity numbers in 32 bits, reduced modulo 1000000 each
   time it exceeds 1000000. */
void vis_IdTranCheckSum(vis_IdTran* p, int* sum);

/* Start of each listed element's values in a sectioned dataset. For
   positions 1..n the element id is ids' id at that position (the position
   itself when ids is NULL); its section point count is the low 24 bits of
   the packed code sections holds as its id at that element, and its values
   are points x (1 for layout 0, its node count for layout 2, its
   integration point count for layout 3, from connect) x nvalues. offsets
   holds an entry per element id (offsets[id - 1]); the listed entries are
   cleared, then take the running start in position order. */
void vis_IdTranSectionOffsets(vis_IdTran* sections, vis_IdTran* ids, int n, int layout,
                              vis_Connect* connect, int nvalues, int64_t* offsets);

/* Makes the table a copy of the source (ids, entity numbers, entity types,
   type, spec, label; the name only into a table that has one). */
void vis_IdTranCopy(vis_IdTran* p, vis_IdTran* source);

/* Index holding the id (0 when none; the highest such index when several
   hold it). Building the paged index refuses a negative stored id with code
   1 "id= %d", stored; the output is then unwritten. */
void vis_IdTranIndex(vis_IdTran* p, int id, int* index);
void vis_IdTranIndices(vis_IdTran* p, int n, const int* ids, int* indices);
/* Lookups through the sorted ids (built on first use; code 4 "Realloc ids"
   or "Malloc sort", after which nothing is written). AllIndex needs room for
   the count of the table. */
void vis_IdTranNumIndex(vis_IdTran* p, int id, int* count);
void vis_IdTranAllIndex(vis_IdTran* p, int id, int* count, int* indices);
/* 0 entries set, 1 entries with a nonzero id, 2 distinct nonzero ids
   (other types: code 2 "type= %d"). */
void vis_IdTranCount(vis_IdTran* p, int type, int* count);
/* 1 when the table holds exactly the n ids in this order (nothing changes);
   else the table is redefined to them and 0 is returned. */
int vis_IdTranMatchIds(vis_IdTran* p, int n, const int* ids);
/* The ids at indices 1..count into ids; the count. */
int vis_IdTranGetAllIds(vis_IdTran* p, int* ids);
/* Storage mode after classification: 0 all equal, 1 counting up by one, 2
   never decreasing, 3 unordered. */
void vis_IdTranType(vis_IdTran* p, int* sorttype);
/* The distinct ids of the source ascending as ids 1, 2, ... of this table
   (entries past them stay). */
void vis_IdTranUnique(vis_IdTran* p, vis_IdTran* from);
/* Sorts by id; without entity numbers repeated ids go, with them the
   numbers of equal ids are sorted too. */
void vis_IdTranOrder(vis_IdTran* p);
/* Sorts this table by id and moves the other table's ids along. */
void vis_IdTranSortPair(vis_IdTran* p, vis_IdTran* other);

/* Writes the table to the kit print stream. */
void vis_IdTranPrint(vis_IdTran* p);

#ifdef __cplusplus
}
#endif

#endif
