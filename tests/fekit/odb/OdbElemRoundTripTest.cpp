// Element states written into a new output database and read back from it: stresses of two
// hexahedra, the forces and moments of a shell and of a beam. What the database can hold comes back as written, in the kit's component
// order; a beam's components the database has no place for come back as 0.
#include "OdbLibraryFixture.h"
#include "OdbScannedDataset.h"
#include "OdbWriterModel.h"
#include "fekit/KitTestSupport.h"
#include "vdm/vdm_ABALib.h"
#include "vis/vis_Connect.h"
#include "vis/vis_EProp.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using odbtest::WriterModel;

// Two hexahedra (labels 1001, 1002), a shell of one section point (2001), a beam with a
// profile (3001).
void ElemTripModel(WriterModel& m)
{
  const float hex[12][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1},
                            {1, 1, 1}, {0, 1, 1}, {0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}};
  for (int i = 0; i < 12; ++i) m.Node(101 + i, hex[i][0], hex[i][1], hex[i][2]);
  m.Element({7, 2, 1, 1, 0, {1, 2, 3, 4, 5, 6, 7, 8}, 1001});
  m.Element({7, 2, 1, 1, 0, {5, 6, 7, 8, 9, 10, 11, 12}, 1002});
  m.Node(201, 5, 0, 0);
  m.Node(202, 6, 0, 0);
  m.Node(203, 6, 1, 0);
  m.Node(204, 5, 1, 0);
  vis_EProp* shell = m.Property(11, 2);
  vis_EPropSetValuei(shell, 89, 0);
  vis_EPropSetValuei(shell, 96, 1);
  vis_EPropSetValuei(shell, 100, 1);
  vis_EPropSetValued(shell, 7, 0.1);
  m.Element({3, 2, 2, 11, 0, {13, 14, 15, 16}, 2001});
  m.Node(301, 0, 5, 0);
  m.Node(302, 1, 5, 0);
  vis_EProp* beam = m.Property(30, 4);
  const double p1[4] = {0.5, 0.25, 0.5, 0.25}, p4[4] = {-0.5, -0.25, -0.5, -0.25};
  vis_EPropSetValuedv(beam, 30, p1);
  vis_EPropSetValuedv(beam, 33, p4);
  m.Element({1, 2, 4, 30, 0, {17, 18}, 3001});
}

// A state of element values (child 1: at the element's nodes) of result type rtype in frame
// id2 of the first step.
struct ElemTripState {
  vis_RProp* rp = vis_RPropBegin();
  vis_State* st = vis_StateBegin();
  ElemTripState(vis_GridFun* gf, int child, int dtype, int rtype, int id2)
  {
    vis_StateSetObject(st, 2070, gf);
    vis_StateDef(st, 4, 4, child, dtype);
    vis_RPropDef(rp, 4, child);
    vis_RPropSetType(rp, rtype);
    vis_RPropSetIds(rp, 1, id2, 0);
    vis_RPropSetValuec(rp, 18, "Loading");
  }
  ~ElemTripState()
  {
    vis_StateEnd(st);
    vis_RPropEnd(rp);
  }
  ElemTripState(const ElemTripState&) = delete;
  ElemTripState& operator=(const ElemTripState&) = delete;
};

std::vector<double> ElemTripValues(int n, double base)
{
  std::vector<double> v;
  for (int i = 0; i < n; ++i) v.push_back(base + 0.5 * i);
  return v;
}

class OdbElemRoundTrip : public odbtest::OdbLibraries {};

TEST_F(OdbElemRoundTrip, ElementStatesReadBackAsWritten)
{
  kittest::ErrorRecorder errors;
  WriterModel m;
  ElemTripModel(m);
  vdm_ABALib* w = Lib(2);
  vdm_ABALibOpen(w, 0, "elemtrip.odb", 8);
  vdm_ABALibWriteModel(w, m.Model());
  vis_GridFun* gf = m.GridFun();
  const std::vector<double> hex1 = ElemTripValues(6, 10), hex2 = ElemTripValues(6, 20);
  const std::vector<double> shellRes = ElemTripValues(8, 3), beamRes = ElemTripValues(8, 9);
  {
    ElemTripState s(gf, 0, 2, 35, 1);
    vis_StateSetDatadv(s.st, 1, hex1.data());
    vis_StateSetDatadv(s.st, 2, hex2.data());
    vdm_ABALibWriteState(w, s.rp, s.st);
    ElemTripState r(gf, 0, 5, 94, 1);
    vis_StateSetDatadv(r.st, 3, shellRes.data());
    vis_StateSetDatadv(r.st, 4, beamRes.data());
    vdm_ABALibWriteState(w, r.rp, r.st);
  }
  ASSERT_EQ(errors.Count(), 0u) << errors.Last();
  vdm_ABALibClose(w);

  vdm_ABALib* p = Lib(1);
  vdm_ABALibOpen(p, 0, "elemtrip.odb", 8);
  ASSERT_EQ(p->frame.open, 8);
  ASSERT_EQ(errors.Count(), 0u) << errors.Last();
  vis_Connect* back = nullptr;
  vdm_ABALibGetConnect(p, &back);
  ASSERT_NE(back, nullptr);
  int ne = 0;
  vis_ConnectNumber(back, 4, &ne);
  auto elemOf = [&](int label) {
    for (int e = 1; e <= ne; ++e) {
      int l = 0;
      vis_ConnectElemAssoc(back, 10, 1, &e, &l);
      if (l == label) return e;
    }
    return 0;
  };
  // The element's values by a column read of it alone.
  auto valuesOf = [&](int idst, int label) {
    char name[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_ABALibInqDataset(p, idst, name, &lrec, &nrow, &ncol, &type);
    std::vector<float> buffer(std::size_t(lrec), -7.0f);
    const int col = elemOf(label);
    std::vector<int64_t> offsets(2, 77);
    vdm_ABALibReadDatasetCols(p, idst, 1, &col, buffer.data(), offsets.data());
    std::vector<double> out;
    if (offsets[0] < 0) return out;
    for (int64_t i = offsets[0]; i < offsets[1]; ++i) out.push_back(buffer[std::size_t(i)]);
    return out;
  };
  const int stress = odbtest::ScannedDataset(p, "S", 2000);
  ASSERT_GE(stress, 0);
  EXPECT_EQ(valuesOf(stress, 1001), hex1);
  EXPECT_EQ(valuesOf(stress, 1002), hex2);
  const int resultants = odbtest::ScannedDataset(p, "SF", 2000);
  ASSERT_GE(resultants, 0);
  EXPECT_EQ(valuesOf(resultants, 2001), shellRes);
  std::vector<double> beamBack = beamRes;
  beamBack[6] = beamBack[7] = 0.0;  // a beam's last two components are not stored
  EXPECT_EQ(valuesOf(resultants, 3001), beamBack);
  EXPECT_EQ(errors.Count(), 0u) << errors.Last();
}

}  // namespace
