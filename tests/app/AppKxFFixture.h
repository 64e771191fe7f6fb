#pragma once
// A small KxF model for the application's tests, written by the test: a plate of two
// quadrilaterals over two states, a scalar on two result sections and a second scalar,
// two vectors (one only in the first state), a displacement, and result names of the
// "head@middle@tail [unit]" form.
#include <fstream>
#include <string>

namespace apptest {

inline const char* TwoStateKxF()
{
  return R"KXF(*KxF-1.00

*NODES 1
%WITH_ID
1 0 0 0
2 1 0 0
3 1 1 0
4 0 1 0
5 2 0 0
6 2 1 0

*ELEMENTS 2
%NODES #1
%NAME "plate"
%WITH_ID
%MAP_NODE_IDS
%PART_ID 1
%QUADS
1 1 2 3 4
2 2 5 6 3

*PYXANTGEOMETRY 1
%NAME "plate"
%STEP 1
%ELEMENTS
2
%STEP 2
%ELEMENTS
2

*RESULTS 4
%WITH_ID
%DIMENSION 1
%PER_NODE #1
1 0
2 1
3 2
4 3
5 4
6 5

*RESULTS 5
%WITH_ID
%DIMENSION 3
%PER_NODE #1
1 0 0 0.1
2 0 0 0.2
3 0 0 0.3
4 0 0 0.4
5 0 0 0.5
6 0 0 0.6

*PYXANTSCALAR 10
%NAME "Stress@2@Top [MPa]"
%RESULT_ID #7
%SECTION_ID #1
%STEP 1
4
%STEP 2
4

*PYXANTSCALAR 11
%NAME "Stress@2@Top [MPa]"
%RESULT_ID #7
%SECTION_ID #2
%STEP 1
4
%STEP 2
4

*PYXANTSCALAR 12
%NAME "Temperature"
%STEP 1
4
%STEP 2
4

*PYXANTVECTOR 13
%NAME "Velocity"
%STEP 1
5
%STEP 2
5

*PYXANTVECTOR 14
%NAME "Pressure"
%STEP 1
5

*PYXANTDISPLACEMENT 15
%NAME "Displacement"
%RELATIVE
%STEP 1
5
%STEP 2
5

)KXF";
}

// The model with a third state added (a file that gained a state since it was read).
inline std::string ThreeStateKxF()
{
  std::string text = TwoStateKxF();
  for (const char* block : {"*PYXANTGEOMETRY", "*PYXANTSCALAR 10", "*PYXANTSCALAR 11",
                            "*PYXANTSCALAR 12", "*PYXANTVECTOR 13", "*PYXANTDISPLACEMENT"}) {
    const size_t at = text.find(block);
    const size_t end = text.find("\n\n", at);
    const bool geometry = std::string(block) == "*PYXANTGEOMETRY";
    const std::string ref =
        text.substr(text.rfind('\n', end - 1) + 1, end - text.rfind('\n', end - 1) - 1);
    text.insert(end, geometry ? "\n%STEP 3\n%ELEMENTS\n2" : "\n%STEP 3\n" + ref);
  }
  return text;
}

// The model with an element set "Left" (set ID 7) holding the first quadrilateral.
inline std::string ElementSetKxF()
{
  return std::string(TwoStateKxF()) +
         "*SET 30\n%NAME \"Left\"\n%SET_ID 7\n%TOTAL_NUM_ITEMS 1\n%ELEMENT_SET\n"
         "%MAP_ITEM_INDICES\n%BLOCK #2\n1\n\n";
}

inline bool WriteText(const std::string& path, const std::string& text)
{
  std::ofstream out(path, std::ios::binary);
  out << text;
  return bool(out);
}

}  // namespace apptest
