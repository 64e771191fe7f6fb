// Element states written into a new output database and read back from it: stresses of the
// writer tests' two hexahedra, the forces and moments of a shell and of a beam, and
// element-node stresses of a hexahedron, a wedge, a hexahedron collapsed onto repeated nodes
// and a nine-node shell, and of a cylindrical wedge of a model of its own analysis kind.
// What the database can hold comes back as written, in the kit's component order;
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

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using odbtest::WriterElem;
using odbtest::WriterModel;
using odbtest::WriterState;
using odbtest::WriterValues;

// A model of stresses at element nodes (child 1) or integration points (child 12): its
// analysis kind, nodes (labels descending from 900 by index) and elements, with their
// integration point counts.
struct ElemTripElem {
  int label, shape, maxi, maxk, feature;
  std::vector<int> nodes;  // node indices
  int points = 0;
};
struct ElemTripCase {
  const char* name;
  int child, analysis;
  std::vector<std::array<float, 3>> nodes;
  std::vector<ElemTripElem> elems;
};

class OdbElemRoundTrip : public odbtest::OdbLibraries {
 protected:
  // The written database closed and opened again by a reading library with flags; its
  // connectivity and element count, NULL when it did not open.
  vis_Connect* Reopen(vdm_ABALib* w, const char* path, int* nback, int flags = 0)
  {
    vdm_ABALibClose(w);
    reader = Lib(1);
    if (flags) vdm_ABALibSetFlags(reader, flags);
    vdm_ABALibOpen(reader, 0, path, 8);
    vis_Connect* back = nullptr;
    if (reader->frame.open == 8) vdm_ABALibGetConnect(reader, &back);
    *nback = 0;
    if (back) vis_ConnectNumber(back, 4, nback);
    return back;
  }
  void TripElementValues(const ElemTripCase& c, const std::string& path);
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

std::vector<std::array<float, 3>> ElemTripNodes()
{
  // A cube, a layer above it, and the nine-node shell's nodes row by row.
  std::vector<std::array<float, 3>> x = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                         {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1},
                                         {0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}};
  for (int i = 0; i < 9; ++i) x.push_back({float(i % 3), float(i / 3), 5.0f});
  return x;
}

// Writes the case's model and its stresses into a new database at path, reads them back
// and compares. Integration points go with the volumes of the points, which is where a
// reading library takes the elements' point counts from.
void OdbElemRoundTrip::TripElementValues(const ElemTripCase& c, const std::string& path)
{
  kittest::ErrorRecorder errors;
  WriterModel m;
  if (c.analysis != 1) m.Analysis(c.analysis);
  const int nn = int(c.nodes.size()), ne = int(c.elems.size());
  for (int i = 0; i < nn; ++i)
    m.Node(900 - i, c.nodes[std::size_t(i)][0], c.nodes[std::size_t(i)][1],
           c.nodes[std::size_t(i)][2]);
  for (const ElemTripElem& e : c.elems) {
    WriterElem we{e.shape, e.maxi, e.feature, e.feature, 0, e.nodes, e.label};
    // The nine-node shell has its mid-side nodes in both directions.
    if (e.shape == 3 && e.maxi == 3) we.maxj = 3;
    we.maxk = e.maxk;
    we.points = e.points;
    m.Element(we);
  }
  vdm_ABALib* w = Lib(2);
  vdm_ABALibOpen(w, 0, path.c_str(), 8);
  vdm_ABALibWriteModel(w, m.Model());
  std::map<int, std::vector<int>> placeLabels;  // element label: its node labels by place
  std::map<int, std::vector<double>> written;   // element label: its values by place
  int words = 0;
  {
    if (c.child == 12) {
      WriterState vol(m.GridFun(), ne, 4, 12, 0, 28, 1, 1);
      vol.Text(18, "Loading");
      vis_RPropSetQual(vol.rp, 0, nullptr, "IVOL");
      for (int e = 1; e <= ne; ++e)
        vol.Set(e, std::vector<double>(std::size_t(c.elems[std::size_t(e - 1)].points), 0.125));
      vdm_ABALibWriteState(w, vol.rp, vol.st);
    }
    WriterState s(m.GridFun(), ne, 4, c.child, 2, 35, 1, 1);
    s.Text(18, "Loading");
    for (int e = 1; e <= ne; ++e) {
      const ElemTripElem& el = c.elems[std::size_t(e - 1)];
      for (int node : el.nodes) placeLabels[el.label].push_back(900 - (node - 1));
      std::vector<double>& v = written[el.label];
      const std::size_t places = c.child == 12 ? std::size_t(el.points) : el.nodes.size();
      for (std::size_t j = 0; j < places; ++j)
        for (int k = 0; k < 6; ++k) v.push_back(ElemTripNodeValue(el.label, int(j), k));
      words += int(v.size());
      s.Set(e, v);
    }
    vdm_ABALibWriteState(w, s.rp, s.st);
  }
  ASSERT_EQ(errors.Count(), 0u) << errors.Last();
  int nback = 0;
  vis_Connect* back = Reopen(w, path.c_str(), &nback, c.child == 12 ? 0x800 : 0);
  ASSERT_TRUE(back && errors.Count() == 0) << errors.Last();
  ASSERT_EQ(nback, ne);
  vdm_ABALib* p = reader;
  // Each element read back is a written one, with its nodes at the places written.
  std::vector<int> labelOf(std::size_t(nback) + 1, 0);
  for (int e = 1; e <= nback; ++e) {
    vis_ConnectElemAssoc(back, 10, 1, &e, &labelOf[std::size_t(e)]);
    int n = 0;
    std::vector<int> nodes(32);
    vis_ConnectElemNode(back, e, &n, nodes.data());
    std::vector<int> labels;
    for (int j = 0; j < n; ++j) {
      int l = 0;
      vis_ConnectNodeAssoc(back, 10, 1, &nodes[std::size_t(j)], &l);
      labels.push_back(l);
    }
    ASSERT_EQ(labels, placeLabels[labelOf[std::size_t(e)]]) << "element " << e;
  }

  const int idst = odbtest::ScannedDataset(p, "S", c.child == 12 ? 5116 : 4000);
  ASSERT_GE(idst, 0);
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_ABALibInqDataset(p, idst, name, &lrec, &nrow, &ncol, &type);
  ASSERT_EQ(nrow, 6);
  ASSERT_EQ(lrec, words);
  // Whole: the elements one after another in their order, each over its nodes or points.
  std::vector<float> whole(std::size_t(lrec), -9.0f);
  vdm_ABALibReadDataset(p, idst, whole.data());
  std::vector<float> want;
  for (int e = 1; e <= nback; ++e)
    for (double v : written[labelOf[std::size_t(e)]]) want.push_back(float(v));
  EXPECT_EQ(whole, want);
  // By columns, the last element first: each column starts its element's values, and the
  // columns fill the buffer to its end.
  std::vector<int> cols;
  for (int e = nback; e >= 1; --e) cols.push_back(e);
  std::vector<float> part(std::size_t(lrec), -9.0f);
  std::vector<int64_t> offsets(cols.size() + 1, 77);
  vdm_ABALibReadDatasetCols(p, idst, nback, cols.data(), part.data(), offsets.data());
  EXPECT_EQ(offsets.back(), lrec);
  for (std::size_t i = 0; i < cols.size(); ++i) {
    const std::vector<double>& v = written[labelOf[std::size_t(cols[i])]];
    const int64_t at = offsets[i];
    ASSERT_TRUE(at >= 0 && at + int64_t(v.size()) <= lrec) << "column " << i << " at " << at;
    std::vector<double> got(part.begin() + at, part.begin() + at + int64_t(v.size()));
    EXPECT_EQ(got, v) << "element " << cols[i];
  }
  // Loaded into a state by the library manager: per element its values by place.
  odbtest::StateLoader loader(p);
  vis_State* state = loader.Load(name, SYS_ELEM, c.child);
  for (int e = 1; e <= nback; ++e) {
    const std::vector<double>& v = written[labelOf[std::size_t(e)]];
    int ndat = 0, npts = 0, nsec = 0;
    vis_StateDataNum(state, e, &ndat, &npts, &nsec);
    std::vector<double> got(std::size_t(std::max(ndat, 1)));
    vis_StateDatadv(state, 1, &e, got.data());
    got.resize(std::size_t(ndat));
    EXPECT_EQ(got, v) << "element " << e;
  }
  vis_StateEnd(state);
  EXPECT_EQ(errors.Count(), 0u) << errors.Last();
}

// Stresses at element nodes and at integration points written in one state and read
// back whole, by columns and through the library manager: every element holds its own
// values at its own nodes or points again, a repeated node's values in the order of its
// places.
TEST_F(OdbElemRoundTrip, ElementNodeAndPointStressesReadBackWhereWritten)
{
  const ElemTripCase cases[] = {
      // The hexahedron and the hexahedron collapsed onto two repeated nodes share a block
      // (in kit index order the wedge comes between them); the wedge and the nine-node
      // shell, whose nodes the database orders otherwise than the kit, have their own.
      {"hexahedra, a wedge and a shell at their nodes",
       1,
       1,
       ElemTripNodes(),
       {{31, 7, 2, 0, 1, {1, 2, 3, 4, 5, 6, 7, 8}},
        {33, 6, 2, 0, 1, {5, 6, 7, 9, 10, 11}},
        {32, 7, 2, 0, 1, {5, 7, 8, 8, 9, 11, 12, 12}},
        {34, 3, 3, 0, 2, {13, 14, 15, 16, 17, 18, 19, 20, 21}}}},
      // A cylindrical wedge of an analysis kind whose element types order their nodes
      // otherwise than the kit.
      {"a cylindrical wedge at its nodes",
       1,
       7,
       ElemTripNodes(),
       {{41, 6, 2, 3, 1, {1, 2, 4, 5, 6, 8, 9, 10, 12}}}},
      // Two hexahedra of eight points and a wedge of two.
      {"hexahedra and a wedge at their integration points",
       12,
       1,
       ElemTripNodes(),
       {{51, 7, 2, 0, 1, {1, 2, 3, 4, 5, 6, 7, 8}, 8},
        {53, 6, 2, 0, 1, {5, 6, 7, 9, 10, 11}, 2},
        {52, 7, 2, 0, 1, {5, 6, 7, 8, 9, 10, 11, 12}, 8}}},
  };
  int run = 0;
  for (const ElemTripCase& c : cases) {
    SCOPED_TRACE(c.name);
    TripElementValues(c, "elemtrip" + std::to_string(++run) + ".odb");
  }
}

}  // namespace
