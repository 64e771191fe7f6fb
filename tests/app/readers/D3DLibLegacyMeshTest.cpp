// The kit's d3plot library against the application's direct d3plot reader: the same
// database gives the same nodes and, element by element, the same nodes, shape and
// material on both roads, and in every state the same coordinates, velocities and shell
// stresses (the real families and a written family of every element kind).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "KxFRRecords.h"
#include "MqDynaReader.h"
#include "RealFiles.h"
#include "../AppTestSupport.h"
#include "common/D3plotFixtureWriter.h"
#include "vdm/vdm_D3DLib.h"
#include "vis/vis_Connect.h"
#include "vsy/vsy_Pack.h"

namespace {

// The legacy element type that a kit shape is read as.
int D3LegacyType(int shape)
{
  switch (shape) {
    case 1:
      return 0;  // beam
    case 2:      // triangle: a shell whose last two nodes are equal
    case 3:
      return 4;  // quadrilateral
    case 4:
      return 7;  // tetrahedron
    case 6:
      return 12;  // wedge
    case 7:
      return 9;  // hexahedron
    default:
      return -1;
  }
}

std::vector<int> D3Sorted(std::vector<int> v)
{
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

// The index of the kit library's dataset of that name and its record length; -1 when none.
int D3DatasetIndex(vdm_D3DLib* lib, const std::string& name, int64_t* lrec)
{
  int count = 0;
  vdm_D3DLibGetNumDatasets(lib, &count);
  for (int i = 0; i < count; ++i) {
    char dsname[256];
    int nrow = 0, ncol = 0, type = 0;
    vdm_D3DLibInqDataset(lib, i, dsname, lrec, &nrow, &ncol, &type);
    if (dsname == name) return i;
  }
  return -1;
}

// A nodal dataset of the kit library against the legacy road's n values.
void D3CompareNodal(vdm_D3DLib* lib, const std::string& name, const float* legacy, int n)
{
  int64_t lrec = 0;
  const int idst = D3DatasetIndex(lib, name, &lrec);
  ASSERT_GE(idst, 0) << name << " is not declared";
  ASSERT_EQ(lrec, n) << name;
  std::vector<float> values(static_cast<size_t>(lrec));
  vdm_D3DLibReadDataset(lib, idst, values.data());
  ASSERT_EQ(vdm_D3DLibError(lib), 0) << name;
  for (int k = 0; k < n; ++k) ASSERT_EQ(values[size_t(k)], legacy[k]) << name << " " << k;
}

// The shells' stresses of a state (every point through the thickness) against the legacy
// road's, which reads the points in the file's order where the kit orders three and five
// points from the middle.
void D3CompareShellStress(vdm_D3DLib* lib, MqDynaAccess& access, int state, vis_Connect* c, int ne)
{
  int64_t lrec = 0;
  const int idst = D3DatasetIndex(lib, "S.E:" + std::to_string(state + 1), &lrec);
  int64_t sections = 0;
  const int sect = D3DatasetIndex(lib, "ELEM.SECT.E", &sections);
  if (idst < 0 || sect < 0) return;
  std::vector<float> kit(static_cast<size_t>(lrec));
  vdm_D3DLibReadDataset(lib, idst, kit.data());
  std::vector<int> codes(static_cast<size_t>(sections));
  vdm_D3DLibReadDataset(lib, sect, codes.data());
  ASSERT_EQ(vdm_D3DLibError(lib), 0);
  std::vector<int64_t> starts(size_t(ne) + 1, 0);
  std::vector<int> points(size_t(ne), 1);
  for (int e = 0; e < ne; ++e) {
    int type = 0;
    vsy_UnpackTypeNum(codes[size_t(e)], &type, &points[size_t(e)]);
    starts[size_t(e) + 1] = starts[size_t(e)] + 6 * int64_t(std::max(points[size_t(e)], 1));
  }
  int compared = 0, shells = 0;
  for (int section = 0; section < 3; ++section) {
    KxFRResultSpec spec;
    spec.m_iStateID = state;
    spec.m_iResultID = 3;
    spec.m_iSectionID = section;
    KxFRResultBlock legacy;
    if (!access.GetElementResultData(spec, &legacy)) return;
    for (int e = 1; e <= ne; ++e) {
      int shape = 0, mi = 0, mj = 0, mk = 0;
      vis_ConnectTopology(c, e, &shape, &mi, &mj, &mk);
      const int n = points[size_t(e - 1)];
      if (shape != 2 && shape != 3) continue;
      shells += section == 0;
      if (section >= n) continue;
      // The kit point that holds the file's point `section`.
      int k = section;
      if (n == 3) k = section == 0 ? 1 : section == 1 ? 0 : 2;
      const float* l = legacy.GetValues() + 6 * int64_t(e - 1);
      for (int j = 0; j < 6; ++j) {
        if (l[j] == KX_FLOAT_UNDEFINED) continue;
        ASSERT_EQ(kit[size_t(starts[size_t(e - 1)] + 6 * k + j)], l[j]) << e << " " << section;
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared > 0, shells > 0);
}

void D3CompareRoads(const std::string& path)
{
  MqDynaAccess access;
  ASSERT_TRUE(access.Init(apptest::Kx(path)));
  KxFRNodeGroup nodes;
  KxFRElementGroup elements;
  ASSERT_TRUE(access.GetGeometryData(0, &nodes, &elements));

  vdm_D3DLib* lib = vdm_D3DLibBegin();
  vdm_D3DLibOpen(lib, 0, path.c_str(), 7);
  ASSERT_EQ(vdm_D3DLibError(lib), 0);
  vis_Connect* c = nullptr;
  vdm_D3DLibGetConnect(lib, &c);
  ASSERT_NE(c, nullptr);
  int nn = 0, ne = 0;
  vis_ConnectNumber(c, SYS_NODE, &nn);
  vis_ConnectNumber(c, SYS_ELEM, &ne);
  ASSERT_EQ(nn, nodes.GetNumNodes());
  ASSERT_EQ(ne, elements.m_iNumElements);
  for (int k = 1; k <= nn; ++k) {
    float xyz[3];
    vis_ConnectCoords(c, 1, &k, xyz);
    for (int j = 0; j < 3; ++j) ASSERT_EQ(xyz[j], nodes.GetCoordinates()[3 * (k - 1) + j]) << k;
  }
  for (int e = 1; e <= ne; ++e) {
    int shape = 0, mi = 0, mj = 0, mk = 0, num = 0, material = 0;
    int list[32];
    vis_ConnectTopology(c, e, &shape, &mi, &mj, &mk);
    vis_ConnectElemNode(c, e, &num, list);
    vis_ConnectElemAssoc(c, VIS_MATLID, 1, &e, &material);
    const int i = e - 1;
    ASSERT_EQ(D3LegacyType(shape), elements.GetType(i)) << e;
    const int start = elements.GetStartIndex(i);
    const int end = i + 1 < ne ? elements.GetStartIndex(i + 1) : elements.m_iConnectivityLength;
    std::vector<int> legacy;
    for (int k = start; k < end; ++k) legacy.push_back(elements.GetConnectivityAt(k) + 1);
    // Both keep the solver's corner order except the wedge, which each orders its own way.
    if (shape == 6)
      EXPECT_EQ(D3Sorted(std::vector<int>(list, list + num)), D3Sorted(legacy)) << e;
    else
      EXPECT_EQ(std::vector<int>(list, list + num),
                std::vector<int>(legacy.begin(), legacy.begin() + num))
          << e;
    EXPECT_EQ(material, elements.GetColumnValue(0, i)) << e;
  }
  // Every state's coordinates and, where the file has them, velocities.
  ASSERT_GT(access.GetNumStates(), 0);
  for (int s = 0; s < access.GetNumStates(); ++s) {
    SCOPED_TRACE(s);
    KxFRDisplacementBlock positions;
    ASSERT_TRUE(access.GetDisplacementData(s, &positions));
    ASSERT_EQ(positions.m_iAbsolute, 1);
    D3CompareNodal(lib, "X.N:" + std::to_string(s + 1), positions.GetVectors(), 3 * nn);
    D3CompareShellStress(lib, access, s, c, ne);
    KxFRResultSpec spec;
    spec.m_iStateID = s;
    spec.m_iResultID = 1;
    KxFRResultBlock velocity;
    int64_t lrec = 0;
    const std::string name = "V.N:" + std::to_string(s + 1);
    if (D3DatasetIndex(lib, name, &lrec) < 0) continue;
    ASSERT_TRUE(access.GetNodalResultData(spec, &velocity));
    D3CompareNodal(lib, name, velocity.GetValues(), 3 * nn);
  }
  vdm_D3DLibEnd(lib);
}

TEST(D3DLibLegacyMesh, RealFamiliesGiveTheSameMeshOnBothRoads)
{
  for (const char* family : {"simple_d3plot", "d3plot_beamip"}) {
    SCOPED_TRACE(family);
    const std::string path = realfiles::Folder("lsdyna_d3plot") + family + "/d3plot";
    if (!realfiles::Exists(path)) GTEST_SKIP() << path << " is not there";
    D3CompareRoads(path);
  }
}

TEST(D3DLibLegacyMesh, EveryElementKindGivesTheSameMeshOnBothRoads)
{
  apptest::ScratchFolder folder;
  d3fixture::Model m = d3fixture::Cube();
  m.ndim = 4;
  m.solids.push_back({1, 2, 3, 4, 4, 4, 4, 4, 5});
  m.solids.push_back({1, 2, 3, 4, 5, 5, 6, 6, 6});
  m.shells.push_back({1, 2, 3, 3, 7});
  m.iv = 1;
  for (int format : {0, 2}) {
    for (bool swap : {false, true}) {
      SCOPED_TRACE(::testing::Message() << format << " " << swap);
      std::vector<d3fixture::Word> words = d3fixture::Header(m, false);
      d3fixture::Append(words, d3fixture::State(m, 0.5f));
      d3fixture::Append(words, d3fixture::State(m, 1.5f));
      words.push_back(d3fixture::F(-999999.0));
      const std::string path = folder.File("d3plot");
      ASSERT_TRUE(d3fixture::WriteFile(path, d3fixture::Bytes(words, format, swap)));
      D3CompareRoads(path);
    }
  }
}

}  // namespace
