#ifndef VIS_MCASE_H
#define VIS_MCASE_H
/* vis_MCase: the multipoint constraints of a solver model, each under a
   positive index chosen by the caller: linear equations (type 1, the sum
   over terms of coefficient x dof(node, tag) = right-hand side, tags
   1..31) and two-node connections (types 2 TIE, 3 PIN, 4 LINK, 5 BEAM).
   A store at an index replaces whatever was there.

   Failures store their code (vis_MCaseError reads and clears it) and
   report under the function's name; a failed call changes nothing. Every
   function taking an index refuses one below 1 with code 1 "index= %d".
   vis_MCaseEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_MCase vis_MCase;

/* NULL after reporting "Creation Failure" (code 4) under "MCase". */
vis_MCase* vis_MCaseBegin(void);
void vis_MCaseEnd(vis_MCase* p);
void vis_MCaseConstruct(vis_MCase* p);
void vis_MCaseDestruct(vis_MCase* p);
int vis_MCaseError(vis_MCase* p);

/* Equation index with nterms terms (code 1 "nterms= %d" below 1; code 2
   "tag= %d" for the first tag outside 1..31). A nonzero right-hand side
   (NaN included) counts one more in the third output of vis_MCaseInq. */
void vis_MCaseSetMPCdv(vis_MCase* p, int index, int nterms, const int* nodes, const int* tags,
                       const double* coefs, double rhs);
void vis_MCaseSetMPC(vis_MCase* p, int index, int nterms, const int* nodes, const int* tags,
                     const float* coefs, float rhs);
/* Replaces the right-hand side of the constraint at index (code 1
   "index= %d" when there is none); counts once when a zero one becomes
   nonzero. */
void vis_MCaseSetRHSdv(vis_MCase* p, int index, double rhs);
void vis_MCaseSetRHS(vis_MCase* p, int index, float rhs);
/* Connection index of type 2..5 between two nodes (code 2 "index= %d,
   type= %d" for another type). */
void vis_MCaseSetCon(vis_MCase* p, int index, int type, const int* nodes);
/* Removes the constraint at index, if any; the counters stay. */
void vis_MCaseDel(vis_MCase* p, int index);

/* Highest index stored, most terms in one constraint, and the count of
   nonzero right-hand sides stored; only vis_MCaseClear lowers them. */
void vis_MCaseInq(vis_MCase* p, int* maxindex, int* maxterms, int* maxrhs);
/* Terms or nodes of the constraint at index; 0 when there is none. */
void vis_MCaseNum(vis_MCase* p, int index, int* nterms);
/* 0 when there is no constraint at index. */
void vis_MCaseType(vis_MCase* p, int index, int* type);
/* An equation; nterms 0 and nothing else written when index is empty. A
   connection gives its nodes with tags, coefficients and right-hand side
   0. */
void vis_MCaseMPCdv(vis_MCase* p, int index, int* nterms, int* nodes, int* tags, double* coefs,
                    double* rhs);
void vis_MCaseMPC(vis_MCase* p, int index, int* nterms, int* nodes, int* tags, float* coefs,
                  float* rhs);
/* Any constraint's type, count and nodes; type and nterms 0 when empty. */
void vis_MCaseCon(vis_MCase* p, int index, int* type, int* nterms, int* nodes);
void vis_MCaseExist(vis_MCase* p, int* flag);

/* Drops every constraint and zeroes the counters; id and name stay. */
void vis_MCaseClear(vis_MCase* p);
/* Appends the constraints of from above this case's highest index, in
   ascending index order of from, equations as equations and connections
   as connections. from == p is code 8 "Cannot add to itself". */
void vis_MCaseAdd(vis_MCase* p, vis_MCase* from);
void vis_MCaseSetId(vis_MCase* p, int mpid);
void vis_MCaseGetId(vis_MCase* p, int* mpid);
/* At most 80 characters; GetName needs 81 bytes and gives "" when unset. */
void vis_MCaseSetName(vis_MCase* p, const char* name);
void vis_MCaseGetName(vis_MCase* p, char* name);
/* Lists the case on the kit print stream. */
void vis_MCasePrint(vis_MCase* p);

#ifdef __cplusplus
}
#endif

#endif
