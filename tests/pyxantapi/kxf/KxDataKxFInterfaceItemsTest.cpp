// Precomputed cut planes, cut surfaces, iso-surfaces and particle traces of a KxF file:
// records in internal-string blocks, written through the block classes, built into the
// frame's display items without a GL context.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <string>

#include "KxCutPlaneGrid.h"
#include "KxCutPlaneManager.h"
#include "KxCutSurfaceManager.h"
#include "KxDataKxFInterfaceTestSupport.h"
#include "KxDataResults.h"
#include "KxDisplayItem.h"
#include "KxDisplayNodes.h"
#include "KxIsoSurfaceManager.h"
#include "KxNodes.h"
#include "KxOKxFBlocksResults.h"
#include "KxOKxFBlocksText.h"
#include "KxPart.h"
#include "KxPartContourLines.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"
#include "KxParticleTraceManager.h"

using namespace kxfditest;
using kxftest::ErrorText;

namespace {

// Writes the values as one scalar block, in order, so a value's position in the list is its node
// or point index. The length is up to the caller, which allows blocks that are too long or too
// short on purpose.
bool kxfitems_Scalars(KxFParser& p, int id, std::initializer_list<float> values)
{
  KxFResultBlock b(&p, id);
  b.SetMapToBlockID(1);  // a writer needs one; these records do not use it
  if (!b.AllocResults(static_cast<int>(values.size()), false, true)) return false;
  int i = 0;
  for (float v : values) b.SetResult(i++, v, -1);
  return b.WriteBlock();
}

// Vector i is (i, 1, 0), so a check can tell from x which entry it received.
bool kxfitems_Vectors(KxFParser& p, int id, int n)
{
  KxFResultBlock b(&p, id);
  b.SetMapToBlockID(1);
  b.SetDimension(3);
  if (!b.AllocResults(n, false, true)) return false;
  for (int i = 0; i < n; i++) b.SetResult(i, KxVector(i, 1, 0), -1);
  return b.WriteBlock();
}

// Stores one item record as the whole text of an internal string block. The text is not checked
// here, so malformed records can be written too.
bool kxfitems_Record(KxFParser& p, int id, const char16_t* text)
{
  KxFInternalStringBlock b(&p, id);
  b.SetString(KxString(text));
  return b.WriteBlock();
}

// Geometry 1: a square of two triangles in the plane z = 0 (node block and face set 1).
// Result blocks: 101 scalars and 103 vectors per node, 102 contour values; the grid's
// node block 2 has five nodes for a 3 x 2 grid, 104 its computed flags (one surplus),
// 105 and 106 its scalars and vectors; 110 to 113 a trace of three points, 114 a scalar
// block one value short, 115 positions given as scalars.
bool kxfitems_WriteModel(KxFParser& p)
{
  KxFNodeBlock square(&p, 1);
  if (!square.Allocate(4, false)) return false;
  const KxVector corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  for (const KxVector& c : corners)
    if (!square.AddNode(c, -1)) return false;
  KxFIndexedFaceSetBlock faces(&p, 1);
  // The face set names its node block, and the polygons below index that block's nodes from 0.
  faces.SetNodeBlockID(1);
  const int a[3] = {0, 1, 2}, b[3] = {0, 2, 3};
  if (!square.WriteBlock() || !faces.Allocate(2, 6, false) || !faces.AddPolygon(a, 3, -1) ||
      !faces.AddPolygon(b, 3, -1) || !faces.WriteBlock())
    return false;
  KxFPyxantGeometryBlock geometry(&p, 1);
  if (!geometry.AddStep(GeometryStep(1, {1}, {})) || !geometry.WriteBlock()) return false;
  // Node k lies at (k, 2k, 3k), as the grid test expects for node 4: (4, 8, 12).
  if (!WriteLineNodes(p, 2, 5, false)) return false;
  if (!kxfitems_Scalars(p, 101, {1, 2, 3, 4}) || !kxfitems_Scalars(p, 102, {5, 6, 7, 8}) ||
      !kxfitems_Vectors(p, 103, 4) || !kxfitems_Scalars(p, 104, {0, 1.9f, 1, 0, 1, 1, 7}) ||
      !kxfitems_Scalars(p, 105, {10, 11, 12, 13, 14, 15}) || !kxfitems_Vectors(p, 106, 6) ||
      !kxfitems_Vectors(p, 110, 3) || !kxfitems_Scalars(p, 111, {0, 0.5f, 1}) ||
      !kxfitems_Scalars(p, 112, {7, 8, 9}) || !kxfitems_Vectors(p, 113, 3) ||
      !kxfitems_Scalars(p, 114, {1, 2}) || !kxfitems_Scalars(p, 115, {1, 2, 3}))
    return false;
  // A record opens with its keyword, the item's ID and the number of lines; each line starts with
  // a state. For the planes and surfaces a count of parts follows, then one group per part: face
  // set, fringe scalars, contour scalars, vectors and an optional mapping, with -1 for no result.
  // GRID: adds node block, both sizes, flags, scalars and vectors. So "1 1 1,101,102,103,6" is
  // state 1 with one part on face set 1 and mapping 6. A trace line lists positions, times,
  // scalars and vectors.
  return kxfitems_Record(p, 1,
                         u"%CUTPLANE 2 3\n"
                         u"1 1 1,101,102,103,6 \n"
                         u"2 2 1,-1,-1,-1 1,101,-1,-1 GRID: 2,3,2,104,105,106\n"
                         u"3 2 1,-1,-1,-1,1 1,999,-1,-1,1 \n") &&
         kxfitems_Record(p, 2, u"%CUTSURFACE 4 1\n1 1 1,101,-1,103 \n") &&
         kxfitems_Record(p, 3, u"%ISOSURFACE 5 1\n1 1 1,-1,102,-1 \n") &&
         kxfitems_Record(p, 4,
                         u"%PARTICLETRACE 6 3\n1 110,111,112,113\n2 115,-1,-1,-1\n"
                         u"3 110,-1,114,-1\n") &&
         kxfitems_Record(p, 5,
                         u"%CUTPLANE 7 3\n1 1 77,-1,-1,-1,1 \n2 0 GRID: 2,0,5,104,-1,-1\n"
                         u"3 0 GRID: 2,1,1,999,-1,-1\n") &&
         // Fields that are no whole integers.
         kxfitems_Record(p, 6,
                         u"%CUTPLANE 8 4\n1 1 1X,-1,-1,-1,1 \n2 0 GRID: 2,3,2,104,1e5,106\n"
                         u"3 1 1,3000000001,-1,-1 \n4 1.0 1,-1,-1,-1 \n") &&
         kxfitems_Record(p, 7, u"%PARTICLETRACE 9 1\n1 110,11X,112,113\n");
}

// Each test writes and opens its own file, so errors recorded by one test cannot reach another.
class KxDataKxFInterfaceItemsTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    path = dir.File("items.kxf");
    std::string error;
    // A fatal failure in SetUp skips the test body, so the tests can use the reader without
    // checking that it exists.
    ASSERT_TRUE(WriteForm(path, Form::Binary, kxfitems_WriteModel, &error)) << error;
    opened = std::make_unique<Opened>(path);
    ASSERT_TRUE(opened->opened) << ErrorText(opened->kxf);
  }
  KxDataKxFInterface& kxf() { return opened->kxf; }

  // Members are destroyed in reverse order, so the reader goes before the folder object that its
  // file came from.
  TempFolder dir;
  std::string path;
  std::unique_ptr<Opened> opened;
};

KxVector kxfitems_Normal(const KxNormals* normals, int i)
{
  // Packed normals take three entries each. Packing costs precision, which is why the checks on
  // them allow 0.01.
  KxVector v;
  KxUnpackNormal(normals->GetData() + 3 * i, v);
  return v;
}

TEST_F(KxDataKxFInterfaceItemsTest, CutPlaneParts)
{
  EXPECT_TRUE(kxf().HasPreComputedFeatures());
  KxCutPlane plane;
  plane.SetID(2);
  // The square lies in z = 0, so a normal along x can only come from the plane's settings and not
  // from the polygons.
  plane.SetNormal(KxVector(1, 0, 0));
  // This ID does not occur in the record. The part must report it as its result ID, while the
  // values themselves come from block 101.
  plane.SetMapScalarResultID(KxIntCoord2D(3, -1));
  KxDisplayCutPlane item;
  // The 1 is the state, which selects the record's line, and the 4 is the index that the part
  // takes over.
  ASSERT_TRUE(kxf().GetCutPlane(nullptr, &plane, 1, 4, &item, nullptr)) << ErrorText(kxf());
  ASSERT_EQ(1, item.GetNumParts());
  const KxPart* part = item.GetPart(0);
  EXPECT_EQ(2, part->GetOwnerType());
  EXPECT_EQ(4, part->GetIndex());
  EXPECT_EQ(2, part->GetNumPolygons());
  // Not shown displaced: every normal is the plane's.
  const KxDisplayNodes* nodes = part->GetDisplayNodes();
  ASSERT_TRUE(nodes && nodes->GetNodeNormals() && nodes->GetPolygonNormals());
  EXPECT_EQ(4, nodes->GetNumNodeNormals());
  EXPECT_EQ(2, nodes->GetNumPolygonNormals());
  EXPECT_NEAR(1.0f, kxfitems_Normal(nodes->GetNodeNormals(), 3).x, 0.01f);
  EXPECT_NEAR(1.0f, kxfitems_Normal(nodes->GetPolygonNormals(), 1).x, 0.01f);
  const KxDataPartScalarResult* fringe = KxPartScalarResult::GetDataResult(part->GetScalarResult());
  ASSERT_TRUE(fringe);
  // The 6 is the last number of the part's group. It applies to the fringe alone; the contour
  // lines below keep mapping 1.
  EXPECT_EQ(6, fringe->GetResultMapping());
  EXPECT_EQ(4.0f, (*fringe->GetValues())[3]);
  EXPECT_EQ(KxIntCoord2D(3, -1), part->GetScalarResult()->GetResultID());
  ASSERT_TRUE(part->GetContourLines());
  EXPECT_EQ(1, KxPartContourLines::GetDataResult(part->GetContourLines())->GetResultMapping());
  ASSERT_EQ(1, part->GetNumVectorResults());
  EXPECT_EQ(KxVector(2, 1, 0),
            KxPartVectorResult::GetDataResult(part->GetVectorResult(0))->GetVector(2));
  EXPECT_EQ(nullptr, item.GetGrid());

  // Shown displaced, the normals come from the polygons of the plane z = 0.
  plane.SetVecResAsDisplacement(true);
  KxDisplayCutPlane displaced;
  ASSERT_TRUE(kxf().GetCutPlane(nullptr, &plane, 1, 0, &displaced, nullptr));
  EXPECT_NEAR(
      1.0f,
      std::abs(kxfitems_Normal(displaced.GetPart(0)->GetDisplayNodes()->GetNodeNormals(), 0).z),
      0.01f);
}

TEST_F(KxDataKxFInterfaceItemsTest, CutPlaneGrid)
{
  KxCutPlane plane;
  plane.SetID(2);
  KxDisplayCutPlane item;
  // The line for state 2 has two parts and a grid, so a single call must fill both.
  ASSERT_TRUE(kxf().GetCutPlane(nullptr, &plane, 2, 0, &item, nullptr)) << ErrorText(kxf());
  ASSERT_EQ(2, item.GetNumParts());
  // Four values without a mapping give per-node fringes; the first field maps nothing.
  EXPECT_EQ(nullptr, item.GetPart(0)->GetScalarResult());
  EXPECT_EQ(0, item.GetPart(0)->GetNumVectorResults());
  // The square has four nodes and two polygons, so four values can only be meant per node.
  EXPECT_EQ(
      1, KxPartScalarResult::GetDataResult(item.GetPart(1)->GetScalarResult())->GetResultMapping());
  const KxCutPlaneGrid* grid = item.GetGrid();
  ASSERT_TRUE(grid);
  EXPECT_EQ(3, grid->GetNI());
  EXPECT_EQ(2, grid->GetNJ());
  ASSERT_EQ(6, grid->GetNumPoints());
  // Five nodes for six points: the last point stays undefined.
  EXPECT_EQ(KxVector(4, 8, 12), (*grid)[4]);
  // FLT_MAX marks a point without a position. Its flag, scalar and vector are filled all the same,
  // as the checks below show, so code that uses the grid has to test the position itself.
  EXPECT_EQ(FLT_MAX, (*grid)[5].x);
  // 1.9 truncates to 1; the seventh value has no point and is ignored.
  const unsigned char flags[6] = {0, 1, 1, 0, 1, 1};
  // The flags come from the values 0, 1.9, 1, 0, 1, 1, 7 of block 104.
  for (int i = 0; i < 6; i++) EXPECT_EQ(flags[i], grid->GetFlags()[i]) << i;
  EXPECT_EQ(15.0f, (*grid->GetScalars())[5]);
  EXPECT_EQ(KxVector(5, 1, 0), (*grid->GetVectors())[5]);
}

// False has two meanings: without an error the file has nothing for this item and state, and with
// one it has something unusable. Callers have to look at the error to tell them apart.
TEST_F(KxDataKxFInterfaceItemsTest, CutPlaneFailures)
{
  KxCutPlane plane;
  plane.SetID(2);
  {
    // No line for state 4: the frame computes the plane itself; nothing is recorded.
    KxDisplayCutPlane item;
    EXPECT_FALSE(kxf().GetCutPlane(nullptr, &plane, 4, 0, &item, nullptr));
    EXPECT_FALSE(kxf().HasError());
  }
  {
    KxDisplayCutPlane item;
    // The first group of state 3 is good and the second names scalar block 999, which was not
    // written.
    EXPECT_FALSE(kxf().GetCutPlane(nullptr, &plane, 3, 0, &item, nullptr));
    EXPECT_EQ(KX_ERR_KXF_BLOCK_NOT_FOUND, kxf().GetErrorCode(false));
    EXPECT_NE(ErrorText(kxf()).find("Could not find scalar results block for cutplane"),
              std::string::npos);
    EXPECT_EQ(1, item.GetNumParts());  // the part before the failing field stays
    // Errors stay recorded until cleared, so each case clears its own before the next one checks.
    kxf().ClearError();
  }
  struct Case {
    int state;
    int code;
    const char* text;
  };
  const Case cases[] = {
      {1, KX_ERR_KXF_BLOCK_NOT_FOUND, "Could not find IFS or node block for cutplane"},
      {2, KX_ERR_INCONSISTENT_DATA, "Illegal cutplane grid size 0 x 5"},
      {3, KX_ERR_KXF_BLOCK_NOT_FOUND, "Could not find node and computed blocks for cutplane grid"},
  };
  // The loop over cases further down uses this ID; the malformed records in between have a plane
  // of their own.
  plane.SetID(7);
  // A record field that is not one whole integer refuses the item naming the record, its
  // field and the file: it never names another block.
  const std::string file = ", filename= " + path;
  // Fields are counted from 1 and separated by blanks, so a whole comma group is one field: in "1
  // 1 1X,-1,-1,-1,1" the bad group is field 3. After GRID: the numbers themselves are counted,
  // which makes 1e5 number 5. The third case is a whole number but exceeds the int limit of
  // 2147483647.
  const std::string refused[] = {
      "Not a number, %CUTPLANE= 1X, item= 8, state= 1, field= 3" + file,
      "Not a number, %CUTPLANE GRID:= 1e5, item= 8, state= 2, field= 5" + file,
      "Id out of range, %CUTPLANE= 3000000001, item= 8, state= 3, field= 3" + file,
      "Not a number, %CUTPLANE= 1.0, item= 8, state= 4, field= 2" + file,
  };
  for (int k = 0; k < 4; k++) {
    KxCutPlane bad;
    bad.SetID(8);
    KxDisplayCutPlane item;
    EXPECT_FALSE(kxf().GetCutPlane(nullptr, &bad, k + 1, 0, &item, nullptr));
    // An unreadable field is a read error, unlike a readable number that names no block.
    EXPECT_EQ(KX_ERR_FILE_READ, kxf().GetErrorCode(false));
    EXPECT_NE(ErrorText(kxf()).find(refused[k]), std::string::npos) << ErrorText(kxf());
    // Unlike a missing block in a later group, a malformed field leaves no part behind.
    EXPECT_EQ(0, item.GetNumParts());
    kxf().ClearError();
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    KxDisplayCutPlane item;
    EXPECT_FALSE(kxf().GetCutPlane(nullptr, &plane, c.state, 0, &item, nullptr));
    EXPECT_EQ(c.code, kxf().GetErrorCode(false));
    EXPECT_NE(ErrorText(kxf()).find(c.text), std::string::npos) << ErrorText(kxf());
    // The grid is handed to the item only once it is complete, so a refused size or a missing
    // block leaves none.
    EXPECT_EQ(nullptr, item.GetGrid());
    kxf().ClearError();
  }
  // No record has this ID. That is treated like a missing state: no item and no error.
  plane.SetID(99);
  KxDisplayCutPlane none;
  EXPECT_FALSE(kxf().GetCutPlane(nullptr, &plane, 1, 0, &none, nullptr));
  EXPECT_FALSE(kxf().HasError());
}

TEST_F(KxDataKxFInterfaceItemsTest, CutAndIsoSurfaces)
{
  KxCutSurface cut;
  cut.SetID(4);
  KxDisplayCutSurface identity;
  ASSERT_TRUE(kxf().GetCutSurface(nullptr, &cut, 1, 2, &identity, nullptr)) << ErrorText(kxf());
  ASSERT_EQ(1, identity.GetNumParts());
  EXPECT_EQ(3, identity.GetPart(0)->GetOwnerType());
  // A cut surface without a transformation gives its part no matrix at all, so a null pointer here
  // means identity and drawing code must accept it.
  EXPECT_EQ(nullptr, identity.GetPart(0)->GetTransformationMatrix());
  EXPECT_EQ(1, identity.GetPart(0)->GetNumVectorResults());
  EXPECT_TRUE(identity.GetPart(0)->GetDisplayNodes()->GetNodeNormals());
  KxMatrix4 shift;
  shift.m[12] = 5.0f;
  cut.SetTransformationMatrix(shift);
  KxDisplayCutSurface moved;
  ASSERT_TRUE(kxf().GetCutSurface(nullptr, &cut, 1, 2, &moved, nullptr));
  ASSERT_TRUE(moved.GetPart(0)->GetTransformationMatrix());
  // The matrix belongs to the cut surface's settings and not to the record, so the same file line
  // gives a part with or without one.
  EXPECT_EQ(5.0f, moved.GetPart(0)->GetTransformationMatrix()->m[12]);

  KxIsoSurface iso;
  iso.SetID(5);
  KxDisplayIsoSurface surface;
  ASSERT_TRUE(kxf().GetIsoSurface(nullptr, &iso, 1, 0, &surface, nullptr)) << ErrorText(kxf());
  ASSERT_EQ(1, surface.GetNumParts());
  EXPECT_EQ(1, surface.GetPart(0)->GetOwnerType());
  EXPECT_TRUE(surface.GetPart(0)->GetContourLines());
  // The record has -1 for the fringe and 102 for the contours, so the two results must be handled
  // independently.
  EXPECT_EQ(nullptr, surface.GetPart(0)->GetScalarResult());
  // The record has no line for state 2, which is again a plain false with nothing recorded.
  EXPECT_FALSE(kxf().GetIsoSurface(nullptr, &iso, 2, 0, &surface, nullptr));
  EXPECT_FALSE(kxf().HasError());
}

TEST_F(KxDataKxFInterfaceItemsTest, ParticleTraces)
{
  KxParticleTraceSettings trace;
  trace.SetID(6);
  KxDisplayParticleTrace item;
  ASSERT_TRUE(kxf().GetParticleTrace(nullptr, &trace, 1, &item, nullptr)) << ErrorText(kxf());
  ASSERT_EQ(3, item.GetNumPoints());
  EXPECT_EQ(KxVector(2, 1, 0), (*item.GetPositions())[2]);
  EXPECT_EQ(0.5f, (*item.GetTimeArray())[1]);
  EXPECT_EQ(9.0f, (*item.GetMapScalarArray())[2]);
  EXPECT_EQ(3, item.GetMapVectorArray()->GetCount());

  // Block 115 holds one number per entry where positions need three, so the trace is refused as
  // inconsistent.
  EXPECT_FALSE(kxf().GetParticleTrace(nullptr, &trace, 2, &item, nullptr));
  // Reading the code with true takes the place of ClearError(): no error is left over when
  // HasError() is checked further down.
  EXPECT_EQ(KX_ERR_INCONSISTENT_DATA, kxf().GetErrorCode(true));
  EXPECT_FALSE(kxf().GetParticleTrace(nullptr, &trace, 3, &item, nullptr));
  // Block 114 has two values for three points. This mismatch is reported under the allocation
  // code, so that code does not always mean a lack of memory.
  EXPECT_EQ(KX_ERR_ALLOC, kxf().GetErrorCode(true));
  EXPECT_EQ(3, item.GetNumPoints());  // a refused trace keeps what it had
  EXPECT_FALSE(kxf().GetParticleTrace(nullptr, &trace, 7, &item, nullptr));
  EXPECT_FALSE(kxf().HasError());
  trace.SetID(9);
  EXPECT_FALSE(kxf().GetParticleTrace(nullptr, &trace, 1, &item, nullptr));
  EXPECT_EQ(KX_ERR_FILE_READ, kxf().GetErrorCode(false));
  // The second blank-separated field is the whole list "110,11X,112,113", but the message quotes
  // only the number that failed.
  EXPECT_NE(ErrorText(kxf()).find("Not a number, %PARTICLETRACE= 11X, item= 9, state= 1, field= 2"),
            std::string::npos)
      << ErrorText(kxf());
  kxf().ClearError();
}

// The item records begin with '%' lines, which a text internal string would take for
// directives; written to a text file they still come back, and so do the items.
TEST(KxDataKxFInterfaceItemsText, TextFilesCarryTheItems)
{
  TempFolder dir;
  const std::string path = dir.File("items.kxf");
  std::string error;
  // The same writer produces both forms, so a difference in the items could only come from how the
  // text form stores and reads the records.
  ASSERT_TRUE(WriteForm(path, Form::TextLF, kxfitems_WriteModel, &error)) << error;
  Opened o(path);
  ASSERT_TRUE(o.opened) << ErrorText(o.kxf);
  EXPECT_TRUE(o.kxf.HasPreComputedFeatures());
  KxCutPlane plane;
  plane.SetID(2);
  KxDisplayCutPlane item;
  EXPECT_TRUE(o.kxf.GetCutPlane(nullptr, &plane, 1, 0, &item, nullptr)) << ErrorText(o.kxf);
  EXPECT_EQ(1, item.GetNumParts());
}

}  // namespace
