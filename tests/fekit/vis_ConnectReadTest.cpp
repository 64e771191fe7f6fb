// Mesh files of other origin read into the connectivity object: STL text and
// binary, OBJ, points and faces, ".noboite", the triangle surface file and
// ".node"/".ele" pairs. The files are written here, by hand or by a small
// writer laid out as the formats describe.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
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
using kittest::MeshCount;
using kittest::MeshNodes;
using kittest::MeshXyz;
using kittest::Report;
using kittest::TempDir;

// A binary STL file of the given triangles (9 floats each), in the machine's
// byte order or the other.
std::string connread_BinaryStl(const std::vector<std::vector<float>>& tris, bool swap)
{
  std::string out(80, ' ');
  auto word = [&](uint32_t u) {
    if (swap) u = __builtin_bswap32(u);
    out.append(reinterpret_cast<const char*>(&u), 4);
  };
  word(uint32_t(tris.size()));
  for (const auto& t : tris) {
    for (int k = 0; k < 3; ++k) word(0);  // normal
    for (float f : t) {
      uint32_t u;
      std::memcpy(&u, &f, 4);
      word(u);
    }
    out.append(2, '\0');
  }
  return out;
}

const std::vector<std::vector<float>> kTwoFacets = {{0, 0, 0, 1, 0, 0, 1, 1, 0},
                                                    {0, 0, 0, 1, 1, 0, 0, 1, 0}};

TEST(vis_ConnectRead, StlTextFansLoopsAndMergesSharedVertices)
{
  TempDir dir;
  const std::string text =
      "solid demo\n"
      "  facet normal 0 0 1\n    outer loop\n"
      "      vertex 0 0 0\n      vertex 1 0 0\n      vertex 1 1 0\n      vertex 0 1 0\n"
      "    endloop\n  endfacet\n"
      "  FACET NORMAL 0 0 1\n    OUTER LOOP\n"
      "      VERTEX 1 0 0\n\n      VERTEX 2 0 0\n      VERTEX 1 1 0\n"
      "    ENDLOOP\n  ENDFACET\n"
      "endsolid demo\n";
  ConnectPtr c;
  vis_ConnectSetParamf(c, 16, 0.5f);
  vis_ConnectRead(c, -4, dir.Write("a.stl", text).c_str());
  ASSERT_EQ(vis_ConnectError(c), 0);
  // Seven vertices, two of them repeated: five nodes, three triangles.
  EXPECT_EQ(MeshCount(c, SYS_NODE), 5);
  EXPECT_EQ(MeshCount(c, SYS_ELEM), 3);
  EXPECT_EQ(MeshNodes(c, 1), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(MeshNodes(c, 2), (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(MeshNodes(c, 3), (std::vector<int>{2, 5, 3}));
  EXPECT_EQ(MeshXyz(c, 5), (std::vector<float>{2, 0, 0}));

  // The merge tolerance is 1e-7 of the diagonal (1000 here), not the
  // object's own: 9e-5 apart merge, 2e-4 apart do not.
  ConnectPtr far;
  vis_ConnectSetParamf(far, 16, 0.25f);
  const std::string near =
      "solid\nouter loop\nvertex 0 0 0\nvertex 1000 0 0\nvertex 0 0.0002 0\nendloop\n"
      "outer loop\nvertex 0 0 0.00009\nvertex 1000 0 0\nvertex 0 0 0.0003\nendloop\nendsolid\n";
  vis_ConnectRead(far, -4, dir.Write("b.stl", near).c_str());
  EXPECT_EQ(MeshCount(far, SYS_NODE), 4);
  EXPECT_EQ(MeshNodes(far, 2), (std::vector<int>{1, 2, 4}));
  ErrorRecorder rec;
  vis_ConnectRead(c, -4, dir.Write("bad.stl", "solid\nvertx 1 2 3\n").c_str());
  EXPECT_EQ(vis_ConnectError(c), SYS_ERROR_FORMAT);
}

TEST(vis_ConnectRead, StlBinaryEitherOrderAndUnderTheTextCode)
{
  TempDir dir;
  for (int type : {-5, -4})
    for (bool swap : {false, true}) {
      SCOPED_TRACE(testing::Message() << type << " swap " << swap);
      ConnectPtr c;
      vis_ConnectRead(c, type, dir.Write("b.stl", connread_BinaryStl(kTwoFacets, swap)).c_str());
      ASSERT_EQ(vis_ConnectError(c), 0);
      EXPECT_EQ(MeshCount(c, SYS_NODE), 4);
      EXPECT_EQ(MeshCount(c, SYS_ELEM), 2);
      EXPECT_EQ(MeshNodes(c, 1), (std::vector<int>{1, 2, 3}));
      EXPECT_EQ(MeshNodes(c, 2), (std::vector<int>{1, 3, 4}));
      EXPECT_EQ(MeshXyz(c, 4), (std::vector<float>{0, 1, 0}));
    }
  // A repeated vertex takes the node of its first occurrence: (0.9, 0, 0)
  // merges into the origin (tolerance 1 over a diagonal of 1e7), and so does
  // its repeat, although (1.5, 0, 0), kept in between, lies nearer to it.
  {
    const std::vector<std::vector<float>> tris = {{0, 0, 0, 1e7f, 0, 0, 0, 100, 0},
                                                  {0.9f, 0, 0, 1.5f, 0, 0, 0, 200, 0},
                                                  {0.9f, 0, 0, 1.5f, 0, 0, 0, 100, 0}};
    ConnectPtr c;
    vis_ConnectRead(c, -5, dir.Write("near.stl", connread_BinaryStl(tris, false)).c_str());
    ASSERT_EQ(vis_ConnectError(c), 0);
    EXPECT_EQ(MeshCount(c, SYS_NODE), 5);
    EXPECT_EQ(MeshNodes(c, 2), (std::vector<int>{1, 4, 5}));
    EXPECT_EQ(MeshNodes(c, 3), (std::vector<int>{1, 4, 3}));
  }
  // A short file keeps what it read, unmerged, and is a format error.
  std::string cut = connread_BinaryStl(kTwoFacets, false);
  cut.resize(cut.size() - 10);
  ConnectPtr c;
  ErrorRecorder rec;
  vis_ConnectRead(c, -5, dir.Write("cut.stl", cut).c_str());
  EXPECT_EQ(vis_ConnectError(c), SYS_ERROR_FORMAT);
  EXPECT_EQ(MeshCount(c, SYS_NODE), 3);
  EXPECT_EQ(MeshCount(c, SYS_ELEM), 1);
  vis_ConnectRead(c, -5, dir.Write("tiny.stl", "solid").c_str());
  EXPECT_EQ(vis_ConnectError(c), SYS_ERROR_FORMAT);
}

// Soups whose corners are drawn from a few points, repeated exactly or moved
// by up to one and a half times the tolerance, numbered against the rule worked
// out by brute force: a corner takes the node of the lowest earlier kept corner
// whose coordinates each lie within the tolerance, else a new node. No two
// coordinates differ by nearly the tolerance, so rounding decides nothing.
TEST(vis_ConnectRead, StlMergeNumbersLikeTheLowestKeptCornerWithinTolerance)
{
  TempDir dir;
  std::mt19937 rng(7);
  const float moves[] = {0, 0.03f, -0.03f, 0.08f, -0.08f, 0.15f, -0.15f};
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    // Two far corners fix the diagonal at about 1e6: tolerance about 0.1.
    std::vector<float> xyz = {0, 0, 0, 1e6f, 0, 0, 0, 10, 0};
    std::uniform_int_distribution<int> pick(0, 11), move(0, 6);
    for (int t = 1; t < 120; ++t)
      for (int k = 0; k < 3; ++k) {
        const int b = pick(rng);
        const bool exact = rng() % 2 == 0;
        for (int a = 0; a < 3; ++a)
          xyz.push_back(float((b >> a) & 1) + 1.0f + (exact ? 0.0f : moves[move(rng)]));
      }
    const size_t n = xyz.size() / 3;
    const float diag = std::sqrt(1e6f * 1e6f + 10.0f * 10.0f + 0.0f);
    const float tol = float(1.0e-7 * double(diag));
    std::vector<int> want(n), kept;
    int count = 0;
    for (size_t i = 0; i < n; ++i) {
      int best = -1;
      for (int j : kept) {
        bool near = true;
        for (int a = 0; a < 3; ++a)
          near = near && std::fabs(xyz[i * 3 + size_t(a)] - xyz[size_t(j) * 3 + size_t(a)]) <= tol;
        if (near) {
          best = j;
          break;  // kept in order: the first found is the lowest
        }
      }
      if (best >= 0) {
        want[i] = want[size_t(best)];
      } else {
        want[i] = ++count;
        kept.push_back(int(i));
      }
    }
    std::vector<std::vector<float>> tris;
    for (size_t t = 0; t < n / 3; ++t)
      tris.emplace_back(xyz.begin() + long(t * 9), xyz.begin() + long(t * 9 + 9));
    ConnectPtr c;
    vis_ConnectRead(c, -5, dir.Write("soup.stl", connread_BinaryStl(tris, false)).c_str());
    ASSERT_EQ(vis_ConnectError(c), 0);
    ASSERT_EQ(MeshCount(c, SYS_NODE), count);
    for (size_t t = 0; t < n / 3; ++t)
      ASSERT_EQ(MeshNodes(c, int(t + 1)),
                (std::vector<int>{want[t * 3], want[t * 3 + 1], want[t * 3 + 2]}))
          << "triangle " << t + 1;
  }
}

// Many more distinct corners than the merge keeps at hand, repeated far
// apart in the file and in an order unlike their first occurrence: every
// corner within a few hundredths of a lattice point takes the number of the
// lattice point's first corner (distinct lattice points lie three units
// apart, the tolerance is about 0.1, so that each cell the merge searches
// holds corners of about ten lattice points); a corner that is not finite
// takes a number of its own.
TEST(vis_ConnectRead, StlMergeOfManyCornersRepeatedFarApart)
{
  TempDir dir;
  std::mt19937 rng(11);
  const int side = 30;  // 27,000 lattice points, 90,000 corners
  std::uniform_int_distribution<int> lattice(0, side * side * side - 1), wobble(-3, 3);
  std::vector<float> xyz = {0, 0, 0, 1e6f, 0, 0, 0, 10, 0};
  std::vector<int> want = {1, 2, 3};
  std::vector<int> number(size_t(side) * side * side, 0);
  int count = 3;
  for (int t = 1; t < 30000; ++t)
    for (int k = 0; k < 3; ++k) {
      if (rng() % 5000 == 0) {
        xyz.insert(xyz.end(), {std::nanf(""), 1, 2});
        want.push_back(++count);
        continue;
      }
      const int q = lattice(rng);
      const int at[3] = {q % side, q / side % side, q / side / side};
      // Moved by 41, the lattice stays clear of the corners above.
      for (int a : at) xyz.push_back(float(3 * a + 41) + 0.01f * float(wobble(rng)));
      int& n = number[size_t(q)];
      if (n == 0) n = ++count;
      want.push_back(n);
    }
  std::vector<std::vector<float>> tris;
  for (size_t t = 0; t < xyz.size() / 9; ++t)
    tris.emplace_back(xyz.begin() + long(t * 9), xyz.begin() + long(t * 9 + 9));
  // Either byte order, through the usual read window and through one that
  // records straddle.
  size_t& readWindow = vis_connectfile::ReadWindow();
  const size_t saved = readWindow;
  for (size_t window : {saved, size_t(37)})
    for (bool swap : {false, true}) {
      SCOPED_TRACE(testing::Message() << "window " << window << " swap " << swap);
      readWindow = window;
      ConnectPtr c;
      vis_ConnectRead(c, -5, dir.Write("far.stl", connread_BinaryStl(tris, swap)).c_str());
      readWindow = saved;
      ASSERT_EQ(vis_ConnectError(c), 0);
      ASSERT_EQ(MeshCount(c, SYS_NODE), count);
      ASSERT_EQ(MeshCount(c, SYS_ELEM), int(tris.size()));
      for (size_t t = 0; t < tris.size(); ++t)
        ASSERT_EQ(MeshNodes(c, int(t + 1)),
                  (std::vector<int>{want[t * 3], want[t * 3 + 1], want[t * 3 + 2]}))
            << "triangle " << t + 1;
      EXPECT_EQ(MeshXyz(c, want[3]), (std::vector<float>{xyz[9], xyz[10], xyz[11]}));
    }
}

// A binary file cut at any length keeps the whole triangles before the cut,
// unmerged, and is a format error; the whole file reads merged.
TEST(vis_ConnectRead, StlBinaryCutAtEveryLength)
{
  TempDir dir{TempDir::InMemory{}};
  const std::vector<std::vector<float>> tris = {
      {0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 0, 1, 1, 0, 0, 1, 0}, {1, 1, 0, 0, 1, 0, 0, 0, 0}};
  const std::string whole = connread_BinaryStl(tris, true);
  ErrorRecorder quiet;
  for (size_t cut = 0; cut <= whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    ConnectPtr c;
    vis_ConnectRead(c, -5, dir.Write("cut.stl", whole.substr(0, cut)).c_str());
    const int kept = cut < 84 ? 0 : int((cut - 84) / 50);
    EXPECT_EQ(vis_ConnectError(c), cut == whole.size() ? 0 : SYS_ERROR_FORMAT);
    EXPECT_EQ(MeshCount(c, SYS_ELEM), kept);
    EXPECT_EQ(MeshCount(c, SYS_NODE), kept == 3 ? 4 : 3 * kept);
  }
}

TEST(vis_ConnectRead, ObjFacesLinesPointsAndCountingBack)
{
  TempDir dir;
  const std::string text =
      "# a comment\n"
      "mtllib x.mtl\n"
      "o thing\n"
      "v 0 0 0\nv 1 0 0\nv 1 1 0\n"
      "f -3 -2 -1\n"
      "v 0 1 0 1.0\n"
      "vt 0.5 0.5\n"
      "vn 0 0 1\n"
      "usemtl red\n"
      "s off\n"
      "f 1/1/1 2//1 3/1 4/1/-1\n"
      "l 1 2/7 3\n"
      "p 4 1\n";
  ConnectPtr c;
  vis_ConnectRead(c, -6, dir.Write("a.obj", text).c_str());
  ASSERT_EQ(vis_ConnectError(c), 0);
  EXPECT_EQ(MeshCount(c, SYS_NODE), 4);
  ASSERT_EQ(MeshCount(c, SYS_ELEM), 7);
  const std::vector<std::vector<int>> lists = {{1, 2, 3}, {1, 2, 3}, {1, 3, 4}, {1, 2},
                                               {2, 3},    {4},       {1}};
  const int shapes[7] = {2, 2, 2, 1, 1, 0, 0};
  for (int e = 1; e <= 7; ++e) {
    int shape, maxi, maxj, maxk;
    vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
    EXPECT_EQ(shape, shapes[e - 1]) << e;
    EXPECT_EQ(MeshNodes(c, e), lists[size_t(e - 1)]) << e;
  }
  EXPECT_EQ(MeshXyz(c, 4), (std::vector<float>{0, 1, 0}));
  // Corner normals: none given on the first face, normal 1 (counted back
  // from the end as -1 too) on the others.
  double n[9];
  vis_ConnectElemNormdv(c, 1, 1, n);
  EXPECT_EQ(std::vector<double>(n, n + 9), std::vector<double>(9, 0));
  vis_ConnectElemNormdv(c, 3, 1, n);
  EXPECT_EQ(std::vector<double>(n, n + 9), (std::vector<double>{0, 0, 1, 0, 0, 0, 0, 0, 1}));
  // Without normal lines, no normals are stored.
  ConnectPtr plain;
  vis_ConnectRead(plain, -6, dir.Write("p.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1//1 2 3\n").c_str());
  int has = -1;
  vis_ConnectHasElemNorm(plain, 0, 0, &has);
  EXPECT_EQ(has, 0);
  ErrorRecorder rec;
  vis_ConnectRead(c, -6, dir.File("none.obj").c_str());
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectRead", SYS_ERROR_FILE, ""}));
}

TEST(vis_ConnectRead, NodeAndElementFiles)
{
  TempDir dir;
  std::filesystem::create_directory(dir.File("run.node.d"));
  // Dimension 2 (z = 0), comments, blank lines, attributes and markers.
  dir.Write("run.node.d/m.node",
            "# nodes\n6 2 1 1\n1 0 0 7 1\n2 2 0 7 1\n3 0 2 7 1\n\n4 1 0 7 0\n5 1 1 7 0\n"
            "6 0 1 7 0\n# end\n");
  dir.Write("run.node.d/m.ele",
            "1 6 0\n# six nodes: corners, then opposite mid-sides\n"
            "1 1 2 3 5 6 4\n");
  dir.Write("run.ele", "this companion must not be chosen\n");
  ConnectPtr c;
  vis_ConnectRead(c, -20, dir.File("run.node.d/m.node").c_str());
  ASSERT_EQ(vis_ConnectError(c), 0);
  EXPECT_EQ(MeshXyz(c, 2), (std::vector<float>{2, 0, 0}));
  int shape, maxi, maxj, maxk;
  vis_ConnectTopology(c, 1, &shape, &maxi, &maxj, &maxk);
  EXPECT_EQ((std::vector<int>{shape, maxi, maxj, maxk}), (std::vector<int>{2, 3, 3, 3}));
  // a b c d e f -> a f b e d c
  EXPECT_EQ(MeshNodes(c, 1), (std::vector<int>{1, 4, 2, 6, 5, 3}));

  ConnectPtr t;
  dir.Write("tet.node", "4 3 0 0\n1 0 0 0\n2 1 0 0\n3 0 1 0\n4 0 0 1\n");
  dir.Write("tet.ele", "1 4 0\n1 1 2 3 4\n");
  vis_ConnectRead(t, -20, dir.File("tet.node").c_str());
  EXPECT_EQ(MeshNodes(t, 1), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(MeshXyz(t, 4), (std::vector<float>{0, 0, 1}));

  ErrorRecorder rec;
  struct Case {
    const char* file;
    const char* text;
    int code;
  } cases[] = {
      {"plain.txt", "1 2 0 0\n1 0 0\n", SYS_ERROR_FILE},        // no ".node" suffix
      {"short.node", "1 2\n1 0 0\n", SYS_ERROR_FILE},           // header of two values
      {"lonely.node", "1 2 0 0\n1 0 0\n", SYS_ERROR_FILE},      // no ".ele" beside it
      {"words.node", "1 2 0 0\n1 zero 0\n", SYS_ERROR_FORMAT},  // a coordinate that is no number
  };
  for (const Case& k : cases) {
    ConnectPtr e;
    vis_ConnectRead(e, -20, dir.Write(k.file, k.text).c_str());
    EXPECT_EQ(vis_ConnectError(e), k.code) << k.file;
  }
}

TEST(vis_ConnectRead, PointsFacesNoboiteAndTriangleSurface)
{
  TempDir dir;
  dir.Write("pf.points", "4\n 0 0 0 0\n 1 0 0 0\n 1 1 0 0\n 0 1 0 0\n");
  dir.Write("pf.faces", "2\n 4 1 2 3 4 0 0 0\n 3 1 2 3 0 0 0 0\n");
  ConnectPtr pf;
  vis_ConnectRead(pf, -10, dir.File("pf").c_str());
  ASSERT_EQ(vis_ConnectError(pf), 0);
  EXPECT_EQ(MeshNodes(pf, 1), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(MeshNodes(pf, 2), (std::vector<int>{1, 2, 3}));

  // Element values in lines of up to 20, coordinates from the next line on.
  dir.Write("box.noboite", "2 5 0 ignored\n1 2 3 4 2 3 4 5 99\n0 0 0 1 0 0 0 1 0\n0 0 1 1 1 1\n");
  ConnectPtr nb;
  vis_ConnectRead(nb, -11, dir.File("box").c_str());
  ASSERT_EQ(vis_ConnectError(nb), 0);
  EXPECT_EQ(MeshNodes(nb, 2), (std::vector<int>{2, 3, 4, 5}));
  EXPECT_EQ(MeshXyz(nb, 5), (std::vector<float>{1, 1, 1}));
  ErrorRecorder rec;
  ConnectPtr shortnb;
  dir.Write("s.noboite", "2 5 0\n1 2 3 4\n");
  vis_ConnectRead(shortnb, -11, dir.File("s").c_str());
  EXPECT_EQ(vis_ConnectError(shortnb), SYS_ERROR_FORMAT);

  // Triangle surface file, version 216: three skipped lines, both record
  // lists ended by 0, then triangles and normals.
  const std::string surf =
      "1 1 3 216 0 0 0\nskip one\nskip two\nskip three\n"
      "1 0 0 0 0 0.5\n2 1 0 0 0 0.5\n3 0 1 0 0 0.5\n"
      "5 5 5\n0 0 0\n6 6 6 6\n0 0 0 0\n"
      "1 1 2 3 0 0 0\n"
      "1 0 0 1 0 0 1 0 0 1\n0\n";
  ConnectPtr ts;
  vis_ConnectRead(ts, -19, dir.Write("s.tri", surf).c_str());
  ASSERT_EQ(vis_ConnectError(ts), 0);
  EXPECT_EQ(MeshNodes(ts, 1), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(MeshXyz(ts, 3), (std::vector<float>{0, 1, 0}));
  double nrm[9];
  vis_ConnectElemNormdv(ts, 1, 1, nrm);
  EXPECT_EQ(std::vector<double>(nrm, nrm + 9), (std::vector<double>{0, 0, 1, 0, 0, 1, 0, 0, 1}));
  ConnectPtr bad;
  vis_ConnectRead(bad, -19, dir.Write("b.tri", "2 1 3 216 0 0 0\n").c_str());
  EXPECT_EQ(vis_ConnectError(bad), SYS_ERROR_FILE);
  vis_ConnectRead(bad, -19, dir.Write("c.tri", surf.substr(0, surf.size() - 3)).c_str());
  EXPECT_EQ(vis_ConnectError(bad), SYS_ERROR_FORMAT);
}

// Corner numbers that name no node of the file are format errors, as ids
// are: accepted, a number near the int limit made the first adjacency build
// ask for gigabytes.
TEST(vis_ConnectRead, CornersThatNameNoNodeAreFormatErrors)
{
  TempDir dir;
  const std::string verts = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
  const std::string nodes = "3 2 0 0\n1 0 0\n2 1 0\n3 0 1\n";
  const std::string surf =
      "1 1 3 200 0 0 0\nskip\nskip\n1 0 0 0 0 0\n2 1 0 0 0 0\n"
      "3 0 1 0 0 0\n0 0 0\n";
  struct Case {
    const char* what;
    int type;
    std::vector<std::pair<std::string, std::string>> files;  // the first is read
  } cases[] = {
      {"obj beyond the vertices", -6, {{"a.obj", verts + "f 1 2 2000000000\n"}}},
      {"obj vertex 0", -6, {{"b.obj", verts + "f 0 1 2\n"}}},
      {"obj counted back past the first", -6, {{"c.obj", verts + "l 1 -7\n"}}},
      {"obj point", -6, {{"d.obj", verts + "p 4\n"}}},
      {"faces",
       -10,
       {{"pf", ""},
        {"pf.points", "3\n0 0 0 0\n1 0 0 0\n0 1 0 0\n"},
        {"pf.faces", "1\n3 1 2 -7 0 0 0 0\n"}}},
      {"noboite", -11, {{"nb", ""}, {"nb.noboite", "1 4 0\n1 2 3 5\n0 0 0 1 0 0 0 1 0 0 0 1\n"}}},
      {"triangle surface", -19, {{"s.tri", surf + "1 1 2 0 0 0 0\n0\n"}}},
      {"node and element files", -20, {{"m.node", nodes}, {"m.ele", "1 3 0\n1 1 2 2000000000\n"}}},
  };
  ErrorRecorder quiet;
  for (const Case& k : cases) {
    for (const auto& f : k.files)
      if (!f.second.empty()) dir.Write(f.first, f.second);
    ConnectPtr c;
    vis_ConnectRead(c, k.type, dir.File(k.files[0].first).c_str());
    EXPECT_EQ(vis_ConnectError(c), SYS_ERROR_FORMAT) << k.what;
    EXPECT_EQ(MeshCount(c, SYS_ELEM), 0) << k.what;
  }
}

// An OBJ file without a single vertex (another format's file, say) has given
// nothing: that is reported, not an empty mesh.
TEST(vis_ConnectRead, ObjWithoutVerticesReportsThatNothingWasRead)
{
  TempDir dir;
  const std::string stl =
      "solid x\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
      "endloop\nendfacet\nendsolid x\n";
  ErrorRecorder rec;
  for (const std::string& text : {stl, std::string(), std::string("# only a comment\n")}) {
    ConnectPtr c;
    vis_ConnectRead(c, -6, dir.Write("x.obj", text).c_str());
    EXPECT_EQ(vis_ConnectError(c), SYS_ERROR_FORMAT) << text;
    EXPECT_EQ(rec.Last(), (Report{"vis_ConnectRead", SYS_ERROR_FORMAT, ""}));
  }
  // Vertices alone are a mesh of nodes.
  ConnectPtr c;
  vis_ConnectRead(c, -6, dir.Write("v.obj", "v 1 2 3\n").c_str());
  EXPECT_EQ(vis_ConnectError(c), 0);
  EXPECT_EQ(MeshCount(c, SYS_NODE), 1);
}

// A foreign file read into an object that held a larger mesh gives the
// file's mesh alone: no node, element or stored normal of the old one stays.
TEST(vis_ConnectRead, ForeignReadersEmptyAUsedObject)
{
  TempDir dir;
  dir.Write("t.points", "3\n0 0 0 0\n1 0 0 0\n0 1 0 0\n");
  dir.Write("t.faces", "1\n3 1 2 3 0 0 0 0\n");
  dir.Write("t.noboite", "1 4 0\n1 2 3 4\n0 0 0 1 0 0 0 1 0 0 0 1\n");
  dir.Write("t.node", "3 2 0 0\n1 0 0\n2 1 0\n3 0 1\n");
  dir.Write("t.ele", "1 3 0\n1 1 2 3\n");
  struct Case {
    int type;
    std::string path;
    int nodes;
  } cases[] = {
      {-4,
       dir.Write("t.stl",
                 "solid\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
                 "endloop\nendsolid\n"),
       3},
      {-5, dir.Write("b.stl", connread_BinaryStl({kTwoFacets[0]}, false)), 3},
      {-6, dir.Write("t.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"), 3},
      {-10, dir.File("t"), 3},
      {-11, dir.File("t"), 4},
      {-19,
       dir.Write("t.tri",
                 "1 1 3 200 0 0 0\nskip\nskip\n1 0 0 0 0 0\n2 1 0 0 0 0\n"
                 "3 0 1 0 0 0\n0 0 0\n1 1 2 3 0 0 0\n0\n"),
       3},
      {-20, dir.File("t.node"), 3},
  };
  for (const Case& k : cases) {
    ConnectPtr c;
    vis_ConnectDemo(c, 1, 1.0f, 7, 3, 3, 3);
    const double n[12] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    vis_ConnectSetElemNormdv(c, 1, 1, n);
    vis_ConnectRead(c, k.type, k.path.c_str());
    ASSERT_EQ(vis_ConnectError(c), 0) << k.type;
    EXPECT_EQ(MeshCount(c, SYS_NODE), k.nodes) << k.type;
    EXPECT_EQ(MeshCount(c, SYS_ELEM), 1) << k.type;
    EXPECT_EQ(MeshNodes(c, 1).size(), size_t(k.nodes)) << k.type;
    int has = -1;
    vis_ConnectHasElemNorm(c, 0, 0, &has);
    EXPECT_EQ(has, 0) << k.type;
  }
}

}  // namespace
