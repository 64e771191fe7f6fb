// The mirror handler's copies computed from its planes: where each copy puts a point and
// whether it mirrors, for rotational and reflective symmetry, planes off the origin and
// stored with longer normals, parallel planes, planes without a normal and the master
// plane; the number of passes for a full model; the align angles; the walk the frames
// take; the description text and the single-plane shortcut.
#include "KxMirrorHandler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "KxMatrix4.h"
#include "KxPlane.h"
#include "KxString.h"
#include "KxVector.h"

namespace {

const float kxmht_Pi = 3.14159265f;

::testing::AssertionResult KxmhtNearPoint(const KxVector& expected, const KxVector& got)
{
  if (std::fabs(expected.x - got.x) < 1e-4f && std::fabs(expected.y - got.y) < 1e-4f &&
      std::fabs(expected.z - got.z) < 1e-4f)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "expected (" << expected.x << ", " << expected.y << ", " << expected.z << "), got ("
         << got.x << ", " << got.y << ", " << got.z << ")";
}

KxVector KxmhtMoved(const KxMatrix4& m, KxVector p)
{
  p.Transform(m);
  return p;
}

TEST(KxMirrorHandler, CopiesPutAPointWhereTheSymmetrySays)
{
  struct Copy {
    bool ok;
    bool mirrored;
    KxVector to;
  };
  struct Case {
    const char* what;
    KxPlane plane1, plane2;
    bool reflective;
    KxVector from;
    std::vector<Copy> copies;
  };
  const Case cases[] = {
      // The default planes x = 0 and z = 0 are a quarter turn apart about the y axis.
      {"rotational",
       {1, 0, 0, 0},
       {0, 0, 1, 0},
       false,
       {1, 0, 2},
       {{true, false, {2, 0, -1}}, {true, false, {-1, 0, -2}}, {true, false, {-2, 0, 1}}}},
      // Copies 0 and 1 reflect through plane 1 and plane 2, 2 and 3 turn by +-180
      // degrees, 4 reflects through plane 1 and turns by 180 degrees.
      {"reflective",
       {1, 0, 0, 0},
       {0, 0, 1, 0},
       true,
       {1, 0, 2},
       {{true, true, {-1, 0, 2}},
        {true, true, {1, 0, -2}},
        {true, false, {-1, 0, -2}},
        {true, false, {-1, 0, -2}},
        {true, true, {1, 0, -2}}}},
      // x = 1 stored as 2x - 2 = 0: the planes meet on the line x = 1, z = 0.
      {"reflective off the origin",
       {2, 0, 0, -2},
       {0, 0, 1, 0},
       true,
       {3, 0, 2},
       {{true, true, {-1, 0, 2}}, {true, true, {3, 0, -2}}, {true, false, {-1, 0, -2}}}},
      {"rotational off the origin",
       {2, 0, 0, -2},
       {0, 0, 1, 0},
       false,
       {3, 0, 2},
       {{true, false, {3, 0, -2}}, {true, false, {-1, 0, -2}}}},
      // Parallel planes facing each other (x = 0 and x = 4): two reflections only.
      {"parallel reflective",
       {1, 0, 0, 0},
       {-1, 0, 0, 4},
       true,
       {1, 0, 2},
       {{true, true, {-1, 0, 2}}, {true, true, {7, 0, 2}}, {false, false, {1, 0, 2}}}},
      {"parallel rotational",
       {1, 0, 0, 0},
       {-1, 0, 0, 4},
       false,
       {1, 0, 2},
       {{false, false, {1, 0, 2}}}},
      // A plane without a normal gives no copies, never a matrix of NaNs.
      {"zero normal",
       {0, 0, 0, 1},
       {0, 0, 1, 0},
       true,
       {1, 0, 2},
       {{false, true, {1, 0, 2}}, {false, true, {1, 0, 2}}}},
      // A normal whose squared length overflows, on the turning copies too.
      {"overflowing normal",
       {0, 3e20f, 0, 0},
       {0, 0, 1, 0},
       true,
       {1, 0, 2},
       {{false, true, {1, 0, 2}}, {false, true, {1, 0, 2}}, {false, false, {1, 0, 2}}}},
      {"not finite",
       {std::nanf(""), 0, 0, 0},
       {0, 0, 1, 0},
       false,
       {1, 0, 2},
       {{false, false, {1, 0, 2}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KxMirrorHandler mirror;
    mirror.SetPlane(1, c.plane1);
    mirror.SetPlane(2, c.plane2);
    mirror.SetReflectiveSymmetry(c.reflective);
    for (size_t k = 0; k < c.copies.size(); k++) {
      SCOPED_TRACE("copy " + std::to_string(k));
      const Copy& copy = c.copies[k];
      KxMatrix4 m(7.0f);
      EXPECT_EQ(copy.ok, mirror.GetCopyMatrix(int(k), m));
      if (!copy.ok) EXPECT_TRUE(m.IsIdentity());
      EXPECT_EQ(copy.mirrored, mirror.IsCopyMirrored(int(k)));
      if (copy.ok) EXPECT_EQ(copy.mirrored, !m.IsRightHanded());
      EXPECT_TRUE(KxmhtNearPoint(copy.to, KxmhtMoved(m, c.from)));
    }
  }
  KxMirrorHandler mirror;
  KxMatrix4 m;
  EXPECT_FALSE(mirror.GetCopyMatrix(-1, m));
  EXPECT_FALSE(mirror.IsCopyMirrored(-1));
}

TEST(KxMirrorHandler, MasterMirrorMatrix)
{
  KxMirrorHandler mirror;
  KxMatrix4 m(7.0f);
  EXPECT_FALSE(mirror.GetMasterMirrorMatrix(m));  // none by default
  EXPECT_TRUE(m.IsIdentity());
  const struct {
    KxPlane plane;
    KxVector from, to;
  } cases[] = {
      {{0, 2, 0, -2}, {1, 3, 2}, {1, -1, 2}},  // y = 1 with a longer normal
      {{-1, 0, 0, 5}, {1, 3, 2}, {9, 3, 2}},   // x = 5 facing -x
      {{1, 0, 1, 0}, {1, 0, 0}, {0, 0, -1}},   // the diagonal x = -z
      {{0, 0, -3, 3}, {0, 0, 0}, {0, 0, 2}},   // z = 1
  };
  for (const auto& c : cases) {
    mirror.SetMasterPlane(c.plane);
    ASSERT_TRUE(mirror.GetMasterMirrorMatrix(m));
    EXPECT_FALSE(m.IsRightHanded());
    EXPECT_TRUE(KxmhtNearPoint(c.to, KxmhtMoved(m, c.from)));
  }
  mirror.ClearMasterPlane();
  EXPECT_FALSE(mirror.GetMasterMirrorMatrix(m));
}

TEST(KxMirrorHandler, AlignAnglesTurnTheNormalOntoZ)
{
  const struct {
    KxVector n;
    float x, y;
  } cases[] = {
      {{1, 0, 0}, 0, -kxmht_Pi / 2},
      {{-3, 0, 0}, 0, kxmht_Pi / 2},
      {{0, 2, 0}, kxmht_Pi / 2, 0},
      {{0, -1, 0}, -kxmht_Pi / 2, 0},
      {{0, 0, 5}, 0, 0},
      {{0, 0, -1}, kxmht_Pi, 0},
      {{1, 0, 1}, 0, -kxmht_Pi / 4},
      {{0, 0, 0}, 0, kxmht_Pi / 2},
  };
  for (const auto& c : cases) {
    float x = 9, y = 9;
    KxMirrorAlignAngles(c.n, &x, &y);
    EXPECT_NEAR(c.x, x, 1e-5f) << c.n.x << " " << c.n.y << " " << c.n.z;
    EXPECT_NEAR(c.y, y, 1e-5f) << c.n.x << " " << c.n.y << " " << c.n.z;
  }
  // Any normal ends up along +z after the two turns.
  for (const KxVector n : {KxVector(1, 2, 3), KxVector(-1, -2, 0.5f), KxVector(0.3f, -4, -2)}) {
    float x = 0, y = 0;
    KxMirrorAlignAngles(n, &x, &y);
    KxMatrix4 m;
    m.RotateRightHanded(KxVector(1, 0, 0), x);
    m.RotateRightHanded(KxVector(0, 1, 0), y);
    KxVector turned = n;
    turned.TransformVector(m);
    EXPECT_TRUE(KxmhtNearPoint(KxVector(0, 0, n.Length()), turned));
  }
  KxMirrorAlignAngles(KxVector(1, 0, 0), nullptr, nullptr);  // either may be left out
}

TEST(KxMirrorHandler, NumberOfPassesForAFullModel)
{
  const KxVector y(0, 1, 0), origin(0, 0, 0);
  const struct {
    const char* what;
    KxPlane plane2;
    float degrees;  // plane 2 by rotation when above 0
    int passes;
  } cases[] = {
      {"quarter turn", {0, 0, 1, 0}, 0, 3},
      {"sixty degrees", {}, 60, 5},
      {"seventy degrees", {}, 70, 4},
      {"one degree", {}, 1, 359},
      {"half a degree, capped", {}, 0.5f, KxMirrorHandler::kMaxPasses},
      {"parallel, facing", {-1, 0, 0, 4}, 0, 2},
      {"parallel, same side", {2, 0, 0, -4}, 0, 1},
      {"plane 2 without a normal", {0, 0, 0, 1}, 0, 1},
      {"not finite", {0, 0, INFINITY, 0}, 0, 0},
  };
  for (const auto& c : cases) {
    KxMirrorHandler mirror;
    if (c.degrees > 0)
      mirror.SetPlane2ByRotation(c.degrees, y, origin);
    else
      mirror.SetPlane(2, c.plane2);
    EXPECT_EQ(c.passes, mirror.ComputeNumPasses()) << c.what;
    EXPECT_EQ(c.passes, mirror.GetNumPasses()) << c.what;
  }
  KxMirrorHandler mirror;
  EXPECT_TRUE(mirror.SetNumPasses(KxMirrorHandler::kMaxPasses));
  EXPECT_FALSE(mirror.SetNumPasses(KxMirrorHandler::kMaxPasses + 1));
  EXPECT_FALSE(mirror.SetNumPasses(-1));
  EXPECT_EQ(KxMirrorHandler::kMaxPasses, mirror.GetNumPasses());
}

TEST(KxMirrorHandler, Plane2ByRotation)
{
  KxMirrorHandler mirror;
  // Plane 1 x = 0: its negated normal turned a quarter about y gives z = 0 facing +z.
  // Plane 1 y = 0: -y turned a quarter about x is -z, through (0, 0, 3) the plane
  // -z + 3 = 0.
  mirror.SetPlane2ByRotation(90, KxVector(0, 2, 0), KxVector(0, 0, 0));
  KxPlane p = mirror.GetPlane(2);
  EXPECT_TRUE(KxmhtNearPoint(KxVector(0, 0, 1), KxVector(p.a, p.b, p.c)));
  EXPECT_NEAR(0.0f, p.d, 1e-6f);
  EXPECT_TRUE(KxmhtNearPoint(KxVector(1, 0, 0), mirror.GetPlaneOrientation(2)));
  mirror.SetPlane(1, KxPlane(0, 1, 0, 0));
  mirror.SetPlane2ByRotation(90, KxVector(1, 0, 0), KxVector(0, 0, 3));
  p = mirror.GetPlane(2);
  EXPECT_TRUE(KxmhtNearPoint(KxVector(0, 0, -1), KxVector(p.a, p.b, p.c)));
  EXPECT_NEAR(3.0f, p.d, 1e-5f);
}

TEST(KxMirrorHandler, DrawnCopiesInPassOrder)
{
  KxMirrorHandler mirror;
  std::vector<KxMirrorCopy> copies;
  ASSERT_TRUE(mirror.SetNumPasses(3));
  mirror.SetMasterPlane(KxPlane(0, 1, 0, 0));
  mirror.GetDrawnCopies(copies);
  ASSERT_EQ(1u, copies.size());  // mirroring off: the model alone
  EXPECT_TRUE(copies[0].matrix.IsIdentity());
  EXPECT_FALSE(copies[0].reversed || copies[0].IsMoved());

  mirror.SetMirroringEnabled(true);
  mirror.GetDrawnCopies(copies);
  ASSERT_EQ(8u, copies.size());
  const bool reversed[8] = {false, true, true, false, true, false, false, true};
  for (size_t i = 0; i < copies.size(); i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(int(i / 4), copies[i].pass);
    EXPECT_EQ(int(i % 4), copies[i].copy);
    EXPECT_EQ(reversed[i], copies[i].reversed);
    EXPECT_EQ(reversed[i], !copies[i].matrix.IsRightHanded());
    EXPECT_EQ(i > 0, copies[i].IsMoved());
  }
  // The second pass is the master reflection after the copy: copy 1 (through z = 0) of
  // (1, 2, 3), reflected through y = 0.
  EXPECT_TRUE(KxmhtNearPoint(KxVector(1, -2, -3), KxmhtMoved(copies[6].matrix, KxVector(1, 2, 3))));

  // Without a master plane, one pass; with zero passes, the model alone.
  mirror.ClearMasterPlane();
  mirror.GetDrawnCopies(copies);
  EXPECT_EQ(4u, copies.size());
  ASSERT_TRUE(mirror.SetNumPasses(0));
  mirror.GetDrawnCopies(copies);
  EXPECT_EQ(1u, copies.size());
}

TEST(KxMirrorHandler, DescriptionAndSingleMirrorPlane)
{
  KxMirrorHandler mirror;
  mirror.SetShowPlane(2, true);
  mirror.SetPlane(1, KxPlane(2, 0, 0, -1.5f));
  KxString text;
  mirror.GetDescription(text);
  EXPECT_EQ(KxString("Mirror settings:\n"
                     " - Mirror drawing: OFF\n"
                     " - Reflection symmetry: ON\n"
                     " - Plane 1 : 2x + 0y + 0z + -1.5 = 0\n"
                     " - Plane 1 preview: OFF\n"
                     " - Plane 1 orientation: <0 1 0>\n"
                     " - Plane 2 : 0x + 0y + 1z + 0 = 0\n"
                     " - Plane 2 preview: ON\n"
                     " - Plane 2 orientation: <1 0 0>\n"),
            text)
      << text.ShortChar();

  mirror.SetSingleMirrorPlane(KxPlane(0, 0, 1, -2), 5.0f);
  EXPECT_TRUE(mirror.IsMirroringEnabled());
  EXPECT_EQ(1, mirror.GetNumPasses());
  EXPECT_EQ(-2.0f, mirror.GetPlane(1).d);
  EXPECT_TRUE(KxmhtNearPoint(KxVector(1, 0, 0), mirror.GetPlaneOrientation(1)));
  KxMatrix4 m;
  ASSERT_TRUE(mirror.GetCopyMatrix(0, m));
  EXPECT_TRUE(KxmhtNearPoint(KxVector(1, 1, 4), KxmhtMoved(m, KxVector(1, 1, 0))));
}

}  // namespace
