// Node results reaching the parts: a part that alone covers its node block in the
// block's order takes the block's values as they are, every other arrangement (IDs in
// another order, a short block, several parts over one block) is copied item by item,
// and both give the same values.
#include <gtest/gtest.h>

#include <vector>

#include "KxDataFEMGeometry.h"
#include "KxDataFEMInterface.h"
#include "KxDataKxFInterfaceTestSupport.h"
#include "KxDataResults.h"
#include "KxMath.h"
#include "KxOKxFBlocksResults.h"

using namespace kxfditest;
using kxfsteptest::Encoding;
using kxftest::ErrorText;

namespace {

// ids runs parallel to values: kxfrc_Write takes the ID of value i from ids[i], so a list that is
// not empty must be as long as values. quad and triangle hold the values expected per part, in the
// part's own node order, and triangle is read only when secondPart is set.
struct KxFResultCopyCase {
  const char* name;
  std::vector<int> ids;  // of the values, in block order; empty: no IDs
  std::vector<float> values;
  bool secondPart;  // a triangle face set over nodes 0..2 beside the quad
  std::vector<float> quad;
  std::vector<float> triangle;
};

// Writes blocks 5 (scalars) and 6 (vectors) from the same values and puts them behind result IDs 1
// and 2, the IDs the test asks for. Both map to node block 1, which the quad and the optional
// triangle share. The first failing step ends the writing with false.
bool kxfrc_Write(KxFParser& p, const KxFResultCopyCase& c)
{
  if (!WriteLineNodes(p, 1, 4, true)) return false;  // IDs 1000..1003
  KxFIndexedFaceSetBlock quad(&p, 1);
  quad.SetNodeBlockID(1);
  const int corners[4] = {0, 1, 2, 3};
  if (!quad.Allocate(1, 4, false) || !quad.AddPolygon(corners, 4, -1) || !quad.WriteBlock())
    return false;
  if (c.secondPart) {
    KxFIndexedFaceSetBlock tri(&p, 2);
    tri.SetNodeBlockID(1);
    if (!tri.Allocate(1, 3, false) || !tri.AddPolygon(corners, 3, -1) || !tri.WriteBlock())
      return false;
  }
  KxFPyxantGeometryBlock g(&p, 1);
  if (!g.AddStep(c.secondPart ? GeometryStep(1, {1, 2}, {}) : GeometryStep(1, {1}, {})) ||
      !g.WriteBlock())
    return false;
  KxFResultBlock values(&p, 5);
  values.SetMapToBlockID(1);
  const int n = int(c.values.size());
  if (!values.AllocResults(n, !c.ids.empty(), true)) return false;
  for (int i = 0; i < n; i++)
    values.SetResult(i, c.values[size_t(i)], c.ids.empty() ? -1 : c.ids[size_t(i)]);
  KxFResultBlock vectors(&p, 6);
  vectors.SetMapToBlockID(1);
  vectors.SetDimension(3);
  if (!vectors.AllocResults(n, !c.ids.empty(), true)) return false;
  // The value travels in x with y and z at zero, so one list of expected numbers serves the scalar
  // and the vector result.
  for (int i = 0; i < n; i++)
    vectors.SetResult(i, KxVector(c.values[size_t(i)], 0, 0),
                      c.ids.empty() ? -1 : c.ids[size_t(i)]);
  KxFPyxantScalarBlock scalar(&p, 1);
  scalar.SetResultID(1);
  KxFPyxantVectorBlock vector(&p, 2);
  vector.SetResultID(2);
  return values.WriteBlock() && vectors.WriteBlock() && scalar.AddStep(ResultStep(1, {5})) &&
         vector.AddStep(ResultStep(1, {6})) && scalar.WriteBlock() && vector.WriteBlock();
}

// A part without a result gives an empty list, so it shows up as a failed comparison and not as a
// null dereference.
std::vector<float> kxfrc_Scalars(const KxDataScalarResult& r, int part)
{
  std::vector<float> v;
  const KxDataPartScalarResult* p = r.GetPartResult(part);
  for (int i = 0; p && i < p->GetNumResults(); i++) v.push_back(p->GetValue(i));
  return v;
}

std::vector<float> kxfrc_VectorX(const KxDataVectorResult& r, int part)
{
  std::vector<float> v;
  const KxDataPartVectorResult* p = r.GetPartResult(part);
  for (int i = 0; p && i < p->GetNumVectors(); i++) v.push_back(p->GetVector(i).x);
  return v;
}

}  // namespace

TEST(KxDataKxFInterfaceResultCopy, EveryArrangementGivesTheItemsTheirValues)
{
  // Stands for a node that got no value. The short block has three values for four nodes, so node
  // 3 is expected to hold it.
  const float U = KX_FLOAT_UNDEFINED;
  // In the reversed case the block's first value, 4, belongs to ID 1003, which is node 3. Taken by
  // position the part would read 4 3 2 1; matched by ID it reads 1 2 3 4. The two-part case gives
  // the triangle the first three values, as it uses nodes 0 to 2.
  const KxFResultCopyCase cases[] = {
      {"IDs in block order", {1000, 1001, 1002, 1003}, {1, 2, 3, 4}, false, {1, 2, 3, 4}, {}},
      {"IDs reversed", {1003, 1002, 1001, 1000}, {4, 3, 2, 1}, false, {1, 2, 3, 4}, {}},
      {"no IDs", {}, {1, 2, 3, 4}, false, {1, 2, 3, 4}, {}},
      {"short block", {}, {1, 2, 3}, false, {1, 2, 3, U}, {}},
      {"two parts", {1000, 1001, 1002, 1003}, {1, 2, 3, 4}, true, {1, 2, 3, 4}, {1, 2, 3}},
  };
  for (const KxFResultCopyCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (Encoding e : {Encoding::Text, Encoding::Binary}) {
      SCOPED_TRACE(kxfsteptest::EncodingName(e));
      TempFolder dir;
      const std::string path = dir.File("values.kxf");
      ASSERT_TRUE(
          kxfsteptest::WriteModel(path, e, [&](KxFParser& p) { return kxfrc_Write(p, c); }));
      Opened file(path);
      ASSERT_TRUE(file.opened) << ErrorText(file.kxf);
      KxRefPtr<KxDataFEMGeometry> g(new KxDataFEMGeometry);
      KxFEMGeometrySpec gs;
      gs.SetStateID(1);
      gs.SetGeometryID(1);
      ASSERT_TRUE(file.kxf.GetGeometry(gs, g.get(), nullptr)) << ErrorText(file.kxf);
      // The checks below address the quad as part 0 and the triangle as part 1, the order in which
      // the geometry step lists them.
      ASSERT_EQ(c.secondPart ? 2 : 1, g->GetNumParts());
      KxFEMResultSpec spec;
      spec.SetGeometry(g.get());
      spec.SetStateID(1);
      spec.SetResultID(1);
      KxRefPtr<KxDataScalarResult> scalars(new KxDataScalarResult);
      ASSERT_TRUE(file.kxf.GetScalar(spec, scalars.get(), nullptr)) << ErrorText(file.kxf);
      spec.SetResultID(2);
      KxRefPtr<KxDataVectorResult> vectors(new KxDataVectorResult);
      ASSERT_TRUE(file.kxf.GetVector(spec, vectors.get(), nullptr)) << ErrorText(file.kxf);
      // The vectors of a short block keep their undefined x as well.
      EXPECT_EQ(c.quad, kxfrc_Scalars(*scalars, 0));
      EXPECT_EQ(c.quad, kxfrc_VectorX(*vectors, 0));
      if (c.secondPart) {
        EXPECT_EQ(c.triangle, kxfrc_Scalars(*scalars, 1));
        EXPECT_EQ(c.triangle, kxfrc_VectorX(*vectors, 1));
      }
      // Reading again gives the same values (the block is read anew, not drained).
      KxRefPtr<KxDataScalarResult> again(new KxDataScalarResult);
      // The request still carries result ID 2 from the vectors and has to go back to the scalar
      // result. This is the second scalar read through the same open interface, into a new object.
      spec.SetResultID(1);
      ASSERT_TRUE(file.kxf.GetScalar(spec, again.get(), nullptr));
      EXPECT_EQ(c.quad, kxfrc_Scalars(*again, 0));
    }
  }
}
