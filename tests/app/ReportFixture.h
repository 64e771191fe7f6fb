#pragma once
// A KxF model for the report tests, written by the test: a block of two hexahedra with
// node and element IDs (part 7, "Block"), a tetrahedron and a pyramid without IDs
// (part 8, "Mixed"), two quadrilateral shells (part 9, "Skin"); a temperature per node, a
// stress per element, a strain per element node and a pressure per element face on the
// block, a velocity, a displacement and an element set.
namespace apptest {

inline const char* ReportKxF()
{
  return R"KXF(*KxF-1.00

*NODES 1
%WITH_ID
101 0 0 0
102 1 0 0
103 2 0 0
104 0 1 0
105 1 1 0
106 2 1 0
107 0 0 1
108 1 0 1
109 2 0 1
110 0 1 1
111 1 1 1
112 2 1 1

*ELEMENTS 1
%NODES #1
%NAME "Block"
%WITH_ID
%MAP_NODE_IDS
%PART_ID 7
%HEXAHEDRONS
11 101 102 105 104 107 108 111 110
12 102 103 106 105 108 109 112 111

*NODES 2
0 0 3
1 0 3
1 1 3
0 1 3
0.5 0.5 4
0 0 2

*ELEMENTS 2
%NODES #2
%NAME "Mixed"
%PART_ID 8
%PYRAMIDS
1 2 3 4 5
%TETRAHEDRONS
1 2 4 6

*NODES 3
%WITH_ID
201 0 0 5
202 1 0 5
203 1 1 5
204 0 1 5
205 2 0 5
206 2 1 5

*ELEMENTS 3
%NODES #3
%NAME "Skin"
%WITH_ID
%MAP_NODE_IDS
%PART_ID 9
%QUADS
21 201 202 203 204
22 202 205 206 203

*PYXANTGEOMETRY 1
%STEP 1
%ELEMENTS
1
2
3

*RESULTS 10
%PER_NODE #1
1
2
3
4
5
6
7
8
9
10
11
12

*RESULTS 11
%PER_ELEMENT #1
100
200

*RESULTS 12
%PER_ELEMENT_NODE #1
1
2
3
4
5
6
7
8
9
10
11
12
13
14
15
16

*RESULTS 13
%PER_ELEMENT_FACE #1
0.5
1.5
2.5
3.5
4.5
5.5
6.5
7.5
8.5
9.5
10.5
11.5

*RESULTS 14
%DIMENSION 3
%PER_NODE #1
1 0 0
1 0 0
1 0 0
1 0 0
1 0 0
1 0 0
1 0 0
1 0 0
1 0 0
1 0 0
1 0 0
1 0 0

*RESULTS 15
%DIMENSION 3
%PER_NODE #1
0 0 0.5
0 0 0.5
0 0 0.5
0 0 0.5
0 0 0.5
0 0 0.5
0 0 0.5
0 0 0.5
0 0 0.5
0 0 0.5
0 0 0.5
0 0 0.5

*PYXANTSCALAR 1
%NAME "Temperature"
%STEP 1
10

*PYXANTSCALAR 2
%NAME "Stress"
%STEP 1
11

*PYXANTSCALAR 3
%NAME "Strain"
%STEP 1
12

*PYXANTSCALAR 4
%NAME "Pressure"
%STEP 1
13

*PYXANTVECTOR 5
%NAME "Velocity"
%STEP 1
14

*PYXANTDISPLACEMENT 6
%NAME "Displacement"
%RELATIVE
%STEP 1
15

*SET 7
%NAME "Corner"
%SET_ID 7
%MAP_ITEM_INDICES
%BLOCK #1
1

*PYXANTSTATEINFO 1
%STATE_ID 1
%STEP 1
%STATE_NAME "Load 1"

)KXF";
}

}  // namespace apptest
