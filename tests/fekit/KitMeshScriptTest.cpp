// The mesh scripts of the kitmesh tool: what a script builds and prints, and
// the lines it refuses.
#include "../../tools/kit/KitMeshScript.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each call gets a Script of its own, so no nodes or elements carry over from one script to the
// next. What Run returns goes out through bad, what it prints is the result.
std::string RunScript(const std::string& text, int* bad)
{
  kitmesh::Script script;
  std::string out;
  *bad = script.Run(text, &out);
  return out;
}

TEST(KitMeshScript, BuildsAndPrints)
{
  // Starts at a value no script is expected to give, so the 0 checked below must come from Run.
  int bad = -1;
  const std::string out = RunScript(
      "node 1 0 0 0\nnode 2 1 0 0\nnode 3 0 1 0\nnode 4 1 1 0\n"
      "elem 1 2 0 0 0 1 2 3   # a triangle\n"
      "elem 2 2 0 0 0 2 4 3\n"
      "eassoc matlid 2 7\n"
      "part 4 Left wing\n"
      "print counts\nprint elem 2\nprint adj 1\n",
      &bad);
  EXPECT_EQ(bad, 0);
  // Two triangles of 3 nodes: the largest element has 3, and together they list 3 + 3 = 6.
  EXPECT_NE(out.find("nodes 4 elements 2 maxelemnode 3 lngelemnode 6"), std::string::npos) << out;
  EXPECT_NE(out.find("  nodes (3): 2 4 3\n  featype 2\n  matlid 7\n"), std::string::npos) << out;
  // Edge 2 of triangle 1 (2 3) is edge 3 of triangle 2.
  EXPECT_NE(out.find("  edge 2 neighbours (1): 2/3"), std::string::npos) << out;
}

TEST(KitMeshScript, RefusedLinesAndKitReports)
{
  // bad is 1 where the script's first line is refused, and 0 where the kit itself reports an
  // error: such a report lands in the output but does not make Run return nonzero.
  struct Case {
    const char* script;
    int bad;
    const char* text;
  } const cases[] = {
      {"bogus\n", 1, "error: unknown command"},
      {"node 1 0 0\n", 1, "error: expected node id and three coordinates"},
      {"node 20001 0 0 0\n", 1, "error: expected node id"},
      {"elem 1 7 0 0 0 1 2 3\n", 1, "error: node count differs from the topology"},
      {"elem 1 2 0 0 0 1 -2 3\n", 1, "error: bad node id"},
      {"nassoc nosuch 1 1\n", 1, "error: expected association type"},
      {"\n# only a comment\nelem 1 7 5 0 0\n", 0,
       "kit: vis_ConnectSetTopology code 1 \"maxi= 5, maxj= 0, maxk= 0\""},
      {"mode 1\nelem 1 1 0 0 0 0 3\n", 0, "kit: vis_ConnectSetElemNode code 1 \"id= 0\""},
  };
  for (const Case& k : cases) {
    int bad = -1;
    const std::string out = RunScript(k.script, &bad);
    EXPECT_EQ(bad, k.bad) << k.script;
    // Found anywhere in the output, so an entry may give just the start of a message.
    EXPECT_NE(out.find(k.text), std::string::npos) << k.script << out;
  }
}

}  // namespace
