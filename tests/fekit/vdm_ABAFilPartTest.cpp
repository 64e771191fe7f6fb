#include "vdm/vdm_ABAFil.h"

#include "AbaDeckCuts.h"
#include "AbaDeckDump.h"
#include "KitTestSupport.h"
#include "MemHooksSupport.h"
#include "TempDir.h"

#include "vdm/vdm_DataFun.h"
#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Dictionary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using kittest::AbaDeck;
using kittest::ErrorRecorder;
using kittest::TempDir;

// A part of one quadrilateral with a node and an element set, placed twice:
// I1 moved 10 in x; I2 moved 1 in x, then turned 90 degrees about z.
const char* const kAbaPartTwice =
    "*Heading\n"
    " two instances\n"
    "*Part, name=P\n"
    "*Node\n"
    "1, 0., 0., 0.\n"
    "2, 1., 0., 0.\n"
    "3, 1., 1., 0.\n"
    "4, 0., 1., 0.\n"
    "*Element, type=CPS4, elset=S\n"
    "7, 1, 2, 3, 4\n"
    "*Nset, nset=S\n"
    "2, 3\n"
    "*End Part\n"
    "*Assembly, name=A\n"
    "*Instance, name=I1, part=P\n"
    "10., 0., 0.\n"
    "*End Instance\n"
    "*Instance, name=I2, part=P\n"
    "1., 0., 0.\n"
    "0., 0., 0., 0., 0., 1., 90.\n"
    "*End Instance\n"
    "*Nset, nset=Tip\n"
    "i2.3, I1.2\n"
    "*Elset, elset=Both\n"
    "I1.7, I2.7\n"
    "*End Assembly\n";

struct AbaPartTOpened {
  TempDir dir;
  AbaDeck d;
  int Open(const std::string& deck, int flags = 0)
  {
    return d.Open(dir.Write("deck.inp", deck), flags);
  }
  vdm_ABAFil* lib() { return d.lib; }
  vdm_ABAFilDomain* Domain(const char* name)
  {
    void* found = nullptr;
    if (d.lib->domains) vsy_DictionaryLookup(d.lib->domains, name, &found);
    return static_cast<vdm_ABAFilDomain*>(found);
  }
  // Model index of the node or element id of an instance (0: none).
  int Index(const char* instance, int id, bool node)
  {
    vdm_ABAFilDomain* dom = Domain(instance);
    if (!dom) return 0;
    return vdm_ABAFilIdIndex(node ? dom->nodemap : dom->elemmap, id);
  }
  std::string Coords(int index)
  {
    double x[3] = {0, 0, 0};
    vis_ConnectCoordsdv(d.lib->connect, 1, &index, x);
    return kittest::DeckNumber(x[0]) + " " + kittest::DeckNumber(x[1]) + " " +
           kittest::DeckNumber(x[2]);
  }
  // The entries of a set found under its name, as model indices (or "none").
  std::string Set(vsy_Dictionary* names, const char* name)
  {
    return kittest::AbaSetMembers(names, name);
  }
};

TEST(AbaFilParts, AnInstanceTranslatesThenTurnsItsCopyOfThePart)
{
  AbaPartTOpened o;
  ASSERT_EQ(o.Open(kAbaPartTwice), 0);
  vdm_ABAFil* p = o.lib();
  // Twice the part's nodes and elements, with the part's ids.
  EXPECT_EQ(p->numnp, 8);
  EXPECT_EQ(p->numel, 2);
  struct Row {
    const char* instance;
    int id;
    const char* at;
  } rows[] = {
      {"I1", 1, "10 0 0"}, {"I1", 2, "11 0 0"}, {"I1", 3, "11 1 0"}, {"I1", 4, "10 1 0"},
      {"I2", 1, "0 1 0"},  {"I2", 2, "0 2 0"},  {"I2", 3, "-1 2 0"}, {"I2", 4, "-1 1 0"},
  };
  for (const Row& r : rows) {
    const int index = o.Index(r.instance, r.id, true);
    ASSERT_GT(index, 0) << r.instance << "." << r.id;
    EXPECT_EQ(o.Coords(index), r.at) << r.instance << "." << r.id;
    int id = 0;
    vis_ConnectNodeAssoc(p->connect, 10, 1, &index, &id);
    EXPECT_EQ(id, r.id);
  }
  // The recorded placement of I2.
  vdm_ABAFilDomain* i2 = o.Domain("I2");
  ASSERT_NE(i2, nullptr);
  EXPECT_STREQ(i2->part, "P");
  EXPECT_EQ(i2->translation[0], 1.0);
  EXPECT_EQ(i2->axis_b[2], 1.0);
  EXPECT_EQ(i2->angle, 90.0);
  // Each element over its own instance's nodes, id and type kept.
  for (const char* inst : {"I1", "I2"}) {
    const int e = o.Index(inst, 7, false);
    ASSERT_GT(e, 0) << inst;
    int num = 0, nodes[8] = {};
    vis_ConnectElemNode(p->connect, e, &num, nodes);
    ASSERT_EQ(num, 4) << inst;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(nodes[k], o.Index(inst, k + 1, true)) << inst;
    int id = 0;
    vis_ConnectElemAssoc(p->connect, 10, 1, &e, &id);
    EXPECT_EQ(id, 7);
    EXPECT_EQ(kittest::DeckTypeWord(p->connect, e), "CPS4    ");
    // Its part is the instance's copy of the part's element set, by the
    // copy's key and named after the instance.
    void* copy = nullptr;
    vsy_DictionaryLookup(p->elset_names, (std::string("A.") + inst + ".S").c_str(), &copy);
    ASSERT_NE(copy, nullptr) << inst;
    int key = 0, part = 0;
    vis_IdTranGetLabel(static_cast<vis_IdTran*>(copy), &key);
    vis_ConnectElemAssoc(p->connect, 3, 1, &e, &part);
    EXPECT_EQ(part, key) << inst;
    char name[96] = "";
    vis_ConnectPartName(p->connect, part, name);
    EXPECT_EQ(std::string(name), std::string(inst) + ".S");
  }
  int e1 = o.Index("I1", 7, false), e2 = o.Index("I2", 7, false), k1 = 0, k2 = 0;
  vis_ConnectElemAssoc(p->connect, 3, 1, &e1, &k1);
  vis_ConnectElemAssoc(p->connect, 3, 1, &e2, &k2);
  EXPECT_NE(k1, k2);
  // Each instance's copies of the part's sets, and the assembly's sets of
  // "instance.id" references.
  const std::string i1n2 = std::to_string(o.Index("I1", 2, true));
  const std::string i1n3 = std::to_string(o.Index("I1", 3, true));
  const std::string i2n2 = std::to_string(o.Index("I2", 2, true));
  const std::string i2n3 = std::to_string(o.Index("I2", 3, true));
  EXPECT_EQ(o.Set(p->nset_names, "A.I1.S"), i1n2 + " " + i1n3);
  EXPECT_EQ(o.Set(p->nset_names, "A.I2.S"), i2n2 + " " + i2n3);
  EXPECT_EQ(o.Set(p->elset_names, "A.I1.S"), std::to_string(o.Index("I1", 7, false)));
  EXPECT_EQ(o.Set(p->elset_names, "A.I2.S"), std::to_string(o.Index("I2", 7, false)));
  EXPECT_EQ(o.Set(p->nset_names, "S"), "none");
  // Sorted by id: node 2 of I1 before node 3 of I2; the instance of a
  // reference is found whatever its case.
  EXPECT_EQ(o.Set(p->nset_names, "A.Tip"), i1n2 + " " + i2n3);
  EXPECT_EQ(o.Set(p->elset_names, "A.Both"), std::to_string(o.Index("I1", 7, false)) + " " +
                                                 std::to_string(o.Index("I2", 7, false)));
  // After the assembly the instance's sets are found by their shorter
  // names.
  void* found = nullptr;
  vdm_ABAFilLookupScoped(p, p->nset_names, "I2.S", &found);
  EXPECT_NE(found, nullptr);
  EXPECT_EQ(p->in_assembly, 0);
  EXPECT_EQ(p->in_instance, 0);
  EXPECT_STREQ(p->assembly_name, "A");
}

// Node generation inside an instance block works in the part's
// coordinates: what it makes from placed nodes is placed once, as the
// nodes written there are. The instance is moved 10 along x, then turned
// 90 degrees about z: a part point (x, y, z) lands at (-y, x + 10, z).
TEST(AbaFilParts, NodeGenerationInsideAnInstanceWorksInThePartsCoordinates)
{
  AbaPartTOpened o;
  ASSERT_EQ(o.Open("*Part, name=P\n*Node\n1, 0, 0, 0\n2, 1, 0, 0\n"
                   "*Element, type=T3D2\n1, 1, 2\n*End Part\n"
                   "*Assembly, name=A\n*Instance, name=I, part=P\n10, 0, 0\n"
                   "0, 0, 0, 0, 0, 1, 90\n"
                   "*Node, nset=ENDS\n100, 0, 0, 0\n104, 4, 0, 0\n"
                   "*Ngen\n100, 104, 1\n"
                   "*Ncopy, old set=ENDS, change number=1000, shift\n0, 0, 1\n"
                   "*Node, nset=L0\n200, 0, 0, 0\n*Node, nset=L1\n210, 2, 0, 0\n"
                   "*Nfill\nL0, L1, 2, 5\n"
                   "*Nmap, nset=L1, type=RECTANGULAR\n0, 0, 0, 1, 0, 0\n0, 1, 0\n2, 1, 1\n"
                   "*End Instance\n*End Assembly\n"),
            0);
  struct Row {
    int id;
    const char* at;
  } rows[] = {
      {100, "0 10 0"},
      {104, "0 14 0"},
      {101, "0 11 0"},
      {102, "0 12 0"},
      {103, "0 13 0"},
      {1100, "0 10 1"},
      {1104, "0 14 1"},
      {205, "0 11 0"},
      {200, "0 10 0"},
      // Scaled by 2 in x in the part's coordinates: (4, 0, 0).
      {210, "0 14 0"},
  };
  for (const Row& r : rows) {
    const int index = o.Index("I", r.id, true);
    ASSERT_GT(index, 0) << r.id;
    EXPECT_EQ(o.Coords(index), r.at) << r.id;
  }
}

TEST(AbaFilParts, InstanceCardsAndRepeatedPartsRecordWhatTheyRead)
{
  struct Row {
    const char* what;
    const char* cards;
    double values[10];
  } rows[] = {
      {"no cards", "", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"translation", "10., 0., 0.\n", {10, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"both", "10, 0, 0\n0, 0, 0, 0, 0, 1, 90\n", {10, 0, 0, 0, 0, 0, 0, 0, 1, 90}},
      {"short cards", "1.5\n1, 2\n", {1.5, 0, 0, 1, 2, 0, 0, 0, 0, 0}},
      {"third card ignored",
       "1, 2, 3\n4, 5, 6, 7, 8, 9, 10\n11, 12, 13\n",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
  };
  for (const Row& r : rows) {
    AbaPartTOpened o;
    const std::string deck = std::string(
                                 "*Part, name=P\n*Node\n1, 1, 0, 0\n*Element, type=T3D2\n"
                                 "1, 1, 1\n*End Part\n*Assembly, name=Assembly-1\n"
                                 "*Instance, name=Part-1-1, part=P\n") +
                             r.cards + "*End Instance\n*End Assembly\n";
    ASSERT_EQ(o.Open(deck), 0) << r.what;
    vdm_ABAFilDomain* d = o.Domain("Part-1-1");
    ASSERT_NE(d, nullptr) << r.what;
    const double got[10] = {d->translation[0], d->translation[1], d->translation[2], d->axis_a[0],
                            d->axis_a[1],      d->axis_a[2],      d->axis_b[0],      d->axis_b[1],
                            d->axis_b[2],      d->angle};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(got[k], r.values[k]) << r.what << " value " << k;
    EXPECT_STREQ(o.lib()->assembly_name, "ASSEMBLY-1") << r.what;
  }
  // Two *PART keywords of one name build one part.
  AbaPartTOpened o;
  ASSERT_EQ(o.Open("*Part, name=P\n*Node\n1, 0, 0, 0\n*End Part\n"
                   "*Part, name=P\n*Node\n2, 1, 0, 0\n*Element, type=T3D2\n5, 1, 2\n*End Part\n"
                   "*Assembly, name=A\n*Instance, name=I, part=P\n*End Instance\n"
                   "*End Assembly\n"),
            0);
  EXPECT_EQ(o.lib()->numnp, 2);
  EXPECT_EQ(o.lib()->numel, 1);
  int count = 0;
  vsy_DictionaryCount(o.lib()->parts, &count);
  EXPECT_EQ(count, 1);
}

// A quadratic element inside a part reaches the kit's node order as one
// written flat does.
TEST(AbaFilParts, ElementsOfAPartReachTheKitNodeOrder)
{
  const std::string nodes =
      "*Node\n1, 0, 0\n2, 2, 0\n3, 2, 2\n4, 0, 2\n5, 1, 0\n6, 2, 1\n7, 1, 2\n8, 0, 1\n";
  const std::string element = "*Element, type=CPS8\n1, 1, 2, 3, 4, 5, 6, 7, 8\n";
  AbaPartTOpened flat, parted;
  ASSERT_EQ(flat.Open(nodes + element), 0);
  ASSERT_EQ(parted.Open("*Part, name=Q\n" + nodes + element +
                        "*End Part\n*Assembly, name=A\n*Instance, name=I, part=Q\n"
                        "*End Instance\n*End Assembly\n"),
            0);
  EXPECT_EQ(kittest::DumpAbaMesh(parted.d), kittest::DumpAbaMesh(flat.d));
  EXPECT_EQ(parted.lib()->quadratic, 1);
}

TEST(AbaFilParts, ScopingFailuresEndTheOpenWithTheirCode)
{
  const std::string mesh = "*Node\n1, 0, 0, 0\n*Element, type=T3D2\n1, 1, 1\n";
  const std::string longname(80, 'N');
  struct Row {
    const char* what;
    std::string deck;
    int code;
    const char* fn;
    std::string message;
  } rows[] = {
      {"assembly without name", "*Assembly\n" + mesh, 1, "vdm_ABAFilOpen",
       "keyword= ASSEMBLY, parameter= NAME"},
      {"instance without name", "*Instance, part=P\n", 1, "vdm_ABAFilOpen",
       "keyword= INSTANCE, parameter= NAME"},
      {"instance without part", "*Instance, name=I\n", 1, "vdm_ABAFilOpen",
       "keyword= INSTANCE, parameter= PART"},
      {"part without name", "*Part\n" + mesh + "*End Part\n", 1, "vdm_ABAFilOpen",
       "keyword= PART, parameter= NAME"},
      {"period in instance", "*Instance, name=I.1, part=P\n", 12, "vdm_ABAFilOpen",
       "Instance I.1 has invalid period in name"},
      {"period in part", "*Part, name=P.1\n" + mesh + "*End Part\n", 12, "vdm_ABAFilOpen",
       "Part P.1 has invalid period in name"},
      {"part not found", "*Assembly, name=A\n*Instance, name=I, part=NOPE\n", 1, "vdm_ABAFilOpen",
       "Part not found, keyword= INSTANCE, part= NOPE"},
      {"long part name", "*Part, name=" + longname + "\n", 12, "vdm_ABAFilOpen",
       "Name too long, keyword= PART, name= " + longname},
      {"long instance name", "*Instance, name=" + longname + ", part=P\n", 12, "vdm_ABAFilOpen",
       "Name too long, keyword= INSTANCE, name= " + longname},
      {"long assembly name", "*Assembly, name=" + longname + "\n", 12, "vdm_ABAFilOpen",
       "Name too long, keyword= ASSEMBLY, name= " + longname},
      {"end part alone", mesh + "*End Part\n", 12, "vdm_ABAFil_ReadInput",
       "END PART detected without corresponding PART"},
      {"end instance alone", mesh + "*End Instance\n", 12, "vdm_ABAFil_ReadInput",
       "END INSTANCE detected without corresponding INSTANCE"},
      {"end assembly alone", mesh + "*End Assembly\n", 12, "vdm_ABAFil_ReadInput",
       "END ASSEMBLY detected without corresponding ASSEMBLY"},
      {"instance inside a part", "*Part, name=P\n" + mesh + "*Instance, name=I, part=P\n", 8,
       "vdm_ABAFilOpen", "Improper level, keyword= INSTANCE"},
      {"error inside a part", "*Part, name=P\n*Nset\n1\n*End Part\n", 1, "vdm_ABAFilOpen",
       "keyword= NSET, parameter= NSET"},
      {"part set with period",
       "*Part, name=P\n" + mesh + "*Nset, nset=S.1\n1\n*End Part\n*Assembly, name=A\n", 12,
       "vdm_ABAFil_ReadInput", "Set S.1 in part P has invalid period in name"},
  };
  for (const Row& row : rows) {
    TempDir dir;
    AbaDeck d;
    ErrorRecorder errors;
    EXPECT_EQ(d.Open(dir.Write("deck.inp", row.deck)), row.code) << row.what;
    EXPECT_EQ(d.Datasets(), 0) << row.what;
    bool found = false;
    for (const auto& r : errors.All())
      found = found || (r.name == row.fn && r.code == row.code && r.message == row.message);
    EXPECT_TRUE(found) << row.what << ": last " << errors.Last();
  }
}

TEST(AbaFilParts, UnplacedPartsAndUnendedPartsStillOpen)
{
  // Parts never placed by an assembly read as a flat deck, their sets
  // under their own names.
  AbaPartTOpened flat;
  ASSERT_EQ(flat.Open("*Part, name=cat\n*Node, bogus=1\n1, 0, 0, 0\n2, 1, 0, 0\n"
                      "*Element, type=T3D2, elset=Bar\n3, 1, 2\n*Nset, nset=Ends\n1, 2\n"
                      "*End Part\n*Controls, analysis=discontinuous\n"),
            0);
  EXPECT_EQ(flat.lib()->numnp, 2);
  EXPECT_EQ(flat.lib()->numel, 1);
  EXPECT_EQ(flat.Set(flat.lib()->nset_names, "Ends"), "1 2");
  EXPECT_EQ(flat.Set(flat.lib()->elset_names, "Bar"), "1");
  // The log of keywords and parameters inside a part is the top library's,
  // each card once although the mesh was read again.
  int n = 0;
  vdm_ABAFilGetInteger(flat.lib(), -1, &n);
  EXPECT_EQ(n, 2);
  // A deck ending inside a part starts each walk on the top library again.
  AbaPartTOpened open;
  ASSERT_EQ(open.Open("*Node\n1, 0, 0, 0\n2, 1, 0, 0\n*Element, type=T3D2\n3, 1, 2\n"
                      "*Assembly, name=A\n*End Assembly\n*Part, name=P\n*Node, bogus=1\n"
                      "9, 0, 0, 0\n"),
            0);
  EXPECT_EQ(open.lib()->numnp, 2);
  EXPECT_EQ(open.lib()->numel, 1);
  vdm_ABAFilGetInteger(open.lib(), -1, &n);
  EXPECT_EQ(n, 1);
}

// The real decks written in parts open with the catalogue's counts, the
// mesh placed and the sets under their scoped names.
TEST(AbaFilReal, PartRealDecksOpenWithTheirCounts)
{
  struct Row {
    const char* file;
    int nodes, elements;
    const char* type;
    const char* nset;  // a node set under its scoped name
    int nsetsize;
    const char* internal;  // an INTERNAL node set, kept with 0x4000 only
    const char* title;     // the first data line of *HEADING (comments are none)
  } rows[] = {
      {"quad_CPE4.inp", 4, 1, "CPE4    ", "Assembly.test_instance.set-test_part", 4,
       "Assembly.set_load", "Test elements of the type CPE4 with quad shape"},
      {"quad_CPE4H.inp", 4, 1, "CPE4H   ", "Assembly.test_instance.set-test_part", 4,
       "Assembly.set_load", "Test elements of the type CPE4H with quad shape"},
      {"quad_CPS4R.inp", 4, 1, "CPS4R   ", "Assembly.test_instance.set-test_part", 4,
       "Assembly.set_load", "Test elements of the type CPS4R with quad shape"},
      {"tri_CPS3.inp", 3, 1, "CPS3    ", "Assembly.test_instance.set-test_part", 3,
       "Assembly.set_load", "Test elements of the type CPS3 with triangular shape"},
      {"test_bracket.inp", 306, 793, "C3D4    ", "force_nodes", -1, nullptr, ""},
      {"in.inp", 341, 100, "S8R     ", "ALL", 341, nullptr, ""},
  };
  for (const Row& r : rows) {
    const std::string path = kittest::AbaRealDeck(r.file);
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no real decks at " << path;
    for (int flags : {0, 0x4000}) {
      AbaDeck d;
      ASSERT_EQ(d.Open(path, flags), 0) << r.file;
      int phase = 0;
      vdm_DataFunGetInteger(d.df, 1, &phase);
      EXPECT_EQ(phase, 3) << r.file;
      EXPECT_STREQ(d.lib->title, r.title) << r.file;
      int n = 0;
      vdm_ABAFilGetNumEntities(d.lib, 1, &n);
      EXPECT_EQ(n, r.nodes) << r.file;
      vdm_ABAFilGetNumEntities(d.lib, 4, &n);
      EXPECT_EQ(n, r.elements) << r.file;
      vis_Connect* c = d.lib->connect;
      for (int e = 1; e <= r.elements; ++e) {
        ASSERT_EQ(kittest::DeckTypeWord(c, e), r.type) << r.file << " element " << e;
        // Every element over placed nodes of the model.
        int num = 0;
        std::vector<int> nodes(64);
        vis_ConnectElemNode(c, e, &num, nodes.data());
        for (int k = 0; k < num; ++k) {
          ASSERT_GE(nodes[size_t(k)], 1) << r.file;
          ASSERT_LE(nodes[size_t(k)], r.nodes) << r.file;
        }
      }
      void* found = nullptr;
      vsy_DictionaryLookup(d.lib->nset_names, r.nset, &found);
      ASSERT_NE(found, nullptr) << r.file << " " << r.nset;
      if (r.nsetsize >= 0) {
        int size = 0;
        vis_IdTranInq(static_cast<vis_IdTran*>(found), &size);
        EXPECT_EQ(size, r.nsetsize) << r.file;
      }
      if (r.internal) {
        found = nullptr;
        vsy_DictionaryLookup(d.lib->nset_names, r.internal, &found);
        EXPECT_EQ(found != nullptr, flags == 0x4000) << r.file << " " << r.internal;
      }
    }
  }
  // The first node of the pybaqus deck where the catalogue puts it.
  AbaDeck d;
  const std::string path = kittest::AbaRealDeck("quad_CPE4.inp");
  ASSERT_EQ(d.Open(path), 0);
  double x[3] = {};
  int one = 1;
  vis_ConnectCoordsdv(d.lib->connect, 1, &one, x);
  EXPECT_NEAR(x[0], 0.1, 1e-6);
  EXPECT_NEAR(x[1], 0.2, 1e-6);
  int two = 2;
  vis_ConnectCoordsdv(d.lib->connect, 1, &two, x);
  EXPECT_NEAR(x[0], 12.9, 1e-6);
}

const char* const kAbaPartUnplaced =
    "*Part, name=cat\n*Node\n1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n"
    "*Element, type=CPS3, elset=Tri\n1, 1, 2, 3\n*Nset, nset=Ends\n1, 3\n*End Part\n"
    "*Material, name=M\n*Part, name=open\n*Node\n9, 0, 0, 0\n";

// Every prefix of the part fixtures opens or fails cleanly and leaves
// nothing behind.
TEST(AbaFilParts, TruncatedCopiesFailCleanly)
{
  for (const std::string deck : {kAbaPartTwice, kAbaPartUnplaced})
    kittest::ExpectAbaCutsFailCleanly(deck);
}

// Open of the two-instance deck under each failing allocation in turn: the
// failure shows as the open's code or the whole model is read, and nothing
// is left once the library has ended.
TEST(AbaFilParts, EveryFailingAllocationLeavesNothingBehind)
{
  kittest::ExpectAbaAllocationFailuresClean(kAbaPartTwice, [](AbaDeck& d, long failAt) {
    EXPECT_EQ(d.lib->numnp, 8) << failAt;
    EXPECT_EQ(d.lib->numel, 2) << failAt;
  });
}

}  // namespace
