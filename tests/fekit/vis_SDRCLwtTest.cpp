// The universal-file writer's model pass: its real fields, the header, units, nodes,
// elements and coordinate systems, the contract's failures, and files read back through
// the kit's universal-file library.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "SdrcLwtSupport.h"
#include "TempDir.h"
#include "UnvTestSupport.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_GProp.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"
#include "vis/vis_Model.h"
#include "vis/vis_Shape.h"
#include "vis/vis_Units.h"
#include "vsy/vsy_HashTable.h"
#include "writers/vis_SDRCLwt.h"

namespace {

using kittest::ErrorRecorder;
using kittest::Fmt;
using kittest::Report;
using kittest::TempDir;
using kittest::UnvDataset;
using kittest::UnvDatasets;
using kittest::UnvDatasetsOf;
using kittest::UnvModel;

// Runs one writer from begin to end on the model and returns the file's bytes, so a test can
// compare text. The write's own code goes out through code when the caller passes a pointer.
std::string LwtWritten(vis_Model* m, const std::string& path, int* code = nullptr)
{
  vis_SDRCLwt* w = vis_SDRCLwtBegin();
  vis_SDRCLwtWriteModel(w, m, path.c_str());
  const int e = vis_SDRCLwtError(w);
  if (code) *code = e;
  // The first query fetched the code and reset it, so a second one must give 0 whether or not the
  // write failed.
  EXPECT_EQ(vis_SDRCLwtError(w), 0);
  vis_SDRCLwtEnd(w);
  return TempDir::Read(path);
}

// Sends one number through a field writer such as vis_SDRCLwtPutReal13 and returns exactly what
// reached the file. A nonzero eol asks for a line end after the field.
std::string LwtReal(void (*put)(FILE*, double, int), double v, int eol)
{
  TempDir dir;
  const std::string path = dir.File("r");
  // Binary mode keeps a line end as the single byte the test compares with, on platforms that
  // would translate it too.
  FILE* f = std::fopen(path.c_str(), "wb");
  put(f, v, eol);
  // Closing flushes the stream; the read below opens the file by name and could otherwise find it
  // empty.
  std::fclose(f);
  return TempDir::Read(path);
}

// Columns are fixed, so a longer exponent is paid for with a mantissa digit: 1.0 has five decimals
// in the narrow field, -1.5e123 has four, and both fill 13 columns. Surplus digits are cut and not
// rounded: 1.2345678 gives 1.23456, where rounding would give 1.23457.
TEST(vis_SDRCLwt, RealFieldsKeepTheirWidthAndCutTheirDigits)
{
  struct Case {
    double v;
    const char* wide;    // 25 columns
    const char* narrow;  // 13 columns
  };
  const Case cases[] = {
      {1.0, "    1.000000000000000E+00", "  1.00000E+00"},
      {-0.25, "   -2.500000000000000E-01", " -2.50000E-01"},
      {0.0, "    0.000000000000000E+00", "  0.00000E+00"},
      {1.2345678, "    1.234567800000000E+00", "  1.23456E+00"},
      {-1.5e123, "   -1.50000000000000E+123", " -1.5000E+123"},
      {6.02e-200, "    6.02000000000000E-200", "  6.0200E-200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(LwtReal(vis_SDRCLwtPutReal25, c.v, 0), c.wide);
    EXPECT_EQ(LwtReal(vis_SDRCLwtPutReal13, c.v, 0), c.narrow);
    EXPECT_EQ(LwtReal(vis_SDRCLwtPutReal13, c.v, 1), std::string(c.narrow) + "\n");
  }
}

TEST(vis_SDRCLwt, HeaderFromTheGlobalPropertyOrItsDefaults)
{
  TempDir dir;
  // One node and no elements, which is enough for a header and for the node record checked at the
  // end.
  UnvModel model(1, 0);
  model.Attach();
  // Without a global property.
  std::vector<UnvDataset> ds = UnvDatasets(LwtWritten(model.m, dir.File("a.unv")));
  ASSERT_FALSE(ds.empty());
  ASSERT_EQ(ds[0].number, 151);
  ASSERT_EQ(ds[0].lines.size(), 7u);
  EXPECT_EQ(ds[0].lines[0], " ");
  EXPECT_EQ(ds[0].lines[1], "NONE");
  EXPECT_EQ(ds[0].lines[2], "NONE");
  // The record is two ten-column texts and a ten-column integer. Without a property the texts are
  // blank and the version is 0.
  EXPECT_EQ(ds[0].lines[3], std::string(20, ' ') + "         0");
  EXPECT_EQ(ds[0].lines[4], std::string(20, ' '));
  EXPECT_EQ(ds[0].lines[5], "Korvanel");
  // Today in English whatever the locale asks for, then the time and 444.
  const std::string& now = ds[0].lines[6];
  // Twenty columns of date and time followed by a five-column 444. The size is asserted first
  // because substr(20) throws on a string shorter than that.
  ASSERT_EQ(now.size(), 25u);
  EXPECT_EQ(now.substr(20), "  444");
  int day = 0, h = 0, mi = 0, s = 0;
  // The %3c conversion stores three characters and no terminator, so the fourth byte has to be
  // zero beforehand for month to be a string.
  char month[4] = {0};
  // Five conversions are counted, not six: the year is read with %*d, which stores nothing and
  // isn't counted.
  ASSERT_EQ(std::sscanf(now.c_str(), "%d-%3c-%*d %d:%d:%d", &day, month, &h, &mi, &s), 5) << now;
  const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
  EXPECT_NE(months.find(month), std::string::npos) << now;

  // With one: texts cleaned to one line, date and time cut after nine characters, the
  // version's leading number; a title that reads like a delimiter is moved off it.
  vis_GProp* g = vis_GPropBegin();
  // Leading blanks go and the line end becomes a space. Left as it is, the text would have -1 in
  // columns 5 and 6, as the line that delimits datasets does, and a reader could end the header
  // there.
  vis_GPropSetValuec(g, 3, "    -1 first\nsecond");
  vis_GPropSetValuec(g, 4, "Sub");
  vis_GPropSetValuec(g, 5, "Origin");
  vis_GPropSetValuec(g, 6, "12b");
  // Nine characters of this are "10:11:12.", and nine of the date below are "04-Mar-20", so the
  // year loses its last two digits. Each then sits right-aligned in ten columns.
  vis_GPropSetValuec(g, 7, "10:11:12.345");
  vis_GPropSetValuec(g, 8, "04-Mar-2012");
  vis_ModelSetObject(model.m, 2674, g);
  const char* saved = std::setlocale(LC_ALL, nullptr);
  // The string returned by setlocale may be overwritten by the next call, so the name is copied
  // before the locale changes.
  const std::string before = saved ? saved : "C";
  // The locale may not be installed on the machine. The test then runs on in the current one, and
  // the flag only appears in the failure message below.
  const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  ds = UnvDatasets(LwtWritten(model.m, dir.File("b.unv")));
  // The locale belongs to the whole process, so it is put back before any assertion can leave the
  // test early.
  std::setlocale(LC_ALL, before.c_str());
  ASSERT_FALSE(ds.empty());
  EXPECT_EQ(ds[0].lines[0], "-1 first second");
  EXPECT_EQ(ds[0].lines[1], "Sub");
  EXPECT_EQ(ds[0].lines[2], "Origin");
  EXPECT_EQ(ds[0].lines[3], " 04-Mar-20 10:11:12.        12");
  EXPECT_EQ(ds[0].lines[4], " 04-Mar-20 10:11:12.");
  // Cleared again so that the month from the first header can't stand in for one that wasn't read.
  std::memset(month, 0, sizeof month);
  ASSERT_EQ(std::sscanf(ds[0].lines[6].c_str(), "%d-%3c-", &day, month), 2);
  EXPECT_NE(months.find(month), std::string::npos) << "locale de_DE " << german;
  // Node 1 is written with its coordinates in full precision.
  ASSERT_EQ(ds[1].number, 2411);
  EXPECT_EQ(ds[1].lines,
            (std::vector<std::string>{Fmt("%10d%10d%10d%10d", 1, 0, 0, 0),
                                      "    1.000000000000000E+00    5.000000000000000E-01   "
                                      "-2.500000000000000E-01"}));
  // The model only refers to the property, so the test ends it, after the last write that uses it.
  vis_GPropEnd(g);
}

// Each case sets the base units of a model, then checks the code and temperature mode of dataset
// 164 and its factors against those the units object itself reports.
TEST(vis_SDRCLwt, UnitsCodesAndFactors)
{
  TempDir dir;
  struct Case {
    int length, mass, temperature;
    double massfactor;
    int code, mode;
  };
  // Two cases differ only in the mass factor: 175.126835 is recognised as code 7, while 175.1268
  // falls to code 9, as does length 8 with mass 101. The mode is 2 for temperature unit 302 and 1
  // for 301 and 303.
  const Case cases[] = {
      {1, 101, 301, 1, 1, 1}, {1, 107, 303, 1, 3, 1},          {3, 101, 302, 1, 5, 2},
      {2, 101, 301, 1, 6, 1}, {8, 109, 301, 175.126835, 7, 1}, {8, 109, 301, 175.1268, 9, 1},
      {3, 108, 301, 1, 8, 1}, {3, 105, 302, 1, 10, 2},         {8, 101, 301, 1, 9, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " " << c.mass << " " << c.massfactor);
    UnvModel model(1, 0);
    model.Attach();
    vis_Units* u = vis_UnitsBegin();
    vis_UnitsSetBase(u, 1, c.length);
    vis_UnitsSetBase(u, 2, c.mass);
    vis_UnitsSetBase(u, 4, c.temperature);
    // Mass unit 109 takes its factor from the caller. For the other units massfactor in the table
    // is a filler and isn't used.
    if (c.mass == 109) vis_UnitsSetFactor(u, 2, c.massfactor);
    vis_ModelSetObject(model.m, 2640, u);
    const std::vector<UnvDataset> units =
        UnvDatasetsOf(UnvDatasets(LwtWritten(model.m, dir.File("u.unv"))), 164);
    ASSERT_EQ(units.size(), 1u);
    ASSERT_EQ(units[0].lines.size(), 3u);
    // Code in ten columns, a blank twenty-column description, then the mode in ten columns.
    EXPECT_EQ(units[0].lines[0], Fmt("%10d%20s%10d", c.code, "", c.mode));
    // Record 2 holds the inverted factors: 1/L, 1/(L M), 1/T.
    double l = 0, m = 0, t = 0, o = 0;
    // The widths matter: a full 25-column field can touch its neighbour, and %25lf stops at the
    // column even when no blank separates them.
    ASSERT_EQ(std::sscanf(units[0].lines[1].c_str(), "%25lf%25lf%25lf", &l, &m, &t), 3);
    ASSERT_EQ(std::sscanf(units[0].lines[2].c_str(), "%25lf", &o), 1);
    double L = 0, M = 0, T = 0, O = 0;
    vis_UnitsGetBaseSIFactor(u, 1, &L);
    vis_UnitsGetBaseSIFactor(u, 2, &M);
    vis_UnitsGetBaseSIFactor(u, 4, &T);
    vis_UnitsGetBaseSIFactor(u, 5, &O);
    // For unit 109 the expected value is the factor set above, so the check doesn't depend on what
    // the query returns for it.
    if (c.mass == 109) M = c.massfactor;
    EXPECT_DOUBLE_EQ(l, 1 / L);
    EXPECT_DOUBLE_EQ(m, 1 / L / M);
    EXPECT_DOUBLE_EQ(t, 1 / T);
    EXPECT_DOUBLE_EQ(o, O);
    vis_UnitsEnd(u);
  }
  // No units object: no dataset 164.
  UnvModel bare(1, 0);
  bare.Attach();
  EXPECT_TRUE(UnvDatasetsOf(UnvDatasets(LwtWritten(bare.m, dir.File("n.unv"))), 164).empty());
}

// One element per case on nodes 1..n (user ids 101..), element id 7, property 3,
// material 2.
struct LwtElemCase {
  const char* name;
  // Shape, as the case names show: 0 point, 1 line, 2 triangle, 3 quadrilateral, 4 tetrahedron, 5
  // pyramid, 6 wedge, 7 hexahedron, 8 polygon. With maxi 0 the element has corner nodes only; 3
  // and 4 add one and two nodes per edge. For points and polygons maxi is the node count.
  int shape, maxi, maxj, feature, special, type2d;
  int fe;                  // 0: no record
  std::vector<int> nodes;  // written node ids, in file order
  // A beam has an extra record of three integers between its descriptor and its nodes.
  bool beam = false;
};

// Gives a single element the topology and associations of each case, writes the model and rebuilds
// the expected text of dataset 2412 from the table. A case with fe 0 still expects the dataset,
// but with no lines in it.
TEST(vis_SDRCLwt, ElementDescriptorsAndNodeOrders)
{
  TempDir dir;
  // Since the element is stored on nodes 1 to n in the kit's order, an id of 100 + k means the
  // kit's k-th node goes there. In {101, 104, 102, 105, 103, 106} the fourth node, the first
  // midside, is written between corners 1 and 2. The Lagrange triangle, with maxj equal to maxi,
  // has its corners first instead.
  const std::vector<LwtElemCase> cases = {
      {"shell triangle", 2, 0, 0, 2, 0, 0, 91, {101, 102, 103}},
      {"plane stress tri6", 2, 3, 0, 1, 0, 2, 42, {101, 104, 102, 105, 103, 106}},
      {"axisymmetric tri6", 2, 3, 0, 1, 0, 3, 82, {101, 104, 102, 105, 103, 106}},
      {"Lagrange tri6", 2, 3, 3, 2, 0, 0, 92, {101, 102, 103, 105, 106, 104}},
      {"axisymmetric tri9 as plane strain",
       2,
       4,
       0,
       1,
       0,
       3,
       53,
       {101, 104, 105, 102, 106, 107, 103, 108, 109}},
      {"plane strain quad8", 3, 3, 0, 1, 0, 1, 55, {101, 105, 102, 106, 103, 107, 104, 108}},
      {"shell quad12",
       3,
       4,
       0,
       2,
       0,
       0,
       96,
       {101, 105, 106, 102, 107, 108, 103, 109, 110, 104, 111, 112}},
      {"tet10", 4, 3, 0, 1, 0, 0, 118, {101, 105, 102, 106, 103, 107, 108, 109, 110, 104}},
      {"pyramid13",
       5,
       3,
       0,
       1,
       0,
       0,
       120,
       {101, 106, 102, 107, 103, 108, 104, 109, 110, 111, 112, 113, 105}},
      {"wedge15",
       6,
       3,
       0,
       1,
       0,
       0,
       113,
       {101, 107, 102, 108, 103, 109, 113, 114, 115, 104, 110, 105, 111, 106, 112}},
      {"hex8", 7, 0, 0, 1, 0, 0, 115, {101, 102, 103, 104, 105, 106, 107, 108}},
      // The first edge lacks its midside node: 19 nodes stored, 0 written in its place.
      {"hex20 without one midside node", 7, 3, 1 << 16, 1, 0, 0, 116, {101, 0,   102, 109, 103,
                                                                       110, 104, 111, 116, 117,
                                                                       118, 119, 105, 112, 106,
                                                                       113, 107, 114, 108, 115}},
      {"beam", 1, 0, 0, 4, 0, 0, 21, {101, 102}, true},
      {"three-node beam", 1, 3, 0, 4, 0, 0, 24, {101, 102, 103}, true},
      {"spring", 1, 0, 0, 9, 0, 0, 136, {101, 102}},
      {"axisymmetric shell line", 1, 3, 0, 2, 0, 3, 172, {101, 102, 103}},
      {"plane shell line", 1, 0, 0, 2, 0, 2, 0, {}},
      {"four-node shell line", 1, 4, 0, 2, 0, 3, 0, {}},
      {"mass", 0, 1, 0, 13, 0, 0, 161, {101}},
      {"rigid bar", 0, 2, 0, 10, 2, 0, 121, {101, 102}},
      {"rigid element", 0, 3, 0, 10, 0, 0, 122, {101, 102, 103}},
      {"constraint", 0, 1, 0, 11, 0, 0, 181, {101}},
      {"polygon", 8, 5, 0, 2, 0, 0, 0, {}},
      {"no element", 2, 0, 0, 0, 0, 0, 0, {}},
  };
  for (const LwtElemCase& t : cases) {
    SCOPED_TRACE(t.name);
    // A fresh model per case keeps associations from leaking into the next one. Its 24 nodes
    // exceed the largest element here, which has 19 stored.
    UnvModel model(24, 1);
    for (int i = 1; i <= 24; ++i) vis_ConnectSetNodeAssoc(model.c, 10, i, 100 + i);
    vis_ConnectSetTopology(model.c, 1, t.shape, t.maxi, t.maxj, 0);
    int n = 0;
    // The size follows from the topology, so it can be asked for only after that is set.
    vis_ConnectElemNodeSize(model.c, 1, &n);
    // At least one entry, so data() and back() stay valid even if the size comes back as zero.
    std::vector<int> nodes(size_t(n > 0 ? n : 1));
    for (int k = 0; k < n; ++k) nodes[size_t(k)] = k + 1;
    if (t.shape == 8) nodes.back() = 1;  // a polygon's loop is closed
    vis_ConnectSetElemNode(model.c, 1, nodes.data());
    vis_ConnectSetElemAssoc(model.c, 0, 1, t.feature);
    vis_ConnectSetElemAssoc(model.c, 12, 1, t.special);
    vis_ConnectSetElemAssoc(model.c, 25, 1, t.type2d);
    vis_ConnectSetElemAssoc(model.c, 10, 1, 7);
    // Association 1 is the material and 2 the property. The file has them the other way round, so
    // the record reads 3, then 2.
    vis_ConnectSetElemAssoc(model.c, 1, 1, 2);
    vis_ConnectSetElemAssoc(model.c, 2, 1, 3);
    model.Attach();
    const std::vector<UnvDataset> elems =
        UnvDatasetsOf(UnvDatasets(LwtWritten(model.m, dir.File("e.unv"))), 2412);
    ASSERT_EQ(elems.size(), 1u);
    std::vector<std::string> expected;
    if (t.fe) {
      const bool rigid = t.fe == 121 || t.fe == 122;
      // The hexahedron that lacks a midside node stores 19 nodes but is declared with 20, because
      // the missing one keeps its place as a 0. The count must match the number of ids that
      // follow.
      const int count = t.fe == 161 || t.fe == 181 ? 1 : n < 20 && t.fe == 116 ? 20 : n;
      // Rigid elements carry material 0 although the model assigns 2. The constant 1 ahead of the
      // count is the same for all cases.
      expected.push_back(Fmt("%10d%10d%10d%10d%10d%10d", 7, t.fe, 3, rigid ? 0 : 2, 1, count));
      if (t.beam) expected.push_back(Fmt("%10d%10d%10d", 0, 1, 1));
      std::string line;
      for (size_t k = 0; k < t.nodes.size(); ++k) {
        line += Fmt("%10d", t.nodes[k]);
        // Eight ids fill a line, so 20 nodes give lines of 8, 8 and 4. Testing for the last id in
        // the same condition keeps an eight-node element from getting an empty second line.
        if ((k + 1) % 8 == 0 || k + 1 == t.nodes.size()) {
          expected.push_back(line);
          line.clear();
        }
      }
    }
    EXPECT_EQ(elems[0].lines, expected);
  }
}

TEST(vis_SDRCLwt, SurfaceElementOfSpecialTypeIsWrittenAsItsFirstSide)
{
  TempDir dir;
  UnvModel model(8, 1);
  const int hex[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  vis_ConnectSetTopology(model.c, 1, 7, 0, 0, 0);
  vis_ConnectSetElemNode(model.c, 1, hex);
  // Feature 14 with special type 37 marks the hexahedron as a surface element. It is then written
  // with descriptor 94 and four nodes, not with 115 and eight.
  vis_ConnectSetElemAssoc(model.c, 0, 1, 14);
  vis_ConnectSetElemAssoc(model.c, 12, 1, 37);
  model.Attach();
  const std::vector<UnvDataset> elems =
      UnvDatasetsOf(UnvDatasets(LwtWritten(model.m, dir.File("s.unv"))), 2412);
  ASSERT_EQ(elems.size(), 1u);
  ASSERT_EQ(elems[0].lines.size(), 2u);
  // No user id, property or material was set, so the id is the element index 1 and both others are
  // 0.
  EXPECT_EQ(elems[0].lines[0], Fmt("%10d%10d%10d%10d%10d%10d", 1, 94, 0, 0, 1, 4));
  // Its four nodes are the corners of one face of the hexahedron.
  int ids[4] = {0};
  ASSERT_EQ(std::sscanf(elems[0].lines[1].c_str(), "%10d%10d%10d%10d", &ids[0], &ids[1], &ids[2],
                        &ids[3]),
            4);
  int fn = 0, pos[8] = {0};
  vis_ShapeFaceNodes(7, 0, 0, 0, 0, &fn, pos);
  ASSERT_EQ(fn, 4);
  // The face nodes are zero-based positions in the element. As the element is stored on nodes 1 to
  // 8 in order, position p holds node p + 1.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(ids[k], pos[k] + 1);
}

TEST(vis_SDRCLwt, CoordinateSystemsInSlotOrder)
{
  TempDir dir;
  UnvModel model(1, 0);
  model.Attach();
  vsy_HashTable* table = vsy_HashTableBegin();
  vis_CoordSys* a = vis_CoordSysBegin();
  vis_CoordSysDef(a, 1);
  // The axes are three rows: local x is (0, 1, 0), local y is (-1, 0, 0) and local z is (0, 0, 1).
  // A turned triad at a shifted origin shows a mix-up of rows, columns or origin that an identity
  // would hide.
  const double o[3] = {1, 2, 3}, axes[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  vis_CoordSysSetOriginTriaddv(a, o, axes);
  vis_CoordSys* b = vis_CoordSysBegin();
  // No origin or axes are set on this one, so it also checks the defaults: origin zero and global
  // axes.
  vis_CoordSysDef(b, 2);
  vsy_HashTableInsert(table, 4, a);
  vsy_HashTableInsert(table, 9, b);
  vis_ModelSetHashTable(model.m, 2100, table);
  const std::vector<UnvDataset> cs =
      UnvDatasetsOf(UnvDatasets(LwtWritten(model.m, dir.File("c.unv"))), 18);
  ASSERT_EQ(cs.size(), 1u);
  std::vector<std::string> expected;
  // The expected text is built by walking the same table, so the test relies on the writer
  // following the table's iteration order and not on 4 coming before 9.
  vsy_HashTableInitIter(table);
  for (;;) {
    int key = 0;
    void* data = nullptr;
    vsy_HashTableNextIter(table, &key, &data);
    // A null data pointer marks the end of the iteration.
    if (!data) break;
    if (key == 4) {
      // The second number is the type less one, so kit type 1 is written as 0 and type 2 below as
      // 1.
      expected.push_back(Fmt("%10d%10d%10d%10d%10d", 4, 0, 0, 0, 1));
      expected.push_back("COORDINATE SYSTEM 4");
      // The file stores points, not directions: the origin (1, 2, 3), the origin plus local x, (1,
      // 3, 3), and on the next line the origin plus local z, (1, 2, 4).
      expected.push_back(
          "  1.00000E+00  2.00000E+00  3.00000E+00  1.00000E+00  3.00000E+00"
          "  3.00000E+00");
      expected.push_back("  1.00000E+00  2.00000E+00  4.00000E+00");
    } else {
      expected.push_back(Fmt("%10d%10d%10d%10d%10d", 9, 1, 0, 0, 1));
      expected.push_back("COORDINATE SYSTEM 9");
      expected.push_back(
          "  0.00000E+00  0.00000E+00  0.00000E+00  1.00000E+00  0.00000E+00"
          "  0.00000E+00");
      expected.push_back("  0.00000E+00  0.00000E+00  1.00000E+00");
    }
  }
  EXPECT_EQ(cs[0].lines, expected);
  // An empty table writes no dataset 18.
  vsy_HashTable* empty = vsy_HashTableBegin();
  vis_ModelSetHashTable(model.m, 2100, empty);
  EXPECT_TRUE(UnvDatasetsOf(UnvDatasets(LwtWritten(model.m, dir.File("d.unv"))), 18).empty());
  vsy_HashTableEnd(empty);
  // Ending a table leaves its entries alone, so the two systems are ended separately afterwards.
  vsy_HashTableEnd(table);
  vis_CoordSysEnd(a);
  vis_CoordSysEnd(b);
}

// Kit types 1 to 3 have the file's types 0 to 2; types 4 to 6 have none and are left out,
// and a table of those alone writes no dataset 18. What is written reads back.
TEST(vis_SDRCLwt, CoordinateSystemsWithoutAFileTypeAreLeftOut)
{
  TempDir dir;
  for (const std::vector<int>& types : {std::vector<int>{1, 2, 3, 4, 5, 6}, {4, 5, 6}}) {
    // A triangle: the library opens no file without an element.
    UnvModel model(3, 1);
    for (int i = 1; i <= 3; ++i) {
      // The comparisons become 0 or 1, which places the nodes at (0, 0, 0), (1, 0, 0) and (0, 1,
      // 0).
      const double xyz[3] = {double(i == 2), double(i == 3), 0};
      vis_ConnectSetCoordsdv(model.c, i, xyz);
    }
    const int tri[3] = {1, 2, 3};
    vis_ConnectSetTopology(model.c, 1, 2, 0, 0, 0);
    vis_ConnectSetElemNode(model.c, 1, tri);
    vis_ConnectSetElemAssoc(model.c, 0, 1, 2);
    model.Attach();
    vsy_HashTable* table = vsy_HashTableBegin();
    std::vector<vis_CoordSys*> systems;
    for (int type : types) {
      vis_CoordSys* cs = vis_CoordSysBegin();
      vis_CoordSysDef(cs, type);
      // Keys 11 to 16, so an id can't be confused with a type when the systems are looked up
      // again.
      vsy_HashTableInsert(table, 10 + type, cs);
      systems.push_back(cs);
    }
    vis_ModelSetHashTable(model.m, 2100, table);
    const std::string path = dir.File("t" + std::to_string(types.size()) + ".unv");
    const std::vector<UnvDataset> cs = UnvDatasetsOf(UnvDatasets(LwtWritten(model.m, path)), 18);
    if (types.size() == 6) {
      ASSERT_EQ(cs.size(), 1u);
      // Three systems of four lines each: the descriptor, the name and two lines of points.
      ASSERT_EQ(cs[0].lines.size(), 12u);
      kittest::UnvOpen u(path);
      ASSERT_EQ(vdm_DataFunError(u.df), 0);
      ASSERT_NE(u.lib->coordSysTable, nullptr);
      int count = 0;
      vsy_HashTableCount(u.lib->coordSysTable, &count);
      EXPECT_EQ(count, 3);
      for (int type : {1, 2, 3}) {
        void* found = nullptr;
        vsy_HashTableLookup(u.lib->coordSysTable, 10 + type, &found);
        ASSERT_NE(found, nullptr) << type;
        int back = 0;
        vis_CoordSysInq(static_cast<vis_CoordSys*>(found), &back);
        EXPECT_EQ(back, type);
      }
    } else {
      EXPECT_TRUE(cs.empty());
      // Searches the raw text as well, so that not even the number line of an otherwise empty
      // dataset has been written.
      EXPECT_EQ(TempDir::Read(path).find("    18\n"), std::string::npos);
    }
    vsy_HashTableEnd(table);
    for (vis_CoordSys* s : systems) vis_CoordSysEnd(s);
  }
}

TEST(vis_SDRCLwt, ContractFailuresAndTheIdFallback)
{
  TempDir dir;
  ErrorRecorder errors;
  // A folder that does not exist: code 6, no file.
  {
    UnvModel model(1, 0);
    model.Attach();
    vis_SDRCLwt* w = vis_SDRCLwtBegin();
    const std::string path = dir.File("none/x.unv");
    vis_SDRCLwtWriteModel(w, model.m, path.c_str());
    EXPECT_EQ(errors.Last(), (Report{"vis_SDRCLwtWriteModel", 6,
                                     "path= " + path + ": No such file or directory"}));
    EXPECT_EQ(vis_SDRCLwtError(w), 6);
    // Reading the code above cleared it, which lets the same writer go on to the next failure with
    // a clean state.
    EXPECT_EQ(vis_SDRCLwtError(w), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    // No grid function: code 5, an empty file.
    vis_Model* empty = vis_ModelBegin();
    vis_SDRCLwtWriteModel(w, empty, dir.File("e.unv").c_str());
    EXPECT_EQ(errors.Last(), (Report{"vis_SDRCLwtWriteModel", 5, "GridFun"}));
    EXPECT_EQ(vis_SDRCLwtError(w), 5);
    // The file is created before the model is examined, so this failure leaves an empty file
    // behind, unlike the failed open above.
    EXPECT_EQ(TempDir::Read(dir.File("e.unv")), "");
    vis_ModelEnd(empty);
    vis_SDRCLwtEnd(w);
  }
  // Node user ids 5, 7, 5: the nodes are numbered by index, the elements keep theirs;
  // without user ids at all the ids are the indices.
  for (bool ids : {true, false}) {
    SCOPED_TRACE(ids);
    UnvModel model(3, 1);
    const int tri[3] = {1, 2, 3};
    // No feature is set on the element, yet it is written. That differs from setting feature 0
    // explicitly, which leaves the element out.
    vis_ConnectSetTopology(model.c, 1, 2, 0, 0, 0);
    vis_ConnectSetElemNode(model.c, 1, tri);
    if (ids) {
      // One duplicate is enough to drop the user ids of all the nodes, including the unique 7:
      // they are written as 1, 2, 3.
      const int user[3] = {5, 7, 5};
      for (int i = 1; i <= 3; ++i) vis_ConnectSetNodeAssoc(model.c, 10, i, user[i - 1]);
      vis_ConnectSetElemAssoc(model.c, 10, 1, 40);
    }
    model.Attach();
    const std::vector<UnvDataset> ds = UnvDatasets(LwtWritten(model.m, dir.File("ids.unv")));
    const std::vector<UnvDataset> nodes = UnvDatasetsOf(ds, 2411);
    const std::vector<UnvDataset> elems = UnvDatasetsOf(ds, 2412);
    ASSERT_EQ(nodes.size(), 1u);
    ASSERT_EQ(nodes[0].lines.size(), 6u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(std::atoi(nodes[0].lines[size_t(2 * i)].c_str()), i + 1);
    ASSERT_EQ(elems.size(), 1u);
    ASSERT_EQ(elems[0].lines.size(), 2u);
    EXPECT_EQ(std::atoi(elems[0].lines[0].c_str()), ids ? 40 : 1);
    // The element has to name its nodes by the replacement numbers. With the user ids it would
    // list 5, 7, 5, which match no node in this file.
    EXPECT_EQ(elems[0].lines[1], Fmt("%10d%10d%10d", 1, 2, 3));
  }
}

TEST(vis_SDRCLwt, MeshWithoutElementsOrConnectivity)
{
  TempDir dir;
  UnvModel model(2, 0);
  vis_ConnectSetNodeAssoc(model.c, 0, 2, 0);  // node 2 does not exist
  model.Attach();
  const std::vector<UnvDataset> ds = UnvDatasets(LwtWritten(model.m, dir.File("a.unv")));
  // Header, nodes and elements. The element dataset is present even though the mesh has none, and
  // the single existing node accounts for the two lines in the node dataset.
  ASSERT_EQ(ds.size(), 3u);
  EXPECT_EQ(ds[1].lines.size(), 2u);
  EXPECT_EQ(ds[2].number, 2412);
  EXPECT_TRUE(ds[2].lines.empty());
}

// Two hexahedra, a shell triangle on top and a beam: written, then read by the kit's own
// universal-file library.
TEST(vis_SDRCLwt, ModelReadsBackThroughTheUniversalLibrary)
{
  TempDir dir;
  UnvModel model(13, 4);
  for (int i = 1; i <= 12; ++i) {
    // Integer division lays the twelve nodes on a 3 by 2 by 2 grid, x running fastest. Node 8 has
    // i - 1 = 7, hence x = 1, y = 2 % 2 = 0 and z = 1.
    const double xyz[3] = {double((i - 1) % 3), double(((i - 1) / 3) % 2), double((i - 1) / 6)};
    vis_ConnectSetCoordsdv(model.c, i, xyz);
    vis_ConnectSetNodeAssoc(model.c, 10, i, 10 * i);
  }
  const double apex[3] = {5, 5, 5};
  vis_ConnectSetCoordsdv(model.c, 13, apex);
  // An id outside the 10 * i pattern shows that labels are carried through the file and not
  // recomputed from the index.
  vis_ConnectSetNodeAssoc(model.c, 10, 13, 999);
  // The hexahedra share the face on nodes 2, 5, 8 and 11. The triangle and the beam meet at node
  // 13.
  const int hex1[8] = {1, 2, 5, 4, 7, 8, 11, 10}, hex2[8] = {2, 3, 6, 5, 8, 9, 12, 11};
  const int tri[3] = {7, 8, 13}, beam[2] = {9, 13};
  const int* lists[4] = {hex1, hex2, tri, beam};
  const int shapes[4] = {7, 7, 2, 1}, features[4] = {1, 1, 2, 4};
  for (int e = 1; e <= 4; ++e) {
    vis_ConnectSetTopology(model.c, e, shapes[e - 1], 0, 0, 0);
    vis_ConnectSetElemNode(model.c, e, lists[e - 1]);
    vis_ConnectSetElemAssoc(model.c, 0, e, features[e - 1]);
    vis_ConnectSetElemAssoc(model.c, 10, e, 100 + e);
    vis_ConnectSetElemAssoc(model.c, 1, e, 1);
    // The property equals the element index, so a value that lands on the wrong element is noticed
    // in the check at the end.
    vis_ConnectSetElemAssoc(model.c, 2, e, e);
  }
  model.Attach();
  const std::string path = dir.File("m.unv");
  LwtWritten(model.m, path);
  kittest::UnvOpen u(path);
  ASSERT_EQ(vdm_DataFunError(u.df), 0);
  ASSERT_EQ(u.Count(1), 13);
  ASSERT_EQ(u.Count(4), 4);
  vis_Connect* back = nullptr;
  vdm_DataFunGetConnect(u.df, &back);
  ASSERT_NE(back, nullptr);
  for (int i = 1; i <= 13; ++i) {
    EXPECT_EQ(u.NodeLabel(i), i == 13 ? 999 : 10 * i);
    double a[3], b[3];
    vis_ConnectCoordsdv(model.c, 1, &i, a);
    vis_ConnectCoordsdv(back, 1, &i, b);
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(a[k], b[k]) << i;
  }
  for (int e = 1; e <= 4; ++e) {
    SCOPED_TRACE(e);
    EXPECT_EQ(u.ElemLabel(e), 100 + e);
    std::vector<int> want;
    // Eight, three or two nodes by shape, translated to labels. The first hexahedron expects 10,
    // 20, 50, 40, 70, 80, 110, 100, so the node order must survive writing and reading.
    for (int k = 0; k < (shapes[e - 1] == 7 ? 8 : shapes[e - 1] == 2 ? 3 : 2); ++k)
      want.push_back(lists[e - 1][k] == 13 ? 999 : 10 * lists[e - 1][k]);
    EXPECT_EQ(u.ElemNodeLabels(e), want);
    int shape = 0, maxi = 0, maxj = 0, maxk = 0;
    vis_ConnectTopology(back, e, &shape, &maxi, &maxj, &maxk);
    EXPECT_EQ(shape, shapes[e - 1]);
    EXPECT_EQ(u.ElemAssoc(2, e), e);
  }
}

// The kit's model, connectivity and library writes reach the writer with file type 14.
TEST(vis_SDRCLwt, KitWritesSelectTheUniversalWriter)
{
  TempDir dir;
  ErrorRecorder errors;
  UnvModel model(3, 1);
  const int tri[3] = {1, 2, 3};
  vis_ConnectSetTopology(model.c, 1, 2, 0, 0, 0);
  vis_ConnectSetElemNode(model.c, 1, tri);
  model.Attach();
  vis_Units* units = vis_UnitsBegin();
  // The units are attached to the model alone. That is why dataset 164 appears when the model is
  // written and is absent when the connectivity is.
  vis_ModelSetObject(model.m, 2640, units);
  const std::string missing = dir.File("none/m.unv");
  // The model: the writer's report, then the model's own with the writer's code.
  vis_ModelWrite(model.m, 14, missing.c_str());
  // The order is part of the check: the writer reports first, then the model repeats the code
  // under its own name without the system's message.
  ASSERT_EQ(errors.Count(), 2u);
  EXPECT_EQ(errors.All()[0], (Report{"vis_SDRCLwtWriteModel", 6,
                                     "path= " + missing + ": No such file or directory"}));
  EXPECT_EQ(errors.All()[1], (Report{"vis_ModelWrite", 6, "path= " + missing}));
  EXPECT_EQ(vis_ModelError(model.m), 6);
  const std::string full = dir.File("m.unv");
  vis_ModelWrite(model.m, 14, full.c_str());
  EXPECT_EQ(vis_ModelError(model.m), 0);
  std::vector<int> numbers;
  for (const UnvDataset& d : UnvDatasets(TempDir::Read(full))) numbers.push_back(d.number);
  EXPECT_EQ(numbers, (std::vector<int>{151, 164, 2411, 2412}));
  // The connectivity alone: header, nodes and elements; a failure keeps the writer's code
  // in the connectivity, with the writer's report only.
  const std::string mesh = dir.File("c.unv");
  vis_ConnectWrite(model.c, 14, mesh.c_str());
  EXPECT_EQ(vis_ConnectError(model.c), 0);
  numbers.clear();
  for (const UnvDataset& d : UnvDatasets(TempDir::Read(mesh))) numbers.push_back(d.number);
  EXPECT_EQ(numbers, (std::vector<int>{151, 2411, 2412}));
  // Drops the two reports from the model write, so the count below belongs to this call alone.
  errors.Clear();
  vis_ConnectWrite(model.c, 14, missing.c_str());
  EXPECT_EQ(errors.Count(), 1u);
  EXPECT_EQ(errors.Last(), (Report{"vis_SDRCLwtWriteModel", 6,
                                   "path= " + missing + ": No such file or directory"}));
  EXPECT_EQ(vis_ConnectError(model.c), 6);
  // The universal-file library opened for writing writes the model and a state into its
  // file, which it then reads like any other.
  const std::string lib = dir.File("lib.unv");
  {
    kittest::UnvOpen u;
    // The status has to be set before the file is opened, which is why this object is built
    // without a path and opened in a separate step.
    vdm_DataFunSetStatus(u.df, 2);
    u.Open(lib);
    ASSERT_EQ(vdm_DataFunError(u.df), 0);
    vdm_DataFunWriteModel(u.df, model.m);
    EXPECT_EQ(vdm_DataFunError(u.df), 0);
    vis_GridFun* gf = nullptr;
    vis_ModelGetObject(model.m, 2070, reinterpret_cast<void**>(&gf));
    vis_State* st = vis_StateBegin();
    vis_StateSetObject(st, 2070, gf);
    // Three entries with one value each, on the nodes: 1.5, 3 and 4.5 are set below.
    vis_StateDef(st, 3, 1, 0, 0);
    for (int i = 1; i <= 3; ++i) {
      const double v = 1.5 * i;
      vis_StateSetDatadv(st, i, &v);
    }
    vis_RProp* r = vis_RPropBegin();
    vis_RPropDef(r, 1, 0);
    vis_RPropSetType(r, 15);
    // These ids come back in the dataset name looked up at the end, TEMP.N:1:1.
    vis_RPropSetIds(r, 1, 1, 0);
    vdm_DataFunWriteState(u.df, r, st);
    EXPECT_EQ(vdm_DataFunError(u.df), 0);
    vis_RPropEnd(r);
    vis_StateEnd(st);
  }
  // Opened after the block above has ended the writing object, so the file is no longer in use by
  // it.
  kittest::UnvOpen back(lib);
  ASSERT_EQ(vdm_DataFunError(back.df), 0);
  EXPECT_EQ(back.Count(1), 3);
  EXPECT_EQ(back.Count(4), 1);
  EXPECT_GE(back.Find("TEMP.N:1:1"), 0);
  vis_UnitsEnd(units);
}

}  // namespace
