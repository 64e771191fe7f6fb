#ifndef VIS_ICASE_H
#define VIS_ICASE_H
/* vis_ICase: the initial conditions of a solver model, node by node: per
   node and per type (1 the initial value of a degree of freedom, 2 its
   initial rate) a set of degree-of-freedom tags 1..31 with one value each.
   Stores add tags and replace the values of tags already held; nothing
   removes a single tag or node except vis_ICaseClear.

   Failures store their code (vis_ICaseError reads and clears it) and
   report under the function's name; a refused call changes nothing.
   vis_ICaseEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_ICase vis_ICase;
typedef struct vis_Group vis_Group;

/* NULL after reporting "Creation Failure" (code 4) under "ICase". */
vis_ICase* vis_ICaseBegin(void);
void vis_ICaseEnd(vis_ICase* p);
void vis_ICaseConstruct(vis_ICase* p);
void vis_ICaseDestruct(vis_ICase* p);
int vis_ICaseError(vis_ICase* p);

/* One value per tag at node index; the checks in order: type 1..2 (code 2
   "type= %d"), ntags >= 1 (code 1 "ntags= %d"), every tag 1..31 (code 2
   "tag= %d" with the first bad one). A tag given twice keeps the later
   value. Any index is a valid key. */
void vis_ICaseSetSPVdv(vis_ICase* p, int index, int type, int ntags, const int* tags,
                       const double* values);
void vis_ICaseSetSPV(vis_ICase* p, int index, int type, int ntags, const int* tags,
                     const float* values);
/* The node's tags of the type, ascending, with their values (room for 31);
   ntags 0 for a node without values. Type outside 1..2: code 2 "type= %d",
   nothing written. */
void vis_ICaseSPVdv(vis_ICase* p, int index, int type, int* ntags, int* tags, double* values);
void vis_ICaseSPV(vis_ICase* p, int index, int type, int* ntags, int* tags, float* values);
/* Highest node index holding the type; code 2 "Invalid type= %d". */
void vis_ICaseSPVMax(vis_ICase* p, int type, int* max);
/* Nodes holding the type; 0 for another type. */
void vis_ICaseSPVNum(vis_ICase* p, int type, int* num);
/* The types the node holds, ascending (room for 2). */
void vis_ICaseSPVType(vis_ICase* p, int index, int* ntypes, int* types);
/* Every tag any node holds for the type, ascending (room for 31); code 2
   "Invalid type= %d". */
void vis_ICaseSPVUseTag(vis_ICase* p, int type, int* ntags, int* tags);
void vis_ICaseExist(vis_ICase* p, int* flag);
/* Sets to 1 in group the nodes with values that are in the node group
   source (every such node without one); another kind of source is code 1
   with an empty message. */
void vis_ICaseNodeGroup(vis_ICase* p, vis_Group* source, vis_Group* group);
void vis_ICaseClear(vis_ICase* p);
void vis_ICaseSetId(vis_ICase* p, int icid);
void vis_ICaseGetId(vis_ICase* p, int* icid);
/* At most 80 characters; GetName needs 81 bytes and gives "" when unset. */
void vis_ICaseSetName(vis_ICase* p, const char* name);
void vis_ICaseGetName(vis_ICase* p, char* name);
/* Lists the case on the kit print stream. */
void vis_ICasePrint(vis_ICase* p);

#ifdef __cplusplus
}
#endif

#endif
