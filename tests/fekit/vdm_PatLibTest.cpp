// The Patran library: the card reader's fields, neutral files into a model (shapes and
// orders, dimension, properties, frames, components, packets passed over), the refusals,
// the writing preparation, progress, the real files read in place, truncated copies and the
// library manager's road to the mesh.
#include "vdm/vdm_PatLib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "D3DTestSupport.h"
#include "KitTestSupport.h"
#include "PatranFixture.h"
#include "TempDir.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_PatLib_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_Model.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_MemUtil.h"

namespace {

using kittest::ErrorRecorder;
using kittest::TempDir;
using namespace patfix;

struct PatOpened {
  vdm_PatLib* lib = vdm_PatLibBegin();
  int error = 0;
  PatOpened() = default;
  explicit PatOpened(const std::string& path, int type = 20) { Open(path, type); }
  void Open(const std::string& path, int type = 20)
  {
    vdm_PatLibOpen(lib, 0, path.c_str(), type);
    error = vdm_PatLibError(lib);
  }
  ~PatOpened()
  {
    if (lib->frame.open) vdm_PatLibClose(lib);
    vdm_PatLibError(lib);
    vdm_PatLibEnd(lib);
  }
  vis_Connect* Mesh()
  {
    vis_Connect* m = nullptr;
    vdm_PatLibGetConnect(lib, &m);
    return m;
  }
  int Count(int type)
  {
    int n = -1;
    vdm_PatLibGetNumEntities(lib, type, &n);
    return n;
  }
  int Index(const std::string& want)
  {
    int n = 0;
    vdm_PatLibGetNumDatasets(lib, &n);
    for (int i = 0; i < n; ++i) {
      char name[256];
      int64_t lrec = 0;
      int nrow = 0, ncol = 0, type = 0;
      vdm_PatLibInqDataset(lib, i, name, &lrec, &nrow, &ncol, &type);
      if (want == name) return i;
    }
    return -1;
  }
  std::vector<char> Bytes(const std::string& name)
  {
    const int i = Index(name);
    if (i < 0) return {};
    char dsname[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0, size = 0;
    vdm_PatLibInqDataset(lib, i, dsname, &lrec, &nrow, &ncol, &type);
    vsy_DataTypeSize(type, &size);
    std::vector<char> out(size_t(lrec) * size_t(size > 0 ? size : 1));
    vdm_PatLibReadDataset(lib, i, out.data());
    return out;
  }
  std::vector<int> Ints(const std::string& name)
  {
    const std::vector<char> b = Bytes(name);
    std::vector<int> v(b.size() / 4);
    if (!v.empty()) std::memcpy(v.data(), b.data(), v.size() * 4);
    return v;
  }
  int ElemAssoc(int type, int e)
  {
    int v = -99;
    vis_ConnectElemAssoc(Mesh(), type, 1, &e, &v);
    return v;
  }
};

std::string PatReal(const char* name)
{
  return kittest::RealDataFolder("patran") + "/" + name;
}

// Nodes 1..n along a line, z given for the first.
std::string PatNodes(int n, double z = 0.0)
{
  std::string s;
  for (int i = 1; i <= n; ++i) s += Node(i, i, 0.5 * i, i == 1 ? z : 0.0);
  return s;
}

std::vector<int> PatIota(int n)
{
  std::vector<int> v;
  for (int i = 1; i <= n; ++i) v.push_back(i);
  return v;
}

TEST(PatLibio, FieldsStopAtTheLineEndAndReadBlanksAsZero)
{
  char text[64];
  struct Row {
    const char* line;
    int start, width;
    const char* field;
    int value;
  } rows[] = {
      {"      12      34\n", 8, 8, "      34", 34},
      {"      12      34\r\n", 8, 8, "      34", 34},
      {"      12", 8, 8, "0", 0},            // starts beyond the end
      {"      12        \n", 8, 8, "0", 0},  // all blank
      {"      12\r\n", 8, 8, "0", 0},        // begins with the line end
      {"    +7  ", 0, 8, "    +7", 7},
      {"99999999999", 0, 11, "99999999999", 0},  // beyond int: no value
      {"  abc", 0, 5, "  abc", 0},
  };
  for (const Row& r : rows) {
    vdm_PatLib_GetField(r.line, r.start, r.width, text);
    EXPECT_STREQ(text, r.field) << r.line;
    EXPECT_EQ(vdm_PatLib_GetInt(r.line, r.start, r.width), r.value) << r.line;
  }
  // Reals in the C locale whatever the process locale.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = old ? old : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  double d[3] = {};
  vdm_PatLib_GetDoubles(" 0.225000000E+01-.1825228E+00  \r\n", 0, 3, d);
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_DOUBLE_EQ(d[0], 2.25);
  EXPECT_DOUBLE_EQ(d[1], -0.1825228);
  EXPECT_EQ(d[2], 0.0);
  float f[2] = {};
  vdm_PatLib_GetFloats(" 1.0E+50        -2.5", 0, 2, f);
  EXPECT_EQ(f[0], 3.4028235e38f);
  EXPECT_EQ(f[1], -2.5f);
}

// Result records: 13-column values read as the correctly rounded float of their
// text, the range ends held, and a record's line ending at its first CR.
TEST(PatLibio, ResultValuesAndRecords)
{
  const struct {
    const char* field;
    float value;
  } cases[] = {
      {"1.2345678E-01", 0.12345678f},   {"+1.5000000E+00", 1.5f},          {"  -2.5       ", -2.5f},
      {"1.0000000E+50", 3.4028235e38f}, {"-1.000000E+50", -3.4028235e38f}, {"1.0000000E-50", 0.0f},
      {"             ", 0.0f},          {"  abc        ", 0.0f},           {"1.5E+00xyz   ", 0.0f},
  };
  for (const auto& c : cases) {
    float v = -1;
    vdm_PatLib_GetFloats13(c.field, 0, 1, &v);
    EXPECT_EQ(v, c.value) << c.field;
  }
  TempDir dir;
  vdm_PatLibio io;
  vdm_PatLibioInit(&io);
  int fail = 0;
  // Fields of 13 columns, one after the other as the files write them.
  const std::string body =
      "       71.0000000E+002.0000000E+003.0000000E+004.0000000E+005.0000000E+00\r\n"
      "6.0000000E+00\r7.0000000E+00\n"
      "       9      11\n"
      "1.0000000E+00-2.000000E+00\n";
  vdm_PatLibioOpen(&io, dir.Write("r.nod", body).c_str(), &fail);
  ASSERT_EQ(fail, 0);
  int id = 0, shape = 0, end = 0;
  float v[7] = {};
  vdm_PatLibioReadNodalRecord(&io, 7, &id, v, &end);
  EXPECT_EQ(end, 0);
  EXPECT_EQ(id, 7);
  const float want[7] = {1, 2, 3, 4, 5, 6, 0};  // the CR ends the second line
  for (int k = 0; k < 7; ++k) EXPECT_EQ(v[k], want[k]) << k;
  vdm_PatLibioReadElementalRecord(&io, 3, &id, &shape, v, &end);
  EXPECT_EQ(end, 0);
  EXPECT_EQ(id, 9);
  EXPECT_EQ(shape, 11);
  EXPECT_EQ(v[0], 1.0f);
  EXPECT_EQ(v[1], -2.0f);
  EXPECT_EQ(v[2], 0.0f);
  vdm_PatLibioReadNodalRecord(&io, 1, &id, v, &end);
  EXPECT_EQ(end, 1);
  vdm_PatLibioClose(&io);
}

TEST(PatLibio, HeadersChecksAndLongLines)
{
  TempDir dir;
  vdm_PatLibio io;
  vdm_PatLibioInit(&io);
  int fail = 0;
  vdm_PatLibioOpen(&io, dir.File("missing").c_str(), &fail);
  EXPECT_EQ(fail, 1);
  const std::string longline(300, 'x');
  vdm_PatLibioOpen(
      &io, dir.Write("a.neu", Header(25, 1, 2, 3, 4, 5, 6, 7, 8) + longline + "\nlast\n").c_str(),
      &fail);
  ASSERT_EQ(fail, 0);
  vdm_PatLibioCheck(&io, &fail);
  EXPECT_EQ(fail, 0);
  vdm_PatLibHeader h;
  vdm_PatLibioReadHeader(&io, &h);
  EXPECT_EQ(h.it, 25);
  EXPECT_EQ(h.id, 1);
  EXPECT_EQ(h.n5, 8);
  int64_t pos = 0;
  vdm_PatLibioTell(&io, &pos);
  char line[VDM_PATLIBIO_LINE];
  int end = 0;
  vdm_PatLibioReadLine(&io, line, &end);
  EXPECT_EQ(std::strlen(line), 254u);
  // The rest of the long line is no line of its own.
  vdm_PatLibioReadLine(&io, line, &end);
  EXPECT_STREQ(line, "last\n");
  vdm_PatLibioReadHeader(&io, &h);
  EXPECT_EQ(h.it, 99);
  vdm_PatLibioSeek(&io, pos, 1);
  vdm_PatLibioSkip(&io, 5, &end);
  EXPECT_EQ(end, 1);
  vdm_PatLibioClose(&io);
  vdm_PatLibioOpen(&io, dir.Write("b.neu", " 25\n").c_str(), &fail);
  vdm_PatLibioCheck(&io, &fail);
  EXPECT_EQ(fail, 1);
  vdm_PatLibioClose(&io);
}

TEST(PatLib, RealNeutralFilesOpenWithTheirCounts)
{
  struct Row {
    const char* file;
    const char* title;
    const char* date;
    int nodes, quads, trias;
    int setnodes, setelems;  // members of the named component; -1: no such set
  } rows[] = {
      {"sphere1.neu", "SPHERE, RADIUS 1, ELEM LEN = 0.5", "09-NOV-90", 96, 48, 8, 96, 56},
      // Its component names geometry only (member types 1 to 3): no set.
      {"dielec_face.neu", "DIELECTRIC, FACE, ELEM LEN = 0.25", "11-APR-91", 77, 38, 0, -1, -1},
  };
  for (const Row& r : rows) {
    PatOpened o(PatReal(r.file));
    ASSERT_EQ(o.error, 0) << r.file;
    EXPECT_EQ(o.Count(1), r.nodes);
    EXPECT_EQ(o.Count(4), r.quads + r.trias);
    int quads = 0, trias = 0;
    for (int e = 1; e <= o.Count(4); ++e) {
      int shape = 0, mi = 0, mj = 0, mk = 0;
      vis_ConnectTopology(o.Mesh(), e, &shape, &mi, &mj, &mk);
      quads += shape == 3 && mi == 2;
      trias += shape == 2 && mi == 2;
    }
    EXPECT_EQ(quads, r.quads) << r.file;
    EXPECT_EQ(trias, r.trias) << r.file;
    const std::vector<char> hol = o.Bytes("PARAMETER.HOL.T");
    ASSERT_EQ(hol.size(), 800u);
    EXPECT_STREQ(hol.data(), r.title);
    EXPECT_STREQ(hol.data() + 80, "PATRAN");
    EXPECT_STREQ(hol.data() + 96, "2.4");
    EXPECT_STREQ(hol.data() + 128, r.date);
    const std::vector<int> ints = o.Ints("PARAMETER.INT.T");
    ASSERT_EQ(ints.size(), 200u);
    EXPECT_EQ(ints[0], r.nodes);
    EXPECT_EQ(ints[13], 20);
    // The named component's node and element members are sets; the packets of types 31,
    // 33, 43 and 45 are passed over.
    for (auto [table, want] :
         {std::pair{o.lib->nodesets, r.setnodes}, std::pair{o.lib->elemsets, r.setelems}}) {
      void* obj = nullptr;
      vsy_HashTableLookup(table, 1, &obj);
      int count = -1;
      if (obj) vis_IdTranInq(static_cast<vis_IdTran*>(obj), &count);
      EXPECT_EQ(count, want) << r.file;
    }
    EXPECT_EQ(o.Index("SET.NODE.T:1") >= 0, r.setnodes > 0) << r.file;
    int phase = 0;
    vdm_PatLibGetInteger(o.lib, 1, &phase);
    EXPECT_EQ(phase, 3);
  }
}

TEST(PatLib, LibraryManagerLoadsTheRealMesh)
{
  PatOpened o(PatReal("sphere1.neu"));
  ASSERT_EQ(o.error, 0);
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_PatLibDataFun(o.lib, df);
  vdm_LMan* lman = vdm_LManBegin();
  vdm_LManSetObject(lman, 6003, df);
  vis_Model* model = vis_ModelBegin();
  vdm_LManLoadModel(lman, model);
  EXPECT_EQ(vdm_LManError(lman), 0);
  void* obj = nullptr;
  vis_ModelGetObject(model, 2080, &obj);
  ASSERT_NE(obj, nullptr);
  auto* mesh = static_cast<vis_Connect*>(obj);
  int n = 0, e = 0;
  vis_ConnectNumber(mesh, 1, &n);
  vis_ConnectNumber(mesh, 4, &e);
  EXPECT_EQ(n, 96);
  EXPECT_EQ(e, 56);
  double x[3] = {};
  const int first = 1;
  vis_ConnectCoordsdv(mesh, 1, &first, x);
  EXPECT_DOUBLE_EQ(x[1], 1.0);
  vdm_LManEnd(lman);
  vis_ModelDelete(model);
  vis_ModelEnd(model);
  vdm_DataFunEnd(df);
}

TEST(PatLib, EveryShapeAndNodeCountOfTheOrderTable)
{
  struct Row {
    int iv, count, shape, maxi, maxj, maxk;
  } rows[] = {
      {1, 1, 0, 1, 0, 0},  {2, 2, 1, 2, 0, 0},  {2, 3, 1, 3, 0, 0},  {3, 3, 2, 2, 0, 0},
      {3, 4, 2, 2, 0, 0},  {3, 6, 2, 3, 0, 0},  {3, 7, 2, 3, 0, 0},  {3, 9, 2, 4, 0, 0},
      {3, 13, 2, 4, 0, 0}, {4, 4, 3, 2, 0, 0},  {4, 5, 3, 2, 0, 0},  {4, 8, 3, 3, 0, 0},
      {4, 9, 3, 3, 3, 0},  {4, 12, 3, 4, 0, 0}, {4, 16, 3, 4, 4, 0}, {5, 4, 4, 2, 0, 0},
      {5, 5, 4, 2, 0, 0},  {5, 10, 4, 3, 0, 0}, {5, 11, 4, 3, 0, 0}, {5, 14, 4, 3, 0, 0},
      {5, 15, 4, 3, 0, 0}, {5, 16, 4, 4, 0, 0}, {5, 40, 4, 4, 0, 0}, {6, 5, 5, 0, 0, 0},
      {7, 6, 6, 2, 0, 0},  {7, 7, 6, 2, 0, 0},  {7, 15, 6, 3, 0, 0}, {7, 16, 6, 3, 0, 0},
      {7, 20, 6, 3, 0, 0}, {7, 21, 6, 3, 0, 0}, {7, 24, 6, 4, 0, 0}, {7, 52, 6, 4, 0, 0},
      {8, 8, 7, 2, 0, 0},  {8, 9, 7, 2, 0, 0},  {8, 20, 7, 3, 0, 0}, {8, 21, 7, 3, 0, 0},
      {8, 26, 7, 3, 0, 0}, {8, 27, 7, 3, 3, 3}, {8, 32, 7, 4, 0, 0}, {8, 64, 7, 4, 4, 4},
  };
  TempDir dir;
  std::string file = Title("ORDERS") + Summary(64, 0) + PatNodes(64, 1.0);
  int id = 100;
  for (const Row& r : rows) file += Element(id++, r.iv, PatIota(r.count));
  // Ids 9 and 10 of a ten-node list are 0: a linear hexahedron.
  std::vector<int> cut = PatIota(8);
  cut.push_back(0);
  cut.push_back(0);
  file += Element(id++, 8, cut) + End();
  ErrorRecorder errors;
  PatOpened o(dir.Write("orders.neu", file));
  ASSERT_EQ(o.error, 0) << errors.Last();
  ASSERT_EQ(o.Count(4), int(std::size(rows)) + 1);
  int e = 1;
  for (const Row& r : rows) {
    int shape = -1, mi = -1, mj = -1, mk = -1;
    vis_ConnectTopology(o.Mesh(), e, &shape, &mi, &mj, &mk);
    EXPECT_EQ(shape, r.shape) << r.iv << " " << r.count;
    EXPECT_EQ(mi, r.maxi) << r.iv << " " << r.count;
    EXPECT_EQ(mj, r.maxj) << r.iv << " " << r.count;
    EXPECT_EQ(mk, r.maxk) << r.iv << " " << r.count;
    EXPECT_EQ(o.ElemAssoc(8, e), r.iv);
    ++e;
  }
  int shape = -1, mi = -1, mj = -1, mk = -1, num = 0, nodes[64] = {};
  // The nine-node quadrilateral (row 13) comes into kit order.
  vis_ConnectElemNode(o.Mesh(), 13, &num, nodes);
  EXPECT_EQ(std::vector<int>(nodes, nodes + num), (std::vector<int>{1, 5, 2, 8, 9, 6, 4, 7, 3}));
  vis_ConnectTopology(o.Mesh(), e, &shape, &mi, &mj, &mk);
  vis_ConnectElemNode(o.Mesh(), e, &num, nodes);
  EXPECT_EQ(shape, 7);
  EXPECT_EQ(mi, 2);
  EXPECT_EQ(num, 8);
}

TEST(PatLib, DimensionPropertiesAndTypeNames)
{
  struct Row {
    double z;
    int line, tria, quad;
  } rows[] = {{0.0, 2, 1, 1}, {0.001, 4, 2, 2}};
  for (const Row& r : rows) {
    TempDir dir;
    const std::string file = Title("DIM") + Summary(4, 3) + PatNodes(4, r.z) +
                             Element(1, 2, {1, 2}, 5) + Element(2, 3, {1, 2, 3}, 0) +
                             Element(3, 4, {1, 2, 3, 4}, -3) + End();
    PatOpened o(dir.Write("dim.neu", file));
    ASSERT_EQ(o.error, 0);
    EXPECT_EQ(o.ElemAssoc(0, 1), r.line) << r.z;
    EXPECT_EQ(o.ElemAssoc(0, 2), r.tria) << r.z;
    EXPECT_EQ(o.ElemAssoc(0, 3), r.quad) << r.z;
    EXPECT_EQ(o.Ints("PARAMETER.INT.T")[2], r.z == 0.0 ? 2 : 3);
    // Property id 5, material 0, material 3.
    EXPECT_EQ(o.ElemAssoc(2, 1), 5);
    EXPECT_EQ(o.ElemAssoc(3, 1), 5);
    EXPECT_EQ(o.ElemAssoc(1, 2), 0);
    EXPECT_EQ(o.ElemAssoc(3, 2), 0);
    EXPECT_EQ(o.ElemAssoc(1, 3), 3);
    EXPECT_EQ(o.ElemAssoc(3, 3), 3);
    EXPECT_EQ(o.ElemAssoc(2, 3), 0);
    int words[2] = {o.ElemAssoc(31, 3), o.ElemAssoc(32, 3)};
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(words), 8), "QUAD    ");
  }
}

TEST(PatLib, NodesFramesComponentsAndPassedOverPackets)
{
  TempDir dir;
  const std::string frame = Header(5, 7, 1, 4) + Reals({1, 2, 3}) + std::string(64, ' ') +
                            Reals({1}) + Reals({0, 0, 0, 1, 0}) + Reals({0, 0, 1});
  const std::string unknown = Header(31, 1, 0, 4) + "a\nb\nc\nd\n";
  const std::string file =
      Title("PARTS") + Summary(4, 2) + unknown + Node(10, 0, 0, 0, 7, "110001") +
      Node(20, 1, 0, 0) + Node(30, 1, 1, 0) + Node(40, 0, 1, 0) + frame +
      Element(5, 3, {10, 20, 30}, 1, 7) + Element(6, 3, {10, 30, 40}) +
      Component(3, "EDGE AND FACE", {{5, 20}, {5, 40}, {7, 6}, {4, 1}, {5, 30}, {6, 5}}) +
      Header(4, 1, 0, 2) + "property\ncards\n";  // no end packet
  for (const std::string& text : {file, [&] {
                                    std::string crlf;
                                    for (char ch : file)
                                      crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
                                    return crlf;
                                  }()}) {
    PatOpened o(dir.Write("parts.neu", text));
    ASSERT_EQ(o.error, 0);
    ASSERT_EQ(o.Count(1), 4);
    ASSERT_EQ(o.Count(4), 2);
    int num = 0, nodes[8] = {};
    vis_ConnectElemNode(o.Mesh(), 1, &num, nodes);
    EXPECT_EQ(std::vector<int>(nodes, nodes + 3), (std::vector<int>{1, 2, 3}));
    int cid = 0, flags = 0, index = 1;
    vis_ConnectNodeAssoc(o.Mesh(), 4, 1, &index, &cid);
    vis_ConnectNodeAssoc(o.Mesh(), 7, 1, &index, &flags);
    EXPECT_EQ(cid, 7);
    EXPECT_EQ(flags, 126);  // the constrained dofs as digits
    void* obj = nullptr;
    vsy_HashTableLookup(o.lib->csys, 7, &obj);
    ASSERT_NE(obj, nullptr);
    double origin[3], axes[9];
    vis_CoordSysGetOriginTriaddv(static_cast<vis_CoordSys*>(obj), origin, axes);
    EXPECT_EQ(origin[2], 3.0);
    EXPECT_EQ(axes[0], 1.0);
    EXPECT_EQ(axes[4], 1.0);
    EXPECT_EQ(axes[8], 1.0);
    // Node members 20, 40, 30 and element members 6, 5 as indices, under one name.
    vsy_HashTableLookup(o.lib->nodesets, 3, &obj);
    ASSERT_NE(obj, nullptr);
    auto* ns = static_cast<vis_IdTran*>(obj);
    int count = 0, id = 0;
    vis_IdTranInq(ns, &count);
    ASSERT_EQ(count, 3);
    vis_IdTranGetId(ns, 3, &id);
    EXPECT_EQ(id, 3);
    char name[96];
    vis_IdTranGetName(ns, name);
    EXPECT_STREQ(name, "EDGE AND FACE");
    vsy_HashTableLookup(o.lib->elemsets, 3, &obj);
    ASSERT_NE(obj, nullptr);
    vis_IdTranGetId(static_cast<vis_IdTran*>(obj), 1, &id);
    EXPECT_EQ(id, 2);
    EXPECT_GE(o.Index("NID.N"), 0);
    EXPECT_GE(o.Index("PID.E"), 0);
  }
}

TEST(PatLib, RefusedNeutralFiles)
{
  struct Row {
    const char* what;
    std::string file;
    int code;
    const char* message;
  } rows[] = {
      {"blank first", " " + Square(), 12, "Initial file check"},
      {"member id 0",
       Title("T") + Summary(4, 1) + Node(1, 0, 0, 0) + Element(1, 1, {1}) +
           Component(1, "C", {{5, 1}, {5, 0}}) + End(),
       12, "Skip"},
      {"shape code 9", Title("T") + Summary(1, 1) + Node(1, 0, 0, 0) + Element(1, 9, {1}) + End(),
       12, "Skip"},
      {"65 node ids",
       Title("T") + Summary(65, 1) + PatNodes(65) + Element(1, 8, PatIota(65)) + End(), 12, "Skip"},
      {"cut in a node", Title("T") + Summary(1, 1) + Header(1, 1, 0, 2) + Reals({0, 0, 0}), 12,
       "Skip"},
      {"no elements", Title("T") + Summary(1, 0) + Node(1, 0, 0, 0) + End(), 8,
       "No nodes or elements defined"},
      {"undefined node", Title("T") + Summary(2, 1) + PatNodes(2) + Element(4, 2, {1, 9}) + End(),
       8, "Undefined element connection, element= 4, index= 1, node= 9"},
  };
  for (const Row& r : rows) {
    TempDir dir;
    ErrorRecorder errors;
    PatOpened o(dir.Write("bad.neu", r.file));
    EXPECT_EQ(o.error, r.code) << r.what;
    EXPECT_EQ(errors.Last().message, r.message) << r.what;
    EXPECT_EQ(errors.Last().name, "vdm_PatLib_OpenNEUTRAL") << r.what;
    // The library stays open with what it built; Close releases it.
    EXPECT_EQ(o.lib->frame.open, 20) << r.what;
    vdm_PatLibClose(o.lib);
    EXPECT_EQ(vdm_PatLibError(o.lib), 0);
  }
}

TEST(PatLib, PacketsBeforeTheSummaryGrowTheMesh)
{
  TempDir dir;
  const std::string file = Title("EARLY") + Node(1, 0, 0, 0) + Node(2, 1, 0, 0) +
                           Element(1, 2, {1, 2}) + Summary(2, 1) + Node(3, 2, 0, 0) + End();
  PatOpened o(dir.Write("early.neu", file));
  ASSERT_EQ(o.error, 0);
  EXPECT_EQ(o.Count(1), 3);
  EXPECT_EQ(o.Count(4), 1);
}

TEST(PatLib, OpenSettingsAndWritingPreparation)
{
  TempDir dir;
  ErrorRecorder errors;
  {
    PatOpened o;
    vdm_PatLibSetStatus(o.lib, 2);
    o.Open(dir.File("new.neu"));
    EXPECT_EQ(o.error, 0);
    EXPECT_EQ(o.lib->frame.open, 20);
    int n = -1;
    vdm_PatLibGetNumDatasets(o.lib, &n);
    EXPECT_EQ(n, 0);
    vdm_PatLibSetStatus(o.lib, 1);
    EXPECT_EQ(vdm_PatLibError(o.lib), 8);
    EXPECT_EQ(errors.Last().message, "status= 1");
    // Nothing to write: refused, and no file is left behind.
    vdm_DataFun* df = vdm_DataFunBegin();
    vdm_PatLibDataFun(o.lib, df);
    vdm_DataFunWriteModel(df, nullptr);
    EXPECT_EQ(vdm_PatLibError(o.lib), 5);
    EXPECT_EQ(errors.Last(), (kittest::Report{"vdm_PatLibWriteModel", 5, "Model"}));
    vdm_DataFunWriteState(df, nullptr, nullptr);
    EXPECT_EQ(vdm_PatLibError(o.lib), 5);
    EXPECT_EQ(errors.Last().name, "vdm_PatLibWriteState");
    vdm_DataFunEnd(df);
    FILE* written = std::fopen(dir.File("new.neu").c_str(), "rb");
    EXPECT_EQ(written, nullptr);
    if (written) std::fclose(written);
    vdm_PatLibClose(o.lib);
    EXPECT_EQ(vdm_PatLibError(o.lib), 0);
  }
  {
    PatOpened o(dir.File("missing.neu"));
    EXPECT_EQ(o.error, 6);
    EXPECT_EQ(errors.Last().message, "filename= " + dir.File("missing.neu"));
    EXPECT_EQ(o.lib->frame.open, 0);
    o.Open(dir.Write("sq.neu", Square()), 7);
    EXPECT_EQ(o.error, 2);
    EXPECT_EQ(errors.Last().message, "type= 7");
    EXPECT_EQ(o.lib->io.file, nullptr);
    vdm_PatLibClose(o.lib);
    EXPECT_EQ(vdm_PatLibError(o.lib), 8);
    EXPECT_EQ(errors.Last().message, "Library not open");
  }
  {
    PatOpened o;
    const int cols[2] = {4, 1};
    vdm_PatLibSetResultCols(o.lib, 2, cols);
    EXPECT_EQ(vdm_PatLibError(o.lib), 0);
    for (int bad : {0, 201}) {
      vdm_PatLibSetResultCols(o.lib, bad, cols);
      EXPECT_EQ(vdm_PatLibError(o.lib), 1);
      EXPECT_EQ(errors.Last().message, "ncols= " + std::to_string(bad));
    }
    EXPECT_EQ(o.lib->reqcols, 2);
    EXPECT_EQ(o.lib->colmap[0], 4);
    EXPECT_EQ(o.lib->colmap[2], 3);
    vdm_PatLibSetResultType(o.lib, 4, 1, 0);
    EXPECT_EQ(vdm_PatLibError(o.lib), 2);
    EXPECT_EQ(errors.Last().message, "Result file type");
    EXPECT_EQ(o.lib->resulttype, 2);
  }
}

TEST(PatLib, ProgressInterruptAndKeptMesh)
{
  TempDir dir;
  // A node temperature at the end: pass 2 has a packet to read, so the file is
  // read twice (a file of mesh packets only is read once).
  std::string file = Title("MANY") + Summary(1200, 1) + PatNodes(1200) + Element(1, 2, {1, 2});
  file += NodeValue(10, 1, 1, 20.0) + End();
  const std::string path = dir.Write("many.neu", file);
  const std::string meshonly =
      dir.Write("mesh.neu",
                Title("MANY") + Summary(1200, 1) + PatNodes(1200) + Element(1, 2, {1, 2}) + End());
  struct Seen {
    std::vector<std::string> texts;
    bool stop = false;
  } seen;
  auto progress = [](void* lib, void* data) {
    auto* s = static_cast<Seen*>(data);
    char text[VDM_LIBFRAME_TEXT];
    vdm_PatLibGetString(static_cast<vdm_PatLib*>(lib), 2, text);
    s->texts.push_back(text);
    if (s->stop) vdm_PatLibInterrupt(static_cast<vdm_PatLib*>(lib));
  };
  {
    PatOpened o;
    vdm_PatLibSetProgress(o.lib, progress, &seen);
    vdm_PatLibSetMode(o.lib, 2, 1);
    o.Open(path);
    ASSERT_EQ(o.error, 0);
    EXPECT_EQ(seen.texts,
              (std::vector<std::string>{"pass 1 packet 25", "pass 1 packet 1", "pass 2 packet 25",
                                        "pass 2 packet 1", "pass 2 packet 1"}));
    seen.texts.clear();
    PatOpened once;
    vdm_PatLibSetProgress(once.lib, progress, &seen);
    once.Open(meshonly);
    ASSERT_EQ(once.error, 0);
    // (the last text stands again at the closing progress point)
    EXPECT_EQ(seen.texts,
              (std::vector<std::string>{"pass 1 packet 25", "pass 1 packet 1", "pass 1 packet 1"}));
    // With mode 2 set the mesh handed out survives Close.
    vis_Connect* mesh = o.Mesh();
    vdm_PatLibClose(o.lib);
    int n = 0;
    vis_ConnectNumber(mesh, 1, &n);
    EXPECT_EQ(n, 1200);
    vis_ConnectEnd(mesh);
  }
  seen.texts.clear();
  seen.stop = true;
  PatOpened o;
  vdm_PatLibSetProgress(o.lib, progress, &seen);
  o.Open(path);
  EXPECT_EQ(o.error, 0);
  EXPECT_EQ(seen.texts.size(), 1u);
  int phase = 0;
  vdm_PatLibGetInteger(o.lib, 1, &phase);
  EXPECT_EQ(phase, 1);
}

// A neutral file that ends without its end packet 99 (cut between two packets) is read as
// ended there, and says so, where it opened as whole with nothing said; a whole file and
// one ending with packet 99 say nothing.
TEST(PatLib, AFileEndingWithoutItsEndPacketIsToldAsMaybeCut)
{
  TempDir dir{TempDir::InMemory{}};
  const std::string sphere = TempDir::Read(PatReal("sphere1.neu"));
  ASSERT_FALSE(sphere.empty());
  const std::string model =
      Title("CUT") + Summary(2, 1) + Node(1, 0, 0, 0) + Node(2, 1, 0, 0) + Element(1, 2, {1, 2});
  const int sphereLines = int(std::count(sphere.begin(), sphere.begin() + 16594, '\n'));
  const struct {
    const char* what;
    std::string text;
    int elements;
    std::string warning;  // empty: none
  } cases[] = {
      {"sphere1.neu whole", sphere, 56, ""},
      {"sphere1.neu cut between packets", sphere.substr(0, 16594), 10,
       "The file ends at line " + std::to_string(sphereLines) +
           " without its end packet 99: it may be cut short"},
      {"a model with its end packet", model + End(), 1, ""},
      {"a model without it", model, 1,
       "The file ends at line " + std::to_string(std::count(model.begin(), model.end(), '\n')) +
           " without its end packet 99: it may be cut short"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ErrorRecorder errors;
    PatOpened o(dir.Write("cut.neu", c.text));
    EXPECT_EQ(o.error, 0);
    EXPECT_EQ(o.Count(4), c.elements);
    if (c.warning.empty()) {
      EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    } else {
      EXPECT_EQ(errors.Last(), (kittest::Report{"vdm_PatLib_OpenNEUTRAL", 0, c.warning}));
    }
  }
}

TEST(PatLib, TruncatedCopiesOpenOrFailCleanly)
{
  TempDir dir{TempDir::InMemory{}};
  const std::string fixture = Title("CUT") + Summary(4, 2) + Node(1, 0, 0, 0) + Node(2, 1, 0, 0) +
                              Node(3, 1, 1, 0) + Node(4, 0, 1, 1) +
                              Element(1, 4, {1, 2, 3, 4}, 2, 3) + Element(2, 2, {1, 3}) +
                              Component(1, "ALL", {{5, 1}, {7, 2}}) + End();
  const std::string real = TempDir::Read(PatReal("dielec_face.neu"));
  ASSERT_FALSE(real.empty());
  // Every packet of the second pass, cut inside its cards as well.
  const std::string loads = CubeLoads();
  ErrorRecorder errors;
  for (const std::string* whole : {&fixture, &real, &loads}) {
    const size_t step = whole == &real ? 389 : whole == &loads ? 3 : 1;
    for (size_t cut = 0; cut < whole->size(); cut += step) {
      PatOpened o(dir.Write("cut.neu", whole->substr(0, cut)));
      EXPECT_TRUE(o.error == 0 || o.error == 8 || o.error == 12) << cut << " " << o.error;
      if (o.error != 0) continue;
      int n = 0;
      vdm_PatLibGetNumDatasets(o.lib, &n);
      for (int i = 0; i < n; ++i) {
        char name[256];
        int64_t lrec = 0;
        int nrow = 0, ncol = 0, type = 0;
        vdm_PatLibInqDataset(o.lib, i, name, &lrec, &nrow, &ncol, &type);
        std::vector<double> buf(size_t(lrec) * 2 + 2);
        vdm_PatLibReadDataset(o.lib, i, buf.data());
        EXPECT_EQ(vdm_PatLibError(o.lib), 0) << name;
      }
    }
  }
}

}  // namespace
