// The KxF data interface case by case: state tables, metadata lists, geometry with node
// compaction and beam sections, item sets, results of every mapping, and who owns what
// a request was given.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "KxBeamCrossSection.h"
#include "KxDataElementResult.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataKxFInterfaceTestSupport.h"
#include "KxDataManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataResults.h"
#include "KxDataSet.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxElementExpansionManager.h"
#include "KxFrameSetPartAttributes.h"
#include "KxIntPairArray.h"
#include "KxNodes.h"
#include "KxOKxFBlocksResults.h"
#include "KxPartIFS.h"

using namespace kxfditest;
using kxfsteptest::Encoding;
using kxfsteptest::WriteModel;
using kxftest::ErrorText;
using kxftest::Utf8;

namespace {

// Puts a space after each number, the last one included, so 5 and 10 give "5 10 " and the expected
// strings must end the same way. A null array gives the same empty text as an array without
// entries.
std::string kxfdt_Ints(const KxIntArray* a)
{
  std::string s;
  for (int i = 0; a && i < a->GetCount(); i++) s += std::to_string((*a)[i]) + " ";
  return s;
}

std::string kxfdt_Message(KxErrorBase& object)
{
  KxError error;
  object.GetError(error, false);
  return Utf8(error.GetText(false, 0));
}

// What the lean models below refer to: node block 1, face set 1 over it and results
// block 1 on its nodes. An interface refuses at open a file whose blocks name missing
// ones.
bool kxfdt_Referenced(KxFParser& p)
{
  // The IDs written here are all 1, which is what steps built as GeometryStep(s, {1}, {}) or
  // ResultStep(s, {1}) refer to. Block types number their blocks separately, so node block, face
  // set and results block can share the number.
  if (!WriteLineNodes(p, 1, 3, false)) return false;
  KxFIndexedFaceSetBlock faces(&p, 1);
  faces.SetNodeBlockID(1);
  const int triangle[3] = {0, 1, 2};
  if (!faces.Allocate(1, 3, false) || !faces.AddPolygon(triangle, 3, -1) || !faces.WriteBlock())
    return false;
  KxFResultBlock values(&p, 1);
  values.SetMappingType(KXF_PER_NODE);
  values.SetMapToBlockID(1);
  values.SetDimension(1);
  if (!values.AllocResults(3, false, true)) return false;
  for (int i = 0; i < 3; i++)
    if (!values.SetResult(i, 1.0f, -1)) return false;
  return values.WriteBlock();
}

// A file written in one encoding and opened by an interface.
struct kxfdt_File {
  // Writes the file with `build` and then opens it. If the writing fails, the failure is recorded
  // with its error text and `opened` stays null. A file that was written but refused by the
  // interface still gives an `opened`, whose own flag is then false, so its error can be read.
  kxfdt_File(const std::function<bool(KxFParser&)>& build, Encoding e = Encoding::Text)
  {
    path = dir.File("f.kxf");
    std::string error;
    written = WriteModel(path, e, build, &error);
    EXPECT_TRUE(written) << error;
    if (written) opened.reset(new Opened(path));
  }
  // Dereferences `opened` and so needs a file that was written successfully.
  KxDataKxFInterface& kxf() { return opened->kxf; }
  // Members are destroyed in reverse order: the interface in `opened` goes first, before the
  // folder that holds its file.
  TempFolder dir;
  std::string path;
  bool written = false;
  std::unique_ptr<Opened> opened;
};

// The geometry of a state, held for the test.
struct kxfdt_Geometry {
  // Takes a reference before the request, so the object has an owner while the interface works on
  // it; the destructor gives that reference back. A failed request shows in `ok` alone, which lets
  // tests of failures use the same holder and inspect the object afterwards.
  explicit kxfdt_Geometry(KxDataKxFInterface& kxf, int state = 1) : g(new KxDataFEMGeometry)
  {
    KxRefCountClass::AddRef(g);
    KxFEMGeometrySpec spec;
    spec.SetStateID(state);
    spec.SetGeometryID(1);
    ok = kxf.GetGeometry(spec, g, nullptr);
  }
  ~kxfdt_Geometry() { KxRefCountClass::Release(g); }
  KxDataFEMGeometry* g;
  bool ok = false;
};

}  // namespace

// ------------------------------------------------------------------ open and states

TEST(KxDataKxFInterfaceStates, StateTableFromStepBlocksAndStateInfo)
{
  // ids, names and values describe one table row per index, so the three lists must have the same
  // length.
  struct Case {
    const char* name;
    std::function<bool(KxFParser&)> build;
    std::vector<int> ids;
    std::vector<std::string> names;
    std::vector<float> values;
  };
  // Names and times are derived from the step number, so a row tells which step it came from: step
  // 5 becomes "G5" with 0.25 * 5 = 1.25.
  auto geometry = [](KxFParser& p, std::initializer_list<int> steps) {
    if (!kxfdt_Referenced(p)) return false;
    KxFPyxantGeometryBlock g(&p, 1);
    for (int s : steps) {
      KxFGeometryStep* step = GeometryStep(s, {1}, {});
      step->m_sName = KxString::Formatted(u"G%d", s);
      step->m_fTime = 0.25f * s;
      if (!g.AddStep(step)) return false;
    }
    return g.WriteBlock();
  };
  // Writes steps 1 to `steps` with values ten times the step number, well apart from the
  // geometry's quarters. Step 1 is named "S1" and the later ones "S", so a table filled from this
  // block can be told from one filled by the geometry.
  auto scalar = [](KxFParser& p, int steps) {
    KxFPyxantScalarBlock b(&p, 1);
    for (int s = 1; s <= steps; s++)
      if (!b.AddStep(ResultStep(s, {1}, s == 1 ? u"S1" : u"S", 10.0f * s))) return false;
    return b.WriteBlock();
  };
  // Step numbers count up from 1 inside a block and are independent of the state IDs: in the
  // second block of the last case, states 2 and 4 get steps 1 and 2. All states share the value 1,
  // so the merge is judged by ID and name.
  auto stateInfo = [](KxFParser& p, int id, std::vector<std::pair<int, const char16_t*>> states) {
    KxFPyxantStateInfoBlock b(&p, id);
    int step = 1;
    for (auto& s : states) {
      auto* info = new KxFStateInfo;
      info->m_iStateID = s.first;
      info->m_iStep = step++;
      info->m_sStateName = KxString(s.second);
      info->m_fRefValue = 1.0f;
      if (!b.AddStateInfo(info)) return false;
    }
    return b.WriteBlock();
  };
  // The table built from step blocks has a row for each step number up to the highest one. Steps
  // 1, 2 and 5 therefore give five rows, and the gaps at 3 and 4 are filled with state ID -1, a
  // made-up name and the value -1.
  const Case cases[] = {
      {"geometry steps 1, 2 and 5",
       [&](KxFParser& p) {
         return geometry(p, {1, 2, 5});
       },
       {1, 2, -1, -1, 5},
       {"G1", "G2", "Step : 3", "Step : 4", "G5"},
       {0.25f, 0.5f, -1.0f, -1.0f, 1.25f}},
      {"a scalar block with more steps names them",
       [&](KxFParser& p) { return geometry(p, {1}) && scalar(p, 3); },
       {1, 2, 3},
       {"S1", "S", "S"},
       {10.0f, 20.0f, 30.0f}},
      {"on equal counts the geometry block stays",
       [&](KxFParser& p) {
         // Both blocks have two steps. Had the scalar block won, the rows would read "S1" with 10
         // and "S" with 20.
         return geometry(p, {1, 2}) && scalar(p, 2);
       },
       {1, 2},
       {"G1", "G2"},
       {0.25f, 0.5f}},
      {"state-info blocks merge by state ID, later blocks winning",
       [&](KxFParser& p) {
         // State 2 occurs in both blocks and ends as one row with the later name, "B2". State 1
         // reads "A" and not "G1", so the state information takes the place of the geometry step's
         // name. The missing ID 3 gets no filler row, unlike a gap in the step numbers.
         return geometry(p, {1}) && stateInfo(p, 1, {{1, u"A"}, {2, u"B"}}) &&
                stateInfo(p, 2, {{2, u"B2"}, {4, u"D"}});
       },
       {1, 2, 4},
       {"A", "B2", "D"},
       {1.0f, 1.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kxfdt_File file(c.build);
    ASSERT_TRUE(file.opened && file.opened->opened) << ErrorText(file.kxf());
    ASSERT_EQ(static_cast<int>(c.ids.size()), file.kxf().GetNumStates());
    // Rows are fetched by position and not by state ID: in the first case row 4 holds state 5.
    for (size_t i = 0; i < c.ids.size(); i++) {
      const KxFStateInfo* s = file.kxf().GetStateInfoAt(static_cast<int>(i));
      EXPECT_EQ(c.ids[i], s->m_iStateID) << i;
      EXPECT_EQ(c.names[i], Utf8(s->m_sStateName)) << i;
      EXPECT_EQ(c.values[i], s->m_fRefValue) << i;
    }
  }
}

TEST(KxDataKxFInterfaceStates, OpenGuardsAndMetadataHeadings)
{
  TempFolder dir;
  // Not a KxF file: 1109.
  const std::string junk = dir.File("junk.kxf");
  ASSERT_TRUE(WriteBytes(junk, "hello\n"));
  Opened notKxF(junk);
  EXPECT_FALSE(notKxF.opened);
  EXPECT_EQ(KX_ERR_UNSUPPORTED_FILE_FORMAT, notKxF.kxf.GetErrorCode());

  // A step number that would size the state table past any real model: 1007, nothing
  // allocated for it.
  {
    kxfdt_File file([](KxFParser& p) {
      KxFPyxantGeometryBlock g(&p, 1);
      return g.AddStep(GeometryStep(1, {1}, {})) && g.AddStep(GeometryStep(2000000, {1}, {})) &&
             g.WriteBlock();
    });
    EXPECT_FALSE(file.opened->opened);
    EXPECT_EQ(KX_ERR_INCONSISTENT_DATA, file.kxf().GetErrorCode());
  }
  // Without a geometry block the file opens and has no metadata.
  {
    // The file holds a node block and nothing else, so it is readable but has no model and no
    // states to list.
    kxfdt_File file([](KxFParser& p) { return WriteLineNodes(p, 1, 3, false); });
    ASSERT_TRUE(file.opened->opened);
    KxDatabaseMetaData meta(nullptr);
    EXPECT_TRUE(file.kxf().GetMetaData(&meta, nullptr));
    EXPECT_EQ(0, meta.m_apFEMModelInfo.GetSize());
    EXPECT_EQ(0, meta.m_apStateInfo.GetSize());
  }
  // A first state named with "time" in any case gives the time heading; result IDs made
  // up for derived results start at 10000000.
  {
    kxfdt_File file([](KxFParser& p) {
      KxFPyxantGeometryBlock g(&p, 1);
      KxFGeometryStep* step = GeometryStep(1, {1}, {});
      // The word stands in the middle of the name and in capitals, so the match has to ignore both
      // its position and its case.
      step->m_sName = KxString(u"Total TIME 0.5");
      return kxfdt_Referenced(p) && g.AddStep(step) && g.WriteBlock();
    });
    ASSERT_TRUE(file.opened->opened);
    KxDatabaseMetaData meta(nullptr);
    ASSERT_TRUE(file.kxf().GetMetaData(&meta, nullptr));
    EXPECT_EQ(1, meta.m_analysisType);
    EXPECT_EQ("Time", Utf8(meta.m_sOccurrenceHeading));
    // Asking for an ID uses it up: the second call returns the next number, so these two lines
    // depend on their order and on no earlier call for this interface.
    EXPECT_EQ(10000000, file.kxf().CreateScalarResultID());
    EXPECT_EQ(10000001, file.kxf().CreateScalarResultID());
    // Reload reads the file again under its name; Close forgets everything.
    EXPECT_TRUE(file.kxf().Reload()) << ErrorText(file.kxf());
    EXPECT_EQ(1, file.kxf().GetNumStates());
    EXPECT_TRUE(file.kxf().Close());
    EXPECT_EQ(0, file.kxf().GetNumStates());
    EXPECT_FALSE(file.kxf().IsOpen());
  }
}

TEST(KxDataKxFInterfaceStates, ScalarSectionsMergeIntoOneInfo)
{
  // Two scalar blocks with the block IDs 1 and 2 share result ID 7 and differ in their section.
  // The merge goes by result ID, so the metadata is expected to hold one scalar with ID 7 that
  // lists both sections.
  kxfdt_File file([](KxFParser& p) {
    KxFPyxantGeometryBlock g(&p, 1);
    if (!kxfdt_Referenced(p) || !g.AddStep(GeometryStep(1, {1}, {})) || !g.WriteBlock())
      return false;
    for (int section = 1; section <= 2; section++) {
      KxFPyxantScalarBlock b(&p, section);
      b.SetResultID(7);
      b.SetSectionID(section);
      if (!b.AddStep(ResultStep(1, {1})) || !b.WriteBlock()) return false;
    }
    return true;
  });
  ASSERT_TRUE(file.opened->opened);
  KxDatabaseMetaData meta(nullptr);
  ASSERT_TRUE(file.kxf().GetMetaData(&meta, nullptr));
  ASSERT_EQ(1, meta.m_apScalarInfo.GetSize());
  EXPECT_EQ(7, meta.m_apScalarInfo[0]->m_iID);
  EXPECT_EQ("1 2 ", kxfdt_Ints(&meta.m_apScalarInfo[0]->m_aiResultSectionIDs));
  ASSERT_EQ(2, meta.m_apResultSectionInfo.GetSize());
  // The blocks give their sections a number but no name, so the name seen here is made from the
  // section ID. Index 1 is the second section.
  EXPECT_EQ("Section 2", Utf8(meta.m_apResultSectionInfo[1]->m_sName));
}

// ------------------------------------------------------------------ geometry

namespace {

// Node block 1 of 1000 nodes; face sets 1 (nodes 10, 5, 700), 2 (nodes 3, 4, 5) and 3
// (nodes by ID 1003, 1001, 1002); element block 4, a hexahedron over nodes 0..7. One
// state whose geometry holds them all.
bool kxfdt_WriteParts(KxFParser& p, int badReference)
{
  // Nodes get the IDs 1000 to 1999 for the indices 0 to 999. With badReference at 5 the model is
  // valid; with 1000 face set 2 points one past the last node.
  if (!WriteLineNodes(p, 1, 1000, true)) return false;
  const int faces[3][3] = {{10, 5, 700}, {3, 4, badReference}, {1003, 1001, 1002}};
  // Only the third face set refers to nodes by ID; the other two use indices into the node block.
  // Its IDs 1003, 1001 and 1002 therefore mean the nodes 3, 1 and 2.
  for (int f = 0; f < 3; f++) {
    KxFIndexedFaceSetBlock ifs(&p, f + 1);
    ifs.SetNodeBlockID(1);
    if (f == 2) ifs.SetNodeMapping(1);
    if (!ifs.Allocate(1, 3, false) || !ifs.AddPolygon(faces[f], 3, -1) || !ifs.WriteBlock())
      return false;
  }
  KxFElementBlock elements(&p, 4);
  elements.m_iNodeBlockID = 1;
  const int hex[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  if (!elements.AddElements(9, hex, 1, nullptr, -1, -1) || !elements.WriteBlock()) return false;
  KxFPyxantGeometryBlock g(&p, 1);
  return g.AddStep(GeometryStep(1, {1, 2, 3}, {4})) && g.WriteBlock();
}

}  // namespace

TEST(KxDataKxFInterfaceGeometry, PartsCompactTheirNodesInNodeBlockOrder)
{
  for (Encoding e : {Encoding::Text, Encoding::Binary}) {
    SCOPED_TRACE(kxfsteptest::EncodingName(e));
    kxfdt_File file([](KxFParser& p) { return kxfdt_WriteParts(p, 5); }, e);
    ASSERT_TRUE(file.opened->opened) << ErrorText(file.kxf());
    kxfdt_Geometry geometry(file.kxf());
    ASSERT_TRUE(geometry.ok) << ErrorText(file.kxf());
    ASSERT_EQ(4, geometry.g->GetNumParts());
    // A part keeps just the nodes it uses, sorted by their place in the node block, and its
    // references are renumbered to match. Face set 1 lists nodes 10, 5, 700: the kept nodes are 5,
    // 10, 700, so 10 becomes 1, 5 becomes 0 and 700 becomes 2, giving "1 0 2". Face set 3 keeps 1,
    // 2, 3 and its nodes 3, 1, 2 become "2 0 1".
    const struct {
      const char* sources;
      const char* connectivity;
    } expected[] = {{"5 10 700 ", "1 0 2 "},
                    {"3 4 5 ", "0 1 2 "},
                    {"1 2 3 ", "2 0 1 "},  // by ID: 1003, 1001, 1002
                    {"0 1 2 3 4 5 6 7 ", "0 1 2 3 4 5 6 7 "}};
    for (int i = 0; i < 4; i++) {
      SCOPED_TRACE(i);
      const KxDataFEMPart* part = geometry.g->GetPart(i);
      ASSERT_NE(nullptr, part);
      // Without %PART_ID a part is numbered by its position, face sets first.
      EXPECT_EQ(i + 1, part->GetID());
      EXPECT_EQ(expected[i].sources, kxfdt_Ints(part->GetNodes()->GetSourceIndexArray()));
      // The first three parts are face sets and keep their references in the part's face set
      // object; the fourth holds them in its elements.
      const KxIntArray* connects =
          i < 3 ? part->GetPartIFS()->GetConnects() : &part->GetElements()->GetConnectivity();
      EXPECT_EQ(expected[i].connectivity, kxfdt_Ints(connects));
    }
    // Node i of the line lies at (i, 2i, 3i). Node 2 of this part is node 700 of the block, so the
    // coordinates must have been compacted in the same order as the source indices.
    EXPECT_EQ(KxVector(700, 1400, 2100),
              (*geometry.g->GetPart(0)->GetNodes()->GetCoordinates())[2]);
    // IDs move along with their nodes: 1000 plus the source indices 5, 10 and 700.
    EXPECT_EQ("1005 1010 1700 ", kxfdt_Ints(geometry.g->GetPart(0)->GetNodes()->GetIDArray()));
    EXPECT_EQ(4, geometry.g->GetPart(3)->GetSource().elementBlockID);
    EXPECT_EQ(1, geometry.g->GetPart(3)->GetSource().nodeBlockID);

    // A second load over the same numbering array gives the same parts.
    kxfdt_Geometry again(file.kxf());
    ASSERT_TRUE(again.ok);
    EXPECT_EQ("2 0 1 ", kxfdt_Ints(again.g->GetPart(2)->GetPartIFS()->GetConnects()));
  }
}

TEST(KxDataKxFInterfaceGeometry, ElementsOverEveryNodeKeepTheNodeBlockOrder)
{
  // Twelve nodes at x = index; two hexahedra (IDs 7, 9) over all of them, listed from
  // the top so that the references meet the nodes out of block order.
  const std::vector<int> hexes = {6, 7, 10, 9, 0, 1, 4, 3, 7, 8, 11, 10, 1, 2, 5, 4};
  // The two elements together use all twelve nodes, so a part's node numbers equal the block's
  // indices and nothing is left out. The first node referred to is 6; numbering nodes in the order
  // they are met would make it 0, which the expected lists would show.
  struct Case {
    const char* name;
    std::vector<int> nodeIDs;  // empty: none
    int mapping;               // 1: references are node IDs, 0: indices
  };
  // The gap case numbers nodes 0 to 5 as 1 to 6 and nodes 6 to 11 as 26 to 31. The falling case
  // numbers them 12 down to 1, so sorting by ID would turn the node order around.
  std::vector<int> fromOne, from500, gap, reversed;
  for (int i = 0; i < 12; i++) {
    fromOne.push_back(i + 1);
    from500.push_back(500 + i);
    gap.push_back(i < 6 ? i + 1 : i + 20);
    reversed.push_back(12 - i);
  }
  const std::vector<Case> cases = {{"IDs 1 to 12", fromOne, 1},
                                   {"IDs 500 to 511", from500, 1},
                                   {"IDs with a gap", gap, 1},
                                   {"IDs in falling order", reversed, 1},
                                   {"indices", {}, 0}};
  for (const Case& c : cases) {
    for (Encoding e : {Encoding::Text, Encoding::Binary}) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << kxfsteptest::EncodingName(e));
      kxfdt_File file(
          [&](KxFParser& p) {
            KxFNodeBlock nodes(&p, 1);
            // The flag says whether the block stores IDs and has to agree with the loop below,
            // which passes -1 for each node when the case has none.
            if (!nodes.Allocate(12, !c.nodeIDs.empty())) return false;
            for (int i = 0; i < 12; i++)
              if (!nodes.AddNode(KxVector(float(i), 0, 0),
                                 c.nodeIDs.empty() ? -1 : c.nodeIDs[size_t(i)]))
                return false;
            KxFElementBlock elements(&p, 2);
            elements.m_iNodeBlockID = 1;
            elements.SetNodeMapping(c.mapping);
            // The list holds indices. For the ID mapping they are exchanged for the IDs at those
            // places: index 6 becomes 506 in the case starting at 500 and 26 in the case with a
            // gap. The copy leaves `hexes` as it is for the next case.
            std::vector<int> refs = hexes;
            if (c.mapping == 1)
              for (int& r : refs) r = c.nodeIDs[size_t(r)];
            const int ids[2] = {7, 9};
            KxFPyxantGeometryBlock g(&p, 1);
            return nodes.WriteBlock() && elements.AddElements(9, refs.data(), 2, ids, -1, -1) &&
                   elements.WriteBlock() && g.AddStep(GeometryStep(1, {}, {2})) && g.WriteBlock();
          },
          e);
      ASSERT_TRUE(file.opened->opened) << ErrorText(file.kxf());
      // Twice: the element block gives its rows away with the first load and reads them
      // again for the second.
      for (int load = 0; load < 2; load++) {
        kxfdt_Geometry geometry(file.kxf());
        ASSERT_TRUE(geometry.ok) << ErrorText(file.kxf());
        const KxDataFEMPart* part = geometry.g->GetPart(0);
        ASSERT_NE(nullptr, part);
        // References come back as node indices for both mappings and in their original order, so
        // one expected list serves the whole table of cases.
        EXPECT_EQ("6 7 10 9 0 1 4 3 7 8 11 10 1 2 5 4 ",
                  kxfdt_Ints(&part->GetElements()->GetConnectivity()));
        EXPECT_EQ("7 9 ", kxfdt_Ints(part->GetElements()->GetUserIDs()));
        EXPECT_EQ("0 1 2 3 4 5 6 7 8 9 10 11 ",
                  kxfdt_Ints(part->GetNodes()->GetSourceIndexArray()));
        const KxVectorArray& xyz = *part->GetNodes()->GetCoordinates();
        ASSERT_EQ(12, xyz.GetCount());
        for (int i = 0; i < 12; i++) EXPECT_EQ(float(i), xyz[i].x);
        // Without node IDs this text stays empty, which matches a part whose ID array is null as
        // well as one whose array has no entries.
        std::string ids;
        for (int id : c.nodeIDs) ids += std::to_string(id) + " ";
        EXPECT_EQ(ids, kxfdt_Ints(part->GetNodes()->GetIDArray()));
      }
    }
  }
}

TEST(KxDataKxFInterfaceGeometry, ReferencesPastTheNodesAndUnknownStatesFail)
{
  // The indices of the thousand nodes end at 999, so 1000 is the smallest reference that must be
  // refused. It sits in face set 2, between valid parts.
  kxfdt_File file([](KxFParser& p) { return kxfdt_WriteParts(p, 1000); });
  ASSERT_TRUE(file.opened->opened);
  kxfdt_Geometry geometry(file.kxf());
  EXPECT_FALSE(geometry.ok);
  EXPECT_EQ(KX_ERR_KXF, file.kxf().GetErrorCode());
  EXPECT_NE(std::string::npos,
            kxfdt_Message(file.kxf())
                .find("IFS block 2 with Node block 1 has a reference to node 1000 which does not "
                      "exist."));
  // The geometry stays the caller's: still alive and usable here.
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(geometry.g));
  // The part slots are in place although loading stopped at a face set, so a caller can still ask
  // the object for its size.
  EXPECT_EQ(4, geometry.g->GetNumParts());

  // Clears the first failure, so the message checked next can come only from the request for state
  // 9.
  file.kxf().ClearError();
  kxfdt_Geometry unknown(file.kxf(), 9);
  EXPECT_FALSE(unknown.ok);
  EXPECT_NE(std::string::npos, kxfdt_Message(file.kxf()).find("State 9 does not exist"));
}

TEST(KxDataKxFInterfaceGeometry, BeamSectionsReachOnlyTheirGroupsElements)
{
  kxfdt_File file([](KxFParser& p) {
    if (!WriteLineNodes(p, 1, 8, false)) return false;
    // One pipe for a group of five beams; four sections, the second an I-profile with a
    // single dimension, for a group of two; three directions for that group.
    KxFCrossections one(&p, 1);
    // The order of the dimensions matters: outer diameter first, then wall thickness, as the
    // checks on the pipe below confirm.
    KxFloatArray pipe;
    pipe.Add(2.0f);
    pipe.Add(0.1f);
    // The number of sections is set first, since dimensions, type and centre are then given per
    // section index, the last argument of these calls.
    if (!one.SetNumCrossSections(1) || !one.SetDimensions(pipe, 0)) return false;
    one.SetType(1, 0);
    one.SetCenter(0.5f, -0.5f, 0);
    one.SetEccentricities(KxVector(1, 0, 0), KxVector(0, 1, 0), KxVector(0, 0, 1), 0);
    KxFCrossections four(&p, 2);
    if (!four.SetNumCrossSections(4)) return false;
    KxFloatArray height;
    height.Add(7.0f);
    // Section 1 gets type 0, which is read back as the I-profile, and the other three get type 3.
    // Dimensions follow for sections 1 and 0 only; sections 2 and 3 have none and lie beyond the
    // two elements of the group.
    for (int i = 0; i < 4; i++) four.SetType(i == 1 ? 0 : 3, i);
    if (!four.SetDimensions(height, 1) || !four.SetDimensions(pipe, 0)) return false;
    KxFDirections directions(&p, 1);
    if (!directions.SetNumDirections(3)) return false;
    // The directions point along z with lengths 2, 3 and 4, so a correct reader turns them into
    // (0, 0, 1). The third has no element to go to.
    for (int i = 0; i < 3; i++) directions.SetDirection(KxVector(0, 0, 2.0f + i), i);
    if (!one.WriteBlock() || !four.WriteBlock() || !directions.WriteBlock()) return false;
    KxFElementBlock beams(&p, 1);
    beams.m_iNodeBlockID = 1;
    const int five[10] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5};
    const int two[4] = {5, 6, 6, 7};
    // The last two arguments name the cross-section block and the direction block, with -1 for
    // none. The first group uses section block 1 without directions; the second uses section block
    // 2 with direction block 1.
    if (!beams.AddElements(0, five, 5, nullptr, 1, -1) ||
        !beams.AddElements(0, two, 2, nullptr, 2, 1) || !beams.WriteBlock())
      return false;
    KxFPyxantGeometryBlock g(&p, 1);
    return g.AddStep(GeometryStep(1, {}, {1})) && g.WriteBlock();
  });
  ASSERT_TRUE(file.opened->opened) << ErrorText(file.kxf());
  kxfdt_Geometry geometry(file.kxf());
  ASSERT_TRUE(geometry.ok) << ErrorText(file.kxf());
  const KxElementExpansionManager* m = geometry.g->GetPart(0)->GetElements()->GetElementExpansion();
  ASSERT_NE(nullptr, m);
  // Elements are numbered through both groups: 0 to 4 are the first group, 5 and 6 the second.
  ASSERT_EQ(7, m->GetNumElements());
  for (int e = 0; e < 5; e++) {
    SCOPED_TRACE(e);
    // A section block with a single section serves its whole group, so five elements share item 0.
    EXPECT_EQ(0, m->GetItemIndex(e));
    // Index 2 is the third of the three vectors given to SetEccentricities.
    EXPECT_EQ(KxVector(0, 0, 1), m->GetEccentricity(e, 2));
  }
  // The cast gives null for an item of another type, so the assertion below checks the kind of
  // section before its dimensions are read.
  auto* pipe = dynamic_cast<KxBeamCrossSectionPipe*>(m->GetItem(0));
  ASSERT_NE(nullptr, pipe);
  EXPECT_EQ(2.0f, pipe->m_fOuterDiameter);
  EXPECT_EQ(0.1f, pipe->m_fThickness);
  EXPECT_EQ(0.5f, pipe->GetOffsetY());
  // The second group takes two of the four sections; the I-profile's missing
  // dimensions read 0.
  EXPECT_EQ(3, m->GetNumItems(true));
  // Element 6 is the second of its group and so takes section 1, the I-profile with a height of 7
  // and no further dimensions.
  auto* profile = dynamic_cast<KxBeamCrossSectionIORH*>(m->GetItemForElement(6));
  ASSERT_NE(nullptr, profile);
  EXPECT_EQ(7.0f, profile->m_fHeight);
  EXPECT_EQ(0.0f, profile->m_fThicknessBottom);
  // Directions are stored normalised, and only for the group's two elements.
  EXPECT_EQ(KxVector(0, 0, 1), m->GetElementOrientation(6));
  // Element 4 is the last of the group without directions. A value here would mean that the second
  // group's directions were applied from the wrong element on.
  EXPECT_EQ(KxVector(0, 0, 0), m->GetElementOrientation(4));
}

// A part block's colour reaches the part info as front ambient and diffuse colour; a
// block without one leaves the info without attributes.
TEST(KxDataKxFInterfaceGeometry, PartColoursBecomePartAttributes)
{
  for (Encoding e : {Encoding::Text, Encoding::Binary}) {
    SCOPED_TRACE(kxfsteptest::EncodingName(e));
    TempFolder dir;
    const std::string path = dir.File("colours.kxf");
    ASSERT_TRUE(WriteModel(path, e, [](KxFParser& p) {
      if (!WriteLineNodes(p, 1, 4, false)) return false;
      KxFIndexedFaceSetBlock faces(&p, 1);
      faces.SetNodeBlockID(1);
      // The part ID differs from the block ID 1, so the check on the attributes can tell which of
      // them was carried over.
      faces.SetPartID(6);
      const int tri[3] = {0, 1, 2};
      if (!faces.Allocate(1, 3, false) || !faces.AddPolygon(tri, 3, -1) ||
          !faces.SetColor(KxVector(0.25f, 0.5f, 1.0f)) || !faces.WriteBlock())
        return false;
      KxFElementBlock beams(&p, 2);
      beams.m_iNodeBlockID = 1;
      const int line[2] = {2, 3};
      if (!beams.AddElements(0, line, 1, nullptr, -1, -1) || !beams.WriteBlock()) return false;
      KxFPyxantGeometryBlock g(&p, 1);
      KxFGeometryStep* step = GeometryStep(1, {1}, {2});
      step->m_iGeometryID = 3;
      return g.AddStep(step) && g.WriteBlock();
    }));
    // The writers leave the colour out; a file from elsewhere states it.
    std::string bytes = ReadBytes(path);
    // The text form takes the colour as a line of its own directly under the block's header.
    // Inserting is possible because this form states no sizes that would have to be adjusted.
    if (e == Encoding::Text) {
      const std::string header = "*INDEXEDFACESET 1\n";
      const size_t at = bytes.find(header);
      ASSERT_NE(std::string::npos, at);
      bytes.insert(at + header.size(), "%COLORS 0.25 0.5 1\n");
    } else {
      // Block code, ID and header size open the face set; the colour follows the header
      // size, data size, node block ID and the 80-byte name.
      const int32_t head[3] = {1006, 1, 124};
      // The length is passed explicitly because the three integers contain zero bytes, at which a
      // plain C string would end.
      const size_t at = bytes.find(std::string(reinterpret_cast<const char*>(head), 12));
      ASSERT_NE(std::string::npos, at);
      const float rgb[3] = {0.25f, 0.5f, 1.0f};
      // Five 4-byte integers (block code, ID, header size, data size, node block ID) and the
      // 80-byte name make 100 bytes, so the colour starts at offset 100. Its 12 bytes are
      // overwritten and not inserted, which keeps the sizes stated in the block valid and later
      // blocks in place.
      bytes.replace(at + 100, 12, reinterpret_cast<const char*>(rgb), 12);
    }
    ASSERT_TRUE(WriteBytes(path, bytes));
    Opened file(path);
    ASSERT_TRUE(file.opened) << ErrorText(file.kxf);
    KxDataFEMGeometryInfoINPArray infos;
    // The part information is read from the opened file without loading a geometry first.
    ASSERT_TRUE(file.kxf.GetGeometryInfo(infos)) << ErrorText(file.kxf);
    ASSERT_EQ(1, infos.GetSize());
    ASSERT_EQ(2, infos[0]->m_apPartInfo.GetSize());
    const KxFrameSetPartAttributes* a = infos[0]->m_apPartInfo[0]->GetPartAttributes();
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(6, a->GetPartID());
    EXPECT_EQ(3, a->GetModelID());  // the geometry ID
    const float rgb[3] = {0.25f, 0.5f, 1.0f};
    for (int c = 0; c < 3; c++) {
      EXPECT_EQ(rgb[c], a->Material().ambient[0][c]);
      EXPECT_EQ(rgb[c], a->Material().diffuse[0][c]);
    }
    // The beams are the second part; their block was given no colour.
    EXPECT_EQ(nullptr, infos[0]->m_apPartInfo[1]->GetPartAttributes());
  }
}

// ------------------------------------------------------------------ sets

TEST(KxDataKxFInterfaceSets, ItemsByIndexAndByIDWithRangeChecks)
{
  // A code of 0 stands for success, and the text is then the expected item list. With another code
  // the text is a piece of the error message to search for.
  struct Case {
    int mapping;
    std::vector<int> items;
    int code;
    const char* items_or_message;
  };
  // The elements have the indices 0 to 2 and the IDs 101 to 103, so 103 and 101 mean the items 2
  // and 0. Both valid cases list the higher item first and expect rising order. In the case {1, 3}
  // item 1 is valid, but one bad item fails the whole request.
  const Case cases[] = {
      {0, {2, 0}, 0, "0 2 "},
      {1, {103, 101}, 0, "0 2 "},
      {0, {1, 3}, KX_ERR_ILLEGAL_ID, "in part with ID=1"},  // index past the 3 elements
      {0, {-1}, KX_ERR_ILLEGAL_ID, "in part with ID=1"},
      {1, {999}, KX_ERR_ILLEGAL_ID, "The set \"Picked\" refers an Element with ID=999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items_or_message);
    kxfdt_File file([&](KxFParser& p) {
      if (!WriteLineNodes(p, 1, 4, false)) return false;
      KxFElementBlock beams(&p, 5);
      beams.m_iNodeBlockID = 1;
      const int lines[6] = {0, 1, 1, 2, 2, 3};
      const int ids[3] = {101, 102, 103};
      if (!beams.AddElements(0, lines, 3, ids, -1, -1) || !beams.WriteBlock()) return false;
      KxFPyxantGeometryBlock g(&p, 1);
      if (!g.AddStep(GeometryStep(1, {}, {5})) || !g.WriteBlock()) return false;
      KxFSetBlock set(&p, 1);
      // The set ID differs from the block ID 1, and the request further down asks by set ID.
      set.SetSetID(4);
      set.SetName(KxString(u"Picked"));
      set.SetItemMapping(c.mapping);
      // The last argument names the element block whose elements the items refer to, which ties
      // them to the part made from that block.
      return set.AddItems(c.items.data(), static_cast<int>(c.items.size()), 5) && set.WriteBlock();
    });
    ASSERT_TRUE(file.opened->opened) << ErrorText(file.kxf());
    kxfdt_Geometry geometry(file.kxf());
    ASSERT_TRUE(geometry.ok) << ErrorText(file.kxf());
    KxFEMSetSpec spec;
    spec.SetSetID(4);
    // Items are resolved against the parts of a loaded geometry, so the geometry has to be read
    // before the set is requested.
    spec.AddGeometry(geometry.g);
    KxDataSet set;
    const bool ok = file.kxf().GetSet(spec, &set, nullptr);
    if (c.code == 0) {
      ASSERT_TRUE(ok) << ErrorText(file.kxf());
      EXPECT_EQ(4, set.GetID());
      EXPECT_EQ(4, set.GetItemType());
      std::string items;
      for (int i = 0; i < set.GetNumItems(); i++) {
        EXPECT_EQ(1, set.GetItem(i)->key.b);  // part ID
        items += std::to_string(set.GetItem(i)->item) + " ";
      }
      EXPECT_EQ(c.items_or_message, items);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(c.code, file.kxf().GetErrorCode());
      EXPECT_NE(std::string::npos, kxfdt_Message(file.kxf()).find(c.items_or_message))
          << kxfdt_Message(file.kxf());
    }
  }
}

// ------------------------------------------------------------------ results

namespace {

// Node block 1 (4 nodes, IDs 1000..1003) with a face set (ID 1, one quad) and an
// element block (ID 2, three beams with IDs 11..13). State 1 lists the *RESULTS blocks
// `blocks` writes under scalar and vector result 1 (section 2), displacement result 3
// and visibility block 4.
bool kxfdt_WriteResults(KxFParser& p, const std::function<bool(KxFParser&)>& blocks,
                        std::initializer_list<int> ids, bool relative, bool defaultVisible)
{
  // The nodes are shared: the quad and the three beams use all four of them, so both parts number
  // their nodes as the block does. The geometry lists the face set first, which makes it part 0
  // and the beams part 1 in the tests below.
  if (!WriteLineNodes(p, 1, 4, true)) return false;
  KxFIndexedFaceSetBlock faces(&p, 1);
  faces.SetNodeBlockID(1);
  const int quad[4] = {0, 1, 2, 3};
  if (!faces.Allocate(1, 4, false) || !faces.AddPolygon(quad, 4, -1) || !faces.WriteBlock())
    return false;
  KxFElementBlock beams(&p, 2);
  beams.m_iNodeBlockID = 1;
  const int lines[6] = {0, 1, 1, 2, 2, 3};
  const int elementIDs[3] = {11, 12, 13};
  if (!beams.AddElements(0, lines, 3, elementIDs, -1, -1) || !beams.WriteBlock()) return false;
  KxFPyxantGeometryBlock g(&p, 1);
  // The caller's callback writes its value blocks here, ahead of the scalar, vector, displacement
  // and visibility blocks that refer to them.
  if (!g.AddStep(GeometryStep(1, {1}, {2})) || !g.WriteBlock() || !blocks(p)) return false;
  KxFPyxantScalarBlock scalar(&p, 1);
  KxFPyxantVectorBlock vector(&p, 1);
  KxFPyxantDisplacementBlock displacement(&p, 3);
  scalar.SetSectionID(2);
  vector.SetSectionID(2);
  displacement.SetRelative(relative);
  KxFPyxantVisibilityBlock visibility(&p, 4);
  visibility.m_bDefaultVisible = defaultVisible;
  // The same IDs go into the steps of all four result kinds, so one value block can be requested
  // as a scalar, a vector, a displacement or a visibility. An empty list gives steps that refer to
  // no values.
  KxIntArray list;
  for (int id : ids) list.Add(id);
  // SetNumSteps has to come before SetStep, which fills the step at index 0. The && chain keeps
  // this order and stops at the first failure.
  return scalar.AddStep(ResultStep(1, ids)) && vector.AddStep(ResultStep(1, ids)) &&
         displacement.AddStep(ResultStep(1, ids)) && visibility.SetNumSteps(1) &&
         visibility.SetStep(0, 1, KxString(u""), FLT_MAX, list) && scalar.WriteBlock() &&
         vector.WriteBlock() && displacement.WriteBlock() && visibility.WriteBlock();
}

bool kxfdt_Values(KxFParser& p, int id, int mapping, int mapTo, int dimension,
                  std::vector<float> values, std::vector<int> ids = {})
{
  KxFResultBlock b(&p, id);
  b.SetMappingType(mapping);
  b.SetMapToBlockID(mapTo);
  b.SetDimension(dimension);
  // Values are counted per item: six numbers with dimension 3 are two vectors. When IDs are given
  // there must be one for each item, not one for each number.
  const int n = static_cast<int>(values.size()) / dimension;
  if (!b.AllocResults(n, !ids.empty(), true)) return false;
  for (int i = 0; i < n; i++) {
    const int itemID = ids.empty() ? -1 : ids[i];
    // A vector takes three consecutive numbers, so item 1 starts at values[3].
    if (dimension == 1
            ? !b.SetResult(i, values[i], itemID)
            : !b.SetResult(i, KxVector(values[3 * i], values[3 * i + 1], values[3 * i + 2]),
                           itemID))
      return false;
  }
  return b.WriteBlock();
}

// Prints FLT_MAX, the mark for an undefined value, as "U" and cuts other values to whole numbers,
// so 0.75 would print as 0. Expected values compared through this text therefore have to be whole.
// A null array gives an empty text.
std::string kxfdt_Values(const KxFloatArray* a)
{
  std::string s;
  for (int i = 0; a && i < a->GetCount(); i++)
    s += (*a)[i] == FLT_MAX ? std::string("U ") : std::to_string(static_cast<int>((*a)[i])) + " ";
  return s;
}

struct kxfdt_Results {
  // Writes and opens the file, loads the geometry of state 1 and prepares a request for result 1
  // on it. Tests for other result kinds change the result ID in `spec` afterwards.
  kxfdt_Results(const std::function<bool(KxFParser&)>& blocks, std::initializer_list<int> ids,
                bool relative = true, bool defaultVisible = true)
      : file([&](KxFParser& p) {
          return kxfdt_WriteResults(p, blocks, ids, relative, defaultVisible);
        }),
        geometry(file.kxf())
  {
    EXPECT_TRUE(geometry.ok) << ErrorText(file.kxf());
    spec.SetGeometry(geometry.g);
    spec.SetStateID(1);
    spec.SetResultID(1);
  }
  // The values of part `part`'s scalar result, "U" for undefined; "fail <code>" when the
  // request fails.
  std::string Scalar(int part, int section = -1)
  {
    // With -1 the result is found in whatever section it has: the scalar lies in section 2, and
    // requests without a section find it. The section stays in `spec` after the call, so a later
    // direct use of `spec` has to set its own.
    spec.SetResultSectionID(section);
    KxDataScalarResult* r = new KxDataScalarResult;
    KxRefCountClass::AddRef(r);
    std::string s;
    // A failed request gives "fail" and the code, while a part without values gives an empty text,
    // so the two outcomes stay apart. The reference is released on both paths.
    if (!file.kxf().GetScalar(spec, r, nullptr))
      s = "fail " + std::to_string(file.kxf().GetErrorCode(true));
    else if (r->GetPartResult(part))
      s = kxfdt_Values(r->GetPartResult(part)->GetValues());
    KxRefCountClass::Release(r);
    return s;
  }
  // Members are built in the order of their declaration. The geometry is loaded through `file`, so
  // `file` has to stand before it.
  kxfdt_File file;
  kxfdt_Geometry geometry;
  KxFEMResultSpec spec;
};

}  // namespace

TEST(KxDataKxFInterfaceResults, ScalarsOfEveryMapping)
{
  // Part 0 is the quad and part 1 the three beams. With node IDs 1001, 1003 and 5000 the values 1
  // and 3 go to nodes 1 and 3, 5000 matches no node, and nodes 0 and 2 stay undefined. The vector
  // (3, 4, 0) gives the magnitude 5 for the first beam, and the two beams without a vector stay
  // undefined.
  const struct {
    const char* name;
    std::function<bool(KxFParser&)> blocks;
    int part;
    const char* expected;
  } cases[] = {
      {"per node through the node-block index",
       [](KxFParser& p) {
         return kxfdt_Values(p, 9, KXF_PER_NODE, 1, 1, {5, 6, 7, 8});
       },
       1, "5 6 7 8 "},
      {"per node through node IDs; IDs the part lacks are skipped",
       [](KxFParser& p) {
         return kxfdt_Values(p, 9, KXF_PER_NODE, 1, 1, {1, 3, 9}, {1001, 1003, 5000});
       },
       1, "U 1 U 3 "},
      {"per element, fewer values than elements",
       [](KxFParser& p) { return kxfdt_Values(p, 9, KXF_PER_ELEMENT, 2, 1, {4}); }, 1, "4 U U "},
      {"per element through element IDs",
       [](KxFParser& p) {
         return kxfdt_Values(p, 9, KXF_PER_ELEMENT, 2, 1, {3, 1}, {13, 11});
       },
       1, "1 U 3 "},
      {"vectors as magnitudes",
       [](KxFParser& p) {
         return kxfdt_Values(p, 9, KXF_PER_ELEMENT, 2, 3, {3, 4, 0});
       },
       1, "5 U U "},
      {"per face on the face set part",
       [](KxFParser& p) { return kxfdt_Values(p, 9, KXF_PER_FACE, 1, 1, {8}); }, 0, "8 "},
      {"per face with IDs is refused",
       [](KxFParser& p) { return kxfdt_Values(p, 9, KXF_PER_FACE, 1, 1, {8}, {1}); }, 0,
       "fail 1200"},  // 1007 as the cause
      {"a missing *RESULTS block",
       [](KxFParser& p) { return kxfdt_Values(p, 8, KXF_PER_FACE, 1, 1, {8}); }, 0, "fail 1200"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kxfdt_Results r(c.blocks, {9});
    EXPECT_EQ(c.expected, r.Scalar(c.part));
  }
}

TEST(KxDataKxFInterfaceResults, SectionsVectorsAndVisibility)
{
  // Block 9 holds one vector with an ID for the face set and block 11 one scalar per beam. Both
  // are listed in the same steps, so each request meets the two blocks and has to sort out which
  // one it can use for which part.
  kxfdt_Results r(
      [](KxFParser& p) {
        return kxfdt_Values(p, 9, KXF_PER_FACE, 1, 3, {1, 2, 3}, {1}) &&
               kxfdt_Values(p, 11, KXF_PER_ELEMENT, 2, 1, {1, 0, 0.75f});
      },
      {9, 11}, true, false);
  EXPECT_EQ("fail 1210", r.Scalar(0, 1));  // section 2 only
  // Found for section 2, but per-face values with IDs cannot be placed.
  EXPECT_EQ("fail 1200", r.Scalar(0, 2));
  r.file.kxf().ClearError();
  r.spec.SetResultSectionID(2);
  KxDataScalarResult* s = new KxDataScalarResult;
  KxRefCountClass::AddRef(s);
  EXPECT_FALSE(r.file.kxf().GetScalar(r.spec, s, nullptr));
  KxRefCountClass::Release(s);
  KxError error;
  r.file.kxf().GetError(error, true);
  // The outer error, 1200, tells that the request failed; the reason and the block at fault stand
  // in its cause.
  ASSERT_NE(nullptr, error.GetCause());
  EXPECT_EQ(KX_ERR_INCONSISTENT_DATA, error.GetCause()->GetCode());
  EXPECT_NE(std::string::npos,
            Utf8(error.GetCause()->GetText(false, 0))
                .find("ID mapped results not supported for PER_FACE mapping (*RESULTS block 9)"));

  // Vectors per face with IDs are copied in order.
  KxDataVectorResult* v = new KxDataVectorResult;
  KxRefCountClass::AddRef(v);
  ASSERT_TRUE(r.file.kxf().GetVector(r.spec, v, nullptr)) << ErrorText(r.file.kxf());
  ASSERT_NE(nullptr, v->GetPartResult(0));
  EXPECT_EQ(KxVector(1, 2, 3), v->GetPartResult(0)->GetVector(0));
  EXPECT_EQ(6, v->GetPartResult(0)->GetResultMapping());
  KxRefCountClass::Release(v);

  // Default invisible: only elements whose value is above 0.5 are shown.
  r.spec.SetResultID(4);
  KxDataVisibilityResult* vis = new KxDataVisibilityResult;
  KxRefCountClass::AddRef(vis);
  ASSERT_TRUE(r.file.kxf().GetVisibility(r.spec, vis, nullptr)) << ErrorText(r.file.kxf());
  ASSERT_NE(nullptr, vis->GetPartResult(1));
  const KxUbyteArray* flags = vis->GetPartResult(1)->GetVisibility();
  ASSERT_EQ(3, flags->GetCount());
  EXPECT_EQ(1, (*flags)[0]);
  EXPECT_EQ(0, (*flags)[1]);
  EXPECT_EQ(1, (*flags)[2]);
  // Block 9 gives no flags to the face set part, which is left without an entry rather than with a
  // list of defaults.
  EXPECT_EQ(nullptr, vis->GetPartResult(0));
  EXPECT_EQ(4, vis->GetID());
  KxRefCountClass::Release(vis);
}

TEST(KxDataKxFInterfaceResults, DisplacementsRelativeAndAbsolute)
{
  for (bool relative : {true, false}) {
    SCOPED_TRACE(relative ? "relative" : "absolute");
    kxfdt_Results r(
        [](KxFParser& p) {
          // Node i gets the vector (0, 0, i + 1), so each node has a displacement of its own and a
          // mix-up of nodes would show.
          return kxfdt_Values(p, 10, KXF_PER_NODE, 1, 3, {0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4});
        },
        {10}, relative);
    r.spec.SetResultID(3);
    KxDataDisplacements* d = new KxDataDisplacements;
    KxRefCountClass::AddRef(d);
    ASSERT_TRUE(r.file.kxf().GetDisplacement(r.spec, d, nullptr)) << ErrorText(r.file.kxf());
    EXPECT_EQ(3, d->GetID());
    // Node 1 lies at (1, 2, 3) and moves by, or to, (0, 0, 2); both parts use it.
    for (int part = 0; part < 2; part++) {
      const KxNodes* moved =
          KxDataPartDisplacements::GetDisplacementsOf(d->GetPartDisplacements(part));
      ASSERT_NE(nullptr, moved);
      // Relative values are added to the node's position: (1, 2, 3) + (0, 0, 2) = (1, 2, 5).
      // Absolute values replace it. Index 1 means node 1 in both parts because each of them uses
      // all four nodes.
      EXPECT_EQ(relative ? KxVector(1, 2, 5) : KxVector(0, 0, 2), (*moved->GetCoordinates())[1]);
    }
    KxRefCountClass::Release(d);
  }
}

// A request that fails leaves its result object with the caller, who releases it; the
// database, as a caller, does so without touching a freed object.
TEST(KxDataKxFInterfaceResults, FailedRequestsLeaveTheObjectWithTheCaller)
{
  // Results by ID per face: a mapping the interface does not take with IDs.
  kxfdt_Results r([](KxFParser& p) { return kxfdt_Values(p, 9, KXF_PER_FACE, 1, 1, {1}, {5}); },
                  {9});
  KxDataScalarResult* scalar = new KxDataScalarResult;
  KxRefCountClass::AddRef(scalar);
  EXPECT_FALSE(r.file.kxf().GetScalar(r.spec, scalar, nullptr));
  // The one reference left is the AddRef above, so the failed request has neither kept a reference
  // nor released the caller's.
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(scalar));
  EXPECT_EQ(2, scalar->GetNumPartResults());  // still the caller's, still usable
  KxRefCountClass::Release(scalar);

  // Registers the interface before the manager is asked to open a KxF file, so that it can be
  // found for it.
  KxDataKxFInterface::RegisterBuiltIn();
  KxDataManager manager(nullptr);
  KxDatabase* database = manager.OpenDatabase(1, TempFolder::ToKx(r.file.path), nullptr);
  ASSERT_NE(nullptr, database) << ErrorText(manager);
  KxIntPairArray scalars;
  // The key asks for result 1 with no particular section, the same request that failed above. The
  // load specification just points at this array, so the array has to live until AddState has
  // returned.
  scalars.Add(KxIntCoord2D(1, -1));
  KxStateLoadSpec spec;
  spec.m_paScalarKeys = &scalars;
  EXPECT_FALSE(database->AddState(1, &spec, false, nullptr));
  EXPECT_NE(0, database->GetErrorCode());
}

// ------------------------------------------------------------------ element results

namespace {

// One result point: `id` is the ID of the element it belongs to. The arrow kind is written for
// vector points and has no effect on scalar ones.
struct kxfdt_Point {
  int id;
  KxVector position;
  KxVector value;  // x only for dimension 1
  int arrow;
};

// Position results 20 on element block 2 (beams 11..13 of kxfdt_WriteResults) listed for
// step 1 by *PYXANTPOSITIONRESULT 5, which lists `listed` instead when given.
bool kxfdt_WritePositions(KxFParser& p, int dimension, bool global,
                          const std::vector<kxfdt_Point>& points, int listed = 20)
{
  KxFPositionResultBlock b(&p, 20);
  b.SetDimension(dimension);
  b.SetMapToBlockID(2);
  // Mapping 1 makes the points refer to elements by ID and not by index. Several points may name
  // the same element.
  b.SetMapping(1);
  // One flag covers the positions and the result vectors, so the tests see both as global or both
  // as local.
  b.SetGlobalPositions(global);
  b.SetGlobalResults(global);
  b.SetScalingFactor(2.5f);
  const unsigned char rgb[3] = {10, 20, 30};
  b.SetVectorColor(rgb);
  if (!b.Allocate(static_cast<int>(points.size()), true, true)) return false;
  for (int i = 0; i < static_cast<int>(points.size()); i++) {
    const kxfdt_Point& q = points[i];
    // Allocation comes first because the points are then set by index. A vector point succeeds
    // only if its arrow type is stored too.
    if (!b.SetPosition(i, q.position) ||
        !(dimension == 1 ? b.SetScalarResult(i, q.value.x, q.id)
                         : b.SetVectorResult(i, q.value, q.id) && b.SetArrowType(i, q.arrow)))
      return false;
  }
  // The value block keeps the ID 20 whatever `listed` says. Another number there gives a step that
  // refers to a block the file does not have.
  KxFPyxantPositionResultBlock ref(&p, 5);
  return b.WriteBlock() && ref.AddStep(ResultStep(1, {listed})) && ref.WriteBlock();
}

// An element result object held for the test; `ok` tells whether the request succeeded.
struct kxfdt_ElementResult {
  // Needs a spec with state and geometry already set and changes its result ID, which stays
  // changed for the caller. The reference taken here is the sole one the test holds, so a count of
  // 1 after a failure shows that the request left it alone.
  kxfdt_ElementResult(KxDataKxFInterface& kxf, KxFEMResultSpec& spec, int resultID = 5)
      : r(new KxDataElementResult)
  {
    KxRefCountClass::AddRef(r);
    spec.SetResultID(resultID);
    ok = kxf.GetElementResult(spec, r, nullptr);
  }
  ~kxfdt_ElementResult() { KxRefCountClass::Release(r); }
  KxDataElementResult* r;
  bool ok = false;
};

// The results file with position results 20 (listed as `listed`), opened, with the
// geometry of state 1 and a request on it.
struct kxfdt_Positions {
  // The empty ID list leaves the scalar, vector, displacement and visibility steps without values,
  // so the position results are the only ones in the file. They are written from inside
  // kxfdt_WriteResults, after the element block they map to.
  kxfdt_Positions(int dimension, bool global, const std::vector<kxfdt_Point>& points,
                  int listed = 20, Encoding e = Encoding::Text)
      : file(
            [&](KxFParser& p) {
              return kxfdt_WriteResults(
                  p,
                  [&](KxFParser& q) {
                    return kxfdt_WritePositions(q, dimension, global, points, listed);
                  },
                  {}, true, true);
            },
            e),
        geometry(file.kxf())
  {
    EXPECT_TRUE(geometry.ok) << ErrorText(file.kxf());
    spec.SetGeometry(geometry.g);
    spec.SetStateID(1);
  }
  KxDataKxFInterface& kxf() { return file.kxf(); }
  // Declared ahead of `geometry`, which is loaded through this file while the members are being
  // built.
  kxfdt_File file;
  kxfdt_Geometry geometry;
  KxFEMResultSpec spec;
};

}  // namespace

TEST(KxDataKxFInterfaceElementResults, ScalarPointsGoToTheElementsOfTheirIDs)
{
  for (Encoding e : {Encoding::Text, Encoding::Binary}) {
    SCOPED_TRACE(kxfsteptest::EncodingName(e));
    // Two points on element 13, one on 11, one on an ID no element has.
    kxfdt_Positions file(1, false,
                         {{13, KxVector(0.5f, 0, 0), KxVector(7, 0, 0), 1},
                          {11, KxVector(0.25f, 0, 0), KxVector(3, 0, 0), 1},
                          {99, KxVector(0, 0, 0), KxVector(9, 0, 0), 1},
                          {13, KxVector(1, 0, 0), KxVector(8, 0, 0), 1}},
                         20, e);
    KxFEMResultSpec& spec = file.spec;
    kxfdt_ElementResult result(file.kxf(), spec);
    ASSERT_TRUE(result.ok) << ErrorText(file.kxf());
    ASSERT_EQ(2, result.r->GetNumPartResults());
    EXPECT_EQ(nullptr, result.r->GetPartResult(0));  // the face set part
    const KxDataPartElementResult* part = result.r->GetPartResult(1);
    ASSERT_NE(nullptr, part);
    // There is one slot per element and not per point: 11, 12 and 13 have the slots 0, 1 and 2.
    // Slot 1 stays null because no point names element 12, and the point for ID 99 is dropped
    // without failing the request.
    ASSERT_EQ(3, part->GetNum1DResults());
    EXPECT_EQ(0, part->GetNum3DResults());
    EXPECT_EQ(nullptr, part->Get1DResult(1));
    const KxDataElementResult1D* first = part->Get1DResult(0);
    const KxDataElementResult1D* last = part->Get1DResult(2);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, last);
    ASSERT_EQ(1, first->GetNumValues());
    EXPECT_EQ(3.0f, first->GetValue(0));
    EXPECT_EQ(KxVector(0.25f, 0, 0), first->GetPosition(0));
    // The two points of element 13 are the first and the last in the file, with points of other
    // IDs between them. They are gathered under one element and keep their file order, 7 before 8.
    ASSERT_EQ(2, last->GetNumValues());
    EXPECT_EQ(7.0f, last->GetValue(0));
    EXPECT_EQ(8.0f, last->GetValue(1));
    EXPECT_TRUE(last->GetParametricPositions());  // local positions
  }
}

TEST(KxDataKxFInterfaceElementResults, VectorPointsKeepArrowsAndFlags)
{
  kxfdt_Positions file(3, true,
                       {{12, KxVector(1, 2, 3), KxVector(0, 0, 1), 3},
                        {12, KxVector(4, 5, 6), KxVector(1, 0, 0), 1}});
  KxFEMResultSpec& spec = file.spec;
  kxfdt_ElementResult result(file.kxf(), spec);
  ASSERT_TRUE(result.ok) << ErrorText(file.kxf());
  const KxDataPartElementResult* part = result.r->GetPartResult(1);
  ASSERT_NE(nullptr, part);
  // Colour and scale factor are written once for the whole block by kxfdt_WritePositions and
  // arrive on the part, not on the single points.
  EXPECT_EQ(KxColor3ub(10, 20, 30), part->GetColor());
  EXPECT_EQ(2.5f, part->m_fScaleFactor);
  ASSERT_EQ(3, part->GetNum3DResults());
  EXPECT_EQ(0, part->GetNum1DResults());
  // Both points name element 12, the second beam, so they share slot 1.
  const KxDataElementResult3D* r = part->Get3DResult(1);
  ASSERT_NE(nullptr, r);
  ASSERT_EQ(2, r->GetNumItems());
  EXPECT_EQ(KxVector(4, 5, 6), r->GetPosition(1));
  EXPECT_EQ(KxVector(0, 0, 1), r->GetVector(0));
  // The points are given different arrow kinds, 3 and 1, so a kind stored at the wrong point would
  // be noticed.
  EXPECT_EQ(3, r->GetItemKind(0));
  EXPECT_EQ(1, r->GetItemKind(1));
  EXPECT_FALSE(r->GetParametricPositions());  // global positions and results
  EXPECT_FALSE(r->GetParametricVectors());

  // A state without a step record gives empty part slots.
  spec.SetStateID(7);
  kxfdt_ElementResult none(file.kxf(), spec);
  // A state without values counts as a valid, empty answer and not as an error.
  EXPECT_TRUE(none.ok);
  EXPECT_EQ(2, none.r->GetNumPartResults());
  EXPECT_EQ(nullptr, none.r->GetPartResult(1));
}

TEST(KxDataKxFInterfaceElementResults, FailuresNameTheBlocksAndKeepTheObject)
{
  kxfdt_Positions file(1, true, {{11, KxVector(0, 0, 0), KxVector(1, 0, 0), 1}});
  KxFEMResultSpec& spec = file.spec;
  // The position results are listed under ID 5, so ID 6 fits no block of this kind.
  kxfdt_ElementResult unknown(file.kxf(), spec, 6);
  EXPECT_FALSE(unknown.ok);
  EXPECT_EQ(KX_ERR_KXF_BLOCK_NOT_FOUND, file.kxf().GetErrorCode(true));
  EXPECT_EQ(1, KxRefCountClass::GetRefCount(unknown.r));  // still the caller's
  // A step listing a position block the file lacks is refused when the file is opened.
  kxfdt_File missing([](KxFParser& p) {
    return kxfdt_WriteResults(
        p,
        [](KxFParser& q) {
          return kxfdt_WritePositions(q, 1, true, {{11, KxVector(0, 0, 0), KxVector(1, 0, 0), 1}},
                                      21);
        },
        {}, true, true);
  });
  // The file itself was written, so `missing.opened` exists and carries the error; its flag tells
  // that the interface refused the content.
  EXPECT_FALSE(missing.opened->opened);
  EXPECT_NE(std::string::npos,
            ErrorText(missing.kxf())
                .find("Position results block (*POSITIONRESULTS) with ID = 21 not found in file. "
                      "Referenced in step 1"))
      << ErrorText(missing.kxf());
}

// Every allocation of a request failing in turn: each failure is reported and leaves the
// object with the caller; the failures inside the application of a block say so.
TEST(KxDataKxFInterfaceElementResults, AllocationFailuresAreReported)
{
  kxfdt_Positions file(3, true,
                       {{11, KxVector(0, 0, 0), KxVector(1, 0, 0), 2},
                        {13, KxVector(0, 0, 0), KxVector(0, 1, 0), 1}});
  KxFEMResultSpec& spec = file.spec;
  bool applyFailed = false, covered = false;
  // Round n makes the nth allocation fail. The bound of 400 stops the loop should the end not be
  // reached, and the check on `covered` after the loop then reports that the bound was too low.
  for (int n = 1; n < 400 && !covered; n++) {
    // An error left from the round before would satisfy the check for a non-zero code, so it is
    // cleared before the next failure is set up.
    file.kxf().ClearError();
    KxSetAllocationFailure(n);
    kxfdt_ElementResult result(file.kxf(), spec);
    // Still counting down: the request made fewer allocations, every one has failed once.
    covered = KxSetAllocationFailure(0) > 0;
    // A request may succeed in a round, as in the last one, where the countdown does not run out.
    // The result must then be complete: slot 2 is element 13 with its vector (0, 1, 0). The checks
    // for failures are skipped for such a round.
    if (result.ok) {
      EXPECT_EQ(KxVector(0, 1, 0), result.r->GetPartResult(1)->Get3DResult(2)->GetVector(0));
      continue;
    }
    EXPECT_NE(0, file.kxf().GetErrorCode()) << n;
    EXPECT_EQ(1, KxRefCountClass::GetRefCount(result.r));
    // Collects over the rounds whether a failure was reported from within the application of a
    // block. Failures at other places carry other messages, so it is enough that one round shows
    // this text.
    applyFailed |=
        kxfdt_Message(file.kxf()).find("Error applying element results from KxF file.") !=
        std::string::npos;
  }
  EXPECT_TRUE(covered);
  EXPECT_TRUE(applyFailed);
}
