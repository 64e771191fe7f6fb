// Field outputs of an output database classified: positions, the entities they cover,
// their section points and whether their local systems differ from the kit's own; and the
// rotation of a local-system value.
#include "OdbLibraryFixture.h"
#include "OdbTestAdapter.h"
#include "vdm/vdm_ABALib.h"
#include "vdm/vdmodbResults_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Dictionary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <utility>
#include <string>
#include <vector>

namespace {

using odbtest::OdbBuilder;

// One instance: a unit hexahedron (element 1, nodes 1..8), a square shell with two
// section points in the xy plane (element 2, nodes 11..14), a beam (element 3, nodes
// 21, 22) and a tetrahedron on four of the hexahedron's corners (element 4). The
// hexahedron's element system is the global one.
OdbBuilder ClassModel()
{
  OdbBuilder b;
  b.Instance("PART-1");
  const float cube[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                            {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  for (int i = 0; i < 8; ++i) b.Node(i + 1, cube[i][0], cube[i][1], cube[i][2]);
  // Labels jump from 8 to 11 and from 14 to 21, so from the ninth node on a label no longer equals
  // the node's place in the list.
  b.Node(11, 2, 0, 0).Node(12, 3, 0, 0).Node(13, 3, 1, 0).Node(14, 2, 1, 0);
  b.Node(21, 5, 0, 0).Node(22, 6, 0, 0);
  b.Category("SOLID", {});
  b.Category("SHELL", {"bottom", "top"});
  b.Element(1, "C3D8", {1, 2, 3, 4, 5, 6, 7, 8}, "SOLID");
  b.Element(2, "S4R", {11, 12, 13, 14}, "SHELL");
  b.Element(3, "B31", {21, 22}, "SOLID");
  // The tetrahedron borrows nodes 1, 2, 4 and 5 and adds none, so the model has 14 nodes: a nodal
  // block must list all 14 to cover it.
  b.Element(4, "C3D4", {1, 2, 4, 5}, "SOLID");
  // The builder is left inside this frame, so the field that a test's fill adds next lands here,
  // where Classify looks for it.
  b.Step("Step-1").Frame(1, 1.0, "");
  return b;
}

// A quaternion x, y, z, w turning by angle radians about z.
std::vector<double> TurnZ(double angle)
{
  // A quaternion holds half the angle: a turn of 0.01 gives z = sin(0.005), about 0.005, and w =
  // cos(0.005), about 0.9999875. Angle 0 gives 0, 0, 0, 1, no rotation.
  return {0.0, 0.0, std::sin(angle / 2), std::cos(angle / 2)};
}

std::vector<double> Repeat(const std::vector<double>& v, int n)
{
  std::vector<double> out;
  for (int i = 0; i < n; ++i) out.insert(out.end(), v.begin(), v.end());
  return out;
}

class OdbClassify : public odbtest::OdbLibraries {
 protected:
  // The model with one field output built by fill, opened with flags; the output is
  // classified and the library returned.
  vdm_ABALib* Classify(const std::function<void(OdbBuilder&)>& fill, int flags,
                       vdm_odbOutputClass* c, int* differ, int excludeip = 0)
  {
    OdbBuilder b = ClassModel();
    fill(b);
    const std::string path = "classify" + std::to_string(libs.size()) + ".odb";
    vdm_ABALib* p = OpenDatabase(b, path, 3, flags);
    // This function returns a value, and gtest's ASSERT_ macros need a void function; a failed
    // open is therefore recorded here while the lines below still run.
    EXPECT_EQ(vdm_ABALibError(p), 0);
    // The frame comes from the adapter's own database under that path, not from the library: first
    // step, first frame, the one ClassModel opened.
    const odbapi::Frame* frame = odbtest::StepViews(*adapter->Find(path))[0]->frames()[0];
    // Covering all nodes is the caller's to clear.
    c->allnodes = 0;
    c->nodegroup = c->elemgroup = nullptr;
    // A node group is filed in framedict under the name given here; the nodal test looks up
    // "NODES" there, so a change here must be made there too.
    std::strcpy(c->nodename, "NODES");
    std::strcpy(c->elemname, "ELEMS");
    // The first output alone is classified, so fill must add at least one field.
    vdm_odbClassifyOutput(p, *frame->fieldOutputs()[0], c, differ, excludeip);
    return p;
  }
};

// The side tables are the caller's to end.
void EndSideTables(vdm_odbOutputClass* c)
{
  if (c->faceids) vis_IdTranEnd(c->faceids);
  if (c->edgeids) vis_IdTranEnd(c->edgeids);
  c->faceids = c->edgeids = nullptr;
}

int Members(vis_Group* g)
{
  int members = 0, flags = 0;
  // A missing group counts as 0 members, the same as an empty one; tests that care about the
  // difference check the pointer first.
  if (g) vis_GroupCount(g, &members, &flags);
  return members;
}

TEST_F(OdbClassify, PositionsGiveTheKindTheMarkerAndTheCheckRange)
{
  const std::vector<int> all = {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 21, 22};
  const std::vector<int> hex = {1, 2, 3, 4, 5, 6, 7, 8};
  struct Case {
    const char* what;
    int type;
    std::function<void(OdbBuilder&)> blocks;
    int flags;
    // The range holds the lowest and highest position code met: 0 element centres, 1 integration
    // points, 2 element nodes. With none of these it is 2 to 0, an empty range. The last two
    // columns follow the data type: type 2 gives 1 component, 3 gives 3, 5 and 7 give 6 and are
    // tensors, 4 gives none.
    int kind, marker, range0, range1, ncomp, tensor;
  };
  const std::vector<Case> cases = {
      {"scalar nodal", 2, [&](OdbBuilder& b) { b.Block(1, "PART-1", all, 1); }, 0, 1, 0, 2, 0, 1,
       0},
      {"integration points only", 7,
       [](OdbBuilder& b) {
         b.Block(3, "PART-1", {1, 1, 1, 1}, 6).BlockLabels({1, 1, 1, 1}, {}, 1);
       },
       0, 2, 3, 1, 1, 6, 1},
      {"element nodes only", 7,
       [&](OdbBuilder& b) {
         b.Block(2, "PART-1", hex, 6).BlockLabels(std::vector<int>(8, 1), hex, 1);
       },
       0, 2, 0, 2, 2, 6, 1},
      {"element centres only", 3,
       [](OdbBuilder& b) {
         b.Block(4, "PART-1", {1, 2}, 3);
       },
       0, 4, 0, 0, 0, 3, 0},
      {"centres and integration points", 5,
       [](OdbBuilder& b) {
         // The shell's centre block comes first, yet the kind is 2, that of the integration
         // points; the range joins both codes, 0 to 1.
         b.Block(4, "PART-1", {2}, 6);
         b.Block(3, "PART-1", {1, 1}, 6).BlockLabels({1, 1}, {}, 1);
       },
       0, 2, 3, 0, 1, 6, 1},
      {"integration points read as centres (0x1000)", 5,
       [](OdbBuilder& b) {
         // Same blocks as the case before: the flag changes the kind from 2 to 4 and leaves marker
         // 3 and range 0 to 1 as they were.
         b.Block(4, "PART-1", {2}, 6);
         b.Block(3, "PART-1", {1, 1}, 6).BlockLabels({1, 1}, {}, 1);
       },
       0x1000, 4, 3, 0, 1, 6, 1},
      {"integration points ignored (0x100)", 2,
       [](OdbBuilder& b) {
         // With the flag the block leaves no trace in kind, marker or range; the one component
         // still comes from the data type.
         b.Block(3, "PART-1", {1, 1}, 1).BlockLabels({1, 1}, {}, 1);
       },
       0x100, 0, 0, 2, 0, 1, 0},
      {"whole elements", 2,
       [](OdbBuilder& b) {
         b.Block(8, "PART-1", {1, 2, 3}, 1);
       },
       0, 8, 0, 2, 0, 1, 0},
      {"faces", 2, [](OdbBuilder& b) { b.Block(5, "PART-1", {1}, 1); }, 0, 5, 0, 2, 0, 1, 0},
      {"a position of no kind", 2, [](OdbBuilder& b) { b.Block(6, "PART-1", {1}, 1); }, 0, 0, 0, 2,
       0, 1, 0},
      {"data type 4 is not classified", 4, [](OdbBuilder& b) { b.Block(4, "PART-1", {1}, 1); }, 0,
       0, 0, 2, 0, 0, 0},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    vdm_odbOutputClass c;
    int differ = 0;
    Classify(
        [&](OdbBuilder& b) {
          b.Field("OUT", t.type, {});
          t.blocks(b);
        },
        t.flags, &c, &differ);
    EXPECT_EQ(c.kind, t.kind);
    EXPECT_EQ(c.ipmarker, t.marker);
    EXPECT_EQ(c.posrange[0], t.range0);
    EXPECT_EQ(c.posrange[1], t.range1);
    EXPECT_EQ(c.ncomp, t.ncomp);
    EXPECT_EQ(c.tensor, t.tensor);
    EndSideTables(&c);
  }
}

TEST_F(OdbClassify, NodalBlocksMakeANodeGroupUnlessTheyCoverEveryNode)
{
  // One record serves both runs, which is why Classify must clear allnodes: the 1 from the first
  // run would otherwise still stand in the second.
  vdm_odbOutputClass c;
  int differ = 0;
  const std::vector<int> all = {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 21, 22};
  vdm_ABALib* p = Classify([&](OdbBuilder& b) { b.Field("NT", 2, {}).Block(1, "PART-1", all, 1); },
                           0, &c, &differ);
  EXPECT_EQ(c.kind, 1);
  EXPECT_EQ(c.hasnodal, 1);
  EXPECT_EQ(c.allnodes, 1);
  EXPECT_EQ(c.nodegroup, nullptr);
  EXPECT_EQ(p->odbf.framedict, nullptr);

  // Labels that name no node and blocks of an instance that does not exist add nothing.
  p = Classify(
      [](OdbBuilder& b) {
        // Node 3 does exist in PART-1, so finding 2 members and not 3 shows that the second block
        // was dropped with its instance.
        b.Field("NT", 2, {}).Block(1, "PART-1", {1, 2, 999}, 1).Block(1, "NOWHERE", {3}, 1);
      },
      0, &c, &differ);
  EXPECT_EQ(c.allnodes, 0);
  ASSERT_NE(c.nodegroup, nullptr);
  EXPECT_EQ(Members(c.nodegroup), 2);
  void* stored = nullptr;
  vsy_DictionaryLookup(p->odbf.framedict, "NODES", &stored);
  // Record and dictionary hold the same group, not copies, so once the frame's groups are cleared
  // the record's pointer is no longer to be used.
  EXPECT_EQ(stored, c.nodegroup);
  // The groups end with the frame.
  vdm_odbFrameGroupsClear(p);
  EXPECT_EQ(p->odbf.framedict, nullptr);
}

TEST_F(OdbClassify, ElementBlocksFlagTheirSectionPointsAndPassOverWhatTheyCannotPlace)
{
  struct Case {
    const char* what;
    std::function<void(OdbBuilder&)> blocks;
    int members;  // elements of the element group, -1 for no group
    int flagged;  // element 1's flagged section point, 0 none
    // spsign is 1 for a solid without a section point, -1 once a positive one is met and 0 where
    // no solid was placed; shell is what shellrec[2] must hold.
    int spsign, shell;
    std::vector<int> beam;
  };
  const std::vector<Case> cases = {
      {"a solid without a section point",
       [](OdbBuilder& b) { b.Block(4, "PART-1", {1}, 6); },
       1,
       1,
       1,
       0,
       {}},
      {"a solid at section point 5",
       [](OdbBuilder& b) { b.Block(4, "PART-1", {1}, 6).BlockSectionPoint(5); },
       1,
       5,
       -1,
       0,
       {}},
      {"a later positive section point turns the sign",
       [](OdbBuilder& b) {
         // No section point gives flag 1 and sign 1; the second block then brings point 2, and the
         // flag read last becomes 2 with sign -1.
         b.Block(4, "PART-1", {1}, 6);
         b.Block(4, "PART-1", {1}, 6).BlockSectionPoint(2);
       },
       1,
       2,
       -1,
       0,
       {}},
      {"a shell with section points",
       [](OdbBuilder& b) { b.Block(4, "PART-1", {2}, 6).BlockSectionPoint(2, "top"); },
       1,
       0,
       0,
       1,
       {}},
      {"beam section points counted once each",
       [](OdbBuilder& b) {
         b.Block(4, "PART-1", {3}, 6).BlockSectionPoint(1);
         b.Block(4, "PART-1", {3}, 6).BlockSectionPoint(3);
         b.Block(4, "PART-1", {3}, 6).BlockSectionPoint(1);
       },
       1,
       0,
       0,
       0,
       {1, 3}},
      {"labels naming no element are passed over",
       [](OdbBuilder& b) {
         b.Block(4, "PART-1", {1, 77, 2}, 6);
       },
       2,
       1,
       1,
       0,
       {}},
      {"a length that is no multiple of the element count",
       [](OdbBuilder& b) {
         b.Block(4, "PART-1", {1, 2, 3}, 6).BlockLabels({1, 2, 3}, {}, 2);
       },
       -1,
       0,
       0,
       0,
       {}},
      {"a block of no elements",
       [](OdbBuilder& b) { b.Block(4, "PART-1", {1}, 6).BlockLabels({1}, {}, 0); },
       -1,
       0,
       0,
       0,
       {}},
      {"a section point beyond the code range",
       [](OdbBuilder& b) { b.Block(4, "PART-1", {1}, 6).BlockSectionPoint(1 << 24); },
       -1,
       0,
       0,
       0,
       {}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    vdm_odbOutputClass c;
    int differ = 0;
    vdm_ABALib* p = Classify(
        [&](OdbBuilder& b) {
          b.Field("S", 7, {});
          t.blocks(b);
        },
        0, &c, &differ);
    EXPECT_EQ(c.kind, 4);
    if (t.members < 0) {
      EXPECT_EQ(c.elemgroup, nullptr);
      // Without a group the remaining columns are not compared; their zeros in the table are
      // fillers.
      continue;
    }
    ASSERT_NE(c.elemgroup, nullptr);
    EXPECT_EQ(p->odbf.secgroup, c.elemgroup);
    EXPECT_EQ(Members(c.elemgroup), t.members);
    // A 0 skips the check; the placed cases with 0 are the shell and the beam, whose blocks do not
    // contain element 1.
    if (t.flagged) {
      int count = 0, last = 0;
      vis_GroupNumEntFlag(c.elemgroup, 1, &count, &last);
      EXPECT_EQ(last, t.flagged);
    }
    EXPECT_EQ(c.spsign, t.spsign);
    EXPECT_EQ(c.shellrec[2], t.shell);
    EXPECT_EQ(c.beampoints, t.beam);
  }
}

TEST_F(OdbClassify, LocalSystemsDifferOnlyBeyondTheTolerance)
{
  const std::vector<int> hex = {1, 2, 3, 4, 5, 6, 7, 8};
  const std::vector<double> same = TurnZ(0.0);
  std::vector<double> onenode = Repeat(same, 8);
  const std::vector<double> turned = TurnZ(0.01);
  std::copy(turned.begin(), turned.end(), onenode.begin() + 4 * 4);  // node 5's value
  struct Case {
    const char* what;
    int type;
    std::function<void(OdbBuilder&)> blocks;
    int differIn, excludeip;
    int localcsys, differ;
  };
  const std::vector<Case> cases = {
      {"the element's own system", 7,
       [&](OdbBuilder& b) { b.Block(4, "PART-1", {1}, 6).BlockLocalSystems(same); }, 0, 0, 1, 0},
      {"turned by 0.001, in double precision", 7,
       [&](OdbBuilder& b) {
         // A turn of 0.001 still counts as the same system while 0.01 does not, so the tolerance
         // lies between the two.
         b.Block(4, "PART-1", {1}, 6).BlockDouble().BlockLocalSystems(TurnZ(0.001), true);
       },
       0, 0, 1, 0},
      {"turned by 0.01", 7,
       [&](OdbBuilder& b) { b.Block(4, "PART-1", {1}, 6).BlockLocalSystems(TurnZ(0.01)); }, 0, 0, 2,
       1},
      {"a planar rotation turned by 0.01", 7,
       [&](OdbBuilder& b) {
         // The planar form holds just the sine and cosine of half the angle: this is the turn of
         // 0.01 of the case before, without the two zeros.
         b.Block(4, "PART-1", {1}, 6).BlockLocalSystems({std::sin(0.005), std::cos(0.005)});
       },
       0, 0, 2, 1},
      {"differing already known", 7,
       [&](OdbBuilder& b) { b.Block(4, "PART-1", {1}, 6).BlockLocalSystems(same); }, 1, 0, 2, 1},
      {"not a tensor", 3,
       [&](OdbBuilder& b) { b.Block(4, "PART-1", {1}, 3).BlockLocalSystems(TurnZ(0.5)); }, 0, 0, 0,
       0},
      {"one element node turned", 7,
       [&](OdbBuilder& b) {
         // Eight rows of element 1, one per node; seven agree with the element's system and the
         // one turned value is enough to give 2.
         b.Block(2, "PART-1", hex, 6)
             .BlockLabels(std::vector<int>(8, 1), hex, 1)
             .BlockLocalSystems(onenode);
       },
       0, 0, 2, 1},
      {"the turned value's node is not the element's", 7,
       [&](OdbBuilder& b) {
         std::vector<int> nodes = hex;
         // The turned value is the fifth row; naming beam node 21 there takes it out of the
         // comparison, since element 1 has no such node, and the seven values left agree.
         nodes[4] = 21;
         b.Block(2, "PART-1", hex, 6)
             .BlockLabels(std::vector<int>(8, 1), nodes, 1)
             .BlockLocalSystems(onenode);
       },
       0, 0, 1, 0},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    vdm_odbOutputClass c;
    // differ is read as well as written: a 1 passed in makes localcsys 2 even for an identical
    // system, and stays 1.
    int differ = t.differIn;
    Classify(
        [&](OdbBuilder& b) {
          b.Field("S", t.type, {});
          t.blocks(b);
        },
        0, &c, &differ, t.excludeip);
    EXPECT_EQ(c.localcsys, t.localcsys);
    EXPECT_EQ(differ, t.differ);
  }
}

// The (element, face or edge number) entries of a side table, with its entity types
// checked; none for no table.
std::vector<std::pair<int, int>> SideEntries(vis_IdTran* t, int child)
{
  std::vector<std::pair<int, int>> out;
  // A missing table and an empty one both give an empty list, so the cases that expect no entries
  // accept either.
  if (!t) return out;
  int parent = 0, type = 0;
  vis_IdTranGetEntType(t, &parent, &type);
  EXPECT_EQ(parent, SYS_ELEM);
  EXPECT_EQ(type, child);
  int n = 0;
  vis_IdTranInq(t, &n);
  for (int i = 1; i <= n; ++i) {
    int id = 0, ent = 0;
    vis_IdTranGetId(t, i, &id);
    vis_IdTranGetEnt(t, i, &ent);
    out.emplace_back(id, ent);
  }
  return out;
}

TEST_F(OdbClassify, FaceBlocksFillTheFaceAndEdgeTablesValueByValue)
{
  using Entries = std::vector<std::pair<int, int>>;
  struct Case {
    const char* what;
    std::function<void(OdbBuilder&)> blocks;
    Entries faces, edges;
  };
  const std::vector<Case> cases = {
      {"hexahedron faces in the kit's numbering",
       [](OdbBuilder& b) {
         // Code 11 is database face 1 and so on to 16; for a hexahedron faces 4, 5 and 6 become
         // the kit's 6, 4 and 5.
         b.Block(5, "PART-1", {1, 1, 1, 1, 1, 1}, 1).BlockFaces({11, 12, 13, 14, 15, 16});
       },
       {{1, 1}, {1, 2}, {1, 3}, {1, 6}, {1, 4}, {1, 5}},
       {}},
      {"tetrahedron faces in the kit's numbering",
       [](OdbBuilder& b) {
         b.Block(5, "PART-1", {4, 4, 4, 4}, 1).BlockFaces({11, 12, 13, 14});
       },
       {{4, 1}, {4, 2}, {4, 4}, {4, 3}},
       {}},
      {"a shell's edges and its own surface",
       [](OdbBuilder& b) {
         // 101 and 104 are edges 1 and 4; 1001 and 1003 are both the shell's one surface, so face
         // 1 is entered twice.
         b.Block(5, "PART-1", {2, 2, 2, 2}, 1).BlockFaces({101, 104, 1001, 1003});
       },
       {{2, 1}, {2, 1}},
       {{2, 1}, {2, 4}}},
      {"a beam's faces are its edges",
       [](OdbBuilder& b) {
         b.Block(5, "PART-1", {3, 3}, 1).BlockFaces({11, 1002});
       },
       {},
       {{3, 1}, {3, 1}}},
      {"faces and edges of two blocks numbered from 1 in block order",
       [](OdbBuilder& b) {
         // Each table counts for itself across both blocks: code 14 of element 1 and code 12 of
         // element 4 become face entries 1 and 2, codes 102 and 103 of the shell edge entries 1
         // and 2.
         b.Block(5, "PART-1", {2, 1}, 1).BlockFaces({102, 14});
         b.Block(5, "PART-1", {4, 2}, 1).BlockFaces({12, 103});
       },
       {{1, 6}, {4, 2}},
       {{2, 2}, {2, 3}}},
      {"codes without a number add nothing",
       [](OdbBuilder& b) {
         // 17 and 10 ask a hexahedron for faces 7 and 0, and 105 asks a shell for a fifth edge; 0
         // and 1004 match no numbering either.
         b.Block(5, "PART-1", {1, 1, 2, 2, 1}, 1).BlockFaces({0, 17, 105, 1004, 10});
       },
       {},
       {}},
      {"labels and instances naming nothing are passed over",
       [](OdbBuilder& b) {
         b.Block(5, "PART-1", {77, 1, 0}, 1).BlockFaces({11, 14, 11});
         b.Block(5, "NOWHERE", {1}, 1).BlockFaces({12});
       },
       {{1, 6}},
       {}},
      {"values without a face code are passed over",
       [](OdbBuilder& b) {
         b.Block(5, "PART-1", {1, 4, 2}, 1).BlockFaces({13});
       },
       {{1, 3}},
       {}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    vdm_odbOutputClass c;
    // Tables left from an earlier output are the caller's, not ended here.
    c.faceids = c.edgeids = vis_IdTranBegin();
    // The old pointer is kept aside because classification replaces both members; as both held
    // this one table, it is ended once, after the call.
    vis_IdTran* earlier = c.faceids;
    int differ = 0;
    Classify(
        [&](OdbBuilder& b) {
          b.Field("PDLOAD", 2, {});
          t.blocks(b);
        },
        0, &c, &differ);
    vis_IdTranEnd(earlier);
    EXPECT_EQ(c.kind, 5);
    EXPECT_EQ(SideEntries(c.faceids, SYS_FACE), t.faces);
    EXPECT_EQ(SideEntries(c.edgeids, SYS_EDGE), t.edges);
    EndSideTables(&c);
  }

  // Outputs of other positions have neither table.
  vdm_odbOutputClass c;
  int differ = 0;
  Classify([](OdbBuilder& b) { b.Field("S", 7, {}).Block(4, "PART-1", {1}, 6); }, 0, &c, &differ);
  EXPECT_EQ(c.faceids, nullptr);
  EXPECT_EQ(c.edgeids, nullptr);
}

TEST(OdbShapeFace, DatabaseFacesBecomeTheKitsFacesOfEachShape)
{
  struct Case {
    int shape;
    std::vector<int> faces;  // kit faces of database faces 1..6
  };
  // Shapes 4 and 7 have the orders seen above for the tetrahedron and the hexahedron: database
  // face 4 of shape 7 is kit face 6. A 0 means no such face, and shapes 0, 1, 5 and 8 have none at
  // all.
  const std::vector<Case> cases = {
      {2, {1, 2, 3, 0, 0, 0}}, {3, {1, 2, 3, 4, 0, 0}}, {4, {1, 2, 4, 3, 0, 0}},
      {6, {1, 2, 3, 5, 4, 0}}, {7, {1, 2, 3, 6, 4, 5}}, {0, {0, 0, 0, 0, 0, 0}},
      {1, {0, 0, 0, 0, 0, 0}}, {5, {0, 0, 0, 0, 0, 0}}, {8, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& t : cases)
    for (int f = 1; f <= 6; ++f)
      EXPECT_EQ(vdm_odbShapeFace(t.shape, f), t.faces[std::size_t(f - 1)])
          << "shape " << t.shape << " face " << f;
  // Arguments outside the table, a face of 0 or 7 and a negative shape, must give 0 and not be
  // used as an index.
  EXPECT_EQ(vdm_odbShapeFace(7, 0), 0);
  EXPECT_EQ(vdm_odbShapeFace(7, 7), 0);
  EXPECT_EQ(vdm_odbShapeFace(-1, 1), 0);
}

TEST(OdbQuatToMatrix, QuaternionsAndPlanarRotationsGiveRotationMatrices)
{
  struct Case {
    const char* what;
    int m;
    std::vector<double> values;
    // Entries run row by row: a quarter turn about z has -1 in entry 1 and 1 in entry 3, taking x
    // to y.
    double expect[9];
  };
  const double h = std::sqrt(0.5);
  const std::vector<Case> cases = {
      {"no rotation", 4, {0, 0, 0, 1}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {"no planar rotation", 2, {0, 1}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {"a quarter turn about z", 4, {0, 0, h, h}, {0, -1, 0, 1, 0, 0, 0, 0, 1}},
      {"a planar quarter turn", 2, {h, h}, {0, -1, 0, 1, 0, 0, 0, 0, 1}},
      {"a quarter turn about x", 4, {h, 0, 0, h}, {1, 0, 0, 0, 0, -1, 0, 1, 0}},
      {"a half turn about y", 4, {0, 1, 0, 0}, {-1, 0, 0, 0, 1, 0, 0, 0, -1}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    double m[9];
    vdm_odbQuatToMatrix(t.m, t.values.data(), m);
    // The square root in h is rounded, so 2 * h * h may miss 1 by a few units in the last place,
    // and an exact comparison could fail.
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[i], t.expect[i], 1e-12) << "entry " << i;
  }
}

}  // namespace
