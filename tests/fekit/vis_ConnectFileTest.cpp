// The native mesh file of the connectivity object (write, read, byte orders,
// damaged files), points and faces files, and the summary and listing.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ConnectTestSupport.h"
#include "KitTestSupport.h"
#include "MeshQuerySupport.h"
#include "TempDir.h"
#include "vis/vis_Connect.h"
#include "vis/vis_ConnectFile_p.h"

namespace {

using kittest::ConnectPtr;
using kittest::ErrorRecorder;
using kittest::MeshNodes;
using kittest::Report;
using kittest::TempDir;

// Two hexahedra side by side, a quadrilateral with edge flags and an empty
// gap element; user ids, several values of one association, edge and face
// values, part names and dimensions, and set parameters.
void connfile_Fill(vis_Connect* c, int ipre)
{
  vis_ConnectPre(c, ipre);
  vis_ConnectDemo(c, 1, 2.0f, 7, 3, 2, 2);
  const double moved[3] = {0.1, -1.0e-7, 123456.789};
  vis_ConnectSetCoordsdv(c, 5, moved);
  vis_ConnectSetTopology(c, 4, 3, 3, 1 << 17, 0);  // quadratic, edge 2 without its mid node
  const int quad[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  vis_ConnectSetElemNode(c, 4, quad);
  for (int i = 1; i <= 12; ++i) vis_ConnectSetNodeAssoc(c, 10, i, 100 + i);
  vis_ConnectSetNodeAssoc(c, 10, 7, 0);  // unset again: no record
  vis_ConnectSetElemAssoc(c, 2, 1, 5);
  vis_ConnectAddElemAssoc(c, 2, 1, 6);
  vis_ConnectAddElemAssoc(c, 2, 1, 7);
  vis_ConnectAddElemAssoc(c, 2, 1, 8);
  vis_ConnectSetElemEntAssoc(c, 3, SYS_EDGE, 2, 12, 44);
  vis_ConnectSetElemEntAssoc(c, 3, SYS_FACE, 1, 6, 55);
  vis_ConnectAddElemEntAssoc(c, 3, SYS_FACE, 1, 6, 56);
  const double tang[6] = {1, 0, 0, 0.5, 0.25, -0.125};
  vis_ConnectSetElemTangdv(c, 1, 3, tang);
  const double norm[12] = {0, 0, 1, 0, 0.1, 1, 0.2, 0, 1, 0, 0, -1};
  vis_ConnectSetElemNormdv(c, 2, 6, norm);
  vis_ConnectSetPartName(c, 3, std::string(80, 'n').c_str());
  vis_ConnectSetPartName(c, 9, "wing skin");
  const int ijk[3] = {3, 2, 2};
  vis_ConnectSetPartIJK(c, 3, ijk);
  vis_ConnectSetParami(c, 22, 1);
  vis_ConnectSetParami(c, 27, 2);
  vis_ConnectSetParamf(c, 16, 2.5e-3f);
  vis_ConnectSetParamf(c, 31, 0.75f);
}

std::vector<int> connfile_All(vis_Connect* c, int type, int index)
{
  int n = 0;
  std::vector<int> v(16, -1);
  vis_ConnectAllElemAssoc(c, type, index, &n, v.data());
  v.resize(size_t(n));
  return v;
}

// Write, read into a fresh object, write again: the same bytes, and the
// mesh survives.
TEST(vis_ConnectFile, NativeRoundTripIsByteIdentical)
{
  for (int type : {-1, -2})
    for (int ipre : {2, 4}) {
      SCOPED_TRACE(testing::Message() << "type " << type << " ipre " << ipre);
      TempDir dir;
      ConnectPtr a, b;
      connfile_Fill(a, ipre);
      vis_ConnectWrite(a, type, dir.File("a").c_str());
      ASSERT_EQ(vis_ConnectError(a), 0);
      vis_ConnectRead(b, type, dir.File("a").c_str());
      ASSERT_EQ(vis_ConnectError(b), 0);
      vis_ConnectWrite(b, type, dir.File("b").c_str());
      EXPECT_EQ(TempDir::Read(dir.File("a")), TempDir::Read(dir.File("b")));

      int shape, maxi, maxj, maxk, pre = 0, num = 0;
      vis_ConnectGetPre(b, &pre);
      EXPECT_EQ(pre, ipre);
      vis_ConnectTopology(b, 4, &shape, &maxi, &maxj, &maxk);
      EXPECT_EQ(maxj, 1 << 17);
      vis_ConnectElemNodeSize(b, 4, &num);
      EXPECT_EQ(num, 7);
      EXPECT_EQ(connfile_All(b, 2, 1), connfile_All(a, 2, 1));
      EXPECT_EQ(connfile_All(b, 2, 1).size(), 4u);
      int aid = -1;
      vis_ConnectElemEntAssoc(b, 3, SYS_EDGE, 2, 12, &aid);
      EXPECT_EQ(aid, 44);
      double n[12] = {0};
      int has = 0;
      vis_ConnectHasElemNorm(b, 2, 6, &has);
      EXPECT_EQ(has, 1);
      vis_ConnectElemNormdv(b, 2, 6, n);
      EXPECT_EQ(n[4], ipre == 4 ? 0.1 : double(0.1f));
      EXPECT_EQ(n[11], -1);
      vis_ConnectHasElemTang(b, 1, 3, &has);
      EXPECT_EQ(has, 1);
      vis_ConnectHasElemTang(b, 1, 2, &has);
      EXPECT_EQ(has, 0);
      char name[81] = "";
      vis_ConnectPartName(b, 3, name);
      EXPECT_EQ(std::string(name), std::string(80, 'n'));
      double x[3];
      const int five = 5;
      vis_ConnectCoordsdv(b, 1, &five, x);
      if (type == -2 && ipre == 4) {
        EXPECT_EQ(x[2], 123456.789);  // doubles kept exactly
      } else {
        EXPECT_NEAR(x[2], 123456.789, type == -1 ? 0.02 : 0.008);  // six fraction digits / float
      }
    }
}

TEST(vis_ConnectFile, EmptyObjectTextIsExact)
{
  TempDir dir;
  ConnectPtr c;
  vis_ConnectWrite(c, -1, dir.File("e").c_str());
  EXPECT_EQ(TempDir::Read(dir.File("e")),
            "1 0 0 2 444 0 0\n"
            "0 0 0 0 0 0 0 0\n"
            "1.000000e-04 1.000000e+00 0.000000e+00 0.000000e+00 0.000000e+00 0.000000e+00 "
            "0.000000e+00 0.000000e+00\n"
            // A new object holds the feature-type stores of nodes and elements.
            "1 0 0\n0 0 0\n4 0 0\n0 0 0\n0 0 0\n0 0\n0 0\n0 0\n0 0 0 0\n");
  ConnectPtr back;
  vis_ConnectRead(back, -1, dir.File("e").c_str());
  EXPECT_EQ(vis_ConnectError(back), 0);
  int n = -1;
  vis_ConnectNumber(back, SYS_NODE, &n);
  EXPECT_EQ(n, 0);
}

// A binary file of single precision without part names is all 4-byte words,
// so the other byte order is every word reversed.
TEST(vis_ConnectFile, BinaryOfOtherByteOrderReadsTheSame)
{
  TempDir dir;
  ConnectPtr a, b;
  vis_ConnectDemo(a, 2, 1.0f, 4, 3, 3, 2);
  vis_ConnectSetElemAssoc(a, 1, 3, 9);
  vis_ConnectWrite(a, -2, dir.File("le").c_str());
  std::string bytes = TempDir::Read(dir.File("le"));
  ASSERT_EQ(bytes.size() % 4, 0u);
  for (size_t i = 0; i < bytes.size(); i += 4)
    std::swap(bytes[i], bytes[i + 3]), std::swap(bytes[i + 1], bytes[i + 2]);
  dir.Write("be", bytes);
  vis_ConnectRead(b, -2, dir.File("be").c_str());
  ASSERT_EQ(vis_ConnectError(b), 0);
  vis_ConnectWrite(b, -2, dir.File("again").c_str());
  EXPECT_EQ(TempDir::Read(dir.File("again")), TempDir::Read(dir.File("le")));
}

// Every truncation of a valid file, and files whose counts or lengths do not
// fit, are format errors that leave the object as it was.
TEST(vis_ConnectFile, DamagedFilesLeaveNoPartialObject)
{
  TempDir dir{TempDir::InMemory{}};
  ConnectPtr src;
  connfile_Fill(src, 2);
  for (int type : {-1, -2}) {
    vis_ConnectWrite(src, type, dir.File("whole").c_str());
    const std::string whole = TempDir::Read(dir.File("whole"));
    ErrorRecorder quiet;
    for (size_t cut = 0; cut < whole.size(); cut += (cut < 64 ? 1 : 13)) {
      // A text file cut right after the last end record's last digit is whole.
      if (type == -1 && whole.compare(0, cut, whole, 0, whole.size() - 1) == 0) continue;
      dir.Write("cut", whole.substr(0, cut));
      ConnectPtr c;
      vis_ConnectDemo(c, 1, 1.0f, 2, 2, 2, 1);
      ErrorRecorder rec;
      vis_ConnectRead(c, type, dir.File("cut").c_str());
      ASSERT_EQ(vis_ConnectError(c), SYS_ERROR_FORMAT) << type << " cut at " << cut;
      EXPECT_EQ(rec.Last(), (Report{"vis_ConnectRead", SYS_ERROR_FORMAT, ""}));
      int n = 0;
      vis_ConnectNumber(c, SYS_NODE, &n);
      ASSERT_EQ(n, 4) << "cut at " << cut;
    }
  }

  const std::string head =
      "1 2 1 2 444 0 0\n0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n"
      "1 0 0 0\n2 1 0 0\n";
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"node count beyond the file", "1 2000000000 0 2 444 0 0\n0 0 0 0 0 0 0 0\n"},
      {"negative element count", "1 0 -1 2 444 0 0\n"},
      {"node index outside the count",
       "1 1 0 2 444 0 0\n0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n"
       "7 0 0 0\n0 0 0\n0 0\n0 0\n0 0\n0 0 0 0\n"},
      {"node count not that of the topology", head + "1 1 2 0 0 3\n1 2 1\n0 0 0\n"},
      {"association count 0", head + "1 1 2 0 0 2\n1 2\n1 0 10\n1 0 0\n0 0 0\n0 0 0\n"},
      {"association beyond its entity", head + "1 1 2 0 0 2\n1 2\n1 0 10\n3 0 1\n5\n0 0 0\n"},
      {"negative name length", head + "1 1 2 0 0 2\n1 2\n0 0 0\n0 0\n0 0\n4 -3\n"},
      {"name longer than the file", head + "1 1 2 0 0 2\n1 2\n0 0 0\n0 0\n0 0\n4 900\nab\n"},
      {"tangent of an edge the element lacks", head + "1 1 2 0 0 2\n1 2\n0 0 0\n1 2\n"},
      {"no end of the dimensions", head + "1 1 2 0 0 2\n1 2\n0 0 0\n0 0\n0 0\n0 0\n3 1 1\n"},
      {"a value that is no number", head + "1 1 x 0 0 2\n1 2\n"},
  };
  ErrorRecorder quiet;
  for (const Case& k : cases) {
    dir.Write("bad", k.text);
    ConnectPtr c;
    vis_ConnectRead(c, -1, dir.File("bad").c_str());
    EXPECT_EQ(vis_ConnectError(c), SYS_ERROR_FORMAT) << k.what;
    int n = -1;
    vis_ConnectNumber(c, SYS_NODE, &n);
    EXPECT_EQ(n, 0) << k.what;
  }
}

// The nodes an element lists must be nodes of the file, as node indices must:
// a number past them (or none at all) used to read as success, and near the
// int limit made the first adjacency build ask for gigabytes.
TEST(vis_ConnectFile, ElementNodesOutsideTheFileAreFormatErrors)
{
  TempDir dir;
  const std::string head = "0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n";
  const std::string nodes = "1 0 0 0\n2 1 0 0\n3 0 1 0\n";
  const std::string tail = "0 0 0\n0 0\n0 0\n0 0\n0 0 0 0\n";
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"node 7 of 3", "1 3 1 2 444 0 0\n" + head + nodes + "1 2 2 0 0 3\n1 2 7\n" + tail},
      {"node -2", "1 3 1 2 444 0 0\n" + head + nodes + "1 2 2 0 0 3\n1 -2 3\n" + tail},
      {"node 0", "1 3 1 2 444 0 0\n" + head + nodes + "1 1 2 0 0 2\n0 3\n" + tail},
      {"no nodes at all", "1 0 1 2 444 0 0\n" + head + "1 2 2 0 0 3\n1 2 2000000000\n" + tail},
  };
  ErrorRecorder rec;
  for (const Case& k : cases) {
    ConnectPtr c;
    vis_ConnectRead(c, -1, dir.Write("bad", k.text).c_str());
    EXPECT_EQ(vis_ConnectError(c), SYS_ERROR_FORMAT) << k.what;
    EXPECT_EQ(rec.Last(), (Report{"vis_ConnectRead", SYS_ERROR_FORMAT, ""})) << k.what;
    EXPECT_EQ(kittest::MeshCount(c, SYS_ELEM), 0) << k.what;
  }
  // The same file with node 3 in place of 7 reads.
  ConnectPtr c;
  vis_ConnectRead(
      c, -1,
      dir.Write("good", cases[0].text.replace(cases[0].text.find("1 2 7"), 5, "1 2 3")).c_str());
  EXPECT_EQ(vis_ConnectError(c), 0);
  EXPECT_EQ(MeshNodes(c, 1), (std::vector<int>{1, 2, 3}));
}

TEST(vis_ConnectFile, OldVersionEndsAfterAssociations)
{
  TempDir dir;
  // Version 409: whatever follows the associations is not read.
  dir.Write("old",
            "1 1 0 2 409 0 0\n0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n1 1 2 3\n0 0 0\n"
            "7 12\nnot read\n");
  ConnectPtr c;
  vis_ConnectRead(c, -1, dir.File("old").c_str());
  EXPECT_EQ(vis_ConnectError(c), 0);
  int num = -1;
  vis_ConnectNumPartName(c, &num);
  EXPECT_EQ(num, 0);
  // A file that is not native at all, and one that cannot be opened.
  ErrorRecorder rec;
  dir.Write("stl", "solid x\n");
  vis_ConnectRead(c, -1, dir.File("stl").c_str());
  EXPECT_EQ(vis_ConnectError(c), SYS_ERROR_FORMAT);
  vis_ConnectRead(c, -2, dir.File("missing").c_str());
  EXPECT_EQ(vis_ConnectError(c), SYS_ERROR_FILE);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectRead", SYS_ERROR_FILE, ""}));
  vis_ConnectRead(c, -3, dir.File("stl").c_str());
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectRead", SYS_ERROR_ENUM, "type= -3"}));
}

// Integers of a text file as the C library's "%d" takes them: signs,
// leading zeros and the top of the int range; one past it is no number.
TEST(vis_ConnectFile, TextIntegersAtTheLimits)
{
  TempDir dir;
  const struct {
    const char* text;
    bool ok;
    int value;
  } cases[] = {
      {"7", true, 7},
      {"-0", true, 0},
      {"+7", true, 7},
      {"0007", true, 7},
      {"123456789", true, 123456789},
      {"1234567890", true, 1234567890},
      {"2147483647", true, 2147483647},
      {"0000000002147483647", true, 2147483647},
      {"2147483648", false, 0},
      {"99999999999", false, 0},
      {"x", false, 0},
  };
  for (const auto& k : cases) {
    // One node whose association 10 holds the value.
    dir.Write("v", std::string("1 1 0 2 409 0 0\n0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n1 1 2 3\n"
                               "1 0 10\n1 0 1\n") +
                       k.text + "\n0 0 0\n0 0 0\n");
    ConnectPtr c;
    ErrorRecorder rec;
    vis_ConnectRead(c, -1, dir.File("v").c_str());
    EXPECT_EQ(vis_ConnectError(c), k.ok ? 0 : SYS_ERROR_FORMAT) << k.text;
    if (!k.ok) continue;
    const int one = 1;
    int v = 0;
    vis_ConnectNodeAssoc(c, 10, 1, &one, &v);
    EXPECT_EQ(v, k.value) << k.text;
  }
}

// A process locale with a decimal comma changes neither what is written nor
// what is read.
TEST(vis_ConnectFile, TextIgnoresTheProcessLocale)
{
  TempDir dir;
  ConnectPtr a;
  connfile_Fill(a, 4);
  vis_ConnectWrite(a, -1, dir.File("c").c_str());
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8"))
    GTEST_SKIP() << "no locale with a decimal comma";
  ConnectPtr b;
  vis_ConnectWrite(a, -1, dir.File("comma").c_str());
  vis_ConnectRead(b, -1, dir.File("c").c_str());
  vis_ConnectWrite(b, -1, dir.File("back").c_str());
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(TempDir::Read(dir.File("comma")), TempDir::Read(dir.File("c")));
  EXPECT_EQ(TempDir::Read(dir.File("back")), TempDir::Read(dir.File("c")));
}

TEST(vis_ConnectFile, PointsAndFaces)
{
  TempDir dir;
  const std::string stem = dir.File("pf");
  ConnectPtr quad;
  vis_ConnectDemo(quad, 1, 1.0f, 3, 2, 2, 1);
  vis_ConnectWrite(quad, -10, stem.c_str());
  ASSERT_EQ(vis_ConnectError(quad), 0);
  EXPECT_EQ(TempDir::Read(stem + ".faces"), "1\n 4 1 2 4 3 0 0 0\n");
  EXPECT_EQ(TempDir::Read(stem + ".points"),
            "4\n 0.000000e+00 0.000000e+00 0.000000e+00 0\n 1.000000e+00 0.000000e+00 "
            "0.000000e+00 0\n 0.000000e+00 1.000000e+00 0.000000e+00 0\n 1.000000e+00 "
            "1.000000e+00 0.000000e+00 0\n");
  // Read back: the quadrilateral keeps its four corners.
  ConnectPtr back;
  vis_ConnectRead(back, -10, stem.c_str());
  int shape, maxi, maxj, maxk, n = 0, nodes[4];
  vis_ConnectTopology(back, 1, &shape, &maxi, &maxj, &maxk);
  vis_ConnectElemNode(back, 1, &n, nodes);
  EXPECT_EQ(shape, 3);
  EXPECT_EQ(std::vector<int>(nodes, nodes + n), (std::vector<int>{1, 2, 4, 3}));

  // A quadratic triangle gives its corners, which its list holds first.
  ConnectPtr six;
  vis_ConnectSetTopology(six, 1, 2, 3, 0, 0);
  const int list[6] = {11, 12, 13, 14, 15, 16};
  vis_ConnectSetElemNode(six, 1, list);
  vis_ConnectWrite(six, -10, stem.c_str());
  EXPECT_EQ(TempDir::Read(stem + ".faces"), "1\n 3 11 12 13 0 0 0 0\n");

  // A line cannot be a face: nothing is written.
  ConnectPtr line;
  vis_ConnectDemo(line, 1, 1.0f, 1, 3, 1, 1);
  ErrorRecorder rec;
  vis_ConnectWrite(line, -10, dir.File("line").c_str());
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectWrite", SYS_ERROR_OPERATION, "id= 1"}));
  EXPECT_TRUE(TempDir::Read(dir.File("line.points")).empty());

  ConnectPtr none;
  vis_ConnectWrite(none, -10, stem.c_str());
  EXPECT_EQ(TempDir::Read(stem + ".faces"), "0\n");

  // File names are as long as the caller makes them.
  std::string deep = dir.Path();
  for (int k = 0; k < 4; ++k) {
    deep += "/" + std::string(90, char('a' + k));
    std::filesystem::create_directory(deep);
  }
  deep += "/mesh";
  ASSERT_GT(deep.size(), 300u);
  vis_ConnectWrite(quad, -10, deep.c_str());
  ConnectPtr far;
  vis_ConnectRead(far, -10, deep.c_str());
  EXPECT_EQ(vis_ConnectError(far), 0);
  EXPECT_EQ(MeshNodes(far, 1), (std::vector<int>{1, 2, 4, 3}));
}

TEST(vis_ConnectFile, SummaryAndListing)
{
  TempDir dir;
  ConnectPtr c;
  const float x[4][3] = {{0, 0, 0}, {2, 1, 0}, {2, -1, 5}, {1, 1, -5}};
  for (int i = 0; i < 4; ++i) vis_ConnectSetCoords(c, i + 1, x[i]);
  vis_ConnectSetNodeAssoc(c, 10, 2, 20);
  vis_ConnectSetNodeAssoc(c, 10, 3, 30);
  vis_ConnectSetNodeAssoc(c, 4, 3, 2);
  vis_ConnectSetTopology(c, 1, 4, 3, 0, 0);  // ten nodes: two listing lines
  const int ten[10] = {1, 2, 3, 4, 1, 2, 3, 4, 1, 2};
  vis_ConnectSetElemNode(c, 1, ten);
  vis_ConnectSetElemAssoc(c, 1, 1, 7);
  const std::string log = dir.File("log");
  vis_ConnectWrite(c, -16, log.c_str());
  vis_ConnectWrite(c, -16, log.c_str());
  const std::string summary =
      "Node Summary\nNumber of nodes= 4\nCoordinate Extent\n"
      "          Minimum  Node Id       Maximum  Node Id\n"
      "   x  0.00000e+00        0   2.00000e+00       20\n"
      "   y -1.00000e+00       30   1.00000e+00       20\n"
      "   z -5.00000e+00        0   5.00000e+00       30\n"
      "\nElem Summary\nNumber of elems= 1\n\n";
  EXPECT_EQ(TempDir::Read(log), summary + summary);

  vis_ConnectWrite(c, -17, dir.File("list").c_str());
  EXPECT_EQ(TempDir::Read(dir.File("list")),
            "Node Listing\n Node Id     CId            x           y           z\n"
            "       0       0  0.00000e+00  0.00000e+00  0.00000e+00\n"
            "      20       0  2.00000e+00  1.00000e+00  0.00000e+00\n"
            "      30       2  2.00000e+00 -1.00000e+00  5.00000e+00\n"
            "       0       0  1.00000e+00  1.00000e+00 -5.00000e+00\n"
            "\nElem Listing\n Elem Id     PId  Connectivity\n"
            "       1       7       1       2       3       4       1       2       3       4\n"
            "       1       2\n\n");

  ErrorRecorder rec;
  vis_ConnectWrite(c, -16, dir.File("no/such/dir").c_str());
  EXPECT_EQ(rec.Last(),
            (Report{"vis_ConnectWrite", SYS_ERROR_FILE,
                    "pathname= " + dir.File("no/such/dir") + ": No such file or directory"}));
  // Fluent case files come only from a model.
  vis_ConnectWrite(c, 21, log.c_str());
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectWrite", SYS_ERROR_ENUM, "type= 21"}));
}

}  // namespace

// The native reader takes a file through a window of 1 MiB: records, long
// numbers and part names that run across the window's end read as they do
// from a small file.
TEST(vis_ConnectFile, NativeFilesLargerThanTheReadWindow)
{
  TempDir dir;
  // A mesh over many windows of 4 KiB reads back whole (the default window
  // is crossed by the long number and the part name below).
  for (int type : {-1, -2}) {
    SCOPED_TRACE(type);
    ConnectPtr a, b;
    vis_ConnectDemo(a, 1, 1.0f, 7, 9, 9, 9);  // 512 hexahedra
    vis_ConnectWrite(a, type, dir.File("big").c_str());
    size_t& readWindow = vis_connectfile::ReadWindow();
    const size_t saved = readWindow;
    readWindow = 4096;
    vis_ConnectRead(b, type, dir.File("big").c_str());
    readWindow = saved;
    ASSERT_EQ(vis_ConnectError(b), 0);
    const std::string big = TempDir::Read(dir.File("big"));
    EXPECT_GT(big.size(), 8 * 4096u);
    vis_ConnectWrite(b, type, dir.File("again").c_str());
    EXPECT_EQ(big, TempDir::Read(dir.File("again")));
  }

  // Every record of the full test mesh across a window's end: a window of
  // 16 bytes reads what the default one reads.
  for (int type : {-1, -2})
    for (int ipre : {2, 4}) {
      SCOPED_TRACE(testing::Message() << "type " << type << " ipre " << ipre);
      ConnectPtr a, b;
      connfile_Fill(a, ipre);
      vis_ConnectWrite(a, type, dir.File("full").c_str());
      size_t& readWindow = vis_connectfile::ReadWindow();
      const size_t saved = readWindow;
      readWindow = 16;
      vis_ConnectRead(b, type, dir.File("full").c_str());
      readWindow = saved;
      ASSERT_EQ(vis_ConnectError(b), 0);
      vis_ConnectWrite(b, type, dir.File("again").c_str());
      EXPECT_EQ(TempDir::Read(dir.File("full")), TempDir::Read(dir.File("again")));
    }

  const size_t window = size_t(1) << 20;
  // A coordinate of 3,007 characters that begins 1,000 bytes before the
  // window's end.
  std::string text = "1 1 0 4 409 0 0\n0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n1 ";
  text.append(window - 1000 - text.size(), ' ');
  text += std::string(3000, '0') + "1.5e+01 -0 2\n0 0 0\n";
  dir.Write("long", text);
  ConnectPtr c;
  vis_ConnectRead(c, -1, dir.File("long").c_str());
  ASSERT_EQ(vis_ConnectError(c), 0);
  const int one = 1;
  double x[3] = {0, 0, 0};
  vis_ConnectCoordsdv(c, 1, &one, x);
  EXPECT_EQ(x[0], 15.0);
  EXPECT_EQ(x[2], 2.0);

  // A part name whose 80 characters begin 40 bytes before the window's end.
  text = "1 1 0 2 444 0 0\n0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n1 0 0 0\n0 0 0\n0 0\n0 0\n";
  const std::string head = "7 80\n";
  text.append(window - 40 - head.size() - text.size(), ' ');
  const std::string name = "wing " + std::string(71, 'w') + " tip";
  text += head + name + "\n0 0\n0 0 0 0\n";
  dir.Write("name", text);
  ConnectPtr d;
  vis_ConnectRead(d, -1, dir.File("name").c_str());
  ASSERT_EQ(vis_ConnectError(d), 0);
  char got[81] = "";
  vis_ConnectPartName(d, 7, got);
  EXPECT_EQ(std::string(got), name);
}
