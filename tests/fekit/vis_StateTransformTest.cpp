// Result states in local systems: direction cosines by system id, rotation
// angles, states of direction cosines and element systems, and the rotation
// of vectors and tensors to the global system and back.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "KitModelFixture.h"
#include "KitTestSupport.h"
#include "StateMeshSupport.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_State.h"
#include "vsy/vsy_HashTable.h"

namespace {

using kittest::ErrorRecorder;
using kittest::KitModel;
using kittest::StatePtr;
using kittest::StateRow;

// The kit model with coordinate system 5, rectangular and turned about z by
// a chosen angle, in a table attached to the state.
class StateTransform : public testing::Test {
 protected:
  // The state gets the model's grid function and the still empty table first. Turned then defines
  // the system before it is inserted under id 5, the id the tests assign to nodes and elements.
  void SetUp() override
  {
    vis_StateSetObject(st, 2070, model.gridfun);
    vis_StateSetHashTable(st, 2100, systems);
    Turned(90.0);
    vsy_HashTableInsert(systems, 5, cs);
  }
  void TearDown() override
  {
    vis_CoordSysEnd(cs);
    vsy_HashTableEnd(systems);
  }
  // The first three axes are the local x axis in global components, the next three local y. For 90
  // degrees they are (0, 1, 0) and (-1, 0, 0), up to rounding of the cosine, which is why rotated
  // results are compared with a tolerance.
  void Turned(double degrees)
  {
    const double a = degrees * 3.141592653589793 / 180.0, c = std::cos(a), s = std::sin(a);
    const double origin[3] = {0, 0, 0}, axes[9] = {c, s, 0, -s, c, 0, 0, 0, 1};
    vis_CoordSysDef(cs, 1);
    vis_CoordSysSetOriginTriaddv(cs, origin, axes);
  }
  // Returns nine floats per point and section. A count of 0 is taken as 1, so an entity without
  // points still gets room for one matrix. The fill of -7 is no direction cosine, so entries that
  // were not written show up in the comparisons.
  std::vector<float> DirCos(int id)
  {
    int ndat = 0, npts = 0, nsec = 0;
    vis_StateDataNum(st, id, &ndat, &npts, &nsec);
    std::vector<float> tm(size_t(9 * (npts > 0 ? npts : 1) * (nsec > 0 ? nsec : 1)), -7.0f);
    vis_StateDirCos(st, 1, &id, tm.data());
    return tm;
  }
  KitModel model;
  // Declared after the model and so destroyed before it, because the state refers to the model's
  // grid function.
  StatePtr st;
  vsy_HashTable* systems = vsy_HashTableBegin();
  vis_CoordSys* cs = vis_CoordSysBegin();
};

void ExpectNear(const std::vector<double>& got, const std::vector<double>& want, double tol)
{
  // Stops before the loop could index past the shorter vector. It leaves only this helper; the
  // calling test goes on.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << i;
}

TEST_F(StateTransform, NodeVectorsToGlobalAndBack)
{
  vis_ConnectSetNodeAssoc(model.connect, 4, 7, 5);
  vis_StateDef(st, 18, 1, 0, 1);
  vis_StateClear(st);
  const double x[3] = {1, 0, 0}, other[3] = {0.5, 2, -1};
  vis_StateSetDatadv(st, 7, x);
  vis_StateSetDatadv(st, 1, other);
  vis_StateSetSystem(st, 1);
  vis_StateTransform(st, 0, nullptr);
  ASSERT_EQ(vis_StateError(st), 0);
  // Local x of the turned system is global y. Node 1 has no system assigned here, so its values
  // must come back exactly.
  ExpectNear(StateRow(st, 7), {0, 1, 0}, 1e-7);
  EXPECT_EQ(StateRow(st, 1), (std::vector<double>{0.5, 2, -1}));
  int system = -1;
  vis_StateGetSystem(st, &system);
  EXPECT_EQ(system, 0);
  vis_StateTransform(st, 1, nullptr);
  ExpectNear(StateRow(st, 7), {1, 0, 0}, 1e-7);
  // The data is already in the nodal systems, so asking again must change nothing. A second
  // rotation would give (0, -1, 0).
  vis_StateTransform(st, 1, nullptr);
  ExpectNear(StateRow(st, 7), {1, 0, 0}, 1e-7);
}

TEST_F(StateTransform, ElementNodeTensorsKeepEngineeringShear)
{
  // Redefines the system already in the table, so id 5 now means 45 degrees.
  Turned(45.0);
  vis_ConnectSetElemAssoc(model.connect, 4, 1, 5);
  vis_StateDef(st, 4, 4, 1, 2);
  vis_StateSetEngStrain(st, 1);
  vis_StateClear(st);
  std::vector<double> local;
  // One store covers the whole element: eight nodes of six components, 48 values, with only the
  // fourth component, the xy shear, set.
  for (int k = 0; k < 8; ++k) local.insert(local.end(), {0, 0, 0, 1.0, 0, 0});
  vis_StateSetDatadv(st, 1, local.data());
  vis_StateSetSystem(st, 1);
  vis_StateSetSystemType(st, 4);
  vis_StateTransform(st, 0, nullptr);
  ASSERT_EQ(vis_StateError(st), 0);
  std::vector<double> want;
  // An engineering shear of 1 is a tensor shear of 0.5. Turned by 45 degrees it gives xx = 2 *
  // 0.7071 * (-0.7071) * 0.5 = -0.5 and yy = 0.5. Without the halving the result would be -1 and
  // 1.
  for (int k = 0; k < 8; ++k) want.insert(want.end(), {-0.5, 0.5, 0, 0, 0, 0});
  ExpectNear(StateRow(st, 1), want, 1e-6);
  int eng = 0;
  vis_StateGetEngStrain(st, &eng);
  EXPECT_EQ(eng, 1);
}

TEST_F(StateTransform, ComplexPairsAndRefusals)
{
  vis_ConnectSetNodeAssoc(model.connect, 4, 7, 5);
  vis_StateDef(st, 18, 1, 0, 1);
  // Set before the store, which then takes two values per component, six for this vector.
  vis_StateSetComplexMode(st, 5);
  const double z[6] = {1, 0, 0, 0, 0, 2};  // real (1, 0, 0), imaginary (0, 0, 2) as pairs
  vis_StateSetDatadv(st, 7, z);
  vis_StateSetSystem(st, 1);
  vis_StateTransform(st, 0, nullptr);
  // Real and imaginary parts turn separately: (1, 0, 0) becomes (0, 1, 0), while (0, 0, 2) lies on
  // the rotation axis and stays.
  ExpectNear(StateRow(st, 7), {0, 0, 1, 0, 0, 2}, 1e-7);

  ErrorRecorder errors;
  // The transform above left the state global, so it is marked as local again to give the next
  // request something to convert.
  vis_StateSetSystem(st, 1);
  vis_StateSetMagPhase(st, 1);
  vis_StateTransform(st, 0, nullptr);
  EXPECT_EQ(errors.Last(),
            (kittest::Report{"vis_StateTransform", 8, "Transform requires real/imaginary data"}));
  // With this refusal's cause removed, the next one comes from the state still being in system 1:
  // target 3 can be reached only from global data.
  vis_StateSetMagPhase(st, 0);
  vis_StateTransform(st, 3, nullptr);
  EXPECT_EQ(errors.Last(),
            (kittest::Report{"vis_StateTransform", 8, "Transform requires a global system"}));
}

TEST_F(StateTransform, DirectionCosineBlocks)
{
  // Element 3 (four nodes) without a system, two sections, all selected.
  vis_StateDef(st, 4, 4, 1, 1);
  vis_StateSetDataSect(st, 3, 2);
  vis_StateClear(st);
  vis_StateSetSection(st, 0);
  vis_StateSetSystem(st, 1);
  // Nine cosines for four nodes in two sections make 72 values. Each of the eight blocks must be
  // written as an identity, whose ones sit at positions 0, 4 and 8.
  const auto tm = DirCos(3);
  ASSERT_EQ(tm.size(), 72u);
  for (size_t b = 0; b < 8; ++b)
    for (int k = 0; k < 9; ++k) EXPECT_EQ(tm[9 * b + size_t(k)], k % 4 == 0 ? 1.0f : 0.0f);

  // Rotation angles (0, 0, 90) of a node.
  StatePtr angles;
  vis_StateDef(angles, 18, 1, 0, 1);
  const double rv[3] = {0, 0, 90};
  vis_StateSetDatadv(angles, 2, rv);
  vis_StateDef(st, 18, 1, 0, 1);
  vis_StateSetSystem(st, 2);
  {
    ErrorRecorder errors;
    DirCos(2);
    EXPECT_EQ(errors.Last(), (kittest::Report{"vis_StateDirCos", 5, "State RotAng object"}));
    EXPECT_EQ(vis_StateError(st), 5);
  }
  vis_StateSetObject(st, 2091, angles);
  // The same call succeeds once the angles are attached. The 90 is read as degrees, and the matrix
  // is the transpose of the axes that Turned(90) passes.
  const auto r = DirCos(2);
  const std::vector<double> want = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(r[size_t(k)], want[size_t(k)], 1e-7);
}

TEST_F(StateTransform, ElementSystemsFromElementDataAndDirectionCosines)
{
  // Element 3 carries kind -18 with the rotation vector of its element data,
  // element 4 kind -6 read from a state of direction cosines, element 1 a
  // kind past the table.
  vis_ConnectSetElemAssoc(model.connect, 4, 3, -18);
  vis_ConnectSetElemAssoc(model.connect, 4, 4, -6);
  vis_ConnectSetElemAssoc(model.connect, 4, 1, -40);
  vis_ElemDat* ed = vis_ElemDatBegin();
  vis_ElemDatDef(ed, 4, 4, 0, 1);
  vis_ElemDatSetObject(ed, 2070, model.gridfun);
  const double rv[3] = {0, 0, 90};
  vis_ElemDatSetDatadv(ed, 3, 0, rv);
  vsy_HashTable* data = vsy_HashTableBegin();
  vsy_HashTableInsert(data, 28, ed);
  StatePtr dc;
  vis_StateDef(dc, 4, 4, 0, 3);
  // A quarter turn about y. It differs from its own transpose and from the matrix of element 3, so
  // swapped indices or a mixed-up source would fail. Its entries are exact in single precision,
  // which permits the exact comparison below.
  const double turned[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
  vis_StateSetDatadv(dc, 4, turned);
  vis_StateDef(st, 4, 4, 0, 1);
  vis_StateSetSystem(st, 1);
  {
    // Neither source is attached yet, and each kind must name the one it lacks.
    ErrorRecorder errors;
    DirCos(3);
    EXPECT_EQ(errors.Last(),
              (kittest::Report{"vis_StateDirCos", 5, "HashTable of ElemDat object"}));
    DirCos(4);
    EXPECT_EQ(errors.Last(), (kittest::Report{"vis_StateDirCos", 5, "State of direction cosines"}));
  }
  vis_StateSetHashTable(st, 2540, data);
  vis_StateSetObject(st, 2090, dc);
  const auto a = DirCos(3);
  const std::vector<double> want = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(a[size_t(k)], want[size_t(k)], 1e-7);
  const auto b = DirCos(4);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(b[size_t(k)], float(turned[k]));
  // An unknown kind is no error: the element gets the identity.
  const auto c = DirCos(1);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(c[size_t(k)], k % 4 == 0 ? 1.0f : 0.0f);
  // An element system on a node state is refused.
  vis_StateDef(st, 18, 1, 0, 1);
  vis_StateSetSystem(st, 3);
  {
    ErrorRecorder errors;
    DirCos(1);
    EXPECT_EQ(errors.Last(),
              (kittest::Report{"vis_StateDirCos", 8, "Element material system applied to node"}));
  }
  // Inserting did not hand the element data to the table, so each is ended on its own.
  vsy_HashTableEnd(data);
  vis_ElemDatEnd(ed);
}

}  // namespace
