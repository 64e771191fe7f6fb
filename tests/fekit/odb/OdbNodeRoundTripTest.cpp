// A nodal state written into a new output database and read back through the library:
// the model and a displacement with rotations written, the database closed, opened again
// for reading on the same adapter, and the displacement dataset read whole and by columns
// gives every node's six values back.
#include "OdbLibraryFixture.h"
#include "OdbWriterModel.h"
#include "fekit/KitTestSupport.h"
#include "vdm/vdm_ABALib.h"
#include "vdm/vdm_Library.h"
#include "vis/vis_Connect.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using odbtest::WriterModel;

class NodeRoundTrip : public odbtest::OdbLibraries {};

// The six values written for node n (label 100 + n): translations and rotations of their
// own, none zero.
double NodeTripValue(int n, int j)
{
  return 0.25 * n + (j < 3 ? 1.0 + j : -0.125 * (j - 2));
}

TEST_F(NodeRoundTrip, DisplacementsWithRotationsReadBackEqual)
{
  ErrorRecorder errors;
  WriterModel m;
  // Two hexahedra stacked on twelve nodes, labels out of order.
  const float x[12][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1},
                          {1, 1, 1}, {0, 1, 1}, {0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}};
  const int labels[12] = {112, 101, 105, 103, 104, 110, 106, 107, 108, 109, 102, 111};
  for (int i = 0; i < 12; ++i) m.Node(labels[i], x[i][0], x[i][1], x[i][2]);
  m.Element({7, 2, 1, 1, 0, {1, 2, 3, 4, 5, 6, 7, 8}, 1});
  m.Element({7, 2, 1, 1, 0, {5, 6, 7, 8, 9, 10, 11, 12}, 2});
  vdm_ABALib* w = Lib(2);
  vdm_ABALibOpen(w, 0, "trip.odb", 8);
  vdm_ABALibWriteModel(w, m.Model());
  vis_RProp* rp = vis_RPropBegin();
  vis_State* st = vis_StateBegin();
  vis_StateSetObject(st, 2070, m.GridFun());
  // Data type 9: three translations and three rotations per node.
  vis_StateDef(st, 12, SYS_NODE, 0, 9);
  vis_RPropDef(rp, SYS_NODE, 0);
  vis_RPropSetType(rp, 1);
  vis_RPropSetIds(rp, 1, 1, 0);
  for (int n = 1; n <= 12; ++n) {
    double v[6];
    for (int j = 0; j < 6; ++j) v[j] = NodeTripValue(labels[n - 1] - 100, j);
    vis_StateSetDatadv(st, n, v);
  }
  vdm_ABALibWriteState(w, rp, st);
  vis_StateEnd(st);
  vis_RPropEnd(rp);
  vdm_ABALibClose(w);
  ASSERT_EQ(errors.Count(), 0u) << errors.Last();

  vdm_ABALib* r = Lib(1);
  vdm_ABALibOpen(r, 0, "trip.odb", 8);
  ASSERT_EQ(errors.Count(), 0u) << errors.Last();
  ASSERT_EQ(r->frame.open, 8);
  int idst = -1, found = 0;
  // Written as step 1, frame 1.
  vdm_LibrarySearchDataset(r->library, "D.N:1:1", 1, &idst, &found);
  ASSERT_TRUE(found);
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_ABALibInqDataset(r, idst, name, &lrec, &nrow, &ncol, &type);
  ASSERT_EQ(nrow, 6);
  ASSERT_EQ(lrec, 72);
  std::vector<float> whole(std::size_t(lrec), -9.0f);
  vdm_ABALibReadDataset(r, idst, whole.data());
  vis_Connect* back = nullptr;
  vdm_ABALibGetConnect(r, &back);
  // Node g of the database read back is the node of its label.
  for (int g = 1; g <= 12; ++g) {
    int label = 0;
    vis_ConnectNodeAssoc(back, 10, 1, &g, &label);
    for (int j = 0; j < 6; ++j)
      EXPECT_EQ(whole[std::size_t((g - 1) * 6 + j)], float(NodeTripValue(label - 100, j)))
          << "label " << label << " word " << j;
  }
  // Two nodes by columns: their values, in the order asked for.
  const int cols[2] = {7, 2};
  std::vector<float> part(std::size_t(lrec), -9.0f);
  std::vector<int64_t> offsets(3, 77);
  vdm_ABALibReadDatasetCols(r, idst, 2, cols, part.data(), offsets.data());
  ASSERT_EQ(errors.Count(), 0u) << errors.Last();
  for (int c = 0; c < 2; ++c) {
    ASSERT_GE(offsets[std::size_t(c)], 0);
    for (int j = 0; j < 6; ++j)
      EXPECT_EQ(part[std::size_t(offsets[std::size_t(c)] + j)],
                whole[std::size_t((cols[c] - 1) * 6 + j)])
          << cols[c] << " word " << j;
  }
  EXPECT_EQ(offsets[2], 12);
}

}  // namespace
