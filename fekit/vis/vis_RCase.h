#ifndef VIS_RCASE_H
#define VIS_RCASE_H
/* vis_RCase: the restraints of a solver model: single-point constraints
   (SPC) of nodes and element constraints (ElemC), one entry per index and
   degree-of-freedom tag 1..31. An entry has a kind: 0 recorded without a
   constraint, 1 fixed, 2 prescribed value (with an optional table id and a
   dot type: 0 displacement, 1 velocity, 2 acceleration), 3 master degree
   of freedom with an integer master value (SPC only).

   Complex mode: 1 real (the initial mode), 3 imaginary, 5 both. Values and
   table ids go in and out as one number, or in mode 5 as (real,
   imaginary); each call writes and reads the parts its mode selects, and a
   part never stored reads as 0. The complex flag becomes 1 once mode 3 or
   5 is chosen and stays.

   Failures store their code (vis_RCaseError reads and clears it) and
   report under the function's name; checks run in the order index (code 1
   "index= %d" below 1), tag (code 2 "tag= %d"), kind (code 2 "type= %d")
   or dot type (code 2 "dottype= %d"). vis_RCaseEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_RCase vis_RCase;
typedef struct vis_Group vis_Group;

/* NULL after reporting "Creation Failure" (code 4) under "RCase". */
vis_RCase* vis_RCaseBegin(void);
void vis_RCaseEnd(vis_RCase* p);
void vis_RCaseConstruct(vis_RCase* p);
void vis_RCaseDestruct(vis_RCase* p);
int vis_RCaseError(vis_RCase* p);

/* Any mode value is kept; only 1, 3 and 5 address values. */
void vis_RCaseSetCplx(vis_RCase* p, int mode);
void vis_RCaseGetCplx(vis_RCase* p, int* mode);
void vis_RCaseCplxFlag(vis_RCase* p, int* flag);

/* Kinds 0..3. Values are read for kind 2 only (zeros when NULL), master
   for kind 3 only. Every store counts: kind 2 in the value count, kind 3
   in the master count, and marks the tag as used. */
void vis_RCaseSetSPCdv(vis_RCase* p, int index, int tag, int kind, const double* values,
                       int master);
void vis_RCaseSetSPC(vis_RCase* p, int index, int tag, int kind, const float* values, int master);
/* Table id and dot type of a prescribed entry: code 8 with an empty
   message when the node has no entries or the tag is not of kind 2. */
void vis_RCaseSetSPCTId(vis_RCase* p, int index, int tag, const int* tids);
void vis_RCaseSetSPCDot(vis_RCase* p, int index, int tag, int dottype);
void vis_RCaseSPCMax(vis_RCase* p, int* max);
/* Constrained nodes, kind-2 stores and kind-3 stores. */
void vis_RCaseSPCNum(vis_RCase* p, int* num, int* numvalue, int* nummaster);
void vis_RCaseSPCNumTId(vis_RCase* p, int* num);
void vis_RCaseSPCNumDot(vis_RCase* p, int* num);
/* Every tag ever passed to an SPC store, ascending (room for 31). */
void vis_RCaseSPCUseTag(vis_RCase* p, int* ntags, int* tags);
/* The node's tags of a kind other than 0, ascending (room for 31). */
void vis_RCaseSPCTag(vis_RCase* p, int index, int* ntags, int* tags);
/* Kind 0 and nothing else written for an entry never stored; values for
   kind 2 and master for kind 3 only. */
void vis_RCaseSPCdv(vis_RCase* p, int index, int tag, int* kind, double* values, int* master);
void vis_RCaseSPC(vis_RCase* p, int index, int tag, int* kind, float* values, int* master);
void vis_RCaseSPCTId(vis_RCase* p, int index, int tag, int* tids);
void vis_RCaseSPCDot(vis_RCase* p, int index, int tag, int* dottype);
/* Sets to 1 in group the constrained nodes that are in the node group
   source (all without one); another kind of source is code 1, empty. */
void vis_RCaseNodeGroup(vis_RCase* p, vis_Group* source, vis_Group* group);

/* Element constraints: the same with kinds 0..2 and no master. The getters
   check only the index; a tag outside 1..31 reads as kind 0. */
void vis_RCaseSetElemCdv(vis_RCase* p, int index, int tag, int kind, const double* values);
void vis_RCaseSetElemC(vis_RCase* p, int index, int tag, int kind, const float* values);
void vis_RCaseElemCMax(vis_RCase* p, int* max);
void vis_RCaseElemCNum(vis_RCase* p, int* num, int* numvalue);
void vis_RCaseElemCUseTag(vis_RCase* p, int* ntags, int* tags);
void vis_RCaseElemCTag(vis_RCase* p, int index, int* ntags, int* tags);
void vis_RCaseElemCdv(vis_RCase* p, int index, int tag, int* kind, double* values);
/* The first value only, also in mode 5. */
void vis_RCaseElemC(vis_RCase* p, int index, int tag, int* kind, float* value);
/* As vis_RCaseNodeGroup over elements with an element group. */
void vis_RCaseElemGroup(vis_RCase* p, vis_Group* source, vis_Group* group);

/* Drops every entry and zeroes the counts; the used tags, mode, flag, id
   and name stay. */
void vis_RCaseClear(vis_RCase* p);
void vis_RCaseExist(vis_RCase* p, int* flag);
/* Stores every entry of from into this case, both read and stored in this
   case's mode; table ids and dot types are not merged. from == p is code 8
   "Cannot add to itself". */
void vis_RCaseAdd(vis_RCase* p, vis_RCase* from);
/* Makes this case a copy of from, table ids, dot types, id and name
   included. A complex source is copied in mode 5 and keeps its own mode;
   this case then stays in mode 5. Copying a case onto itself does
   nothing. */
void vis_RCaseCopy(vis_RCase* p, vis_RCase* from);
void vis_RCaseSetId(vis_RCase* p, int rid);
void vis_RCaseGetId(vis_RCase* p, int* rid);
/* At most 80 characters; GetName needs 81 bytes and gives "" when unset. */
void vis_RCaseSetName(vis_RCase* p, const char* name);
void vis_RCaseGetName(vis_RCase* p, char* name);
/* Lists the case on the kit print stream. */
void vis_RCasePrint(vis_RCase* p);

#ifdef __cplusplus
}
#endif

#endif
