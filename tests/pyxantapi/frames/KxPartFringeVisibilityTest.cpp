// The scalar filter on display parts of a generated frame set: which polygons fail the
// visible range, which copies of the face two hexahedra share are hidden, parts without a
// result, the filter switched off and on again, and the parallel and sequential paths.
#include <gtest/gtest.h>

#include <vector>

#include "FrameGeneratorTestSupport.h"
#include "KxAPIPropertyIDs.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxPartScalarResult.h"
#include "KxScalarSettings.h"
#include "pyxantapi/TBBTestSupport.h"

namespace {

// Part 0 of the fixture: two hexahedra sharing the face of nodes 2 3 7 6. Temperature in
// state 1 is 10 + (node ID - 1), so the first hexahedron holds 10..17 and the second
// 11, 12, 15, 16 on the shared face and 18..21 on its other nodes.
class KxPartFringeVisibilityTest : public FgFrameSetTest {
 protected:
  void SetUp() override
  {
    FgFrameSetTest::SetUp();
    m_settings = new KxScalarSettings;
    m_settings->SetResultID(kFgTemperature);
    ASSERT_TRUE(m_frameSet->AddScalarSettings(m_settings));
  }

  // Generation with the filter on keeps both copies of the shared face.
  void Generate(bool filterOn)
  {
    m_settings->SetShowFilterRange(filterOn);
    ASSERT_TRUE(m_generator->GenerateDisplayModel(nullptr)) << PxfemRootMessage(*m_generator);
    ASSERT_EQ(3, m_frameSet->GetNumFrames());
  }
  void SetFringes(bool on)
  {
    m_frameSet->SetPartAttributesBool(KX_PB_PA_DRAW_FRINGE_COLORS, on, 0, -1);
  }
  // Polygons of the element whose flag byte has the value, and the byte of the element's
  // copy of the shared face (the face whose polygon has a twin in the other element).
  struct ElementFlags {
    int withValue2 = 0;
    int withValue1 = 0;
    int sharedCopy = -1;
  };
  static ElementFlags Flags(const KxPart& part, int element)
  {
    ElementFlags out;
    const KxPartIFS* ifs = part.GetPartIFS();
    for (int p = 0; p < ifs->GetNumPolygons(); p++) {
      if (ifs->GetPolygonElement(p) != element) continue;
      const unsigned char b = part.GetPolygonFlags()[p];
      if (b & 2) out.withValue2++;
      if (b & 1) out.withValue1++;
      if (IsSharedFace(*ifs, p)) out.sharedCopy = b & 3;
    }
    return out;
  }
  static bool IsSharedFace(const KxPartIFS& ifs, int p)
  {
    // The shared face is the only one built of nodes 2 3 7 6 (indices 1 2 6 5).
    const int* n = ifs.GetPolygonNodes(p);
    int hits = 0;
    for (int k = 0; k < ifs.GetPolygonNodeCount(p); k++)
      hits += n[k] == 1 || n[k] == 2 || n[k] == 6 || n[k] == 5;
    return hits == 4;
  }

  KxScalarSettings* m_settings = nullptr;
};

TEST_F(KxPartFringeVisibilityTest, RangeFringesAndInversionDecideFailedPolygonsAndSharedFaces)
{
  Generate(true);
  KxPart* part = Part(0, 0);
  ASSERT_EQ(12, part->GetPartIFS()->GetNumPolygons());  // both copies of the shared face
  struct Case {
    float lo, hi;
    bool inverted, fringes;
    int failed0, failed1;  // polygons with value 2 per element
    int shared0, shared1;  // values 1 and 2 of each element's copy of the shared face
    unsigned char unionBits;
  } cases[] = {
      // Everything inside: both copies of the inner face go while fringes are drawn ...
      {0.0f, 100.0f, false, true, 1, 1, 2, 2, 2},
      // ... and become value 1 without fringes.
      {0.0f, 100.0f, false, false, 0, 0, 1, 1, 1},
      // The second element fails on its five outer faces; its copy of the shared face
      // stays as the cut face, the first element's copy (all six faces shown) goes.
      {10.0f, 17.0f, false, true, 1, 5, 2, 0, 2},
      // Inverted: the first element and the shared face fail, the second's outer faces show.
      {10.0f, 17.0f, true, true, 6, 1, 2, 2, 2},
  };
  for (const Case& c : cases) {
    m_settings->SetVisibleRange(c.lo, c.hi);
    m_settings->SetInvertedFiltering(c.inverted);
    SetFringes(c.fringes);
    ASSERT_TRUE(part->UpdateFringeVisibility());
    const ElementFlags e0 = Flags(*part, 0), e1 = Flags(*part, 1);
    const char* label = c.fringes ? "fringes" : "plain";
    EXPECT_EQ(c.failed0, e0.withValue2) << c.lo << " " << c.hi << " " << label;
    EXPECT_EQ(c.failed1, e1.withValue2) << c.lo << " " << c.hi << " " << label;
    EXPECT_EQ(c.shared0, e0.sharedCopy) << c.lo << " " << c.hi << " " << label;
    EXPECT_EQ(c.shared1, e1.sharedCopy) << c.lo << " " << c.hi << " " << label;
    EXPECT_EQ(c.unionBits, part->GetPolygonFlagsUnion() & 3) << c.lo << " " << c.hi;
    // Edge types are renewed for what is left.
    EXPECT_NE(nullptr, part->GetPartIFS()->GetEdgeTypes());
  }
}

TEST_F(KxPartFringeVisibilityTest, FilterOffClearsOnlyItsOwnValues)
{
  Generate(true);
  SetFringes(true);
  KxPart* part = Part(0, 0);
  m_settings->SetVisibleRange(10.0f, 17.0f);
  ASSERT_TRUE(part->UpdateFringeVisibility());
  ASSERT_NE(0, part->GetPolygonFlagsUnion() & 2);
  // A highlighted and an invisible polygon keep their values.
  part->GetPolygonFlags()[0] |= 4;
  part->GetPolygonFlags()[1] |= 8;
  part->SetPolygonFlagsUnionBits(12, true);
  m_settings->SetShowFilterRange(false);
  ASSERT_TRUE(part->UpdateFringeVisibility());
  EXPECT_EQ(12, part->GetPolygonFlagsUnion());
  for (int p = 0; p < part->GetPolygonFlags().GetCount(); p++)
    EXPECT_EQ(p == 0 ? 4 : p == 1 ? 8 : 0, part->GetPolygonFlags()[p]) << p;
  EXPECT_NE(nullptr, part->GetPartIFS()->GetEdgeTypes());
}

TEST_F(KxPartFringeVisibilityTest, PartsWithoutResultAndApplicationPartsFollowTheirOwnRules)
{
  Generate(true);
  SetFringes(true);
  KxPart* part = Part(0, 1);
  part->SetScalarResult(nullptr);
  const int n = part->GetPartIFS()->GetNumPolygons();
  m_settings->SetFilterPartsNoResult(true);
  ASSERT_TRUE(part->UpdateFringeVisibility());
  for (int p = 0; p < n; p++) EXPECT_EQ(1, part->GetPolygonFlags()[p]) << p;
  // Without fringes such a part stays visible.
  SetFringes(false);
  ASSERT_TRUE(part->UpdateFringeVisibility());
  for (int p = 0; p < n; p++) EXPECT_EQ(0, part->GetPolygonFlags()[p]) << p;
  EXPECT_EQ(0, part->GetPolygonFlagsUnion());

  // A part the application built is never touched.
  KxPart own(KX_PART_OWNER_APPLICATION);
  own.SetFrame(m_frameSet->GetFrame(0));
  own.SetPartIFS(Part(0, 0)->GetPartIFS());
  own.GetPolygonFlags()[3] = 2;
  ASSERT_TRUE(own.UpdateFringeVisibility());
  EXPECT_EQ(2, own.GetPolygonFlags()[3]);
  EXPECT_EQ(0, own.GetPolygonFlags()[0]);

  KxPart empty(KX_PART_OWNER_FRAME);
  EXPECT_FALSE(empty.UpdateFringeVisibility());
  EXPECT_FALSE(empty.UpdateNormals());
}

// Flags and edge types of every part of every frame, for comparing two runs.
std::vector<std::vector<unsigned char>> kxpfvt_Snapshot(const KxFrameSet& frameSet)
{
  std::vector<std::vector<unsigned char>> out;
  for (int f = 0; f < frameSet.GetNumFrames(); f++)
    for (int p = 0; p < frameSet.GetFrame(f)->GetNumParts(); p++) {
      const KxPart* part = frameSet.GetFrame(f)->GetPart(p);
      const KxUbyteArray& flags = part->GetPolygonFlags();
      out.emplace_back(flags.GetData(), flags.GetData() + flags.GetCount());
      const unsigned char* types = part->GetPartIFS()->GetEdgeTypes();
      const int n = part->GetPartIFS()->GetNumPolygonNodes();
      out.emplace_back(types ? types : nullptr, types ? types + n : nullptr);
      out.push_back({part->GetPolygonFlagsUnion()});
    }
  return out;
}

TEST_F(KxPartFringeVisibilityTest, ParallelAndSequentialPathsGiveIdenticalBytes)
{
  Generate(true);
  m_settings->SetVisibleRange(12.0f, 30.0f);
  std::vector<std::vector<unsigned char>> runs[2];
  for (int tbb = 0; tbb < 2; tbb++) {
    ScopedUseTBB use(tbb == 1);
    m_frameSet->UpdateFringeVisibility(true);
    runs[tbb] = kxpfvt_Snapshot(*m_frameSet);
  }
  ASSERT_FALSE(runs[0].empty());
  EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(KxPartFringeVisibilityTest, FilterSwitchedOnAfterGenerationGivesEveryFrameItsOwnSurfaceData)
{
  Generate(false);
  // Without the filter the later frames hold frame 0's part face sets.
  ASSERT_EQ(Part(0, 0)->GetPartIFS(), Part(2, 0)->GetPartIFS());
  Part(2, 0)->GetPolygonFlags()[0] |= 8;
  Part(2, 0)->SetPolygonFlagsUnionBits(8, true);
  m_settings->SetShowFilterRange(true);
  m_settings->SetVisibleRange(18.0f, 100.0f);
  const int draws = m_frameSet->GetDrawGeneration();
  m_frameSet->UpdateFringeVisibility(true);
  EXPECT_EQ(draws + 1, m_frameSet->GetDrawGeneration());
  for (int p = 0; p < 3; p++)
    for (int f = 1; f < 3; f++) {
      // An own record over the one shared surface, so no frame writes another's edges.
      EXPECT_NE(Part(0, p)->GetPartIFS(), Part(f, p)->GetPartIFS()) << f << " " << p;
      EXPECT_EQ(Part(0, p)->GetPartIFS()->GetIFS(), Part(f, p)->GetPartIFS()->GetIFS());
    }
  // The flags the part had stay with it.
  EXPECT_NE(0, Part(2, 0)->GetPolygonFlags()[0] & 8);
  EXPECT_NE(0, Part(2, 0)->GetPolygonFlagsUnion() & 8);
}

}  // namespace
