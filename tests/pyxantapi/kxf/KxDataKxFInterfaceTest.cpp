// The KxF data interface end to end: a small model written in all six forms a reader
// meets, opened through the data manager as a database, with its metadata, the parts of
// every state and their values; the state tables, the metadata lists and the guards of
// Open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataKxFInterfaceTestSupport.h"
#include "KxDataManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataResults.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxIntPairArray.h"
#include "KxNodes.h"
#include "KxOKxFBlocksResults.h"
#include "KxPartIFS.h"
#include "pyxantapi/TBBTestSupport.h"

using namespace kxfditest;
using kxftest::ErrorText;
using kxftest::Utf8;

namespace {

const int kxfdi_States = 3;

// Ten nodes with IDs 11..20; a triangle face set over nodes 9, 8 and 1 and a hexahedron
// (ID 101) over nodes 0..7; per state a scalar per node (result 1), a vector per
// element (result 2) and a vector per node (result 7 in vector block 3, which has no
// displacement block to compete with), and state information for three states.
bool kxfdi_WriteModel(KxFParser& p)
{
  KxFNodeBlock nodes(&p, 1);
  if (!nodes.Allocate(10, true)) return false;
  for (int i = 0; i < 10; i++)
    if (!nodes.AddNode(KxVector(i & 1, (i >> 1) & 1, i >> 2), 11 + i)) return false;
  KxFIndexedFaceSetBlock faces(&p, 1);
  faces.SetNodeBlockID(1);
  const int triangle[3] = {9, 8, 1};
  if (!faces.Allocate(1, 3, false) || !faces.AddPolygon(triangle, 3, -1)) return false;
  KxFElementBlock elements(&p, 2);
  elements.m_iNodeBlockID = 1;
  const int hex[8] = {0, 1, 3, 2, 4, 5, 7, 6};
  const int hexID = 101;
  if (!elements.AddElements(9, hex, 1, &hexID, -1, -1)) return false;
  if (!nodes.WriteBlock() || !faces.WriteBlock() || !elements.WriteBlock()) return false;

  KxFPyxantGeometryBlock geometry(&p, 1);
  if (!geometry.AddStep(GeometryStep(1, {1}, {2})) || !geometry.WriteBlock()) return false;

  KxFPyxantScalarBlock scalar(&p, 1);
  KxFPyxantVectorBlock elementVectors(&p, 2);
  KxFPyxantVectorBlock nodeVectors(&p, 3);
  KxFPyxantStateInfoBlock states(&p, 1);
  scalar.SetResultID(1);
  elementVectors.SetResultID(2);
  nodeVectors.SetResultID(7);
  for (int s = 1; s <= kxfdi_States; s++) {
    KxFResultBlock nodeValues(&p, 10 + s);
    nodeValues.SetMapToBlockID(1);
    if (!nodeValues.AllocResults(10, false, true)) return false;
    for (int i = 0; i < 10; i++) nodeValues.SetResult(i, 10.0f * s + i, -1);
    KxFResultBlock elementValues(&p, 20 + s);
    elementValues.SetDimension(3);
    elementValues.SetMappingType(KXF_PER_ELEMENT);
    elementValues.SetMapToBlockID(2);
    if (!elementValues.AllocResults(1, true, true)) return false;
    elementValues.SetResult(0, KxVector(s, -s, 0.25f * s), 101);
    KxFResultBlock moves(&p, 30 + s);
    moves.SetDimension(3);
    moves.SetMapToBlockID(1);
    if (!moves.AllocResults(10, false, true)) return false;
    for (int i = 0; i < 10; i++) moves.SetResult(i, KxVector(0.0f, 0.0f, 0.5f * s), -1);
    if (!nodeValues.WriteBlock() || !elementValues.WriteBlock() || !moves.WriteBlock())
      return false;
    if (!scalar.AddStep(ResultStep(s, {10 + s})) ||
        !elementVectors.AddStep(ResultStep(s, {20 + s})) ||
        !nodeVectors.AddStep(ResultStep(s, {30 + s})))
      return false;
    auto* info = new KxFStateInfo;
    info->m_iStateID = s;
    info->m_iStep = s;
    info->m_fRefValue = 0.5f * s;
    if (!states.AddStateInfo(info)) return false;
  }
  return scalar.WriteBlock() && elementVectors.WriteBlock() && nodeVectors.WriteBlock() &&
         states.WriteBlock();
}

std::string kxfdi_Floats(const float* v, int n)
{
  std::string s;
  char buffer[32];
  for (int i = 0; i < n; i++) {
    std::snprintf(buffer, sizeof buffer, "%g ", v[i]);
    s += buffer;
  }
  return s;
}

std::string kxfdi_Ints(const KxIntArray* a)
{
  std::string s;
  for (int i = 0; a && i < a->GetCount(); i++) s += std::to_string((*a)[i]) + " ";
  return s;
}

// Everything a state's model holds, as text: parts with IDs, sources, nodes and
// connectivity, and the values of each result.
// State 1's geometry 1: the one the tests' models hold.
KxFEMGeometrySpec kxfdi_FirstGeometry()
{
  KxFEMGeometrySpec spec;
  spec.SetStateID(1);
  spec.SetGeometryID(1);
  return spec;
}

std::string kxfdi_Describe(const KxDataFEMModel& model, const KxIntCoord2D& scalarKey,
                           const KxIntCoord2D& vectorKey, int displacementID)
{
  std::string s;
  const KxDataFEMGeometry* g = model.GetGeometry();
  if (!g) return "no geometry";
  for (int i = 0; i < g->GetNumParts(); i++) {
    const KxDataFEMPart* part = g->GetPart(i);
    if (!part) {
      s += "[empty]\n";
      continue;
    }
    const KxNodes* nodes = part->GetNodes();
    s += "part " + std::to_string(part->GetID()) + " src " +
         std::to_string(part->GetSource().elementBlockID) + "/" +
         std::to_string(part->GetSource().faceSetBlockID) + "/" +
         std::to_string(part->GetSource().nodeBlockID) + "\n ids " +
         kxfdi_Ints(nodes ? nodes->GetIDArray() : nullptr) + "\n sources " +
         kxfdi_Ints(nodes ? nodes->GetSourceIndexArray() : nullptr) + "\n xyz " +
         (nodes ? kxfdi_Floats(&nodes->GetCoordinates()->GetData()->x,
                               3 * nodes->GetCoordinates()->GetCount())
                : std::string()) +
         "\n conn " +
         kxfdi_Ints(part->GetElements()
                        ? &part->GetElements()->GetConnectivity()
                        : (part->GetPartIFS() ? part->GetPartIFS()->GetConnects() : nullptr)) +
         "\n";
  }
  if (const KxDataScalarResult* r = model.GetScalarResult(scalarKey)) {
    for (int i = 0; i < r->GetNumPartResults(); i++) {
      const KxDataPartScalarResult* pr = r->GetPartResult(i);
      s += " scalar " +
           (pr ? std::to_string(pr->GetResultMapping()) + ": " +
                     kxfdi_Floats(pr->GetValues()->GetData(), pr->GetNumResults())
               : std::string("none")) +
           "\n";
    }
  }
  if (const KxDataVectorResult* r = model.GetVectorResult(vectorKey)) {
    for (int i = 0; i < r->GetNumPartResults(); i++) {
      const KxDataPartVectorResult* pr = r->GetPartResult(i);
      s += " vector " +
           (pr && pr->GetVectors()
                ? std::to_string(pr->GetResultMapping()) + ": " +
                      kxfdi_Floats(&pr->GetVectors()->GetData()->x, 3 * pr->GetNumVectors())
                : std::string("none")) +
           "\n";
    }
  }
  if (const KxDataDisplacements* d = model.GetDisplacements(displacementID)) {
    for (int i = 0; i < d->GetNumPartDisplacements(); i++) {
      const KxNodes* moved =
          KxDataPartDisplacements::GetDisplacementsOf(d->GetPartDisplacements(i));
      s += " moved " +
           (moved ? kxfdi_Floats(&moved->GetCoordinates()->GetData()->x, 3 * moved->GetNumNodes())
                  : std::string("none")) +
           "\n";
    }
  }
  return s;
}

}  // namespace

TEST(KxDataKxFInterfaceDatabase, SixFormsOpenAsTheSameDatabase)
{
  KxDataKxFInterface::RegisterBuiltIn();
  TempFolder dir;
  std::string reference;
  for (Form form : kAllForms) {
    SCOPED_TRACE(FormName(form));
    const std::string path = dir.File(std::string("m") + std::to_string(int(form)) + ".kxf");
    std::string error;
    ASSERT_TRUE(WriteForm(path, form, kxfdi_WriteModel, &error)) << error;
    KxDataManager manager(nullptr);
    ASSERT_EQ(1, manager.DetectInterfaceType(TempFolder::ToKx(path)));
    KxDatabase* database = manager.OpenDatabase(1, TempFolder::ToKx(path), nullptr);
    ASSERT_NE(nullptr, database) << ErrorText(manager);
    const KxDatabaseMetaData& meta = *database->GetMetaData();
    ASSERT_EQ(1, meta.m_apFEMModelInfo.GetSize());
    EXPECT_EQ(1, meta.m_apFEMModelInfo[0]->m_iID);
    ASSERT_EQ(kxfdi_States, meta.m_apStateInfo.GetSize());
    EXPECT_EQ(1.5f, meta.m_apStateInfo[2]->m_fReferenceValue);
    EXPECT_EQ(1, meta.m_apStateInfo[2]->m_aiGeometryIDs[0]);
    ASSERT_EQ(1, meta.m_apFEMGeometryInfo.GetSize());
    ASSERT_EQ(2, meta.m_apFEMGeometryInfo[0]->m_apPartInfo.GetSize());
    EXPECT_EQ("Part 2", Utf8(meta.m_apFEMGeometryInfo[0]->m_apPartInfo[1]->m_sName));
    ASSERT_EQ(1, meta.m_apScalarInfo.GetSize());
    EXPECT_EQ(1, meta.m_apScalarInfo[0]->m_mappingType);
    ASSERT_EQ(2, meta.m_apVectorInfo.GetSize());
    EXPECT_EQ(2, meta.m_apVectorInfo[0]->m_mappingType);
    EXPECT_EQ(7, meta.m_apVectorInfo[1]->m_iID);
    // The per-node vector block stands in as a displacement under its result ID, which
    // is what a vector request finds it by (its block ID is 3).
    ASSERT_EQ(1, meta.m_apDisplacementInfo.GetSize());
    EXPECT_EQ(7, meta.m_apDisplacementInfo[0]->m_iID);
    EXPECT_EQ(4, meta.m_analysisType);
    EXPECT_EQ("Step", Utf8(meta.m_sOccurrenceHeading));
    const bool text = form == Form::TextLF || form == Form::TextCRLF || form == Form::Utf16;
    EXPECT_EQ(text
                  ? "KxF ASCII file"
                  : (form == Form::Compressed ? "KxF Binary file [Compressed]" : "KxF Binary file"),
              Utf8(meta.m_sAnalysisDescription));

    KxIntPairArray scalars, vectors;
    scalars.Add(KxIntCoord2D(1, -1));
    vectors.Add(KxIntCoord2D(2, -1));
    KxIntArray displacements(7);
    KxStateLoadSpec spec;
    spec.m_paScalarKeys = &scalars;
    spec.m_paVectorKeys = &vectors;
    spec.m_paiDisplacementIDs = &displacements;
    std::string all;
    for (int s = 1; s <= kxfdi_States; s++) {
      ASSERT_TRUE(database->AddState(s, &spec, false, nullptr)) << ErrorText(*database);
      const KxDataFEMModel* model = database->GetModel(s, 1);
      ASSERT_NE(nullptr, model);
      all += kxfdi_Describe(*model, scalars.Get(0), vectors.Get(0), 7);
    }
    if (reference.empty()) {
      reference = all;
      // The face set uses nodes 9, 8 and 1: compacted in node-block order 1, 8, 9.
      const KxDataFEMModel* model = database->GetModel(2, 1);
      const KxDataFEMPart* faces = model->GetGeometry()->GetPart(0);
      EXPECT_EQ("12 19 20 ", kxfdi_Ints(faces->GetNodes()->GetIDArray()));
      EXPECT_EQ("1 8 9 ", kxfdi_Ints(faces->GetNodes()->GetSourceIndexArray()));
      EXPECT_EQ("2 1 0 ", kxfdi_Ints(faces->GetPartIFS()->GetConnects()));
      EXPECT_EQ(1, faces->GetID());
      EXPECT_EQ(1, faces->GetSource().faceSetBlockID);
      const KxDataFEMPart* hex = model->GetGeometry()->GetPart(1);
      EXPECT_EQ(2, hex->GetID());
      EXPECT_EQ(2, hex->GetSource().elementBlockID);
      EXPECT_EQ(8, hex->GetNumNodes());
      const KxDataScalarResult* values = model->GetScalarResult(scalars.Get(0));
      ASSERT_NE(nullptr, values);
      EXPECT_EQ("21 28 29 ", kxfdi_Floats(values->GetPartResult(0)->GetValues()->GetData(), 3));
      const KxDataVectorResult* v = model->GetVectorResult(vectors.Get(0));
      ASSERT_NE(nullptr, v);
      EXPECT_EQ(nullptr, v->GetPartResult(0));  // per element: the face set takes none
      EXPECT_EQ(KxVector(2, -2, 0.5f), v->GetPartResult(1)->GetVector(0));
      const KxNodes* moved = KxDataPartDisplacements::GetDisplacementsOf(
          model->GetDisplacements(7)->GetPartDisplacements(0));
      ASSERT_NE(nullptr, moved);
      EXPECT_EQ(KxVector(1, 0, 1.0f), (*moved->GetCoordinates())[0]);  // node 1 + (0, 0, 1)
    } else {
      EXPECT_EQ(reference, all);
    }
  }
}

// Many face sets over one node block, some naming a part ID an earlier one has: the parts
// come in step order, a repeated ID leaves its slot empty, each part keeps its own nodes.
TEST(KxDataKxFInterfaceGeometry, PartsOverOneNodeBlockKeepStepOrderAndFirstIDs)
{
  // The part ID each face set names (-1: none, so its position in the step).
  const int named[] = {-1, 1, 9, -1, 4, 9, -1, 12, 12};
  std::string text = "*KxF-1.00\n*NODES 1\n";
  for (int k = 0; k < 12; k++) text += std::to_string(k) + " 0 0\n";
  std::string step;
  std::vector<std::string> expected;
  std::vector<int> taken;
  for (int i = 0; i < int(std::size(named)); i++) {
    const int block = i + 1;
    text += "*INDEXEDFACESET " + std::to_string(block) + "\n%NODES #1\n";
    if (named[i] >= 0) text += "%PART_ID " + std::to_string(named[i]) + "\n";
    text +=
        std::to_string(i + 1) + " " + std::to_string(i + 2) + " -" + std::to_string(i + 3) + "\n";
    step += (i ? ", " : "") + std::to_string(block);
    const int id = named[i] >= 0 ? named[i] : i + 1;
    const bool first = std::find(taken.begin(), taken.end(), id) == taken.end();
    taken.push_back(id);
    expected.push_back(first ? std::to_string(id) + " from " + std::to_string(block) + ": " +
                                   std::to_string(i) + " " + std::to_string(i + 1) + " " +
                                   std::to_string(i + 2) + " "
                             : "empty");
  }
  text += "*PYXANTGEOMETRY 1\n%STEP 1\n" + step + "\n";
  TempFolder dir;
  const std::string path = dir.File("parts.kxf");
  ASSERT_TRUE(WriteBytes(path, text));
  Opened o(path);
  ASSERT_TRUE(o.opened) << ErrorText(o.kxf);
  KxRefPtr<KxDataFEMGeometry> geometry(new KxDataFEMGeometry);
  const KxFEMGeometrySpec spec = kxfdi_FirstGeometry();
  // Loaded twice into the same geometry: the second load replaces the first's parts.
  ASSERT_TRUE(o.kxf.GetGeometry(spec, geometry.get(), nullptr)) << ErrorText(o.kxf);
  ASSERT_TRUE(o.kxf.GetGeometry(spec, geometry.get(), nullptr)) << ErrorText(o.kxf);
  ASSERT_EQ(int(expected.size()), geometry->GetNumParts());
  for (int i = 0; i < geometry->GetNumParts(); i++) {
    const KxDataFEMPart* part = geometry->GetPart(i);
    const std::string got = part ? std::to_string(part->GetID()) + " from " +
                                       std::to_string(part->GetSource().faceSetBlockID) + ": " +
                                       kxfdi_Ints(part->GetNodes()->GetSourceIndexArray())
                                 : "empty";
    EXPECT_EQ(expected[size_t(i)], got) << "slot " << i;
    if (part) EXPECT_EQ(geometry.get(), part->GetGeometry());
  }
}

// Face sets over node blocks with IDs, taken in turns: one block's IDs run on without a
// gap, one's leave gaps, one's run on from elsewhere. Each part finds its nodes by ID in
// its own block, whichever block the part before it used.
TEST(KxDataKxFInterfaceGeometry, PartsFindTheirNodeIDsInTheirOwnBlock)
{
  const int firstID[3] = {101, 5, 40};
  const int step[3] = {1, 2, 1};
  std::string text = "*KxF-1.00\n";
  for (int b = 0; b < 3; b++) {
    text += "*NODES " + std::to_string(b + 1) + "\n%WITH_ID\n";
    for (int k = 0; k < 10; k++)
      text +=
          std::to_string(firstID[b] + step[b] * k) + " " + std::to_string(100 * b + k) + " 0 0\n";
  }
  std::string steps;
  std::vector<std::string> expected;
  for (int i = 0; i < 12; i++) {
    const int b = i % 3, at = i % 8;
    text += "*INDEXEDFACESET " + std::to_string(i + 1) + "\n%NODES #" + std::to_string(b + 1) +
            "\n%MAP_NODE_IDS\n";
    for (int k = 0; k < 3; k++)
      text += (k == 2 ? "-" : "") + std::to_string(firstID[b] + step[b] * (at + k)) +
              (k == 2 ? "\n" : " ");
    steps += (i ? ", " : "") + std::to_string(i + 1);
    expected.push_back(std::to_string(at) + " " + std::to_string(at + 1) + " " +
                       std::to_string(at + 2) + " at x " + std::to_string(100 * b + at));
  }
  text += "*PYXANTGEOMETRY 1\n%STEP 1\n" + steps + "\n";
  TempFolder dir;
  const std::string path = dir.File("ids.kxf");
  ASSERT_TRUE(WriteBytes(path, text));
  Opened o(path);
  ASSERT_TRUE(o.opened) << ErrorText(o.kxf);
  KxRefPtr<KxDataFEMGeometry> geometry(new KxDataFEMGeometry);
  const KxFEMGeometrySpec spec = kxfdi_FirstGeometry();
  ASSERT_TRUE(o.kxf.GetGeometry(spec, geometry.get(), nullptr)) << ErrorText(o.kxf);
  ASSERT_EQ(int(expected.size()), geometry->GetNumParts());
  for (int i = 0; i < geometry->GetNumParts(); i++) {
    const KxDataFEMPart* part = geometry->GetPart(i);
    ASSERT_TRUE(part && part->GetNodes()) << "part " << i;
    const KxNodes* nodes = part->GetNodes();
    EXPECT_EQ(expected[size_t(i)], kxfdi_Ints(nodes->GetSourceIndexArray()) + "at x " +
                                       std::to_string(int((*nodes->GetCoordinates())[0].x)))
        << "part " << i;
  }
}

// A part that uses every node of its block takes the block's coordinates and IDs instead
// of copying them; the block reads them again for the next part. Face sets and an element
// block over one node block with IDs that leave gaps, whole and in part, in turns, loaded
// twice: each part finds the block's nodes as they are in the file.
TEST(KxDataKxFInterfaceGeometry, PartsOverEveryNodeOfABlockEachFindThemWhole)
{
  std::string text = "*KxF-1.00\n*NODES 1\n%WITH_ID\n";
  for (int k = 0; k < 8; k++)
    text += std::to_string(10 * (k + 1)) + " " + std::to_string(k) + " 1 2\n";
  text +=
      "*ELEMENTS 1\n%NODES #1\n%WITH_ID\n%MAP_NODE_IDS\n%HEXAHEDRONS\n"
      "7 80 70 60 50 40 30 20 10\n"
      "*INDEXEDFACESET 2\n%NODES #1\n%MAP_NODE_IDS\n10 20 30 -40\n50 60 70 -80\n"
      "*INDEXEDFACESET 3\n%NODES #1\n%MAP_NODE_IDS\n20 40 -60\n"
      "*INDEXEDFACESET 4\n%NODES #1\n%MAP_NODE_IDS\n80 70 60 -50\n40 30 20 -10\n"
      "*PYXANTGEOMETRY 1\n%STEP 1\n%INDEXEDFACESET\n2, 4, 3\n%ELEMENTS\n1\n";
  TempFolder dir;
  const std::string path = dir.File("whole.kxf");
  ASSERT_TRUE(WriteBytes(path, text));
  Opened o(path);
  ASSERT_TRUE(o.opened) << ErrorText(o.kxf);
  KxRefPtr<KxDataFEMGeometry> geometry(new KxDataFEMGeometry);
  const KxFEMGeometrySpec spec = kxfdi_FirstGeometry();
  const std::string all = "0 1 2 3 4 5 6 7 ";
  const struct {
    const char* sources;
    const char* ids;
  } expected[] = {{all.c_str(), "10 20 30 40 50 60 70 80 "},
                  {all.c_str(), "10 20 30 40 50 60 70 80 "},
                  {"1 3 5 ", "20 40 60 "},
                  {all.c_str(), "10 20 30 40 50 60 70 80 "}};
  for (int load = 0; load < 2; load++) {
    SCOPED_TRACE(load ? "loaded again" : "first load");
    ASSERT_TRUE(o.kxf.GetGeometry(spec, geometry.get(), nullptr)) << ErrorText(o.kxf);
    ASSERT_EQ(4, geometry->GetNumParts());
    for (int i = 0; i < 4; i++) {
      const KxDataFEMPart* part = geometry->GetPart(i);
      ASSERT_TRUE(part && part->GetNodes() && part->GetNodes()->GetIDArray()) << "part " << i;
      const KxNodes& nodes = *part->GetNodes();
      EXPECT_EQ(expected[i].sources, kxfdi_Ints(nodes.GetSourceIndexArray())) << "part " << i;
      EXPECT_EQ(expected[i].ids, kxfdi_Ints(nodes.GetIDArray())) << "part " << i;
      const KxVectorArray& xyz = *nodes.GetCoordinates();
      ASSERT_EQ(nodes.GetSourceIndexArray()->GetCount(), xyz.GetCount());
      for (int k = 0; k < xyz.GetCount(); k++)
        EXPECT_EQ(KxVector(float((*nodes.GetSourceIndexArray())[k]), 1, 2), xyz[k])
            << "part " << i << ", node " << k;
    }
    EXPECT_EQ("7 6 5 4 3 2 1 0 ",
              kxfdi_Ints(&geometry->GetPart(3)->GetElements()->GetConnectivity()));
  }
}

// A part over a node block with more references than one range of the parallel walk
// takes: the used nodes in block order, the connectivity renumbered to them and the first
// bad reference reported, the same with TBB on and off, whether the IDs run on (found by
// subtraction) or leave gaps (found by the block's lookup).
TEST(KxDataKxFInterfaceGeometry, ManyReferencesCompactTheSameInRanges)
{
  const int numNodes = 20500, used = 20000, numElements = 10000;
  struct Case {
    const char* name;
    int idStep;
    int badElement;  // -1: none
  };
  const Case cases[] = {
      {"IDs that run on", 1, -1},
      {"IDs with gaps", 2, -1},
      {"a bad reference late in the block", 1, 9000},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = "*KxF-1.00\n*NODES 1\n%WITH_ID\n";
    for (int i = 0; i < numNodes; i++)
      text += std::to_string(1 + c.idStep * i) + " " + std::to_string(i) + " 0 0\n";
    text += "*ELEMENTS 2\n%NODES #1\n%WITH_ID\n%MAP_NODE_IDS\n%HEXAHEDRONS\n";
    std::vector<int> refs;
    for (int e = 0; e < numElements; e++) {
      text += std::to_string(e + 1);
      for (int k = 0; k < 8; k++) {
        // Every 41st node of the block unused: the renumbering is no identity.
        const int r = int((long long)(e * 8 + k) * 7919 % used);
        const int node = r + r / 40;
        refs.push_back(node);
        const int id = e == c.badElement && k == 3 ? 999999 : 1 + c.idStep * node;
        text += " " + std::to_string(id);
      }
      text += "\n";
    }
    text += "*PYXANTGEOMETRY 1\n%STEP 1\n%ELEMENTS\n2\n";
    std::vector<int> sources = refs;
    std::sort(sources.begin(), sources.end());
    sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
    std::string expectedConnectivity;
    for (int r : refs)
      expectedConnectivity +=
          std::to_string(std::lower_bound(sources.begin(), sources.end(), r) - sources.begin()) +
          " ";
    std::string expectedSources;
    for (int v : sources) expectedSources += std::to_string(v) + " ";
    const std::string path = dir.File("many.kxf");
    ASSERT_TRUE(WriteBytes(path, text));
    for (bool tbb : {false, true}) {
      SCOPED_TRACE(tbb ? "TBB" : "sequential");
      ScopedUseTBB use(tbb);
      Opened o(path);
      ASSERT_TRUE(o.opened) << ErrorText(o.kxf);
      KxRefPtr<KxDataFEMGeometry> geometry(new KxDataFEMGeometry);
      const KxFEMGeometrySpec spec = kxfdi_FirstGeometry();
      const bool loaded = o.kxf.GetGeometry(spec, geometry.get(), nullptr);
      if (c.badElement >= 0) {
        EXPECT_FALSE(loaded);
        EXPECT_NE(ErrorText(o.kxf).find("reference to node 999999 which does not exist"),
                  std::string::npos)
            << ErrorText(o.kxf);
        continue;
      }
      ASSERT_TRUE(loaded) << ErrorText(o.kxf);
      ASSERT_EQ(1, geometry->GetNumParts());
      const KxDataFEMPart* part = geometry->GetPart(0);
      ASSERT_TRUE(part && part->GetNodes() && part->GetElements());
      EXPECT_EQ(expectedSources, kxfdi_Ints(part->GetNodes()->GetSourceIndexArray()));
      EXPECT_EQ(expectedConnectivity, kxfdi_Ints(&part->GetElements()->GetConnectivity()));
      EXPECT_EQ(float(sources.back()), (*part->GetNodes()->GetCoordinates())[used - 1].x);
      EXPECT_EQ(1 + c.idStep * sources.back(), (*part->GetNodes()->GetIDArray())[used - 1]);
    }
  }
}

// A block that names one the file lacks is refused when the file is opened, with the
// block and the missing one named, not later by whichever request meets it.
TEST(KxDataKxFInterfaceOpen, DanglingReferencesAreRefusedAtOpen)
{
  const std::string model =
      "*KxF-1.00\n*NODES 1\n0 0 0\n1 0 0\n1 1 0\n*INDEXEDFACESET 2\n%NODES #1\n1 2 -3\n"
      "*RESULTS 3\n%PER_NODE #1\n1\n2\n3\n";
  struct Case {
    const char* name;
    std::string blocks;
    const char* error;  // "" when the file opens
  };
  const Case cases[] = {
      {"sound", "*PYXANTGEOMETRY 1\n%STEP 1\n2\n*PYXANTSCALAR 1\n%STEP 1\n3\n", ""},
      {"face set of a step", "*PYXANTGEOMETRY 1\n%STEP 1\n2, 9\n",
       "Indexed face set (*INDEXEDFACESET) with ID = 9 not found in file. Referenced in step 1"},
      {"results of a scalar step",
       "*PYXANTGEOMETRY 1\n%STEP 1\n2\n*PYXANTSCALAR 1\n%STEP 1\n3\n%STEP 2\n8\n",
       "Results block (*RESULTS) with ID = 8 not found in file. Referenced in step 2"},
      {"results of a visibility step",
       "*PYXANTGEOMETRY 1\n%STEP 1\n2\n*PYXANTVISIBILITY 4\n%STEP 1\n7\n",
       "Results block (*RESULTS) with ID = 7"},
      {"node block of an element block",
       "*PYXANTGEOMETRY 1\n%STEP 1\n2\n*ELEMENTS 5\n%NODES #6\n%TRIANGLES\n1 2 3\n",
       "Node block (*NODES) with id = 6 not found in file"},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("f.kxf");
    ASSERT_TRUE(WriteBytes(path, model + c.blocks));
    Opened o(path);
    EXPECT_EQ(*c.error == 0, o.opened) << ErrorText(o.kxf);
    if (*c.error) EXPECT_NE(ErrorText(o.kxf).find(c.error), std::string::npos) << ErrorText(o.kxf);
  }
}

namespace {

// The bytes the process has read from files so far; -1 where the kernel does not say.
long long kxfdi_BytesRead()
{
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

}  // namespace

// Reading a state's results costs about that state's bytes, in both forms: a text file of
// many states, each with its own small result block, is not read again from the block to
// the end of the buffer for each one (it was: a file of 290 states took minutes).
TEST(KxDataKxFInterfaceResults, EveryStateReadsAboutItsOwnBytes)
{
  constexpr int kStates = 1500;
  std::string text =
      "*KxF-1.00\n*NODES 1\n0 0 0\n1 0 0\n1 1 0\n*INDEXEDFACESET 2\n%NODES #1\n1 2 -3\n";
  std::string steps = "*PYXANTGEOMETRY 1\n%STEP 1\n2\n*PYXANTSCALAR 1\n";
  for (int s = 1; s <= kStates; s++) {
    text += "*RESULTS " + std::to_string(s + 2) + "\n%PER_NODE #1\n" + std::to_string(s) + "\n" +
            std::to_string(2 * s) + "\n" + std::to_string(3 * s) + "\n";
    steps += "%STEP " + std::to_string(s) + "\n" + std::to_string(s + 2) + "\n";
  }
  TempFolder dir;
  const std::string path = dir.File("states.kxf");
  ASSERT_TRUE(WriteBytes(path, text + steps));
  const long long size = static_cast<long long>((text + steps).size());
  Opened o(path);
  ASSERT_TRUE(o.opened) << ErrorText(o.kxf);
  KxRefPtr<KxDataFEMGeometry> geometry(new KxDataFEMGeometry);
  ASSERT_TRUE(o.kxf.GetGeometry(kxfdi_FirstGeometry(), geometry.get(), nullptr))
      << ErrorText(o.kxf);
  const long long before = kxfdi_BytesRead();
  if (before < 0) GTEST_SKIP() << "the kernel counts no bytes read here";
  KxFEMResultSpec spec;
  spec.SetGeometry(geometry.get());
  spec.SetResultID(1);
  spec.SetResultSectionID(-1);
  for (int s = 1; s <= kStates; s++) {
    SCOPED_TRACE(s);
    spec.SetStateID(s);
    KxRefPtr<KxDataScalarResult> scalar(new KxDataScalarResult);
    ASSERT_TRUE(o.kxf.GetScalar(spec, scalar.get(), nullptr)) << ErrorText(o.kxf);
    const KxFloatArray* values =
        scalar->GetPartResult(0) ? scalar->GetPartResult(0)->GetValues() : nullptr;
    ASSERT_TRUE(values && values->GetCount() == 3);
    EXPECT_EQ((*values)[2], float(3 * s));
  }
  // Each state's block read once, with the buffer read around it: the whole file a few
  // times at most, never the rest of the file for each state.
  EXPECT_LT(kxfdi_BytesRead() - before, 4 * size + (1 << 22)) << size << " bytes in the file";
}
