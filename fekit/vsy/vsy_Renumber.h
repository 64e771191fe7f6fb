#ifndef VSY_RENUMBER_H
#define VSY_RENUMBER_H

/* vsy_Renumber: profile and wavefront reducing renumbering of a graph
   (weights 1 for the distance, 2 for the degree).

   The graph has n nodes numbered 1..n; arrays indexed by node use positions
   1..n (position 0 unused). The neighbours of node i are
   adj[xadj[i]] .. adj[xadj[i+1]-1]; a node does not list itself.
   Nothing is allocated: everything runs in the caller's arrays. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Fills nnn[1..n] with a permutation of 1..n and gives the profiles of the
   given and the new numbering. work holds 3n+3 ints (content afterwards
   unspecified). When the new profile would be larger than the given one,
   the given numbering stays (nnn[i] = i) and newprofile = oldprofile. */
void vsy_Renumber(int n, const int* adj, const int64_t* xadj, int* nnn, int* work, int* oldprofile,
                  int* newprofile);

/* The steps, for callers that number parts of a graph themselves. */
void vsy_RenumberDiameter(int n, const int* adj, const int64_t* xadj, int* nnn, int* levellist,
                          int* levelindex, int* candidates, int* startnode, int* compsize);
void vsy_RenumberLevels(int root, int widthlimit, const int* adj, const int64_t* xadj, int* mask,
                        int* levellist, int* levelindex, int* depth, int* width);
/* Stable insertion sort of list[1..count] ascending by key[node]. */
void vsy_RenumberSortByKey(int count, int* list, const int* key);
void vsy_RenumberNumber(int compsize, int startnode, int* lastnumber, const int* adj,
                        const int64_t* xadj, int* status, int* queue, int* priority);
void vsy_RenumberProfile(int n, const int* nnn, const int* adj, const int64_t* xadj,
                         int* oldprofile, int* newprofile);

#ifdef __cplusplus
}
#endif

#endif
