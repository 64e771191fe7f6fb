// Anchor points: the position of each kind in a frame (stored points, the state check
// of kind 13, element centroids and element nodes of a transformed part, a missing
// part), and the item position without the special kinds.
#include <gtest/gtest.h>

#include "KxAnchorPoint.h"
#include "KxFrame.h"
#include "KxMatrix4.h"
#include "KxPart.h"
#include "pyxantapi/display/PartTestSupport.h"

namespace {

const KxIntQuad kKxanchortKey(3, 1, 1, 7);  // (c, d, a, b): state 3, model 1, geometry 1, part 7

class KxAnchorPointFixture : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // Two stacked unit hexahedra, moved by +10 in x.
    parttest::TwoHexPart t = parttest::MakeTwoHexPart();
    m_hex = std::move(t);
    KxMatrix4 move;
    move.SetIdentity();
    move.m[12] = 10.0f;
    m_hex.part->SetTransformationMatrix(&move);
    m_hex.part->SetPartID(kKxanchortKey);
    m_frame.SetStateID(3);
    ASSERT_GE(m_frame.AddPart(m_hex.part.release()), 0);
  }
  static KxAnchorPoint Anchor(int kind, int item, unsigned char subItem)
  {
    KxAnchorPoint a;
    a.SetKind(kind);
    a.SetItem(KxPartItem(kKxanchortKey, item, subItem));
    a.SetPoint(KxVector(1, 2, 3));
    return a;
  }
  static void ExpectPoint(const KxVector& p, float x, float y, float z)
  {
    EXPECT_FLOAT_EQ(x, p.x);
    EXPECT_FLOAT_EQ(y, p.y);
    EXPECT_FLOAT_EQ(z, p.z);
  }

  parttest::TwoHexPart m_hex;
  KxFrame m_frame;
  const KxVector m_reference{0, 0, 0};
};

TEST_F(KxAnchorPointFixture, NewAndResetAnchorsHaveNoPosition)
{
  KxAnchorPoint fresh;
  EXPECT_TRUE(fresh.GetPosition(&m_frame, m_reference).IsUndefined());
  EXPECT_TRUE(fresh.GetItemPosition(&m_frame).IsUndefined());
  EXPECT_TRUE(fresh.GetPoint().IsUndefined());

  KxAnchorPoint a = Anchor(12, 0, 255);
  ExpectPoint(a.GetPosition(&m_frame, m_reference), 1, 2, 3);
  a.ResetKind();
  EXPECT_TRUE(a.GetPosition(&m_frame, m_reference).IsUndefined());
  ExpectPoint(a.GetPoint(), 1, 2, 3);  // item and point stay
  EXPECT_EQ(0, a.GetItem().item);
}

TEST_F(KxAnchorPointFixture, StoredPointsAndTheStateOfKind13)
{
  KxAnchorPoint fixed = Anchor(11, -1, 255);
  ExpectPoint(fixed.GetPosition(&m_frame, m_reference), 1, 2, 3);
  ExpectPoint(fixed.GetPosition(nullptr, m_reference), 1, 2, 3);

  KxAnchorPoint taken = Anchor(13, -1, 255);  // taken in state 3
  ExpectPoint(taken.GetPosition(&m_frame, m_reference), 1, 2, 3);
  KxFrame state4;
  state4.SetStateID(4);
  EXPECT_TRUE(taken.GetPosition(&state4, m_reference).IsUndefined());
}

TEST_F(KxAnchorPointFixture, ElementCentroidsAndNodesFollowThePart)
{
  ExpectPoint(Anchor(4, 1, 255).GetPosition(&m_frame, m_reference), 10.5f, 0.5f, 1.5f);
  // Local node 6 of element 0 lies at (1, 1, 1).
  ExpectPoint(Anchor(5, 0, 6).GetPosition(&m_frame, m_reference), 11, 1, 1);

  // Incomplete items and out-of-range elements or local nodes have no position.
  const struct {
    int kind, item;
    unsigned char subItem;
  } none[] = {{4, -1, 255}, {5, 0, 255}, {4, 2, 255}, {5, 0, 8}, {0, 0, 0}};
  for (const auto& c : none)
    EXPECT_TRUE(Anchor(c.kind, c.item, c.subItem).GetPosition(&m_frame, m_reference).IsUndefined())
        << c.kind << " " << c.item;

  // A part that is not in the frame.
  KxAnchorPoint missing = Anchor(4, 0, 255);
  KxPartItem other = missing.GetItem();
  other.key.b = 99;
  missing.SetItem(other);
  EXPECT_TRUE(missing.GetPosition(&m_frame, m_reference).IsUndefined());
}

}  // namespace
