#pragma once
// A small KxF model for the application's tests, written by the test: a plate of two
// quadrilaterals over two states, a scalar on two result sections and a second scalar,
// two vectors (one only in the first state), a displacement, and result names of the
// "head@middle@tail [unit]" form.
#include <fstream>
#include <iterator>
#include <sstream>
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

// Two parts side by side, "plate" (two quadrilaterals, part ID 1) and "strip" (one, part
// ID 2, above it), an element set "Left" (set ID 7) in the plate, a scalar, a vector and
// a displacement over three states at the times 0, 0.5 and 1, and a 2D plot of two series.
inline std::string TwoPartKxF()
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
%STEP 1
2
3
%STEP 2
2
3
%STEP 3
2
3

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
7 6
8 7
9 8
10 9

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
7 0 0 0.7
8 0 0 0.8
9 0 0 0.9
10 0 0 1

*PYXANTSCALAR 10
%NAME "Temperature"
%STEP 1
4
%STEP 2
4
%STEP 3
4

*PYXANTVECTOR 13
%NAME "Velocity"
%STEP 1
5
%STEP 2
5
%STEP 3
5

*PYXANTDISPLACEMENT 15
%NAME "Displacement"
%RELATIVE
%STEP 1
5
%STEP 2
5
%STEP 3
5

*PYXANTSTATEINFO 16
%STATE_ID 1
%STEP 1
%STATE_NAME "Start"
%REF_VALUE 0
%REF_TIME
%STATE_ID 2
%STEP 2
%STATE_NAME "Middle"
%REF_VALUE 0.5
%REF_TIME
%STATE_ID 3
%STEP 3
%STATE_NAME "End"
%REF_VALUE 1
%REF_TIME

*SET 30
%NAME "Left"
%SET_ID 7
%TOTAL_NUM_ITEMS 1
%ELEMENT_SET
%MAP_ITEM_INDICES
%BLOCK #2
1

*2DPLOTSERIES 40
%NAME "forces"
%XAXIS_NAME "time"
%SERIES 1
%SERIES_NAME "left"
0 1
0.5 2
1 3
%SERIES 2
%SERIES_NAME "right"
0 5
1 6

)KXF";
  return text;
}

// The two-part mesh over seven states with a node scalar "Temperature" (ID 10) whose
// values grow with the state (10 s + node ID), states named "State 1" to "State 7" with
// the reference values 1 to 7.
inline std::string SevenStateTwoPartKxF()
{
  const std::string two = TwoPartKxF();
  std::string text = two.substr(0, two.find("*PYXANTGEOMETRY"));
  text += "*PYXANTGEOMETRY 1\n%NAME \"plates\"\n%ELEMENTS\n";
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

// One unit quadrilateral, part "one", whose four nodes hold `value` as the node scalar
// "Temperature" (ID 10): a field of one value.
inline std::string OneValueQuadKxF(const std::string& value)
{
  std::string text =
      "*KxF-1.00\n\n*NODES 1\n%WITH_ID\n1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n"
      "\n*ELEMENTS 2\n%NODES #1\n%NAME \"one\"\n%WITH_ID\n%MAP_NODE_IDS\n%PART_ID 1\n"
      "%QUADS\n1 1 2 3 4\n"
      "\n*PYXANTGEOMETRY 1\n%NAME \"one\"\n%STEP 1\n%ELEMENTS\n2\n"
      "\n*RESULTS 4\n%WITH_ID\n%DIMENSION 1\n%PER_NODE #1\n";
  for (int n = 1; n <= 4; n++) text += std::to_string(n) + " " + value + "\n";
  return text + "\n*PYXANTSCALAR 10\n%NAME \"Temperature\"\n%STEP 1\n4\n\n";
}

// A bar of four unit hexahedra along x (0 to 4, 1 by 1 across) whose node temperature is
// x + 2z.
inline std::string TiltedFieldBarKxF()
{
  std::string nodes, values;
  for (int k = 0; k < 2; k++)
    for (int j = 0; j < 2; j++)
      for (int i = 0; i < 5; i++) {
        const std::string id = std::to_string(1 + i + 5 * j + 10 * k);
        nodes +=
            id + " " + std::to_string(i) + " " + std::to_string(j) + " " + std::to_string(k) + "\n";
        values += id + " " + std::to_string(i + 2 * k) + "\n";
      }
  std::string elements;
  for (int i = 1; i <= 4; i++) {
    const int corners[] = {i, i + 1, i + 6, i + 5, i + 10, i + 11, i + 16, i + 15};
    elements += std::to_string(i);
    for (int corner : corners) elements += " " + std::to_string(corner);
    elements += "\n";
  }
  return "*KxF-1.00\n\n*NODES 1\n%WITH_ID\n" + nodes +
         "\n*ELEMENTS 2\n%NODES #1\n%NAME \"Block\"\n%WITH_ID\n%MAP_NODE_IDS\n%PART_ID 1\n"
         "%HEXAHEDRONS\n" +
         elements +
         "\n*PYXANTGEOMETRY 1\n%NAME \"block\"\n%STEP 1\n%ELEMENTS\n2\n\n*RESULTS 3\n%WITH_ID\n"
         "%DIMENSION 1\n%PER_NODE #1\n" +
         values + "\n*PYXANTSCALAR 10\n%NAME \"Temperature\"\n%STEP 1\n3\n\n";
}

// The bar with each node's temperature v as value(v), as a run of the same job with other
// loads writes it.
inline std::string TiltedFieldBarWithValuesKxF(int (*value)(int))
{
  std::string text = TiltedFieldBarKxF();
  const std::string head = "*RESULTS 3\n%WITH_ID\n%DIMENSION 1\n%PER_NODE #1\n";
  const size_t at = text.find(head) + head.size();
  const size_t end = text.find("\n\n", at);
  std::istringstream lines(text.substr(at, end - at));
  std::string block;
  for (int id = 0, v = 0; lines >> id >> v;)
    block += std::to_string(id) + " " + std::to_string(value(v)) + "\n";
  block.pop_back();
  return text.replace(at, end - at, block);
}

inline bool WriteText(const std::string& path, const std::string& text)
{
  std::ofstream out(path, std::ios::binary);
  out << text;
  return bool(out);
}

// The file's bytes; empty when it cannot be read.
inline std::string ReadBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace apptest
