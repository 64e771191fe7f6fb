// Sorted transparency of a frame: batches back to front across parts, the tie rule
// against a literal run of its pair passes, parts with a transformation, undefined
// distances, an empty window, the abort every 5000 polygons, one order with and without
// TBB; and the frame's fringe-visibility update.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "FrameDrawTestSupport.h"
#include "KxAPISwitches.h"
#include "KxMatrix4.h"
#include "KxScalarSettings.h"

namespace {

// Restores the library's TBB switch.
class KxfsortTBB {
 public:
  KxfsortTBB() : m_saved(KxAPIGetUseTBB()) {}
  ~KxfsortTBB() { KxAPISetUseTBB(m_saved); }
  KxfsortTBB(const KxfsortTBB&) = delete;
  KxfsortTBB& operator=(const KxfsortTBB&) = delete;

 private:
  bool m_saved;
};

class KxFrameSortFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_scene.Attach()); }

  // Part i of the list gets one point polygon per value, at squared distance value from
  // the eye (along y).
  void AddPointParts(const std::vector<std::vector<float>>& distances)
  {
    for (size_t p = 0; p < distances.size(); p++) {
      fdtest::LogPart* part = m_scene.AddPart(std::string(1, char('A' + p)));
      std::vector<KxVector> points;
      for (float d : distances[p]) points.push_back(KxVector(0, std::sqrt(d), 0));
      fdtest::SetPoints(*part, points);
      m_list.Add(int(p));
    }
  }

  // The order a plain run of the rule gives: by distance (ties by record), then pair
  // passes that swap near-equal neighbours whose part indices descend, until none does.
  std::vector<int> LiteralOrder()
  {
    KxVector eye;
    m_scene.DC().GetEyePosition(&eye);
    std::vector<float> d;
    std::vector<int> part;
    for (int l = 0; l < m_list.GetCount(); l++) {
      KxPart* p = m_scene.frame->GetPart(m_list[l]);
      const KxVectorArray& c = *p->GetDisplayNodes()->GetCoordinates();
      for (int i = 0; i < c.GetCount(); i++) {
        const KxVector v = c[i] - eye;
        d.push_back(v.x * v.x + v.y * v.y + v.z * v.z);
        part.push_back(m_list[l]);
      }
    }
    std::vector<int> order(d.size());
    for (size_t i = 0; i < order.size(); i++) order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return d[a] < d[b]; });
    for (bool swapped = true; swapped;) {
      swapped = false;
      for (size_t i = 1; i < order.size(); i++)
        if (std::fabs(double(d[order[i - 1]]) - double(d[order[i]])) < 1e-5 &&
            part[order[i - 1]] > part[order[i]]) {
          std::swap(order[i - 1], order[i]);
          swapped = true;
        }
    }
    return order;
  }

  std::vector<int> ComputedOrder()
  {
    int count = 0;
    for (int l = 0; l < m_list.GetCount(); l++)
      count += m_scene.frame->GetPart(m_list[l])->GetNumPolygons();
    std::vector<KxSortedPolygon> records(static_cast<size_t>(count));
    KxIntArray order;
    EXPECT_TRUE(m_scene.frame->ComputeSortedPolyDrawOrder(&m_scene.DC(), m_list, count,
                                                          records.data(), &order));
    return std::vector<int>(order.GetData(), order.GetData() + order.GetCount());
  }

  bool SortAndDraw(bool abortable)
  {
    m_scene.log.clear();
    KxFrameAbortState state;
    state.abortable = abortable;
    return m_scene.frame->SortAndDrawSortedPolygons(m_list, &m_scene.DC(), m_scene.links.Settings(),
                                                    &state, abortable);
  }

  fdtest::Scene m_scene;
  KxIntArray m_list;
};

}  // namespace

TEST_F(KxFrameSortFixture, AlternatingDepthsDrawAlternatingBatchesFarthestFirst)
{
  fdtest::LogPart* a = m_scene.AddPart("A");
  fdtest::SetSquares(*a, -1, -1, 1, 1, {-10.0f, -30.0f, -50.0f});
  fdtest::LogPart* b = m_scene.AddPart("B");
  fdtest::SetSquares(*b, -1, -1, 1, 1, {-20.0f, -40.0f});
  fdtest::LogPart* c = m_scene.AddPart("C");
  fdtest::SetSquares(*c, -1, -1, 1, 1, {-45.0f, -47.0f});
  m_list.Add(0);
  m_list.Add(1);
  m_list.Add(2);
  EXPECT_FALSE(SortAndDraw(true));
  EXPECT_EQ("A- B- C- A[2] C[1,0] B[1] A[1] B[0] A[0]", m_scene.Joined());
}

TEST_F(KxFrameSortFixture, TiesFollowTheLiteralPairPasses)
{
  KxfsortTBB restore;
  struct Case {
    const char* what;
    std::vector<std::vector<float>> distances;
  };
  // A deterministic mix of exact ties, near ties and chains of near ties that span more
  // than the tolerance.
  std::vector<std::vector<float>> mixed(4);
  uint32_t seed = 12345;
  for (int i = 0; i < 400; i++) {
    seed = seed * 1664525u + 1013904223u;
    const float base = 1.0f + float((seed >> 8) % 6);
    const float step = float((seed >> 16) % 4) * 4e-6f;
    mixed[(seed >> 4) % 4].push_back(base + step);
  }
  const Case cases[] = {
      {"exact ties, parts in reverse", {{4, 4, 9}, {4, 1}, {4, 9}}},
      {"near ties below the tolerance", {{2.000004f}, {2.000002f}, {2.0f}}},
      {"a chain wider than the tolerance", {{3.0f, 3.000018f}, {3.000006f}, {3.000012f, 3.0f}}},
      {"mixed", mixed},
  };
  for (const Case& c : cases) {
    m_scene.frame->SetNumParts(0);
    m_list = KxIntArray();
    AddPointParts(c.distances);
    const std::vector<int> expected = LiteralOrder();
    for (bool tbb : {false, true}) {
      KxAPISetUseTBB(tbb);
      EXPECT_EQ(expected, ComputedOrder()) << c.what << (tbb ? " with TBB" : "");
    }
  }
}

TEST_F(KxFrameSortFixture, TransformedPartIsMeasuredInItsOwnCoordinates)
{
  fdtest::LogPart* moved = m_scene.AddPart("M");
  fdtest::SetSquares(*moved, -1, -1, 1, 1, {-10.0f});
  fdtest::LogPart* still = m_scene.AddPart("S");
  fdtest::SetSquares(*still, -1, -1, 1, 1, {-50.0f});
  m_list.Add(0);
  m_list.Add(1);
  EXPECT_FALSE(SortAndDraw(false));
  EXPECT_EQ("M- S- S[0] M[0]", m_scene.Joined());
  KxMatrix4 away;
  away.SetIdentity();
  away.Translate(0, 0, -100);
  moved->SetTransformationMatrix(&away);
  EXPECT_FALSE(SortAndDraw(false));
  EXPECT_EQ("M- S- M[0] S[0]", m_scene.Joined());
}

TEST_F(KxFrameSortFixture, UndefinedDistancesSortAsFarthest)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  fdtest::LogPart* part = m_scene.AddPart("P");
  fdtest::SetPoints(*part, {KxVector(0, 0, -1), KxVector(nan, 0, 0), KxVector(0, 0, -2),
                            KxVector(0, nan, -3), KxVector(0, 0, -0.5f)});
  m_list.Add(0);
  EXPECT_FALSE(SortAndDraw(false));
  // Equal undefined distances keep their record order, walked from the back.
  EXPECT_EQ("P- P[3,1,2,0,4]", m_scene.Joined());
}

TEST_F(KxFrameSortFixture, EmptyWindowDrawsNothing)
{
  fdtest::LogPart* part = m_scene.AddPart("P");
  fdtest::SetSquares(*part, -1, -1, 1, 1, {-10.0f, -20.0f});
  m_list.Add(0);
  m_scene.DC().SetViewport(0, 0, 0, 0, 1);
  m_scene.links.abortAt = 1;
  EXPECT_FALSE(SortAndDraw(true));
  EXPECT_EQ("", m_scene.Joined());
  EXPECT_EQ(0, m_scene.links.queries);
  KxIntArray none;
  EXPECT_FALSE(
      m_scene.frame->SortAndDrawSortedPolygons(none, &m_scene.DC(), nullptr, nullptr, false));
}

TEST_F(KxFrameSortFixture, AbortEvery5000PolygonsLeavesThePendingBatch)
{
  std::vector<float> depths(12000);
  for (size_t i = 0; i < depths.size(); i++) depths[i] = -1.0f - float(i);
  fdtest::LogPart* part = m_scene.AddPart("P");
  fdtest::SetSquares(*part, -1, -1, 1, 1, depths);
  m_list.Add(0);
  // The query after the parts' additions, then one at polygon 5000: the batch in
  // progress stays undrawn.
  m_scene.links.abortAt = 2;
  EXPECT_TRUE(SortAndDraw(true));
  EXPECT_EQ("P-", m_scene.Joined());
  EXPECT_EQ(2, m_scene.links.queries);
  // Aborted right after the additions.
  m_scene.links.queries = 0;
  m_scene.links.abortAt = 1;
  EXPECT_TRUE(SortAndDraw(true));
  EXPECT_EQ(1, m_scene.links.queries);
  // Never aborted: asked after the additions and at polygons 5000 and 10000.
  m_scene.links.queries = 0;
  m_scene.links.abortAt = 0;
  EXPECT_FALSE(SortAndDraw(true));
  EXPECT_EQ(3, m_scene.links.queries);
  ASSERT_EQ(2u, m_scene.log.size());
  EXPECT_EQ(0u, m_scene.log[1].find("P[11999,11998,"));
  // Not abortable: never asked.
  m_scene.links.queries = 0;
  EXPECT_FALSE(SortAndDraw(false));
  EXPECT_EQ(0, m_scene.links.queries);
}

TEST_F(KxFrameSortFixture, FringeVisibilityUpdatesWhenMarkedOrForced)
{
  KxfsortTBB restore;
  ASSERT_TRUE(m_scene.fs->AddScalarSettings(new KxScalarSettings));
  for (const char* name : {"A", "B", "C"}) {
    fdtest::LogPart* part = m_scene.AddPart(name);
    fdtest::SetSquares(*part, -1, -1, 1, 1, {-10.0f, -20.0f});
  }
  // Every part hides its first polygon as filtered; the filter is off, so an update shows
  // it again.
  const auto hide = [this]() {
    for (int i = 0; i < m_scene.frame->GetNumParts(); i++) {
      KxPart* part = m_scene.frame->GetPart(i);
      part->ResetPolygonFlags();
      part->GetPolygonFlags()[0] = 2;
      part->SetPolygonFlagsUnionBits(2, true);
    }
  };
  const auto hidden = [this]() {
    int n = 0;
    for (int i = 0; i < m_scene.frame->GetNumParts(); i++)
      n += m_scene.frame->GetPart(i)->GetPolygonFlags()[0] == 2;
    return n;
  };
  for (bool tbb : {false, true}) {
    KxAPISetUseTBB(tbb);
    hide();
    m_scene.frame->SetFringeVisibilityDirty(false);
    m_scene.frame->UpdateFringeVisibility(false);
    EXPECT_EQ(3, hidden()) << tbb;
    m_scene.frame->UpdateFringeVisibility(true);
    EXPECT_EQ(0, hidden()) << tbb;
    hide();
    m_scene.frame->InvalidateFringeVisibility();
    m_scene.frame->UpdateFringeVisibility(false);
    EXPECT_EQ(0, hidden()) << tbb;
    EXPECT_FALSE(m_scene.frame->IsFringeVisibilityDirty());
  }
}
