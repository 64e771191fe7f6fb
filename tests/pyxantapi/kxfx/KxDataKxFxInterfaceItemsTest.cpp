// Precomputed scene items of the KxFx reader: built into the frame's display items
// without a GL context, found by item, case and state.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "KxCutPlaneGrid.h"
#include "KxCutPlaneManager.h"
#include "KxCutSurfaceManager.h"
#include "KxDataResults.h"
#include "KxDisplayItem.h"
#include "KxDisplayNodes.h"
#include "KxFrame.h"
#include "KxFrameSet.h"
#include "KxFxArchiveTestSupport.h"
#include "KxFxTestSupport.h"
#include "KxIsoSurfaceManager.h"
#include "KxIsoVolume.h"
#include "KxNodes.h"
#include "KxOKxFxBlocks.h"
#include "KxOKxFxDatabase.h"
#include "KxOKxFxInterface.h"
#include "KxPart.h"
#include "KxPartContourLines.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"
#include "KxParticleTraceManager.h"

namespace kxfxitemstest {

using kxfxarchive::ErrText;

// The block IDs of one precomputed part, where -1 means no such result. The defaults give a bare
// part on face set 1 and node block 1. Mapping 1 is per node; Full uses 2 to have a value that
// differs from it.
struct PartPlan {
  int ifs = 1, nodes = 1, fringes = -1, mapping = 1, contour = -1, vectors = -1;
};

// One state record. A state of -1 serves whichever state is asked for. The default grid size of 3
// x 2 asks for six points, but without gridNodes there is no grid, whatever the other grid fields
// say.
struct StatePlan {
  int state = -1;
  std::vector<PartPlan> parts;
  int gridNodes = -1, ni = 3, nj = 2, computed = 3, gridScalars = -1, gridVectors = -1;
  int tracePositions = -1, traceTimes = -1, traceScalars = -1, traceVectors = -1;
};

// Type, item ID and case ID together are what the reader looks a record up by. The types used here
// are 0 for cut planes, 1 for isosurfaces, 2 for iso-volumes, 3 for cut surfaces and 4 for
// particle traces.
struct ItemPlan {
  int type, itemID, caseID;
  std::vector<StatePlan> states;
};

// Node block 1: the unit square in z = 0; 2: six grid points; 3: five points. Face set 1:
// two triangles over block 1; face set 2: none. Values blocks: 1 four floats, 2 four
// vectors, 3 six computed flags, 4 six grid scalars, 5 six grid vectors, 6 four times,
// 7 five grid scalars.
void WriteItemsArchive(KxZipMemFile* file, const std::vector<ItemPlan>& items)
{
  KxFxAccess access;
  ASSERT_TRUE(KxFxStartArchive(access, file));
  KxFxDatabase db(&access);
  ASSERT_TRUE(db.Create(Kx("Model"), 1, Kx("model.src")));
  auto nodes = [&](int id, int count) {
    KxRefPtr<KxFxNodeBlock> block(new KxFxNodeBlock(&db, id));
    KxVectorArray positions;
    // Block 1 goes round the unit square: (0,0), (1,0), (1,1), (0,1). In the other blocks point i
    // lies at (i, 2i, 0), so point 5 is (5, 10, 0) and an index mix-up shows in the coordinates.
    for (int i = 0; i < count; ++i)
      positions.Add(id == 1 ? KxVector(i == 1 || i == 2, i >= 2, 0) : KxVector(i, 2.0f * i, 0));
    ASSERT_TRUE(block->SetNodes(positions, nullptr));
    ASSERT_TRUE(block->WriteBlock());
  };
  nodes(1, 4);
  nodes(2, 6);
  nodes(3, 5);
  KxRefPtr<KxFxIndexedFaceSetBlock> faces(new KxFxIndexedFaceSetBlock(&db, 1));
  faces->SetNodeBlockID(1);
  ASSERT_TRUE(faces->Allocate(2, 6, false));
  // The triangles share the diagonal from node 0 to node 2. They lie flat in z = 0, so normals
  // computed from them can only point along z.
  const int triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
  for (const auto& t : triangles) ASSERT_TRUE(faces->AddPolygon(t, 3, -1));
  ASSERT_TRUE(faces->WriteBlock());
  // The data is flat, with dims floats per item: twelve floats with dims 3 are four vectors.
  auto values = [&](int id, int dims, const std::vector<float>& data) {
    kxfxarchive::WriteValuesBlock(db, id, 1, KX_FX_BLOCK_NODES, dims, data);
  };
  values(1, 1, {1, 2, 3, 4});
  values(2, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1});
  // The fractions and the extra seventh value test how the reader turns stored floats into one
  // flag per grid point.
  values(3, 1, {1.9f, -0.5f, 1, 0, 1, 1, 1});
  values(4, 1, {10, 11, 12, 13, 14, 15});
  values(5, 3, {0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0, 5, 0, 0, 6});
  values(6, 1, {0, 0.5f, 1, 1.5f});
  // Five values fit neither the six grid points nor the four trace points, so this block serves
  // both kinds of wrong-length test.
  values(7, 1, {1, 2, 3, 4, 5});

  // Block IDs follow the order of the plans, so the first plan gets block 1; a test relies on that
  // to see which of two matching blocks was taken.
  int blockID = 1;
  for (const ItemPlan& plan : items) {
    KxRefPtr<KxFxPrecomputedItemBlock> block(new KxFxPrecomputedItemBlock(&db, blockID++));
    block->SetItemType(plan.type);
    block->SetItemID(plan.itemID);
    block->SetCaseID(plan.caseID);
    for (const StatePlan& sp : plan.states) {
      std::unique_ptr<KxFxPrecomputedState> state(new KxFxPrecomputedState);
      state->m_iStateID = sp.state;
      state->m_iGridNodeBlockID = sp.gridNodes;
      state->m_iGridNumI = sp.ni;
      state->m_iGridNumJ = sp.nj;
      state->m_iGridComputedResultBlockID = sp.computed;
      state->m_iGridScalarResultBlockID = sp.gridScalars;
      state->m_iGridVectorResultBlockID = sp.gridVectors;
      state->m_iTracePositionNodeBlockID = sp.tracePositions;
      state->m_iTraceTimeResultBlockID = sp.traceTimes;
      state->m_iTraceScalarResultBlockID = sp.traceScalars;
      state->m_iTraceVectorResultBlockID = sp.traceVectors;
      for (const PartPlan& pp : sp.parts) {
        std::unique_ptr<KxFxPrecomputedPart> part(new KxFxPrecomputedPart);
        part->m_iIFSBlockID = pp.ifs;
        part->m_iNodeBlockID = pp.nodes;
        part->m_iFringesResultBlockID = pp.fringes;
        part->m_iFringesResultMapping = pp.mapping;
        part->m_iContourLinesResultBlockID = pp.contour;
        part->m_iVectorResultBlockID = pp.vectors;
        state->m_apParts.push_back(std::move(part));
      }
      // The block takes the state over, and the state already owns its parts. Nothing of them may
      // be touched here afterwards.
      ASSERT_TRUE(block->AddState(std::move(state)));
    }
    ASSERT_TRUE(block->WriteBlock()) << ErrText(*block);
  }
  ASSERT_TRUE(db.WriteTOC());
  KxXmlDocument caseDoc;
  // Only case 7 gets a case document. Case 8 occurs merely as the case ID of one item, so a test
  // has to pair it with a frame set by hand.
  KxFxMakeCaseDocument(caseDoc, 7, 1, false);
  ASSERT_TRUE(access.AddCase(&caseDoc, false));
  ASSERT_TRUE(access.Close());
}

// A part with fringes, contour lines and vectors. The mapping of 2 is chosen so that a test can
// tell a reader that keeps the stored mapping from one that replaces it by 1.
PartPlan Full()
{
  PartPlan p;
  p.fringes = 1;
  p.mapping = 2;
  p.contour = 1;
  p.vectors = 2;
  return p;
}

// The grid and trace fields keep their defaults, so the state has parts alone until the caller
// sets more.
StatePlan Parts(int state, std::vector<PartPlan> parts)
{
  StatePlan s;
  s.state = state;
  s.parts = std::move(parts);
  return s;
}

// Every kind of item of case 7, and the failures the tables below walk.
std::vector<ItemPlan> AllItems()
{
  // The complete cut plane: one record for whichever state, six grid points and six grid scalars.
  // Grid vectors stay unset.
  StatePlan grid = Parts(-1, {Full()});
  grid.gridNodes = 2;
  grid.gridScalars = 4;
  StatePlan noScalars = Parts(1, {PartPlan()});
  noScalars.gridNodes = 2;
  // Node block 3 has five points, while the default 3 x 2 grid needs six.
  StatePlan shortGrid = Parts(2, {});
  shortGrid.gridNodes = 3;
  StatePlan shortScalars = Parts(3, {});
  // Here the points are right, but values block 7 has five scalars for them.
  shortScalars.gridNodes = 2;
  shortScalars.gridScalars = 7;
  // No face set 9 is written. This part is put third in its state, so two good parts have been
  // added when the reader reaches it.
  PartPlan badIFS;
  badIFS.ifs = 9;
  // Block 2 holds vectors where the fringes need scalars. The contour lines are valid, so their
  // absence from an iso-volume is due to the kind of item and not to the data.
  PartPlan vectorFringes;
  vectorFringes.fringes = 2;
  vectorFringes.contour = 1;
  // Positions, times, scalars and vectors hold four items each, which makes a consistent trace.
  StatePlan trace;
  trace.tracePositions = 1;
  trace.traceTimes = 6;
  trace.traceScalars = 1;
  trace.traceVectors = 2;
  // Values block 99 doesn't exist; the fields left at -1 are simply not looked for.
  StatePlan lostTrace;
  lostTrace.tracePositions = 1;
  lostTrace.traceVectors = 99;
  // Five scalars for four positions: the blocks are found, and the failure comes only when the
  // data is set on the trace.
  StatePlan shortTrace;
  shortTrace.tracePositions = 1;
  shortTrace.traceScalars = 7;
  // Item 4 has the separate state records 1 to 5 and none for -1, so another state has nothing to
  // fall back on. Add new plans at the end, since the position gives the block ID and the first of
  // two equal keys wins.
  return {
      {0, 2, 7, {grid}},
      {0, 2, 8, {Parts(-1, {PartPlan()})}},
      {0,
       4,
       7,
       {noScalars, shortGrid, shortScalars, Parts(4, {PartPlan(), PartPlan(), badIFS}),
        Parts(5, {})}},
      {3, 5, 7, {Parts(-1, {Full()})}},
      {1, 6, 7, {Parts(-1, {Full()})}},
      {2, 7, 7, {Parts(-1, {vectorFringes})}},
      {4, 8, 7, {trace}},
      {4, 9, 7, {lostTrace}},
      {4, 10, 7, {shortTrace}},
      {0, 2, 7, {Parts(-1, {PartPlan()})}},  // a second match, never used
  };
}

// The archive, a reader opened on it, and a frame in frame set 7. Members are destroyed in reverse
// order, so the reader goes before the memory file and the frame before its frame set. Frame set 7
// finds the items of case 7 without further pairing.
struct ItemsLoaded {
  KxFxMemFile mem;
  KxDataKxFxInterface reader{nullptr};
  KxRefPtr<KxFrameSet> frameSet{KxFrameSet::Create(7)};
  KxFrame frame;
  ItemsLoaded()
  {
    WriteItemsArchive(mem.file, AllItems());
    // A failed ASSERT in the writer returns only from the writer. gtest's ASSERT macros can't be
    // used in a constructor, so the failure is looked up here and EXPECT is used for opening.
    if (::testing::Test::HasFatalFailure()) return;
    // With this variable naming a directory, the archive is also written there as a file; unset or
    // empty, nothing is written.
    const char* seeds = std::getenv("PX_WRITE_FUZZ_SEEDS");
    if (seeds && *seeds) WriteBytes(std::string(seeds) + "/precomputed.kxfx", mem.Bytes());
    EXPECT_TRUE(reader.Open(mem.file, 1)) << ErrText(reader);
    frame.SetFrameSet(frameSet.get());
  }
  int Code() { return reader.GetErrorCode(true); }
};

// Gives null for a part without fringes, so callers can test the result; the part itself must not
// be null.
const KxDataPartScalarResult* Fringes(const KxPart* part)
{
  return part->GetScalarResult() ? KxPartScalarResult::GetDataResult(part->GetScalarResult())
                                 : nullptr;
}

// A normal takes three stored components, so number i starts at 3 * i. The array must not be null
// and must hold more than i normals.
KxVector ItemNormal(const KxNormals* normals, int i)
{
  KxVector v;
  KxUnpackNormal(normals->GetData() + 3 * i, v);
  return v;
}

}  // namespace kxfxitemstest

using namespace kxfxitemstest;

// A cut plane with fringes, contour lines, vectors and a regular grid; every state of
// its single record; its plane normal everywhere unless shown displaced.
TEST(KxDataKxFxInterfaceItems, CutPlaneWithResultsAndGrid)
{
  ItemsLoaded s;
  KxCutPlane plane;
  plane.SetID(2);
  // The normal lies across the one of the square, which points along z, so the check below can
  // tell the plane's normal from one computed from polygons.
  plane.SetNormal(KxVector(0, 1, 0));
  plane.SetMapScalarResultID(KxResultID(3, -1));
  // The only record has state -1, so states 1 and 5 must give the same item.
  for (int state : {1, 5}) {
    SCOPED_TRACE(state);
    KxDisplayCutPlane item;
    ASSERT_TRUE(s.reader.GetCutPlane(&s.frame, &plane, state, 4, &item, nullptr))
        << ErrText(s.reader);
    ASSERT_EQ(item.GetNumParts(), 1);
    const KxPart* part = item.GetPart(0);
    EXPECT_EQ(part->GetOwnerType(), 2);
    // The 4 passed to GetCutPlane comes back as the part's index.
    EXPECT_EQ(part->GetIndex(), 4);
    EXPECT_EQ(part->GetFrame(), &s.frame);
    ASSERT_TRUE(Fringes(part));
    EXPECT_EQ(Fringes(part)->GetResultMapping(), 2);
    EXPECT_EQ((*Fringes(part)->GetValues())[3], 4.0f);
    EXPECT_EQ(part->GetScalarResult()->GetResultID(), KxResultID(3, -1));
    ASSERT_TRUE(part->GetContourLines());
    const KxDataPartScalarResult* lines =
        KxPartContourLines::GetDataResult(part->GetContourLines());
    // The contour lines are per node although the record's fringes have mapping 2. Both read
    // values block 1, whose largest value is 4.
    EXPECT_EQ(lines->GetResultMapping(), 1);
    EXPECT_EQ(lines->GetValueRange().max, 4.0f);
    ASSERT_EQ(part->GetNumVectorResults(), 1);
    // Vector 2 is made of floats 6 to 8 of the block: 0, 0, 1.
    EXPECT_EQ(KxPartVectorResult::GetDataResult(part->GetVectorResult(0))->GetVector(2),
              KxVector(0, 0, 1));
    ASSERT_TRUE(part->GetDisplayNodes()->GetNodeNormals());
    EXPECT_EQ(ItemNormal(part->GetDisplayNodes()->GetNodeNormals(), 0), KxVector(0, 1, 0));

    const KxCutPlaneGrid* grid = item.GetGrid();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->GetNI(), 3);
    ASSERT_EQ(grid->GetNumPoints(), 6);
    EXPECT_EQ((*grid)[5], KxVector(5, 10, 0));
    // 1.9 gives 1, -0.5 gives 0; the seventh value has no point.
    const unsigned char flags[6] = {1, 0, 1, 0, 1, 1};
    for (int i = 0; i < 6; i++) EXPECT_EQ(grid->GetFlags()[i], flags[i]) << i;
    ASSERT_TRUE(grid->GetScalars());
    EXPECT_EQ((*grid->GetScalars())[5], 15.0f);
    EXPECT_EQ(grid->GetVectors(), nullptr);
  }

  // Shown displaced, the normals come from the square's polygons, z = ±1.
  plane.SetVecResAsDisplacement(true);
  KxDisplayCutPlane displaced;
  ASSERT_TRUE(s.reader.GetCutPlane(&s.frame, &plane, 1, 0, &displaced, nullptr));
  // The absolute value leaves the direction of the polygons open, and the tolerance allows for the
  // rounding of packed normals.
  EXPECT_NEAR(std::abs(ItemNormal(displaced.GetPart(0)->GetDisplayNodes()->GetNodeNormals(), 0).z),
              1.0f, 0.01f);
}

// Item 4 has records for states 1 to 5: a grid without scalars, grids whose blocks hold
// another number of points than NumI x NumJ, a bad third part, no parts at all.
TEST(KxDataKxFxInterfaceItems, CutPlaneStatesAndFailures)
{
  ItemsLoaded s;
  KxCutPlane plane;
  plane.SetID(4);
  {
    KxDisplayCutPlane item;
    ASSERT_TRUE(s.reader.GetCutPlane(&s.frame, &plane, 1, 0, &item, nullptr)) << ErrText(s.reader);
    ASSERT_TRUE(item.GetGrid());
    EXPECT_EQ(item.GetGrid()->GetScalars(), nullptr);
    EXPECT_EQ(item.GetPart(0)->GetScalarResult(), nullptr);
  }
  {
    KxDisplayCutPlane item;
    // A record without parts and without a grid is a success with an empty item.
    ASSERT_TRUE(s.reader.GetCutPlane(&s.frame, &plane, 5, 0, &item, nullptr));
    EXPECT_EQ(item.GetNumParts(), 0);
    EXPECT_EQ(item.GetGrid(), nullptr);
  }
  // The parts field counts the parts left in the item after the refusal.
  struct Case {
    int itemID, state, code, parts;
    const char* text;
  };
  // States 2 and 3 fail on five items where 3 x 2 = 6 are needed. State 4 keeps the two parts
  // added before the bad third one. State 6 has no record. For item 3 the text is empty and is
  // found in whatever string comes back, so only the code is really checked there.
  for (const Case& c : {
           Case{4, 2, 1007, 0, "holds 5 items, not 6"}, Case{4, 3, 1007, 0, "holds 5 items, not 6"},
           Case{4, 4, 1210, 2, "Could not find IFS block (block ID 9) for cutplane (ID 4)"},
           Case{4, 6, 1257, 0, "Cutplane (ID 4) not defined for state ID 6 (DB ID 1)"},
           Case{3, 1, 1210, 0, ""},  // item 3 is nowhere
       }) {
    SCOPED_TRACE(c.text);
    plane.SetID(c.itemID);
    KxDisplayCutPlane item;
    EXPECT_FALSE(s.reader.GetCutPlane(&s.frame, &plane, c.state, 0, &item, nullptr));
    EXPECT_NE(ErrText(s.reader).find(c.text), std::string::npos) << ErrText(s.reader);
    EXPECT_EQ(s.Code(), c.code);
    EXPECT_EQ(item.GetNumParts(), c.parts);
    EXPECT_EQ(item.GetGrid(), nullptr);
  }
  // Item 2 of case 8 is found through a frame set paired with that case, and only so.
  KxRefPtr<KxFrameSet> other(KxFrameSet::Create(9));
  KxFrame frame;
  frame.SetFrameSet(other.get());
  plane.SetID(2);
  KxDisplayCutPlane item;
  // No case is paired with frame set 9 yet, so item 2 is not found although two cases have one.
  EXPECT_FALSE(s.reader.GetCutPlane(&frame, &plane, 1, 0, &item, nullptr));
  EXPECT_EQ(s.Code(), 1210);
  s.reader.SetCaseFrameSet(8, 9);
  EXPECT_TRUE(s.reader.GetCutPlane(&frame, &plane, 1, 0, &item, nullptr)) << ErrText(s.reader);
  // The item of case 8 has no grid while that of case 7 has one, so this shows that the right case
  // was read.
  EXPECT_EQ(item.GetGrid(), nullptr);
  // The first of two matching blocks serves.
  EXPECT_EQ(s.reader.GetPrecomputedItemBlock(0, 2, 7)->GetID(), 1);

  // A reader that was never opened refuses with a code of its own.
  KxDataKxFxInterface closed(nullptr);
  EXPECT_FALSE(closed.GetCutPlane(&s.frame, &plane, 1, 0, &item, nullptr));
  EXPECT_EQ(closed.GetErrorCode(), 1808);
}

// Cut surfaces take the definition's matrix unless it is the identity; their fringes
// are per node whatever the record says; iso-volumes have no contour lines.
TEST(KxDataKxFxInterfaceItems, SurfacesAndVolumes)
{
  ItemsLoaded s;
  KxCutSurface cut;
  cut.SetID(5);
  KxDisplayCutSurface identity;
  ASSERT_TRUE(s.reader.GetCutSurface(&s.frame, &cut, 3, 2, &identity, nullptr))
      << ErrText(s.reader);
  ASSERT_EQ(identity.GetNumParts(), 1);
  EXPECT_EQ(identity.GetPart(0)->GetOwnerType(), 3);
  // A fresh definition holds the identity, and the part then gets no matrix at all.
  EXPECT_EQ(identity.GetPart(0)->GetTransformationMatrix(), nullptr);
  // The record says 2, as Full sets it, and the cut surface still reports 1.
  EXPECT_EQ(Fringes(identity.GetPart(0))->GetResultMapping(), 1);
  EXPECT_TRUE(identity.GetPart(0)->GetDisplayNodes()->GetNodeNormals());
  KxMatrix4 shift;
  shift.SetIdentity();
  shift.m[12] = 5.0f;
  cut.SetTransformationMatrix(shift);
  KxDisplayCutSurface moved;
  ASSERT_TRUE(s.reader.GetCutSurface(&s.frame, &cut, 3, 2, &moved, nullptr));
  ASSERT_TRUE(moved.GetPart(0)->GetTransformationMatrix());
  EXPECT_EQ(moved.GetPart(0)->GetTransformationMatrix()->m[12], 5.0f);

  KxIsoSurface iso;
  iso.SetID(6);
  KxDisplayIsoSurface surface;
  ASSERT_TRUE(s.reader.GetIsoSurface(&s.frame, &iso, 1, 0, &surface, nullptr)) << ErrText(s.reader);
  ASSERT_EQ(surface.GetNumParts(), 1);
  EXPECT_EQ(surface.GetPart(0)->GetOwnerType(), 1);
  EXPECT_TRUE(surface.GetPart(0)->GetContourLines());

  KxIsoVolume volume;
  volume.SetID(7);
  KxDisplayIsoVolume shown;
  ASSERT_TRUE(s.reader.GetIsoVolume(&s.frame, &volume, 1, 0, &shown, nullptr)) << ErrText(s.reader);
  ASSERT_EQ(shown.GetNumParts(), 1);
  EXPECT_EQ(shown.GetPart(0)->GetOwnerType(), 4);
  EXPECT_EQ(shown.GetPart(0)->GetContourLines(), nullptr);
  // Fringes from a block of vectors have no values.
  ASSERT_TRUE(Fringes(shown.GetPart(0)));
  // The result object exists, but its values may be null or empty; either is accepted.
  const KxFloatArray* none = Fringes(shown.GetPart(0))->GetValues();
  EXPECT_TRUE(!none || none->GetCount() == 0);

  // Item 6 exists as an isosurface. The type is part of the key, so the same ID doesn't serve as
  // an iso-volume.
  volume.SetID(6);
  EXPECT_FALSE(s.reader.GetIsoVolume(&s.frame, &volume, 1, 0, &shown, nullptr));
  EXPECT_EQ(s.Code(), 1210);
}

// A trace gathers up to four blocks: node positions, times, scalars and vectors. The good trace is
// checked at its third and fourth points. Of the two bad ones, trace 9 names a block that doesn't
// exist, and trace 10 has five scalars for its four positions, which is refused with a different
// code.
TEST(KxDataKxFxInterfaceItems, ParticleTraces)
{
  ItemsLoaded s;
  KxParticleTraceSettings trace;
  trace.SetID(8);
  KxDisplayParticleTrace shown;
  ASSERT_TRUE(s.reader.GetParticleTrace(&s.frame, &trace, 2, &shown, nullptr)) << ErrText(s.reader);
  ASSERT_EQ(shown.GetNumPoints(), 4);
  EXPECT_EQ((*shown.GetPositions())[2], KxVector(1, 1, 0));
  EXPECT_EQ(shown.GetMapScalar(3), 4.0f);
  EXPECT_EQ(shown.GetMapVector(3), KxVector(1, 1, 1));

  struct Case {
    int id, code;
    const char* text;
  };
  for (const Case& c :
       {Case{9, 1210,
             "Could not find trace vector result values block (block ID 99) for particle "
             "trace (ID 9) (DB ID 1)"},
        Case{10, 1002, "Failed to set data on particle trace (ID 10) (DB ID 1)"}}) {
    SCOPED_TRACE(c.id);
    trace.SetID(c.id);
    KxDisplayParticleTrace failed;
    EXPECT_FALSE(s.reader.GetParticleTrace(&s.frame, &trace, 2, &failed, nullptr));
    EXPECT_NE(ErrText(s.reader).find(c.text), std::string::npos) << ErrText(s.reader);
    EXPECT_EQ(s.Code(), c.code);
  }
}
