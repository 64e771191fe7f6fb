// ANSYS result files written from kit models and states: the bytes of the
// records, a write-then-read round trip through the same library, and the
// refusals of the writer.
#include "vdm/vdm_ANSLib.h"

#include "FileSizeLimitSupport.h"
#include "KitTestSupport.h"
#include "ModelFileSupport.h"
#include "StateMeshSupport.h"
#include "TempDir.h"
#include "vdm/vdm_DataFun.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_RotVec.h"
#include "vis/vis_State.h"
#include "vsy/vsy_MachInfo.h"
#include "common/OwnDeviceNode.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::ListMesh;
using kittest::MeshElem;
using kittest::Report;
using kittest::TempDir;

// USERNAME for the scope of a test, restored after it.
class ScopedUser {
 public:
  // A null value removes the variable for the scope, which differs from setting it to an empty
  // text.
  explicit ScopedUser(const char* value)
  {
    // The old value is copied into a string, because the pointer from getenv may no longer hold
    // after setenv. The flag records that the variable existed, so an empty value and an unset one
    // are restored differently.
    if (const char* old = std::getenv("USERNAME")) m_old = old, m_had = true;
    if (value)
      setenv("USERNAME", value, 1);
    else
      unsetenv("USERNAME");
  }
  ~ScopedUser()
  {
    if (m_had)
      setenv("USERNAME", m_old.c_str(), 1);
    else
      unsetenv("USERNAME");
  }

 private:
  std::string m_old;
  bool m_had = false;
};

// A written file as big-endian records: each at its word position with its
// int32 words or float64 values.
struct WrRecord {
  // Word position, in units of 4 bytes, of the record's leading length word and not of its data,
  // which starts two words later.
  int64_t pos = 0;
  // Tells which of the two vectors is filled; the other one stays empty.
  bool real = false;
  std::vector<int32_t> ints;
  std::vector<double> reals;
};

class WrFile {
 public:
  explicit WrFile(const std::string& path)
  {
    // Reads the whole file at once. A file still being written does not yet stand at its final
    // path, so tests close the library before making one of these.
    std::ifstream in(path, std::ios::binary);
    m_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  size_t Words() const { return m_bytes.size() / 4; }
  int32_t Word(int64_t w) const
  {
    const auto* b = reinterpret_cast<const unsigned char*>(m_bytes.data()) + 4 * w;
    // Built by shifts from unsigned bytes, so the result does not depend on the byte order of the
    // machine: the bytes 0, 0, 1, 148 give 256 + 148 = 404.
    return int32_t(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]);
  }
  double Real(int64_t w) const
  {
    // The high word comes first. Both halves pass through an unsigned type, since a negative low
    // word would otherwise be sign-extended over the high half.
    const uint64_t u = uint64_t(uint32_t(Word(w))) << 32 | uint32_t(Word(w + 1));
    double d;
    std::memcpy(&d, &u, 8);
    return d;
  }
  // Characters are taken in the order they lie in the file, with no swapping inside a word, so
  // texts read the same whatever the order of the numbers.
  std::string Text(int64_t w, int nwords) const
  {
    std::string t;
    for (int k = 0; k < nwords; ++k)
      for (int b = 0; b < 4; ++b) t += m_bytes[size_t(4 * (w + k) + b)];
    return t;
  }
  // The record at pos; its framing is checked on the way.
  WrRecord At(int64_t pos) const
  {
    WrRecord r;
    r.pos = pos;
    // A record is a length word, a type word, the data and the length again. The length counts
    // data and type word in bytes: 100 integers give 404 and 100 doubles give 804. The type word
    // is 0 for doubles and the number of values for integers.
    const int32_t len = Word(pos), type = Word(pos + 1);
    r.real = type == 0;
    if (r.real) {
      const int n = (len - 4) / 8;
      EXPECT_EQ(8 * n + 4, len) << "at " << pos;
      for (int i = 0; i < n; ++i) r.reals.push_back(Real(pos + 2 + 2 * i));
      // The closing length follows the data, two words for each double. A wrong count inside the
      // record shows up here as a mismatch.
      EXPECT_EQ(len, Word(pos + 2 + 2 * n)) << "at " << pos;
    } else {
      const int n = (len - 4) / 4;
      EXPECT_EQ(n, type) << "at " << pos;
      for (int i = 0; i < n; ++i) r.ints.push_back(Word(pos + 2 + i));
      EXPECT_EQ(len, Word(pos + 2 + n)) << "at " << pos;
    }
    return r;
  }
  int64_t Next(const WrRecord& r) const
  {
    // Three framing words surround the data. The file header with 100 integers at word 0 is thus
    // followed by a record at word 103.
    return r.pos + 3 + int64_t(r.real ? 2 * r.reals.size() : r.ints.size());
  }

 private:
  std::string m_bytes;
};

// A mesh with element features and user ids, in a model.
struct WrModel {
  // Declared before the model, so it is destroyed after the destructor body has ended the model
  // that refers to its connectivity.
  ListMesh mesh;
  vis_Model* model = vis_ModelBegin();
  WrModel(const std::vector<std::array<double, 3>>& xyz, const std::vector<MeshElem>& elems,
          const std::vector<int>& features, const std::vector<int>& nodeids = {},
          const std::vector<int>& elemids = {})
      : mesh(xyz, elems)
  {
    // Elements and nodes are numbered from 1 in the kit, hence the + 1. An empty id list sets
    // nothing, and the writer then falls back on the positions as numbers.
    for (size_t e = 0; e < features.size(); ++e)
      vis_ConnectSetElemAssoc(mesh.connect, 0, int(e) + 1, features[e]);
    for (size_t n = 0; n < nodeids.size(); ++n)
      vis_ConnectSetNodeAssoc(mesh.connect, 10, int(n) + 1, nodeids[n]);
    for (size_t e = 0; e < elemids.size(); ++e)
      vis_ConnectSetElemAssoc(mesh.connect, 10, int(e) + 1, elemids[e]);
    vis_ModelSetObject(model, VIS_CONNECT, mesh.connect);
  }
  ~WrModel() { vis_ModelEnd(model); }
  int Nodes() const
  {
    int n = 0;
    vis_ConnectNumber(mesh.connect, 1, &n);
    return n;
  }
};

// The four corners at z = 0 come first, in order round the face, then the four above them in the
// same order. This is the node order of the hexahedra built from them.
const std::vector<std::array<double, 3>> kCube = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                  {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

// The library driven through its operation table.
struct WrLib {
  vdm_ANSLib* lib = vdm_ANSLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  WrLib() { vdm_ANSLibDataFun(lib, df); }
  // Closing is also what puts a newly written file at its path. Tests therefore keep the writer in
  // an inner block and read the bytes only after that block has ended.
  ~WrLib()
  {
    if (lib->frame.open) vdm_DataFunClose(df);
    vdm_DataFunError(df);
    vdm_DataFunEnd(df);
    vdm_ANSLibEnd(lib);
  }
  // Status 1 opens an existing file for reading and 2 starts a new one. It must be set before the
  // open, since the library refuses a change of status while a file is open.
  int Open(const std::string& path, int status)
  {
    vdm_DataFunSetStatus(df, status);
    vdm_DataFunOpen(df, 0, path.c_str(), VDM_ANSLIB_FILETYPE);
    return vdm_DataFunError(df);
  }
  int Error() { return vdm_DataFunError(df); }
};

// A request and a state over the model's mesh.
struct WrState {
  vis_RProp* rp = vis_RPropBegin();
  vis_State* st = vis_StateBegin();
  // The state only refers to the grid function, which belongs to the mesh; that mesh has to
  // outlive this object.
  explicit WrState(vis_GridFun* gf) { vis_StateSetObject(st, VIS_GRIDFUN, gf); }
  ~WrState()
  {
    vis_StateEnd(st);
    vis_RPropEnd(rp);
  }
  // Names the quantity and the set a write goes to. In these tests type 1 is the nodal
  // displacements and type 35 the element stresses; the same step and substep lead to the same
  // set.
  void Request(int type, int step, int sub)
  {
    vis_RPropSetType(rp, type);
    vis_RPropSetIds(rp, step, sub, 0);
  }
};

void NodalState(WrState& s, int nnode, double scale)
{
  vis_StatePre(s.st, 2);
  vis_StateDef(s.st, nnode, SYS_NODE, 0, 9);
  for (int n = 1; n <= nnode; ++n) {
    double v[6];
    // Makes each value tell its place: node 3, component 5 gives 10 * 3 + 5 = 35 at scale 1. The
    // scale separates several states written over the same nodes.
    for (int d = 0; d < 6; ++d) v[d] = scale * (10 * n + d);
    vis_StateSetDatadv(s.st, n, v);
  }
}

void StressState(WrState& s, vis_Connect* cn, double scale)
{
  int ne = 0;
  vis_ConnectNumber(cn, SYS_ELEM, &ne);
  vis_StatePre(s.st, 2);
  vis_StateDef(s.st, ne, SYS_ELEM, SYS_NODE, 2);
  for (int e = 1; e <= ne; ++e) {
    int n = 0, nodes[32];
    vis_ConnectElemNode(cn, e, &n, nodes);
    // Six components for each node of this element, so the length changes from element to element.
    std::vector<double> v(size_t(6 * n));
    for (int m = 0; m < n; ++m)
      for (int q = 0; q < 6; ++q) v[size_t(6 * m + q)] = scale * (100 * e + 10 * m + q);
    vis_StateSetDatadv(s.st, e, v.data());
  }
}

// One hexahedron whose system follows its edges, written with a stress state
// in that system.
void WriteBrickStressInItsSystem(const std::string& path,
                                 const std::vector<std::array<double, 3>>& xyz)
{
  WrModel m(xyz, {{7, 2, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}}}, {1});
  // Set before the model is written, as the stress state below relies on this association for the
  // system its values are given in.
  vis_ConnectSetElemAssoc(m.mesh.connect, 4, 1, -1);
  WrLib w;
  ASSERT_EQ(0, w.Open(path, 2));
  vdm_DataFunWriteModel(w.df, m.model);
  WrState st(m.mesh.gridfun);
  st.Request(35, 1, 1);
  StressState(st, m.mesh.connect, 1.0);
  vis_StateSetSystemType(st.st, SYS_ELEM);
  vis_StateSetSystem(st.st, 1);
  vdm_DataFunWriteState(w.df, st.rp, st.st);
  // In a helper a fatal assertion returns only from the helper, so callers wrap the call in
  // ASSERT_NO_FATAL_FAILURE to stop as well. The library closes on return, after which the file
  // can be read.
  ASSERT_EQ(0, w.Error());
}

}  // namespace

// One linear hexahedron with node ids 10..80: the file header, results
// header, tables and geometry words, with and without USERNAME.
TEST(AnsLibWrite, OneHexahedronModelWords)
{
  // The cast gives both entries of the list the same type, without which the loop could not deduce
  // one. The null entry runs the test with USERNAME unset.
  for (const char* user : {"tester_with_a_long_name", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(user ? user : "unset");
    ScopedUser scoped(user);
    TempDir dir;
    const std::string path = dir.File("hex.rst");
    WrModel m(kCube, {{7, 2, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}}}, {1},
              {10, 20, 30, 40, 50, 60, 70, 80}, {5});
    int before = 0, st = 0, d = 0, mo = 0, y = 0;
    vsy_MachInfoDateNum(&st, &d, &mo, &y);
    // Taken before the write as year * 10000 + month * 100 + day. The header's date is only
    // required not to be earlier, so a run that passes midnight still succeeds.
    before = y * 10000 + mo * 100 + d;
    {
      WrLib w;
      ASSERT_EQ(0, w.Open(path, 2));
      vdm_DataFunWriteModel(w.df, m.model);
      ASSERT_EQ(0, w.Error());
    }
    const WrFile f(path);
    const WrRecord fh = f.At(0);
    ASSERT_EQ(100u, fh.ints.size());
    EXPECT_EQ(12, fh.ints[0]);
    EXPECT_EQ(1, fh.ints[1]);
    EXPECT_GE(fh.ints[3], before);
    EXPECT_EQ(-1, fh.ints[4]);
    // Data starts two words into a record, so the first number is that offset and the second the
    // index in the header. This record sits at word 0, so no position is added.
    EXPECT_EQ(" 8.1", f.Text(2 + 9, 1));
    EXPECT_EQ(20040329, fh.ints[10]);
    EXPECT_EQ("INTEL NT    ", f.Text(2 + 11, 3));
    EXPECT_EQ("jobname ", f.Text(2 + 14, 2));
    EXPECT_EQ("FULL        ", f.Text(2 + 16, 3));
    // Three words hold 12 characters: a longer name is cut to "tester_with_", and a missing one is
    // written as blanks.
    EXPECT_EQ(user ? "tester_with_" : "            ", f.Text(2 + 19, 3));
    EXPECT_EQ(16384, fh.ints[25]);
    EXPECT_EQ("jobname" + std::string(25, ' '), f.Text(2 + 30, 8));
    EXPECT_EQ(std::string(160, ' '), f.Text(2 + 40, 40));
    EXPECT_EQ(32768, fh.ints[94]);

    const WrRecord rh = f.At(f.Next(fh));
    ASSERT_EQ(40u, rh.ints.size());
    const std::vector<int32_t> head(rh.ints.begin(), rh.ints.begin() + 10);
    // Among these are the largest node number 80 and the node count 8, the 6 degrees of freedom,
    // the largest element number 5 and the element count 1. The ninth value counts the solution
    // sets and is 0, since only a model was written.
    EXPECT_EQ((std::vector<int32_t>{12, 80, 8, 1000, 6, 5, 1, 0, 0, 0}), head);
    const WrRecord dof = f.At(f.Next(rh));
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4, 5, 6}), dof.ints);
    // The node number table follows the degree-of-freedom list directly, so its position can be
    // checked against the framing and not only followed.
    EXPECT_EQ(f.Next(dof), rh.ints[14]);
    EXPECT_EQ((std::vector<int32_t>{10, 20, 30, 40, 50, 60, 70, 80}), f.At(rh.ints[14]).ints);
    EXPECT_EQ((std::vector<int32_t>{5}), f.At(rh.ints[13]).ints);
    // Room for 1000 sets is laid out at once: two words of position for each set, one time value,
    // and three words of step numbers. Later sets fill these tables in place, so their sizes do
    // not depend on how many sets are written.
    EXPECT_EQ(2000u, f.At(rh.ints[10]).ints.size());
    EXPECT_EQ(1000u, f.At(rh.ints[11]).reals.size());
    EXPECT_EQ(3000u, f.At(rh.ints[12]).ints.size());

    const WrRecord geo = f.At(rh.ints[15]);
    ASSERT_EQ(20u, geo.ints.size());
    EXPECT_EQ(1, geo.ints[1]);
    EXPECT_EQ(8, geo.ints[3]);
    EXPECT_EQ(1, geo.ints[4]);
    EXPECT_EQ(0, geo.ints[5]);
    EXPECT_EQ(24, geo.ints[16]);
    EXPECT_EQ(32, geo.ints[17]);  // at least 32 node slots
    // The length of one element type record, which the record read below must have.
    EXPECT_EQ(150, geo.ints[18]);
    const WrRecord etyindex = f.At(geo.ints[6]);
    ASSERT_EQ(1u, etyindex.ints.size());
    // Types are reached in two hops: the geometry header gives the position of an index, and the
    // index gives the position of each type record.
    const WrRecord ety = f.At(etyindex.ints[0]);
    ASSERT_EQ(150u, ety.ints.size());
    EXPECT_EQ(1, ety.ints[0]);
    EXPECT_EQ(185, ety.ints[1]);
    EXPECT_EQ(63, ety.ints[33]);
    EXPECT_EQ(8, ety.ints[60]);
    EXPECT_EQ(8, ety.ints[62]);
    EXPECT_EQ(8, ety.ints[93]);
    const WrRecord loc = f.At(geo.ints[8]);
    // Seven values for each of the 8 nodes: number, three coordinates and three angles. Node 3
    // therefore starts at value 2 * 7 = 14, with its number 30 and the point 1, 1, 0.
    ASSERT_EQ(56u, loc.reals.size());
    EXPECT_EQ((std::vector<double>{30, 1, 1, 0, 0, 0, 0}),
              std::vector<double>(loc.reals.begin() + 14, loc.reals.begin() + 21));
    const WrRecord eid = f.At(geo.ints[10]);
    ASSERT_EQ(1u, eid.ints.size());
    const WrRecord elem = f.At(eid.ints[0]);
    // Ten words come before the nodes, with the element's number 5 in the ninth. The nodes are
    // listed by their file numbers 10 to 80 and not by position.
    EXPECT_EQ((std::vector<int32_t>{0, 1, 0, 0, 0, 0, 0, 0, 5, 0, 10, 20, 30, 40, 50, 60, 70, 80}),
              elem.ints);
    // The element record must be the last thing in the file, so stray words after the model would
    // be noticed.
    EXPECT_EQ(f.Words(), size_t(f.Next(elem)));
  }
}

// Element type choice and degeneration: each element's type record and the
// nodes its element record lists.
TEST(AnsLibWrite, ElementTypesAndDegeneratedNodeLists)
{
  // The expected node list is the one written to the file, which may be longer than the element's
  // own because nodes are repeated to fill a type with more places.
  struct Case {
    const char* name;
    MeshElem elem;
    int feature;
    int routine;
    int etynodes, corners;
    std::vector<int32_t> nodes;
  };
  // A linear tetrahedron goes into the 8-node routine 185 with its third node twice and its fourth
  // node four times. A linear triangle fills the four places of routine 181 by repeating its third
  // node. The quadratic tetrahedron has a routine with ten places and needs no repeats.
  const std::vector<Case> cases = {
      {"linear tetrahedron", {4, 2, 0, 0, {1, 2, 3, 4}}, 1, 185, 8, 8, {1, 2, 3, 3, 4, 4, 4, 4}},
      {"quadratic tetrahedron",
       {4, 3, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
       1,
       187,
       10,
       4,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"linear triangle shell", {2, 2, 0, 0, {1, 2, 3}}, 2, 181, 4, 4, {1, 2, 3, 3}},
      {"linear quadrilateral shell", {3, 2, 0, 0, {1, 2, 3, 4}}, 2, 181, 4, 4, {1, 2, 3, 4}},
  };
  std::vector<std::array<double, 3>> xyz;
  // Ten scattered points serve all the cases, and a smaller element uses only the first few. Point
  // 3 is 3, 9 % 7 = 2, 0. No ids are given, so the file's node numbers equal the positions.
  for (int i = 0; i < 10; ++i) xyz.push_back({double(i), double(i * i % 7), double(i % 3)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("e.rst");
    WrModel m(xyz, {c.elem}, {c.feature});
    {
      WrLib w;
      ASSERT_EQ(0, w.Open(path, 2));
      vdm_DataFunWriteModel(w.df, m.model);
      ASSERT_EQ(0, w.Error());
    }
    const WrFile f(path);
    const WrRecord rh = f.At(f.Next(f.At(0)));
    const WrRecord geo = f.At(rh.ints[15]);
    const WrRecord ety = f.At(f.At(geo.ints[6]).ints[0]);
    EXPECT_EQ(c.routine, ety.ints[1]);
    EXPECT_EQ(c.etynodes, ety.ints[60]);
    EXPECT_EQ(c.corners, ety.ints[62]);
    // The same two hops as for types: geometry header to element index, then index to the
    // element's record. The comparison below starts after its ten leading words.
    const WrRecord elem = f.At(f.At(geo.ints[10]).ints[0]);
    EXPECT_EQ(c.nodes, std::vector<int32_t>(elem.ints.begin() + 10, elem.ints.end()));
  }
}

// Solution sets: headers, time records, the set tables, a nodal solution and
// element stresses with their positions relative to the set.
TEST(AnsLibWrite, SetsNodalSolutionAndStressRecords)
{
  TempDir dir;
  const std::string path = dir.File("sets.rst");
  WrModel m(kCube, {{7, 2, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}}}, {1});
  {
    WrLib w;
    ASSERT_EQ(0, w.Open(path, 2));
    vdm_DataFunWriteModel(w.df, m.model);
    WrState disp(m.mesh.gridfun);
    disp.Request(1, 1, 1);
    // This value must come back as the set's time, both in the file's time table and in the set's
    // own time record, while the 0.75 set next goes to the third place of that record.
    vis_RPropSetValued(disp.rp, 3, 2.5);
    vis_RPropSetValued(disp.rp, 0, 0.75);
    vis_RPropSetValuec(disp.rp, 12, "first load");
    NodalState(disp, 8, 1.0);
    vdm_DataFunWriteState(w.df, disp.rp, disp.st);
    WrState stress(m.mesh.gridfun);
    stress.Request(35, 1, 1);
    StressState(stress, m.mesh.connect, 1.0);
    vdm_DataFunWriteState(w.df, stress.rp, stress.st);
    // Written again into the same set on purpose: the set's element index must then lead to this
    // second record and not to the first.
    StressState(stress, m.mesh.connect, 2.0);
    vdm_DataFunWriteState(w.df, stress.rp, stress.st);
    WrState second(m.mesh.gridfun);
    second.Request(35, 1, 2);
    vis_RPropSetValued(second.rp, 3, 4.0);
    vis_RPropSetValued(second.rp, 1, 9.5);  // a frequency wins over the time
    StressState(second, m.mesh.connect, 3.0);
    vdm_DataFunWriteState(w.df, second.rp, second.st);
    ASSERT_EQ(0, w.Error());
  }
  const WrFile f(path);
  const WrRecord rh = f.At(f.Next(f.At(0)));
  // Four states were written but only two sets exist, because the first three share step 1,
  // substep 1.
  EXPECT_EQ(2, rh.ints[8]);
  const WrRecord dsi = f.At(rh.ints[10]);
  const WrRecord times = f.At(rh.ints[11]);
  const WrRecord steps = f.At(rh.ints[12]);
  EXPECT_EQ(2.5, times.reals[0]);
  EXPECT_EQ(9.5, times.reals[1]);
  // Three words for each set: 1, 1, 1 for the first and 1, 2, 1 for the second. The seventh word
  // is 0, as there is no third set.
  EXPECT_EQ((std::vector<int32_t>{1, 1, 1, 1, 2, 1, 0}),
            std::vector<int32_t>(steps.ints.begin(), steps.ints.begin() + 7));
  EXPECT_EQ(0, dsi.ints[1000]);  // high halves
  // The third set's place is still empty, which bounds the number of sets from the table's side as
  // well.
  EXPECT_EQ(0, dsi.ints[2]);

  // Start of the first set in the file. Positions inside the set are counted from here, so each
  // one is added to P before it is followed.
  const int64_t P = dsi.ints[0];
  const WrRecord h = f.At(P);
  ASSERT_EQ(100u, h.ints.size());
  // The fourth word is a mask of what the set holds. This set has both kinds and gives 512 + 2048
  // = 2560, while the second set below, with stresses alone, gives 2048.
  EXPECT_EQ((std::vector<int32_t>{1, 1, 8, 512 | 2048, 1, 1, 1}),
            std::vector<int32_t>(h.ints.begin(), h.ints.begin() + 7));
  EXPECT_EQ(6, h.ints[19]);
  EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4, 5, 6}),
            std::vector<int32_t>(h.ints.begin() + 20, h.ints.begin() + 26));
  // The title takes 20 words, 80 characters: the 10 of the text and 70 blanks.
  EXPECT_EQ("first load" + std::string(70, ' '), f.Text(P + 2 + 50, 20));
  EXPECT_EQ(std::string(80, ' '), f.Text(P + 2 + 70, 20));
  const WrRecord tr = f.At(f.Next(h));
  ASSERT_EQ(100u, tr.reals.size());
  EXPECT_EQ(2.5, tr.reals[0]);
  EXPECT_EQ(0.75, tr.reals[2]);

  const WrRecord nsl = f.At(P + h.ints[10]);
  // Eight nodes with six values each. Node 3, component 5 lies at 6 * 2 + 5 = 17 and holds 10 * 3
  // + 5 = 35.
  ASSERT_EQ(48u, nsl.reals.size());
  EXPECT_EQ(35.0, nsl.reals[6 * 2 + 5]);  // node 3, ROTZ

  const WrRecord esl = f.At(P + h.ints[11]);
  ASSERT_EQ(1u, esl.ints.size());
  // The set's element list has one position for each element, and each leads to an index of 25
  // places, one for each kind of element record. The tests follow place 2 for the stresses and
  // place 9 for the Euler angles.
  const WrRecord index = f.At(P + esl.ints[0]);
  ASSERT_EQ(25u, index.ints.size());
  // The latest stress call's record: scale 2.
  const WrRecord ens = f.At(P + index.ints[2]);
  // Eight corners with 11 values each: the six stress components, then five more places.
  ASSERT_EQ(88u, ens.reals.size());
  // Fourth corner, fifth component: 3 * 11 + 4 = 37, and the value is 2 * 134 = 268. The first
  // call would have left 134 here.
  EXPECT_EQ(2.0 * (100 + 10 * 3 + 4), ens.reals[3 * 11 + 4]);
  EXPECT_EQ(0.0, ens.reals[3 * 11 + 6]);
  const WrRecord eul = f.At(P + index.ints[9]);
  EXPECT_EQ((std::vector<double>{0, 0, 0}), eul.reals);  // one point, global system

  // The second set is reached through its own entry in the table; its header shows substep 2 and
  // its time record the frequency.
  const WrRecord h2 = f.At(dsi.ints[1]);
  EXPECT_EQ(2048, h2.ints[3]);
  EXPECT_EQ(2, h2.ints[5]);
  EXPECT_EQ(9.5, f.At(f.Next(h2)).reals[0]);
}

// Written, closed and opened again: the model, its ids and the nodal
// solutions of two load steps read back as written.
TEST(AnsLibWrite, RoundTripThroughTheReader)
{
  const std::vector<std::array<double, 3>> xyz = {
      {0, 0, 0}, {1, 0, 0}, {1, 1, 0},   {0, 1, 0},   {0, 0, 1}, {1, 0, 1},
      {1, 1, 1}, {0, 1, 1}, {2, 0, 0.5}, {2, 1, 0.5}, {3, 0, 0}, {3, 1, 0.25}};
  const std::vector<MeshElem> elems = {{7, 2, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
                                       {4, 2, 0, 0, {2, 9, 3, 6}},
                                       {2, 2, 0, 0, {9, 11, 10}},
                                       {3, 2, 0, 0, {9, 11, 12, 10}}};
  std::vector<int> nodeids;
  // Gives 103, 106 and so on up to 136. The gaps keep a number from being mistaken for a position.
  for (int n = 1; n <= 12; ++n) nodeids.push_back(100 + 3 * n);
  WrModel m(xyz, elems, {1, 1, 2, 2}, nodeids, {7, 9, 11, 13});
  TempDir dir;
  const std::string path = dir.File("trip.rst");
  {
    WrLib w;
    ASSERT_EQ(0, w.Open(path, 2));
    vdm_DataFunWriteModel(w.df, m.model);
    for (int sub = 1; sub <= 2; ++sub) {
      WrState s(m.mesh.gridfun);
      s.Request(1, 1, sub);
      vis_RPropSetValued(s.rp, 3, 0.5 * sub);
      NodalState(s, 12, sub);
      vdm_DataFunWriteState(w.df, s.rp, s.st);
    }
    // Goes to the set that substep 2 of the displacements already made, so stresses are added to a
    // set that has a nodal solution.
    WrState s(m.mesh.gridfun);
    s.Request(35, 1, 2);
    StressState(s, m.mesh.connect, 1.0);
    vdm_DataFunWriteState(w.df, s.rp, s.st);
    ASSERT_EQ(0, w.Error());
  }
  WrLib r;
  ASSERT_EQ(0, r.Open(path, 1));
  vis_Connect* cn = nullptr;
  vdm_ANSLibGetConnect(r.lib, &cn);
  ASSERT_NE(nullptr, cn);
  int nn = 0, ne = 0;
  vis_ConnectNumber(cn, SYS_NODE, &nn);
  vis_ConnectNumber(cn, SYS_ELEM, &ne);
  ASSERT_EQ(12, nn);
  ASSERT_EQ(4, ne);
  for (int n = 1; n <= nn; ++n) {
    double x[3];
    vis_ConnectCoordsdv(cn, 1, &n, x);
    // Exact equality is meant: coordinates are stored as 8-byte reals and should lose nothing on
    // the way.
    EXPECT_EQ(xyz[size_t(n - 1)][0], x[0]);
    EXPECT_EQ(xyz[size_t(n - 1)][1], x[1]);
    EXPECT_EQ(xyz[size_t(n - 1)][2], x[2]);
    int id = 0;
    vis_ConnectNodeAssoc(cn, 10, 1, &n, &id);
    EXPECT_EQ(nodeids[size_t(n - 1)], id);
  }
  for (int e = 1; e <= ne; ++e) {
    SCOPED_TRACE(e);
    int shape = 0, i = 0, j = 0, k = 0, n = 0, nodes[32];
    vis_ConnectTopology(cn, e, &shape, &i, &j, &k);
    EXPECT_EQ(elems[size_t(e - 1)].shape, shape);
    vis_ConnectElemNode(cn, e, &n, nodes);
    // Covers the repeated nodes too. The tetrahedron and the triangle are written with repeats to
    // fill their types, and the reader has to give back 4 and 3 nodes.
    EXPECT_EQ(elems[size_t(e - 1)].nodes, std::vector<int>(nodes, nodes + n));
    int id = 0;
    vis_ConnectElemAssoc(cn, 10, 1, &e, &id);
    EXPECT_EQ(7 + 2 * (e - 1), id);
  }
  // Maps each dataset name to its index, because the reads below take an index while the tests
  // know only the name.
  std::map<std::string, int> names;
  int nds = 0;
  vdm_DataFunGetNumDatasets(r.df, &nds);
  for (int i = 0; i < nds; ++i) {
    char name[256] = "";
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_DataFunInqDataset(r.df, i, name, &lrec, &nrow, &ncol, &type);
    names[name] = i;
  }
  for (int sub = 1; sub <= 2; ++sub) {
    // Dataset names end in step and substep, so the second displacement set is "D.N:1:2".
    const std::string name = "D.N:1:" + std::to_string(sub);
    ASSERT_EQ(1u, names.count(name)) << name;
    char dsname[256] = "";
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_DataFunInqDataset(r.df, names[name], dsname, &lrec, &nrow, &ncol, &type);
    ASSERT_EQ(12 * nrow, lrec);
    std::vector<float> v(static_cast<size_t>(lrec));
    vdm_DataFunReadDataset(r.df, names[name], v.data());
    ASSERT_EQ(0, r.Error());
    // Values run node by node with nrow components each. Scale and substep are equal, so a swap of
    // the two sets would double or halve the values.
    for (int n = 1; n <= 12; ++n)
      for (int d = 0; d < nrow && d < 6; ++d)
        EXPECT_FLOAT_EQ(float(sub * (10 * n + d)), v[size_t((n - 1) * nrow + d)]) << name;
  }
}

// Stresses written for solids and shells read back through the reader at
// every element node and section point, whole and by elements, with the
// written Euler angles as the set's rotation-angle dataset.
TEST(AnsLibWrite, WrittenStressesReadBack)
{
  const std::vector<std::array<double, 3>> xyz = {
      {0, 0, 0}, {1, 0, 0}, {1, 1, 0},   {0, 1, 0},   {0, 0, 1}, {1, 0, 1},
      {1, 1, 1}, {0, 1, 1}, {2, 0, 0.5}, {2, 1, 0.5}, {3, 0, 0}, {3, 1, 0.25}};
  const std::vector<MeshElem> elems = {{7, 2, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
                                       {4, 2, 0, 0, {2, 9, 3, 6}},
                                       {2, 2, 0, 0, {9, 11, 10}},
                                       {3, 2, 0, 0, {9, 11, 12, 10}}};
  WrModel m(xyz, elems, {1, 1, 2, 2});
  TempDir dir;
  const std::string path = dir.File("stress.rst");
  {
    WrLib w;
    ASSERT_EQ(0, w.Open(path, 2));
    vdm_DataFunWriteModel(w.df, m.model);
    WrState s(m.mesh.gridfun);
    s.Request(35, 1, 1);
    StressState(s, m.mesh.connect, 1.0);
    vdm_DataFunWriteState(w.df, s.rp, s.st);
    ASSERT_EQ(0, w.Error());
  }
  WrLib r;
  ASSERT_EQ(0, r.Open(path, 1));
  std::map<std::string, int> names;
  int nds = 0;
  vdm_DataFunGetNumDatasets(r.df, &nds);
  for (int i = 0; i < nds; ++i) {
    char name[256] = "";
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_DataFunInqDataset(r.df, i, name, &lrec, &nrow, &ncol, &type);
    names[name] = i;
  }
  // The writer leaves solution-header word 15 at 0, which marks values at
  // integration points.
  ASSERT_EQ(1u, names.count("S.[EIP].EL:1:1"));
  ASSERT_EQ(1u, names.count("ROT_ANG.EL:1:1"));
  // The name was asserted to exist just above; without that check the map's operator would insert
  // it and give index 0.
  const int ids = names["S.[EIP].EL:1:1"];
  char name[256] = "";
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_DataFunInqDataset(r.df, ids, name, &lrec, &nrow, &ncol, &type);
  // One point for the solids, two (top and bottom) for the shells.
  const int points[4] = {1, 1, 2, 2};
  // Nodes of the four elements as they were given, not as filled up in the file: the tetrahedron
  // counts 4 and the triangle 3.
  const int nodes[4] = {8, 4, 3, 4};
  ASSERT_EQ(6, nrow);
  // Six components at each node and section point: 8 + 4 + 2 * 3 + 2 * 4 = 26 places, 156 values.
  EXPECT_EQ(6 * (8 + 4 + 2 * 3 + 2 * 4), lrec);
  // Filled with -1, which is no written stress value, so any place the read skips is caught.
  std::vector<float> whole(size_t(lrec), -1.0f);
  vdm_DataFunReadDataset(r.df, ids, whole.data());
  ASSERT_EQ(0, r.Error());
  int64_t start = 0;
  for (int e = 1; e <= 4; ++e) {
    SCOPED_TRACE(e);
    std::vector<float> one(size_t(lrec), -1.0f);
    std::vector<int64_t> off(2, -9);
    // Reads one element alone. The two offsets bracket its values: 0, and the count after it,
    // which for the triangle is 6 * 3 * 2 = 36.
    vdm_DataFunReadDatasetCols(r.df, ids, 1, &e, one.data(), off.data());
    ASSERT_EQ(0, off[0]);
    ASSERT_EQ(6 * nodes[e - 1] * points[e - 1], off[1]);
    for (int b = 0; b < points[e - 1]; ++b)
      for (int n = 0; n < nodes[e - 1]; ++n)
        for (int q = 0; q < 6; ++q) {
          // The section point does not enter the value, because the state held one set of stresses
          // for the element; top and bottom of a shell must read alike.
          const float want = float(100 * e + 10 * n + q);
          // The component varies fastest, then the node, then the section point. In the four-node
          // shell, point 1, node 2, component 3 lies at (1 * 4 + 2) * 6 + 3 = 39.
          const size_t at = size_t((b * nodes[e - 1] + n) * 6 + q);
          EXPECT_EQ(want, one[at]) << b << " " << n << " " << q;
          EXPECT_EQ(want, whole[size_t(start) + at]) << b << " " << n << " " << q;
        }
    // Moves to where the next element begins in the whole dataset: 0, 48, 72 and 108, ending at
    // 156. This ties the reads by element to the read of the whole.
    start += off[1];
  }
}

// A model whose node or element numbers repeat (two parts numbered alike) is written whole:
// a node or element repeating a number before it is numbered anew above the model's
// numbers, and the write says so, naming the first number that repeats; the file reopens
// through the reader with every node and element on its position. Numbers that do not
// repeat are kept.
TEST(AnsLibWrite, RepeatedNumbersAreGivenAnewAndTheFileReopens)
{
  TempDir dir;
  // Both parts number their nodes 1 to 8 and their brick 1, and the second part lies two units
  // along x, so the assembled model has 16 distinct points under 8 numbers.
  const std::string deck = dir.Write("parts.inp",
                                     "*Part, name=A\n*Node\n"
                                     "1, 0., 0., 0.\n2, 1., 0., 0.\n3, 1., 1., 0.\n4, 0., 1., 0.\n"
                                     "5, 0., 0., 1.\n6, 1., 0., 1.\n7, 1., 1., 1.\n8, 0., 1., 1.\n"
                                     "*Element, type=C3D8R, elset=All\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
                                     "*Solid Section, elset=All, material=STEEL\n,\n*End Part\n"
                                     "*Part, name=B\n*Node\n"
                                     "1, 2., 0., 0.\n2, 3., 0., 0.\n3, 3., 1., 0.\n4, 2., 1., 0.\n"
                                     "5, 2., 0., 1.\n6, 3., 0., 1.\n7, 3., 1., 1.\n8, 2., 1., 1.\n"
                                     "*Element, type=C3D8R, elset=All\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
                                     "*Solid Section, elset=All, material=STEEL\n,\n*End Part\n"
                                     "*Assembly, name=Asm\n"
                                     "*Instance, name=A-1, part=A\n*End Instance\n"
                                     "*Instance, name=B-1, part=B\n*End Instance\n"
                                     "*End Assembly\n"
                                     "*Material, name=STEEL\n*Elastic\n2.1e5, 0.3\n");
  kittest::ModelFile parts(kittest::ModelFormat::kAbaqus, deck);
  ASSERT_EQ(parts.code, 0);
  std::vector<std::array<double, 3>> xyz(kCube.begin(), kCube.end());
  for (const auto& p : kCube) xyz.push_back({p[0] + 2, p[1], p[2]});
  const std::vector<MeshElem> hexes = {{7, 2, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
                                       {7, 2, 0, 0, {9, 10, 11, 12, 13, 14, 15, 16}}};
  std::vector<int> distinct, twice;
  // The first list is 101 to 116 without repeats; the second runs 1 to 8 and then 1 to 8 again.
  for (int n = 1; n <= 16; ++n) distinct.push_back(100 + n), twice.push_back(1 + (n - 1) % 8);
  // Here only the elements repeat and in the next model only the nodes, so each kind of
  // renumbering is seen alone and the other numbers must be kept.
  WrModel elemsTwice(xyz, hexes, {1, 1}, distinct, {5, 5});
  WrModel nodesTwice(xyz, hexes, {1, 1}, twice, {7, 9});
  const std::string nodeNotice =
      "8 node(s) numbered anew above the model's numbers, repeating "
      "the number of one before: first id= 1";
  const auto elemNotice = [](int first) {
    return "1 element(s) numbered anew above the model's numbers, repeating the number of one "
           "before: first id= " +
           std::to_string(first);
  };
  struct Case {
    const char* name;
    vis_Model* model;
    std::vector<std::string> notices;
    std::vector<int> nodes, elems;  // the numbers read back
  };
  std::vector<int> sixteen;
  for (int n = 1; n <= 16; ++n) sixteen.push_back(n);
  // New numbers start just above the largest in use: the second element 5 becomes 6, and the
  // second run of nodes 1 to 8 becomes 9 to 16. The element numbers 7 and 9 stay.
  const Case cases[] = {
      // (The parts' bricks of reduced integration are written in the type's own, said.)
      {"two parts numbered alike",
       parts.model,
       {"2 element(s) written in the file's standard formulation of their kind, their reduced "
        "integration left out: first id= 1",
        nodeNotice, elemNotice(1)},
       sixteen,
       {1, 2}},
      {"elements numbered alike", elemsTwice.model, {elemNotice(5)}, distinct, {5, 6}},
      {"nodes numbered alike", nodesTwice.model, {nodeNotice}, sixteen, {7, 9}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string path = dir.File("parts.rst");
    ErrorRecorder errors;
    ASSERT_EQ(kittest::WriteAnsysResult(k.model, path), 0);
    std::vector<std::string> notices;
    for (const Report& r : errors.All()) notices.push_back(r.message);
    // The whole list is compared, so an additional notice, a missing one or a changed order fails.
    // Node numbers are reported before element numbers.
    EXPECT_EQ(notices, k.notices);
    kittest::ModelFile back(kittest::ModelFormat::kAnsysResult, path);
    ASSERT_EQ(back.code, 0);
    vis_Connect* b = back.Connect();
    vis_Connect* a = nullptr;
    vis_ModelGetObject(k.model, VIS_CONNECT, reinterpret_cast<void**>(&a));
    // Positions are compared sorted, which leaves the numbering out of it: nodes merged or lost
    // with their repeated number would show here.
    EXPECT_EQ(kittest::SortedPositions(b), kittest::SortedPositions(a));
    const auto numbers = [b](int entity) {
      int n = 0;
      vis_ConnectNumber(b, entity, &n);
      std::vector<int> ids(size_t(n), 0);
      for (int i = 1; i <= n; ++i) {
        if (entity == SYS_NODE)
          vis_ConnectNodeAssoc(b, 10, 1, &i, &ids[size_t(i - 1)]);
        else
          vis_ConnectElemAssoc(b, 10, 1, &i, &ids[size_t(i - 1)]);
      }
      // Sorting makes the order of entities irrelevant but keeps repeats, so a number still used
      // twice would fail the comparison.
      std::sort(ids.begin(), ids.end());
      return ids;
    };
    EXPECT_EQ(numbers(SYS_NODE), k.nodes);
    EXPECT_EQ(numbers(SYS_ELEM), k.elems);
  }
}

// A state the file has no record for (temperatures, heat flows) is refused naming it, and
// makes no set; the displacements beside it are written and read back.
TEST(AnsLibWrite, StatesWithoutARecordAreRefusedNamingThem)
{
  TempDir dir;
  const std::string path = dir.File("thermal.rst");
  WrModel m(kCube, {{7, 2, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}}}, {1});
  ErrorRecorder errors;
  {
    WrLib w;
    ASSERT_EQ(0, w.Open(path, 2));
    vdm_DataFunWriteModel(w.df, m.model);
    ASSERT_EQ(0, w.Error());
    for (const char* name : {"TEMP", "HEAT_FLUX"}) {
      SCOPED_TRACE(name);
      WrState s(m.mesh.gridfun);
      s.Request(1, 1, 1);
      // The name replaces the type set by the request just above, which is why the type is read
      // back and checked to be no longer 1, the type of displacements.
      vis_RPropSetDatasetName(s.rp, name);
      int type = 0;
      vis_RPropGetType(s.rp, &type);
      ASSERT_NE(type, 1);
      NodalState(s, 8, 1.0);
      vdm_DataFunWriteState(w.df, s.rp, s.st);
      EXPECT_EQ(w.Error(), SYS_ERROR_OPERATION);
      // The message is built from the name and type the request now holds, so both are read back
      // from it.
      char dataset[256] = "";
      vis_RPropGetDatasetName(s.rp, dataset);
      EXPECT_EQ(errors.Last().message,
                "State not written, the file holding displacements and stresses alone: " +
                    std::string(dataset) + " (type= " + std::to_string(type) + ")");
    }
    WrState disp(m.mesh.gridfun);
    // Uses the same step and substep as the refused states. The count of one set below then shows
    // that they left none of their own in the table.
    disp.Request(1, 1, 1);
    NodalState(disp, 8, 1.0);
    vdm_DataFunWriteState(w.df, disp.rp, disp.st);
    ASSERT_EQ(0, w.Error());
  }
  const WrFile f(path);
  const WrRecord rh = f.At(f.Next(f.At(0)));
  EXPECT_EQ(1, rh.ints[8]);  // one set: the displacements
  const WrRecord h = f.At(f.At(rh.ints[10]).ints[0]);
  const WrRecord nsl = f.At(h.pos + h.ints[10]);
  ASSERT_EQ(48u, nsl.reals.size());
  EXPECT_EQ(35.0, nsl.reals[6 * 2 + 5]);  // node 3, ROTZ
}

// Each refusal once: its code, its words, and that nothing is written.
TEST(AnsLibWrite, Refusals)
{
  ErrorRecorder errors;
  TempDir dir;
  WrModel m(kCube, {{7, 2, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}}}, {1});
  // Two nodes and one line element, so a state over it cannot fit the file of the cube.
  WrModel other({{0, 0, 0}, {1, 0, 0}}, {{1, 2, 0, 0, {1, 2}}}, {4});
  {
    SCOPED_TRACE("a library opened for reading, then a second WriteModel");
    const std::string path = dir.File("twice.rst");
    {
      WrLib w;
      ASSERT_EQ(0, w.Open(path, 2));
      vdm_DataFunWriteModel(w.df, m.model);
      ASSERT_EQ(0, w.Error());
      const size_t size = WrFile(path).Words();
      vdm_DataFunWriteModel(w.df, m.model);
      EXPECT_EQ(6, w.Error());
      EXPECT_EQ(errors.Last(),
                (Report{"vdm_ANSLibWriteModel", 6, "File not opened with VDM_STATUS_NEW"}));
      EXPECT_EQ(size, WrFile(path).Words());
    }
    WrLib r;
    ASSERT_EQ(0, r.Open(path, 1));
    // The file is complete and readable, but the status of the open decides: writing a model into
    // a library opened for reading gives the same code as a second model.
    vdm_DataFunWriteModel(r.df, m.model);
    EXPECT_EQ(6, r.Error());
  }
  {
    SCOPED_TRACE("states before the model, without a grid function, of another model");
    const std::string path = dir.File("states.rst");
    WrLib w;
    ASSERT_EQ(0, w.Open(path, 2));
    WrState s(m.mesh.gridfun);
    s.Request(1, 1, 1);
    // The state itself is sound, so the missing model is the only reason for the refusal.
    NodalState(s, 8, 1.0);
    vdm_DataFunWriteState(w.df, s.rp, s.st);
    EXPECT_EQ(8, w.Error());
    EXPECT_EQ(errors.Last(), (Report{"vdm_ANSLibWriteState", 8, "Model not saved"}));
    // The refused state must leave the library usable, as the model is still accepted after it.
    vdm_DataFunWriteModel(w.df, m.model);
    ASSERT_EQ(0, w.Error());
    const size_t size = WrFile(path).Words();
    // A state that was never given a grid function; it gets a code of its own, before any match
    // against the model.
    vis_State* bare = vis_StateBegin();
    vdm_DataFunWriteState(w.df, s.rp, bare);
    vis_StateEnd(bare);
    EXPECT_EQ(5, w.Error());
    EXPECT_EQ(errors.Last(), (Report{"vdm_ANSLibWriteState", 5, "GridFun object"}));
    WrState wrong(other.mesh.gridfun);
    wrong.Request(1, 1, 1);
    NodalState(wrong, 2, 1.0);
    vdm_DataFunWriteState(w.df, wrong.rp, wrong.st);
    EXPECT_EQ(8, w.Error());
    EXPECT_EQ(errors.Last(), (Report{"vdm_ANSLibWriteState", 8, "State does not match model"}));
    EXPECT_EQ(size, WrFile(path).Words());
  }
  {
    SCOPED_TRACE("a 1001st set");
    const std::string path = dir.File("many.rst");
    WrLib w;
    ASSERT_EQ(0, w.Open(path, 2));
    vdm_DataFunWriteModel(w.df, m.model);
    WrState s(m.mesh.gridfun);
    NodalState(s, m.Nodes(), 1.0);
    // Each step number makes a new set, which fills the 1000 places of the tables. The state's
    // values are made once and only the request changes.
    for (int k = 1; k <= 1000; ++k) {
      s.Request(1, k, 1);
      vdm_DataFunWriteState(w.df, s.rp, s.st);
    }
    ASSERT_EQ(0, w.Error());
    const size_t size = WrFile(path).Words();
    s.Request(1, 1001, 1);
    vdm_DataFunWriteState(w.df, s.rp, s.st);
    EXPECT_EQ(8, w.Error());
    EXPECT_EQ(errors.Last(), (Report{"vdm_ANSLibWriteState", 8, "Too many sets"}));
    EXPECT_EQ(size, WrFile(path).Words());
    s.Request(1, 1000, 1);  // an existing set is still reachable
    vdm_DataFunWriteState(w.df, s.rp, s.st);
    EXPECT_EQ(0, w.Error());
  }
  {
    // A sparse stretch takes the file to word 2^31: the next set would sit
    // where no int32 position reaches.
    SCOPED_TRACE("a file too large");
    const std::string path = dir.File("large.rst");
    WrLib w;
    ASSERT_EQ(0, w.Open(path, 2));
    vdm_DataFunWriteModel(w.df, m.model);
    ASSERT_EQ(0, w.Error());
    // 2^33 bytes are 2^31 words, one more than the largest int32 value, so a set placed at the end
    // could not be entered in the tables.
    const off_t big = off_t(1) << 33;
    // The file being written, beside the path until the close.
    std::string work;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      if (entry.path().filename().string().rfind(".kit", 0) == 0) work = entry.path().string();
    ASSERT_FALSE(work.empty());
    // Growing the file this way leaves a hole, so hardly any disk space is used.
    ASSERT_EQ(0, truncate(work.c_str(), big));
    WrState s(m.mesh.gridfun);
    NodalState(s, m.Nodes(), 1.0);
    s.Request(1, 1, 1);
    vdm_DataFunWriteState(w.df, s.rp, s.st);
    EXPECT_EQ(8, w.Error());
    EXPECT_EQ(errors.Last(), (Report{"vdm_ANSLibWriteState", 8, "File too large"}));
    // The size must not change: the check of the position comes before the first byte of the set.
    EXPECT_EQ(big, off_t(std::filesystem::file_size(work)));
  }
  {
    // The write that fails names the file and the cause, the state's write after it too,
    // and the close says that the write failed, not that the model was refused; the file
    // there stays as it was.
    SCOPED_TRACE("a full disk");
    const std::string path = dir.File("full.rst");
    // Content that has to survive, which shows that the writer works beside the path and replaces
    // the file only on success.
    ASSERT_TRUE(std::ofstream(path) << "previous");
    WrLib w;
    ASSERT_EQ(0, w.Open(path, 2));
    errors.Clear();
    {
      // The first three records alone need 412 + 172 + 36 = 620 bytes, so the model cannot fit.
      // The limit ends with its block, and what follows runs without it.
      kittest::FileSizeLimit limit(600);
      ASSERT_TRUE(limit.Active());
      vdm_DataFunWriteModel(w.df, m.model);
    }
    EXPECT_EQ(6, w.Error());
    // Many records would fail after the first, but one report is enough for the whole model.
    EXPECT_EQ(1u, errors.Count());
    const std::string failed = "Write error: filename= " + path + ": File too large";
    EXPECT_EQ(errors.Last(), (Report{"vdm_ANSLibWriteModel", 6, failed}));
    WrState s(m.mesh.gridfun);
    s.Request(1, 1, 1);
    NodalState(s, 8, 1.0);
    // The limit is already lifted here. The same text is expected again because the library
    // remembers the failed write and its cause.
    vdm_DataFunWriteState(w.df, s.rp, s.st);
    EXPECT_EQ(6, w.Error());
    EXPECT_EQ(errors.Last(), (Report{"vdm_ANSLibWriteState", 6, failed}));
    vdm_DataFunClose(w.df);
    EXPECT_EQ(6, w.Error());
    EXPECT_EQ(errors.Last(),
              (Report{"vdm_ANSLibClose", 6,
                      "Nothing written, a write of the file failed (File too large): the file "
                      "there is left as it was: filename= " +
                          path}));
    EXPECT_EQ(TempDir::Read(path), "previous");
  }
  {
    // A link to a device is refused at the open, naming what it names; nothing is written
    // into the device.
    SCOPED_TRACE("a full device");
    const std::string path = dir.File("device.rst");
    const std::string full = devicetest::MakeFullDevice(dir.File("full-device"));
    // Making a device node may not be possible for the user running the test. The skip stands in
    // the last block, so the refusals above have already been checked.
    if (full.empty()) GTEST_SKIP() << "no device node of the test's own can be made here";
    // The path itself is a link with the right suffix; the refusal has to look through it at what
    // it names.
    ASSERT_EQ(0, symlink(full.c_str(), path.c_str()));
    WrLib w;
    EXPECT_EQ(6, w.Open(path, 2));
    EXPECT_EQ(errors.Last(),
              (Report{"vdm_ANSLibOpen", 6,
                      "filename= " + path + ": it is a character device, not a regular file"}));
  }
}

// The stress record and Euler angle points of each kind of element; other
// features get no records.
TEST(AnsLibWrite, StressRecordsByElementKind)
{
  // Holds the expected lengths of the stress and the Euler angle record, counted in values. The
  // shape and the feature together choose them.
  struct Case {
    const char* name;
    MeshElem elem;
    int feature;
    size_t ensValues, eulValues;  // 0: the element's index record stays zero
  };
  std::vector<int> twenty;
  for (int i = 1; i <= 20; ++i) twenty.push_back(i);
  // Stress records have 88 values in each kind that gets one: 8 corners of 11 values for solids, 4
  // corners on two faces for shells. The quadratic hexahedron has angles at its 8 corners, 24
  // values, and the others at one point, 3 values.
  const std::vector<Case> cases = {
      {"linear tetrahedron", {4, 2, 0, 0, {1, 2, 3, 4}}, 1, 88, 3},
      {"quadratic hexahedron", {7, 3, 0, 0, twenty}, 1, 88, 24},
      {"linear triangle shell", {2, 2, 0, 0, {1, 2, 3}}, 2, 88, 3},
      {"linear quadrilateral shell", {3, 2, 0, 0, {1, 2, 3, 4}}, 2, 88, 3},
      {"beam", {1, 2, 0, 0, {1, 2}}, 4, 0, 0},
  };
  std::vector<std::array<double, 3>> xyz;
  // Integer arithmetic spreads 20 points in space: point 8 is 2, 3, 1. An element with fewer nodes
  // uses the first ones.
  for (int i = 0; i < 20; ++i) xyz.push_back({double(i % 3), double(i % 5), double(i / 7)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("s.rst");
    WrModel m(xyz, {c.elem}, {c.feature});
    {
      WrLib w;
      ASSERT_EQ(0, w.Open(path, 2));
      vdm_DataFunWriteModel(w.df, m.model);
      WrState s(m.mesh.gridfun);
      s.Request(35, 1, 1);
      StressState(s, m.mesh.connect, 1.0);
      vdm_DataFunWriteState(w.df, s.rp, s.st);
      ASSERT_EQ(0, w.Error());
    }
    const WrFile f(path);
    const WrRecord rh = f.At(f.Next(f.At(0)));
    const int64_t P = f.At(rh.ints[10]).ints[0];
    const WrRecord h = f.At(P);
    const WrRecord index = f.At(P + f.At(P + h.ints[11]).ints[0]);
    if (c.ensValues == 0) {
      // The beam still has its index, but every place in it is 0. The case ends here, since a
      // position of 0 would lead back to the set's own header.
      EXPECT_EQ(std::vector<int32_t>(25, 0), index.ints);
      continue;
    }
    const WrRecord ens = f.At(P + index.ints[2]);
    EXPECT_EQ(c.ensValues, ens.reals.size());
    EXPECT_EQ(c.eulValues, f.At(P + index.ints[9]).reals.size());
    // The first corner's six values open the record (shells: once more for the bottom).
    for (int q = 0; q < 6; ++q) EXPECT_EQ(100 + q, ens.reals[size_t(q)]);
    // The bottom face starts after four corners of 11 values, at 44, and repeats the top, because
    // the state carried one value for the element.
    if (c.feature == 2) EXPECT_EQ(ens.reals[0], ens.reals[44]);
  }
}

// Stresses in element local systems carry the element's Euler angles: a
// hexahedron turned 30 degrees about z, whose system follows its edges.
TEST(AnsLibWrite, EulerAnglesOfElementSystems)
{
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  std::vector<std::array<double, 3>> xyz;
  // Each corner is turned about z: the point 1, 0, 0 moves to 0.866, 0.5, 0. The first edge then
  // points 30 degrees away from the global x axis.
  for (const auto& p : kCube) xyz.push_back({c * p[0] - s * p[1], s * p[0] + c * p[1], p[2]});
  TempDir dir;
  const std::string path = dir.File("eul.rst");
  // Without this wrapper a failure inside the helper would not stop the test, and the lines below
  // would read a file that may not exist.
  ASSERT_NO_FATAL_FAILURE(WriteBrickStressInItsSystem(path, xyz));
  const WrFile f(path);
  const WrRecord rh = f.At(f.Next(f.At(0)));
  const int64_t P = f.At(rh.ints[10]).ints[0];
  const WrRecord h = f.At(P);
  const WrRecord index = f.At(P + f.At(P + h.ints[11]).ints[0]);
  const WrRecord eul = f.At(P + index.ints[9]);
  ASSERT_EQ(3u, eul.reals.size());
  // The angles are in degrees, and a turn about z appears in the first of the three alone.
  EXPECT_NEAR(30.0, eul.reals[0], 1e-4);
  EXPECT_NEAR(0.0, eul.reals[1], 1e-4);
  EXPECT_NEAR(0.0, eul.reals[2], 1e-4);
}

// Element systems turned about any axis come back through the reader as the
// same turn: the written Euler angles, read as the set's rotation-angle
// dataset, give at every node a rotation vector whose triad is the element's.
TEST(AnsLibWrite, EulerAnglesReadBackAsTheElementSystemsTurn)
{
  struct Turn {
    const char* name;
    std::array<double, 3> axis;
    double degrees;
  };
  const Turn turns[] = {{"about z", {0, 0, 1}, 30.0},
                        {"about a slanted axis", {1, 2, 2}, 40.0},
                        {"about x, past a right angle", {1, 0, 0}, 100.0}};
  for (const Turn& t : turns) {
    SCOPED_TRACE(t.name);
    const double len =
        std::sqrt(t.axis[0] * t.axis[0] + t.axis[1] * t.axis[1] + t.axis[2] * t.axis[2]);
    // The formula below needs an axis of unit length: 1, 2, 2 has length 3 and becomes 1/3, 2/3,
    // 2/3.
    const double u[3] = {t.axis[0] / len, t.axis[1] / len, t.axis[2] / len};
    const double a = t.degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    // The turn's matrix (Rodrigues) applied to the unit cube's corners.
    double r[3][3];
    // The symmetric part of the turn; the three lines after it add the part that changes sign with
    // the direction. For the axis z they leave -s at row 0, column 1 and +s at row 1, column 0.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r[i][j] = (i == j ? c : 0.0) + (1 - c) * u[i] * u[j];
    r[0][1] -= s * u[2], r[1][0] += s * u[2];
    r[0][2] += s * u[1], r[2][0] -= s * u[1];
    r[1][2] -= s * u[0], r[2][1] += s * u[0];
    std::vector<std::array<double, 3>> xyz;
    for (const auto& p : kCube) {
      std::array<double, 3> q{};
      for (int i = 0; i < 3; ++i) q[size_t(i)] = r[i][0] * p[0] + r[i][1] * p[1] + r[i][2] * p[2];
      xyz.push_back(q);
    }
    TempDir dir;
    const std::string path = dir.File("turn.rst");
    ASSERT_NO_FATAL_FAILURE(WriteBrickStressInItsSystem(path, xyz));
    WrLib rd;
    ASSERT_EQ(0, rd.Open(path, 1));
    // The index starts at -1 and ends the search once it is set. The length and row count are
    // declared outside the loop, so they keep the values of the dataset that was found.
    int nds = 0, ids = -1;
    int64_t lrec = 0;
    int nrow = 0;
    vdm_DataFunGetNumDatasets(rd.df, &nds);
    for (int i = 0; i < nds && ids < 0; ++i) {
      char name[256] = "";
      int ncol = 0, type = 0;
      vdm_DataFunInqDataset(rd.df, i, name, &lrec, &nrow, &ncol, &type);
      if (std::string(name) == "ROT_ANG.EL:1:1") ids = i;
    }
    ASSERT_GE(ids, 0);
    ASSERT_EQ(3, nrow);
    // Three angles at each of the 8 nodes, although the file stores a single point for a linear
    // hexahedron: the reader spreads it over the nodes.
    ASSERT_EQ(24, lrec);
    std::vector<float> v(size_t(lrec), -1.0f);
    vdm_DataFunReadDataset(rd.df, ids, v.data());
    ASSERT_EQ(0, rd.Error());
    // The kit's rotation vector turns the global triad into the element's:
    // the triad it gives holds the turned axes as its rows.
    for (int n = 0; n < 8; ++n) {
      double rv[3], triad[9];
      // The dataset is in degrees and the kit's conversion takes radians.
      for (int q = 0; q < 3; ++q) rv[q] = v[size_t(3 * n + q)] * M_PI / 180.0;
      vis_RotVecToRotMat(rv, triad);
      // Column axis of the matrix is the turned axis, and row axis of the triad must equal it,
      // hence the exchanged indices. The tolerance allows for the dataset being read as floats.
      for (int axis = 0; axis < 3; ++axis)
        for (int q = 0; q < 3; ++q)
          EXPECT_NEAR(r[q][axis], triad[3 * axis + q], 1e-5)
              << "node " << n << " axis " << axis << " component " << q;
    }
  }
}
