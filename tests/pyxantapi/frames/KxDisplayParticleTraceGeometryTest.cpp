// Tube and ribbon geometry of a particle trace: round rings on a straight trace, rings
// stretched at bends (limited for sharp ones), no ring for a repeated point, ribbon
// sections, the per-point index bookkeeping an animated trace draws from, and when the
// displayed trace keeps geometry at all.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "KxDisplayParticleTrace.h"
#include "KxDisplayParticleTraceGeometry.h"
#include "KxError.h"
#include "KxObject.h"
#include "KxParticleTraceAttributes.h"

namespace {

KxVectorArray kxdptgt_Points(std::initializer_list<KxVector> points)
{
  KxVectorArray a;
  for (const KxVector& p : points) a.Add(p);
  return a;
}

// Smallest and largest distance of ring `ring`'s vertices from its centre.
void kxdptgt_RingRadii(const KxDisplayParticleTraceGeometry& g, int ring, const KxVector& centre,
                       float* lo, float* hi)
{
  *lo = 1e30f, *hi = 0.0f;
  for (int k = 0; k < g.GetRingSize(); k++) {
    const float d = g.GetVertices()[ring * g.GetRingSize() + k].Distance(centre);
    *lo = std::fmin(*lo, d);
    *hi = std::fmax(*hi, d);
  }
}

TEST(KxDisplayParticleTraceGeometry, StraightTraceHasRoundRingsStartingAtTheReference)
{
  KxParticleTraceAttributes a;
  KxDisplayParticleTraceGeometry g;
  const KxVectorArray p = kxdptgt_Points({KxVector(0, 0, 0), KxVector(2, 0, 0)});
  const KxVector up(0, 0, 1);
  ASSERT_TRUE(g.Create(a, 0.5f, p, nullptr, nullptr, nullptr, &up));
  ASSERT_EQ(24, g.GetVertices().GetCount());
  EXPECT_EQ(12, g.GetQuadCount());
  for (int ring = 0; ring < 2; ring++) {
    float lo, hi;
    kxdptgt_RingRadii(g, ring, p[ring], &lo, &hi);
    EXPECT_NEAR(0.5f, lo, 1e-5f);
    EXPECT_NEAR(0.5f, hi, 1e-5f);
  }
  const KxVector first = g.GetVertices()[0];
  EXPECT_NEAR(0.0f, first.x, 1e-5f);
  EXPECT_NEAR(0.5f, first.z, 1e-5f);
  // Normals point away from the axis.
  EXPECT_NEAR(1.0f, g.GetNormals()[0].z, 1e-5f);
  // Per point: first ring vertex, last quad index written.
  EXPECT_EQ(0, g.GetFirstVertices()[0]);
  EXPECT_EQ(12, g.GetFirstVertices()[1]);
  EXPECT_EQ(-1, g.GetLastIndices()[0]);
  EXPECT_EQ(47, g.GetLastIndices()[1]);
  // The closing quad joins the last side to the first.
  const int* q = g.GetQuadIndices().GetData() + 44;
  EXPECT_EQ(23, q[0]);
  EXPECT_EQ(11, q[1]);
  EXPECT_EQ(0, q[2]);
  EXPECT_EQ(12, q[3]);
  EXPECT_EQ(4 * (3 * 24 + 3 * 24 + 2 + 2) + 4 * 48, g.GetMemorySize());
}

TEST(KxDisplayParticleTraceGeometry, BendsStretchTheRingUpToTheLimit)
{
  const struct {
    const char* name;
    KxVector third;
    float stretch;
  } cases[] = {
      // Tangents 40 degrees apart: 1 / cos(20); from 60 degrees on the stretch stays at
      // 1 / cos(30), a right angle included.
      {"gentle", KxVector(1.0f + std::cos(0.6981317f), std::sin(0.6981317f), 0),
       1.0f / std::cos(0.3490659f)},
      {"right angle", KxVector(1, 1, 0), 1.0f / std::cos(0.5235988f)},
      {"sharp", KxVector(1.0f - std::cos(0.5235988f), std::sin(0.5235988f), 0),
       1.0f / std::cos(0.5235988f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KxParticleTraceAttributes a;
    KxDisplayParticleTraceGeometry g;
    const KxVectorArray p = kxdptgt_Points({KxVector(0, 0, 0), KxVector(1, 0, 0), c.third});
    // Out of the bending plane: the samples fall on both axes of the stretched ring.
    const KxVector up(0, 0, 1);
    ASSERT_TRUE(g.Create(a, 1.0f, p, nullptr, nullptr, nullptr, &up));
    float lo, hi;
    kxdptgt_RingRadii(g, 1, p[1], &lo, &hi);
    EXPECT_NEAR(1.0f, lo, 1e-3f);
    EXPECT_NEAR(c.stretch, hi, 1e-3f);
  }
}

TEST(KxDisplayParticleTraceGeometry, RepeatedPointGetsNoRing)
{
  KxParticleTraceAttributes a;
  a.tubeSides = 4;
  KxDisplayParticleTraceGeometry g;
  const KxVectorArray p =
      kxdptgt_Points({KxVector(0, 0, 0), KxVector(1, 0, 0), KxVector(1, 0, 0), KxVector(2, 0, 0)});
  ASSERT_TRUE(g.Create(a, 1.0f, p, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(12, g.GetVertices().GetCount());
  EXPECT_EQ(8, g.GetQuadCount());
  const int first[4] = {0, 4, 4, 8};
  const int last[4] = {-1, -1, 15, 31};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(first[i], g.GetFirstVertices()[i]) << i;
    EXPECT_EQ(last[i], g.GetLastIndices()[i]) << i;
  }
}

TEST(KxDisplayParticleTraceGeometry, RibbonSectionsFaceTheirBroadSidesAlongS)
{
  KxParticleTraceAttributes a;
  a.drawStyle = 3;
  KxDisplayParticleTraceGeometry g;
  const KxVectorArray p = kxdptgt_Points({KxVector(0, 0, 0), KxVector(1, 0, 0)});
  const KxVector up(0, 1, 0);
  ASSERT_TRUE(g.Create(a, 1.0f, p, nullptr, nullptr, nullptr, &up));
  EXPECT_EQ(8, g.GetRingSize());
  EXPECT_EQ(4, g.GetQuadCount());
  // Width 2 along u = y, thickness 0.1667 along s = x cross y = z.
  const KxVector& v0 = g.GetVertices()[0];
  EXPECT_NEAR(1.0f, v0.y, 1e-5f);
  EXPECT_NEAR(0.08335f, v0.z, 1e-5f);
  const float normalsZ[8] = {1, 1, 0, 0, -1, -1, 0, 0};
  const float normalsY[8] = {0, 0, -1, -1, 0, 0, 1, 1};
  for (int k = 0; k < 8; k++) {
    EXPECT_NEAR(normalsZ[k], g.GetNormals()[k].z, 1e-5f) << k;
    EXPECT_NEAR(normalsY[k], g.GetNormals()[k].y, 1e-5f) << k;
  }
}

TEST(KxDisplayParticleTraceGeometry, TraceKeepsGeometryOnlyForSolidStyles)
{
  KxDisplayParticleTrace trace;
  trace.AddPoint(KxVector(0, 0, 0));
  trace.AddPoint(KxVector(1, 0, 0));
  KxParticleTraceAttributes a;
  a.draw3DPrimitives = true;
  a.relativeFeatureSize = false;
  a.featureSize = 0.25f;
  ASSERT_TRUE(trace.ComputeTessellatedGeometry(a, 10.0f, nullptr, nullptr));
  ASSERT_NE(nullptr, trace.GetGeometry());
  EXPECT_FLOAT_EQ(0.25f, trace.GetGeometry()->GetRadius());
  EXPECT_FALSE(trace.NeedsTessellation(a, 10.0f));
  a.drawStyle = 2;
  ASSERT_TRUE(trace.ComputeTessellatedGeometry(a, 10.0f, nullptr, nullptr));
  EXPECT_EQ(nullptr, trace.GetGeometry());
  a.drawStyle = 1;
  ASSERT_TRUE(trace.ComputeTessellatedGeometry(a, 10.0f, nullptr, nullptr));
  a.draw3DPrimitives = false;
  ASSERT_TRUE(trace.ComputeTessellatedGeometry(a, 10.0f, nullptr, nullptr));
  EXPECT_EQ(nullptr, trace.GetGeometry());
}

TEST(KxDisplayParticleTraceGeometry, OutOfMemoryDropsTheGeometry)
{
  KxDisplayParticleTrace trace;
  for (int i = 0; i < 5; i++) trace.AddPoint(KxVector(float(i), 0, 0));
  KxParticleTraceAttributes a;
  a.draw3DPrimitives = true;
  ASSERT_TRUE(trace.ComputeTessellatedGeometry(a, 10.0f, nullptr, nullptr));
  ASSERT_NE(nullptr, trace.GetGeometry());
  KxError::SetReporting(false);
  // The first array of the rebuild fails: the trace then draws without geometry.
  KxSetAllocationFailure(1);
  EXPECT_TRUE(trace.ComputeTessellatedGeometry(a, 10.0f, nullptr, nullptr));
  KxSetAllocationFailure(0);
  KxError::SetReporting(true);
  EXPECT_EQ(nullptr, trace.GetGeometry());
}

}  // namespace
