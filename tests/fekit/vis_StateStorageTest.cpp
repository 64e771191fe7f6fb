// Result states over the kit model: child points, sections and layers, face
// and edge states, complex parts, data flags, attached objects, parameters
// and the 64-bit offsets of very large states.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "KitModelFixture.h"
#include "KitTestSupport.h"
#include "vis/vis_State.h"
#include "vis/vis_StateFill_p.h"
#include "vis/vis_State_p.h"

namespace {

using kittest::ErrorRecorder;
using kittest::KitModel;
using kittest::Report;

class StateStorage : public testing::Test {
 protected:
  void SetUp() override { st = vis_StateBegin(); }
  void TearDown() override { vis_StateEnd(st); }
  std::vector<double> Get(int id)
  {
    int ndat = 0, npts = 0, nsec = 0;
    vis_StateDataNum(st, id, &ndat, &npts, &nsec);
    std::vector<double> v(size_t(ndat), -1);
    if (ndat > 0) vis_StateDatadv(st, 1, &id, v.data());
    return v;
  }
  std::vector<double> Ramp(size_t n, double base)
  {
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = base + double(i);
    return v;
  }
  KitModel model;
  vis_State* st = nullptr;
};

TEST_F(StateStorage, ElementNodeStateWithSections)
{
  // Hexahedra 1 and 2 have 8 nodes, quadrilaterals 3 and 4 have 4; sections
  // 3, 1, 2 and 0.
  for (int datatype : {0, 2}) {
    // All sections (the default selects the first).
    vis_StateSetSection(st, 0);
    vis_StateSetObject(st, 2070, model.gridfun);
    vis_StateDef(st, 4, 4, 1, datatype);
    const int secs[4] = {3, 1, 2, 0};
    for (int id = 1; id <= 4; ++id) vis_StateSetDataSect(st, id, secs[id - 1]);
    const int ncomp = datatype == 0 ? 1 : 6;
    const std::vector<double> e1 = Ramp(size_t(24 * ncomp), 1), e3 = Ramp(size_t(8 * ncomp), 100);
    vis_StateSetDatadv(st, 1, e1.data());
    vis_StateSetDatadv(st, 3, e3.data());
    int maxdat = 0, maxpts = 0, maxsects = 0;
    vis_StateDataDims(st, &maxdat, &maxpts, &maxsects);
    // A tensor state reserves nine values per point for the principal
    // directions although it stores six.
    EXPECT_EQ(maxdat, datatype == 0 ? 24 : 3 * 8 * 9);
    EXPECT_EQ(maxpts, 8);
    EXPECT_EQ(maxsects, 3);
    EXPECT_EQ(Get(1), e1);
    EXPECT_EQ(Get(3), e3);
    EXPECT_EQ(Get(2), std::vector<double>(size_t(8 * ncomp), 0));
    EXPECT_TRUE(Get(4).empty());
    // Section selection: the second section, the last, and one beyond the
    // element's sections (no section in the count, so nothing delivered).
    vis_StateSetSection(st, 2);
    EXPECT_EQ(Get(1), std::vector<double>(e1.begin() + 8 * ncomp, e1.begin() + 16 * ncomp));
    vis_StateSetSection(st, -2);
    EXPECT_EQ(Get(1), std::vector<double>(e1.begin() + 16 * ncomp, e1.end()));
    EXPECT_EQ(Get(3), std::vector<double>(e3.begin() + 4 * ncomp, e3.end()));
    vis_StateSetSection(st, 3);
    int ndat = -1, npts = -1, nsec = -1;
    vis_StateDataNum(st, 3, &ndat, &npts, &nsec);
    EXPECT_EQ(nsec, 0);
    EXPECT_EQ(ndat, 0);
    const int three = 3;
    {
      // A list sized exactly from the counts: elements 3 and 2 lack the
      // third section, so only element 1's values arrive, at the start.
      const int ids[3] = {3, 1, 2};
      size_t total = 0;
      for (int id : ids) {
        vis_StateDataNum(st, id, &ndat, &npts, &nsec);
        total += size_t(ndat);
      }
      const std::vector<double> want(e1.begin() + 16 * ncomp, e1.end());
      ASSERT_EQ(total, want.size());
      std::vector<double> dv(total);
      vis_StateDatadv(st, 3, ids, dv.data());
      EXPECT_EQ(dv, want);
      std::vector<float> fv(total);
      vis_StateData(st, 3, ids, fv.data());
      EXPECT_EQ(std::vector<double>(fv.begin(), fv.end()), want);
    }
    int stat = -1;
    vis_StateDataStat(st, 1, &three, &stat);
    EXPECT_EQ(stat, 0);
    int count = -1;
    vis_StateNumDataStat(st, &count);
    EXPECT_EQ(count, 1);
    vis_StateSetSection(st, 0);
    vis_StateNumDataStat(st, &count);
    EXPECT_EQ(count, 2);
    // Section counts are fixed once the storage is sized.
    ErrorRecorder rec;
    vis_StateSetDataSect(st, 2, 4);
    EXPECT_EQ(rec.Last(),
              (Report{"vis_StateSetDataSect", 8, "Number of sections redefined, id= 2"}));
    EXPECT_EQ(vis_StateError(st), 8);
  }
}

TEST_F(StateStorage, IntegrationPointsAndGridFunctionChecks)
{
  vis_ConnectSetNumEIP(model.connect, 1, 2);
  vis_ConnectSetNumEIP(model.connect, 2, 8);
  vis_ConnectSetNumEIP(model.connect, 3, 1);
  vis_ConnectSetNumEIP(model.connect, 4, 4);
  ErrorRecorder rec;
  vis_StateDef(st, 4, 4, 12, 1);
  // Child points need the mesh.
  vis_StateClear(st);
  EXPECT_EQ(rec.Last(), (Report{"vis_StateClear", 5, "GridFun object"}));
  EXPECT_EQ(vis_StateError(st), 5);
  const double v[6] = {1, 2, 3, 4, 5, 6};
  vis_StateSetDatadv(st, 1, v);
  EXPECT_EQ(rec.Last().code, 5);
  vis_StateError(st);
  vis_StateSetObject(st, 2070, model.gridfun);
  vis_StateSetDatadv(st, 1, v);
  EXPECT_EQ(Get(1), std::vector<double>(v, v + 6));
  EXPECT_EQ(Get(2).size(), 24u);
  int maxdat = 0, maxpts = 0, maxsects = 0;
  vis_StateDataDims(st, &maxdat, &maxpts, &maxsects);
  EXPECT_EQ(maxpts, 8);
  // A node state whose count differs from the mesh.
  vis_StateDef(st, 17, 1, 0, 0);
  vis_StateClear(st);
  EXPECT_EQ(rec.Last(), (Report{"vis_StateClear", 8, "Entity number mismatch"}));
}

TEST_F(StateStorage, ComplexPartsAndClearing)
{
  vis_StateDef(st, 3, 1, 0, 1);
  const float re[3] = {1, 2, 3};
  vis_StateSetData(st, 1, re);
  // Switching to pairs adds a zero imaginary part at the next store.
  vis_StateSetComplexMode(st, 5);
  int complex = 0;
  vis_StateGetComplex(st, &complex);
  EXPECT_EQ(complex, 1);
  EXPECT_EQ(Get(1), (std::vector<double>{1, 0, 2, 0, 3, 0}));
  const float pairs[6] = {4, -4, 5, -5, 6, -6};
  vis_StateSetData(st, 2, pairs);
  EXPECT_EQ(Get(2), (std::vector<double>(pairs, pairs + 6)));
  // Mode 3 stores and reads the imaginary parts only; mode 1 the real ones.
  vis_StateSetComplexMode(st, 3);
  const double im[3] = {7, 8, 9};
  vis_StateSetDatadv(st, 1, im);
  EXPECT_EQ(Get(1), (std::vector<double>{7, 8, 9}));
  vis_StateSetComplexMode(st, 1);
  EXPECT_EQ(Get(1), (std::vector<double>{1, 2, 3}));
  // Marked complex until defined anew.
  vis_StateGetComplex(st, &complex);
  EXPECT_EQ(complex, 1);
  vis_StateSetComplexMode(st, 5);
  vis_StateClearData(st, 2);
  EXPECT_EQ(Get(2), std::vector<double>(6, 0));
  const int two = 2;
  int stat = -1;
  vis_StateDataStat(st, 1, &two, &stat);
  EXPECT_EQ(stat, 0);
  vis_StateDef(st, 3, 1, 0, 1);
  vis_StateGetComplex(st, &complex);
  EXPECT_EQ(complex, 0);
}

TEST_F(StateStorage, ArrayStoresSkipMarkedEntities)
{
  vis_StateDef(st, 3, 4, 0, 1);
  const float old[3] = {9, 9, 9};
  vis_StateSetData(st, 2, old);
  uint32_t all = 0xffffffffu;
  float skip;
  std::memcpy(&skip, &all, sizeof skip);
  const float buf[9] = {1, 2, 3, skip, 0, 0, 7, 8, 9};
  vis_StateSetDataArray(st, 0, nullptr, buf);
  EXPECT_EQ(Get(1), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(Get(2), (std::vector<double>{9, 9, 9}));
  EXPECT_EQ(Get(3), (std::vector<double>{7, 8, 9}));
  // Scalars: marks in either half of a pair of entries and in the last one.
  vis_StateDef(st, 5, 1, 0, 0);
  for (int id = 1; id <= 5; ++id) {
    const double old = -id;
    vis_StateSetDatadv(st, id, &old);
  }
  for (int marked : {1, 2, 5}) {
    float scal[5] = {10, 20, 30, 40, 50};
    scal[marked - 1] = skip;
    vis_StateSetDataArray(st, 0, nullptr, scal);
    for (int id = 1; id <= 5; ++id)
      // A marked entity keeps what it held: -1 at first, later the earlier
      // rounds' 10 * id.
      EXPECT_EQ(Get(id)[0], id == marked && marked == 1 ? -1.0 : 10.0 * id) << marked << " " << id;
  }
  // Scalars beyond the blocks the store moves whole: a mark at either end of a block,
  // inside one and in the entries after the last block; an unset entity stays unset,
  // and every other value arrives bit for bit (a signalling NaN pattern too).
  const uint32_t nanBits = 0x7fa00001u;
  float nan;
  std::memcpy(&nan, &nanBits, sizeof nan);
  for (int marked : {1, 8, 9, 12, 16, 17, 21}) {
    vis_StateDef(st, 21, 1, 0, 0);
    std::vector<float> scal(21);
    for (int i = 0; i < 21; ++i) scal[size_t(i)] = float(i + 1) * 0.25f;
    scal[10] = nan;
    scal[size_t(marked - 1)] = skip;
    vis_StateSetDataArray(st, 0, nullptr, scal.data());
    for (int id = 1; id <= 21; ++id) {
      int stat = -1;
      vis_StateDataStat(st, 1, &id, &stat);
      EXPECT_EQ(stat, id == marked ? 0 : 1) << marked << " " << id;
      if (id == marked) continue;
      float got = 0;
      vis_StateData(st, 1, &id, &got);
      uint32_t gotBits, wantBits;
      std::memcpy(&gotBits, &got, sizeof got);
      std::memcpy(&wantBits, &scal[size_t(id - 1)], sizeof wantBits);
      EXPECT_EQ(gotBits, wantBits) << marked << " " << id;
    }
  }
  vis_StateDef(st, 3, 4, 0, 1);
  vis_StateSetDataArray(st, 0, nullptr, buf);
  // Listed entities, in the order given; one outside the state refuses all.
  const int ids[2] = {3, 1};
  vis_StateSetDataArray(st, 2, ids, buf);
  EXPECT_EQ(Get(3), (std::vector<double>{1, 2, 3}));
  ErrorRecorder rec;
  const int bad[2] = {1, 4};
  vis_StateSetDataArray(st, 2, bad, old);
  EXPECT_EQ(rec.Last(), (Report{"vis_StateSetDataArray", 1, "ix[1]= 4"}));
  EXPECT_EQ(Get(1), (std::vector<double>{1, 2, 3}));
}

// The storage handed to a file library: filled in one go it stores what an
// array store of the same buffer would; read in one go it is what the
// entity queries deliver; states of other kinds are not handed out.
TEST_F(StateStorage, StorageFilledAndReadInOneGo)
{
  uint32_t all = 0xffffffffu;
  float skip;
  std::memcpy(&skip, &all, sizeof skip);
  const float buf[12] = {1, 2, 3, skip, 5, 6, 7, 8, 9, 10, 11, 12};
  vis_State* ref = vis_StateBegin();
  vis_StateDef(ref, 4, 1, 0, 1);
  vis_StateSetDataArray(ref, 0, nullptr, buf);
  vis_StateDef(st, 4, 1, 0, 1);
  float* fill = vis_state::FillValues(st, "test");
  ASSERT_NE(fill, nullptr);
  std::memcpy(fill, buf, sizeof buf);
  vis_state::FinishFill(st);
  const int ids[4] = {1, 2, 3, 4};
  int stat[4] = {}, want[4] = {};
  vis_StateDataStat(st, 4, ids, stat);
  vis_StateDataStat(ref, 4, ids, want);
  EXPECT_EQ(std::vector<int>(stat, stat + 4), std::vector<int>(want, want + 4));
  for (int id = 1; id <= 4; ++id) {
    std::vector<float> a(3), b(3);
    vis_StateData(st, 1, &id, a.data());
    vis_StateData(ref, 1, &id, b.data());
    EXPECT_EQ(a, b) << id;
  }
  EXPECT_EQ(Get(2), (std::vector<double>{0, 0, 0}));
  // Read in one go: the storage of entities 1..4, as the queries give them
  // for runs of ids, repeated ids and ids out of order.
  const auto* stored = static_cast<const float*>(vis_state::StoredValues(st, 2));
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(vis_state::StoredValues(st, 4), nullptr);
  const int mixed[6] = {3, 4, 1, 1, 2, 4};
  std::vector<float> got(18);
  vis_StateData(st, 6, mixed, got.data());
  for (int i = 0; i < 6; ++i)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(got[size_t(3 * i + c)], stored[3 * (mixed[i] - 1) + c]) << i << " " << c;
  // Imaginary parts never stored read 0 in runs as well.
  vis_StateSetComplexMode(st, 3);
  std::vector<float> imag(18, -1.0f);
  vis_StateData(st, 6, mixed, imag.data());
  EXPECT_EQ(imag, std::vector<float>(18, 0.0f));
  EXPECT_EQ(vis_state::StoredValues(st, 2), nullptr);
  // Other kinds: double storage, sections, element nodes, a sized state.
  vis_StatePre(st, 4);
  vis_StateDef(st, 4, 1, 0, 1);
  EXPECT_EQ(vis_state::FillValues(st, "test"), nullptr);
  vis_StatePre(st, 2);
  vis_StateDef(st, 4, 4, 0, 0);
  vis_StateSetDataSect(st, 1, 2);
  EXPECT_EQ(vis_state::FillValues(st, "test"), nullptr);
  vis_StateSetObject(st, 2070, model.gridfun);
  vis_StateDef(st, 4, 4, 1, 0);
  EXPECT_EQ(vis_state::FillValues(st, "test"), nullptr);
  vis_StateDef(st, 4, 1, 0, 0);
  const float one = 1.0f;
  vis_StateSetData(st, 1, &one);
  EXPECT_EQ(vis_state::FillValues(st, "test"), nullptr);
  vis_StateEnd(ref);
}

// A run of ids read in the other precision than the storage's gives, bit for
// bit, what the ids read one at a time give: single values widened, double
// values narrowed with their tiny magnitudes cleared and their huge ones
// turned infinite.
TEST_F(StateStorage, RunsReadInTheOtherPrecisionMatchOneByOne)
{
  const double values[12] = {1.5,    -2.25, 1e-40, -1e-40, 1e300, -1e300,
                             3.0e38, 7.0,   1e-30, 0.0,    -0.0,  12.0};
  const int ids[4] = {1, 2, 3, 4};
  for (int pre : {2, 4}) {
    SCOPED_TRACE(pre);
    vis_StatePre(st, pre);
    vis_StateDef(st, 4, 1, 0, 1);
    for (int id = 1; id <= 4; ++id) vis_StateSetDatadv(st, id, &values[3 * (id - 1)]);
    std::vector<double> rund(12, -1), oned(12, -1);
    std::vector<float> runf(12, -1), onef(12, -1);
    vis_StateDatadv(st, 4, ids, rund.data());
    vis_StateData(st, 4, ids, runf.data());
    for (int i = 0; i < 4; ++i) {
      vis_StateDatadv(st, 1, &ids[i], &oned[size_t(3 * i)]);
      vis_StateData(st, 1, &ids[i], &onef[size_t(3 * i)]);
    }
    EXPECT_EQ(std::memcmp(rund.data(), oned.data(), 12 * sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(runf.data(), onef.data(), 12 * sizeof(float)), 0);
    if (pre == 4) {
      EXPECT_EQ(runf[2], 0.0f);
      EXPECT_TRUE(std::isinf(runf[4]) && runf[4] > 0);
      EXPECT_EQ(rund[4], 1e300);
    } else {
      EXPECT_EQ(rund[0], 1.5);
      EXPECT_EQ(rund[1], -2.25);
    }
  }
}

TEST_F(StateStorage, FaceAndEdgeStates)
{
  // Faces and edges of the hexahedra: per face or edge values (child type
  // 0) and per node (child type 1, four nodes per face, two per edge).
  for (int parent : {3, 2})
    for (int child : {0, 1}) {
      SCOPED_TRACE(testing::Message() << parent << " " << child);
      vis_StateSetObject(st, 2070, model.gridfun);
      vis_StateDef(st, 4, parent, child, 0);
      const int f1[2] = {2, 5}, f2[1] = {6};
      vis_StateSetDataEnt(st, 1, 2, f1);
      vis_StateSetDataEnt(st, 2, 1, f2);
      const size_t per = child == 1 ? (parent == 3 ? 4 : 2) : 1;
      const std::vector<double> v1 = Ramp(2 * per, 10), v2 = Ramp(per, 50);
      vis_StateSetDatadv(st, 1, v1.data());
      vis_StateSetDatadv(st, 2, v2.data());
      EXPECT_EQ(Get(1), v1);
      EXPECT_EQ(Get(2), v2);
      int n = 0, nos[6] = {0};
      vis_StateDataEnt(st, 1, &n, nos);
      EXPECT_EQ(n, 2);
      EXPECT_EQ(nos[1], 5);
      int stat = -1;
      vis_StateDataStatElemEnt(st, 1, 5, &stat);
      EXPECT_EQ(stat, 1);
      vis_StateDataStatElemEnt(st, 1, 3, &stat);
      EXPECT_EQ(stat, 0);
      // One face replaced on its own.
      const std::vector<double> f = Ramp(per, -7);
      vis_StateSetDataElemEntdv(st, 1, 5, f.data());
      std::vector<double> want(v1.begin(), v1.begin() + long(per));
      want.insert(want.end(), f.begin(), f.end());
      EXPECT_EQ(Get(1), want);
      vis_StateClearData(st, 1);
      EXPECT_EQ(Get(1), std::vector<double>(2 * per, 0));
      // A face flagged after the first store counts in the sizes.
      int maxdat = 0, maxpts = 0, maxsects = 0;
      vis_StateDataDims(st, &maxdat, &maxpts, &maxsects);
      EXPECT_EQ(maxdat, int(2 * per));
      const int more[3] = {1, 3, 4};
      vis_StateSetDataEnt(st, 2, 3, more);
      vis_StateDataDims(st, &maxdat, &maxpts, &maxsects);
      EXPECT_EQ(maxdat, int(4 * per));
    }
  // A mesh detached after the values were stored: the faces cannot be
  // walked any more, and nothing is read or written past the buffers.
  ErrorRecorder rec;
  vis_StateSetObject(st, 2070, nullptr);
  int ndat = -1, npts = -1, nsec = -1;
  vis_StateDataNum(st, 2, &ndat, &npts, &nsec);
  EXPECT_EQ(rec.Last(), (Report{"vis_StateDataNum", 5, ""}));
  EXPECT_EQ(ndat, 0);
  double none = -1;
  const int two = 2;
  vis_StateDatadv(st, 1, &two, &none);
  EXPECT_EQ(none, -1);
  vis_StateDef(st, 4, 4, 0, 0);
  const int one = 1;
  vis_StateSetDataEnt(st, 1, 1, &one);
  EXPECT_EQ(rec.Last(),
            (Report{"vis_StateSetDataEnt", 8, "ElemEnt specified for non-face/edge state"}));
}

TEST_F(StateStorage, SixtyFourBitOffsets)
{
  // A lowered limit shows the switch to 64-bit offsets in the middle of the
  // sizing; the values read back unchanged either way.
  const int64_t keep = vis_state::longOffsetLimit;
  for (int64_t limit : {int64_t(2000000000), int64_t(10)}) {
    vis_state::longOffsetLimit = limit;
    vis_StateSetObject(st, 2070, model.gridfun);
    vis_StateDef(st, 4, 4, 1, 1);
    std::vector<std::vector<double>> vals;
    for (int id = 1; id <= 4; ++id) {
      vals.push_back(Ramp(id <= 2 ? 24 : 12, 100.0 * id));
      vis_StateSetDatadv(st, id, vals.back().data());
    }
    for (int id = 1; id <= 4; ++id) EXPECT_EQ(Get(id), vals[size_t(id - 1)]) << limit;
  }
  vis_state::longOffsetLimit = keep;
}

TEST_F(StateStorage, LayersAndPositions)
{
  vis_StateDef(st, 3, 4, 0, 0);
  vis_StateSetDataSect(st, 1, 6);
  vis_StateSetDataLayPos(st, 1, 3);
  vis_StateSetDataSect(st, 2, 5);
  vis_StateSetDataLayPos(st, 2, 11);
  int codes[6], numbers[6];
  vis_StateDataLayers(st, 1, codes, numbers);
  EXPECT_EQ(std::vector<int>(codes, codes + 6), (std::vector<int>{7, 1, 8, 7, 1, 8}));
  EXPECT_EQ(std::vector<int>(numbers, numbers + 6), (std::vector<int>{1, 1, 1, 2, 2, 2}));
  vis_StateDataLayers(st, 2, codes, numbers);
  EXPECT_EQ(std::vector<int>(codes, codes + 5), (std::vector<int>{7, 9, 1, 10, 8}));
  vis_StateDataLayers(st, 3, codes, numbers);
  EXPECT_EQ(codes[0], 0);
  EXPECT_EQ(numbers[0], 1);
  int flag = 0;
  vis_StateGetLayerFlag(st, &flag);
  EXPECT_EQ(flag, 1);
  // Stored codes win over the position.
  const int c[5] = {4, 4, 4, 4, 4}, nb[5] = {1, 2, 3, 4, 5};
  vis_StateSetDataLayers(st, 2, c, nb);
  vis_StateDataLayers(st, 2, codes, numbers);
  EXPECT_EQ(codes[4], 4);
  EXPECT_EQ(numbers[4], 5);
  // All elements at once: position 2 with 4 sections, a plain element, and
  // position 5 with 2 sections, with their packed codes.
  vis_StateDef(st, 3, 4, 0, 0);
  const int packed[3] = {(2 << 24) | 4, 0, (5 << 24) | 2};
  const int layer[6] = {(7 << 24) | 1, (8 << 24) | 1, (7 << 24) | 2,
                        (8 << 24) | 2, (7 << 24) | 1, (1 << 24) | 1};
  vis_StateSetSectLayers(st, packed, layer);
  const int ids[3] = {1, 2, 3};
  int ns[3], lp[3];
  vis_StateDataSect(st, 3, ids, ns);
  vis_StateDataLayPos(st, 3, ids, lp);
  EXPECT_EQ(std::vector<int>(ns, ns + 3), (std::vector<int>{4, 1, 2}));
  EXPECT_EQ(std::vector<int>(lp, lp + 3), (std::vector<int>{2, 0, 5}));
  vis_StateDataLayers(st, 3, codes, numbers);
  EXPECT_EQ(codes[1], 1);
  ErrorRecorder rec;
  vis_StateDef(st, 3, 1, 0, 0);
  vis_StateSetDataSect(st, 1, 2);
  EXPECT_EQ(rec.Last(),
            (Report{"vis_StateSetDataSect", 8, "Section specified for non-element state"}));
  vis_StateDef(st, 3, 4, 0, 0);
  vis_StateSetDataLayers(st, 1, c, nb);
  EXPECT_EQ(rec.Last(), (Report{"vis_StateSetDataLayers", 8, "Number of sections not defined"}));
  vis_StateSetDataSect(st, 4, 1);
  EXPECT_EQ(rec.Last(), (Report{"vis_StateSetDataSect", 1, "id= 4, nsecs= 1"}));
  vis_StateSetDataLayPos(st, 1, -1);
  EXPECT_EQ(rec.Last(), (Report{"vis_StateSetDataLayPos", 1, "id= 1, laypos= -1"}));
}

TEST_F(StateStorage, ObjectsParametersAndChecks)
{
  int marker = 0;
  for (int type : {2070, 2090, 2091, 2110, 2580}) {
    vis_StateSetObject(st, type, &marker);
    void* back = nullptr;
    vis_StateGetObject(st, type, &back);
    EXPECT_EQ(back, &marker) << type;
  }
  vis_StateSetObject(st, 2070, nullptr);
  for (int type : {2100, 2540}) {
    vis_StateSetHashTable(st, type, &marker);
    void* back = nullptr;
    vis_StateGetHashTable(st, type, &back);
    EXPECT_EQ(back, &marker);
  }
  ErrorRecorder rec;
  const struct {
    int type, value;
    Report report;
  } params[] = {
      {16, 8, {"vis_StateSetParami", 1, "iparam= 8"}},
      {16, 26, {"vis_StateSetParami", 1, "iparam= 26"}},
      {6, 14, {"vis_StateSetParami", 2, "iparam= 14"}},
      {7, 13, {"vis_StateSetParami", 2, "iparam= 13"}},
      {18, 21, {"vis_StateSetParami", 2, "iparam= 21"}},
      {1, 0, {"vis_StateSetParami", 2, "type= 1"}},
  };
  for (const auto& k : params) {
    vis_StateSetParami(st, k.type, k.value);
    EXPECT_EQ(rec.Last(), k.report);
    EXPECT_EQ(vis_StateError(st), k.report.code);
  }
  rec.Clear();
  for (int type : {2, 3, 4, 5, 15, 17}) vis_StateSetParami(st, type, 1);
  vis_StateSetParami(st, 6, 13);
  vis_StateSetParami(st, 7, 14);
  vis_StateSetParami(st, 16, 25);
  vis_StateSetParami(st, 18, 20);
  EXPECT_EQ(rec.Count(), 0u);
  vis_StateSetObject(st, 2080, &marker);
  EXPECT_EQ(rec.Last(), (Report{"vis_StateSetObject", 3, "objecttype= 2080"}));
  void* out = nullptr;
  vis_StateGetHashTable(st, 2070, &out);
  EXPECT_EQ(rec.Last(), (Report{"vis_StateGetHashTable", 3, "type= 2070"}));

  vis_StateDef(st, 5, 4, 0, 2);
  int code = 0;
  EXPECT_EQ(vis_StateCheck(st, 5, 4, 0, 2, &code), 0);
  EXPECT_EQ(vis_StateCheck(st, 0, 0, 0, 9, &code), 0);
  EXPECT_EQ(vis_StateCheck(st, 6, 4, 0, 2, &code), 1);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(vis_StateCheck(st, 5, 4, 0, 1, &code), 1);
  vis_StateSetDerive(st, 338);
  EXPECT_EQ(vis_StateCheck(st, 5, 4, 0, 0, &code), 0);
  EXPECT_EQ(vis_StateCheck(nullptr, 5, 4, 0, 0, &code), 1);
  EXPECT_EQ(code, 5);
}

}  // namespace
