// The models of the real OUTPUT2 files and XDB database are those of their decks: every
// grid at the deck's place, every element with the deck's grids in the
// deck's order, its shape, property and material.
#include "vdm/vdm_NASFil.h"
#include "vdm/vdm_NASLib.h"

#include "DeckMesh.h"
#include "KitTestSupport.h"
#include "vis/vis_Connect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string DeckRealDir()
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real");
}

TEST(NASLibDeck, RealResultFilesHoldTheModelsOfTheirDecks)
{
  // OUTPUT2 files (type 10) and an XDB database (type 33).
  struct Pair {
    const char* result;
    int type;
    const char* deck;
  };
  for (const Pair& p :
       {Pair{"nastran_op2/static_elements.op2", 10, "nastran_bdf/static_elements.bdf"},
        Pair{"nastran_op2/9zk6b5uuo.op2", 10, "nastran_bdf/9zk6b5uuo.bdf"},
        Pair{"nastran_xdb/bar1.xdb", 33, "nastran_bdf/bar1.dat"}}) {
    SCOPED_TRACE(p.result);
    const std::string op2 = DeckRealDir() + "/" + p.result;
    const std::string bdf = DeckRealDir() + "/" + p.deck;
    if (!std::filesystem::exists(op2) || !std::filesystem::exists(bdf))
      GTEST_SKIP() << "real files not present";
    kittest::ErrorRecorder quiet;
    std::unique_ptr<vdm_NASLib, decltype(&vdm_NASLibEnd)> lib(vdm_NASLibBegin(), &vdm_NASLibEnd);
    vdm_NASLibOpen(lib.get(), 0, op2.c_str(), p.type);
    ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
    std::unique_ptr<vdm_NASFil, decltype(&vdm_NASFilEnd)> deck(vdm_NASFilBegin(), &vdm_NASFilEnd);
    vdm_NASFilOpen(deck.get(), 0, bdf.c_str(), 18);
    ASSERT_EQ(vdm_NASFilError(deck.get()), 0);
    vis_Connect* deckconnect = nullptr;
    vdm_NASFilGetConnect(deck.get(), &deckconnect);
    ASSERT_NE(deckconnect, nullptr);
    kittest::ExpectModelOfDeck(vdm_NASLibModel(lib.get()), deckconnect);
  }
}

}  // namespace
