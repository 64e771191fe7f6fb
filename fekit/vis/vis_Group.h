#ifndef VIS_GROUP_H
#define VIS_GROUP_H

/* vis_Group: a set of entities of one parent type (1 node, 2 edge, 3 face,
   4 element), indexed from 1. A plain group holds one member bit per
   entity; an element-face, face-edge or element-edge group holds the flags
   of the entity's children (flag k = child k) in 8 or 16 bits, and moves
   for good to a chained form of 32-bit words when a higher child number is
   set. A NULL group stands for all entities in the fast Test functions.

   Errors: setters and whole-group operations store their code and report
   under their own name; getters report a bad index without storing it. A
   failed growth leaves the store as it was. vis_GroupEnd(NULL) does
   nothing. The Test functions check nothing: 1 <= index <= capacity. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_Group vis_Group;
typedef struct vis_IdTran vis_IdTran;

/* An empty plain element group; NULL after reporting "Creation Failure"
   (code 4) under "Group". */
vis_Group* vis_GroupBegin(void);
void vis_GroupEnd(vis_Group* p);
int vis_GroupError(vis_Group* p);

/* Discards all members: nument entities of parenttype with children of
   childtype (0, or equal to the parent, for plain membership). Code 1
   "nument= %d"; code 2 "childtype= %d" or "parenttype= %d" for a child type
   the parent cannot have, after which the group must be defined again
   (until then its setters report code 8). */
void vis_GroupDef(vis_Group* p, int nument, int parenttype, int childtype);
void vis_GroupInq(vis_Group* p, int* nument, int* parenttype, int* childtype);
/* 0 when p is NULL or every nonzero argument matches the group; otherwise
   *errorcode = 1 and the result is 1. */
int vis_GroupCheckDef(vis_Group* p, int nument, int parenttype, int childtype, int* errorcode);

void vis_GroupSetIndex(vis_Group* p, int index, int value);
int vis_GroupSetIndices(vis_Group* p, int n, const int* indices, int value);
void vis_GroupGetIndex(vis_Group* p, int index, int* value);
void vis_GroupSetEntFlag(vis_Group* p, int index, int no, int flag);
void vis_GroupGetEntFlag(vis_Group* p, int index, int no, int* flag);
/* Set flags among children 1..no. */
void vis_GroupNthEntFlag(vis_Group* p, int index, int no, int* count);
/* Number of set flags and the highest set child number (0 if none). */
void vis_GroupNumEntFlag(vis_Group* p, int index, int* count, int* last);
/* The set child numbers of an entity in ascending order, at most max of them, into nos;
 * their count in *count. One walk over the entity's flag words: the work grows with the
 * flags set, not with the square of the highest number. */
void vis_GroupEntFlagList(vis_Group* p, int index, int max, int* nos, int* count);

int vis_GroupTestIndexBit(vis_Group* p, int index);
int vis_GroupTestIndex(vis_Group* p, int index);
int vis_GroupTestEntFlag(vis_Group* p, int index, int no);

void vis_GroupSetGroupId(vis_Group* p, int id);
void vis_GroupGetGroupId(vis_Group* p, int* id);
/* At most 80 characters (cut); GetName needs 81 bytes; empty when unset. */
void vis_GroupSetName(vis_Group* p, const char* name);
void vis_GroupGetName(vis_Group* p, char* name);
void vis_GroupSetInternal(vis_Group* p, int flag);
void vis_GroupGetInternal(vis_Group* p, int* flag);
void vis_GroupSetType(vis_Group* p, int type);
void vis_GroupGetType(vis_Group* p, int* type);
void vis_GroupSetSpec(vis_Group* p, int spec);
void vis_GroupGetSpec(vis_Group* p, int* spec);

/* Members in ascending index order with their values; index 0 at the end. */
void vis_GroupInitIter(vis_Group* p);
void vis_GroupNextIter(vis_Group* p, int* index, int* value);

void vis_GroupClear(vis_Group* p);
void vis_GroupAll(vis_Group* p);
/* oper 1 copy, 2 union, 3 difference, 4 intersection of the other group
   into this one. Both must agree in nument and entity types (else code 8,
   empty message); another oper is code 2 "oper= %d". Nothing changes on an
   error. */
void vis_GroupBoolean(vis_Group* p, int oper, vis_Group* other);
void vis_GroupComplement(vis_Group* p);
/* Member entities, and set child flags (0 for plain groups). */
void vis_GroupCount(vis_Group* p, int* members, int* flags);
/* Adds the entities (and children) an id translation lists, and takes its
   name, label, type and spec. Code 8 "Group child entity mismatch" or
   "Group parent entity improper" when the types do not fit. */
void vis_GroupIdTran(vis_Group* p, vis_IdTran* idtran);
void vis_GroupCopy(vis_Group* p, vis_Group* source);
/* Writes the group to the kit print stream. */
void vis_GroupPrint(vis_Group* p);

#ifdef __cplusplus
}
#endif

#endif
