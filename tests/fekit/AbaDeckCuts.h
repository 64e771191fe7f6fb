#pragma once
// Every prefix of an input deck opened through the input-deck library: each
// either opens to phase 3 or fails with the library declaring nothing, and
// nothing it allocated is left once it has ended; the same under every
// failing allocation.
#include "AbaDeckDump.h"
#include "KitTestSupport.h"
#include "MemHooksSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace kittest {

// A real deck of the project's collection (PX_REAL_DATA moves it).
inline std::string AbaRealDeck(const char* name)
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real") + "/abaqus_inp/" + name;
}

// Opens the deck once under each failing allocation in turn: each open
// fails or gives what check(deck, failAt) asks, and nothing is left once
// the library has ended.
template <class Check>
void ExpectAbaAllocationFailuresClean(const std::string& deck, Check check)
{
  TempDir dir;
  const std::string path = dir.Write("deck.inp", deck);
  std::vector<uint64_t> sites;
  {
    CountingHooks hooks(0, &sites);
    AbaDeck d;
    ASSERT_EQ(d.Open(path), 0);
  }
  ASSERT_GT(sites.size(), 10u);
  for (long failAt : FailurePoints(sites)) {
    ErrorRecorder errors;
    CountingHooks hooks(failAt);
    {
      AbaDeck d;
      if (!d.lib || !d.df) continue;
      if (d.Open(path) == 0) check(d, failAt);
    }
    EXPECT_TRUE(g_hooks.live.empty()) << failAt;
  }
}

// Cuts at every step-th length, the whole deck included when step is 1.
inline void ExpectAbaCutsFailCleanly(const std::string& deck, size_t step = 1,
                                     const std::string& what = "")
{
  TempDir dir{TempDir::InMemory{}};
  for (size_t len = 0; len <= deck.size(); len += step) {
    const std::string path = dir.Write("cut.inp", deck.substr(0, len));
    ErrorRecorder quiet;
    CountingHooks hooks;
    {
      AbaDeck d;
      const int code = d.Open(path);
      int phase = 0;
      vdm_ABAFilGetInteger(d.lib, 1, &phase);
      EXPECT_TRUE(code == 0 ? phase == 3 : phase <= 1) << what << " " << len;
      if (code) {
        EXPECT_EQ(d.Datasets(), 0) << what << " " << len;
      }
    }
    EXPECT_TRUE(g_hooks.live.empty()) << what << " " << len;
  }
}

}  // namespace kittest
