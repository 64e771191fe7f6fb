// Surfaces of input decks: node-based, element-based and analytic, flat and
// inside instances, read through the input-deck library.
#include "vdm/vdm_ABAFil.h"

#include "AbaDeckCuts.h"
#include "AbaDeckDump.h"
#include "KitTestSupport.h"
#include "MemHooksSupport.h"
#include "TempDir.h"

#include "vis/vis_ASurf.h"
#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_DblVec.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntDict.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using kittest::AbaDeck;
using kittest::ErrorRecorder;
using kittest::TempDir;

// Two unit hexahedra side by side in x (sharing the face x = 1), a
// tetrahedron and a wedge apart.
const char* const kAbaSurfSolids =
    "*Node\n"
    "1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n"
    "5, 0, 0, 1\n6, 1, 0, 1\n7, 1, 1, 1\n8, 0, 1, 1\n"
    "9, 2, 0, 0\n10, 2, 1, 0\n11, 2, 0, 1\n12, 2, 1, 1\n"
    "20, 0, 0, 5\n21, 1, 0, 5\n22, 0, 1, 5\n23, 0, 0, 6\n"
    "*Element, type=C3D8, elset=HEXES\n"
    "1, 1, 2, 3, 4, 5, 6, 7, 8\n"
    "2, 2, 9, 10, 3, 6, 11, 12, 7\n"
    "*Element, type=C3D4\n"
    "3, 20, 21, 22, 23\n"
    "*Node\n30, 0, 0, 9\n31, 1, 0, 9\n32, 0, 1, 9\n33, 0, 0, 10\n34, 1, 0, 10\n35, 0, 1, 10\n"
    "*Element, type=C3D6\n"
    "4, 30, 31, 32, 33, 34, 35\n"
    "*Nset, nset=LOW\n1, 2\n";

int AbaSurfId(vis_Connect* c, int type, int index)
{
  int id = 0;
  if (type == 1)
    vis_ConnectNodeAssoc(c, 10, 1, &index, &id);
  else
    vis_ConnectElemAssoc(c, 10, 1, &index, &id);
  return id;
}

// A surface as its ids: node-based "n<id>=<weight>", faces "e<id>/f<k>",
// edges "e<id>/e<k>", whole elements "e<id>"; "none" when the name is not
// a surface.
std::string AbaSurfDump(AbaDeck& d, const std::string& name)
{
  void* data = nullptr;
  vsy_DictionaryLookup(d.lib->surface_names, name.c_str(), &data);
  if (!data) return "none";
  auto* set = static_cast<vis_IdTran*>(data);
  int n = 0, parent = 0, child = 0;
  vis_IdTranInq(set, &n);
  vis_IdTranGetEntType(set, &parent, &child);
  void* weights = nullptr;
  if (parent == 1) vsy_DictionaryLookup(d.lib->surface_vectors, name.c_str(), &weights);
  std::string out;
  for (int i = 1; i <= n; ++i) {
    int index = 0, no = 0;
    vis_IdTranGetId(set, i, &index);
    out += i > 1 ? " " : "";
    if (parent == 1) {
      double w = -1.0;
      if (weights) vsy_DblVecGet(static_cast<vsy_DblVec*>(weights), i, &w);
      char text[40];
      std::snprintf(text, sizeof text, "=%g", w);
      out += "n" + std::to_string(AbaSurfId(d.lib->connect, 1, index)) + text;
      continue;
    }
    out += "e" + std::to_string(AbaSurfId(d.lib->connect, 4, index));
    if (child == 0) continue;
    vis_IdTranGetEnt(set, i, &no);
    out += (child == 3 ? "/f" : "/e") + std::to_string(no);
  }
  int type = 0, spec = 0;
  vis_IdTranGetType(set, &type);
  vis_IdTranGetSpec(set, &spec);
  if (type) out += " [" + std::to_string(type) + "/" + std::to_string(spec) + "]";
  return out;
}

TEST(AbaFilSurface, ElementSurfacesTakeFacesEdgesOrWholeElements)
{
  struct Case {
    const char* cards;
    const char* name;
    const char* surface;
    int logged;
  } cases[] = {
      // Without a label: the faces of the set's elements no other element shares.
      {"*Surface, name=FREE\nHEXES\n", "FREE",
       "e1/f1 e1/f2 e1/f3 e1/f4 e1/f5 e2/f1 e2/f2 e2/f3 e2/f4 e2/f6 [14/6]", 0},
      {"*Surface, name=FREE\n1\n3\n", "FREE",
       "e1/f1 e1/f2 e1/f3 e1/f4 e1/f5 e3/f1 e3/f2 e3/f3 e3/f4 [14/6]", 0},
      // Face labels through the table: S4 is kit face 6 of a hexahedron, 3 of a
      // tetrahedron.
      {"*Surface, name=L\n1, S4\n3, S4\n2, S1\nHEXES, S2\n", "L",
       "e1/f2 e1/f6 e2/f1 e2/f2 e3/f3 [14/6]", 0},
      {"*Surface, name=P\n1, SPOS\n", "P", "e1/f1 [14/6]", 0},
      // A wedge has no face S6: that line adds nothing.
      {"*Surface, name=W\n4, S6\n4, S4\n", "W", "e4/f5 [14/6]", 0},
      // An edge label on a solid makes a surface of edges, the label the kit
      // edge number.
      {"*Surface, name=ED\n1, E2\n2, E4\n", "ED", "e1/e2 e2/e4 [14/6]", 0},
      // Unknown labels and elements are logged, the other lines used.
      {"*Surface, name=U\n1, S9\n99, S1\nNOSET, S1\n2, S2\n", "U", "e2/f2 [14/6]", 3},
      // A surface definition of whole elements, or of faces or edges: edge
      // labels go through the face table there (E4 of a tetrahedron is its
      // edge 3).
      {"*Surface definition, name=D\n1\n3\n", "D", "e1 e3", 0},
      {"*Surface definition, name=DF\n1, S4\n3, S4\n", "DF", "e1/f6 e3/f3", 0},
      {"*Surface, name=E\n3, E4\n", "E", "e3/e4 [14/6]", 0},
      {"*Surface definition, name=DE\n3, E4\n", "DE", "e3/e3", 0},
      {"*Surface definition, name=DU\n1, X1\n77\n2\n", "DU", "e2", 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.cards);
    TempDir dir;
    AbaDeck d;
    ASSERT_EQ(d.Open(dir.Write("deck.inp", std::string(kAbaSurfSolids) + k.cards)), 0);
    EXPECT_EQ(AbaSurfDump(d, k.name), k.surface);
    EXPECT_EQ(d.lib->numlog, k.logged);
  }
}

TEST(AbaFilSurface, PlanarAndShellElementsChooseEdgesOrFaces)
{
  const std::string mesh =
      "*Node\n1, 0, 0\n2, 1, 0\n3, 1, 1\n4, 0, 1\n*Element, type=%s\n1, 1, 2, 3, 4\n";
  struct Case {
    const char* type;
    const char* cards;
    const char* surface;
  } cases[] = {
      // A planar continuum element's S labels are its edges.
      {"CPS4", "*Surface, name=S\n1, S3\n", "e1/e3 [14/6]"},
      {"CPS4", "*Surface, name=S\n1\n", "e1/e1 e1/e2 e1/e3 e1/e4 [14/6]"},
      // A shell's S labels are faces, its E labels edges.
      {"S4", "*Surface, name=S\n1, SNEG\n", "e1/f1 [14/6]"},
      {"S4", "*Surface, name=S\n1, E3\n", "e1/e3 [14/6]"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.type) + " " + k.cards);
    std::string deck = mesh;
    deck.replace(deck.find("%s"), 2, k.type);
    TempDir dir;
    AbaDeck d;
    ASSERT_EQ(d.Open(dir.Write("deck.inp", deck + k.cards)), 0);
    EXPECT_EQ(AbaSurfDump(d, "S"), k.surface);
  }
}

TEST(AbaFilSurface, NodeSurfacesWeighTheirNodes)
{
  TempDir dir;
  AbaDeck d;
  // A set or a number with a weight; none and 0 weigh 1; a later weight
  // replaces an earlier one; a number no node has is logged.
  ASSERT_EQ(
      d.Open(dir.Write("deck.inp", std::string(kAbaSurfSolids) + "*Surface, type=NODE, name=SN\n"
                                                                 "LOW\n"
                                                                 "3, 0.\n"
                                                                 "8, 2.5\n"
                                                                 "99, 4.\n"
                                                                 "2, 3.\n")),
      0);
  EXPECT_EQ(AbaSurfDump(d, "SN"), "n1=1 n2=3 n3=1 n8=2.5 [14/6]");
  EXPECT_EQ(d.lib->numlog, 1);
  // Declared with the node sets.
  EXPECT_GE(d.Find("SET.NODE.T:2"), 0);
}

TEST(AbaFilSurface, AnalyticSurfacesHoldTheirProfile)
{
  struct Case {
    const char* cards;
    int type;
    const char* points;
    const char* segments;
    const char* definition;
  } cases[] = {
      {"*Surface, type=SEGMENTS, name=R\nSTART, 0, 0\nLINE, 1, 0\nCIRCL, 2, 1, 1, 1\n"
       "PARAB, 3, 0, 4, 0\nOTHER, 5, 0, 6, 0\n",
       1, "(0,0,0) (1,0,0) (2,1,0) (1,1,0) (3,0,0) (4,0,0) (5,0,0) (6,0,0)",
       "1:1,2 2:2,3,4 3:4,5,6", ""},
      // Revolved about a = (0, 0, 0), b = (0, 0, 5): the point off the axis
      // is a + d x y.
      {"*Surface, type=REVOLUTION, name=R\n0, 0, 0, 0, 0, 5\nSTART, 1, 0\nLINE, 1, 1\n", 3,
       "(1,0,0) (1,1,0)", "1:1,2", "(0,0,0) (-5,0,0) (0,0,5)"},
      // Extruded: the third point is taken relative to the first.
      {"*Surface, type=CYLINDER, name=R\n1, 0, 0, 2, 0, 0\n0, 0, 1\nSTART, 0, 0\nLINE, 1, 0\n", 2,
       "(0,0,0) (1,0,0)", "1:1,2", "(1,0,0) (2,0,0) (1,0,1)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.cards);
    TempDir dir;
    AbaDeck d;
    ASSERT_EQ(d.Open(dir.Write("deck.inp", std::string(kAbaSurfSolids) + k.cards)), 0);
    int id = 0;
    vdm_ABAFil_LookupASurf(d.lib, "R", &id);
    ASSERT_EQ(id, 1);
    void* data = nullptr;
    vsy_HashTableLookup(d.lib->asurfs, id, &data);
    auto* s = static_cast<vis_ASurf*>(data);
    ASSERT_NE(s, nullptr);
    int type = 0, n = 0;
    vis_ASurfInq(s, &type);
    EXPECT_EQ(type, k.type);
    char name[256] = "";
    vis_ASurfGetName(s, name);
    EXPECT_STREQ(name, "R");
    auto point = [](const double x[3]) {
      char text[80];
      std::snprintf(text, sizeof text, "(%g,%g,%g)", x[0] + 0.0, x[1] + 0.0, x[2] + 0.0);
      return std::string(text);
    };
    std::string points, segments;
    vis_ASurfNumPoints(s, &n);
    for (int i = 1; i <= n; ++i) {
      double x[3];
      vis_ASurfGetPointdv(s, i, x);
      points += (i > 1 ? " " : "") + point(x);
    }
    vis_ASurfNumSegments(s, &n);
    for (int i = 1; i <= n; ++i) {
      int stype = 0, ix[3] = {0, 0, 0};
      vis_ASurfGetSegment(s, i, &stype, ix);
      segments += (i > 1 ? " " : "") + std::to_string(stype) + ":" + std::to_string(ix[0]) + "," +
                  std::to_string(ix[1]) + (stype > 1 ? "," + std::to_string(ix[2]) : "");
    }
    EXPECT_EQ(points, k.points);
    EXPECT_EQ(segments, k.segments);
    if (k.type > 1) {
      double a[3], b[3], c[3];
      if (k.type == 2)
        vis_ASurfGetSegmentRuledv(s, a, b, c);
      else
        vis_ASurfGetSegmentRevdv(s, a, b, c);
      EXPECT_EQ(point(a) + " " + point(b) + " " + point(c), k.definition);
    }
    // Declared as datasets of their own.
    EXPECT_GE(d.Find("ASURF.TYPE.T:1"), 0);
  }
}

// A part with a node-based and an element-based surface, placed twice, and
// a surface written inside an instance.
const char* const kAbaSurfParts =
    "*Part, name=P\n"
    "*Node\n1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 0, 1\n"
    "*Element, type=C3D4, elset=ALL\n7, 1, 2, 3, 4\n"
    "*Surface, name=TOP\n7, S2\n"
    "*Surface, type=NODE, name=TIPS\n4, 2.\n1\n"
    "*End Part\n"
    "*Assembly, name=A\n"
    "*Instance, name=I1, part=P\n*End Instance\n"
    "*Instance, name=I2, part=P\n5, 0, 0\n"
    "*Surface, name=LOCAL\n7, S3\n"
    "*End Instance\n"
    "*Surface, name=BOTH\nI1.ALL, S1\nI2.ALL, S1\n"
    "*End Assembly\n";

TEST(AbaFilSurface, SurfacesOfPartsAndInstancesTakeScopedNames)
{
  TempDir dir;
  AbaDeck d;
  ASSERT_EQ(d.Open(dir.Write("deck.inp", kAbaSurfParts)), 0);
  ASSERT_EQ(d.lib->numel, 2);
  // Element 7 of the first instance is model element 1, of the second 2.
  EXPECT_EQ(AbaSurfDump(d, "A.I1.TOP"), "e7/f2 [14/6]");
  EXPECT_EQ(AbaSurfDump(d, "A.I2.TOP"), "e7/f2 [14/6]");
  EXPECT_EQ(AbaSurfDump(d, "A.I1.TIPS"), "n1=1 n4=2 [14/6]");
  EXPECT_EQ(AbaSurfDump(d, "A.I2.LOCAL"), "e7/f4 [14/6]");
  EXPECT_EQ(AbaSurfDump(d, "A.BOTH"), "e7/f1 e7/f1 [14/6]");
  EXPECT_EQ(AbaSurfDump(d, "TOP"), "none");
  // The copies belong to their instances: model indices of each.
  void* data = nullptr;
  vsy_DictionaryLookup(d.lib->surface_names, "A.I2.TOP", &data);
  ASSERT_NE(data, nullptr);
  int e = 0, no = 0;
  vis_IdTranGetId(static_cast<vis_IdTran*>(data), 1, &e);
  EXPECT_EQ(e, 2);
  vsy_DictionaryLookup(d.lib->surface_names, "A.I2.TIPS", &data);
  ASSERT_NE(data, nullptr);
  vis_IdTranGetId(static_cast<vis_IdTran*>(data), 2, &no);
  double x[3] = {};
  vis_ConnectCoordsdv(d.lib->connect, 1, &no, x);
  EXPECT_DOUBLE_EQ(x[0], 5.0);
  EXPECT_DOUBLE_EQ(x[2], 1.0);
}

// An instance placed again under its name files its part's surfaces again: the node
// surface's weights of the first placement are ended, not left behind.
TEST(AbaFilSurface, AnInstancePlacedAgainFilesItsSurfaceWeightsOnce)
{
  TempDir dir;
  const std::string path =
      dir.Write("deck.inp", std::string(kAbaSurfParts) +
                                "*Assembly, name=A\n*Instance, name=I1, part=P\n0, 0, 3\n"
                                "*End Instance\n*End Assembly\n");
  {
    kittest::CountingHooks hooks;
    {
      AbaDeck d;
      ASSERT_EQ(d.Open(path), 0);
      EXPECT_EQ(AbaSurfDump(d, "A.I1.TIPS"), "n1=1 n4=2 [14/6]");
    }
    EXPECT_TRUE(kittest::g_hooks.live.empty()) << kittest::g_hooks.live.size();
  }
}

TEST(AbaFilSurface, InternalSurfacesAreDeclaredOnlyOnRequest)
{
  const std::string deck = std::string(kAbaSurfSolids) +
                           "*Surface, name=KEEP\n1, S1\n"
                           "*Surface, name=HIDE, internal\n2, S1\n"
                           "*Surface, name=HIDDEN NODES, type=NODE, internal\nLOW\n";
  for (int flags : {0, 0x4000}) {
    SCOPED_TRACE(flags);
    TempDir dir;
    AbaDeck d;
    ASSERT_EQ(d.Open(dir.Write("deck.inp", deck), flags), 0);
    EXPECT_EQ(AbaSurfDump(d, "KEEP"), "e1/f1 [14/6]");
    EXPECT_EQ(AbaSurfDump(d, "HIDE"), flags ? "e2/f1 [14/6]" : "none");
    EXPECT_EQ(AbaSurfDump(d, "HIDDENNODES"), flags ? "n1=1 n2=1 [14/6]" : "none");
    EXPECT_GE(d.Find("SET.ELEM.FACE.T:1"), 0);
    EXPECT_EQ(d.Find("SET.ELEM.FACE.T:2") >= 0, flags != 0);
  }
}

TEST(AbaFilSurface, RefusedSurfacesReportOrLogWhatTheyLack)
{
  struct Case {
    const char* cards;
    int code;
    const char* message;
    int logged;
  } cases[] = {
      {"*Surface\n1, S1\n", 1, "keyword= SURFACE, parameter= NAME", 0},
      {"*Surface definition\n1\n", 1, "keyword= SURFACEDEFINITION, parameter= NAME", 0},
      {"*Surface, name=R, type=SEGMENTS\nLINE, 1, 0\n", 1, "Improper value, keyword= SURFACE", 0},
      // An unknown type is logged and the keyword passed over.
      {"*Surface, name=F, type=FACES\n1, S1\n", 0, "", 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.cards);
    TempDir dir;
    AbaDeck d;
    ErrorRecorder errors;
    EXPECT_EQ(d.Open(dir.Write("deck.inp", std::string(kAbaSurfSolids) + k.cards)), k.code);
    if (k.code) {
      ASSERT_GE(errors.Count(), 3u);
      EXPECT_EQ(errors.All()[errors.Count() - 3],
                (kittest::Report{"vdm_ABAFilOpen", k.code, k.message}));
    }
    EXPECT_EQ(d.lib->numlog, k.logged);
    EXPECT_EQ(AbaSurfDump(d, "F"), "none");
  }
}

// The real deck's pressure surface: face S1 of its one element set.
TEST(AbaFilSurface, RealDeckSurfaceNamesItsFace)
{
  const char* env = std::getenv("PX_REAL_DATA");
  const std::string path =
      std::string(env ? env : "/work/shared/data/real") + "/abaqus_inp/pload4_chexa20.inp";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no real deck " << path;
  AbaDeck d;
  ASSERT_EQ(d.Open(path), 0);
  EXPECT_EQ(AbaSurfDump(d, "Internal_Selection-1_Uniform_Pressure-1"), "e1/f1 [14/6]");
}

// Open of the surface deck under each failing allocation in turn: the
// failure shows as the open's code, or every surface is read whole.
TEST(AbaFilSurface, EveryFailingAllocationLeavesNothingBehind)
{
  kittest::ExpectAbaAllocationFailuresClean(kAbaSurfParts, [](AbaDeck& d, long failAt) {
    EXPECT_EQ(AbaSurfDump(d, "A.I2.TOP"), "e7/f2 [14/6]") << failAt;
    EXPECT_EQ(AbaSurfDump(d, "A.I1.TIPS"), "n1=1 n4=2 [14/6]") << failAt;
    EXPECT_EQ(AbaSurfDump(d, "A.BOTH"), "e7/f1 e7/f1 [14/6]") << failAt;
  });
}

TEST(AbaFilSurface, TruncatedCopiesFailCleanly)
{
  kittest::ExpectAbaCutsFailCleanly(kAbaSurfParts);
  kittest::ExpectAbaCutsFailCleanly(std::string(kAbaSurfSolids) +
                                        "*Surface, name=FREE\nHEXES\n*Surface, name=L\n1, S4\n"
                                        "*Surface, type=NODE, name=SN\nLOW, 2\n"
                                        "*Surface, type=REVOLUTION, name=R\n0, 0, 0, 0, 0, 5\n"
                                        "START, 1, 0\nCIRCL, 2, 1, 1, 1\n",
                                    3);
}

}  // namespace
