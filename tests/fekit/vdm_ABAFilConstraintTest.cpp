/*
 * Opens small decks with *MPC and *Equation cards and checks which constraints end up in the case
 * under key 1 of the library, and which log entries the reader leaves. A case is turned into a
 * short text, so the one held in memory and the one loaded back from its datasets compare as
 * strings. Two more tests take an input file that can't be opened, then truncated decks and
 * failing allocations.
 */
#include "vdm/vdm_ABAFil.h"

#include "AbaDeckCuts.h"
#include "AbaDeckDump.h"
#include "KitTestSupport.h"
#include "TempDir.h"

#include "vdm/vdm_CaseData.h"
#include "vdm/vdm_DataFun.h"
#include "vis/vis_MCase.h"
#include "vsy/vsy_HashTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using kittest::AbaDeck;
using kittest::TempDir;

// Nodes 1..4 (ids 11..14, so ids and indices differ), NS the nodes 13 and
// 14.
const char* const kAbaConMesh =
    "*Node\n11, 0., 0., 0.\n12, 1., 0., 0.\n13, 1., 1., 0.\n14, 0., 1., 0.\n"
    "*Element, type=S4, elset=E\n1, 11, 12, 13, 14\n"
    "*Nset, nset=NS\n13, 14\n";

// Every constraint of a case, "type: node/tag/coef ..." or "type: n1 n2".
std::string AbaConText(vis_MCase* mc)
{
  // A null case reads "none", so a row can expect that no case was made at all.
  if (!mc) return "none";
  int maxindex = 0, maxterms = 0, maxrhs = 0;
  vis_MCaseInq(mc, &maxindex, &maxterms, &maxrhs);
  std::string s;
  for (int i = 1; i <= maxindex; ++i) {
    int type = 0, n = 0;
    vis_MCaseType(mc, i, &type);
    s += (i > 1 ? "; " : "") + std::to_string(type) + ":";
    std::vector<int> nodes(size_t(maxterms) + 2), tags(size_t(maxterms) + 2);
    std::vector<double> coefs(size_t(maxterms) + 2);
    if (type == 1) {
      // The call fills the right-hand side too, but the text leaves it out; rows compare only
      // nodes, tags and coefficients.
      double rhs = 0;
      vis_MCaseMPCdv(mc, i, &n, nodes.data(), tags.data(), coefs.data(), &rhs);
      for (int k = 0; k < n; ++k) {
        char buf[64];
        std::snprintf(buf, sizeof buf, " %d/%d/%g", nodes[size_t(k)], tags[size_t(k)],
                      coefs[size_t(k)]);
        s += buf;
      }
    } else {
      vis_MCaseCon(mc, i, &type, &n, nodes.data());
      for (int k = 0; k < n; ++k) s += " " + std::to_string(nodes[size_t(k)]);
    }
  }
  return s;
}

// Joins the kinds of the reader's log entries with blanks: property -1 gives their count, -3 fills
// the array. Three entries read "-8 -8 -8", no entry reads "".
std::string AbaConLog(vdm_ABAFil* p)
{
  int n = 0;
  vdm_ABAFilGetInteger(p, -1, &n);
  std::vector<int> kinds(size_t(n) + 1);
  if (n) vdm_ABAFilGetInteger(p, -3, kinds.data());
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? " " : "") + std::to_string(kinds[size_t(i)]);
  return s;
}

// In the equations row, "NS, 2, 0.5" becomes 3/2/0.5 and 4/2/0.5, one term for each node of the
// set, while the term on unknown node 99 is left out at the cost of one -8. Degree of freedom 0
// likewise loses only its own term, but an equation whose term lines run out adds nothing.
TEST(AbaFilConstraint, MpcAndEquationsFillOneCaseReadBackThroughItsDatasets)
{
  struct Row {
    const char* what;
    const char* cards;
    const char* constraints;
    const char* log;
  } rows[] = {
      {"connections", "*MPC\nbeam, 11, 12\nTIE, NS, 11\nPIN, 15\nLINK, 11, 99\nFOO, 11, 12\n",
       "5: 1 2; 2: 3 4", "-8 -8 -8"},
      {"equations", "*Equation\n2\n11, 1, 1.0, 12, 1, -1.0\n3\nNS, 2, 0.5\n11, 3, 2.\n99, 1, 1.\n",
       "1: 1/1/1 2/1/-1; 1: 3/2/0.5 4/2/0.5 1/3/2", "-8"},
      {"both keywords share the case", "*MPC\nPIN, 11, 12\n*Equation\n1\n13, 6, 1.\n",
       "3: 1 2; 1: 3/6/1", ""},
      {"degree of freedom outside the case", "*Equation\n2\n11, 0, 1., 12, 1, 1.\n", "1: 2/1/1",
       "-8"},
      {"term lines end early", "*Equation\n2\n11, 1, 1.\n*Step\n", "none", "-8"},
      {"no constraint", "*Heading\nx\n", "none", ""},
  };
  for (const Row& r : rows) {
    TempDir dir;
    AbaDeck d;
    ASSERT_EQ(d.Open(dir.Write("deck.inp", std::string(kAbaConMesh) + r.cards)), 0) << r.what;
    void* found = nullptr;
    vsy_HashTableLookup(d.lib->mcases, 1, &found);
    const std::string held = AbaConText(static_cast<vis_MCase*>(found));
    EXPECT_EQ(held, r.constraints) << r.what;
    EXPECT_EQ(AbaConLog(d.lib), r.log) << r.what;
    // The declared case reads back the same.
    vdm_Library* library = nullptr;
    vdm_DataFunGetLibrary(d.df, &library);
    int indices[4] = {0}, num = 0;
    vdm_LibraryFindMCase(library, 4, indices, &num);
    // Without a case in memory the datasets must not list one either, and there is nothing to
    // load.
    if (!found) {
      EXPECT_EQ(num, 0) << r.what;
      continue;
    }
    // Asserted before the table exists, so leaving here strands nothing.
    ASSERT_EQ(num, 1) << r.what;
    vsy_HashTable* table = vsy_HashTableBegin();
    EXPECT_EQ(vdm_DataFunLoadMCase(d.df, library, table, indices[0]), 0) << r.what;
    void* loaded = nullptr;
    vsy_HashTableLookup(table, 1, &loaded);
    EXPECT_EQ(AbaConText(static_cast<vis_MCase*>(loaded)), held) << r.what;
    vis_MCaseEnd(static_cast<vis_MCase*>(loaded));
    vsy_HashTableEnd(table);
  }
}

TEST(AbaFilConstraint, ImproperInputFileEndsTheOpen)
{
  TempDir dir;
  AbaDeck d;
  // Has to exist before Open, whose messages it collects.
  kittest::ErrorRecorder errors;
  EXPECT_NE(d.Open(dir.Write("deck.inp", std::string(kAbaConMesh) +
                                             "*Equation, input=/nonexistent/terms.inp\n")),
            0);
  std::string messages;
  for (const auto& e : errors.All()) messages += e.message + "\n";
  EXPECT_NE(messages.find("Improper file, filename= /nonexistent/terms.inp"), std::string::npos)
      << messages;
}

TEST(AbaFilConstraint, TruncatedCopiesAndFailingAllocationsFailCleanly)
{
  const std::string deck = std::string(kAbaConMesh) +
                           "*MPC\nBEAM, 11, 12\nTIE, NS\n*Equation\n2\n11, 1, 1.0\n12, 1, -1.0\n"
                           "1\nNS, 3, 2.\n";
  kittest::ExpectAbaCutsFailCleanly(deck, 1, "constraints");
  // Four constraints: the BEAM line, the TIE line on the set, and two equations, the second with
  // the single term on NS.
  kittest::ExpectAbaAllocationFailuresClean(
      deck, [](AbaDeck& d, long failAt) { EXPECT_EQ(d.lib->nummpc, 4) << failAt; });
}

}  // namespace
