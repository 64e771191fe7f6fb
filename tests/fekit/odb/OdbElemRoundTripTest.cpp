// Element states written into a new output database and read back from it: stresses of the
// writer tests' two hexahedra, the forces and moments of a shell and of a beam, and
// element-node stresses of a hexahedron, a wedge, a hexahedron collapsed onto repeated nodes
// and a nine-node shell. What the database can hold comes back as written, in the kit's component order;
// a beam's components the database has no place for come back as 0.
#include "OdbLibraryFixture.h"
#include "OdbResultDatasets.h"
#include "OdbStateLoader.h"
#include "OdbWriterModel.h"
#include "fekit/KitTestSupport.h"
#include "vdm/vdm_ABALib.h"
#include "vis/vis_Connect.h"
#include "vis/vis_State.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using odbtest::WriterModel;
using odbtest::WriterState;
using odbtest::WriterValues;

class OdbElemRoundTrip : public odbtest::OdbLibraries {
 protected:
  // The written database closed and opened again by a reading library; its connectivity
  // and element count, NULL when it did not open.
  vis_Connect* Reopen(vdm_ABALib* w, const char* path, int* nback)
  {
    vdm_ABALibClose(w);
    reader = Lib(1);
    vdm_ABALibOpen(reader, 0, path, 8);
    vis_Connect* back = nullptr;
    if (reader->frame.open == 8) vdm_ABALibGetConnect(reader, &back);
    *nback = 0;
    if (back) vis_ConnectNumber(back, 4, nback);
    return back;
  }
  vdm_ABALib* reader = nullptr;
};

TEST_F(OdbElemRoundTrip, ElementStatesReadBackAsWritten)
{
  kittest::ErrorRecorder errors;
  WriterModel m;
  odbtest::WriterBigModel(m);
  vdm_ABALib* w = Lib(2);
  vdm_ABALibOpen(w, 0, "elemtrip.odb", 8);
  vdm_ABALibWriteModel(w, m.Model());
  vis_GridFun* gf = m.GridFun();
  const std::vector<double> hex1 = WriterValues(6, 10), hex2 = WriterValues(6, 20);
  const std::vector<double> shellRes = WriterValues(8, 3), beamRes = WriterValues(8, 9);
  const int ne = odbtest::kBigElems;
  {
    // Elements 1 and 2 are the hexahedra, 3 the first shell, 9 the beam with a profile.
    WriterState s(gf, ne, 4, 0, 2, 35, 1, 1);
    s.Text(18, "Loading");
    s.Set(1, hex1);
    s.Set(2, hex2);
    vdm_ABALibWriteState(w, s.rp, s.st);
    WriterState r(gf, ne, 4, 0, 5, 94, 1, 1);
    r.Text(18, "Loading");
    r.Set(3, shellRes);
    r.Set(9, beamRes);
    vdm_ABALibWriteState(w, r.rp, r.st);
  }
  ASSERT_EQ(errors.Count(), 0u) << errors.Last();
  int nback = 0;
  vis_Connect* back = Reopen(w, "elemtrip.odb", &nback);
  ASSERT_TRUE(back && errors.Count() == 0) << errors.Last();
  vdm_ABALib* p = reader;
  auto elemOf = [&](int label) {
    for (int e = 1; e <= nback; ++e) {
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

// The element-node stress written for component k at place j of the element labelled
// label: every value its own, all exact in single precision.
double ElemTripNodeValue(int label, int j, int k)
{
  return 10.0 * label + j + 0.125 * k;
}

// Element-node stresses of four elements of three types in one state: the hexahedron and
// the hexahedron collapsed onto two repeated nodes share a block, the wedge and the
// nine-node shell (whose nodes the database orders otherwise than the kit) have their own.
// Read back whole, by columns and through the library manager, every element holds its own
// values at its own nodes again, the repeated nodes' values in their places' order.
TEST_F(OdbElemRoundTrip, ElementNodeStressesReadBackAtTheirNodes)
{
  kittest::ErrorRecorder errors;
  WriterModel m;
  const float x[12][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1},
                          {1, 1, 1}, {0, 1, 1}, {0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}};
  int nodeLabels[21] = {501, 503, 502, 505, 504, 507, 506, 508, 510, 509, 511, 512};
  for (int i = 0; i < 12; ++i) m.Node(nodeLabels[i], x[i][0], x[i][1], x[i][2]);
  for (int i = 12; i < 21; ++i) {  // the shell's, row by row
    nodeLabels[i] = 601 + i;
    m.Node(nodeLabels[i], float(i % 3), float(i / 3), 5.0f);
  }
  struct TripElem {
    int label, shape, maxi, feature;
    std::vector<int> nodes;  // node indices
  };
  // In kit index order the collapsed hexahedron comes after the wedge; the database's
  // group order puts it with the other hexahedron.
  const TripElem elems[4] = {{31, 7, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8}},
                             {33, 6, 2, 1, {5, 6, 7, 9, 10, 11}},
                             {32, 7, 2, 1, {5, 7, 8, 8, 9, 11, 12, 12}},
                             {34, 3, 3, 2, {13, 14, 15, 16, 17, 18, 19, 20, 21}}};
  for (const TripElem& e : elems)
    m.Element({e.shape, e.maxi, e.feature, e.feature, 0, e.nodes, e.label, e.maxi == 3 ? 3 : 0});
  vdm_ABALib* w = Lib(2);
  vdm_ABALibOpen(w, 0, "nodetrip.odb", 8);
  vdm_ABALibWriteModel(w, m.Model());
  std::map<int, std::vector<int>> placeLabels;  // element label: its node labels by place
  std::map<int, std::vector<double>> written;   // element label: its values by place
  {
    WriterState s(m.GridFun(), 4, 4, 1, 2, 35, 1, 1);
    s.Text(18, "Loading");
    for (int e = 1; e <= 4; ++e) {
      const TripElem& el = elems[e - 1];
      std::vector<double>& v = written[el.label];
      for (std::size_t j = 0; j < el.nodes.size(); ++j) {
        placeLabels[el.label].push_back(nodeLabels[el.nodes[j] - 1]);
        for (int k = 0; k < 6; ++k) v.push_back(ElemTripNodeValue(el.label, int(j), k));
      }
      s.Set(e, v);
    }
    vdm_ABALibWriteState(w, s.rp, s.st);
  }
  ASSERT_EQ(errors.Count(), 0u) << errors.Last();
  int nback = 0;
  vis_Connect* back = Reopen(w, "nodetrip.odb", &nback);
  ASSERT_TRUE(back && errors.Count() == 0) << errors.Last();
  ASSERT_EQ(nback, 4);
  vdm_ABALib* p = reader;
  // Each element read back is a written one, with its nodes at the places written.
  std::vector<int> labelOf(std::size_t(nback) + 1, 0);
  for (int e = 1; e <= nback; ++e) {
    vis_ConnectElemAssoc(back, 10, 1, &e, &labelOf[std::size_t(e)]);
    int n = 0, nodes[9] = {0};
    vis_ConnectElemNode(back, e, &n, nodes);
    std::vector<int> labels;
    for (int j = 0; j < n; ++j) {
      int l = 0;
      vis_ConnectNodeAssoc(back, 10, 1, &nodes[j], &l);
      labels.push_back(l);
    }
    ASSERT_EQ(labels, placeLabels[labelOf[std::size_t(e)]]) << "element " << e;
  }

  const int idst = odbtest::ScannedDataset(p, "S", 4000);
  ASSERT_GE(idst, 0);
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_ABALibInqDataset(p, idst, name, &lrec, &nrow, &ncol, &type);
  ASSERT_EQ(nrow, 6);
  ASSERT_EQ(lrec, 6 * (8 + 6 + 8 + 9));
  // Whole: the elements one after another in their order, each over its nodes.
  std::vector<float> whole(std::size_t(lrec), -9.0f);
  vdm_ABALibReadDataset(p, idst, whole.data());
  std::vector<float> want;
  for (int e = 1; e <= nback; ++e)
    for (double v : written[labelOf[std::size_t(e)]]) want.push_back(float(v));
  EXPECT_EQ(whole, want);
  // By columns, out of order: each column starts its element's values, and the columns
  // fill the buffer to its end.
  const int cols[4] = {4, 2, 1, 3};
  std::vector<float> part(std::size_t(lrec), -9.0f);
  std::vector<int64_t> offsets(5, 77);
  vdm_ABALibReadDatasetCols(p, idst, 4, cols, part.data(), offsets.data());
  EXPECT_EQ(offsets[4], lrec);
  for (int c = 0; c < 4; ++c) {
    const std::vector<double>& v = written[labelOf[std::size_t(cols[c])]];
    ASSERT_GE(offsets[std::size_t(c)], 0) << "column " << c;
    ASSERT_LE(offsets[std::size_t(c)] + int64_t(v.size()), lrec) << "column " << c;
    for (std::size_t i = 0; i < v.size(); ++i)
      EXPECT_EQ(part[std::size_t(offsets[std::size_t(c)]) + i], float(v[i]))
          << "element " << cols[c] << " word " << i;
  }
  // Loaded into a state by the library manager: per element its values by node place.
  odbtest::StateLoader loader(p);
  vis_State* state = loader.Load(name, SYS_ELEM, SYS_NODE);
  for (int e = 1; e <= nback; ++e) {
    const std::vector<double>& v = written[labelOf[std::size_t(e)]];
    int ndat = 0, npts = 0, nsec = 0;
    vis_StateDataNum(state, e, &ndat, &npts, &nsec);
    ASSERT_EQ(std::size_t(ndat), v.size()) << "element " << e;
    std::vector<double> got(v.size());
    vis_StateDatadv(state, 1, &e, got.data());
    EXPECT_EQ(got, v) << "element " << e;
  }
  vis_StateEnd(state);
  EXPECT_EQ(errors.Count(), 0u) << errors.Last();
}

}  // namespace
