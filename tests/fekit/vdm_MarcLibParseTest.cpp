/*
 * Builds small Marc post files with the fixture writer, parses them and compares what the library
 * then holds with expected text, counts and error reports; further tests check the built-in tables
 * of post codes, element types and integration rules. ParseBytes is the way into a parse: it
 * writes the bytes to a temporary file, opens it and reads one part, returning the library, the
 * reader and both status codes. Dump turns the parsed library into text, which is compared whole
 * for the model and searched for one fragment in the edge cases. Remeshed files need a second
 * library that reads on with the same reader, so the reader has to outlive the first parse. The
 * table tests use no file at all.
 */
#include "vdm/vdm_MarcLib.h"
#include "vdm/vdm_MarcLib_p.h"
#include "vdm/vdm_MarcLibTables.h"
#include "vdm/vdm_MarcLibio.h"
#include "vis/vis_ASurf.h"
#include "vis/vis_CPair.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_GProp.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_HashTable.h"

#include "KitTestSupport.h"
#include "MarcPostFixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kittest::MarcControl;
using kittest::MarcForm;
using kittest::MarcPost;
using kittest::TempDir;

// unique_ptr skips its deleter when it holds null, so vdm_MarcLibEnd only sees a library that
// vdm_MarcLibBegin returned.
struct LibDeleter {
  void operator()(vdm_MarcLib* p) const { vdm_MarcLibEnd(p); }
};
struct IoDeleter {
  void operator()(vdm_MarcLibio* p) const { vdm_MarcLibioEnd(p); }
};

// A part parsed from bytes: the library, the reader and the parse's answer.
struct ParsedPart {
  // Members are destroyed in reverse order of declaration, so the reader is ended before the
  // library.
  std::unique_ptr<vdm_MarcLib, LibDeleter> lib;
  std::unique_ptr<vdm_MarcLibio, IoDeleter> io;
  // Zero means success for both codes, and -1 means the step did not set one. A failed open
  // therefore leaves code at -1, which no test takes for a parse answer such as 0, 8 or 12.
  int open = -1;
  int code = -1;
};

// Opens the bytes as part.t16 and parses one part from offset start. The reader is handed back
// with the library so that a caller can parse the next part from the same file.
ParsedPart ParseBytes(const TempDir& tmp, const std::string& bytes, int64_t start = 0)
{
  ParsedPart r;
  r.lib.reset(vdm_MarcLibBegin());
  r.io.reset(vdm_MarcLibioBegin());
  const std::string path = tmp.Write("part.t16", bytes);
  vdm_MarcLibioOpen(r.io.get(), path.c_str(), &r.open);
  if (r.open == 0) r.code = vdm_MarcLib_ReadPostFile(r.lib.get(), 0, r.io.get(), start);
  return r;
}

std::vector<int> SetIndices(vsy_Dictionary* names, const char* name)
{
  // Starts null so that a name without an entry is recognised below and gives an empty list
  // instead of a bad cast.
  void* held = nullptr;
  vsy_DictionaryLookup(names, name, &held);
  std::vector<int> out;
  if (!held) return out;
  int n = 0;
  int* ids = nullptr;
  vis_IdTranPtrIds(static_cast<vis_IdTran*>(held), &n, &ids);
  // The ids are copied, so the result does not depend on the vis_IdTran staying alive.
  for (int k = 0; k < n; ++k) out.push_back(ids[k]);
  return out;
}

// Everything the parse records, as text: counts, ids, coordinates, topology and
// associations, sets, systems, contact bodies, groups, increments and histories.
std::string Dump(vdm_MarcLib* p)
{
  // The default stream format matters: 0.5 prints as "0.5" and 1.0 as "1", and the expected text
  // is written that way. Setting a precision or fixed notation here would break the comparisons.
  std::ostringstream os;
  vis_Connect* c = p->frame.connect;
  int nn = 0, ne = 0;
  vis_ConnectNumber(c, SYS_NODE, &nn);
  vis_ConnectNumber(c, SYS_ELEM, &ne);
  os << "title[" << p->title << "] rev " << p->revision << " " << p->revtext << " dim " << p->dim
     << " bodies " << p->numbody << "\n";
  os << "nodes " << nn << " elems " << ne << "\n";
  // Node indices run from 1. The line shows the file's own id for the index, so index 1 of the
  // model prints as node 10.
  for (int n = 1; n <= nn; ++n) {
    float x[3];
    vis_ConnectCoords(c, 1, &n, x);
    int id = 0, layer = 0;
    vis_IdTranGetId(p->nodeids, n, &id);
    vis_ConnectNodeAssoc(c, 4, 1, &n, &layer);
    os << "node " << id << " " << x[0] << " " << x[1] << " " << x[2] << " L" << layer << "\n";
  }
  for (int e = 1; e <= ne; ++e) {
    // The buffer limits a dump to elements of at most 64 nodes, although the parse accepts up to
    // 2197 per element. The row that tests 2197 has no element and asks for no dump.
    int shape, maxi, maxj, maxk, num = 0, nodes[64] = {}, eip = 0;
    vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
    vis_ConnectElemNode(c, e, &num, nodes);
    vis_ConnectNumEIP(c, e, &eip);
    os << "elem " << e << " shape " << shape << " " << maxi << " eip " << eip << " nodes";
    for (int k = 0; k < num; ++k) os << " " << nodes[k];
    // The types print in this fixed order, which the expected lines repeat. a10 is the element's
    // id in the file and a8 its Marc type: a record starting 7, 99 gives a10=7 a8=99.
    for (int t : {10, 8, 0, 3, 4, 12, 25}) {
      int a = 0;
      vis_ConnectElemAssoc(c, t, 1, &e, &a);
      os << " a" << t << "=" << a;
    }
    os << "\n";
  }
  for (const char* set : {"EDGE", "PLATE", "SPRINGS", "plate - CONTACT"}) {
    os << "set " << set << ":";
    // These are kit indices, marked n for nodes and e for elements. A set found in neither
    // dictionary prints just its name, the same as an empty one, as SPRINGS does.
    for (int i : SetIndices(p->nodesetnames, set)) os << " n" << i;
    for (int i : SetIndices(p->elemsetnames, set)) os << " e" << i;
    os << "\n";
  }
  void* cs = nullptr;
  vsy_HashTableLookup(p->csys, 1, &cs);
  if (cs) {
    float o[3], ra[3];
    vis_CoordSysGetOriginRotAng(static_cast<vis_CoordSys*>(cs), o, ra);
    // Angles are rounded to whole degrees so that float noise such as 89.99999 still prints as 90.
    os << "csys 1 " << std::lround(ra[0]) << " " << std::lround(ra[1]) << " " << std::lround(ra[2])
       << "\n";
  }
  for (int j = 1; j <= 2; ++j) {
    void* pair = nullptr;
    void* surf = nullptr;
    vsy_HashTableLookup(p->cpair, j, &pair);
    vsy_HashTableLookup(p->asurf, j, &surf);
    if (!pair) continue;
    char name[81];
    int mast, slave;
    vis_CPairGetName(static_cast<vis_CPair*>(pair), name);
    vis_CPairInq(static_cast<vis_CPair*>(pair), &mast, &slave);
    os << "body " << j << " " << name << " " << mast;
    // The surface is looked up apart from the pair, so a body can have one without the other: in
    // the model body 1 prints only name and master, body 2 also its points and segments.
    if (surf) {
      int np = 0, ns = 0, type = 0, ix[3] = {};
      vis_ASurfNumPoints(static_cast<vis_ASurf*>(surf), &np);
      vis_ASurfNumSegments(static_cast<vis_ASurf*>(surf), &ns);
      // Segment 1 exists only when the count is not zero; otherwise ix keeps its zeros and prints
      // as [0 0].
      if (ns) vis_ASurfGetSegment(static_cast<vis_ASurf*>(surf), 1, &type, ix);
      os << " points " << np << " segments " << ns << " [" << ix[0] << " " << ix[1] << "]";
    }
    os << "\n";
  }
  const vdm_MarcLibPost* post = p->post;
  // The expected text lists the groups by rising key, so it depends on the order in which this
  // container iterates.
  for (const auto& [key, g] : post->elemgroups) {
    os << "egroup " << key << " " << g.root << "/" << g.qualifiers << "/" << g.label << " x"
       << g.components << " [" << g.filelabel << "] layers";
    for (int l : g.layers) os << " " << l;
    os << " codes";
    // Codes and positions run in parallel. The number after @ is the place of the code's value in
    // a point's record, and the thousands of a code give its layer: 1038@1 is code 38 of layer 1,
    // stored second.
    for (size_t k = 0; k < g.codes.size(); ++k) os << " " << g.codes[k] << "@" << g.positions[k];
    os << "\n";
  }
  for (const auto& [key, g] : post->nodegroups) {
    os << "ngroup " << key << " " << g.root << "/" << g.label << " x" << g.components << " codes";
    for (int k : g.codes) os << " " << k;
    os << "\n";
  }
  for (const auto& [seq, r] : post->increments) {
    // File positions are printed only as known (1) or not (0), because they differ between the
    // physical forms while one expected text serves them all.
    os << "inc " << seq << " " << r.increment << "." << r.subincrement << " rc " << r.resultcode
       << " t " << r.steps[0] << " [" << r.title << "] elem " << (r.elempos >= 0) << " nodal";
    for (const auto& v : r.nodal)
      os << " " << v.code << ":" << v.components << ":" << (v.pos >= 0) << ":" << v.label;
    os << "\n";
  }
  // Entry 35 is the last of a body's 36 reals, so it shows that the whole record was taken from
  // the right place. The fixture counts through both bodies and adds 100 per increment: 35 and 71
  // in the first, 135 and 171 in the second.
  for (const auto& [key, h] : post->histories) os << "hist " << key << " " << h[35] << "\n";
  os << "times";
  for (float t : post->historytimes) os << " " << t;
  os << "\n";
  return os.str();
}

// The blanks that pad the title are part of the comparison. Element lines list node ids, since the
// parse alone leaves ids in the topology, while set lines list indices: n1 n3 n5 of EDGE are nodes
// 10, 30 and 50.
const char* const kModelDump =
    R"(title[beam model                                                                      ] rev 13 13 dim 2 bodies 2
nodes 5 elems 4
node 10 0 0 0 L0
node 20 1 0 0 L1
node 30 1 1 0 L2
node 40 0 1 0 L0
node 50 0 2 0.5 L0
elem 1 shape 3 2 eip 4 nodes 10 20 30 40 a10=1 a8=10 a0=1 a3=1 a4=0 a12=0 a25=3
elem 2 shape 1 2 eip 1 nodes 40 50 a10=2 a8=9 a0=5 a3=5 a4=-1 a12=0 a25=0
elem 3 shape 0 3 eip 1 nodes 10 30 50 a10=3 a8=250 a0=10 a3=10 a4=0 a12=0 a25=0
elem 4 shape 1 2 eip 0 nodes 10 20 a10=4 a8=0 a0=9 a3=9 a4=0 a12=0 a25=0
set EDGE: n1 n3 n5
set PLATE: e1 e2
set SPRINGS:
set plate - CONTACT: e1 e2
csys 1 0 0 90
body 1 plate 3
body 2 wall 2660 points 2 segments 1 [1 2]
egroup 11 S// x6 [Stress xx] layers 0 codes 11@0
egroup 38 E/SWELLING/ x1 [Swelling layer 1] layers 1 codes 1038@1
egroup 999 UNKNOWN//PostCode999 x1 [Mystery] layers 0 codes 999@2
ngroup 1 D/ x6 codes 1 2
inc 1 1.1 rc 101 t 0.5 [first] elem 1 nodal 1:3:1:Displacement
inc 2 2.1 rc 101 t 1 [second] elem 1 nodal 1:3:1:Displacement 2:3:1:Rotation
hist 0000000000 0000000001 35
hist 0000000000 0000000002 71
hist 0000000001 0000000001 135
hist 0000000001 0000000002 171
times 0.5 1
)";

class MarcParseForms : public ::testing::TestWithParam<MarcForm> {};

// One model written in every form gives the same part; the dump spells what each
// block becomes.
TEST_P(MarcParseForms, EveryFormGivesTheSamePart)
{
  TempDir tmp;
  kittest::ErrorRecorder errors;
  ParsedPart r = ParseBytes(tmp, kittest::MarcModelFile(GetParam()));
  // Without an open file the library holds nothing worth comparing, so this one stops the test
  // while the checks after it go on past a failure.
  ASSERT_EQ(r.open, 0);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(errors.Count(), 0u) << errors.Last();
  EXPECT_EQ(Dump(r.lib.get()), kModelDump);
  char text[81] = "";
  vis_GPropValueString(r.lib->gprop, 3, text);
  // Only the ten characters of the title are compared, which leaves out any padding after them.
  EXPECT_EQ(std::string(text).substr(0, 10), "beam model");
  vis_GPropValueString(r.lib->gprop, 5, text);
  EXPECT_STREQ(text, "Marc");
  EXPECT_EQ(r.lib->frame.numnode, 5);
  EXPECT_EQ(r.lib->frame.numelem, 4);
}

// The form's name becomes part of the test name, so it has to be unique and made only of letters,
// digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Forms, MarcParseForms, ::testing::ValuesIn(kittest::MarcForms()),
                         [](const auto& info) { return std::string(info.param.name); });

// A small file: a title, a control block and what the row adds after them.
std::string EdgeBytes(const MarcForm& f, const MarcControl& ctl,
                      const std::function<void(MarcPost&)>& blocks)
{
  // The blocks follow in file order, title and control first. The control words come from ctl as
  // given and are not adjusted to the blocks a row adds, so a row that needs matching counts must
  // set them itself.
  MarcPost m(f);
  m.Block(50100, "title");
  m.Text("edge", 70);
  m.Block(50200, "control");
  m.Ints(ctl.Words());
  if (blocks) blocks(m);
  return m.Bytes();
}

// The block opens with its own node count and coordinates per node, then gives the id and the
// coordinates of one node after the other.
void TwoNodes(MarcPost& m)
{
  m.Block(50801, "nodes");
  m.Ints({2, 3});
  m.Ints({1});
  m.Floats({0, 0, 0});
  m.Ints({2});
  m.Floats({1, 0, 0});
}

// One row of the table. An empty control or blocks function is skipped, a null message means that
// no report at all is expected, and a null dumpline means that no dump is looked at.
struct EdgeCase {
  const char* name;
  std::function<void(MarcControl&)> control;
  std::function<void(MarcPost&)> blocks;
  int code;              // the parse's answer
  const char* message;   // the report, or nullptr for none
  const char* dumpline;  // a line the dump holds, or nullptr
};

TEST(MarcParse, EdgeCases)
{
  const EdgeCase cases[] = {
      {"2197 nodes per element accepted", [](MarcControl& c) { c.maxnodes = 2197; }, nullptr, 0,
       nullptr, nullptr},
      {"2198 nodes per element refused", [](MarcControl& c) { c.maxnodes = 2198; }, nullptr, 8,
       "Maximum element nodes exceeded", nullptr},
      {"element block with 2198 nodes refused", nullptr,
       [](MarcPost& m) {
         m.Block(50701, "elements");
         // No element record follows, so the refusal has to come from the block's header alone.
         m.Ints({1, 2198});
       },
       8, "Maximum element nodes exceeded", nullptr},
      {"negative node count", nullptr,
       [](MarcPost& m) {
         m.Block(50801, "nodes");
         m.Ints({-1, 3});
       },
       12, "Corrupt file detected", nullptr},
      {"node count beyond the file", nullptr,
       [](MarcPost& m) {
         m.Block(50801, "nodes");
         // The header claims a hundred million nodes and nothing follows it. The parse has to
         // answer 12 here rather than take the count at its word.
         m.Ints({100000000, 3});
       },
       12, "Corrupt file detected", nullptr},
      {"element count beyond the file", nullptr,
       [](MarcPost& m) {
         m.Block(50701, "elements");
         m.Ints({50000000, 8});
       },
       12, "Corrupt file detected", nullptr},
      {"negative control count", [](MarcControl& c) { c.elements = -4; }, nullptr, 12,
       "Corrupt file detected", nullptr},
      {"set count beyond the file", nullptr,
       [](MarcPost& m) {
         m.Block(51301, "sets");
         m.Ints({40000000});
       },
       12, "Corrupt file detected", nullptr},
      {"shape -1 type kept as a point element with its nodes", nullptr,
       [](MarcPost& m) {
         TwoNodes(m);
         m.Block(50701, "elements");
         m.Ints({1, 2});
         // An element record is id, type, one further word and then the nodes. Type 99 has shape
         // -1 in the type table and comes out as shape 0, where the second number is the node
         // count, here 2.
         m.Ints({7, 99, 0, 1, 2});
       },
       0, nullptr, "elem 1 shape 0 2 eip 1 nodes 1 2 a10=7 a8=99 a0=0 a3=0"},
      {"type 12 takes its fourth node as second", nullptr,
       [](MarcPost& m) {
         TwoNodes(m);
         m.Block(50701, "elements");
         m.Ints({1, 4});
         // The listed nodes are 1, 0, 0, 2; the line element keeps the first and the fourth,
         // giving nodes 1 2.
         m.Ints({5, 12, 0, 1, 0, 0, 2});
       },
       0, nullptr, "elem 1 shape 1 2 eip 1 nodes 1 2 a10=5 a8=12"},
      {"a topology with more nodes than the record lists", nullptr,
       [](MarcPost& m) {
         TwoNodes(m);
         m.Block(50701, "elements");
         m.Ints({1, 2});
         // Type 21 is a hexahedron with far more nodes than the two listed. The places the record
         // cannot fill come out as 0, and the 27 points come from the type table.
         m.Ints({8, 21, 0, 1, 2});
       },
       0, nullptr, "elem 1 shape 7 3 eip 27 nodes 1 2 0 0"},
      {"a node order longer than the record", nullptr,
       [](MarcPost& m) {
         TwoNodes(m);
         m.Block(50701, "elements");
         m.Ints({1, 2});
         m.Ints({9, 91, 0, 1, 2});
       },
       0, nullptr, "elem 1 shape 3 2"},
      {"type 194 with option 1 is a point", nullptr,
       [](MarcPost& m) {
         TwoNodes(m);
         m.Block(50701, "elements");
         m.Ints({1, 2});
         // The third word is the option. With 1 the element keeps only its first listed node,
         // which is 2 here, so the node count drops to 1.
         m.Ints({6, 194, 1, 2, 1});
       },
       0, nullptr, "elem 1 shape 0 1 eip 1 nodes 2 a10=6 a8=194"},
      {"a second control block ends the part", nullptr,
       [](MarcPost& m) {
         m.Block(50200, "control");
         m.Ints(MarcControl().Words());
         // These nodes come after the second control block and must not be counted, hence "nodes
         // 0".
         TwoNodes(m);
       },
       0, nullptr, "nodes 0 elems 0"},
      {"a negative code is a user variable", nullptr,
       [](MarcPost& m) {
         m.Block(50601, "codes");
         m.Ints({2});
         // The sign is dropped for the label, so -3 becomes UserVariable3, but the group key and
         // the code keep it.
         m.IntText(-3, "user", 24);
         m.IntText(39, "third", 24);
       },
       0, nullptr, "egroup -3 UNKNOWN//UserVariable3 x1 [user] layers 0 codes -3@0"},
      {"code 39 forms group ThirdStateVar", nullptr,
       [](MarcPost& m) {
         m.Block(50601, "codes");
         m.Ints({1});
         m.IntText(39, "third", 24);
       },
       0, nullptr, "egroup 39 UNKNOWN//ThirdStateVar x1 [third] layers 0 codes 39@0"},
      {"a shared node id of a second list is skipped", nullptr,
       [](MarcPost& m) {
         TwoNodes(m);
         TwoNodes(m);
       },
       0, nullptr, "nodes 2 elems 0"},
  };
  for (const EdgeCase& ec : cases) {
    // The braced list holds copies of the two forms, which live until the loop ends.
    for (const MarcForm& f : {kittest::MarcForms()[0], kittest::MarcForms()[4]}) {
      SCOPED_TRACE(std::string(ec.name) + " " + f.name);
      TempDir tmp;
      // A fresh control block for each run keeps one row's change from reaching the next.
      MarcControl ctl;
      if (ec.control) ec.control(ctl);
      kittest::ErrorRecorder errors;
      ParsedPart r = ParseBytes(tmp, EdgeBytes(f, ctl, ec.blocks));
      ASSERT_EQ(r.open, 0);
      EXPECT_EQ(r.code, ec.code);
      if (ec.message) {
        // The report names vdm_MarcLibOpen even though the reading function is called directly
        // here, and its code has to equal the parse's answer.
        EXPECT_EQ(errors.Last(), (kittest::Report{"vdm_MarcLibOpen", ec.code, ec.message}));
        EXPECT_EQ(vdm_MarcLibError(r.lib.get()), ec.code);
      } else {
        EXPECT_EQ(errors.Count(), 0u) << errors.Last();
      }
      // The text is searched as a fragment, so a row may stop in the middle of a line and leave
      // the later fields unchecked.
      if (ec.dumpline)
        EXPECT_NE(Dump(r.lib.get()).find(ec.dumpline), std::string::npos) << Dump(r.lib.get());
    }
  }
}

// A dropped element (type 0) starts the index map: positions before it map to
// themselves, it maps to 0 and later ones to their kit index.
TEST(MarcParse, DroppedElementsGetTheIndexMap)
{
  TempDir tmp;
  ParsedPart r = ParseBytes(tmp, EdgeBytes(kittest::MarcForms()[2], MarcControl(), [](MarcPost& m) {
                              TwoNodes(m);
                              m.Block(50701, "elements");
                              m.Ints({4, 2});
                              m.Ints({1, 9, 0, 1, 2});
                              // The second word is the type, so this element and the fourth are
                              // the dropped ones.
                              m.Ints({2, 0, 0, 1, 2});
                              m.Ints({3, 9, 0, 2, 1});
                              m.Ints({4, 0, 0, 2, 1});
                            }));
  // A failed open would leave -1 here, so this check covers the open as well.
  ASSERT_EQ(r.code, 0);
  // File positions 1 to 4 map to 1, 0, 2, 0: the third element becomes kit element 2 because the
  // second was dropped, and a 0 means no kit element.
  EXPECT_EQ(r.lib->post->elemmap, (std::vector<int>{1, 0, 2, 0}));
  EXPECT_EQ(r.lib->frame.numelem, 2);
  int id = 0;
  vis_IdTranGetId(r.lib->elemids, 2, &id);
  EXPECT_EQ(id, 3);
}

// An increment header with the remeshing flag ends the part; the next part starts
// where it left off and reads the following mesh.
TEST(MarcParse, RemeshingFlagEndsThePartWhereTheNextBegins)
{
  for (const MarcForm& f : kittest::MarcForms()) {
    SCOPED_TRACE(f.name);
    TempDir tmp;
    const std::string bytes = EdgeBytes(f, MarcControl(), [](MarcPost& m) {
      TwoNodes(m);
      m.Block(51701, "increment");
      // The first argument sets the remeshing flag and the second is the increment number, 3,
      // which is looked for again in the next part's header.
      m.Ints(kittest::MarcIncrementHeader(1, 3, 0, 0, 0));
      m.Block(50200, "control");
      m.Ints(MarcControl().Words());
      m.Block(50801, "nodes");
      m.Ints({1, 3});
      m.Ints({9});
      m.Floats({4, 5, 6});
    });
    ParsedPart r = ParseBytes(tmp, bytes);
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.lib->remeshnext, 1);
    // The node with id 9 belongs to the second mesh and must not be counted in this part.
    EXPECT_EQ(r.lib->frame.numnode, 2);
    // The offset feeds the next read. A value of 0 would parse the file from its beginning again,
    // so the test stops here if it is not set.
    ASSERT_GT(r.lib->remeshstart, 0);

    std::unique_ptr<vdm_MarcLib, LibDeleter> next(vdm_MarcLibBegin());
    // The flag and the copied header have to be in place before the read: the second mesh has no
    // increment header of its own and takes its increment from the one that ended the first part.
    next->inherited = 1;
    std::memcpy(next->post->header, r.lib->post->header, sizeof next->post->header);
    ASSERT_EQ(vdm_MarcLib_ReadPostFile(next.get(), 0, r.io.get(), r.lib->remeshstart), 0);
    EXPECT_EQ(next->remeshnext, 0);
    EXPECT_EQ(next->post->header[1], 3);
    // The second mesh brings no title block, yet the part still has to carry the title from the
    // head of the file.
    EXPECT_EQ(std::string(next->title).substr(0, 4), "edge");
    int id = 0;
    vis_IdTranGetId(next->nodeids, 1, &id);
    EXPECT_EQ(id, 9);
    EXPECT_EQ(next->frame.numnode, 1);
  }
}

TEST(MarcParse, FilesWithoutAFirstBlockOrWithABrokenHeader)
{
  TempDir tmp{TempDir::InMemory{}};
  {
    kittest::ErrorRecorder errors;
    // The block marker is there but no number follows it, so no first block can be recognised.
    ParsedPart r = ParseBytes(tmp, "=beg=xxxxx\n");
    ASSERT_EQ(r.open, 0);
    EXPECT_EQ(r.code, 8);
    EXPECT_EQ(errors.Last(), (kittest::Report{"vdm_MarcLibOpen", 8, "Premature EOF"}));
  }
  {
    kittest::ErrorRecorder errors;
    std::string bytes = EdgeBytes(kittest::MarcForms()[0], MarcControl(), TwoNodes);
    // The broken header comes after complete blocks, which gives another message than a file
    // without a first block.
    bytes += "=beg=abcde (broken)\n";
    ParsedPart r = ParseBytes(tmp, bytes);
    EXPECT_EQ(r.code, 8);
    EXPECT_EQ(errors.Last(), (kittest::Report{"vdm_MarcLibOpen", 8, "Unable to find next block"}));
    EXPECT_EQ(r.lib->frame.numnode, 2);  // what was read stays
  }
}

// Every prefix of the model in every form parses to a code without a crash and never
// to more than the whole file holds.
TEST(MarcParse, TruncatedCopies)
{
  kittest::ErrorRecorder errors;
  for (const MarcForm& f : kittest::MarcForms()) {
    SCOPED_TRACE(f.name);
    const std::string bytes = kittest::MarcModelFile(f);
    TempDir tmp{TempDir::InMemory{}};
    // Every length through the first blocks, then a stride that still cuts every
    // later block somewhere inside.
    for (size_t len = 0; len < bytes.size(); len += len < 300 ? 1 : 23) {
      ParsedPart r = ParseBytes(tmp, bytes.substr(0, len));
      // A prefix too short to be recognised may be refused at the open; only opened files are
      // checked further.
      if (r.open != 0) continue;
      // The whole model has 5 nodes, 4 elements and 2 increments. A larger number would mean that
      // a cut count or record was taken as real data.
      EXPECT_LE(r.lib->frame.numnode, 5) << len;
      EXPECT_LE(r.lib->frame.numelem, 4) << len;
      EXPECT_LE(r.lib->post->increments.size(), 2u) << len;
    }
  }
}

// The built-in tables hold the rows the format defines.
TEST(MarcTables, ElementPostCodes)
{
  int n = 0;
  const vdm_MarcLibElemPostRow* rows = vdm_MarcLibElemPostRows(&n);
  int codes = 0;
  for (int k = 0; k < n; ++k) {
    // A row covers the codes first to last inclusive, so the row of codes 1 to 6 adds 6.
    codes += rows[k].last - rows[k].first + 1;
    // Rows must rise without overlapping; otherwise a code could belong to two rows.
    if (k) EXPECT_GT(rows[k].first, rows[k - 1].last);
  }
  EXPECT_EQ(codes, 351);
  struct Row {
    // The group is the first code of the row that covers the code: 6 is found in the row starting
    // at 1, and 696 in the one starting at 691.
    int code, group;
    const char *root, *qualifiers, *label;
    int components;
  };
  const Row expect[] = {
      {1, 1, "E", nullptr, nullptr, 6},
      {6, 1, "E", nullptr, nullptr, 6},
      {7, 7, "E", "EQUIV,PLAST", "RIGID", 1},
      {17, 17, "S", "VONMISES", nullptr, 1},
      {38, 38, "E", "SWELLING", nullptr, 1},
      {39, 39, "UNKNOWN", nullptr, "ThirdStateVar", 1},
      {103, 103, "FAIL_INDEX", nullptr, "13", 1},
      {133, 131, "ELEC_FIELD", nullptr, nullptr, 3},
      {177, 177, "VOLUME", nullptr, "Fraction,Damage", 1},
      {266, 264, "SFM", nullptr, nullptr, 8},
      {487, 487, "UNKNOWN", nullptr, "RebarAngle", 1},
      {696, 691, "ROT_ANG", nullptr, nullptr, 3},
  };
  // Null equals only null. It is tested first because strcmp must not be given a null pointer.
  auto same = [](const char* a, const char* b) {
    return (!a && !b) || (a && b && std::strcmp(a, b) == 0);
  };
  for (const Row& e : expect) {
    SCOPED_TRACE(e.code);
    const vdm_MarcLibElemPostRow* r = vdm_MarcLibElemPostFind(e.code);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->first, e.group);
    EXPECT_STREQ(r->root, e.root);
    EXPECT_TRUE(same(r->qualifiers, e.qualifiers));
    EXPECT_TRUE(same(r->label, e.label));
    EXPECT_EQ(r->components, e.components);
  }
  // These codes lie in no row's range, and the lookup has to answer null instead of a neighbouring
  // row.
  for (int missing : {0, 40, 50, 77, 110, 697, 999})
    EXPECT_EQ(vdm_MarcLibElemPostFind(missing), nullptr);
}

TEST(MarcTables, NodalPostCodes)
{
  int n = 0;
  vdm_MarcLibNodePostRows(&n);
  EXPECT_EQ(n, 44);
  struct Row {
    int code;
    const char *root, *qualifiers, *label;
    // completes names the code whose group this one fills up, or 0 for none: code 2 completes code
    // 1, so both end in the one six-component group D of the model.
    int components, completes;
  };
  const Row expect[] = {
      {1, "D", nullptr, nullptr, 6, 0},
      {2, "D", nullptr, nullptr, 6, 1},
      {8, "PRES", "FLUID", nullptr, 0, 0},
      {29, "V", nullptr, nullptr, 6, 28},
      {35, "FORCE", "NORMAL,CONTACT", nullptr, 0, 0},
      {48, "R", nullptr, "Tying", 0, 46},
      {49, "S", nullptr, "Generalized", 0, 0},
  };
  for (const Row& e : expect) {
    SCOPED_TRACE(e.code);
    const vdm_MarcLibNodePostRow* r = vdm_MarcLibNodePostFind(e.code);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->root, e.root);
    // Null and an empty string count as equal here, which the element code test does not allow.
    EXPECT_EQ(r->qualifiers ? std::string(r->qualifiers) : "", e.qualifiers ? e.qualifiers : "");
    EXPECT_EQ(r->label ? std::string(r->label) : "", e.label ? e.label : "");
    EXPECT_EQ(r->components, e.components);
    EXPECT_EQ(r->completes, e.completes);
  }
  for (int missing : {0, 41, 45, 50}) EXPECT_EQ(vdm_MarcLibNodePostFind(missing), nullptr);
}

TEST(MarcTables, ElementTypes)
{
  int n = 0;
  const vdm_MarcLibElemTypeRow* rows = vdm_MarcLibElemTypeRows(&n);
  ASSERT_EQ(n, 243);
  // The table has no gaps: row k holds type k + 1, so the types run from 1 to 243.
  for (int k = 0; k < n; ++k) EXPECT_EQ(rows[k].type, k + 1);
  // type, shape, maxi, maxj, maxk, assoc 0/3, 2D code, order, points, assoc 4, rule
  const vdm_MarcLibElemTypeRow expect[] = {
      {1, 1, 2, 0, 0, 2, 3, 0, 1, 0, 1},     {4, 3, 0, 0, 0, 2, 0, 0, 9, -24, 20},
      {7, 7, 2, 0, 0, 1, 0, 0, 8, 0, 30},    {9, 1, 2, 0, 0, 5, 0, 0, 1, -1, 1},
      {21, 7, 3, 0, 0, 1, 0, 0, 27, 0, 32},  {91, 3, 2, 3, 0, 6, 1, 3, 6, 0, 23},
      {97, 1, 2, 0, 0, 7, 0, -1, 1, 0, 1},   {99, -1, 0, 0, 0, 0, 0, 0, 1, 0, 0},
      {105, 7, 2, 2, 3, 6, 0, 1, 12, 0, 34}, {106, 7, 3, 3, 3, 6, 0, 2, 27, 0, 32},
      {134, 4, 2, 0, 0, 1, 0, 0, 1, 0, 31},  {157, 4, 2, 0, 0, 1, 0, 0, 4, 0, 28},
      {200, 6, 3, 0, 0, 1, 0, 0, 21, 0, 35}, {242, -1, 0, 0, 0, 0, 0, 0, 1, 0, 0},
      {243, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0},
  };
  for (const auto& e : expect) {
    SCOPED_TRACE(e.type);
    const vdm_MarcLibElemTypeRow* r = vdm_MarcLibElemTypeFind(e.type);
    ASSERT_NE(r, nullptr);
    // memcmp compares raw bytes, so this check is only meaningful while the row type has no
    // padding between its fields.
    EXPECT_EQ(std::memcmp(r, &e, sizeof e), 0);
  }
  // Types 0 and 244 lie just outside the table at either end.
  EXPECT_EQ(vdm_MarcLibElemTypeFind(0), nullptr);
  EXPECT_EQ(vdm_MarcLibElemTypeFind(244), nullptr);
}

// The rules the element types name: the rows the solver's documentation spells, the
// types it names a rule for, and for every type a rule of its own point count and
// shape whose point order is a permutation.
TEST(MarcTables, IntegrationRules)
{
  struct Row {
    int rule, shape, maxi, kind, points;
    // Entry s is the kit's point, counted from 0, that the solver's point s stands for. In rule 28
    // the order 3, 0, 1, 2 makes the solver's first point the kit's fourth.
    std::vector<int> order;
  };
  const Row rows[] = {
      {0, 0, 0, 0, 1, {0}},
      {1, 1, 2, 1, 1, {0}},
      {2, 1, 2, 1, 2, {0, 1}},
      {14, 2, 2, 1, 7, {0, 6, 4, 5, 3, 1, 2}},
      {16, 3, 2, 1, 4, {0, 1, 2, 3}},
      {22, 3, 2, 2, 4, {0, 1, 2, 3}},
      {28, 4, 2, 1, 4, {3, 0, 1, 2}},
      {30, 7, 2, 1, 8, {0, 1, 2, 3, 4, 5, 6, 7}},
      {35, 6, 3, 1, 21, {4, 3, 1, 5, 2, 6, 0, 11, 10, 8, 12, 9, 13, 7, 18, 17, 15, 19, 16, 20, 14}},
      {36, 6, 2, 1, 6, {1, 2, 0, 4, 5, 3}},
  };
  for (const Row& e : rows) {
    SCOPED_TRACE(e.rule);
    const vdm_MarcLibRule* r = vdm_MarcLibRuleFind(e.rule);
    ASSERT_NE(r, nullptr);
    // None of these rows uses maxj or maxk, so both are expected to be 0.
    EXPECT_EQ((std::vector<int>{r->shape, r->maxi, r->maxj, r->maxk, r->kind, r->points}),
              (std::vector<int>{e.shape, e.maxi, 0, 0, e.kind, e.points}));
    EXPECT_EQ(std::vector<int>(r->order, r->order + r->points), e.order);
  }
  const vdm_MarcLibRule* r32 = vdm_MarcLibRuleFind(32);
  ASSERT_NE(r32, nullptr);
  EXPECT_EQ((std::vector<int>{r32->shape, r32->maxi, r32->kind, r32->points}),
            (std::vector<int>{7, 3, 1, 27}));
  for (int k = 0; k < 27; ++k) EXPECT_EQ(r32->order[k], k);
  // The rules are numbered 0 to 36; these two are the first numbers outside.
  EXPECT_EQ(vdm_MarcLibRuleFind(-1), nullptr);
  EXPECT_EQ(vdm_MarcLibRuleFind(37), nullptr);

  const std::map<int, int> named = {{1, 1},  {2, 10}, {3, 16},  {4, 20},  {5, 4},
                                    {7, 30}, {8, 14}, {21, 32}, {23, 18}, {117, 29}};
  for (const auto& [type, rule] : named) EXPECT_EQ(vdm_MarcLibElemTypeFind(type)->rule, rule);
  int n = 0;
  const vdm_MarcLibElemTypeRow* types = vdm_MarcLibElemTypeRows(&n);
  for (int k = 0; k < n; ++k) {
    SCOPED_TRACE(types[k].type);
    const vdm_MarcLibRule* r = vdm_MarcLibRuleFind(types[k].rule);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->points, types[k].points);
    // Types with shape -1, such as 99, take a rule of point shape 0, hence the lower bound.
    EXPECT_EQ(r->shape, std::max(types[k].shape, 0));
    std::vector<int> order(r->order, r->order + r->points);
    std::sort(order.begin(), order.end());
    // A sorted permutation reads 0, 1, 2 and so on. An order such as 0, 0, 2, 3 would fail at s =
    // 1, and an entry out of range would show in the same way.
    for (int s = 0; s < r->points; ++s) EXPECT_EQ(order[size_t(s)], s);
  }
}

}  // namespace
