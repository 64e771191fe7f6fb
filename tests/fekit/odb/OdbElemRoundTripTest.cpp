// Element states written into a new output database and read back from it: stresses of the
// writer tests' two hexahedra, the forces and moments of a shell and of a beam. What the database can hold comes back as written, in the kit's component
// order; a beam's components the database has no place for come back as 0.
#include "OdbLibraryFixture.h"
#include "OdbResultDatasets.h"
#include "OdbWriterModel.h"
#include "fekit/KitTestSupport.h"
#include "vdm/vdm_ABALib.h"
#include "vis/vis_Connect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using odbtest::WriterModel;
using odbtest::WriterState;
using odbtest::WriterValues;

class OdbElemRoundTrip : public odbtest::OdbLibraries {};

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
  vdm_ABALibClose(w);

  vdm_ABALib* p = Lib(1);
  vdm_ABALibOpen(p, 0, "elemtrip.odb", 8);
  ASSERT_EQ(p->frame.open, 8);
  ASSERT_EQ(errors.Count(), 0u) << errors.Last();
  vis_Connect* back = nullptr;
  vdm_ABALibGetConnect(p, &back);
  ASSERT_NE(back, nullptr);
  int nback = 0;
  vis_ConnectNumber(back, 4, &nback);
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

}  // namespace
