// The Abaqus deck of solids lacking a midside node: written by their corners as linear
// elements, and the notice counts them as written, not as left out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AbsentMidsideFixture.h"
#include "KitTestSupport.h"
#include "ModelFileSupport.h"
#include "TempDir.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Model.h"
#include "vsy/vsy_Error.h"

namespace {

TEST(ABAFwtMidside, SolidsLackingAMidsideNodeAreWrittenByTheirCornersAndCountedAsWritten)
{
  kittest::TempDir dir;
  for (const kittest::AbsentMidsideDeck& k : kittest::AbsentMidsideDecks(dir)) {
    SCOPED_TRACE(k.name);
    if (!std::filesystem::exists(k.path)) continue;
    kittest::ModelFile in(kittest::ModelFormat::kAnsys, k.path);
    ASSERT_EQ(in.code, 0);
    vis_Connect* c = in.Connect();
    int elems = 0;
    vis_ConnectNumber(c, SYS_ELEM, &elems);
    // The solids lacking a midside node, by the flags of their orders; the first one's id.
    int absent = 0, firstAbsent = 0;
    for (int e = 1; e <= elems; ++e) {
      int shape = 0, maxi = 0, maxj = 0, maxk = 0, id = 0;
      vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
      vis_ConnectElemAssoc(c, 10, 1, &e, &id);
      if ((unsigned(maxj) >> 16) != 0 && absent++ == 0) firstAbsent = id;
    }
    ASSERT_GT(absent, 0);
    const std::string out = dir.File("deck.inp");
    kittest::ErrorRecorder errors;
    vis_ModelWrite(in.model, 13, out.c_str());
    ASSERT_EQ(vis_ModelError(in.model), 0);
    int leftOut = 0;
    bool said = false;
    for (const kittest::Report& r : errors.All()) {
      if (r.code != 0) continue;
      if (r.message.find(" element(s) left out") != std::string::npos)
        leftOut += std::atoi(r.message.c_str());
      said = said || r.message == std::to_string(absent) +
                                      " element(s) with absent midside nodes written by their "
                                      "corners as linear elements: first id= " +
                                      std::to_string(firstAbsent);
    }
    EXPECT_TRUE(said);
    kittest::ModelFile back(kittest::ModelFormat::kAbaqus, out);
    ASSERT_EQ(back.code, 0);
    int written = 0;
    vis_ConnectNumber(back.Connect(), SYS_ELEM, &written);
    EXPECT_EQ(written + leftOut, elems);
    EXPECT_GE(written, absent);
  }
}

}  // namespace
