/*
 * Checks how the reader turns load, film property, output request and retained dof cards into
 * cases, curves and solution properties. Most tests append cards to one mesh that has an element
 * of each relevant kind, open the deck and compare a text dump of the library with a literal.
 * AbaLoadText flattens the newest load case, OutputLists the result requests of the steps and
 * RetainedCases the restraint cases, while LogCount tells how many names were not resolved. A few
 * tests read decks from disk instead, and the last one feeds truncated copies and failing
 * allocations to the reader.
 */
#include "vdm/vdm_ABAFil.h"

#include "AbaDeckCuts.h"
#include "AbaDeckDump.h"
#include "KitTestSupport.h"
#include "TempDir.h"

#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_PropData.h"
#include "vis/vis_LCase.h"
#include "vis/vis_RCase.h"
#include "vis/vis_SProp.h"
#include "vis/vis_TCurve.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_List.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using kittest::AbaDeck;
using kittest::TempDir;
constexpr auto Num = kittest::DeckNumber;

// One element of each kind the loads tell apart, ids 11..18 (indices
// 1..8): hexahedron, tetrahedron, shell, plane-strain quadrilateral, beam,
// truss, membrane, plane-strain triangle. HS holds the hexahedron's deck
// face 4 (kit face 6), SS the shell's positive side, NSURF nodes.
const char* const kAbaLoadMesh =
    "*Node\n1, 0., 0., 0.\n2, 1., 0., 0.\n3, 1., 1., 0.\n4, 0., 1., 0.\n"
    "5, 0., 0., 1.\n6, 1., 0., 1.\n7, 1., 1., 1.\n8, 0., 1., 1.\n"
    "*Element, type=C3D8, elset=HEX\n11, 1, 2, 3, 4, 5, 6, 7, 8\n"
    "*Element, type=C3D4, elset=TET\n12, 1, 2, 3, 5\n"
    "*Element, type=S4, elset=SHELL\n13, 1, 2, 3, 4\n"
    "*Element, type=CPE4, elset=PLANE\n14, 1, 2, 3, 4\n"
    "*Element, type=B31, elset=BEAM\n15, 1, 2\n"
    "*Element, type=T3D2, elset=TRUSS\n16, 1, 2\n"
    "*Element, type=M3D4, elset=MEMB\n17, 1, 2, 3, 4\n"
    "*Element, type=CPE3, elset=TRI\n18, 1, 2, 3\n"
    "*Elset, elset=MIXED\n11, 13, 15\n"
    "*Nset, nset=NS\n7, 8\n"
    "*Surface, name=HS\n11, S4\n"
    "*Surface, name=SS\n13, SPOS\n"
    "*Surface, name=PS\n14, S2\n"
    "*Surface, name=NSURF, type=node\nNS\n"
    "*Amplitude, name=AMP\n0., 0., 1., 1.\n";

// Every load of a case: distributed "e<element>f<face>:" (g for an edge)
// with the type and the first node's values, element loads "e<element>b=",
// concentrated fluxes "n<node>q=", and the acceleration field.
std::string AbaLoadText(vis_LCase* lc, int numel, int numnp)
{
  // Without a case the dump is empty, the same text as for a case without loads.
  if (!lc) return "";
  std::string s;
  // Entries are separated by one blank and come in a fixed order: by element, edges before faces,
  // then by type and only then by face. A film on face 3 (type 6) is therefore listed before
  // radiation on face 2 (type 10).
  auto add = [&](const std::string& t) { s += (s.empty() ? "" : " ") + t; };
  for (int e = 1; e <= numel; ++e) {
    // Entity 2 is an edge and 3 a face. The types that appear in the rows are 1 traction, 2
    // pressure, 5 surface flux, 6 film and 10 radiation.
    for (int ent = 2; ent <= 3; ++ent)
      for (int type = 1; type <= 10; ++type) {
        int flags = 0;
        vis_LCaseDistFlag(lc, ent, e, type, &flags);
        for (int j = 1; j <= 6; ++j) {
          // Bit j-1 of the flags marks a load on face or edge j, so flags of 8 mean face 4 alone.
          if (!(flags & (1 << (j - 1)))) continue;
          // The call fills values for all nodes of the face; the buffer has room for three
          // components at 27 nodes, and only the first node's values are printed.
          double v[27 * 3] = {0};
          vis_LCaseDistdv(lc, ent, e, j, type, 0, v);
          // A traction has three components per node, film and radiation have a temperature and a
          // coefficient, and the remaining types a single value.
          const int per = type == 1 ? 3 : (type == 6 || type == 10) ? 2 : 1;
          std::string t = "e" + std::to_string(e) + (ent == 3 ? "f" : "g") + std::to_string(j) +
                          ":" + std::to_string(type) + "=";
          for (int c = 0; c < per; ++c) t += (c ? "," : "") + Num(v[c]);
          add(t);
        }
      }
    int flag = 0;
    vis_LCaseElemFlag(lc, e, 2, &flag);
    if (flag) {
      // The buffer is far larger than the one value printed because the call is not told its size.
      std::vector<double> v(3000, 0.0);
      vis_LCaseElemdv(lc, e, 2, v.data());
      add("e" + std::to_string(e) + "b=" + Num(v[0]));
    }
  }
  for (int n = 1; n <= numnp; ++n) {
    int flag = 0;
    vis_LCaseConcFlag(lc, n, 3, &flag);
    if (!flag) continue;
    double v[3] = {0, 0, 0};
    vis_LCaseConcdv(lc, n, 3, v);
    add("n" + std::to_string(n) + "q=" + Num(v[0]));
  }
  int accel = 0;
  vis_LCaseAccelFlag(lc, &accel);
  // The four vectors are the gravity, the centre of rotation, the angular velocity and the angular
  // acceleration. They form one field per case, so gravity and rotation cards of a step end up in
  // the same entry.
  if (accel) {
    double g[3], c[3], w[3], a[3];
    vis_LCaseAcceldv(lc, g, c, w, a);
    auto vec = [](const double* x) { return Num(x[0]) + "," + Num(x[1]) + "," + Num(x[2]); };
    add("g=" + vec(g) + " c=" + vec(c) + " w=" + vec(w) + " a=" + vec(a));
  }
  return s;
}

// Uses the number of cases as the key, which gives the case of the last step read. If there is
// none the result is null, which AbaLoadText accepts; callers that use the case directly assert on
// it first.
vis_LCase* NewestCase(vdm_ABAFil* p)
{
  void* lc = nullptr;
  vsy_HashTableLookup(p->lcases, p->numlcase, &lc);
  return static_cast<vis_LCase*>(lc);
}

int LogCount(vdm_ABAFil* p)
{
  int n = 0;
  vdm_ABAFilGetInteger(p, -1, &n);
  return n;
}

// One load case as text: the cards, the dump they must give and the number of log entries they
// must leave.
struct LoadRow {
  const char* what;
  const char* cards;  // inside one static step
  const char* loads;
  int logged;
};

// Wraps the cards of each row in a single static step after the mesh and compares loads and log
// count. The text in "before" goes ahead of the step, where model data belongs. A failed ASSERT
// leaves only this function, so the calling test goes on with whatever follows the call.
void ExpectLoadRows(const std::vector<LoadRow>& rows, const std::string& before = "")
{
  for (const LoadRow& r : rows) {
    TempDir dir;
    AbaDeck d;
    const std::string deck =
        std::string(kAbaLoadMesh) + before + "*Step\n*Static\n" + r.cards + "*End Step\n";
    ASSERT_EQ(d.Open(dir.Write("deck.inp", deck)), 0) << r.what;
    EXPECT_EQ(AbaLoadText(NewestCase(d.lib), d.lib->numel, d.lib->numnp), r.loads) << r.what;
    EXPECT_EQ(LogCount(d.lib), r.logged) << r.what;
  }
}

// Deck face labels are not kit face numbers. For the hexahedron P4 lands on face 6, P5 on face 4
// and P6 on face 5; the tetrahedron swaps 3 and 4. Shell and membrane pressures change sign
// because they act against the normal. A traction is its magnitude times the direction as written,
// so 2 with (1, 0, 3) gives 2,0,6. Labels that do not fit an element are dropped silently, whereas
// unknown elements, sets and surfaces are logged.
TEST(AbaFilDload, PressuresAndTractionsByElementKindAndShape)
{
  ExpectLoadRows({
      {"hexahedron faces through the face-label table",
       "*Dload\nHEX, P4, 10.\n11, P5, 1.\n11, P6, 2.\n", "e1f4:2=1 e1f5:2=2 e1f6:2=10", 0},
      {"tetrahedron faces 3 and 4 swap", "*Dload\n12, P3, 3.\n12, P4, 4.\n", "e2f3:2=4 e2f4:2=3",
       0},
      {"a shell's pressure acts against its normal", "*Dload\n13, P, 5.\n", "e3f1:2=-5", 0},
      {"membrane face; a face the element lacks is refused", "*Dload\nMEMB, P, 1.\nMEMB, P2, 1.\n",
       "e7f1:2=-1", 0},
      {"planar continuum elements take edges", "*Dload\n14, P1, 3.\n18, p3, 2.\n",
       "e4g1:2=3 e8g3:2=2", 0},
      {"beams and trusses take nothing", "*Dload\nBEAM, P1, 3.\nTRUSS, P, 1.\n", "", 0},
      {"traction scaled, not normalised; none without direction",
       "*Dload\n11, TRVEC, 2., 1., 0., 3.\n13, TRVEC1, 4.\n", "e1f1:1=2,0,6 e3f1:1=0,0,0", 0},
      {"a set of mixed kinds", "*Dload\nMIXED, P, 1.\n", "e1f1:2=1 e3f1:2=-1", 0},
      {"a later pressure replaces the earlier", "*Dload\n11, P1, 1.\n11, P1, 7.\n", "e1f1:2=7", 0},
      {"other labels store and log nothing", "*Dload\n11, BX, 1.\n11, P7, 1.\n11, PX, 1.\n", "", 0},
      {"unknown element and set are logged", "*Dload\n99, P, 1.\nNOSET, P, 1.\n11, P, 2.\n",
       "e1f1:2=2", 2},
      {"surfaces give their own faces", "*Dsload\nHS, P, 4.\nSS, P, 2.\nPS, TRVEC, 1., 0., 1.\n",
       "e1f6:2=4 e3f1:2=-2 e4g2:1=0,1,0", 0},
      {"node surfaces and unknown surfaces are logged", "*Dsload\nNSURF, P, 1.\nNOSURF, P, 1.\n",
       "", 2},
  });
}

// Directions are made unit length first: 9.81 along (0, 0, -2) gives -9.81 in z. CENTRIF carries
// the speed squared, so 100 about (0, 0, 2) becomes an angular velocity of 10, while ROTA is used
// as it stands. The cards add to one field, and a later gravity card leaves the rotation in place.
TEST(AbaFilDload, AccelerationFieldOfTheCase)
{
  ExpectLoadRows({
      {"gravity along its unit direction", "*Dload\n11, GRAV, 9.81, 0., 0., -2.\n",
       "g=0,0,-9.81 c=0,0,0 w=0,0,0 a=0,0,0", 0},
      {"gravity without direction stores nothing", "*Dload\n11, GRAV, 9.81, 0., 0., 0.\n", "", 0},
      {"centrifugal then rotary acceleration",
       "*Dload\n11, CENTRIF, 100., 1., 2., 3., 0., 0., 2.\n11, ROTA, 3., 1., 2., 3., 0., 0., 1.\n",
       "g=0,0,0 c=1,2,3 w=0,0,10 a=0,0,3", 0},
      {"gravity keeps the rotation",
       "*Dload\n11, CENTRIF, 4., 0., 0., 0., 1., 0., 0.\nHEX, GRAV, 2., 3., 0., 0.\n",
       "g=2,0,0 c=0,0,0 w=2,0,0 a=0,0,0", 0},
  });
  // A zero axis or a negative speed squared is an improper value; the
  // rest of the keyword is still read.
  for (const char* card :
       {"11, CENTRIF, 1., 0., 0., 0., 0., 0., 0.\n", "11, CENTRIF, -1., 0., 0., 0., 0., 0., 1.\n",
        "11, ROTA, 1., 0., 0., 0., 0., 0., 0.\n"}) {
    TempDir dir;
    AbaDeck d;
    const std::string deck =
        std::string(kAbaLoadMesh) + "*Step\n*Static\n*Dload\n" + card + "11, P, 1.\n*End Step\n";
    // The improper value makes the open return 1, unlike the unresolved names above, which are
    // only logged and still give 0.
    EXPECT_EQ(d.Open(dir.Write("deck.inp", deck)), 1) << card;
  }
  // In an axisymmetric deck the axis is the deck's y axis.
  TempDir dir;
  AbaDeck d;
  const std::string deck =
      "*Node\n1, 0., 0.\n2, 1., 0.\n3, 1., 1.\n4, 0., 1.\n*Element, type=CAX4\n1, 1, 2, 3, 4\n"
      "*Step\n*Static\n*Dload\n1, CENTRIF, 9., 0., 0., 0., 1., 0., 0.\n*End Step\n";
  ASSERT_EQ(d.Open(dir.Write("deck.inp", deck)), 0);
  // The card names the axis (1, 0, 0), yet the square root of 9 shows up in y.
  EXPECT_EQ(AbaLoadText(NewestCase(d.lib), d.lib->numel, d.lib->numnp),
            "g=0,0,0 c=0,0,0 w=0,3,0 a=0,0,0");
}

// OP=NEW on *DLOAD clears pressures, surface fluxes and films alike, together with the
// acceleration field; the body flux is an element load and stays. Without OP a later step starts
// from the loads of the step before it and adds its own.
TEST(AbaFilDload, OpNewAmplitudesAndImaginaryParts)
{
  ExpectLoadRows({
      {"OP=NEW clears distributed loads and the field, not body fluxes",
       "*Dload\n11, P, 1.\n11, GRAV, 1., 0., 0., 1.\n*Dflux\n11, BF, 7.\n11, S1, 2.\n"
       "*Film\n11, F2, 20., 5.\n*Dload, op=new\n13, P, 2.\n",
       "e1b=7 e3f1:2=-2", 0},
      {"OP=NEW in a later step starts from nothing, OP=MOD carries",
       "*Dload\n11, P, 1.\n*End Step\n*Step\n*Static\n*Dload\n13, P, 1.\n", "e1f1:2=1 e3f1:2=-1",
       0},
  });
  TempDir dir;
  AbaDeck d;
  const std::string deck = std::string(kAbaLoadMesh) +
                           "*Step\n*Static\n*Dload, amplitude=AMP\n11, P2, 1.\n"
                           "*Dload, imaginary\n13, P, 3.\n*End Step\n";
  ASSERT_EQ(d.Open(dir.Write("deck.inp", deck)), 0);
  vis_LCase* lc = NewestCase(d.lib);
  ASSERT_TRUE(lc);
  int tids[3] = {0, 0, 0};
  // Asks for the curve of the pressure on face 2 of element 1; a positive id shows that the
  // amplitude named on the keyword was attached.
  vis_LCaseDistTId(lc, 3, 1, 2, 2, tids);
  EXPECT_GT(tids[0], 0);
  double v[9] = {0};
  // Mode 3 makes the next read return the imaginary part, and the shell's sign change applies
  // there too, so 3 reads as -3. The mode stays set on the case, hence the return to 1 after the
  // check.
  vis_LCaseSetCplx(lc, 3);
  vis_LCaseDistdv(lc, 3, 3, 1, 2, 0, v);
  EXPECT_EQ(v[0], -3.0);
  vis_LCaseSetCplx(lc, 1);
}

// Film and flux labels go through the same face table as pressures, and lower case is accepted.
// OP=NEW on *FILM or *CFLUX removes just its own type, so the radiation on face 2 survives.
// Concentrated fluxes overwrite: node 7 receives 2.5, then 4, then 1 through the set NS, and only
// the 1 remains.
TEST(AbaFilDload, FilmsRadiationAndFluxes)
{
  ExpectLoadRows({
      {"film through the face-label table", "*Film\n11, F3, 20., 5.\n11, f4, 21., 6.\n",
       "e1f3:6=20,5 e1f6:6=21,6", 0},
      {"radiation", "*Radiate\n11, R1, 300., 0.8\n", "e1f1:10=300,0.8", 0},
      {"a film property coefficient stores nothing", "*Film\n11, F1, 20., FP\n", "", 0},
      {"body flux on continuum, shell and truss, none on beams",
       "*Dflux\n11, BF, 7.\n13, BF, 7.\n16, BF, 7.\n15, BF, 7.\n", "e1b=7 e3b=7 e6b=7", 0},
      {"planar surface fluxes on edges", "*Dflux\n14, S2, 1.\n18, S3, 2.\n", "e4g2:5=1 e8g3:5=2",
       0},
      {"shell sides load face 1; continuum takes neither",
       "*Dflux\n13, SPOS, 1.\n11, SNEG, 2.\n*Film\n13, SNEG, 3., 4.\n", "e3f1:5=1 e3f1:6=3,4", 0},
      {"surface fluxes on the faces the surface holds",
       "*Dsflux\nHS, S, 3.\nSS, SPOS, 1.\nNSURF, S, 1.\n", "e1f6:5=3 e3f1:5=1", 1},
      {"surface film on deck face 4", "*Sfilm\nHS, F, 20., 5.\nPS, F, 1., 2.\n",
       "e1f6:6=20,5 e4g2:6=1,2", 0},
      {"concentrated flux replaces its earlier value",
       "*Cflux\n7, 11, 2.5\n7, 11, 4.\nNS, 11, 1.\n99, 11, 1.\nNOSET, 11, 1.\n", "n7q=1 n8q=1", 2},
      {"OP=NEW clears its own type",
       "*Film\n11, F1, 1., 2.\n*Radiate\n11, R2, 3., 4.\n"
       "*Film, op=new\n11, F3, 5., 6.\n*Cflux\n7, 11, 1.\n*Cflux, op=new\n8, 11, 2.\n",
       "e1f3:6=5,6 e1f2:10=3,4 n8q=2", 0},
  });
  // An unknown surface stops *SFILM; reading goes on.
  TempDir dir;
  AbaDeck d;
  const std::string deck = std::string(kAbaLoadMesh) +
                           "*Step\n*Static\n*Sfilm\nNOSURF, F, 1., 2.\nHS, F, 1., 2.\n"
                           "*Dflux\n11, BF, 1.\n*Radiate\n11, R1, 1., 1.\n*End Step\n";
  ASSERT_EQ(d.Open(dir.Write("deck.inp", deck)), 0);
  // The valid HS line after the unknown surface is missing from the dump, so the rest of that
  // keyword was dropped, while the flux and radiation cards behind it were read.
  EXPECT_EQ(AbaLoadText(NewestCase(d.lib), d.lib->numel, d.lib->numnp), "e1f1:10=1,1 e1b=1");
  EXPECT_EQ(d.lib->hasfilm, 1);  // radiation marks the step
}

// The points of a film property curve: "(temperature, coefficient)".
std::string FilmCurve(vdm_ABAFil* p, const char* name)
{
  // Film properties share the name table of the amplitudes and are kept apart by the suffix. A
  // missing curve gives "none" and a curve without points an empty string, a difference the rows
  // rely on.
  void* found = nullptr;
  vsy_DictionaryLookup(p->amplitude_names, (std::string(name) + "-FILMPROPERTY").c_str(), &found);
  if (!found) return "none";
  vis_TCurve* c = static_cast<vis_TCurve*>(found);
  int npts = 0;
  vis_TCurveNumPoints(c, &npts);
  std::string s;
  // Point numbers start at 1. The deck writes the coefficient before the temperature, the curve
  // holds the temperature as its independent value: the line "10., 20." reads back as (20,10).
  for (int i = 1; i <= npts; ++i) {
    double t = 0, f = 0;
    vis_TCurveIndepdv(c, 1, &i, &t);
    vis_TCurveDepdv(c, 1, &i, &f);
    s += "(" + Num(t) + "," + Num(f) + ")";
  }
  return s;
}

// A data line holds eight values. The first takes the coefficient, the temperature and up to six
// dependencies, and each further line eight more. Seven and fourteen dependencies therefore need
// two lines per point and fifteen need three. The continuation values are read past and do not
// reach the curve. A deck that ends before the last of these lines fails with code 8.
TEST(AbaFilDload, FilmPropertyContinuationLines)
{
  struct Row {
    const char* what;
    const char* cards;
    int code;
    const char* curve;
  } rows[] = {
      {"no dependencies", "*Film Property, name=FP\n10., 20.\n12., 80.\n", 0, "(20,10)(80,12)"},
      {"six fit the first line", "*Film Property, name=FP, dependencies=6\n10., 20.\n12., 80.\n", 0,
       "(20,10)(80,12)"},
      {"seven take a second line",
       "*Film Property, name=FP, dependencies=7\n10., 20.\n1.\n12., 80.\n2.\n", 0,
       "(20,10)(80,12)"},
      {"fourteen take a second line",
       "*Film Property, name=FP, dependencies=14\n10., 20.\n1.\n12., 80.\n2.\n", 0,
       "(20,10)(80,12)"},
      {"fifteen take three", "*Film Property, name=FP, dependencies=15\n10., 20.\n1.\n1.\n", 0,
       "(20,10)"},
      {"below zero counts as zero", "*Film Property, name=FP, dependencies=-3\n10., 20.\n", 0,
       "(20,10)"},
      {"a missing continuation line", "*Film Property, name=FP, dependencies=7\n10., 20.\n", 8, ""},
      {"a huge count reads to the end",
       "*Film Property, name=FP, dependencies=2000000000\n10., 20.\n1.\n", 8, ""},
      {"a film naming it first leaves it empty",
       "*Step\n*Heat Transfer\n*Film\n11, F1, 20., FP\n*End Step\n", 0, ""},
      {"no name reads nothing", "*Film Property\n10., 20.\n", 0, "none"},
  };
  for (const Row& r : rows) {
    TempDir dir;
    AbaDeck d;
    ASSERT_EQ(d.Open(dir.Write("deck.inp", std::string(kAbaLoadMesh) + r.cards)), r.code) << r.what;
    // After a failed open only the code is checked. A film that names an undefined property
    // creates its curve without points, hence the empty text in that row.
    if (r.code == 0) EXPECT_EQ(FilmCurve(d.lib, "FP"), r.curve) << r.what;
  }
}

// These keywords need an open step to store into; used in the model part of a deck, each must make
// the open return 8.
TEST(AbaFilDload, LoadKeywordsOutsideAStepEndTheOpen)
{
  for (const char* kw :
       {"*Dload\n11, P, 1.\n", "*Dsload\nHS, P, 1.\n", "*Film\n11, F1, 1., 2.\n",
        "*Radiate\n11, R1, 1., 1.\n", "*Sfilm\nHS, F, 1., 2.\n", "*Dflux\n11, BF, 1.\n",
        "*Dsflux\nHS, S, 1.\n", "*Cflux\n7, 11, 1.\n", "*El File\nS\n", "*Node Print\nU\n"}) {
    TempDir dir;
    AbaDeck d;
    EXPECT_EQ(d.Open(dir.Write("deck.inp", std::string(kAbaLoadMesh) + kw)), 8) << kw;
  }
}

// The result lists and frequency of every step: "[p=printed f=filed q=frequency]".
std::string OutputLists(vsy_List* sprops)
{
  int maxpos = 0;
  vsy_ListMaxIndex(sprops, &maxpos);
  std::string s;
  // One entry per step, at positions counted from 1; a position without a property is skipped and
  // leaves no brackets.
  for (int i = 1; i <= maxpos; ++i) {
    void* data = nullptr;
    vsy_ListGet(sprops, i, &data);
    vis_SProp* sp = static_cast<vis_SProp*>(data);
    if (!sp) continue;
    // Reads a list in two steps, the count from one slot and the codes from another. The spare
    // element keeps the buffer valid for an empty list, which prints as nothing.
    auto list = [&](int count, int values) {
      int n = 0;
      vis_SPropValueInteger(sp, count, &n);
      std::vector<int> v(size_t(n) + 1, 0);
      if (n) vis_SPropValueInteger(sp, values, v.data());
      std::string t;
      for (int k = 0; k < n; ++k) t += (k ? "," : "") + std::to_string(v[size_t(k)]);
      return t;
    };
    int freq = 0;
    vis_SPropValueInteger(sp, 26, &freq);
    s += "[p=" + list(32, 33) + " f=" + list(30, 31) + " q=" + std::to_string(freq) + "]";
  }
  return s;
}

// A code is listed once, in the order of its first request, and unknown names are passed over.
// Print and file requests fill separate lists but share one frequency, which is 1 by default and
// otherwise the smallest requested: 10, 5 and 7 leave 5.
TEST(AbaFilDload, OutputRequestsListTheStepsResults)
{
  struct Row {
    const char* what;
    const char* cards;
    const char* lists;
  } rows[] = {
      {"codes once each, other names passed",
       "*Step\n*Static\n*El Print\nU, RF, U, XYZ\n*End Step\n", "[p=1,3 f= q=1]"},
      {"the smaller frequency wins",
       "*Step\n*Static\n*Node Print, frequency=10\nU\n*Node Print, frequency=5\nRF\n"
       "*Node Print, frequency=7\nU\n*End Step\n",
       "[p=1,3 f= q=5]"},
      {"file and print lists apart; every name of the table",
       "*Step\n*Static\n*Node File\nU, V, A, RF, NT, RFL\n*El File, position=nodes\n"
       "S, E, ELEN, SF, SE, HFL, s\n*El Print\nS\n*End Step\n",
       "[p=35 f=1,4,5,3,15,81,35,30,98,94,95,6 q=1]"},
      {"each step starts empty",
       "*Step\n*Static\n*Node File\nU\n*End Step\n*Step\n*Static\n*El File\nS\n*End Step\n",
       "[p= f=1 q=1][p= f=35 q=1]"},
  };
  for (const Row& r : rows) {
    TempDir dir;
    AbaDeck d;
    ASSERT_EQ(d.Open(dir.Write("deck.inp", std::string(kAbaLoadMesh) + r.cards)), 0) << r.what;
    EXPECT_EQ(OutputLists(d.lib->sprops), r.lists) << r.what;
  }
}

// Reads whole decks from disk and checks the result lists twice, once in the library after the
// open and once as they come back through the data function.
TEST(AbaFilDload, RealDecksFileTheResultsTheyAskFor)
{
  struct Row {
    const char* file;
    const char* lists;
  } rows[] = {
      {"force_cquad4.inp", "[p= f=3,1,35,30 q=1]"},
      {"pload4_chexa20.inp", "[p= f=3,1,35,30 q=1]"},
      {"quad_CPE4.inp", "[p= f=35,30,1 q=1]"},
      {"tri_CPS3.inp", "[p= f=35,30,1 q=1]"},
      {"test_bracket.inp", "[p= f=35 q=1]"},
      {"in.inp", "[p=1 f=1,35,30 q=1][p=1 f=1,35,30 q=0]"},
  };
  for (const Row& r : rows) {
    AbaDeck d;
    ASSERT_EQ(d.Open(kittest::AbaRealDeck(r.file)), 0) << r.file;
    EXPECT_EQ(OutputLists(d.lib->sprops), r.lists) << r.file;
    // The same lists read back through the solution-property dataset.
    vdm_Library* library = nullptr;
    vdm_DataFunGetLibrary(d.df, &library);
    int index = 0, found = 0;
    vdm_LibraryFindSProp(library, &index, &found);
    // The index passed to the load below is only meaningful if a solution-property dataset was
    // found, so the test stops here otherwise.
    ASSERT_EQ(found, 1) << r.file;
    vsy_List* list = vsy_ListBegin();
    EXPECT_EQ(vdm_DataFunLoadSProp(d.df, library, list, index), 0) << r.file;
    EXPECT_EQ(OutputLists(list), r.lists) << r.file;
    int maxpos = 0;
    vsy_ListMaxIndex(list, &maxpos);
    // The loaded properties belong to the test. Each has to be ended before the list, because the
    // list holds only pointers to them.
    for (int i = 1; i <= maxpos; ++i) {
      void* sp = nullptr;
      vsy_ListGet(list, i, &sp);
      vis_SPropEnd(static_cast<vis_SProp*>(sp));
    }
    vsy_ListEnd(list);
  }
  // The pressure of the hexahedron deck lands on the first face of its
  // elements.
  AbaDeck d;
  ASSERT_EQ(d.Open(kittest::AbaRealDeck("pload4_chexa20.inp")), 0);
  vis_LCase* lc = NewestCase(d.lib);
  ASSERT_TRUE(lc);
  int num = 0, numvalues = 0;
  vis_LCaseDistNum(lc, 3, 2, &num, &numvalues);
  // Guards the loop below, which skips elements without pressure and would pass with nothing
  // checked if no load had been stored.
  EXPECT_GT(num, 0);
  for (int e = 1; e <= d.lib->numel; ++e) {
    int flags = 0;
    vis_LCaseDistFlag(lc, 3, e, 2, &flags);
    if (!flags) continue;
    // Flags of 1 mean that bit 0 alone is set, so the pressure sits on face 1 and on no other
    // face.
    EXPECT_EQ(flags, 1) << e;
    double v[9] = {0};
    vis_LCaseDistdv(lc, 3, e, 1, 2, 0, v);
    EXPECT_EQ(v[0], -1.0) << e;
  }
}

// Constraints of a restraint case: "node/tag/kind".
std::string RetainedCases(vdm_ABAFil* p)
{
  int maxkey = 0;
  vsy_HashTableMaxKey(p->rcases, &maxkey);
  std::string s;
  for (int k = 1; k <= maxkey; ++k) {
    void* data = nullptr;
    vsy_HashTableLookup(p->rcases, k, &data);
    vis_RCase* rc = static_cast<vis_RCase*>(data);
    // Every key up to the largest gets its braces, so a key without a case shows as {} and the
    // position of a group still tells its key.
    s += "{";
    for (int n = 1; rc && n <= p->numnp; ++n) {
      int ntags = 0, tags[31];
      vis_RCaseSPCTag(rc, n, &ntags, tags);
      for (int t = 0; t < ntags; ++t) {
        int kind = 0, master = 0;
        // Starting from -1 makes a value the call does not write visible: for kind 2 a nonzero
        // value is appended, so the text would end in "=-1".
        double v = -1;
        vis_RCaseSPCdv(rc, n, tags[t], &kind, &v, &master);
        s += (s.back() == '{' ? "" : " ") + std::to_string(n) + "/" + std::to_string(tags[t]) +
             "/" + std::to_string(kind) + (kind != 2 || v == 0.0 ? "" : "=" + Num(v));
      }
    }
    s += "}";
  }
  return s;
}

// Retained dofs have kind 2 and boundary dofs kind 1. A first dof of 0 stands for 1 to 6, and a
// line without a last dof retains the first alone. Of the range 9 to 12 only 9 and 11 have tags, 7
// and 8. An unknown node id is logged and the next line is still used, while an unresolved set
// name discards the whole keyword, earlier lines included. The last row gives two cases: the
// boundary alone, and the boundary merged with the retained dofs.
TEST(AbaFilDload, RetainedNodalDofsAreARestraintCase)
{
  struct Row {
    const char* what;
    const char* cards;
    const char* cases;
    int logged;
  } rows[] = {
      {"first 0 retains 1 to 6", "*Retained Nodal Dofs, sorted=no\n5, 0\n",
       "{5/1/2 5/2/2 5/3/2 5/4/2 5/5/2 5/6/2}", 0},
      {"a range over a set; 10 and beyond 11 have no tag",
       "*Retained Nodal Dofs\nNS, 9, 12\n2, 3\n", "{2/3/2 7/7/2 7/8/2 8/7/2 8/8/2}", 0},
      {"an unknown id is logged", "*Retained Nodal Dofs\n99, 1\n2, 1\n", "{2/1/2}", 1},
      {"an unresolved name stores nothing", "*Retained Nodal Dofs\n2, 1\nNOSET, 1\n", "", 0},
      {"merged into the boundary's case",
       "*Boundary\n1, 1\n*Retained Nodal Dofs\n2, 2\n*Step\n*Static\n*End Step\n",
       "{1/1/1}{1/1/1 2/2/2}", 0},
  };
  for (const Row& r : rows) {
    TempDir dir;
    AbaDeck d;
    ASSERT_EQ(d.Open(dir.Write("deck.inp", std::string(kAbaLoadMesh) + r.cards)), 0) << r.what;
    EXPECT_EQ(RetainedCases(d.lib), r.cases) << r.what;
    EXPECT_EQ(LogCount(d.lib), r.logged) << r.what;
  }
}

// Puts each load keyword, a film property with a continuation line, retained dofs and output
// requests into one deck, so that a cut or a failing allocation can hit any of their readers.
TEST(AbaFilDload, TruncatedCopiesAndFailingAllocationsOfALoadDeck)
{
  const std::string deck =
      std::string(kAbaLoadMesh) +
      "*Film Property, name=FP, dependencies=7\n10., 20.\n1.\n*Retained Nodal Dofs\nNS, 1, 3\n"
      "*Step\n*Heat Transfer\n*Dload, amplitude=AMP\nHEX, P4, 1.\nSHELL, P, 2.\n"
      "11, CENTRIF, 4., 0., 0., 0., 0., 0., 1.\n*Dsload\nHS, TRVEC, 1., 0., 0., 1.\n"
      "*Film\n11, F1, 20., 5.\n11, F2, 20., FP\n*Radiate\n11, R3, 300., 0.8\n"
      "*Sfilm\nHS, F, 20., 5.\n*Dflux\nTRUSS, BF, 7.\n*Dsflux\nPS, S, 3.\n*Cflux\nNS, 11, 1.\n"
      "*Node File, frequency=2\nU, NT\n*El Print\nHFL\n*End Step\n";
  kittest::ExpectAbaCutsFailCleanly(deck, 3, "loads");
  // The check inside the callback is loose on purpose of scope: it asks for at least one dataset
  // and leaves the contents to the tests above.
  kittest::ExpectAbaAllocationFailuresClean(deck,
                                            [](AbaDeck& d, long) { EXPECT_GE(d.Datasets(), 1); });
}

}  // namespace
