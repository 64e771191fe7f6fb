#pragma once
// A KxF model of seven states for the export tests: the parts "plate" (two
// quadrilaterals) and "strip" (one quadrilateral above it), and a scalar "Temperature"
// per node whose values grow with the state, so that every state looks different.
#include <string>

namespace apptest {

inline std::string SevenStateTwoPartKxF()
{
  std::string text = R"KXF(*KxF-1.00

*NODES 1
%WITH_ID
1 0 0 0
2 1 0 0
3 1 1 0
4 0 1 0
5 2 0 0
6 2 1 0
7 0 1.2 0
8 2 1.2 0
9 2 1.7 0
10 0 1.7 0

*ELEMENTS 2
%NODES #1
%NAME "plate"
%WITH_ID
%MAP_NODE_IDS
%PART_ID 1
%QUADS
1 1 2 3 4
2 2 5 6 3

*ELEMENTS 3
%NODES #1
%NAME "strip"
%WITH_ID
%MAP_NODE_IDS
%PART_ID 2
%QUADS
3 7 8 9 10

*PYXANTGEOMETRY 1
%NAME "plates"
%ELEMENTS
)KXF";
  for (int s = 1; s <= 7; s++) text += "%STEP " + std::to_string(s) + "\n2\n3\n";
  for (int s = 1; s <= 7; s++) {
    text += "\n*RESULTS " + std::to_string(100 + s) + "\n%WITH_ID\n%DIMENSION 1\n%PER_NODE #1\n";
    for (int n = 1; n <= 10; n++)
      text += std::to_string(n) + " " + std::to_string(s * 10 + n) + "\n";
  }
  text += "\n*PYXANTSCALAR 10\n%NAME \"Temperature\"\n";
  for (int s = 1; s <= 7; s++)
    text += "%STEP " + std::to_string(s) + "\n" + std::to_string(100 + s) + "\n";
  text += "\n*PYXANTSTATEINFO 16\n";
  for (int s = 1; s <= 7; s++)
    text += "%STATE_ID " + std::to_string(s) + "\n%STEP " + std::to_string(s) +
            "\n%STATE_NAME \"State " + std::to_string(s) + "\"\n%REF_VALUE " + std::to_string(s) +
            "\n%REF_TIME\n";
  return text + "\n";
}

}  // namespace apptest
