// The kit's d3plot library against the application's direct d3plot reader: the same
// database gives the same nodes and, element by element, the same nodes, shape and
// material on both roads (the real families and a written family of every element kind).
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
  for (int format : {0, 2}) {
    for (bool swap : {false, true}) {
      SCOPED_TRACE(::testing::Message() << format << " " << swap);
      std::vector<d3fixture::Word> words = d3fixture::Header(m, false);
      d3fixture::Append(words, d3fixture::State(m, 0.5f));
      words.push_back(d3fixture::F(-999999.0));
      const std::string path = folder.File("d3plot");
      ASSERT_TRUE(d3fixture::WriteFile(path, d3fixture::Bytes(words, format, swap)));
      D3CompareRoads(path);
    }
  }
}

}  // namespace
