// Scene-item definitions (cut planes, iso-surfaces, cut surfaces): their defaults, and
// setters that count a change only when a value really changes, since every frame
// recomputes an item whose counter moved. Cut surfaces share their face set and nodes by
// reference with every copy.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "KxCutPlane.h"
#include "KxCutSurface.h"
#include "KxIsoSurface.h"
#include "KxNodes.h"
#include "KxPartIFS.h"

namespace {

// Pairs a label with a call to one setter, so that tables of such cases can drive every setter of
// a definition class through the same two checks. One check expects a new value to raise the
// change counter exactly once, the other expects a default value to leave it alone. The tests
// after them cover what the tables cannot: NaN values, and the reference counts and counters that
// copies of a definition carry.
template <class R>
struct KxsidCase {
  const char* name;
  std::function<bool(R&)> set;
};

// Each setter: the first call with a new value counts once, the same call again nothing.
template <class R>
void kxsid_CheckCounts(const std::vector<KxsidCase<R>>& cases)
{
  for (const KxsidCase<R>& c : cases) {
    // A fresh record for each case keeps the setters independent: the value under test is compared
    // with the default, not with what an earlier case stored.
    R record;
    const int before = record.GetChangeCounter();
    EXPECT_TRUE(c.set(record)) << c.name;
    EXPECT_EQ(before + 1, record.GetChangeCounter()) << c.name;
    // Repeating the call must find the stored value equal. This also shows that the first call
    // really stored it, since a setter that only counted would report a change again.
    EXPECT_FALSE(c.set(record)) << c.name;
    EXPECT_EQ(before + 1, record.GetChangeCounter()) << c.name;
  }
}

// Each setter given the default value reports and counts nothing.
template <class R>
void kxsid_CheckDefaults(const std::vector<KxsidCase<R>>& cases)
{
  for (const KxsidCase<R>& c : cases) {
    R record;
    EXPECT_FALSE(c.set(record)) << c.name;
    // Compared with zero rather than a saved value, so this also requires that constructing a
    // record counts nothing.
    EXPECT_EQ(0, record.GetChangeCounter()) << c.name;
  }
}

// Has to differ from a default KxResultID, or the first call of each result setter would report no
// change.
const KxResultID kKxsidResult(3, 1);

TEST(KxSceneItemDefinitionTest, SettersCountOnlyRealChanges)
{
  // Several values sit close to a default on purpose. The point differs from the origin by 1e-7
  // only, so a comparison with a tolerance would miss it. "relative only" keeps the default
  // spacing 0.1 and changes just the flag, and the two filter cases change mask and value
  // separately, so each argument must be compared on its own.
  kxsid_CheckCounts<KxCutPlane>({
      {"ID", [](KxCutPlane& p) { return p.SetID(4); }},
      {"name", [](KxCutPlane& p) { return p.SetName(KxString(u"front")); }},
      {"point", [](KxCutPlane& p) { return p.SetPoint(KxVector(0, 0, 1e-7f)); }},
      {"normal", [](KxCutPlane& p) { return p.SetNormal(KxVector(1, 0, 0)); }},
      {"map scalar", [](KxCutPlane& p) { return p.SetMapScalarResultID(kKxsidResult); }},
      {"contour", [](KxCutPlane& p) { return p.SetContourResultID(kKxsidResult); }},
      {"map vector", [](KxCutPlane& p) { return p.SetMapVectorResultID(kKxsidResult); }},
      {"per node", [](KxCutPlane& p) { return p.SetUsePerNodeScalarResult(false); }},
      {"resultant", [](KxCutPlane& p) { return p.SetShowResultant(true); }},
      {"clip plane", [](KxCutPlane& p) { return p.SetAssociatedClipPlaneID(2); }},
      {"grid", [](KxCutPlane& p) { return p.SetComputeGrid(true); }},
      {"spacing", [](KxCutPlane& p) { return p.SetGridSpacing(0.25f, true); }},
      {"relative only", [](KxCutPlane& p) { return p.SetGridSpacing(0.1f, false); }},
      {"offset i", [](KxCutPlane& p) { return p.SetGridOffsetI(0.0f); }},
      {"offset j", [](KxCutPlane& p) { return p.SetGridOffsetJ(1.0f); }},
      {"rotation", [](KxCutPlane& p) { return p.SetGridRotation(0.5f); }},
      {"visible parts", [](KxCutPlane& p) { return p.SetVisiblePartsOnly(true); }},
      {"filter mask", [](KxCutPlane& p) { return p.SetSetFilter(4, 0); }},
      {"filter value", [](KxCutPlane& p) { return p.SetSetFilter(0, 4); }},
      {"displacement", [](KxCutPlane& p) { return p.SetVecResAsDisplacement(true); }},
      {"attached part", [](KxCutPlane& p) { return p.SetAttachToPartIndex(0); }},
  });
  // These values pin the defaults: a changed default makes its setter return true here. New
  // defaults must also stay different from the values in the table above, as with grid offset I,
  // where 0.5 is the default and 0 the change.
  kxsid_CheckDefaults<KxCutPlane>({
      {"ID", [](KxCutPlane& p) { return p.SetID(-1); }},
      {"name", [](KxCutPlane& p) { return p.SetName(KxString()); }},
      {"point", [](KxCutPlane& p) { return p.SetPoint(KxVector(0, 0, 0)); }},
      {"normal", [](KxCutPlane& p) { return p.SetNormal(KxVector(0, 0, 1)); }},
      {"map scalar", [](KxCutPlane& p) { return p.SetMapScalarResultID(KxResultID()); }},
      {"per node", [](KxCutPlane& p) { return p.SetUsePerNodeScalarResult(true); }},
      {"clip plane", [](KxCutPlane& p) { return p.SetAssociatedClipPlaneID(-1); }},
      {"spacing", [](KxCutPlane& p) { return p.SetGridSpacing(0.1f, true); }},
      {"offset i", [](KxCutPlane& p) { return p.SetGridOffsetI(0.5f); }},
      {"offset j", [](KxCutPlane& p) { return p.SetGridOffsetJ(0.5f); }},
      {"attached part", [](KxCutPlane& p) { return p.SetAttachToPartIndex(-1); }},
  });
  kxsid_CheckCounts<KxIsoSurface>({
      {"iso value", [](KxIsoSurface& s) { return s.SetIsoValue(2.5f); }},
      {"iso result", [](KxIsoSurface& s) { return s.SetIsoScalarResultID(kKxsidResult); }},
      {"name", [](KxIsoSurface& s) { return s.SetName(KxString(u"hot")); }},
  });
  kxsid_CheckDefaults<KxIsoSurface>({
      {"iso value", [](KxIsoSurface& s) { return s.SetIsoValue(0.0f); }},
      {"iso result", [](KxIsoSurface& s) { return s.SetIsoScalarResultID(KxResultID()); }},
  });
  KxMatrix4 shifted;
  // A single differing element must be enough to count as a change from the default matrix.
  shifted.m[13] = 2.0f;
  kxsid_CheckCounts<KxCutSurface>({
      {"matrix", [&](KxCutSurface& s) { return s.SetTransformationMatrix(shifted); }},
      {"contour", [](KxCutSurface& s) { return s.SetContourResultID(kKxsidResult); }},
  });
  kxsid_CheckDefaults<KxCutSurface>({
      {"matrix", [](KxCutSurface& s) { return s.SetTransformationMatrix(KxMatrix4()); }},
      {"face set", [](KxCutSurface& s) { return s.SetIFS(nullptr); }},
      {"nodes", [](KxCutSurface& s) { return s.SetNodes(nullptr); }},
  });
}

TEST(KxSceneItemDefinitionTest, ANotANumberAlwaysCountsAsAChange)
{
  // Comparing exactly, a NaN never equals itself: each store counts, none is lost.
  KxIsoSurface surface;
  // The first call would count for any value other than the default; the second is the real check,
  // as it stores NaN over NaN.
  EXPECT_TRUE(surface.SetIsoValue(std::nanf("")));
  EXPECT_TRUE(surface.SetIsoValue(std::nanf("")));
  EXPECT_EQ(2, surface.GetChangeCounter());
}

TEST(KxSceneItemDefinitionTest, CopiesCarryTheCounterAndShareTheSurfaceByReference)
{
  KxPartIFS* ifs = new KxPartIFS;
  KxNodes* nodes = new KxNodes;
  // The test holds one reference of its own to each object, so both outlive the surface and their
  // counts can still be read after it is gone. The expected counts below include this one.
  KxRefCountClass::AddRef(ifs);
  KxRefCountClass::AddRef(nodes);
  {
    KxCutSurface surface;
    surface.SetID(5);
    EXPECT_TRUE(surface.SetIFS(ifs));
    EXPECT_TRUE(surface.SetNodes(nodes));
    EXPECT_FALSE(surface.SetIFS(ifs));
    // One reference from the test and one from the surface: setting the same face set again must
    // not add another.
    EXPECT_EQ(2, KxRefCountClass::GetRefCount(ifs));
    {
      KxCutSurface copy(surface);
      EXPECT_EQ(3, KxRefCountClass::GetRefCount(ifs));
      EXPECT_EQ(3, KxRefCountClass::GetRefCount(nodes));
      EXPECT_TRUE(copy == surface);
      KxCutSurface assigned;
      assigned = copy;
      const KxCutSurface& self = assigned;
      assigned = self;  // self-assignment keeps its references
      // The test, surface, copy and assigned hold one reference each. The self-assignment just
      // before must leave the count unchanged.
      EXPECT_EQ(4, KxRefCountClass::GetRefCount(ifs));
      EXPECT_TRUE(assigned == surface);
      // One setter call on the assigned object must end the equality without touching the surface
      // it was copied from.
      assigned.SetVisiblePartsOnly(true);
      EXPECT_FALSE(assigned == surface);
    }
    // Leaving the block destroys copy and assigned, which give back their two references: 4 drops
    // to 2.
    EXPECT_EQ(2, KxRefCountClass::GetRefCount(ifs));
    EXPECT_TRUE(surface.SetIFS(nullptr));
    // Replacing the face set with null releases it at once, not only when the surface is
    // destroyed, so just the test's reference remains.
    EXPECT_EQ(1, KxRefCountClass::GetRefCount(ifs));
    // Equal settings reached by different histories are still different copies.
    KxCutSurface other;
    other.SetID(5);
    EXPECT_FALSE(other == surface);
  }
  // The nodes were never reset by hand, so this count of 1 shows that the surface's destructor
  // released them.
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(nodes));
  KxRefCountClass::Release(ifs);
  KxRefCountClass::Release(nodes);

  KxCutPlane plane;
  plane.SetPoint(KxVector(1, 2, 3));
  plane.SetGridSpacing(0.3f, false);
  const KxCutPlane copy = plane;
  // Both setters above changed the plane, so its counter is no longer zero and a copy that
  // restarted counting would fail here.
  EXPECT_EQ(plane.GetChangeCounter(), copy.GetChangeCounter());
  EXPECT_TRUE(copy.GetPoint() == KxVector(1, 2, 3));
  EXPECT_FALSE(copy.GetRelativeGridSpacing());
}

}  // namespace
