// Computed frames of a generation on the fixture: interstate frames between their states
// with interpolated displacements, scalars, vectors and contour data, and the phases of a
// mode-shape animation for each flag combination and scalar interpolation mode.
#include <gtest/gtest.h>

#include <cmath>

#include "FrameGeneratorTestSupport.h"
#include "KxDataResults.h"
#include "KxDisplayNodes.h"
#include "KxPart.h"
#include "KxPartContourLines.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"
#include "KxVector.h"

namespace {

// Holds the setup and the node lookups shared by the animation tests. The lookups follow result
// pointers without checking them, so a part must carry the result being asked for and the index
// must be within its nodes.
class KxFrameGeneratorAnimationTest : public FgFrameSetTest {
 protected:
  void SetUp() override
  {
    FgFrameSetTest::SetUp();
    // Chosen for each test here because Displaced() goes through the part's displacement object.
    m_generator->SetDisplacementResultID(kFgDisplacement);
  }
  static float Scalar(const KxPart* part, int i)
  {
    return KxPartScalarResult::GetDataResult(part->GetScalarResult())->GetValue(i);
  }
  // Returns the position of the node after displacement, not the displacement itself; subtract
  // Undeformed() to get the offset.
  static KxVector Displaced(const KxPart* part, int i)
  {
    return part->GetDisplacements()->GetDisplayNodes()->GetCoordinateData()[i];
  }
  static KxVector Undeformed(const KxPart* part, int i)
  {
    return part->GetDisplayNodes()->GetCoordinateData()[i];
  }
};

// Compares by component with an absolute tolerance of 1e-5. Failures are non-fatal, so the calling
// loop goes on and reports each bad node by its label and index.
void kxfgat_ExpectNear(const KxVector& expected, const KxVector& actual, const char* what, int i)
{
  EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what << " " << i;
  EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what << " " << i;
  EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what << " " << i;
}

TEST_F(KxFrameGeneratorAnimationTest, InterstateFramesInterpolateTheirTwoStates)
{
  // Contour and vector results have to be selected before generating, because the loops below read
  // the contour lines and vector result 0 of each part.
  m_generator->SetContourResultID(kFgPressure);
  m_generator->SetVectorResultID(kFgVelocity);
  // Two frames go into each gap between neighbouring states: three states and two gaps give 3 + 2
  // * 2 = 7 frames.
  m_generator->SetNumInterstateFrames(2);
  ASSERT_TRUE(m_generator->GenerateDisplayModel(nullptr)) << PxfemRootMessage(*m_generator);
  ASSERT_EQ(7, m_frameSet->GetNumFrames());
  // Frame type 0 marks a state and 1 an interpolated frame; the mode-shape test below meets type
  // 2.
  const int kinds[7] = {0, 1, 1, 0, 1, 1, 0};
  for (int f = 0; f < 7; f++) {
    ASSERT_NE(nullptr, m_frameSet->GetFrame(f)) << f;
    EXPECT_EQ(kinds[f], m_frameSet->GetFrame(f)->GetFrameType()) << f;
  }
  // Frames 1, 2 lie between the states at 0 and 3, frames 4, 5 between 3 and 6.
  for (int f : {1, 2, 4, 5}) {
    const int a = f < 3 ? 0 : 3, b = a + 3;
    // Fraction of the way from state a to state b: frame 4 has a = 3 and b = 6, so x = 1/3, and
    // frame 5 gets 2/3.
    const float x = float(f - a) / 3.0f;
    for (int p = 0; p < 2; p++) {
      const KxPart* part = Part(f, p);
      const KxPart* pa = Part(a, p);
      const KxPart* pb = Part(b, p);
      ASSERT_NE(nullptr, part);
      // The clone shares the surface and undeformed nodes, owns the per-step results.
      EXPECT_EQ(pa->GetPartIFS(), part->GetPartIFS());
      EXPECT_NE(pa->GetScalarResult(), part->GetScalarResult());
      for (int i = 0; i < part->GetNumNodes(); i++) {
        EXPECT_NEAR(Scalar(pa, i) + (Scalar(pb, i) - Scalar(pa, i)) * x, Scalar(part, i), 1e-4f)
            << f << " " << p << " " << i;
        // Blending displaced positions equals blending displacements, since both states start from
        // the same undeformed nodes.
        const KxVector da = Displaced(pa, i), db = Displaced(pb, i);
        kxfgat_ExpectNear(da + (db - da) * x, Displaced(part, i), "displaced", i);
      }
      // Vectors pair by their place in the lists.
      ASSERT_EQ(1, part->GetNumVectorResults());
      const KxVectorArray* va = KxPartVectorResult::GetVectors(pa->GetVectorResult(0));
      const KxVectorArray* vb = KxPartVectorResult::GetVectors(pb->GetVectorResult(0));
      const KxVectorArray* v = KxPartVectorResult::GetVectors(part->GetVectorResult(0));
      ASSERT_TRUE(va && vb && v);
      ASSERT_EQ(va->GetCount(), v->GetCount());
      for (int i = 0; i < v->GetCount(); i++)
        kxfgat_ExpectNear((*va)[i] + ((*vb)[i] - (*va)[i]) * x, (*v)[i], "vector", i);
      // Contour data of another result are interpolated on their own.
      const KxDataPartScalarResult* ca = pa->GetContourLines()->GetDataResult();
      const KxDataPartScalarResult* cb = pb->GetContourLines()->GetDataResult();
      const KxDataPartScalarResult* c = part->GetContourLines()->GetDataResult();
      ASSERT_TRUE(ca && cb && c);
      EXPECT_NE(ca, c);
      for (int i = 0; i < ca->GetValues()->GetCount(); i++)
        EXPECT_NEAR(ca->GetValue(i) + (cb->GetValue(i) - ca->GetValue(i)) * x, c->GetValue(i),
                    1e-3f);
    }
  }
}

// A single state has no neighbour to interpolate towards, so the requested three frames are not
// added.
TEST_F(KxFrameGeneratorAnimationTest, OneStateGetsNoInterstateFrames)
{
  ASSERT_TRUE(m_generator->SetStateID(2));
  m_generator->SetNumInterstateFrames(3);
  ASSERT_TRUE(m_generator->GenerateDisplayModel(nullptr)) << PxfemRootMessage(*m_generator);
  EXPECT_EQ(1, m_frameSet->GetNumFrames());
  // Calling the interpolation step directly also succeeds and adds nothing; having no gap to fill
  // is not an error.
  EXPECT_TRUE(m_generator->CreateInterpolatedFrames(nullptr));
  EXPECT_EQ(1, m_frameSet->GetNumFrames());
}

// Takes the factor from the generator and checks only how it is applied to nodes and scalars; the
// factor values themselves are checked in the last test.
TEST_F(KxFrameGeneratorAnimationTest, ModeShapeFramesSwingTheDisplacementByTheFactor)
{
  struct Case {
    bool bounce, onlyPositive;
    int scalarMode;
  } cases[] = {{false, false, 0}, {false, true, 1}, {true, false, 2}, {true, true, 1}};
  for (const Case& c : cases) {
    ASSERT_TRUE(m_generator->SetStateID(2));
    m_generator->SetNumModeShapeFrames(4);
    m_generator->SetModeShapeBounce(c.bounce);
    m_generator->SetModeShapeOnlyPositive(c.onlyPositive);
    m_generator->SetModeShapeInterpolateScalars(c.scalarMode);
    ASSERT_TRUE(m_generator->GenerateDisplayModel(nullptr, -1, true))
        << PxfemRootMessage(*m_generator);
    // The count stays at 4 on every pass, so generating again replaces the earlier frames instead
    // of appending to them.
    ASSERT_EQ(4, m_frameSet->GetNumFrames());
    const KxPart* first = Part(0, 0);
    // Frame 0 has factor 1 and shows the full displacement, which makes it the reference for the
    // other phases.
    for (int f = 1; f < 4; f++) {
      EXPECT_EQ(2, m_frameSet->GetFrame(f)->GetFrameType());
      const float a = m_generator->GetModeShapeFactor(f);
      const KxPart* part = Part(f, 0);
      for (int i = 0; i < part->GetNumNodes(); i++) {
        const KxVector u = Undeformed(first, i);
        // The factor scales the offset from the undeformed node: 1 gives the full shape, 0 the
        // undeformed one and -1 the shape swung to the opposite side.
        kxfgat_ExpectNear(u + (Displaced(first, i) - u) * a, Displaced(part, i), "mode shape", i);
        // Mode 0 keeps the scalars, mode 1 scales them with the signed factor and mode 2 with its
        // magnitude. With bounce and both signs, frame 2 of 4 has factor -1, so mode 2 still
        // expects the full scalar there.
        const float expected = c.scalarMode == 0   ? Scalar(first, i)
                               : c.scalarMode == 1 ? Scalar(first, i) * a
                                                   : Scalar(first, i) * std::fabs(a);
        EXPECT_NEAR(expected, Scalar(part, i), 1e-4f) << c.scalarMode << " " << f << " " << i;
      }
      // Without scalar interpolation the phase shows the state's own result.
      if (c.scalarMode == 0) EXPECT_EQ(first->GetScalarResult(), part->GetScalarResult());
    }
  }
}

// The factor depends only on the frame count and the two flags, so a bare generator without a
// model is enough.
TEST(KxFrameGeneratorModeShapeFactorTest, RemainingCyclesAndNoFrames)
{
  const float c4 = std::cos(3.1415927f / 4.0f);
  struct Case {
    int frames;
    bool bounce, onlyPositive;
    // Expected factors for frames 0 to 3. Four frames without bounce, positive only, step by pi/8
    // through a quarter cosine wave: 1, 0.924, 0.707, 0.383, stopping short of 0. With bounce and
    // both signs the step is pi/2 over a full wave: 1, 0, -1, 0.
    float factors[4];
  } cases[] = {
      {4, false, true, {1.0f, std::cos(3.1415927f / 8.0f), c4, std::cos(3.0f * 3.1415927f / 8.0f)}},
      {4, true, false, {1.0f, std::cos(1.5707964f), -1.0f, std::cos(4.712389f)}},
      // No mode-shape frames never divide by the count: every factor is 1.
      {0, true, true, {1.0f, 1.0f, 1.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    KxFrameGenerator g;
    g.SetNumModeShapeFrames(c.frames);
    g.SetModeShapeBounce(c.bounce);
    g.SetModeShapeOnlyPositive(c.onlyPositive);
    for (int i = 0; i < 4; i++)
      EXPECT_NEAR(c.factors[i], g.GetModeShapeFactor(i), 1e-6f) << c.frames << " " << i;
  }
}

}  // namespace
