// 3D primitives: the polyline's box over undefined points, its plain and thinned-out
// strips and its segment pick, the facet counts of the solids by their size on the
// screen, the camera glyph and its low-detail box, and the hit tests of the solids.
// Counts of what reaches GL come from feedback mode.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "pyxantapi/DrawContextTestSupport.h"
#include "pyxantapi/FeedbackTestSupport.h"
#include "PrimitiveTestSupport.h"
#include "KxBoundingBox.h"
#include "KxMatrix4.h"
#include "KxPrimitive.h"
#include "KxPropertyGroup.h"
#include "KxSelection.h"
#include "KxShapes.h"
#include "KxViewRelativeSize.h"

namespace kxprimtest {

// Draws primitives into GL feedback and compares the number of lines, points and triangles with
// counts worked out by hand or drawn directly by the shape functions; boxes, picks and the camera
// mesh are checked through return values. The fixture supplies a context, a 90 degree view and the
// global view link that drawing and picking by screen size go through. Record wraps one Draw call,
// and CountStrips and EmittedIndices then recover strips and point indices from the recorded
// window coordinates. A point with this value in one of its coordinates counts as undefined.
const float kU = 3.4028235e38f;  // an undefined coordinate

// A viewport far larger than the surface, so that shapes close to the eye can cover
// more than 1000 pixels: with this 90 degree frustum a length s at eye distance d
// covers 2048 s / d pixels.
const int kViewport = 4096;

class KxPrimitiveTest : public ::testing::Test {
 protected:
  // The link needs the attached context, so it is made last. Face culling is turned off because
  // culled triangles do not reach the feedback buffer, and the triangle counts below include those
  // facing away from the eye.
  void SetUp() override
  {
    ASSERT_TRUE(m_fixture.Attach(64, 64));
    KxDrawContext& dc = m_fixture.DC();
    ASSERT_TRUE(pxtest::SetUpPrimitiveView(dc, kViewport, 0.01f, 1e5f, 0.01f));
    glDisable(GL_CULL_FACE);
    m_link.reset(new pxtest::PrimitiveTestLink(&dc));
    KxSetPrimitiveViewLink(m_link.get());
  }
  // Clears the global pointer while the link still exists; m_link frees it only when the fixture
  // is destroyed.
  void TearDown() override { KxSetPrimitiveViewLink(nullptr); }

  KxDrawContext* DC() { return &m_fixture.DC(); }
  // Any non-null pointer: the primitives only hand it to the link.
  KxView* View() { return reinterpret_cast<KxView*>(&m_viewToken); }

  // Returns what a single Draw emits, in window coordinates. The matrix is optional and places the
  // primitive; null draws it at its own coordinates.
  pxtest::FeedbackRecord Record(KxPrimitive& primitive, const KxMatrix4* matrix = nullptr)
  {
    return pxtest::RecordFeedback([&] { primitive.Draw(DC(), View(), nullptr, matrix); });
  }

  // Declared before the link so that it outlives it: the link keeps a pointer to this fixture's
  // draw context.
  pxtest::DrawContextFixture m_fixture;
  std::unique_ptr<pxtest::PrimitiveTestLink> m_link;
  int m_viewToken = 0;
};

// Line strips in the feedback: a segment that does not start where the last one ended
// opens a new strip.
int CountStrips(const pxtest::FeedbackRecord& record)
{
  int strips = 0;
  const pxtest::FeedbackVertex* last = nullptr;
  for (const pxtest::FeedbackPrimitive& p : record.primitives) {
    if (p.kind != pxtest::FeedbackPrimitive::LINE) continue;
    const pxtest::FeedbackVertex& start = p.vertices[0];
    // The first segment opens a strip because there is no previous end. The tolerance is in
    // pixels, since feedback vertices are window coordinates.
    if (!last || std::fabs(last->x - start.x) > 1e-3f || std::fabs(last->y - start.y) > 1e-3f)
      strips++;
    last = &p.vertices[1];
  }
  return strips;
}

// Fills the line and computes its box, so tests start from a clean state and can watch it turn
// dirty. EXPECT is used because the ASSERT macros only work in functions that return void.
KxPrimPolyLine* MakeLine(KxPrimPolyLine& line, const std::vector<KxVector>& points)
{
  for (const KxVector& p : points) EXPECT_GE(line.AddPoint(p), 0);
  line.ComputeBoundingBox();
  return &line;
}

// ---------------------------------------------------------------------------------------
// Polyline box

TEST(KxPrimPolyLineBoxTest, LargestSegmentSpansUndefinedPointsAndBoxSkipsThem)
{
  struct Case {
    const char* name;
    std::vector<KxVector> points;
    bool valid;
    bool undefined;
    float largest;
    KxBoundingBox box;
  };
  // A largest segment of -1 means that there is no segment at all, while 0 means that there is one
  // without length, as between two identical points.
  const Case cases[] = {
      {"empty", {}, false, false, -1.0f, KxBoundingBox()},
      {"one point", {{1, 2, 3}}, true, false, -1.0f, KxBoundingBox(1, 2, 3, 1, 2, 3)},
      {"two identical", {{1, 1, 1}, {1, 1, 1}}, true, false, 0.0f, KxBoundingBox(1, 1, 1, 1, 1, 1)},
      // The step from the second to the fourth point (length 5) is the longest.
      {"undefined third",
       {{0, 0, 0}, {1, 0, 0}, {kU, 0, 0}, {4, 4, 0}, {5, 4, 0}},
       true,
       true,
       5.0f,
       KxBoundingBox(0, 0, 0, 5, 4, 0)},
      {"only undefined", {{0, kU, 0}, {0, 0, kU}}, false, true, -1.0f, KxBoundingBox()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KxPrimPolyLine line;
    MakeLine(line, c.points);
    // Clean does not mean valid: an empty line and one with only undefined points are computed,
    // hence not dirty, but GetBoundingBox still returns false for them.
    EXPECT_FALSE(line.IsBoundingBoxDirty());
    EXPECT_EQ(line.HasUndefinedPoints(), c.undefined);
    EXPECT_FLOAT_EQ(line.GetMaxSegmentLength(), c.largest);
    KxBoundingBox box;
    EXPECT_EQ(line.GetBoundingBox(&box), c.valid);
    if (c.valid) EXPECT_EQ(box, c.box);
  }
}

TEST(KxPrimPolyLineBoxTest, PointChangesMakeTheBoxDirtyAndUpdateRecomputesIt)
{
  KxPrimPolyLine line;
  MakeLine(line, {{0, 0, 0}, {1, 0, 0}});
  line.AddPoint(KxVector(3, 0, 0));
  EXPECT_TRUE(line.IsBoundingBoxDirty());
  EXPECT_FALSE(line.GetBoundingBox(nullptr));  // emptied until recomputed
  line.Update(nullptr);
  EXPECT_FALSE(line.IsBoundingBoxDirty());
  // The steps are 1 (from 0 to 1) and 2 (from 1 to 3), so the largest is 2.
  EXPECT_FLOAT_EQ(line.GetMaxSegmentLength(), 2.0f);
  // An index outside the list appends.
  EXPECT_EQ(line.InsertPoint(17, KxVector(4, 0, 0)), 3);
  // Inserting at 0 shifts the others up. The x values are then -1, 0, 1, 3, 4, which is why point
  // 4 is the one appended through index 17.
  EXPECT_EQ(line.InsertPoint(0, KxVector(-1, 0, 0)), 0);
  EXPECT_EQ(line.GetPointCount(), 5);
  EXPECT_EQ(line.GetPoint(0), KxVector(-1, 0, 0));
  EXPECT_EQ(line.GetPoint(4), KxVector(4, 0, 0));
}

TEST(KxPrimPolyLineBoxTest, SetPointOutsideTheListChangesNothing)
{
  KxPrimPolyLine line;
  MakeLine(line, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  // Unlike InsertPoint, SetPoint does not append: the index equal to the count, 3, is refused like
  // the rest, and a refused call must not make the box dirty either.
  for (int index : {-1, 3, 4, 1 << 30}) {
    SCOPED_TRACE(index);
    EXPECT_FALSE(line.SetPoint(index, KxVector(9, 9, 9)));
    EXPECT_EQ(line.GetPointCount(), 3);
    EXPECT_FALSE(line.IsBoundingBoxDirty());
  }
  for (int i = 0; i < 3; i++) EXPECT_EQ(line.GetPoint(i), KxVector(float(i), 0, 0));
  EXPECT_TRUE(line.SetPoint(2, KxVector(9, 9, 9)));
  EXPECT_TRUE(line.IsBoundingBoxDirty());
  EXPECT_EQ(line.GetPoint(2), KxVector(9, 9, 9));
}

TEST(KxPrimPolyLineBoxTest, CopyFromTakesPointsAndSettingsOfTheSameKindOnly)
{
  KxPrimPolyLine source;
  MakeLine(source, {{0, 0, 0}, {3, 4, 0}});
  source.SetName(KxString(u"trace"));
  source.SetLineWidth(4);
  source.SetThinOut(true);
  source.SetPointColor(KxColor3ub(1, 2, 3));
  KxPrimPolyLine copy;
  ASSERT_TRUE(copy.CopyFrom(source));
  EXPECT_EQ(copy.GetPointCount(), 2);
  // The 3-4-5 segment length is available on the copy without a call to ComputeBoundingBox there.
  EXPECT_FLOAT_EQ(copy.GetMaxSegmentLength(), 5.0f);
  EXPECT_TRUE(copy.GetName() == KxString(u"trace"));
  EXPECT_EQ(copy.GetLineWidth(), 4);
  EXPECT_TRUE(copy.GetThinOut());
  EXPECT_EQ(copy.GetPointColor().b, 3);
  // A sphere cannot take over a polyline; the mismatch is reported by the return value.
  KxPrimSphere sphere;
  EXPECT_FALSE(sphere.CopyFrom(source));
}

// ---------------------------------------------------------------------------------------
// Polyline drawing

TEST_F(KxPrimitiveTest, PlainStripBreaksAtUndefinedPointsAndPointsSkipThem)
{
  KxPrimPolyLine line;
  MakeLine(line, {{0, 0, -10}, {1, 0, -10}, {kU, 0, -10}, {3, 1, -10}, {4, 1, -10}, {5, 2, -10}});
  pxtest::FeedbackRecord record = Record(line);
  // Six points with the third undefined leave the segments 0-1, 3-4 and 4-5: three lines in two
  // strips. By default no points are drawn.
  EXPECT_EQ(record.Count(pxtest::FeedbackPrimitive::LINE), 3);
  EXPECT_EQ(CountStrips(record), 2);
  EXPECT_EQ(record.Count(pxtest::FeedbackPrimitive::POINT), 0);

  line.SetDrawLine(false);
  line.SetDrawPoints(true);
  line.SetPointSize(5);
  line.SetPointColor(KxColor3ub(255, 0, 0));
  record = Record(line);
  EXPECT_EQ(record.Count(pxtest::FeedbackPrimitive::LINE), 0);
  // Five of the six points are defined, and each gives one GL point in the point colour.
  ASSERT_EQ(record.Count(pxtest::FeedbackPrimitive::POINT), 5);
  EXPECT_FLOAT_EQ(record.primitives[0].vertices[0].rgba[0], 1.0f);
  EXPECT_FLOAT_EQ(record.primitives[0].vertices[0].rgba[1], 0.0f);
  GLfloat size = 0;
  // Feedback does not report a point's size, so the test reads the GL state that the draw left
  // behind.
  glGetFloatv(GL_POINT_SIZE, &size);
  EXPECT_FLOAT_EQ(size, 5.0f);
}

TEST_F(KxPrimitiveTest, SinglePointIsAPointOfTheLineWidth)
{
  KxPrimPolyLine line;
  MakeLine(line, {{0, 0, -10}});
  // One point makes no segment, so it is drawn as a GL point even though point drawing was not
  // switched on, and its size comes from the line width.
  line.SetLineWidth(3);
  const pxtest::FeedbackRecord record = Record(line);
  EXPECT_EQ(record.Count(pxtest::FeedbackPrimitive::POINT), 1);
  EXPECT_EQ(record.Count(pxtest::FeedbackPrimitive::LINE), 0);
  GLfloat size = 0;
  glGetFloatv(GL_POINT_SIZE, &size);
  EXPECT_FLOAT_EQ(size, 3.0f);
}

// Emitted point indices of a straight line along x at constant depth: window x is
// affine in the index there, fixed by the first and the last point.
std::vector<int> EmittedIndices(const pxtest::FeedbackRecord& record, int count)
{
  std::vector<float> xs;
  for (const pxtest::FeedbackPrimitive& p : record.primitives) {
    if (p.kind != pxtest::FeedbackPrimitive::LINE) continue;
    // The first segment gives its start and its end, later ones only their end, so an unbroken
    // strip of k segments gives k + 1 values.
    if (xs.empty()) xs.push_back(p.vertices[0].x);
    xs.push_back(p.vertices[1].x);
  }
  std::vector<int> out;
  // Guards front, back and the scale below when nothing was drawn.
  if (xs.size() < 2) return out;
  const float x0 = xs.front();
  // Pixels per index. For 20001 points over 20 units at depth 100 the line covers 409.6 pixels, so
  // one index is about 0.02 pixels; the rounding below absorbs the float error.
  const float scale = (xs.back() - x0) / float(count - 1);
  for (float x : xs) out.push_back(int(std::lround((x - x0) / scale)));
  return out;
}

TEST_F(KxPrimitiveTest, ThinnedStripKeepsEvery200thPointAndTheLastFarFromTheEye)
{
  const int n = 20001;
  KxPrimPolyLine line;
  KxVectorArray points;
  // Neighbours are 0.001 apart and x runs from -10 to 10, all inside the view at depth 100, so
  // clipping removes nothing.
  for (int i = 0; i < n; i++) points.Add(KxVector(-10.0f + 0.001f * float(i), 0.0f, -100.0f));
  ASSERT_TRUE(line.SetPoints(points));
  line.ComputeBoundingBox();

  const int plain = Record(line).Count(pxtest::FeedbackPrimitive::LINE);
  EXPECT_EQ(plain, n - 1);

  line.SetThinOut(true);
  const pxtest::FeedbackRecord record = Record(line);
  const std::vector<int> indices = EmittedIndices(record, n);
  ASSERT_GE(indices.size(), 2u);
  EXPECT_EQ(indices.front(), 0);
  EXPECT_EQ(indices.back(), n - 1);
  for (size_t k = 1; k < indices.size(); k++) {
    EXPECT_GT(indices[k], indices[k - 1]);
    // The step may be shorter than 200 points but not longer. Here 200 points are 0.2 units, or
    // about 4 pixels, so the simplified strip stays close to the full one.
    EXPECT_LE(indices[k] - indices[k - 1], 200) << "after index " << indices[k - 1];
  }
  // Full steps of 200 would leave 100 of the 20000 segments; the test only asks for a reduction by
  // ten, to 2000 at most.
  EXPECT_LE(record.Count(pxtest::FeedbackPrimitive::LINE) * 10, plain);

  // Placed by a matrix, the same line measures from the eye carried into its own
  // coordinates: the same points are kept.
  KxPrimPolyLine local;
  // Moves the points to z = 0 in local coordinates; the matrix below carries them back to z =
  // -100. If the eye were not carried along, the points would seem close to it and thinning would
  // pick other ones.
  points.Translate(0.0f, 0.0f, 100.0f);
  ASSERT_TRUE(local.SetPoints(points));
  local.ComputeBoundingBox();
  local.SetThinOut(true);
  KxMatrix4 matrix;
  matrix.Translate(0.0f, 0.0f, -100.0f);
  EXPECT_EQ(EmittedIndices(Record(local, &matrix), n), indices);
}

TEST_F(KxPrimitiveTest, ThinnedStripNearTheEyeKeepsEveryPointAndBreaksAtUndefined)
{
  // Segments of length 1 at depth 10 cover about 200 pixels: nothing may be dropped.
  KxPrimPolyLine line;
  // The undefined fourth point separates the segments 0-1 and 1-2 from 4-5, so thinning must still
  // start a new strip after it.
  MakeLine(line, {{-3, 0, -10}, {-2, 0, -10}, {-1, 0, -10}, {kU, 0, 0}, {1, 0, -10}, {2, 0, -10}});
  line.SetThinOut(true);
  const pxtest::FeedbackRecord record = Record(line);
  EXPECT_EQ(record.Count(pxtest::FeedbackPrimitive::LINE), 3);
  EXPECT_EQ(CountStrips(record), 2);
}

// ---------------------------------------------------------------------------------------
// Polyline pick

KxRaySpecification RayTowards(const KxVector& target, KxView* view)
{
  // The ray starts at the eye and has a unit direction, so distances are lengths in world units.
  // The view may be null to test a pick without one.
  KxRaySpecification ray;
  ray.rayPoint.Set(0, 0, 0);
  ray.rayVect = target.GetNormalized();
  ray.view = view;
  return ray;
}

TEST_F(KxPrimitiveTest, PickReportsSegmentAndNearerPointBeyondTheFirstCoarseBlock)
{
  KxPrimPolyLine line;
  std::vector<KxVector> points;
  for (int i = 0; i < 200; i++) points.push_back(KxVector(float(i), 0.0f, -10.0f));
  MakeLine(line, points);
  struct Case {
    float x;
    int point;
    int segment;
  };
  // Hits near the end of segment 4, near the start of segment 4, and far along the line
  // where only the coarse test of a later block lets the fine test run.
  const Case cases[] = {{4.8f, 5, 4}, {4.2f, 4, 4}, {120.3f, 120, 120}, {187.9f, 188, 187}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    // The deleter gives back the reference taken below, even when the ASSERT on the pick leaves
    // the test early.
    std::unique_ptr<KxPropertyGroup, void (*)(KxPropertyGroup*)> held(
        new KxPropertyGroup(7, 9), [](KxPropertyGroup* g) { KxRefCountClass::Release(g); });
    KxPropertyGroup* info = held.get();
    KxRefCountClass::AddRef(info);
    info->SetInt(33, 1, false);
    KxVector hit;
    float distance = 0.0f;
    ASSERT_TRUE(line.Pick(RayTowards(KxVector(c.x, 0.0f, -10.0f), View()), info, &hit, &distance));
    EXPECT_EQ(info->GetInt(1, -1), c.point);
    EXPECT_EQ(info->GetInt(2, -1), c.segment);
    EXPECT_EQ(info->GetInt(33, -1), -1);  // emptied first
    // The hit is compared with some slack, because the ray direction is normalized in floats and
    // meets the line at a shallow angle for large x.
    EXPECT_NEAR(hit.x, c.x, 0.05f);
    EXPECT_LT(distance, 1e29f);
  }
}

TEST_F(KxPrimitiveTest, PickSkipsSegmentsAtUndefinedPointsAndNeedsAView)
{
  KxPrimPolyLine line;
  MakeLine(line, {{0, 0, -10}, {1, 0, -10}, {kU, 0, 0}, {3, 0, -10}, {4, 0, -10}});
  KxVector hit;
  float distance = 0.0f;
  // The gap from 1 to 3 is no segment.
  EXPECT_FALSE(line.Pick(RayTowards(KxVector(2, 0, -10), View()), nullptr, &hit, &distance));
  EXPECT_TRUE(hit.IsUndefined());
  EXPECT_FLOAT_EQ(distance, 1e30f);
  EXPECT_TRUE(line.Pick(RayTowards(KxVector(3.5f, 0, -10), View()), nullptr, &hit, &distance));
  // The same ray hit one line earlier; without a view the polyline reports a miss.
  EXPECT_FALSE(line.Pick(RayTowards(KxVector(3.5f, 0, -10), nullptr), nullptr, &hit, &distance));
  // Points added since the last box computation still take part.
  line.AddPoint(KxVector(40, 0, -10));
  EXPECT_TRUE(line.Pick(RayTowards(KxVector(30, 0, -10), View()), nullptr, &hit, &distance));
}

// ---------------------------------------------------------------------------------------
// Solids: facet counts and the camera glyph

TEST_F(KxPrimitiveTest, SliceCountsFollowTheSizeOnScreen)
{
  KxPrimSphere sphere;
  sphere.SetRadius(1.0f);
  KxPrimCylinder cylinder;
  cylinder.SetRadius(1.0f);
  cylinder.SetHeight(2.0f);
  KxPrimCone cone;
  cone.SetBottomRadius(1.0f);
  cone.SetTopRadius(0.5f);
  cone.SetHeight(2.0f);
  // Largest side 2: 1000 pixels at distance 4.096, 10 pixels at 409.6.
  struct Case {
    float distance;
    int sphere;
    int cone;
  };
  // Distance 3 covers 1365 pixels and gets the full counts; 500 covers 8 and gets the minimum of
  // 6. The values at 200 match a linear blend over distance: (409.6 - 200) / (409.6 - 4.096) =
  // 0.517, so 6 + 0.517 * 14 = 13.2 gives 13 and 6 + 0.517 * 34 = 23.6 gives 23.
  const Case cases[] = {{3.0f, 20, 40}, {500.0f, 6, 6}, {200.0f, 13, 23}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    const KxVector centre(0.0f, 0.0f, -c.distance);
    EXPECT_EQ(sphere.GetSlices(DC(), View(), centre), c.sphere);
    EXPECT_EQ(cylinder.GetSlices(DC(), View(), centre), c.sphere);
    EXPECT_EQ(cone.GetSlices(DC(), View(), centre), c.cone);
  }
  const KxVector far(0.0f, 0.0f, -500.0f);
  // Without a view there is no size on the screen, so the full count is used even at distance 500.
  EXPECT_EQ(sphere.GetSlices(DC(), nullptr, far), 20);
  EXPECT_EQ(cone.GetSlices(DC(), nullptr, far), 40);
  KxPrimSphere unset;  // radius of the largest float: no valid box
  EXPECT_EQ(unset.GetSlices(DC(), View(), far), 20);
}

TEST_F(KxPrimitiveTest, SphereAndConeDrawTheirSliceCounts)
{
  struct Case {
    float distance;
    int sphere;
    int cone;
  };
  const Case cases[] = {{3.0f, 20, 40}, {500.0f, 6, 6}};
  int previousSphere = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    const KxVector centre(0.0f, 0.0f, -c.distance);
    KxPrimSphere sphere;
    sphere.SetRadius(1.0f);
    sphere.SetCenter(centre);
    const int drawn = Record(sphere).Triangles();
    // The reference is drawn directly with the expected slice count, so the test does not depend
    // on how many triangles a given count produces.
    const int expected = pxtest::RecordFeedback([&] {
                           KxDrawSphere(1.0f, c.sphere, c.sphere, true, &centre);
                         }).Triangles();
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(drawn, expected);
    // Starts at -1 and then holds the near sphere's count, so the far sphere must really come out
    // with a different number of triangles.
    EXPECT_NE(drawn, previousSphere);
    previousSphere = drawn;

    KxPrimCone cone;
    cone.SetBottomRadius(1.0f);
    cone.SetTopRadius(0.5f);
    cone.SetHeight(2.0f);
    cone.SetCenter(centre);
    const int coneDrawn = Record(cone).Triangles();
    const int coneExpected =
        pxtest::RecordFeedback([&] {
          // This call gets no centre, so the reference is moved by the GL matrix, and the push and
          // pop keep that move out of later drawing.
          glPushMatrix();
          glTranslatef(centre.x, centre.y, centre.z);
          KxDrawCone(1.0f, 0.5f, 2.0f, c.cone, true, nullptr, 0, 0, KX_CAP_OPEN, KX_CAP_OPEN);
          glPopMatrix();
        }).Triangles();
    EXPECT_GT(coneDrawn, 0);
    EXPECT_EQ(coneDrawn, coneExpected);
  }
}

TEST_F(KxPrimitiveTest, SmallCameraIsDrawnAsItsBoxAndALargeOneAsTheGlyph)
{
  int numTriangles = 0;
  KxPrimCamera::GetMeshTriangles(&numTriangles);
  KxPrimCamera camera;
  camera.SetSize(1.0f);
  // Largest side 1: 7 pixels at distance 292.6.
  camera.SetCenter(KxVector(0.0f, 0.0f, -1000.0f));
  // At distance 1000 the camera covers 2048 * 1 / 1000, about 2 pixels, well under the 7 at which
  // the box takes over.
  EXPECT_EQ(camera.GetDetailLevel(DC(), View(), camera.GetCenter()), 6);
  const pxtest::FeedbackRecord small = Record(camera);
  const KxVector centre = camera.GetCenter();
  // These are the glyph's own extents at size 1: 0.116692 + 0.21723 = 0.333922 and 0.332133 +
  // 0.18851 = 0.520643. Changing the mesh means changing them as well.
  const pxtest::FeedbackRecord box = pxtest::RecordFeedback(
      [&] { KxDrawBox(centre, KxVector(1.0f, 0.333922f, 0.520643f), true); });
  EXPECT_GT(small.Triangles(), 0);
  EXPECT_EQ(small.Triangles(), box.Triangles());

  // Now the camera covers about 1365 pixels, so the detail level is at its top and each mesh
  // triangle reaches feedback, including those facing away.
  camera.SetCenter(KxVector(0.0f, 0.0f, -1.5f));
  EXPECT_EQ(camera.GetDetailLevel(DC(), View(), camera.GetCenter()), 20);
  EXPECT_EQ(Record(camera).Triangles(), numTriangles);
}

TEST(KxPrimCameraMeshTest, GlyphIsClosedAndWithinItsExtents)
{
  int numVertices = 0;
  int numTriangles = 0;
  const float* v = KxPrimCamera::GetMeshVertices(&numVertices);
  const int* t = KxPrimCamera::GetMeshTriangles(&numTriangles);
  ASSERT_GT(numVertices, 0);
  ASSERT_GT(numTriangles, 0);
  // The extents are not symmetric about the origin in y and z; only x runs from -0.5 to 0.5.
  const float lo[3] = {-0.5f, -0.21723f, -0.18851f};
  const float hi[3] = {0.5f, 0.116692f, 0.332133f};
  float seenLo[3] = {1e9f, 1e9f, 1e9f};
  float seenHi[3] = {-1e9f, -1e9f, -1e9f};
  for (int i = 0; i < numVertices; i++)
    for (int k = 0; k < 3; k++) {
      seenLo[k] = std::fmin(seenLo[k], v[3 * i + k]);
      seenHi[k] = std::fmax(seenHi[k], v[3 * i + k]);
    }
  for (int k = 0; k < 3; k++) {
    EXPECT_NEAR(seenLo[k], lo[k], 1e-5f) << "axis " << k;
    EXPECT_NEAR(seenHi[k], hi[k], 1e-5f) << "axis " << k;
  }
  // Closed and consistently oriented: every directed edge occurs once and its reverse
  // once, and no triangle is degenerate.
  std::map<std::pair<int, int>, int> edges;
  for (int i = 0; i < numTriangles; i++) {
    const int* tri = t + 3 * i;
    for (int k = 0; k < 3; k++) {
      // Mesh indices count from 1, so index i refers to the floats starting at 3 * (i - 1).
      ASSERT_GE(tri[k], 1);
      ASSERT_LE(tri[k], numVertices);
      // The key is ordered, from corner k to the next with wrap-around, so two triangles sharing
      // an edge in opposite directions fill two entries. A count of 2 would mean that neighbours
      // are wound differently.
      edges[{tri[k], tri[(k + 1) % 3]}]++;
    }
    EXPECT_TRUE(tri[0] != tri[1] && tri[1] != tri[2] && tri[0] != tri[2]);
  }
  for (const auto& e : edges) {
    EXPECT_EQ(e.second, 1);
    auto reverse = edges.find({e.first.second, e.first.first});
    ASSERT_NE(reverse, edges.end());
    EXPECT_EQ(reverse->second, 1);
  }
}

// ---------------------------------------------------------------------------------------
// Solids: boxes and hit tests

TEST(KxPrimSolidTest, BoxesAndHitTests)
{
  KxPrimSphere sphere;
  sphere.SetCenter(KxVector(0, 0, -10));
  sphere.SetRadius(1.0f);
  KxPrimBox box;
  box.SetCenter(KxVector(5, 0, -10));
  box.SetSize(KxVector(2, 2, 2));
  KxPrimCylinder cylinder;
  cylinder.SetCenter(KxVector(-5, 0, -12));
  cylinder.SetRadius(1.0f);
  cylinder.SetHeight(4.0f);
  KxPrimCamera camera;
  camera.SetCenter(KxVector(0, 5, -10));
  camera.SetSize(2.0f);

  KxBoundingBox b;
  EXPECT_TRUE(cylinder.GetBoundingBox(&b));
  // The cylinder's axis runs along z: height 4 around -12 gives -14 to -10, and radius 1 gives the
  // extent in x and y.
  EXPECT_EQ(b, KxBoundingBox(-6, -1, -14, -4, 1, -10));
  EXPECT_TRUE(camera.GetBoundingBox(&b));
  // The extents scale with the size: 2 * 0.520643 = 1.041286 in z.
  EXPECT_NEAR(b.GetSize().z, 2.0f * 0.520643f, 1e-6f);

  struct Case {
    KxPrimitive* primitive;
    KxVector target;
    bool hit;
    float distance;
  };
  // Only the sphere's distance is compared as a number: 10 - 1 = 9. The 0.0 entries of the other
  // hits are placeholders. The ray towards (3, 0, -10) passes the sphere's centre at about 2.87,
  // outside its radius of 1.
  const Case cases[] = {
      {&sphere, KxVector(0, 0, -10), true, 9.0f}, {&sphere, KxVector(3, 0, -10), false, 1e30f},
      {&box, KxVector(5, 0, -10), true, 0.0f},    {&cylinder, KxVector(-5, 0, -12), true, 0.0f},
      {&camera, KxVector(0, 5, -10), true, 0.0f}, {&camera, KxVector(0, -5, -10), false, 1e30f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.primitive->GetType());
    // No view is set on the ray: the solids are hit by their geometry alone, unlike the polyline,
    // which needs one.
    KxRaySpecification ray;
    ray.rayPoint.Set(0, 0, 0);
    ray.rayVect = c.target.GetNormalized();
    KxVector hit;
    float distance = 0.0f;
    EXPECT_EQ(c.primitive->Pick(ray, nullptr, &hit, &distance), c.hit);
    if (!c.hit) {
      EXPECT_TRUE(hit.IsUndefined());
      EXPECT_FLOAT_EQ(distance, 1e30f);
    } else if (c.primitive == &sphere) {
      EXPECT_NEAR(distance, c.distance, 0.05f);
    } else {
      EXPECT_GT(distance, 0.0f);
      // The target is the solid's centre, so the entry point must lie in front of it.
      EXPECT_LT(distance, c.target.Length());
    }
  }
}

}  // namespace kxprimtest
