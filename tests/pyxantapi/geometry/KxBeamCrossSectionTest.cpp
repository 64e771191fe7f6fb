// Beam cross-sections as solids, recorded through the primitives they hand over: the
// profile frame from the orientation and the eccentricities, the rectangles of the box
// shapes, the circular shapes, and the radii.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "KxBeamCrossSection.h"
#include "KxElementExpansionManager.h"

namespace {

// Checks what each beam profile hands to the drawing primitives and how its parameters are read
// and written. The fixture swaps a recorder in for the globally installed primitives, so a draw
// call leaves boxes and rounds in two vectors that the tests compare with hand-computed
// coordinates. Those vectors only grow, so a test that draws more than once clears them between
// draws. The parameter tests need no recorder: they build shapes through the factory or directly
// and compare names, values and single fields. The last test covers two switches of the expansion
// manager.
struct KxbcstBox {
  // Corner order as the tests read it: 0 is low y and low z at the first end, 2 is high y and high
  // z there, 6 is the partner of 2 at the second end, and 7 is low y and high z at the second end.
  KxVector corners[8];
  int codeA, codeB;
};
struct KxbcstRound {
  KxVector a, b;
  // For a tube these are the outer and inner radius, the same at both ends; otherwise they are the
  // radii at a and at b.
  float r1, r2;
  bool tube;
};

// Cones and tubes go into one list, in call order, and are told apart by the tube flag. The legend
// and the remaining arguments of the round shapes are dropped, so no test here can check them.
class KxbcstRecorder : public KxExpansionPrimitives {
 public:
  void DrawBox(const KxVector* c, const KxColorLegend*, int codeA, int codeB) override
  {
    // The corners arrive as a bare pointer, so all eight are copied; the pointer itself is not
    // kept past the call.
    KxbcstBox box;
    for (int i = 0; i < 8; i++) box.corners[i] = c[i];
    box.codeA = codeA;
    box.codeB = codeB;
    boxes.push_back(box);
  }
  void DrawCone(const KxVector& a, const KxVector& b, float ra, float rb, bool,
                const KxColorLegend*, int, int) override
  {
    rounds.push_back({a, b, ra, rb, false});
  }
  void DrawTube(const KxVector& a, const KxVector& b, float outer, float inner, bool,
                const KxColorLegend*, int, int) override
  {
    rounds.push_back({a, b, outer, inner, true});
  }
  std::vector<KxbcstBox> boxes;
  std::vector<KxbcstRound> rounds;
};

// GoogleTest creates a new fixture object for each test, so every test starts with empty lists.
class KxBeamCrossSectionFixture : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // The current primitives must be read before the recorder replaces them, or TearDown would
    // have nothing to put back.
    m_previous = KxGetExpansionPrimitives();
    KxSetExpansionPrimitives(&m_recorder);
  }
  // The recorder is a member of the fixture, so the global pointer has to leave it before the
  // fixture is destroyed; later tests would otherwise draw through a dangling pointer.
  void TearDown() override { KxSetExpansionPrimitives(m_previous); }

  // A segment along +x from the origin to (2, 0, 0); the profile y runs along +y and z
  // along +z.
  void Draw(const KxBeamCrossSection& s, const KxVector& eccA = KxVector(0, 0, 0),
            const KxVector& eccB = KxVector(0, 0, 0), float scale = 1.0f,
            const KxVector& orientation = KxVector(0, 0, 3))
  {
    // The default orientation has length 3 and the beam length 2, yet the expected corners are in
    // plain profile units, so the frame has to be normalised. The codes 7 and 9 differ so that a
    // swap of the two ends shows up.
    s.DrawSegment(orientation, KxVector(0, 0, 0), KxVector(2, 0, 0), eccA, eccB, scale, true,
                  nullptr, 7, 9);
  }
  static void ExpectPoint(const KxVector& p, float x, float y, float z)
  {
    // Near 5 one float step is about 4.8e-7, so this tolerance forgives about two steps of
    // rounding in the frame. The checks are not fatal, so all three coordinates are reported.
    EXPECT_NEAR(x, p.x, 1e-6f);
    EXPECT_NEAR(y, p.y, 1e-6f);
    EXPECT_NEAR(z, p.z, 1e-6f);
  }

  KxbcstRecorder m_recorder;

 private:
  KxExpansionPrimitives* m_previous = nullptr;
};

TEST_F(KxBeamCrossSectionFixture, BoxShapesSweepTheirRectanglesAroundTheNode)
{
  // y = orientation x beam = (0, 0, 1) x (1, 0, 0) = (0, 1, 0); z = beam x y = (0, 0, 1).
  KxBeamCrossSectionIORH i;
  i.m_fHeight = 10;
  i.m_fWidthTop = 4;
  i.m_fThicknessTop = 1;
  i.m_fThicknessWeb = 0.5f;
  i.m_fWidthBottom = 6;
  i.m_fThicknessBottom = 2;
  // The offset is subtracted from each profile point: the bottom flange spans y -3..3 and z
  // -5..-3, which becomes y -4..2 and z -4..-2 around the node.
  i.SetOffsets(1, -1);  // the node sits at (1, -1) of the profile
  Draw(i);
  // Fatal, because the lines below index the boxes in the order bottom flange, top flange, web.
  // The web's upper edge is at profile z 5, the full half height, so it runs through the top
  // flange.
  ASSERT_EQ(3u, m_recorder.boxes.size());
  const KxbcstBox& bottom = m_recorder.boxes[0];
  ExpectPoint(bottom.corners[0], 0, -3 - 1, -5 + 1);
  ExpectPoint(bottom.corners[2], 0, 3 - 1, -3 + 1);
  ExpectPoint(bottom.corners[6], 2, 3 - 1, -3 + 1);
  EXPECT_EQ(7, bottom.codeA);
  EXPECT_EQ(9, bottom.codeB);
  ExpectPoint(m_recorder.boxes[1].corners[0], 0, -2 - 1, 4 + 1);     // top flange
  ExpectPoint(m_recorder.boxes[2].corners[2], 0, 0.25f - 1, 5 + 1);  // web

  const struct {
    KxBeamCrossSection* section;
    size_t boxes;
  } counts[] = {{new KxBeamCrossSectionBox, 4},
                {new KxBeamCrossSectionL, 2},
                {new KxBeamCrossSectionChannel, 3},
                {new KxBeamCrossSectionBar, 1},
                {new KxBeamCrossSectionUnsymmetricI, 3}};
  // The sections keep their default dimensions, since only the number of boxes matters. The loop
  // owns the pointers, and the check is non-fatal so that the delete is reached after a mismatch
  // too.
  for (const auto& c : counts) {
    m_recorder.boxes.clear();
    Draw(*c.section);
    EXPECT_EQ(c.boxes, m_recorder.boxes.size()) << c.section->GetSectionType();
    delete c.section;
  }
}

TEST_F(KxBeamCrossSectionFixture, EccentricitiesMoveTheEndsByTheScale)
{
  KxBeamCrossSectionBar bar;
  bar.m_fHeight = 2;
  bar.m_fWidthTop = 2;
  bar.m_fWidthBottom = 4;
  // Both ends are displaced by (0, 0, 1) times 0.5, so z rises by 0.5. The bar tapers from half
  // width 2 at the bottom to 1 at the top, hence y -2 at corner 0 and -1 at corner 7.
  Draw(bar, KxVector(0, 0, 1), KxVector(0, 0, 1), 0.5f);
  ASSERT_EQ(1u, m_recorder.boxes.size());
  ExpectPoint(m_recorder.boxes[0].corners[0], 0, -2, -1 + 0.5f);  // bottom corner at A
  ExpectPoint(m_recorder.boxes[0].corners[7], 2, -1, 1 + 0.5f);   // top corner at B
  m_recorder.boxes.clear();
  // With a scale of 0 the same eccentricities have no effect, and the bottom corner is back at z
  // -1.
  Draw(bar, KxVector(0, 0, 1), KxVector(0, 0, 1), 0.0f);
  ExpectPoint(m_recorder.boxes[0].corners[0], 0, -2, -1);
}

TEST_F(KxBeamCrossSectionFixture, OrientationAlongTheBeamCollapsesBoxesOnly)
{
  KxBeamCrossSectionBox box;
  box.m_fHeight = 2;
  box.m_fWidth = 2;
  // A zero vector and one parallel to the beam both give a zero cross product, so there is no y or
  // z direction. The boxes are still handed over, with every corner on the beam axis; the exact
  // comparison with 0 also rejects NaN.
  for (const KxVector& o : {KxVector(0, 0, 0), KxVector(5, 0, 0)}) {
    m_recorder.boxes.clear();
    Draw(box, KxVector(0, 0, 0), KxVector(0, 0, 0), 1.0f, o);
    ASSERT_EQ(4u, m_recorder.boxes.size());
    for (const KxbcstBox& b : m_recorder.boxes)
      for (const KxVector& p : b.corners) EXPECT_TRUE(p.y == 0 && p.z == 0);
  }
  KxBeamCrossSectionCylinder cylinder;
  cylinder.m_fOuterDiameter = 3;
  // The circular shape does not need the profile frame: the radius stays 3 / 2 = 1.5 with a zero
  // orientation.
  Draw(cylinder, KxVector(0, 0, 1), KxVector(0, 0, 1), 1.0f, KxVector(0, 0, 0));
  ASSERT_EQ(1u, m_recorder.rounds.size());
  EXPECT_EQ(1.5f, m_recorder.rounds[0].r1);
  ExpectPoint(m_recorder.rounds[0].a, 0, 0, 0);  // cylinders ignore eccentricities
}

TEST_F(KxBeamCrossSectionFixture, LAndChannelOrientationOneMirrorsTheWeb)
{
  for (int orientation : {0, 1, 2, 3}) {
    KxBeamCrossSectionL l;
    l.m_fHeight = 4;
    l.m_fWidth = 2;
    l.m_fThicknessWeb = 0.5f;
    l.m_fThicknessFlange = 0.5f;
    // With width 2 and web thickness 0.5 the web starts at y = -1, or at 1 - 0.5 = 0.5 when
    // mirrored. The other codes, 2 and 3 included, behave like 0.
    l.m_iOrientation = orientation;
    m_recorder.boxes.clear();
    Draw(l);
    ASSERT_EQ(2u, m_recorder.boxes.size());
    // The web's profile y range starts at the right edge only for orientation 1.
    EXPECT_FLOAT_EQ(orientation == 1 ? 0.5f : -1.0f, m_recorder.boxes[0].corners[0].y)
        << orientation;
  }
}

TEST_F(KxBeamCrossSectionFixture, RoundShapesAndThreeNodeBeams)
{
  KxBeamCrossSectionPipe pipe;
  pipe.m_fOuterDiameter = 4;
  pipe.m_fThickness = 0.5f;
  // Each node moves by its own eccentricity times 2: y becomes 2, 4 and 6. Unlike the cylinder
  // above, the pipe follows them, and the beam comes out as two tubes, with inner radius 2 - 0.5 =
  // 1.5.
  pipe.DrawThreeNodeBeam(KxVector(0, 0, 1), KxVector(0, 0, 0), KxVector(1, 0, 0), KxVector(2, 0, 0),
                         KxVector(0, 1, 0), KxVector(0, 2, 0), KxVector(0, 3, 0), 2.0f, false,
                         nullptr, 0, 0, 0);
  ASSERT_EQ(2u, m_recorder.rounds.size());
  EXPECT_TRUE(m_recorder.rounds[0].tube);
  EXPECT_EQ(2.0f, m_recorder.rounds[0].r1);
  EXPECT_EQ(1.5f, m_recorder.rounds[0].r2);
  ExpectPoint(m_recorder.rounds[0].a, 0, 2, 0);
  ExpectPoint(m_recorder.rounds[0].b, 1, 4, 0);
  ExpectPoint(m_recorder.rounds[1].a, 1, 4, 0);  // the middle node's end is shared
  ExpectPoint(m_recorder.rounds[1].b, 2, 6, 0);

  KxBeamCrossSectionCone cone;
  cone.m_fOuterDiameter1 = 2;
  cone.m_fOuterDiameter2 = 6;
  m_recorder.rounds.clear();
  Draw(cone);
  ASSERT_EQ(1u, m_recorder.rounds.size());
  EXPECT_EQ(1.0f, m_recorder.rounds[0].r1);
  EXPECT_EQ(3.0f, m_recorder.rounds[0].r2);
}

TEST_F(KxBeamCrossSectionFixture, PickAndExtentRadii)
{
  KxBeamCrossSectionPipe pipe;
  pipe.m_fOuterDiameter = 4;
  KxBeamCrossSectionCylinder cylinder;
  cylinder.m_fOuterDiameter = 4;
  KxBeamCrossSectionCone cone;
  cone.m_fOuterDiameter1 = 2;
  cone.m_fOuterDiameter2 = 6;
  KxBeamCrossSectionBox box;
  box.m_fHeight = 6;
  box.m_fWidth = 8;
  // The far corner is 4 + 4 = 8 away in y and 3 in z, so the extent is sqrt(64 + 9) = 8.544.
  box.SetOffsets(4, 0);  // node on the side: the far side is 8 away in y
  const struct {
    const KxBeamCrossSection* s;
    float pick, extent;
  } cases[] = {{&pipe, 4, 2}, {&cylinder, 2, 2}, {&cone, 6, 3}, {&box, -1, 8.5440037f}};
  // The pick radius is a separate measure from the extent: the pipe and the cone return a full
  // diameter here, the cylinder half of one, and the box -1.
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(c.pick, c.s->GetPickRadius()) << c.s->GetSectionType();
    EXPECT_FLOAT_EQ(c.extent, c.s->GetRadius()) << c.s->GetSectionType();
  }
}

KxFloatArray KxbcstValues(std::initializer_list<float> list)
{
  KxFloatArray values;
  for (float v : list) values.Add(v);
  return values;
}

std::string KxbcstJoined(const KxStringArray& names)
{
  std::string s;
  for (int i = 0; i < names.GetCount(); i++) {
    KxString name = names[i];
    // The characters are copied into a std::string while the local name is still alive.
    s += (i ? " " : "") + std::string(name.ShortChar());
  }
  return s;
}

// Every shape from the factory with the values 1, 2, 3, ...: the names in the order the
// values went in, the values back, and one field per shape that shows the order is the
// one the drawing reads.
TEST(KxBeamCrossSectionParameters, FactoryNamesAndValuesPerShape)
{
  // The first two inputs are the offsets, so the n-th name of a row receives n + 2: WidthBottomPos
  // is seventh and expects 9. The static_cast in each lambda is unchecked, so a row's code and its
  // cast type must change together.
  const struct {
    int code;
    const char* names;
    float (*field)(const KxBeamCrossSection&);
    float fieldValue;
  } cases[] = {
      {0, "Height WidthTop ThicknessTop ThicknessWeb WidthBottom ThicknessBottom",
       [](const KxBeamCrossSection& s) {
         return static_cast<const KxBeamCrossSectionIORH&>(s).m_fWidthBottom;
       },
       7},
      {1, "OuterDiameter Thickness",
       [](const KxBeamCrossSection& s) {
         return static_cast<const KxBeamCrossSectionPipe&>(s).m_fThickness;
       },
       4},
      {2, "Height Width ThicknessTop ThicknessWebs ThicknessBottom",
       [](const KxBeamCrossSection& s) {
         return static_cast<const KxBeamCrossSectionBox&>(s).m_fThicknessWebs;
       },
       6},
      {3, "OuterDiameter",
       [](const KxBeamCrossSection& s) {
         return static_cast<const KxBeamCrossSectionCylinder&>(s).m_fOuterDiameter;
       },
       3},
      {4, "Height Width ThicknessWeb ThicknessFlange Orientation",
       [](const KxBeamCrossSection& s) {
         return float(static_cast<const KxBeamCrossSectionL&>(s).m_iOrientation);
       },
       7},
      {5, "Height Width ThicknessWeb ThicknessFlange Orientation",
       [](const KxBeamCrossSection& s) {
         return static_cast<const KxBeamCrossSectionChannel&>(s).m_fThicknessFlange;
       },
       6},
      {6, "Height WidthTop WidthBottom",
       [](const KxBeamCrossSection& s) {
         return static_cast<const KxBeamCrossSectionBar&>(s).m_fWidthBottom;
       },
       5},
      {7,
       "Height ThicknessWeb WidthTop WidthTopPos ThicknessTop WidthBottom WidthBottomPos "
       "ThicknessBottom",
       [](const KxBeamCrossSection& s) {
         return static_cast<const KxBeamCrossSectionUnsymmetricI&>(s).m_fWidthBottomPos;
       },
       9},
      {8, "OuterDiameter1 OuterDiameter2",
       [](const KxBeamCrossSection& s) {
         return static_cast<const KxBeamCrossSectionCone&>(s).m_fOuterDiameter2;
       },
       4},
  };
  // More values than any shape takes: the surplus is ignored.
  const KxFloatArray input = KxbcstValues({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    std::unique_ptr<KxBeamCrossSection> s(KxCreateBeamCrossSection(c.code, input));
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(0, s->GetKind());
    EXPECT_EQ(c.code, s->GetSectionType());
    EXPECT_EQ(1.0f, s->GetOffsetY());
    EXPECT_EQ(2.0f, s->GetOffsetZ());
    EXPECT_EQ(c.fieldValue, c.field(*s));
    KxStringArray names;
    KxFloatArray values;
    s->GetParameters(names, values);
    EXPECT_EQ(std::string("OffsetY OffsetZ ") + c.names, KxbcstJoined(names));
    ASSERT_EQ(names.GetCount(), values.GetCount());
    // Reading back gives 1, 2, 3, ... without gaps, which proves that the getter and the setter
    // use the same order.
    for (int i = 0; i < values.GetCount(); i++) EXPECT_EQ(float(i + 1), values[i]) << i;
    // This getter leaves out the two offsets, so its first entry is the third input.
    const KxFloatArray dimensions = s->GetParameterValues();
    ASSERT_EQ(values.GetCount() - 2, dimensions.GetCount());
    for (int i = 0; i < dimensions.GetCount(); i++) EXPECT_EQ(float(i + 3), dimensions[i]) << i;

    // Set again from what was read: the same section.
    std::unique_ptr<KxBeamCrossSection> again(KxCreateBeamCrossSection(c.code, values));
    ASSERT_NE(nullptr, again);
    KxStringArray names2;
    KxFloatArray values2;
    again->GetParameters(names2, values2);
    ASSERT_EQ(values.GetCount(), values2.GetCount());
    for (int i = 0; i < values.GetCount(); i++) EXPECT_EQ(values[i], values2[i]) << i;
  }
  // Codes outside 0 to 8 yield null, so there is nothing to delete here.
  for (int code : {-1, 9, 1000}) EXPECT_EQ(nullptr, KxCreateBeamCrossSection(code, input)) << code;
}

// The orientation code is truncated toward zero and never scaled; a short array sets the
// values it has and 0 for the rest, whatever was there before.
TEST(KxBeamCrossSectionParameters, OrientationShortArraysAndScale)
{
  // 3e9 is above the largest 32-bit int and NAN has no integer value; converting either directly
  // is undefined in C++, so the setter must catch them first, and both give 0.
  const struct {
    float given;
    int code;
  } orientations[] = {{1.9f, 1}, {-2.7f, -2}, {0.4f, 0}, {3e9f, 0}, {NAN, 0}};
  for (const auto& o : orientations) {
    KxBeamCrossSectionL l;
    l.SetParameters(KxbcstValues({0, 0, 10, 8, 1, 2, o.given}));
    EXPECT_EQ(o.code, l.m_iOrientation) << o.given;
    KxBeamCrossSectionChannel channel;
    channel.SetParameters(KxbcstValues({0, 0, 10, 8, 1, 2, o.given}));
    EXPECT_EQ(o.code, channel.m_iOrientation) << o.given;
  }

  KxBeamCrossSectionIORH i;
  i.SetParameters(KxbcstValues({1, 2, 3, 4, 5, 6, 7, 8}));
  // Three values cover the offsets and the height; the five widths and thicknesses from the
  // previous call must drop to 0 rather than survive.
  i.SetParameters(KxbcstValues({-1, -2, 30}));
  EXPECT_EQ(-1.0f, i.GetOffsetY());
  EXPECT_EQ(-2.0f, i.GetOffsetZ());
  EXPECT_EQ(30.0f, i.m_fHeight);
  for (float v : {i.m_fWidthTop, i.m_fThicknessTop, i.m_fThicknessWeb, i.m_fWidthBottom,
                  i.m_fThicknessBottom})
    EXPECT_EQ(0.0f, v);
  // An empty array is the extreme case: the offsets are reset along with the dimensions.
  i.SetParameters(KxFloatArray());
  EXPECT_EQ(0.0f, i.GetOffsetY());
  EXPECT_EQ(0.0f, i.m_fHeight);

  KxBeamCrossSectionL l;
  l.SetParameters(KxbcstValues({1, -2, 10, 8, 1, 2, 1}));
  // Lengths and offsets are multiplied by 2.5, so 10 becomes 25 and -2 becomes -5, while the
  // orientation code stays 1. These products are exact in float, which allows plain equality.
  l.Scale(2.5f);
  const KxFloatArray scaled = l.GetParameterValues();
  const float expected[] = {25, 20, 2.5f, 5, 1};
  ASSERT_EQ(5, scaled.GetCount());
  for (int k = 0; k < 5; k++) EXPECT_EQ(expected[k], scaled[k]) << k;
  EXPECT_EQ(2.5f, l.GetOffsetY());
  EXPECT_EQ(-5.0f, l.GetOffsetZ());
  KxBeamCrossSectionCone cone;
  cone.SetParameters(KxbcstValues({0, 0, 2, 6}));
  cone.Scale(0.5f);
  // Scaling halves the diameters 2 and 6 to 1 and 3, and the pick radius follows the larger one.
  EXPECT_EQ(3.0f, cone.GetPickRadius());
}

TEST(KxElementExpansionManagerFlags, SmallBeamAndMeshSwitches)
{
  // Both switches start off, so a manager that nobody configures draws without either option.
  KxElementExpansionManager manager(3);
  EXPECT_FALSE(manager.GetDrawSmallBeamsAsLines());
  EXPECT_FALSE(manager.GetMeshOnExpandedBeams());
  manager.SetDrawSmallBeamsAsLines(true);
  manager.SetMeshOnExpandedBeams(true);
  EXPECT_TRUE(manager.GetDrawSmallBeamsAsLines());
  EXPECT_TRUE(manager.GetMeshOnExpandedBeams());
}

}  // namespace
