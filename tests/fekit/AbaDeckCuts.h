#pragma once
// Every prefix of an input deck opened through the input-deck library: each
// either opens to phase 3 or fails with the library declaring nothing, and
// nothing it allocated is left once it has ended.
#include "AbaDeckDump.h"
#include "KitTestSupport.h"
#include "MemHooksSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace kittest {

// Cuts at every step-th length, the whole deck included when step is 1.
inline void ExpectAbaCutsFailCleanly(const std::string& deck, size_t step = 1,
                                     const std::string& what = "")
{
  TempDir dir;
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
