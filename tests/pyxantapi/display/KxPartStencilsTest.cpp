// Surface-path stencils of a display part: node, edge, element and element-node
// entries with their weights and item pairs, and the Wachspress weights of a polygon,
// finite also at its nodes and on its edges.
#include <gtest/gtest.h>

#include "KxDataInterface.h"
#include "KxMatrix4.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "PartTestSupport.h"

namespace {

class KxPartStencilsFixture : public ::testing::Test {
 protected:
  void SetUp() override
  {
    m_hex = parttest::MakeTwoHexPart();
    m_hex.part->SetPartID(KxIntQuad(0, 1, 2, 42));  // part ID 42
    // The bottom face of the column: its nodes lie at z = 0.
    const KxPartIFS* ifs = m_hex.part->GetPartIFS();
    for (int p = 0; p < ifs->GetNumPolygons() && m_bottom < 0; p++) {
      bool bottom = ifs->GetPolygonNodeCount(p) == 4;
      for (int k = 0; k < 4 && bottom; k++) bottom = ifs->GetPolygonNodes(p)[k] < 4;
      if (bottom) m_bottom = p;
    }
    ASSERT_GE(m_bottom, 0);
  }
  // Weight of the bottom face's corner at node n.
  float CornerWeight(const KxFloatArray& w, int n) const
  {
    const int* nodes = m_hex.part->GetPartIFS()->GetPolygonNodes(m_bottom);
    for (int k = 0; k < 4; k++)
      if (nodes[k] == n) return w[k];
    return -1.0f;
  }

  parttest::TwoHexPart m_hex;
  int m_bottom = -1;
  KxFEMQueryItemArray m_items;
  KxFloatArray m_weights;
};

TEST_F(KxPartStencilsFixture, NodeEdgeAndElementEntries)
{
  const KxPart& part = *m_hex.part;
  EXPECT_EQ(1, part.AddNodeStencil(3, m_items, m_weights));
  EXPECT_EQ(2, part.AddEdgeNodeStencil(0, 1, KxVector(0.5f, 0, 0), m_items, m_weights));
  // Node 4 is local node 4 of element 0 and local node 0 of element 1.
  const int elements[2] = {0, 1};
  EXPECT_EQ(2, part.AddElementNodeStencil(4, elements, 2, m_items, m_weights));
  ASSERT_EQ(5, m_items.GetSize());
  const struct {
    int index, id, subItem;
    float weight;
  } expected[] = {{3, -1, 255, 1.0f},
                  {0, -1, 255, 0.5f},
                  {1, -1, 255, 0.5f},
                  {0, -1, 4, 0.5f},
                  {1, -1, 0, 0.5f}};
  for (int i = 0; i < 5; i++) {
    const KxFEMQueryItem& item = m_items[i];
    EXPECT_EQ(KxIntPair(-1, 42), item.GetPart()) << i;
    EXPECT_EQ(expected[i].index, item.GetItem().first) << i;
    EXPECT_EQ(expected[i].subItem, int(item.GetSubIndex())) << i;
    EXPECT_FLOAT_EQ(expected[i].weight, m_weights[i]) << i;
  }

  // A node that is not in the listed element gets sub-item 255.
  const int other = 1;
  m_items.RemoveAt(0, m_items.GetSize());
  EXPECT_EQ(1, part.AddElementNodeStencil(0, &other, 1, m_items, m_weights));
  EXPECT_EQ(255, int(m_items[0].GetSubIndex()));

  // Along an edge of two elements per end: weights 1 - t at a, t at b, shared out.
  m_weights.Remove(0);
  const int both[2] = {0, 1};
  EXPECT_EQ(3, part.AddEdgeElementNodeStencil(0, 4, elements, 1, both, 2, KxVector(0, 0, 0.25f),
                                              m_items, m_weights));
  EXPECT_FLOAT_EQ(0.75f, m_weights[0]);
  EXPECT_FLOAT_EQ(0.125f, m_weights[1]);
  EXPECT_FLOAT_EQ(0.125f, m_weights[2]);
}

TEST_F(KxPartStencilsFixture, WachspressWeightsInsideOnEdgesAndAtNodes)
{
  const KxPart& part = *m_hex.part;
  KxFloatArray w;
  ASSERT_TRUE(part.ComputeWachspressWeights(KxVector(0.5f, 0.5f, 0), m_bottom, w));
  ASSERT_EQ(4, w.GetCount());
  for (int k = 0; k < 4; k++) EXPECT_FLOAT_EQ(0.25f, w[k]);

  // Near corner node 2 at (1, 1): largest there, all summing to 1.
  ASSERT_TRUE(part.ComputeWachspressWeights(KxVector(0.9f, 0.8f, 0), m_bottom, w));
  float sum = 0.0f;
  for (int k = 0; k < 4; k++) sum += w[k];
  EXPECT_NEAR(1.0f, sum, 1e-5f);
  for (int n : {0, 1, 3}) EXPECT_GT(CornerWeight(w, 2), CornerWeight(w, n)) << n;

  // Exactly at a node and on an edge the weights stay finite.
  ASSERT_TRUE(part.ComputeWachspressWeights(KxVector(1, 0, 0), m_bottom, w));
  EXPECT_EQ(1.0f, CornerWeight(w, 1));
  EXPECT_EQ(0.0f, CornerWeight(w, 0) + CornerWeight(w, 2) + CornerWeight(w, 3));
  ASSERT_TRUE(part.ComputeWachspressWeights(KxVector(0.25f, 0, 0), m_bottom, w));
  EXPECT_FLOAT_EQ(0.75f, CornerWeight(w, 0));
  EXPECT_FLOAT_EQ(0.25f, CornerWeight(w, 1));
  EXPECT_EQ(0.0f, CornerWeight(w, 2) + CornerWeight(w, 3));

  // The part's own matrix moves the nodes, not the point.
  KxMatrix4 move;
  move.SetIdentity();
  move.m[12] = 10.0f;
  m_hex.part->SetTransformationMatrix(&move);
  ASSERT_TRUE(part.ComputeWachspressWeights(KxVector(10.5f, 0.5f, 0), m_bottom, w));
  for (int k = 0; k < 4; k++) EXPECT_FLOAT_EQ(0.25f, w[k]);

  EXPECT_FALSE(part.ComputeWachspressWeights(KxVector(0, 0, 0), 99, w));
  // Stencils over the polygon: one entry per node with those weights.
  m_hex.part->SetTransformationMatrix(nullptr);
  EXPECT_EQ(4, part.AddPolygonNodeStencil(m_bottom, KxVector(0.5f, 0.5f, 0), m_items, m_weights));
  EXPECT_EQ(
      4, part.AddPolygonElementNodeStencil(m_bottom, KxVector(0.5f, 0.5f, 0), m_items, m_weights));
  ASSERT_EQ(8, m_items.GetSize());
  for (int i = 0; i < 8; i++) EXPECT_FLOAT_EQ(0.25f, m_weights[i]);
  EXPECT_EQ(0, m_items[4].GetItem().first);  // the bottom face's element
  EXPECT_NE(255, int(m_items[4].GetSubIndex()));
}

TEST_F(KxPartStencilsFixture, DegeneratePolygonWeighsNothing)
{
  // A polygon whose corners coincide: no weight can be formed.
  KxRefPtr<KxPartIFS> ifs(new KxPartIFS);
  ASSERT_TRUE(ifs->CreatePolygonStartArray());
  ASSERT_TRUE(ifs->CreatePolygonNodeCountArray());
  const int same[3] = {0, 0, 0};
  ASSERT_TRUE(ifs->AddPolygon(same, 3, 0));
  m_hex.part->SetPartIFS(ifs.get());
  KxFloatArray w;
  ASSERT_TRUE(m_hex.part->ComputeWachspressWeights(KxVector(0.5f, 0.5f, 0), 0, w));
  ASSERT_EQ(3, w.GetCount());
  for (int k = 0; k < 3; k++) EXPECT_EQ(0.0f, w[k]);
}

}  // namespace
