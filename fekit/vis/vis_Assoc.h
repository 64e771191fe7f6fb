#ifndef VIS_ASSOC_H
#define VIS_ASSOC_H

/* vis_Assoc: one association value (a part, material or property id) per
   1-based entity, plus optional further values per entity. The primary
   values are kept in the smallest form that holds them and the list moves
   up as values arrive: one constant for all (CONST), the entity's own index
   (SERIAL), then 4-bit, 8-bit, 16-bit or 32-bit arrays. 0 means no value.

   Errors are stored and reported under the function's name; a failed
   growth (code 4 under "vis_Assoc_Realloc") stores nothing.
   vis_AssocEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_Assoc vis_Assoc;

/* An empty CONST list; NULL after reporting "Creation Failure". */
vis_Assoc* vis_AssocBegin(void);
void vis_AssocEnd(vis_Assoc* p);
int vis_AssocError(vis_Assoc* p);

/* Empties the list and reserves room for nument entities (code 1
   "nument= %d" for a negative count). */
void vis_AssocDef(vis_Assoc* p, int nument);
/* The capacity of the current form. */
void vis_AssocInq(vis_Assoc* p, int* maxent);

/* index >= 1, else code 1 "index= %d, aid= %d". */
void vis_AssocSet(vis_Assoc* p, int index, int aid);
/* Primary values of entities 1..n at once. */
void vis_AssocSetArray(vis_Assoc* p, int n, const int* aids);
/* 0 for an index outside 1..nument. */
int vis_AssocValue(vis_Assoc* p, int index);
void vis_AssocGetArray(vis_Assoc* p, int n, int* aids);
/* Shrinks an array form to the entity count. */
void vis_AssocCompact(vis_Assoc* p);

/* Further values: Add always adds; Uni only a value the entity lacks (as
   the primary value when that is 0); DelAdd removes them all. */
void vis_AssocAdd(vis_Assoc* p, int index, int aid);
void vis_AssocUni(vis_Assoc* p, int index, int aid);
void vis_AssocDelAdd(vis_Assoc* p, int index);
/* 1 + the number of further values. */
void vis_AssocNum(vis_Assoc* p, int index, int* n);
/* The primary value, then the further values, most recent first; aids must
   hold vis_AssocNum entries. */
void vis_AssocAll(vis_Assoc* p, int index, int* n, int* aids);

/* Writes the list and its statistics to the kit print stream. */
void vis_AssocPrint(vis_Assoc* p);

#ifdef __cplusplus
}
#endif

#endif
