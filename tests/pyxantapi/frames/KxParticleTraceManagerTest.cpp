// Particle-trace definitions, their display attributes and manager, the computed trace
// of a frame, and the trace groups of a frame set's settings tree.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "KxAPIPropertyIDs.h"
#include "KxDisplayParticleTrace.h"
#include "KxError.h"
#include "KxFrameSetTestHooks.h"
#include "KxObject.h"
#include "KxFrameSet.h"
#include "KxParticleTraceManager.h"
#include "KxParticleTraceMethod.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"

namespace {

// Tells a shared method object from a cloned one: sharing raises the count of the original,
// cloning leaves it as it was.
int kxptm_Refs(KxParticleTraceMethod* method)
{
  return KxRefCountClass::GetRefCount(method);
}

// Each setter: a differing value counts one change, the same value (or one within the
// float tolerance where the comparison is tolerant) none.
TEST(KxParticleTraceSettings, SettersCountEachChangeOnce)
{
  KxParticleTraceManager manager;
  KxParticleTraceSettings s;
  ASSERT_TRUE(s.SetDefaults(manager));
  // The lambdas capture nothing, so they convert to plain function pointers. A row's second
  // function sets the value its first one has just stored.
  struct Case {
    const char* what;
    bool (*change)(KxParticleTraceSettings&);
    bool (*same)(KxParticleTraceSettings&);
  } cases[] = {
      {"start", [](KxParticleTraceSettings& t) { return t.SetStartPosition(KxVector(1, 2, 3)); },
       [](KxParticleTraceSettings& t) { return t.SetStartPosition(KxVector(1, 2, 3)); }},
      {"velocity", [](KxParticleTraceSettings& t) { return t.SetStartVelocity(KxVector(0, 1, 0)); },
       [](KxParticleTraceSettings& t) { return t.SetStartVelocity(KxVector(0, 1, 0)); }},
      {"forward", [](KxParticleTraceSettings& t) { return t.SetForward(false); },
       [](KxParticleTraceSettings& t) { return t.SetForward(false); }},
      {"max points", [](KxParticleTraceSettings& t) { return t.SetMaxNumPoints(7); },
       [](KxParticleTraceSettings& t) { return t.SetMaxNumPoints(7); }},
      {"end time", [](KxParticleTraceSettings& t) { return t.SetEndTime(2.0f); },
       [](KxParticleTraceSettings& t) { return t.SetEndTime(2.0f); }},
      {"threshold", [](KxParticleTraceSettings& t) { return t.SetPointOnSurfaceThreshold(0.5f); },
       [](KxParticleTraceSettings& t) {
         // This is the next float above 0.5, so an exact comparison would see a new value and
         // count a change.
         return t.SetPointOnSurfaceThreshold(0.5f * (1.0f + FLT_EPSILON));
       }},
      {"ratio", [](KxParticleTraceSettings& t) { return t.SetExtrapolationRatio(0.7f); },
       [](KxParticleTraceSettings& t) {
         // The product rounds to the next float above 0.7, again a difference that only an exact
         // comparison would notice.
         return t.SetExtrapolationRatio(0.7f * (1.0f + FLT_EPSILON));
       }},
      {"trace vector",
       [](KxParticleTraceSettings& t) { return t.SetTraceVectorResult(KxResultID(3, 0)); },
       [](KxParticleTraceSettings& t) { return t.SetTraceVectorResult(KxResultID(3, 0)); }},
      {"map scalar",
       [](KxParticleTraceSettings& t) { return t.SetMapScalarResult(KxResultID(4, 1)); },
       [](KxParticleTraceSettings& t) { return t.SetMapScalarResult(KxResultID(4, 1)); }},
      {"description",
       [](KxParticleTraceSettings& t) { return t.SetDescription(KxString(u"seed")); },
       [](KxParticleTraceSettings& t) { return t.SetDescription(KxString(u"seed")); }},
      {"transient", [](KxParticleTraceSettings& t) { return t.SetTransient(true); },
       [](KxParticleTraceSettings& t) { return t.SetTransient(true); }},
  };
  for (const Case& c : cases) {
    // The rows share one settings record and its counter keeps growing, so the counter is read
    // afresh for each row.
    const int before = s.GetChangeCounter();
    EXPECT_TRUE(c.change(s)) << c.what;
    EXPECT_EQ(before + 1, s.GetChangeCounter()) << c.what;
    EXPECT_FALSE(c.same(s)) << c.what;
    EXPECT_EQ(before + 1, s.GetChangeCounter()) << c.what;
  }
  // The method changes without a change count; the same type keeps the object.
  const int counter = s.GetChangeCounter();
  // Kept to show that asking for the type already in use succeeds without replacing the object, so
  // its settings are not lost.
  KxParticleTraceMethod* basic = s.GetMethod();
  ASSERT_TRUE(s.SetMethodType(KX_PARTICLE_METHOD_BASIC, manager));
  EXPECT_EQ(basic, s.GetMethod());
  ASSERT_TRUE(s.SetMethodType(KX_PARTICLE_METHOD_ELEMENT_STEP, manager));
  EXPECT_EQ(KX_PARTICLE_METHOD_ELEMENT_STEP, s.GetMethodID());
  // An unknown type is refused, and the method set before stays in place.
  EXPECT_FALSE(s.SetMethodType(9, manager));
  EXPECT_EQ(KX_PARTICLE_METHOD_ELEMENT_STEP, s.GetMethodID());
  // Code that watches only the counter does not notice a change of method.
  EXPECT_EQ(counter, s.GetChangeCounter());
}

// Follows the reference count of one method object: 1 in its first record, 2 once shared, still 2
// after a clone, 3 with a sharing duplicate and 2 again when that is gone.
TEST(KxParticleTraceSettings, CopySharesOrClonesTheMethodAndIsEqualFollows)
{
  KxParticleTraceManager manager;
  KxParticleTraceSettings a, shared, cloned;
  ASSERT_TRUE(a.SetDefaults(manager));
  a.SetID(4);
  a.SetStartPosition(KxVector(1, 0, 0));
  KxParticleTraceMethod* method = a.GetMethod();
  ASSERT_EQ(1, kxptm_Refs(method));

  ASSERT_TRUE(shared.Copy(a, false));
  EXPECT_EQ(method, shared.GetMethod());
  EXPECT_EQ(2, kxptm_Refs(method));
  ASSERT_TRUE(shared.Copy(a, false));  // the same object again: no further reference
  EXPECT_EQ(2, kxptm_Refs(method));
  ASSERT_TRUE(cloned.Copy(a, true));
  EXPECT_NE(method, cloned.GetMethod());
  EXPECT_EQ(2, kxptm_Refs(method));
  EXPECT_EQ(1, kxptm_Refs(cloned.GetMethod()));
  // A copy takes over the counter as well. IsEqual compares it, so without that a fresh copy would
  // not equal its source.
  EXPECT_EQ(a.GetChangeCounter(), cloned.GetChangeCounter());
  EXPECT_TRUE(a.IsEqual(shared));
  EXPECT_TRUE(a.IsEqual(cloned));

  // The end time is not compared; the counter, the method's settings and the seed are.
  cloned.SetEndTime(3.0f);
  EXPECT_FALSE(a.IsEqual(cloned));  // its counter moved
  // Copying again levels the counter and the end time, so the interpolation norm alone decides the
  // next comparison.
  ASSERT_TRUE(cloned.Copy(a, true));
  // The cast holds because the clone comes from a record with default settings, whose method is
  // the basic one.
  static_cast<KxBasicParticle*>(cloned.GetMethod())->SetInterpolationNorm(2);
  EXPECT_FALSE(a.IsEqual(cloned));

  // The caller owns the duplicate. Passing false shares the method, so deleting the duplicate
  // gives back one reference and leaves the method alive.
  std::unique_ptr<KxParticleTraceSettings> dup(a.Duplicate(false));
  ASSERT_NE(nullptr, dup);
  EXPECT_TRUE(dup->IsEqual(a));
  EXPECT_EQ(3, kxptm_Refs(method));
  dup.reset();
  EXPECT_EQ(2, kxptm_Refs(method));
}

TEST(KxParticleTraceManager, AddFindSelectAndRemove)
{
  KxParticleTraceManager manager;
  EXPECT_EQ(u"Particle trace", std::u16string(~manager.GetTemplateSettings().GetDescription()));
  EXPECT_EQ(5000, manager.GetTemplateSettings().GetMaxNumPoints());
  EXPECT_EQ(KX_PARTICLE_METHOD_BASIC, manager.GetTemplateSettings().GetMethodID());

  // Add returns the index of the new trace, not its ID; the two happen to agree for the first
  // traces and part company below, where ID 3 lands at index 2.
  ASSERT_EQ(0, manager.Add());
  EXPECT_EQ(0, manager.GetID(0));
  ASSERT_EQ(1, manager.Add(1));
  ASSERT_EQ(2, manager.Add(3));
  // An ID already in use is refused with -1 unless the third argument allows it.
  EXPECT_EQ(-1, manager.Add(3));
  EXPECT_EQ(3, manager.Add(3, false, true));  // a duplicate when asked for
  // Remove takes an index. Index 3 is the duplicate just added, so the IDs left are 0, 1 and 3.
  manager.Remove(3);
  // The first gap among the IDs; each new trace has its own method and attributes.
  ASSERT_EQ(3, manager.Add());
  EXPECT_EQ(2, manager.GetID(3));
  // A new trace becomes the selected one, which the copying add below depends on.
  EXPECT_EQ(2, manager.GetSelectedID());
  EXPECT_NE(manager.GetParticleTrace(0)->GetMethod(), manager.GetParticleTrace(1)->GetMethod());
  ASSERT_NE(nullptr, manager.GetAttributes(3));
  EXPECT_EQ(nullptr, manager.GetAttributes(4));

  // Copying the selected trace.
  manager.GetParticleTrace(3)->SetStartPosition(KxVector(5, 5, 5));
  manager.GetAttributes(3)->lineWidth = 4;
  // The source is the selected trace, ID 2 at index 3. Its start position and display attributes
  // are carried over, while the method is a separate object, so editing one trace does not alter
  // the other.
  ASSERT_EQ(4, manager.Add(10, true));
  EXPECT_EQ(KxVector(5, 5, 5), manager.GetStartPosition(4));
  EXPECT_EQ(4, manager.GetAttributes(4)->lineWidth);
  EXPECT_NE(manager.GetParticleTrace(3)->GetMethod(), manager.GetParticleTrace(4)->GetMethod());
  EXPECT_EQ(4, manager.FindIndex(10));
  // The search starts at the ID given: 10 is taken and gives 11, while 5 is free and is returned
  // itself.
  EXPECT_EQ(11, manager.GetNextFreeID(10));
  EXPECT_EQ(5, manager.GetNextFreeID(5));
  // The largest ID in use: the search ends there instead of running past it.
  ASSERT_EQ(5, manager.Add(INT_MAX));
  EXPECT_EQ(INT_MAX, manager.GetNextFreeID(INT_MAX));
  manager.Remove(5);
  // Selection goes by ID, not by index. It is set here because the adds above moved it.
  ASSERT_TRUE(manager.SetSelected(10));

  // Removing the selected last trace selects the new last one; a middle one its successor.
  EXPECT_EQ(10, manager.GetSelectedID());
  // Index 4 holds ID 10, the selected and last trace, so the selection falls back to ID 2 at index
  // 3.
  manager.Remove(4);
  EXPECT_EQ(2, manager.GetSelectedID());
  ASSERT_TRUE(manager.SetSelected(1));
  // An unknown ID is refused without disturbing the selection: ID 1 is still selected when it is
  // removed next.
  EXPECT_FALSE(manager.SetSelected(42));
  // ID 3 moves up from index 2 to index 1 and takes over the selection.
  manager.Remove(1);
  EXPECT_EQ(3, manager.GetSelectedID());
  EXPECT_EQ(manager.GetNumParticleTraces(), 3);
  EXPECT_TRUE(manager.RemoveByID(0));
  EXPECT_FALSE(manager.RemoveByID(0));
  // An index of -1 stands for all traces, here and in the range setters.
  manager.Remove(-1);
  EXPECT_EQ(0, manager.GetNumParticleTraces());
  EXPECT_EQ(-1, manager.GetSelectedID());
  EXPECT_EQ(-1, manager.GetSelectedIndex());
  // Removing the only trace by its index must clear the selection just as removing all of them
  // does.
  ASSERT_EQ(0, manager.Add());
  manager.Remove(0);
  EXPECT_EQ(-1, manager.GetSelectedID());
}

// Each of the three records of a new trace failing in turn: nothing is added, the
// selection stays, the failure is reported, and the next add works.
TEST(KxParticleTraceManager, FailedAllocationAddsNothing)
{
  KxParticleTraceManager manager;
  ASSERT_EQ(0, manager.Add(5));
  // The mode is remembered and put back after the loop, so tests that run later find it as it was.
  const bool debug = KxIsDebugMode();
  KxSetDebugMode(false);
  for (int n = 1; n <= 3; n++) {
    // Cleared in each round, so that the flag found afterwards belongs to this failure and not to
    // the one before.
    KxError::ClearAllocErrorFlag();
    // Makes the allocation with number n inside the named method fail, so the three rounds break
    // off at different points of the same add.
    KxSetFramesAllocationFailure("KxParticleTraceManager::Add()", n);
    EXPECT_EQ(-1, manager.Add()) << n;
    EXPECT_TRUE(KxError::CheckAllocErrorFlag(true)) << n;
    EXPECT_EQ(1, manager.GetNumParticleTraces()) << n;
    EXPECT_EQ(5, manager.GetSelectedID()) << n;
    // The attributes are checked along with the number of traces: both lists share one index, and
    // a failure halfway must not leave one of them longer.
    EXPECT_EQ(nullptr, manager.GetAttributes(1)) << n;
  }
  // The failure is switched off before the last add, which has to succeed at index 1.
  KxSetFramesAllocationFailure(nullptr, 0);
  KxSetDebugMode(debug);
  EXPECT_EQ(1, manager.Add());
  EXPECT_NE(nullptr, manager.GetAttributes(1));
}

TEST(KxParticleTraceManager, RangeSettersAndResultLists)
{
  KxParticleTraceManager manager;
  for (int i = 0; i < 3; i++) ASSERT_EQ(i, manager.Add());
  int first = 0, last = 0;
  // With three traces -1 is widened to 0 through 2. The count itself and numbers below -1 are
  // refused.
  EXPECT_TRUE(manager.GetIndexRange(-1, &first, &last));
  EXPECT_EQ(0, first);
  EXPECT_EQ(2, last);
  EXPECT_FALSE(manager.GetIndexRange(3, &first, &last));
  EXPECT_FALSE(manager.GetIndexRange(-2, &first, &last));

  // A stale index changes nothing.
  const int counter = manager.GetParticleTrace(0)->GetChangeCounter();
  EXPECT_FALSE(manager.SetTraceVectorResult(3, KxResultID(1, 0)));
  EXPECT_FALSE(manager.Touch(-2));
  EXPECT_EQ(counter, manager.GetParticleTrace(0)->GetChangeCounter());

  // All three traces now use (1, 0) as their trace vector, so the search below has several matches
  // and must return the lowest index.
  ASSERT_TRUE(manager.SetTraceVectorResult(-1, KxResultID(1, 0)));
  ASSERT_TRUE(manager.SetMapScalarResult(1, KxResultID(2, 0)));
  ASSERT_TRUE(manager.SetMapVectorResult(2, KxResultID(1, 0)));
  EXPECT_EQ(0, manager.FindByTraceVectorResult(KxResultID(1, 0)));
  EXPECT_EQ(1, manager.FindByMapScalarResult(KxResultID(2, 0)));
  EXPECT_EQ(2, manager.FindByMapVectorResult(KxResultID(1, 0)));
  EXPECT_EQ(-1, manager.FindByMapScalarResult(KxResultID(9, 0)));

  // A mass particle adds its fluid results to the scalar list when methods count.
  ASSERT_TRUE(manager.GetParticleTrace(2)->SetMethodType(KX_PARTICLE_METHOD_MASS, manager));
  // The cast is valid only because the method type was set to mass just above.
  auto* mass = static_cast<KxMassParticle*>(manager.GetParticleTrace(2)->GetMethod());
  mass->SetFluidDensityResultID(KxResultID(5, 0));
  // The viscosity repeats the scalar result that trace 1 already maps, while the density (5, 0) is
  // new. Counting methods therefore gives 2 and not 3, since a result is listed once however often
  // it is used.
  mass->SetFluidViscosityResultID(KxResultID(2, 0));
  KxIntPairArray ids;
  EXPECT_EQ(1, manager.GetUsedScalarResultIDs(&ids, false));
  EXPECT_EQ(2, manager.GetUsedScalarResultIDs(&ids, true));
  // The same vector result serves as trace vector of all three traces and as map vector of one,
  // and still counts once.
  EXPECT_EQ(1, manager.GetUsedVectorResultIDs(&ids));

  // Copying one definition onto all: each keeps its ID, and its counter moves past every
  // value it had, so frames recompute even when the source's counter is the same.
  KxParticleTraceSettings source;
  // The source carries the ID of trace 1 and shares its method, which makes it a good probe for
  // both being kept apart below.
  ASSERT_TRUE(source.Copy(*manager.GetParticleTrace(1), false));
  source.SetStartPosition(KxVector(0, 0, 9));
  std::vector<int> counters;
  // Taken before the assignment, because afterwards the old counters are gone.
  for (int i = 0; i < 3; i++) counters.push_back(manager.GetParticleTrace(i)->GetChangeCounter());
  ASSERT_TRUE(manager.SetParticleTrace(-1, source));
  for (int i = 0; i < 3; i++) {
    const KxParticleTraceSettings* trace = manager.GetParticleTrace(i);
    EXPECT_EQ(i, trace->GetID());
    EXPECT_GT(trace->GetChangeCounter(), counters[i]) << i;
    EXPECT_EQ(KxVector(0, 0, 9), trace->GetStartPosition());
    // The method is cloned for the target, even for trace 1, whose own method the source shared
    // until now.
    EXPECT_NE(source.GetMethod(), trace->GetMethod());
  }
}

TEST(KxParticleTraceAttributes, DefaultsGroupAndFeatureRadius)
{
  KxParticleTraceAttributes a;
  EXPECT_FLOAT_EQ(1.0f, a.featureSize);
  EXPECT_FALSE(a.directionTexture);
  EXPECT_EQ(12, a.tubeSides);
  // While the size is relative the radius depends on the length passed in: 100 gives 0.6. With the
  // flag off below, the feature size of 1 is returned and the length no longer matters.
  EXPECT_FLOAT_EQ(0.6f, a.GetFeatureRadius(100.0f));
  a.relativeFeatureSize = false;
  EXPECT_FLOAT_EQ(1.0f, a.GetFeatureRadius(100.0f));

  a.SetDrawStyle(KX_TRACE_STYLE_RIBBONS);
  a.tailColor = KxColor3ub(1, 2, 3);
  a.cometSolidColor = true;  // no property: stays behind
  KxRefPtr<KxPropertyGroupAPI> groupRef(new KxPropertyGroupAPI);
  KxPropertyGroupAPI& group = *groupRef.get();
  ASSERT_TRUE(a.GetProperties(&group, 2, 5));
  EXPECT_EQ(KX_CT_PARTICLE_TRACE_ATTRIBUTES, group.GetClass());
  EXPECT_EQ(5, group.GetObjectID(1));
  // The count and the checks of index 0 and index 35 fix the layout of the group, so a property
  // added to the attributes has to be reflected here.
  EXPECT_EQ(36, group.GetNumProperties());
  EXPECT_EQ(KX_PB_TA_SHOW_TRACE, group.GetPropertyByIndex(0)->GetID());
  EXPECT_EQ(KX_PF_TA_RIBBON_REL_THICKNESS, group.GetPropertyByIndex(35)->GetID());
  // Starts from defaults, so a value that differs from them must have come through the group. The
  // relative size defaults to on and arrives as off, while the comet setting is still at its
  // default.
  KxParticleTraceAttributes b;
  ASSERT_TRUE(b.SetProperties(&group));
  EXPECT_EQ(KX_TRACE_STYLE_RIBBONS, b.drawStyle);
  EXPECT_EQ(KxColor3ub(1, 2, 3), b.tailColor);
  EXPECT_FALSE(b.relativeFeatureSize);
  EXPECT_FALSE(b.cometSolidColor);
}

TEST(KxDisplayParticleTrace, PointsTimesAndRanges)
{
  KxDisplayParticleTrace trace;
  // The flags choose which arrays the trace keeps beside its positions. The third one is off, so
  // there is no map vector array at all.
  ASSERT_TRUE(trace.Configure(true, true, false, true, 8));
  EXPECT_EQ(nullptr, trace.GetMapVectorArray());
  for (int i = 0; i < 4; i++) {
    ASSERT_EQ(i, trace.AddPoint(KxVector(float(i), 0, 0)));
    // The optional arrays grow with the positions. Until a value is set they hold a marker, which
    // keeps the indices of all arrays in step.
    EXPECT_EQ(FLT_MAX, trace.GetTime(i));
    EXPECT_TRUE(trace.GetOrientation(i).IsUndefined());
  }
  const float times[] = {1.0f, 2.0f, 3.0f, 4.0f};
  for (int i = 0; i < 4; i++) trace.SetTime(i, times[i]);
  EXPECT_EQ(1.0f, trace.GetTimeRange().min);
  EXPECT_EQ(4.0f, trace.GetTimeRange().max);
  // Lowering the time of the point that held the maximum shrinks the range.
  trace.SetTime(3, 2.5f);
  EXPECT_EQ(3.0f, trace.GetTimeRange().max);
  EXPECT_EQ(2, trace.GetTimeRange().maxID);
  // Puts the times back into rising order for the search by time below.
  trace.SetTime(3, 4.0f);
  EXPECT_EQ(4.0f, trace.GetLastTime());

  struct Case {
    float t;
    int index;
  } cases[] = {{0.5f, -1}, {1.0f, 0}, {2.5f, 1}, {3.0f, 2}, {4.0f, 3}, {4.5f, -1}};
  // The answer is the last point whose time is not after t: 2.5 lies between 2 and 3 and gives
  // index 1, while 3.0 gives index 2. Times before the first or after the last point give -1.
  for (const Case& c : cases) EXPECT_EQ(c.index, trace.FindPointAtTime(c.t)) << c.t;

  // The scalars fall from 10 to 7, so the minimum sits at the last point, index 3.
  for (int i = 0; i < 4; i++) trace.SetMapScalar(i, float(10 - i));
  KxFloatRangeID range;
  EXPECT_FALSE(trace.GetScalarRange(KxResultID(1, 0), &range));  // not the trace's result
  KxParticleTraceSettings settings;
  settings.SetMapScalarResult(KxResultID(1, 0));
  // The settings tell the trace which result its scalars belong to. Only with the matching ID does
  // the range become available.
  ASSERT_TRUE(trace.SetSettings(settings, false));
  ASSERT_TRUE(trace.GetScalarRange(KxResultID(1, 0), &range));
  EXPECT_EQ(7.0f, range.min);
  EXPECT_EQ(3, range.minID);

  trace.Compact();
  EXPECT_EQ(4, trace.GetPositions()->GetCapacity());
  // Clear removes the points but keeps the arrays chosen by Configure, so the trace can be filled
  // again. Reset below removes the arrays too.
  trace.Clear();
  EXPECT_EQ(0, trace.GetNumPoints());
  ASSERT_NE(nullptr, trace.GetTimeArray());
  EXPECT_FALSE(trace.GetTimeRange().IsValid());
  trace.Reset();
  EXPECT_EQ(nullptr, trace.GetTimeArray());
  EXPECT_EQ(nullptr, trace.GetOrientationArray());
  EXPECT_EQ(-1, trace.FindPointAtTime(1.0f));
  EXPECT_EQ(0.0f, trace.GetLastTime());
}

TEST(KxDisplayParticleTrace, SetFromAFileRefusesShortArraysAndKeepsTheOldTrace)
{
  KxDisplayParticleTrace trace;
  KxVectorArray positions;
  KxFloatArray times, scalars;
  for (int i = 0; i < 3; i++) {
    positions.Add(KxVector(float(i), 1, 0));
    // The times are 0, 0.5 and 1, hence the maximum of 1 checked after the arrays are set.
    times.Add(0.5f * float(i));
    scalars.Add(float(i));
  }
  ASSERT_TRUE(trace.Set(&positions, &times, &scalars, nullptr));
  EXPECT_EQ(1.0f, trace.GetTimeRange().max);

  // One scalar short: refused, and nothing of the old trace is replaced.
  KxVectorArray more;
  more.Set(positions);
  more.Add(KxVector(9, 9, 9));
  // The null times alone would remove the time array. It is still there afterwards, so the lengths
  // are checked before anything is replaced.
  EXPECT_FALSE(trace.Set(&more, nullptr, &scalars, nullptr));
  EXPECT_EQ(3, trace.GetNumPoints());
  ASSERT_NE(nullptr, trace.GetTimeArray());
  EXPECT_EQ(3, trace.GetMapScalarArray()->GetCount());

  // Null arrays remove what was stored.
  ASSERT_TRUE(trace.Set(&more, nullptr, nullptr, nullptr));
  EXPECT_EQ(4, trace.GetNumPoints());
  EXPECT_EQ(nullptr, trace.GetTimeArray());
  EXPECT_EQ(nullptr, trace.GetMapScalarArray());
  EXPECT_FALSE(trace.GetTimeRange().IsValid());
}

TEST(KxDisplayParticleTrace, TessellationIsNeededOnlyForSolidStyles)
{
  KxDisplayParticleTrace trace;
  KxParticleTraceAttributes a;
  // Lines need tessellation only when drawn as 3D primitives. Points and comets do without it even
  // when that flag is set.
  struct Case {
    int style;
    bool primitives;
    bool needed;
  } cases[] = {
      {KX_TRACE_STYLE_LINES, true, true},   {KX_TRACE_STYLE_RIBBONS, true, true},
      {KX_TRACE_STYLE_LINES, false, false}, {KX_TRACE_STYLE_POINTS, true, false},
      {KX_TRACE_STYLE_COMETS, true, false},
  };
  for (const Case& c : cases) {
    a.drawStyle = c.style;
    a.draw3DPrimitives = c.primitives;
    // The trace has no points, so the answer here follows from the attributes and not from the
    // data.
    EXPECT_EQ(c.needed, trace.NeedsTessellation(a, 10.0f)) << c.style << c.primitives;
  }
}

// The trace groups of a frame set's settings: written, applied to a fresh frame set with
// the same ID, written again, the same groups and values.
TEST(KxParticleTraceGroups, RoundTripThroughTheFrameSetTree)
{
  KxRefPtr<KxFrameSet> source(KxFrameSet::Create(6));
  // Both frame sets have ID 6 because the groups are addressed by that ID.
  KxRefPtr<KxFrameSet> target(KxFrameSet::Create(6));
  KxParticleTraceManager* manager = source->GetParticleTraceManager();
  ASSERT_EQ(0, manager->Add(3));
  // The trace IDs 3 and 8 differ from the indices 0 and 1, so mixing up the two would show.
  ASSERT_EQ(1, manager->Add(8));
  KxParticleTraceSettings* trace = manager->GetParticleTrace(1);
  trace->SetStartPosition(KxVector(1, 2, 3));
  trace->SetTraceVectorResult(KxResultID(4, 0));
  trace->SetBackward(false);
  // The type is set first, since the cast below needs an element step method.
  ASSERT_TRUE(trace->SetMethodType(KX_PARTICLE_METHOD_ELEMENT_STEP, *manager));
  static_cast<KxElementStepParticle*>(trace->GetMethod())->SetStepsPerElement(33);
  manager->GetAttributes(1)->drawStyle = KX_TRACE_STYLE_POINTS;
  manager->GetAttributes(1)->color = KxColor3ub(10, 20, 30);

  KxRefPtr<KxPropertyGroupAPI> written(new KxPropertyGroupAPI), again(new KxPropertyGroupAPI);
  ASSERT_TRUE(source->GetAllPropertyGroups(written.get()));
  ASSERT_TRUE(target->ApplyAllPropertyGroups(written.get()));
  ASSERT_TRUE(target->GetAllPropertyGroups(again.get()));

  // These are borrowed pointers into the two trees, which stay alive until the end of the test.
  std::vector<const KxPropertyGroupAPI*> a, b;
  for (int k = 0; k < written->GetNumSubGroups(); k++)
    if (written->GetGroup(k)->GetClass() == 117 || written->GetGroup(k)->GetClass() == 118 ||
        written->GetGroup(k)->GetClass() == 124)
      a.push_back(written->GetGroup(k));
  for (int k = 0; k < again->GetNumSubGroups(); k++)
    if (again->GetGroup(k)->GetClass() == 117 || again->GetGroup(k)->GetClass() == 118 ||
        again->GetGroup(k)->GetClass() == 124)
      b.push_back(again->GetGroup(k));
  // Two traces with three groups each: the definition, the display attributes and the method.
  ASSERT_EQ(6u, a.size());
  ASSERT_EQ(a.size(), b.size());
  for (size_t k = 0; k < a.size(); k++) {
    EXPECT_EQ(a[k]->GetClass(), b[k]->GetClass()) << k;
    EXPECT_TRUE(a[k]->GetObjectIDs() == b[k]->GetObjectIDs()) << k;
    // Stops the test on a mismatch, because the loop below uses the count of the first group to
    // index the second.
    ASSERT_EQ(a[k]->GetNumProperties(), b[k]->GetNumProperties()) << k;
    for (int p = 0; p < a[k]->GetNumProperties(); p++)
      EXPECT_TRUE(*a[k]->GetPropertyByIndex(p) == *b[k]->GetPropertyByIndex(p)) << k << " " << p;
  }
  // Comparing two written trees would miss a value lost in both, so the target is also checked
  // against the numbers set at the start.
  KxParticleTraceManager* copy = target->GetParticleTraceManager();
  ASSERT_EQ(1, copy->FindIndex(8));
  EXPECT_EQ(KxVector(1, 2, 3), copy->GetStartPosition(1));
  EXPECT_EQ(KX_PARTICLE_METHOD_ELEMENT_STEP, copy->GetParticleTrace(1)->GetMethodID());
  // Covers the 33 steps per element, which the method ID alone would not show.
  EXPECT_TRUE(copy->GetParticleTrace(1)->GetMethod()->IsEqual(trace->GetMethod()));
  EXPECT_EQ(KxColor3ub(10, 20, 30), copy->GetAttributes(1)->color);
  EXPECT_EQ(u"Particle trace", std::u16string(~copy->GetDescription(0)));
}

TEST(KxParticleTraceGroups, BlankDescriptionsAndRefusedGroups)
{
  KxRefPtr<KxFrameSet> fs(KxFrameSet::Create(6));
  KxRefPtr<KxPropertyGroupAPI> parent(new KxPropertyGroupAPI);
  KxPropertyGroupAPI* group = parent->AddCreateGroup(-1, KX_CT_PARTICLE_TRACE);
  ASSERT_NE(nullptr, group);
  KxIntArray ids;
  ids.Add(6);
  // The IDs form a path: frame set 6, then trace 7. No such trace exists yet, so applying the
  // group creates it at index 0.
  ids.Add(7);
  group->SetObjectIDs(ids);
  group->SetString(KX_PS_PT_DESCRIPTION, KxString(u" \t "), true);
  ASSERT_TRUE(fs->ApplyAllPropertyGroups(parent.get()));
  KxParticleTraceManager* manager = fs->GetParticleTraceManager();
  ASSERT_EQ(0, manager->FindIndex(7));
  // A description made only of white space counts as blank and is replaced by a text built from
  // the trace ID, not by the default text.
  EXPECT_EQ(u"Particle Trace 7", std::u16string(~manager->GetDescription(0)));

  // Applying the current method ID keeps the method object and its settings.
  KxParticleTraceMethod* method = manager->GetParticleTrace(0)->GetMethod();
  // The norm serves as a marker: a method object created anew would not keep the 2.
  static_cast<KxBasicParticle*>(method)->SetInterpolationNorm(2);
  group->SetInt(KX_PI_PT_METHOD, KX_PARTICLE_METHOD_BASIC, true);
  ASSERT_TRUE(fs->ApplyAllPropertyGroups(parent.get()));
  EXPECT_EQ(method, manager->GetParticleTrace(0)->GetMethod());
  EXPECT_EQ(2, static_cast<KxBasicParticle*>(method)->GetInterpolationNorm());

  // A negative or missing trace ID names no trace: false without adding one.
  for (int classID :
       {KX_CT_PARTICLE_TRACE, KX_CT_PARTICLE_TRACE_ATTRIBUTES, KX_CT_PARTICLE_TRACE_METHOD}) {
    KxRefPtr<KxPropertyGroupAPI> bad(new KxPropertyGroupAPI);
    KxPropertyGroupAPI* child = bad->AddCreateGroup(-1, classID);
    KxIntArray path;
    // The path first names only the frame set, so the trace ID is missing; adding -3 then tests a
    // negative one.
    path.Add(6);
    child->SetObjectIDs(path);
    EXPECT_FALSE(fs->ApplyAllPropertyGroups(bad.get())) << classID;
    path.Add(-3);
    child->SetObjectIDs(path);
    EXPECT_FALSE(fs->ApplyAllPropertyGroups(bad.get())) << classID;
    // The single trace is number 7 from above: neither bad path added one or removed it.
    EXPECT_EQ(1, manager->GetNumParticleTraces()) << classID;
  }
}

}  // namespace
