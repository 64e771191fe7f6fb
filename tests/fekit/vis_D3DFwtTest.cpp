// The keyword writer's shape rule, which the d3plot library shares: degenerate solids,
// thick shells and shells, and per-node values that follow a wedge's node order.
#include "writers/vis_D3DFwt.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(D3DFwt, ElemShapeRule)
{
  struct Case {
    int elemclass;
    std::vector<int> nodes;
    int shape;
    std::vector<int> after;
  };
  const Case cases[] = {
      {0, {1, 2, 3, 4, 4, 4, 4, 4}, 4, {1, 2, 3, 4, 4, 4, 4, 4}},
      {1, {1, 2, 3, 4, 5, 5, 6, 6}, 6, {4, 3, 6, 1, 2, 5, 6, 6}},
      {0, {1, 2, 3, 4, 5, 6, 7, 8}, 7, {1, 2, 3, 4, 5, 6, 7, 8}},
      {0, {1, 2, 3, 4, 5, 5, 5, 5}, 6, {4, 3, 5, 1, 2, 5, 5, 5}},  // 5 = 6 and 7 = 8
      {0, {1, 2, 3, 4, 5, 6, 6, 6}, 7, {1, 2, 3, 4, 5, 6, 6, 6}},  // no wedge: 5 and 6 differ
      {2, {1, 2, 3, 3, 0, 0, 0}, 2, {1, 2, 3, 3, 0, 0, 0}},
      {2, {1, 2, 3, 3, 7, 8, 9}, 2, {1, 2, 3, 7, 8, 9, 9}},
      {2, {1, 2, 3, 4, 0, 0, 0}, 3, {1, 2, 3, 4, 0, 0, 0}},
      {5, {1, 1, 1, 1}, -7, {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    std::vector<int> nodes = c.nodes;
    int shape = -7;
    vis_D3DFwtElemShape(c.elemclass, &shape, nodes.data());
    EXPECT_EQ(shape, c.shape) << c.elemclass << " " << c.nodes[4];
    EXPECT_EQ(nodes, c.after) << c.elemclass << " " << c.nodes[4];
  }
}

TEST(D3DFwt, NodeDataFollowsTheNodes)
{
  // Two values per node: node k holds 10k and 10k + 1.
  std::vector<int> src;
  for (int k = 1; k <= 8; ++k) {
    src.push_back(10 * k);
    src.push_back(10 * k + 1);
  }
  std::vector<int> dst(16, -1);
  vis_D3DFwtElemNodeData(6, 8, 2, src.data(), dst.data());
  EXPECT_EQ(dst,
            (std::vector<int>{40, 41, 30, 31, 70, 71, 10, 11, 20, 21, 50, 51, -1, -1, -1, -1}));
  std::fill(dst.begin(), dst.end(), -1);
  vis_D3DFwtElemNodeData(7, 8, 2, src.data(), dst.data());
  EXPECT_EQ(dst, src);
}

}  // namespace
