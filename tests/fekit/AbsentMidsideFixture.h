#pragma once
// ANSYS input decks of solids lacking a midside node, for the writers' tests: a small one
// made here and a real one of the shared folder.
#include <cstdlib>
#include <string>
#include <vector>

#include "TempDir.h"

namespace kittest {

// Two ten-node tetrahedra on the face 1-2-3, the second lacking the midside node of its
// edge 2-5; node 14 stands where that node would be.
inline const char* const kTwoTetsOneMidsideAbsent =
    "ET,1,92\n"
    "N,1,0,0,0\nN,2,1,0,0\nN,3,0,1,0\nN,4,0,0,1\nN,5,0,0,-1\n"
    "N,6,0.5,0,0\nN,7,0.5,0.5,0\nN,8,0,0.5,0\nN,9,0,0,0.5\nN,10,0.5,0,0.5\nN,11,0,0.5,0.5\n"
    "N,12,0,0,-0.5\nN,13,0,0.5,-0.5\nN,14,0.5,0,-0.5\n"
    "EBLOCK,19,SOLID\n"
    "(19i9)\n"
    "        1        1        1        1        0        0        0        0       10        0"
    "        1        1        2        3        4        6        7        8        9\n"
    "       10       11\n"
    "        1        1        1        1        0        0        0        0       10        0"
    "        2        1        3        2        5        8        7        6       12\n"
    "       13        0\n"
    "       -1\n";

struct AbsentMidsideDeck {
  const char* name;
  std::string path;  // the real one may be missing where the shared folder is not
};

// The two decks: the two tetrahedra written into dir, and the real model (PX_REAL_DATA
// moves the shared folder).
inline std::vector<AbsentMidsideDeck> AbsentMidsideDecks(const TempDir& dir)
{
  const char* env = std::getenv("PX_REAL_DATA");
  return {{"two tetrahedra", dir.Write("two.cdb", kTwoTetsOneMidsideAbsent)},
          {"mixed_missing_midside.cdb", std::string(env ? env : "/work/shared/data/real") +
                                            "/ansys_cdb/mixed_missing_midside.cdb"}};
}

}  // namespace kittest
