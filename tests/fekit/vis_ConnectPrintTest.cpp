// The text that vis_ConnectPrint writes, against golden texts.
#include "vis/vis_Connect.h"

#include <gtest/gtest.h>

#include <string>

#include "ConnectTestSupport.h"
#include "KitTestSupport.h"

namespace vis_connectprint_test {

using kittest::ConnectPtr;
using kittest::PrintCapture;

// The capture has to exist before the print call, and its text is copied into the result before
// the capture ends.
std::string Printed(vis_Connect* c)
{
  PrintCapture capture;
  vis_ConnectPrint(c);
  return capture.Text();
}

const char* const kHeaderEmpty =
    "\n Connect Object:\n ipre    = 2\n numnode = 0\n numedge = 0\n numface = 0\n"
    " numelem = 0\n ndim    = 0\n";

// A unit cube hexahedron over nodes 1..8.
void MakeHex(vis_Connect* c)
{
  vis_ConnectDef(c, 8, 1);
  for (int i = 0; i < 8; ++i) {
    // The bits of i give x, y and z, so node 6 (i = 5) lies at (1, 0, 1). NodeLines uses the same
    // rule, and the two must change together.
    const float x[3] = {float(i & 1), float((i >> 1) & 1), float(i >> 2)};
    vis_ConnectSetCoords(c, i + 1, x);
  }
  // Corners go around each layer, while the nodes are numbered row by row; hence 4 before 3 and 8
  // before 7.
  const int h[8] = {1, 2, 4, 3, 5, 6, 8, 7};
  vis_ConnectSetTopology(c, 1, 7, 0, 0, 0);
  vis_ConnectSetElemNode(c, 1, h);
}

std::string NodeLines(int from, int to)
{
  std::string out;
  char line[128];
  for (int i = from; i <= to; ++i) {
    const int k = i - 1;
    std::snprintf(line, sizeof line, "%8d %16e %16e %16e\n        featype= 1\n", i, double(k & 1),
                  double((k >> 1) & 1), double(k >> 2));
    out += line;
  }
  return out;
}

TEST(vis_ConnectPrint, NewObjectPrintsTheHeaderAndEmptySections)
{
  ConnectPtr c;
  EXPECT_EQ(Printed(c), std::string(kHeaderEmpty) + "element connectivity\nnode coordinates\n");
}

TEST(vis_ConnectPrint, HexahedronWithNamesFlagsAndKernel)
{
  ConnectPtr c;
  MakeHex(c);
  // The node list appears twice: first the node numbers, then the user ids. Without user ids the
  // second line repeats the numbers.
  const std::string hexLines =
      "       1 shape=  7, maxi,maxj,maxk=   0   0   0\n"
      "        featype= 1\n"
      "         1 2 4 3 5 6 8 7\n"
      "         1 2 4 3 5 6 8 7\n";
  const std::string header =
      "\n Connect Object:\n ipre    = 2\n numnode = 8\n numedge = 0\n numface = 0\n";
  EXPECT_EQ(Printed(c), header + " numelem = 1\n ndim    = 0\nelement connectivity\n" + hexLines +
                            "node coordinates\n" + NodeLines(1, 8));

  // External names from two values, an edge-flagged element, user ids and
  // the kernel lists.
  vis_ConnectSetElemAssoc(c, 31, 1, 0x64636261);
  vis_ConnectSetElemAssoc(c, 32, 1, 0x00676665);
  for (int v = 1; v <= 8; ++v) vis_ConnectSetNodeAssoc(c, VIS_USERID, v, 10 * v);
  // 0x10003 is 3 with bit 16 set. It prints as 65539 in the decimal columns and once more in
  // hexadecimal at the end of the line.
  vis_ConnectSetTopology(c, 2, 3, 3, 0x10003, 0);
  const int quad[16] = {1, 2, 4, 3, 1, 2, 4, 3, 1, 2, 4, 3, 1, 2, 4, 3};
  vis_ConnectSetElemNode(c, 2, quad);
  vis_ConnectSetElemEntAssoc(c, 34, SYS_EDGE, 2, 3, 12);
  vis_ConnectKernel(c, 0);
  const std::string text = Printed(c);
  EXPECT_NE(text.find("        extnamea,extnameb= abcdefg\n"), std::string::npos) << text;
  EXPECT_NE(text.find("       2 shape=  3, maxi,maxj,maxk=   3 65539   0, maxj= 10003\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("     edge= 3, geoedge= 12\n"), std::string::npos) << text;
  EXPECT_NE(text.find("         1 2 4 3 5 6 8 7\n         10 20 40 30 50 60 80 70\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("       8     1.000000e+00     1.000000e+00     1.000000e+00\n"
                      "        featype= 1\n        userid= 80\n"),
            std::string::npos)
      << text;
  const size_t kernel = text.find("node kernel\n");
  // Must stop the test here, because substr throws when it is given npos.
  ASSERT_NE(kernel, std::string::npos);
  // Each line gives a node and the elements that use it. The second element touches nodes 1 to 4
  // only, so nodes 5 to 8 list element 1 alone.
  EXPECT_EQ(text.substr(kernel),
            "node kernel\n       1 1 2\n       2 1 2\n       3 1 2\n"
            "       4 1 2\n       5 1\n       6 1\n       7 1\n       8 1\n");
}

TEST(vis_ConnectPrint, StoredNormalsAndTangentsFollowTheAssociations)
{
  ConnectPtr c;
  MakeHex(c);
  const float down[12] = {0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1};
  const float along[6] = {1, 0, 0, 1, 0, 0};
  vis_ConnectSetElemNorm(c, 1, 1, down);
  vis_ConnectSetElemTang(c, 1, 1, along);
  const std::string text = Printed(c);
  const std::string line = "               0.000000 0.000000 -1.000000\n";
  // One search covers everything from the feature type to the node list, so it checks the order of
  // the parts as well: normals, then tangents, then nodes.
  EXPECT_NE(
      text.find("        featype= 1\n         face= 1 node normals\n" + line + line + line + line +
                "         edge= 1 node tangents\n"
                "               1.000000 0.000000 0.000000\n"
                "               1.000000 0.000000 0.000000\n"
                "         1 2 4 3 5 6 8 7\n"),
      std::string::npos)
      << text;
}

TEST(vis_ConnectPrint, DynamicModeMarksDeletedEntities)
{
  ConnectPtr c;
  MakeHex(c);
  vis_ConnectMode(c, 1);
  // The element goes first, because it still uses node 2.
  vis_ConnectDelElem(c, 1);
  vis_ConnectDelNode(c, 2);
  const std::string text = Printed(c);
  EXPECT_NE(text.find("element connectivity\n       1 deleted\nnode coordinates\n"),
            std::string::npos)
      << text;
  // A deleted node keeps its number and its place: a single line stands between the full entries
  // of nodes 1 and 3, and nothing is renumbered.
  EXPECT_NE(text.find(NodeLines(1, 1) + "       2 deleted\n" + NodeLines(3, 3)), std::string::npos)
      << text;
  // The kernel section appears although this test never calls vis_ConnectKernel; switching to
  // dynamic mode is enough.
  EXPECT_NE(text.find("node kernel\n"), std::string::npos);
}

}  // namespace vis_connectprint_test
