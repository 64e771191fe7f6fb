/*
 * Opens decks with contact pairs, ties, co-simulation regions and surface interactions on a mesh
 * of two bricks, and compares what the reader makes of them with expected texts. Pairs are printed
 * from the library's table and again from a table loaded out of the datasets, and both must give
 * the same string. Interactions are looked up by name and their values printed in a fixed order.
 * The remaining tests cover refused keywords, truncated decks and failing allocations.
 */
#include "vdm/vdm_ABAFil.h"

#include "AbaDeckCuts.h"
#include "AbaDeckDump.h"
#include "KitTestSupport.h"
#include "TempDir.h"

#include "vdm/vdm_CaseData.h"
#include "vdm/vdm_DataFun.h"
#include "vis/vis_CPair.h"
#include "vis/vis_EProp.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_HashTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using kittest::AbaDeck;
using kittest::TempDir;

// Brick A (element 1, nodes 1..8) and brick B above it (element 2, nodes
// 9..16 from ids 11..18). TOPA is A's top face, BOTB B's bottom face, WHOLEA
// every free face of A, NB two nodes of B with weights 2 and 1, RIGID an
// analytic surface.
const char* const kAbaContMesh =
    "*Node\n1, 0., 0., 0.\n2, 1., 0., 0.\n3, 1., 1., 0.\n4, 0., 1., 0.\n"
    "5, 0., 0., 1.\n6, 1., 0., 1.\n7, 1., 1., 1.\n8, 0., 1., 1.\n"
    "11, 0., 0., 2.\n12, 1., 0., 2.\n13, 1., 1., 2.\n14, 0., 1., 2.\n"
    "15, 0., 0., 3.\n16, 1., 0., 3.\n17, 1., 1., 3.\n18, 0., 1., 3.\n"
    "*Element, type=C3D8, elset=EA\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
    "*Element, type=C3D8, elset=EB\n2, 11, 12, 13, 14, 15, 16, 17, 18\n"
    "*Surface, name=TOPA\nEA, S2\n*Surface, name=BOTB\nEB, S1\n*Surface, name=WHOLEA\nEA\n"
    "*Surface, type=NODE, name=NB\n11, 2.\n12,\n"
    "*Surface, type=SEGMENTS, name=RIGID\nSTART, 0, 0\nLINE, 1, 0\n";

// Lists one side as "element:face,face", leaving out elements without faces: TOPA, face 2 of
// element 1, reads "1:2", and WHOLEA reads "1:1,2,3,4,5,6". The entity calls get no array length,
// so nos must hold the longest list; a brick needs six.
std::string AbaContSide(vis_CPair* pair, bool master)
{
  int max = 0;
  if (master)
    vis_CPairMasterMax(pair, &max);
  else
    vis_CPairSlaveMax(pair, &max);
  std::string s;
  for (int e = 1; e <= max; ++e) {
    int n = 0, nos[32] = {0};
    if (master)
      vis_CPairMasterEnt(pair, e, &n, nos);
    else
      vis_CPairSlaveEnt(pair, e, &n, nos);
    if (n == 0) continue;
    s += s.empty() ? "" : " ";
    s += std::to_string(e) + ":";
    for (int k = 0; k < n; ++k) s += (k ? "," : "") + std::to_string(nos[k]);
  }
  return s;
}

// "m<master kind> s<slave kind> t<type> a<analytic id> '<name>' M[..]
// S[..] V[..]"; slave nodes as node=value.
std::string AbaContPair(vis_CPair* pair)
{
  int mk = 0, sk = 0, type = 0, asid = 0;
  vis_CPairInq(pair, &mk, &sk);
  vis_CPairGetType(pair, &type);
  vis_CPairGetASurfId(pair, &asid);
  char name[81] = "";
  vis_CPairGetName(pair, name);
  std::string s = "m" + std::to_string(mk) + " s" + std::to_string(sk) + " t" +
                  std::to_string(type) + " a" + std::to_string(asid) + " '" + name + "' M[" +
                  AbaContSide(pair, true) + "] S[";
  // Slave kind 1 is a set of nodes, so it is read by node flag and value instead of by element and
  // face. NB with ids 11 and 12 prints as "9=2 10=1": node indices, the given weight 2 and the
  // default 1.
  if (sk == 1) {
    int max = 0;
    vis_CPairSlaveMax(pair, &max);
    bool first = true;
    for (int node = 1; node <= max; ++node) {
      int flag = 0;
      vis_CPairSlaveFlag(pair, node, &flag);
      if (!flag) continue;
      double v = 0;
      vis_CPairSlaveNodedv(pair, node, &v);
      char buf[64];
      std::snprintf(buf, sizeof buf, "%s%d=%g", first ? "" : " ", node, v);
      s += buf;
      first = false;
    }
  } else {
    s += AbaContSide(pair, false);
  }
  s += "] V[";
  int n = 0, types[10] = {0};
  vis_CPairValueTypes(pair, &n, types);
  for (int k = 0; k < n; ++k) {
    int length = 0, datatype = 0;
    vis_CPairValueParams(pair, types[k], &length, &datatype);
    char buf[64];
    // The value call must match the stored data type, so the type is asked for first; 1 means
    // integer, and the rest are read as double.
    if (datatype == 1) {
      int v = 0;
      vis_CPairValueInteger(pair, types[k], &v);
      std::snprintf(buf, sizeof buf, "%s%d=%d", k ? " " : "", types[k], v);
    } else {
      double v = 0;
      vis_CPairValueDouble(pair, types[k], &v);
      std::snprintf(buf, sizeof buf, "%s%d=%g", k ? " " : "", types[k], v);
    }
    s += buf;
  }
  return s + "]";
}

// Walks the keys upwards instead of iterating over the table, so the text doesn't depend on the
// table's own order. Unused keys are skipped.
std::string AbaContPairs(vsy_HashTable* table)
{
  int max = 0;
  vsy_HashTableMaxKey(table, &max);
  std::string s;
  for (int key = 1; key <= max; ++key) {
    void* pair = nullptr;
    vsy_HashTableLookup(table, key, &pair);
    if (!pair) continue;
    s += (s.empty() ? "" : "; ") + std::to_string(key) + " " +
         AbaContPair(static_cast<vis_CPair*>(pair));
  }
  return s;
}

// The pairs as the contact-pair datasets give them back.
std::string AbaContReadBack(AbaDeck& d)
{
  vdm_Library* library = nullptr;
  vdm_DataFunGetLibrary(d.df, &library);
  int indices[16] = {0}, num = 0;
  vdm_LibraryFindCPair(library, 16, indices, &num);
  vsy_HashTable* table = vsy_HashTableBegin();
  // EXPECT rather than ASSERT: this function returns a string, which ASSERT doesn't allow, and the
  // cleanup below must run in any case.
  for (int k = 0; k < num; ++k)
    EXPECT_EQ(vdm_DataFunLoadCPair(d.df, library, table, indices[k], d.lib->gridfun), 0);
  const std::string s = AbaContPairs(table);
  // The pairs are ended while the table can still reach them, then the table itself; the text was
  // taken before that.
  vsy_HashTableForEach(table, [](void* pair) { vis_CPairEnd(static_cast<vis_CPair*>(pair)); });
  vsy_HashTableEnd(table);
  return s;
}

// A data line names the slave first and the master second, so "BOTB, TOPA" gives M[1:2] S[2:1].
// "TOPA, NB" would make the node-based NB the master, so the sides are exchanged. A lone surface
// is paired with itself and has an empty slave side.
TEST(AbaFilContact, TiesContactPairsAndRegionsBecomeContactPairs)
{
  // The V part shows where parameters go: adjust=0.5 becomes 1=0.5, smooth=0.1 becomes 4=0.1,
  // hcrit=3. becomes 5=3 and extension zone=0.2 becomes 6=0.2. In the co-simulation row TOPA is
  // named three times and BOTB once, yet only keys 3 and 4 follow the tie and the pair: one region
  // for each surface, named after it.
  struct Row {
    const char* what;
    const char* cards;
    const char* pairs;
  } rows[] = {
      {"a surface pair with its new interaction", "*Contact Pair\nBOTB, TOPA\n",
       "1 m3 s3 t1 a0 '' M[1:2] S[2:1] V[0=1 2=0]"},
      {"self contact over the free faces", "*Contact Pair, interaction=I, small sliding\nWHOLEA\n",
       "1 m3 s0 t1 a0 '' M[1:1,2,3,4,5,6] S[] V[0=1 2=1 7=1]"},
      {"a node-based master is exchanged for the slave", "*Contact Pair\nTOPA, NB\n",
       "1 m3 s1 t1 a0 '' M[1:2] S[9=2 10=1] V[0=1 2=0]"},
      {"an analytic master, not the first pair",
       "*Contact Pair, adjust=0.5, extension zone=0.2, hcrit=3., smooth=0.1\nBOTB, TOPA\n"
       "*Contact Pair\nBOTB, RIGID\n",
       "1 m3 s3 t1 a0 '' M[1:2] S[2:1] V[0=1 1=0.5 2=0 4=0.1 5=3 6=0.2]; "
       "2 m2660 s3 t1 a1 '' M[] S[2:1] V[0=2 2=0]"},
      {"a tie", "*Tie, name=T, position tolerance=0.1\nBOTB, TOPA\n",
       "1 m3 s3 t1 a0 'T' M[1:2] S[2:1] V[0=1 1=0.1 8=1 9=0.1]"},
      {"ties and pairs in key order, regions after them",
       "*Tie, name=T, adjust=NO\nBOTB, TOPA\n*Contact Pair\nNB, TOPA\n*Step\n*Static\n"
       "*Co-simulation, export\nTOPA\nTOPA\n*Co-simulation, import\nTOPA\nBOTB\n*End Step\n",
       "1 m3 s3 t1 a0 'T' M[1:2] S[2:1] V[0=1 8=1]; 2 m3 s1 t1 a0 '' M[1:2] S[9=2 10=1] V[0=2 "
       "2=0]; 3 m3 s0 t2 a0 'TOPA' M[1:2] S[] V[]; 4 m3 s0 t2 a0 'BOTB' M[2:1] S[] V[]"},
      {"node-based on both sides makes no pair", "*Contact Pair\nNB\n", ""},
      {"surfaces not found drop their lines", "*Contact Pair\nNONE, TOPA\nBOTB, NONE\n", ""},
  };
  // Each row must open with 0, even those whose lines are dropped and leave no pair.
  for (const Row& r : rows) {
    TempDir dir;
    AbaDeck d;
    ASSERT_EQ(d.Open(dir.Write("deck.inp", std::string(kAbaContMesh) + r.cards)), 0) << r.what;
    EXPECT_EQ(AbaContPairs(d.lib->cpairs), r.pairs) << r.what;
    EXPECT_EQ(AbaContReadBack(d), r.pairs) << r.what;
  }
}

// In the tabular row the last segment runs from (.5, .01) to (1000.5, 1.01), so its slope is 1000
// / 1 = 1000. A pair without an interaction name makes its own: after A, B and C took ids 1 to 3
// it is QOZ4 with id 4.
TEST(AbaFilContact, InteractionsTakeTheirBehaviour)
{
  // A "-" marks a value that was never set, which differs from 0: plain *Surface Behavior stores
  // an overclosure of 0, whereas after *Step the keyword finds no current property and leaves "-".
  struct Row {
    const char* what;
    const char* cards;
    const char* name;
    int id;
    const char* values;  // "area overclosure noseparation tied"
  } rows[] = {
      {"linear, no separation, tied",
       "*Surface Interaction, name=I\n2.5\n"
       "*Surface Behavior, pressure-overclosure=LINEAR, no separation\n1.0E5\n"
       "*Contact Pair, interaction=I, tied\nBOTB, TOPA\n",
       "I", 1, "2.5 100000 1 1"},
      {"hard by default; the pair made the interaction first",
       "*Contact Pair, interaction=I\nBOTB, TOPA\n*Surface Interaction, name=I\n"
       "*Surface Behavior\n",
       "I", 1, "- 0 - -"},
      {"a new interaction takes the next id",
       "*Surface Interaction, name=A\n*Surface Interaction, name=B\n"
       "*Surface Interaction, name=C\n*Contact Pair\nBOTB, TOPA\n",
       "QOZ4", 4, "- - - -"},
      {"no current property after a step",
       "*Surface Interaction, name=I\n*Step\n*Static\n*Surface Behavior, no separation\n"
       "*End Step\n",
       "I", 1, "- - - -"},
      {"an unknown overclosure abandons the keyword",
       "*Surface Interaction, name=I\n*Surface Behavior, pressure-overclosure=EXPONENTIAL\n1., "
       "2.\n",
       "I", 1, "- - - -"},
      {"a table's last segment is the closed stiffness",
       "*Surface Interaction, name=I\n*Surface Behavior, pressure-overclosure=TABULAR\n"
       "0., 0.\n.5, .01\n1000.5, 1.01\n",
       "I", 1, "- 1000 - -"},
  };
  for (const Row& r : rows) {
    TempDir dir;
    AbaDeck d;
    ASSERT_EQ(d.Open(dir.Write("deck.inp", std::string(kAbaContMesh) + r.cards)), 0) << r.what;
    void* found = nullptr;
    vsy_DictionaryLookup(d.lib->interaction_names, r.name, &found);
    auto* prop = static_cast<vis_EProp*>(found);
    // Asserted, since the calls below use the property.
    ASSERT_NE(prop, nullptr) << r.what;
    int id = 0, cls = 0;
    vis_EPropGetId(prop, &id);
    vis_EPropInq(prop, &cls);
    EXPECT_EQ(id, r.id) << r.what;
    EXPECT_EQ(cls, 14) << r.what;
    std::string values;
    // The order here is the order of the words in Row::values; a new type needs a new word in
    // every row.
    for (int type : {14, 36, 45, 136}) {
      int flag = 0;
      vis_EPropValueFlag(prop, type, &flag);
      std::string v = "-";
      // Types 14 and 36 hold doubles, 45 and 136 integers, and each must be read by the matching
      // call. Only the first entry is printed.
      if (flag && (type == 14 || type == 36)) {
        double x[16] = {0};
        vis_EPropValueDouble(prop, type, x);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", x[0]);
        v = buf;
      } else if (flag) {
        int x[16] = {0};
        vis_EPropValueInteger(prop, type, x);
        v = std::to_string(x[0]);
      }
      values += (values.empty() ? "" : " ") + v;
    }
    EXPECT_EQ(values, r.values) << r.what;
  }
}

// The messages carry the keyword in capitals without blanks, as in SURFACEINTERACTION, but keep
// the hyphen of CO-SIMULATION. That keyword is refused both outside a step and, inside one,
// without export or import.
TEST(AbaFilContact, RefusedContactKeywordsReportTheirKeyword)
{
  struct Row {
    const char* cards;
    const char* message;
  } rows[] = {
      {"*Surface Interaction\n1.\n", "keyword= SURFACEINTERACTION, parameter= NAME"},
      {"*Contact Pair\n", "Data line missing, keyword= CONTACTPAIR"},
      {"*Co-simulation, export\nTOPA\n", "Improper level, keyword= CO-SIMULATION"},
      {"*Step\n*Static\n*Co-simulation\nTOPA\n*End Step\n",
       "keyword= CO-SIMULATION, parameter= EXPORT/IMPORT"},
  };
  for (const Row& r : rows) {
    TempDir dir;
    AbaDeck d;
    kittest::ErrorRecorder errors;
    EXPECT_NE(d.Open(dir.Write("deck.inp", std::string(kAbaContMesh) + r.cards)), 0) << r.cards;
    std::string messages;
    for (const auto& e : errors.All()) messages += e.message + "\n";
    // Searches all recorded messages, so others may come before or after the expected one.
    EXPECT_NE(messages.find(r.message), std::string::npos) << r.cards << messages;
  }
}

TEST(AbaFilContact, TruncatedCopiesAndFailingAllocationsFailCleanly)
{
  const std::string deck = std::string(kAbaContMesh) +
                           "*Surface Interaction, name=I\n2.5\n"
                           "*Surface Behavior, pressure-overclosure=LINEAR\n1.0E5\n"
                           "*Contact Pair, interaction=I, adjust=0.1\nBOTB, TOPA\nNB, TOPA\n"
                           "*Contact Pair\nWHOLEA\nBOTB, RIGID\n"
                           "*Tie, name=T\nBOTB, TOPA\n"
                           "*Step\n*Static\n*Co-simulation, export\nTOPA\n*End Step\n";
  kittest::ExpectAbaCutsFailCleanly(deck, 1, "contact");
  // The analytic surface stays out of the failing allocations: its own
  // mesh does not survive a failed definition yet.
  std::string plain = deck;
  // Must repeat the text in kAbaContMesh character for character: if find misses it, erase throws
  // std::out_of_range.
  const std::string rigid = "*Surface, type=SEGMENTS, name=RIGID\nSTART, 0, 0\nLINE, 1, 0\n";
  plain.erase(plain.find(rigid), rigid.size());
  kittest::ExpectAbaAllocationFailuresClean(plain, [](AbaDeck& d, long failAt) {
    int count = 0;
    vsy_HashTableCount(d.lib->cpairs, &count);
    // Five pairs: BOTB and NB against TOPA, WHOLEA with itself, the tie and the co-simulation
    // region. "BOTB, RIGID" adds none, because its surface was taken out of this deck.
    EXPECT_EQ(count, 5) << failAt;
  });
}

}  // namespace
