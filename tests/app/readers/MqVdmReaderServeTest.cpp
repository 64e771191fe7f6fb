// The generic kit reader serving a kit file: the mesh, result values with section layers,
// displacements and queries, read from an exchange file that the tests write, and the
// same file opened through the data manager.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FileBytes.h"
#include "KitExchangeReader.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMInterface.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataInterface.h"
#include "KxDataManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataResults.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxIntPairArray.h"
#include "MqReaderRegistration.h"
#include "../AppTestSupport.h"
#include "KitRoadFixture.h"
#include "VdmBlockModel.h"
#include "KxFRDataValueCollection.h"
#include "KxFRRecords.h"
#include "KxMath.h"
#include "fekit/TempDir.h"
#include "vdm/vdm_DataFun.h"

namespace {

class KitRoad : public ::testing::Test {
 protected:
  void SetUp() override
  {
    path = dir.File("road.exf");
    ASSERT_EQ(kitroad::Write(path), 0);
  }
  void Open(KitExchangeReader& r, const std::string& file)
  {
    KxStringArray files;
    files.Add(KxString(file.c_str()));
    ASSERT_TRUE(r.Init(files, nullptr));
    ASSERT_TRUE(r.GetMetaData(meta, nullptr));
  }
  kittest::TempDir dir;
  std::string path;
  KitExchangeReader reader;
  KxFRMetaData meta;
};

// Result IDs and section IDs of the road file, as its description gives them.
constexpr int kTemperature = 0, kDisplacement = 1, kStressE = 2, kStressEN = 3;
constexpr int kPlainSection = 52000, kBottom = 52001, kTop = 52002;

TEST(VdmReaderServeTypes, ShapesAndOrdersGiveTheTypeCodes)
{
  struct Case {
    int shape, maxi, maxj, maxk, type;
  };
  const Case cases[] = {{0, 1, 0, 0, 18},
                        {0, 0, 0, 0, 21},
                        {0, 2, 0, 0, 21},
                        {1, 0, 0, 0, 0},
                        {1, 2, 0, 0, 0},
                        {1, 3, 0, 0, 1},
                        {1, 1, 0, 0, 21},
                        {2, 0, 0, 0, 2},
                        {2, 3, 0, 0, 3},
                        {3, 2, 0, 0, 4},
                        {3, 3, 0, 0, 5},
                        // The nine-node quadrilateral (Lagrange 3 by 3): the program's own;
                        // other Lagrange orders have none.
                        {3, 3, 3, 0, 6},
                        {3, 2, 2, 0, 21},
                        {3, 3, 3, 1, 21},
                        {3, 4, 0, 0, 21},
                        {4, 0, 0, 0, 7},
                        {4, 3, 0, 0, 8},
                        {5, 2, 0, 0, 19},
                        {5, 3, 0, 0, 20},
                        {6, 0, 0, 0, 12},
                        {6, 3, 0, 0, 13},
                        {7, 0, 0, 0, 9},
                        {7, 3, 0, 0, 11},
                        {7, 2, 0, 2, 21},
                        {7, -1, 0, 0, 21},
                        {3, 2, 0, 5, 4},
                        {8, 2, 0, 0, 21},
                        {-1, 2, 0, 0, 21},
                        // Midside nodes missing (their mask above bit 15): the linear type.
                        {4, 3, 1 << 20, 0, 7},
                        {5, 3, 0xF << 16, 0, 19},
                        {7, 3, 1 << 16, 0, 9},
                        {3, 3, 3 << 16, 0, 4},
                        {1, 3, 1 << 16, 0, 0},
                        {2, 2, 1 << 16, 0, 21},
                        {4, 3, (1 << 16) | 1, 0, 21},
                        {7, 3, 1 << 16, 2, 21}};
  for (const Case& c : cases)
    EXPECT_EQ(MqVdmReader::GetElementTypeCode(c.shape, c.maxi, c.maxj, c.maxk), c.type)
        << c.shape << " " << c.maxi << " " << c.maxj << " " << c.maxk;
}

TEST_F(KitRoad, GeometryIsOneNodeGroupAndOneElementGroupOverIt)
{
  Open(reader, path);
  KxFRGeometryData geometry;
  ASSERT_TRUE(reader.GetGeometry(KxFRGeometrySpec(), geometry, nullptr));
  ASSERT_EQ(geometry.m_apNodeGroups.GetSize(), 1);
  ASSERT_EQ(geometry.m_apElementGroups.GetSize(), 1);
  const KxFRNodeGroup& nodes = *geometry.GetNodeGroup(0);
  ASSERT_EQ(nodes.GetNumNodes(), kitroad::kNodes);
  EXPECT_EQ(nodes.GetIDs()[0], kitroad::NodeId(1));
  EXPECT_EQ(nodes.GetIDs()[15], kitroad::NodeId(16));
  // Node 14 (k = 13): x 1 + 3, y 0, z 3.
  EXPECT_FLOAT_EQ(nodes.GetCoordinates()[3 * 13], 4.0f);
  EXPECT_FLOAT_EQ(nodes.GetCoordinates()[3 * 13 + 2], 3.0f);

  const KxFRElementGroup& elements = *geometry.GetElementGroup(0);
  ASSERT_EQ(elements.m_iNumElements, kitroad::kElements);
  EXPECT_EQ(elements.m_iNodeGroupIndex, 0);
  EXPECT_FALSE(elements.m_bMergeNodes);
  EXPECT_FALSE(elements.m_bNodeIDs);
  EXPECT_EQ(elements.m_iConnectivityLength, 24);
  const int starts[4] = {0, 8, 16, 20};
  for (int e = 1; e <= kitroad::kElements; e++) {
    SCOPED_TRACE(e);
    EXPECT_EQ(elements.GetID(e - 1), kitroad::ElementId(e));
    EXPECT_EQ(elements.GetType(e - 1), e <= 2 ? 9 : 4);
    EXPECT_EQ(elements.GetColumnValue(0, e - 1), kitroad::PartOf(e));
    ASSERT_EQ(elements.GetStartIndex(e - 1), starts[e - 1]);
    const std::vector<int> expected = kitroad::ElementNodes(e);
    for (size_t k = 0; k < expected.size(); k++)
      EXPECT_EQ(elements.GetConnectivityAt(starts[e - 1] + int(k)), expected[k] - 1);
  }
  // Offsets and 0-based node lists through the operations the group is built from.
  KxIntArray list, offsets;
  ASSERT_TRUE(reader.GetElementNodes(list, offsets));
  ASSERT_EQ(offsets.GetCount(), 5);
  EXPECT_EQ(offsets[4], 24);
  EXPECT_EQ(list[0], 0);
  // A second request delivers equal groups.
  KxFRGeometryData again;
  ASSERT_TRUE(reader.GetGeometry(KxFRGeometrySpec(), again, nullptr));
  EXPECT_EQ(again.GetElementGroup(0)->GetConnectivityAt(23), elements.GetConnectivityAt(23));
}

// The file with one dataset renamed, so the reader no longer finds it.
std::string WithoutDataset(const kittest::TempDir& dir, const std::string& path,
                           const std::string& name, const std::string& renamed)
{
  std::string bytes = kittest::TempDir::Read(path);
  const size_t at = bytes.find("\n" + name + "\n");
  if (at == std::string::npos) return std::string();
  bytes.replace(at + 1, name.size(), renamed);
  return dir.Write("without-" + name, bytes);
}

TEST_F(KitRoad, MissingModelDatasetsFailOrMarkTheTypesUnknown)
{
  {
    // Without the orders every element is "Unknown" and the reader says why.
    const std::string file = WithoutDataset(dir, path, "ELEM.MIJK.E", "ELEM.MIJX.E");
    ASSERT_FALSE(file.empty());
    KitExchangeReader r;
    Open(r, file);
    KxFRGeometryData geometry;
    ASSERT_TRUE(r.GetGeometry(KxFRGeometrySpec(), geometry, nullptr));
    const KxFRElementGroup& elements = *geometry.GetElementGroup(0);
    for (int e = 0; e < elements.m_iNumElements; e++) EXPECT_EQ(elements.GetType(e), 21);
    ASSERT_NE(r.GetErrorRecord(), nullptr);
    EXPECT_EQ(r.GetErrorRecord()->GetCode(), 1105);
  }
  // Without a node or element dataset the geometry fails; what was read is released (the
  // sanitizers check it) and a node group already made stays.
  struct Missing {
    const char* name;
    const char* renamed;
    int nodeGroups;
    const char* message;
  };
  for (const Missing& c :
       {Missing{"NID.N", "NIX.N", 0, "Error reading nodes"},
        Missing{"X.N", "Y.N", 0, "Error reading nodes"}, Missing{"EID.E", "EIX.E", 1, nullptr},
        Missing{"ELEM.SIZE.E", "ELEM.SIZX.E", 1, nullptr},
        Missing{"ELEM.NODE.EL", "ELEM.NODX.EL", 1, nullptr}}) {
    SCOPED_TRACE(c.name);
    const std::string file = WithoutDataset(dir, path, c.name, c.renamed);
    ASSERT_FALSE(file.empty());
    KitExchangeReader r;
    Open(r, file);
    r.ClearError();
    KxFRGeometryData geometry;
    EXPECT_FALSE(r.GetGeometry(KxFRGeometrySpec(), geometry, nullptr));
    EXPECT_EQ(geometry.m_apNodeGroups.GetSize(), c.nodeGroups);
    EXPECT_EQ(geometry.m_apElementGroups.GetSize(), 0);
    if (c.message) {
      ASSERT_NE(r.GetErrorRecord(), nullptr);
      EXPECT_EQ(r.GetErrorRecord()->GetCode(), 1105);
      EXPECT_EQ(apptest::Utf8(r.GetErrorRecord()->GetMessage()), c.message);
    }
  }
}

// A node position beyond the model's nodes would be read past when the elements are
// drawn: the geometry fails instead.
TEST_F(KitRoad, ANodePositionBeyondTheNodesFailsTheGeometry)
{
  std::string bytes = kittest::TempDir::Read(path);
  const std::string row =
      "\n         9        10        12        11        13        14        16        15\n";
  const size_t at = bytes.find(row);
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at + row.size() - 3, 2, "17");
  KitExchangeReader r;
  Open(r, dir.Write("beyond.exf", bytes));
  r.ClearError();
  KxFRGeometryData geometry;
  EXPECT_FALSE(r.GetGeometry(KxFRGeometrySpec(), geometry, nullptr));
  EXPECT_EQ(geometry.m_apElementGroups.GetSize(), 0);
  ASSERT_NE(r.GetErrorRecord(), nullptr);
  EXPECT_EQ(apptest::Utf8(r.GetErrorRecord()->GetMessage()), "Error reading dataset ELEM.NODE.EL");
}

KxFRResultSpec Spec(int state, int result, int section = -1)
{
  KxFRResultSpec spec;
  spec.m_iStateID = state;
  spec.m_iResultID = result;
  spec.m_iSectionID = section;
  return spec;
}

TEST_F(KitRoad, ResultsComeInGlobalAxesWithOneSectionLayer)
{
  Open(reader, path);
  {
    KxFRResultData data;
    ASSERT_TRUE(reader.GetResults(Spec(1001, kTemperature), data, nullptr));
    ASSERT_EQ(data.GetNumBlocks(), 1);
    const KxFRResultBlock& block = *data.GetBlock(0);
    ASSERT_EQ(block.m_iNumItems, kitroad::kNodes);
    ASSERT_EQ(block.m_iFloatsPerItem, 1);
    for (int i = 1; i <= kitroad::kNodes; i++)
      EXPECT_FLOAT_EQ(block.GetValues()[i - 1], kitroad::Temperature(2, i));
  }
  {
    // The hexahedra's stress turned out of system 5: xx and yy change places.
    KxFRResultData data;
    ASSERT_TRUE(reader.GetResults(Spec(1002, kStressE), data, nullptr));
    const KxFRResultBlock& block = *data.GetBlock(0);
    ASSERT_EQ(block.m_iNumItems, kitroad::kElements);
    ASSERT_EQ(block.m_iFloatsPerItem, 6);
    const float* v = block.GetValues();
    EXPECT_NEAR(v[0], 1.0f, 1e-4);
    EXPECT_NEAR(v[1], 301.0f, 1e-3);
    EXPECT_NEAR(v[6 * 2], 303.0f, 1e-3);
    EXPECT_NEAR(v[6 * 2 + 1], 1.0f, 1e-4);
  }
  // The top layer of the shells; the hexahedra have none.
  struct Layer {
    int section, layer;
  };
  for (const Layer& c : {Layer{kBottom, 0}, Layer{kTop, 1}}) {
    SCOPED_TRACE(c.section);
    KxFRResultData data;
    ASSERT_TRUE(reader.GetResults(Spec(1000, kStressEN, c.section), data, nullptr));
    const KxFRResultBlock& block = *data.GetBlock(0);
    ASSERT_EQ(block.m_iNumItems, 24);
    ASSERT_EQ(block.m_iFloatsPerItem, 6);
    const float* v = block.GetValues();
    for (int k = 0; k < 16; k++) EXPECT_EQ(v[6 * k], KX_FLOAT_UNDEFINED);
    for (int e = 3; e <= 4; e++)
      for (int k = 0; k < 4; k++) {
        double t[6];
        kitroad::LayerTensor(e, c.layer, k, t);
        const int item = 16 + 4 * (e - 3) + k;
        EXPECT_NEAR(v[6 * item], t[0], 1e-3);
        EXPECT_NEAR(v[6 * item + 5], t[5], 1e-3);
      }
  }
  {
    // Without a section the plain section of the hexahedra is read.
    KxFRResultData data;
    ASSERT_TRUE(reader.GetResults(Spec(1000, kStressEN), data, nullptr));
    EXPECT_NEAR(data.GetBlock(0)->GetValues()[0], 10.0f, 1e-4);
  }
  KxFRResultData none;
  EXPECT_FALSE(reader.GetResults(Spec(1002, kStressEN), none, nullptr));
  EXPECT_EQ(none.GetNumBlocks(), 0);
  EXPECT_EQ(apptest::Utf8(reader.GetErrorRecord()->GetMessage()), "Error getting dataset info");
  KxFloatArray values, out;
  values.SetRange(0, 0, 0.0f);
  const VdmResultInfo* temperature = reader.FindResultInfo(1000, kTemperature);
  ASSERT_NE(temperature, nullptr);
  reader.ClearError();
  EXPECT_FALSE(reader.GetResultSectionResults(*temperature, kTop, 6, values, out));
  EXPECT_EQ(apptest::Utf8(reader.GetErrorRecord()->GetMessage()),
            "Unsupported result mapping type");
}

// Laminates of different ply counts among elements of none (the first has none), each
// listing its ply numbers in its own way: in order, two swapped, ply 3 left out. An element
// temperature, ply p of element e 100 e + p, stored in the element's own order.
constexpr int kPlyCounts[kitroad::kElements] = {0, 3, 2, 3};
constexpr int kPlyNumbers[kitroad::kElements][3] = {{0, 0, 0}, {1, 2, 3}, {2, 1, 0}, {1, 2, 4}};

float PlyValue(int e, int ply)
{
  for (int k = 0; k < kPlyCounts[e - 1]; k++)
    if (kPlyNumbers[e - 1][k] == ply) return 100.0f * float(e) + float(ply);
  return KX_FLOAT_UNDEFINED;
}

// The element temperature of plies written over a model's four elements: element e holds
// counts[e - 1] plies of the numbers numbers[e - 1], valued 100 e + number. The model is
// released here.
int WritePlyTemperature(const std::string& path, vis_Model* model, const int counts[],
                        const int (*numbers)[3])
{
  vis_State* plies = kitroad::detail::State(kitroad::kElements, 4, 0, 0);
  void* gridFun = nullptr;
  vis_ModelGetObject(model, 2070, &gridFun);
  vis_StateSetObject(plies, 2070, gridFun);
  // Every element's plies before the values.
  const int codes[3] = {0, 0, 0};
  for (int e = 1; e <= kitroad::kElements; ++e) {
    vis_StateSetDataSect(plies, e, counts[e - 1]);
    if (counts[e - 1] > 0) vis_StateSetDataLayers(plies, e, codes, numbers[e - 1]);
  }
  for (int e = 1; e <= kitroad::kElements; ++e) {
    if (counts[e - 1] == 0) continue;
    std::vector<double> v;
    for (int k = 0; k < counts[e - 1]; ++k) v.push_back(100.0 * e + numbers[e - 1][k]);
    vis_StateSetDatadv(plies, e, v.data());
  }
  vis_RProp* request = kitroad::detail::Request("TEMP.E", 15, 1);
  vis_RPropSetValuec(request, 23, "ELEM.SECT.E:1:1");
  vis_RPropSetValuec(request, 24, "ELEM.LAYS.T:1:1");
  const int code = kittest::KitExchangeWrite(path, model, {{plies, request}});
  vis_StateEnd(plies);
  vis_RPropEnd(request);
  vis_ModelDelete(model);
  vis_ModelEnd(model);
  return code;
}

// Opens the exchange file of a ply result and reads its description: one result, on the
// elements, offered on sections.
void ServeOpenPlies(KitExchangeReader& reader, const std::string& path, KxFRMetaData& meta)
{
  KxStringArray files;
  files.Add(KxString(path.c_str()));
  ASSERT_TRUE(reader.Init(files, nullptr));
  ASSERT_TRUE(reader.GetMetaData(meta, nullptr));
  ASSERT_EQ(meta.m_apResults.GetSize(), 1);
  EXPECT_EQ(meta.m_apResults[0]->m_iMapping, 2);
  ASSERT_NE(meta.m_apResults[0]->GetSectionIDs(), nullptr);
}

int WritePlies(const std::string& path)
{
  vis_IdTran *nodeSystems = nullptr, *elemSystems = nullptr;
  vis_Model* model = kitroad::detail::Model(&nodeSystems, &elemSystems);
  const int code = WritePlyTemperature(path, model, kPlyCounts, kPlyNumbers);
  vis_IdTranEnd(nodeSystems);
  vis_IdTranEnd(elemSystems);
  return code;
}

// A bar, a laminate of three plies, a bar and a laminate of two, the laminates numbering
// their plies 1, 2, ... in order: the first element, which has none, names no ply count.
int WriteInOrderPlies(const std::string& path)
{
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectPre(c, 4);
  vis_ConnectDef(c, 6, kitroad::kElements);
  for (int i = 1; i <= 6; ++i) {
    const double x[3] = {double((i - 1) % 2), double((i - 1) / 2), 0};
    vis_ConnectSetCoordsdv(c, i, x);
    vis_ConnectSetNodeAssoc(c, 10, i, 100 + i);
  }
  const int nodes[kitroad::kElements][4] = {{1, 2}, {1, 2, 4, 3}, {3, 4}, {3, 4, 6, 5}};
  for (int e = 1; e <= kitroad::kElements; ++e) {
    vis_ConnectSetTopology(c, e, e % 2 ? 1 : 3, 0, 0, 0);
    vis_ConnectSetElemNode(c, e, nodes[e - 1]);
    vis_ConnectSetElemAssoc(c, 10, e, kitroad::ElementId(e));
    vis_ConnectSetElemAssoc(c, 3, e, e % 2 ? 1 : 2);
  }
  vis_ConnectSetPartName(c, 1, "bars");
  vis_ConnectSetPartName(c, 2, "laminates");
  vis_Model* model = vis_ModelBegin();
  vis_ModelSetObject(model, 2080, c);
  const int counts[kitroad::kElements] = {0, 3, 0, 2};
  const int numbers[kitroad::kElements][3] = {{0, 0, 0}, {1, 2, 3}, {0, 0, 0}, {1, 2, 0}};
  return WritePlyTemperature(path, model, counts, numbers);
}

// Every ply number any laminate has is offered, ascending, under its number; each element
// shows its own ply of that number wherever it lists it and is undefined on a ply it lacks,
// as the elements of none are on every one. The values read and the values picked out of
// the element's runs agree.
TEST(VdmReaderServePlies, EveryPlyOfEveryLaminateIsOfferedOnItsOwnElement)
{
  kittest::TempDir dir;
  const std::string path = dir.File("plies.exf");
  ASSERT_EQ(WritePlies(path), 0);
  KitExchangeReader reader;
  KxFRMetaData meta;
  ASSERT_NO_FATAL_FAILURE(ServeOpenPlies(reader, path, meta));
  const KxFRResult& result = *meta.m_apResults[0];
  const KxIntArray sections = *result.GetSectionIDs();
  ASSERT_EQ(sections.GetCount(), 4);
  ASSERT_EQ(meta.m_apResultSections.GetSize(), 4);
  // The element's runs one after the other, as the state holds them.
  KxFloatArray runs;
  for (int e = 1; e <= kitroad::kElements; e++)
    for (int k = 0; k < kPlyCounts[e - 1]; k++) runs.Add(100.0f * float(e) + kPlyNumbers[e - 1][k]);
  const VdmResultInfo* info = reader.FindResultInfo(1000, result.m_iID);
  ASSERT_NE(info, nullptr);
  for (int p = 1; p <= 4; p++) {
    SCOPED_TRACE(p);
    EXPECT_EQ(meta.m_apResultSections[p - 1]->m_iID, sections[p - 1]);
    EXPECT_EQ(apptest::Utf8(meta.m_apResultSections[p - 1]->m_sName),
              "Section " + std::to_string(p));
    KxFRResultData data;
    ASSERT_TRUE(reader.GetResults(Spec(1000, result.m_iID, sections[p - 1]), data, nullptr));
    ASSERT_EQ(data.GetNumBlocks(), 1);
    const KxFRResultBlock& block = *data.GetBlock(0);
    ASSERT_EQ(block.m_iNumItems, kitroad::kElements);
    KxFloatArray picked;
    ASSERT_TRUE(reader.GetResultSectionResults(*info, sections[p - 1], 1, runs, picked));
    ASSERT_EQ(picked.GetCount(), kitroad::kElements);
    for (int e = 1; e <= kitroad::kElements; e++) {
      EXPECT_EQ(block.GetValues()[e - 1], PlyValue(e, p)) << "element " << e;
      EXPECT_EQ(picked[e - 1], PlyValue(e, p)) << "element " << e;
    }
  }
  // Averaged to the nodes, one ply number would be taken from one run of every element,
  // which holds other numbers on some: the derived node result of a ply is refused.
  reader.SetDerivedNodeResult(40, result.m_iID);
  KxFRQuerySpec query;
  query.m_aiStateIDs.Add(1000);
  query.m_aiResultIDs.Add(40);
  query.m_iSectionID = sections[2];
  query.m_items.Allocate(1);
  query.m_items.GetItem(0).m_iValue = kitroad::NodeId(1);
  KxFRDataValueCollection values;
  reader.ClearError();
  EXPECT_FALSE(reader.QueryResult(query, values, nullptr));
  EXPECT_EQ(values.GetNumValues(), 0);
}

// Laminates that number their plies by position but hold different counts, behind a bar
// of none: each ply up to the most any laminate has is offered, and every element shows
// its own ply there, undefined where it has fewer plies or none, read and picked alike.
TEST(VdmReaderServePlies, PliesInOrderOfDifferentCountsAreEachOfferedOnTheirOwnElement)
{
  kittest::TempDir dir;
  const std::string path = dir.File("inorder.exf");
  ASSERT_EQ(WriteInOrderPlies(path), 0);
  KitExchangeReader reader;
  KxFRMetaData meta;
  ASSERT_NO_FATAL_FAILURE(ServeOpenPlies(reader, path, meta));
  const KxFRResult& result = *meta.m_apResults[0];
  const KxIntArray sections = *result.GetSectionIDs();
  ASSERT_EQ(sections.GetCount(), 3);
  const int counts[kitroad::kElements] = {0, 3, 0, 2};
  KxFloatArray runs;
  for (int e = 1; e <= kitroad::kElements; e++)
    for (int p = 1; p <= counts[e - 1]; p++) runs.Add(100.0f * float(e) + float(p));
  const VdmResultInfo* info = reader.FindResultInfo(1000, result.m_iID);
  ASSERT_NE(info, nullptr);
  for (int p = 1; p <= 3; p++) {
    SCOPED_TRACE(p);
    KxFRResultData data;
    ASSERT_TRUE(reader.GetResults(Spec(1000, result.m_iID, sections[p - 1]), data, nullptr));
    ASSERT_EQ(data.GetNumBlocks(), 1);
    const KxFRResultBlock& block = *data.GetBlock(0);
    ASSERT_EQ(block.m_iNumItems, kitroad::kElements);
    KxFloatArray picked;
    ASSERT_TRUE(reader.GetResultSectionResults(*info, sections[p - 1], 1, runs, picked));
    ASSERT_EQ(picked.GetCount(), kitroad::kElements);
    for (int e = 1; e <= kitroad::kElements; e++) {
      const float own = p <= counts[e - 1] ? 100.0f * float(e) + float(p) : KX_FLOAT_UNDEFINED;
      EXPECT_EQ(block.GetValues()[e - 1], own) << "element " << e;
      EXPECT_EQ(picked[e - 1], own) << "element " << e;
    }
  }
}

TEST_F(KitRoad, TheDerivedNodeResultCountsTheNodes)
{
  Open(reader, path);
  reader.SetDerivedNodeResult(40, kStressEN);
  KxFRResultData data;
  ASSERT_TRUE(reader.GetResults(Spec(1000, 40), data, nullptr))
      << apptest::Utf8(reader.GetErrorRecord()->GetText(false, -1));
  EXPECT_EQ(data.GetBlock(0)->m_iNumItems, kitroad::kNodes);
  EXPECT_EQ(data.GetBlock(0)->m_iFloatsPerItem, 6);
  KxFRResultData layered;
  reader.ClearError();
  EXPECT_FALSE(reader.GetResults(Spec(1000, 40, kTop), layered, nullptr));
  EXPECT_EQ(layered.GetNumBlocks(), 0);
  EXPECT_EQ(apptest::Utf8(reader.GetErrorRecord()->GetMessage()), "Error reading result");
  // Queried, its records carry the derived ID.
  KxFRQuerySpec query;
  query.m_aiStateIDs.Add(1000);
  query.m_aiResultIDs.Add(40);
  query.m_items.Allocate(1);
  query.m_items.GetItem(0).m_iValue = kitroad::NodeId(1);
  KxFRDataValueCollection values;
  ASSERT_TRUE(reader.QueryResult(query, values, nullptr));
  ASSERT_EQ(values.GetNumValues(), 1);
  EXPECT_EQ(values.GetValue(0)->m_iResultID, 40);
  EXPECT_EQ(values.GetValue(0)->m_afValues.GetCount(), 6);
}

TEST_F(KitRoad, DisplacementsAreOneGlobalVectorPerNode)
{
  Open(reader, path);
  for (int s = 1; s <= kitroad::kStates; s++) {
    SCOPED_TRACE(s);
    KxFRDisplacementData data;
    ASSERT_TRUE(reader.GetDisplacements(Spec(999 + s, kDisplacement), data, nullptr));
    ASSERT_EQ(data.GetNumBlocks(), 1);
    const KxFRDisplacementBlock& block = *data.GetBlock(0);
    ASSERT_EQ(block.m_iNumItems, kitroad::kNodes);
    EXPECT_EQ(block.m_iAbsolute, 0);
    for (int i = 1; i <= kitroad::kNodes; i++) {
      float g[3];
      kitroad::GlobalDisplacement(s, i, g);
      for (int c = 0; c < 3; c++) EXPECT_NEAR(block.GetVectors()[3 * (i - 1) + c], g[c], 1e-6);
    }
  }
  struct Refused {
    int state, result;
    const char* message;
  };
  for (const Refused& c : {Refused{1003, kDisplacement, "Error getting dataset info"},
                           Refused{1000, kStressE, "Error reading result"}}) {
    KxFRDisplacementData data;
    reader.ClearError();
    EXPECT_FALSE(reader.GetDisplacements(Spec(c.state, c.result), data, nullptr));
    EXPECT_EQ(data.GetNumBlocks(), 0);
    EXPECT_EQ(apptest::Utf8(reader.GetErrorRecord()->GetMessage()), c.message);
  }
}

// Translations and rotations per node: the block holds the translations.
TEST_F(KitRoad, SixValuesPerNodeGiveTheirTranslations)
{
  vis_IdTran *nodeSystems = nullptr, *elemSystems = nullptr;
  const int parts[4] = {1, 1, 2, 2};
  vis_Model* model = vdmtest::BuildBlockModel(parts, {}, 1, &nodeSystems, &elemSystems);
  vis_State* six = vis_StateBegin();
  vis_StatePre(six, 4);
  vis_StateDef(six, kitroad::kNodes, 1, 0, 9);
  // Along z, which system 5 leaves as it is.
  for (int i = 1; i <= kitroad::kNodes; i++) {
    const double v[6] = {0, 0, 0.5 * i, 10.0 + i, 20.0 + i, 30.0 + i};
    vis_StateSetDatadv(six, i, v);
  }
  vis_RProp* request = vis_RPropBegin();
  vis_RPropSetType(request, 1);
  vis_RPropSetIds(request, 1, 0, 0);
  vis_RPropSetDatasetName(request, "D.N:1");
  const std::string file = dir.File("six.exf");
  ASSERT_EQ(kittest::KitExchangeWrite(file, model, {{six, request}}), 0);
  vis_StateEnd(six);
  vis_RPropEnd(request);
  vis_IdTranEnd(nodeSystems);
  vis_IdTranEnd(elemSystems);
  vis_ModelDelete(model);
  vis_ModelEnd(model);

  Open(reader, file);
  ASSERT_EQ(meta.m_apResults.GetSize(), 1);
  EXPECT_EQ(meta.m_apResults[0]->m_iNumComponents, 6);
  KxFRDisplacementData data;
  ASSERT_TRUE(reader.GetDisplacements(Spec(1000, 0), data, nullptr));
  const KxFRDisplacementBlock& block = *data.GetBlock(0);
  ASSERT_EQ(block.m_iNumItems, kitroad::kNodes);
  for (int i = 1; i <= kitroad::kNodes; i++) {
    EXPECT_NEAR(block.GetVectors()[3 * (i - 1)], 0.0f, 1e-6);
    EXPECT_NEAR(block.GetVectors()[3 * (i - 1) + 1], 0.0f, 1e-6);
    EXPECT_NEAR(block.GetVectors()[3 * (i - 1) + 2], 0.5f * float(i), 1e-6);
  }
}

struct QueryItem {
  int id;
  int code;
};

KxFRQuerySpec Query(std::vector<int> states, std::vector<int> results, std::vector<QueryItem> items,
                    int section = -1)
{
  KxFRQuerySpec spec;
  for (int s : states) spec.m_aiStateIDs.Add(s);
  for (int r : results) spec.m_aiResultIDs.Add(r);
  spec.m_iSectionID = section;
  if (!items.empty()) spec.m_items.Allocate(int(items.size()));
  for (size_t i = 0; i < items.size(); i++) {
    spec.m_items.GetItem(int(i)).m_iValue = items[i].id;
    spec.m_items.GetItem(int(i)).m_ucSubIndex = static_cast<unsigned char>(items[i].code);
  }
  return spec;
}

TEST_F(KitRoad, QueriesAnswerOneRecordPerItemInEntityOrder)
{
  Open(reader, path);
  const int hex = kitroad::ElementId(1), shell = kitroad::ElementId(3);
  {
    // Element-node values of the plain section: two nodes of a hexahedron, the code 255 as
    // node 0, a shell queried before it, a code past the hexahedron's eight nodes and an
    // element the model lacks give no record.
    const KxFRQuerySpec query =
        Query({1000}, {kStressEN}, {{shell, 1}, {hex, 2}, {hex, 4}, {hex, 8}, {99, 0}, {hex, 255}},
              kPlainSection);
    KxFRDataValueCollection values;
    ASSERT_TRUE(reader.QueryResult(query, values, nullptr));
    ASSERT_EQ(values.GetNumValues(), 4);
    struct Expected {
      int id, code, local;
    };
    const Expected expected[4] = {{hex, 2, 2}, {hex, 4, 4}, {hex, 255, 0}, {shell, 1, 1}};
    for (int k = 0; k < 4; k++) {
      SCOPED_TRACE(k);
      const KxFRDataValue& v = *values.GetValue(k);
      EXPECT_EQ(v.m_iStateID, 1000);
      EXPECT_EQ(v.m_iResultID, kStressEN);
      EXPECT_EQ(v.m_iKey3, kPlainSection);
      EXPECT_EQ(v.m_iKey4, 0);
      EXPECT_EQ(v.m_iGroupIndex, 0);
      EXPECT_EQ(v.m_iItemValue, expected[k].id);
      EXPECT_EQ(v.m_ucSubIndex, expected[k].code);
      ASSERT_EQ(v.m_afValues.GetCount(), 6);
      if (expected[k].id == hex)
        EXPECT_NEAR(v.m_afValues[0], 10.0f + float(expected[k].local), 1e-4);
      else
        EXPECT_EQ(v.m_afValues[0], KX_FLOAT_UNDEFINED);
    }
  }
  {
    // Two states and three results: records state by state, result by result.
    const KxFRQuerySpec query = Query({1002, 1000}, {kTemperature, kStressE, kDisplacement},
                                      {{kitroad::NodeId(2), 255}, {hex, 255}});
    KxFRDataValueCollection values;
    ASSERT_TRUE(reader.QueryResult(query, values, nullptr));
    ASSERT_EQ(values.GetNumValues(), 12);
    const int states[2] = {1002, 1000}, results[3] = {kTemperature, kStressE, kDisplacement};
    for (int k = 0; k < 12; k++) {
      const KxFRDataValue& v = *values.GetValue(k);
      EXPECT_EQ(v.m_iStateID, states[k / 6]);
      EXPECT_EQ(v.m_iResultID, results[(k / 2) % 3]);
    }
    // Temperature of node 102 in state 1002 (the third): 30 + 2.
    // Temperature of node 102 in the third state: entity order puts element 21 first.
    EXPECT_EQ(values.GetValue(0)->m_iItemValue, hex);
    EXPECT_EQ(values.GetValue(1)->m_iItemValue, kitroad::NodeId(2));
    EXPECT_FLOAT_EQ(values.GetValue(1)->m_afValues[0], kitroad::Temperature(3, 2));
  }
  KxFRDataValueCollection values;
  reader.ClearError();
  EXPECT_FALSE(reader.QueryResult(Query({1002}, {kStressEN}, {{hex, 0}}), values, nullptr));
  EXPECT_EQ(apptest::Utf8(reader.GetErrorRecord()->GetMessage()), "Error reading dataset");
}

// The dataset indices the tests' library has read, in order.
std::vector<int>* g_serveReads = nullptr;
void ServeCountingRead(void* obj, int idst, void* data)
{
  if (g_serveReads) g_serveReads->push_back(idst);
  kittest::KitLibReadDataset(obj, idst, data);
}

TEST_F(KitRoad, AQueryReadsEachResultDatasetOnceInStateOrder)
{
  Open(reader, path);
  std::vector<int> reads;
  g_serveReads = &reads;
  vdm_DataFunSetFnReadDataset(reader.GetAccessLayer().GetDataFun(), ServeCountingRead);
  const int hex = kitroad::ElementId(1);
  const KxFRQuerySpec query =
      Query({1002, 1000}, {kTemperature, kStressE, kDisplacement},
            {{kitroad::NodeId(2), 255}, {hex, 255}, {kitroad::NodeId(3), 255}, {hex, 255}});
  KxFRDataValueCollection values;
  const bool ok = reader.QueryResult(query, values, nullptr);
  g_serveReads = nullptr;
  ASSERT_TRUE(ok);
  // Of the reads, those of result datasets: one per state and result, state by state.
  std::vector<int> results;
  for (int idst : reads)
    if (reader.FindResultInfoByDataset(idst)) results.push_back(idst);
  std::vector<int> expected;
  for (int s : {1002, 1000})
    for (int r : {kTemperature, kStressE, kDisplacement})
      expected.push_back(reader.FindResultInfo(s, r)->VdmID);
  EXPECT_EQ(results, expected);
}

TEST_F(KitRoad, InitMultiFileAppendsBeforeTheDescription)
{
  // An empty list only describes the open file.
  KxStringArray files;
  files.Add(KxString(path.c_str()));
  ASSERT_TRUE(reader.Init(files, nullptr));
  const int infos = reader.GetNumResultInfos();
  ASSERT_GT(infos, 0);
  ASSERT_TRUE(reader.InitMultiFile(KxStringArray(), 1055, nullptr));
  EXPECT_EQ(reader.GetNumResultInfos(), infos);
  // A file the layer cannot append stops at once: the description stays as it was.
  KxStringArray more;
  more.Add(KxString(dir.File("missing.exf").c_str()));
  EXPECT_FALSE(reader.InitMultiFile(more, 1055, nullptr));
  EXPECT_NE(reader.GetAccessLayer().GetErrorRecord(), nullptr);
  EXPECT_EQ(reader.GetNumResultInfos(), infos);
}

// The file kxdbdump reads for its golden output and the fuzz target's seed are the road
// fixture's; with PX_WRITE_FIXTURES set the test writes them into the source tree instead.
TEST_F(KitRoad, CheckedInFileIsTheFixturesOutput)
{
  const std::string bytes = kittest::TempDir::Read(path);
  const std::string root = std::string(PX_SOURCE_DIR) + "/tests/";
  for (const std::string& file :
       {root + "data/kit/road.exf", root + "fuzz/corpus/fuzz_kit_reader/road.exf"}) {
    if (std::getenv("PX_WRITE_FIXTURES"))
      ASSERT_TRUE(testfiles::WriteBytes(file, bytes.data(), bytes.size()));
    else
      EXPECT_EQ(testfiles::ReadBytes(file), bytes) << file;
  }
}

// The application's road: the file opened through the data manager with the kit reader
// registered under a free reader ID, its parts, set, states and a loaded state.
TEST_F(KitRoad, OpensThroughTheDataManager)
{
  KxDataManager manager(nullptr);
  auto* prototype = new KxDataFEMInterface(new KitExchangeReader, 1055, nullptr);
  ASSERT_TRUE(manager.GetInterfaceDirectory()->AddInterface(prototype));
  ASSERT_TRUE(MqRegisterDirectReaders(manager.GetInterfaceDirectory(), nullptr));
  KxDatabase* database = manager.OpenDatabase(0, apptest::Kx(path), nullptr);
  ASSERT_NE(database, nullptr);
  EXPECT_EQ(database->GetInterface()->GetInterfaceType(), 1055);
  const KxDatabaseMetaData& meta = *database->GetMetaData();
  // One data-model part per part ID; the exchange import keeps no part names.
  ASSERT_EQ(meta.m_apFEMGeometryInfo.GetSize(), 1);
  const KxDataFEMGeometryInfo& parts = *meta.m_apFEMGeometryInfo.GetAt(0);
  ASSERT_EQ(parts.m_apPartInfo.GetSize(), 3);
  for (int p = 0; p < 3; p++)
    EXPECT_EQ(apptest::Utf8(parts.m_apPartInfo.GetAt(p)->m_sName), "Part " + std::to_string(p + 1));
  ASSERT_EQ(meta.m_apSetInfo.GetSize(), 1);
  EXPECT_EQ(apptest::Utf8(meta.m_apSetInfo.GetAt(0)->m_sName), "shells");
  EXPECT_EQ(meta.m_apSetInfo.GetAt(0)->m_iNumItems, 2);
  // Two load-case groups above three states.
  std::vector<std::string> states;
  for (int i = 0; i < meta.m_apStateInfo.GetSize(); i++)
    states.push_back(apptest::Utf8(meta.m_apStateInfo.GetAt(i)->GetName()));
  EXPECT_EQ(states, (std::vector<std::string>{"Load Case 1", "Load Case 2", "Time (1, 1) 0.50000",
                                              "Time (1, 2) 1.00000", "Time (2, 1) 1.50000"}));
  KxIntPairArray scalars, vectors;
  meta.GetScalarResultSections(scalars);
  meta.GetVectorResultSections(vectors);
  KxIntArray displacements;
  meta.GetDisplacementResultIDs(displacements);
  ASSERT_EQ(displacements.GetCount(), 1);
  KxStateLoadSpec spec;
  spec.m_paScalarKeys = &scalars;
  spec.m_paVectorKeys = &vectors;
  spec.m_paiDisplacementIDs = &displacements;
  ASSERT_TRUE(database->AddStates(KxIntArray(1000), &spec, false, nullptr));
  const KxDataState* state = database->GetStateAt(0);
  ASSERT_NE(state, nullptr);
  const KxDataFEMModel& model = *state->GetModelAt(0);
  const KxDataFEMGeometry& geometry = *model.GetGeometry();
  ASSERT_EQ(geometry.GetNumParts(), 3);
  EXPECT_EQ(geometry.GetPart(2)->GetNumElements(), 2);
  // The temperature of the lower block: nodes 1 to 8 of the first state.
  int id = -1;
  for (int i = 0; i < meta.m_apScalarInfo.GetSize(); i++)
    if (meta.m_apScalarInfo.GetAt(i)->m_sName == u"Temperature")
      id = meta.m_apScalarInfo.GetAt(i)->m_iID;
  const KxDataScalarResult* temperature = nullptr;
  for (int r = 0; r < model.GetNumScalarResults(); r++)
    if (model.GetScalarResultAt(r)->GetResultID().first == id)
      temperature = model.GetScalarResultAt(r);
  ASSERT_NE(temperature, nullptr);
  const KxFloatRangeID& range = temperature->GetPartResult(0)->GetValueRange();
  EXPECT_FLOAT_EQ(range.min, kitroad::Temperature(1, 1));
  EXPECT_FLOAT_EQ(range.max, kitroad::Temperature(1, 8));
  ASSERT_EQ(model.GetNumDisplacements(), 1);
}

}  // namespace
