// Cells described by faces get their shapes.
#include <gtest/gtest.h>

#include "vdm/vdm_CellShape.h"

#include <vector>

namespace {

struct Faces {
  std::vector<std::vector<int>> faces;
  int state, value;
};

void Classify(const Faces& c)
{
  std::vector<int> slots(20, 0);
  std::vector<unsigned char> records(8, 0);
  for (const auto& f : c.faces)
    vdm_CellAddFace(slots.data(), records.data(), 1, int(f.size()), f.data());
  vdm_CellClassify(slots.data(), records.data(), 1);
  int state = -1, value = -1;
  vdm_CellInq(records.data(), 1, &state, &value);
  EXPECT_EQ(state, c.state);
  EXPECT_EQ(value, c.value);
}

TEST(CellShape, FacesMakeShapes)
{
  const Faces cases[] = {
      // Tetrahedron; four triangles over five nodes: 4 * (3 + 1).
      {{{1, 2, 3}, {1, 2, 4}, {2, 3, 4}, {1, 3, 4}}, 4, 0},
      {{{1, 2, 3}, {1, 2, 4}, {2, 3, 5}, {1, 3, 4}}, 9, 16},
      // Hexahedron: the sixth face's nodes are not stored.
      {{{1, 2, 3, 4}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}}, 7, 0},
      // Wedge; with triangles sharing a node: 2 * 4 + 3 * 5.
      {{{1, 2, 3}, {4, 5, 6}, {1, 2, 5, 4}, {2, 3, 6, 5}, {3, 1, 4, 6}}, 6, 0},
      {{{1, 2, 3}, {3, 5, 6}, {1, 2, 5, 4}, {2, 3, 6, 5}, {1, 4, 6, 7}}, 9, 23},
      // Pyramid.
      {{{1, 2, 3, 4}, {1, 2, 5}, {2, 3, 5}, {3, 4, 5}, {4, 1, 5}}, 5, 0},
      // General at once, then each later face adds its count + 1.
      {{{1, 2, 2}, {1, 2, 4}}, 9, 8},
      {{{1, 2, 3, 4, 5}, {1, 2, 6}}, 9, 10},
      {{{1, 2, 3}, {1, 2, 3, 4}}, 9, 9},
      {{{1, 2, 3, 4},
        {5, 6, 7, 8},
        {1, 2, 6, 5},
        {2, 3, 7, 6},
        {3, 4, 8, 7},
        {4, 1, 5, 8},
        {1, 9, 5}},
       9,
       34},
      // Polygons from edges; a two-node face forgets the faces before it.
      {{{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 1}}, 8, 6},
      {{{1, 2}, {2, 3}, {3, 1}}, 2, 0},
      {{{1, 2}, {2, 3}, {3, 4}, {4, 1}}, 3, 0},
      {{{1, 2, 3}, {1, 3, 4}, {1, 2}, {2, 3}}, 8, 3},
      // Nine distinct nodes cannot be a standard shape.
      {{{1, 2, 3, 4}, {5, 6, 7, 8}, {1, 2, 9}}, 9, 14},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    SCOPED_TRACE(i);
    Classify(cases[i]);
  }
}

TEST(CellShape, CellsKeepApart)
{
  std::vector<int> slots(40, 0);
  std::vector<unsigned char> records(16, 0);
  const int tri[3] = {1, 2, 3}, edge[2] = {7, 8};
  vdm_CellAddFace(slots.data(), records.data(), 2, 3, tri);
  vdm_CellAddFace(slots.data(), records.data(), 1, 2, edge);
  vdm_CellClassify(slots.data(), records.data(), 2);
  int state = 0, value = 0;
  vdm_CellInq(records.data(), 1, &state, &value);
  EXPECT_EQ(state, 8);
  EXPECT_EQ(value, 2);
  vdm_CellInq(records.data(), 2, &state, &value);
  EXPECT_EQ(state, 9);
  EXPECT_EQ(value, 4);
}

}  // namespace
