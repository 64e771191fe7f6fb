// Result states added to a bulk-data deck in front of its ENDDATA.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CutLengths.h"
#include "KitTestSupport.h"
#include "NasFwtTestSupport.h"
#include "vdm/vdm_NASFil.h"
#include "vis/vis_LCase.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "writers/vis_NASFwt.h"

namespace {

using kittest::ErrorRecorder;
using kittest::TempDir;
using nasfwttest::Mesh;
using nasfwttest::Spaces;

// A state over the three nodes of a mesh (ids 101 to 103), nodes 1 and 3
// set; a result request with the contents text when one is given.
struct StateDeck : Mesh {
  vis_State* state = vis_StateBegin();
  vis_RProp* rprop = vis_RPropBegin();
  StateDeck(int parent, int datatype, const char* contents = "Temperature") : Mesh(3, 1)
  {
    Elem(1, 2, 0, 0, {1, 2, 3}, 2, 1, 1);
    void* gridfun = nullptr;
    vis_ModelGetObject(model, 2070, &gridfun);
    vis_StateDef(state, parent == 1 ? 3 : 1, parent, 0, datatype);
    vis_StateSetObject(state, 2070, gridfun);
    const double a[3] = {20.5, -1, 2}, b[3] = {0.25, 0, 0};
    if (parent == 1) {
      vis_StateSetDatadv(state, 1, a);
      vis_StateSetDatadv(state, 3, b);
    } else {
      vis_StateSetDatadv(state, 1, a);
    }
    vis_RPropDef(rprop, parent, 0);
    if (contents) vis_RPropSetValuec(rprop, 9, contents);
  }
  ~StateDeck()
  {
    vis_StateEnd(state);
    vis_RPropEnd(rprop);
  }
  // Writes the state into a deck of the given text; the code, the deck after.
  std::string Add(const std::string& deck, vis_NASFwt* w = nullptr)
  {
    const std::string path = dir.Write("deck.bdf", deck);
    vis_NASFwt* own = w ? w : vis_NASFwtBegin();
    vis_NASFwtWriteState(own, rprop, state, path.c_str());
    error = vis_NASFwtError(own);
    if (!w) vis_NASFwtEnd(own);
    return TempDir::Read(path);
  }
};

const std::string kDeckHead = "BEGIN BULK\nGRID,101,,0.,0.,0.\n";

std::string Scalar(int set)
{
  const std::string id = std::string(15, ' ') + std::to_string(set);
  return "$          Node scalar, Temperature\n"
         "TEMP*   " +
         id + Spaces(13) + "101" + Spaces(11) + "20.5 \n" + "TEMP*   " + id + Spaces(13) + "103" +
         Spaces(12) + ".25 \n";
}

TEST(NASFwtState, WhereTheCardsGo)
{
  const struct {
    const char* name;
    std::string deck, after;
  } cases[] = {
      {"ENDDATA and a line feed", kDeckHead + "ENDDATA\n", kDeckHead + Scalar(1) + "ENDDATA\n"},
      {"ENDDATA, carriage return and line feed", kDeckHead + "ENDDATA\r\n",
       kDeckHead + Scalar(1) + "ENDDATA\n"},
      {"a deck of only ENDDATA", "ENDDATA\n", Scalar(1) + "ENDDATA\n"},
      {"ENDDATA followed by empty lines", kDeckHead + "ENDDATA\n\n\n\n\n",
       kDeckHead + "ENDDATA\n\n\n\n\n" + Scalar(1) + "ENDDATA\n"},
      {"no ENDDATA", kDeckHead, kDeckHead + Scalar(1) + "ENDDATA\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StateDeck d(1, 0);
    EXPECT_EQ(d.Add(c.deck), c.after);
    EXPECT_EQ(d.error, 0);
  }
}

TEST(NASFwtState, VectorElementAndLabel)
{
  {
    StateDeck d(1, 1, nullptr);
    // Without contents the label is built from the result type (0).
    vis_RPropSetType(d.rprop, 1);
    const std::string after = d.Add(kDeckHead + "ENDDATA\n");
    const std::string one = std::string(15, ' ') + "1";
    EXPECT_EQ(after, kDeckHead + "$          Node vector, Displacement\n" + "FORCE*  " + one +
                         Spaces(13) + "101" + Spaces(15) + "0" + Spaces(8) + "1.000000\n" +
                         "*       " + Spaces(11) + "20.5 " + Spaces(12) + "-1. " + Spaces(13) +
                         "2. \n" + "FORCE*  " + one + Spaces(13) + "103" + Spaces(15) + "0" +
                         Spaces(8) + "1.000000\n" + "*       " + Spaces(12) + ".25 " + Spaces(13) +
                         "0. " + Spaces(13) + "0. \n" + "ENDDATA\n");
  }
  {
    // An element state: only ENDDATA in place of the old one, nothing stale
    // behind it.
    StateDeck d(4, 0);
    EXPECT_EQ(d.Add(kDeckHead + "ENDDATA\r\n"), kDeckHead + "ENDDATA\n");
  }
}

TEST(NASFwtState, SetIdsFollowTheWritersTemperatureSets)
{
  StateDeck d(1, 0);
  vis_NASFwt* w = vis_NASFwtBegin();
  // A model with a temperature load case 4 written first: the states follow it.
  vsy_HashTable* table = vsy_HashTableBegin();
  vis_LCase* lc = vis_LCaseBegin();
  const double t[6] = {30, 0, 0, 0, 0, 0};
  vis_LCaseSetConcdv(lc, 1, 4, t);
  vsy_HashTableInsert(table, 4, lc);
  vis_ModelSetHashTable(d.model, 2320, table);
  const std::string path = d.dir.File("model.bdf");
  vis_NASFwtWriteModel(w, d.model, path.c_str());
  ASSERT_EQ(vis_NASFwtError(w), 0);
  const std::string model = TempDir::Read(path);
  const std::string body = model.substr(0, model.size() - 8);
  vis_NASFwtWriteState(w, d.rprop, d.state, path.c_str());
  vis_NASFwtWriteState(w, d.rprop, d.state, path.c_str());
  EXPECT_EQ(vis_NASFwtError(w), 0);
  EXPECT_EQ(TempDir::Read(path), body + Scalar(5) + Scalar(6) + "ENDDATA\n");
  vis_NASFwtEnd(w);
  vis_LCaseEnd(lc);
  vsy_HashTableEnd(table);

  // The file library takes a fresh writer for each state: set id 1.
  vdm_NASFil* lib = vdm_NASFilBegin();
  vdm_NASFilSetStatus(lib, 2);
  const std::string libpath = d.dir.Write("lib.bdf", kDeckHead + "ENDDATA\n");
  vdm_NASFilOpen(lib, 0, libpath.c_str(), 18);
  vdm_NASFilWriteState(lib, d.rprop, d.state);
  EXPECT_EQ(vdm_NASFilError(lib), 0);
  vdm_NASFilEnd(lib);
  EXPECT_EQ(TempDir::Read(libpath), kDeckHead + Scalar(1) + "ENDDATA\n");
}

TEST(NASFwtState, Failures)
{
  ErrorRecorder errors;
  StateDeck d(1, 0);
  const std::string missing = d.dir.File("none.bdf");
  vis_NASFwt* w = vis_NASFwtBegin();
  vis_NASFwtWriteState(w, d.rprop, d.state, missing.c_str());
  EXPECT_EQ(vis_NASFwtError(w), SYS_ERROR_FILE);
  EXPECT_EQ(errors.Last(), (kittest::Report{"vis_NASFwtWriteState", 6,
                                            "path= " + missing + ": No such file or directory"}));
  EXPECT_FALSE(std::filesystem::exists(missing));
  // No grid function: the deck stays as it was.
  vis_StateSetObject(d.state, 2070, nullptr);
  const std::string deck = kDeckHead + "ENDDATA\n";
  EXPECT_EQ(d.Add(deck, w), deck);
  EXPECT_EQ(d.error, SYS_ERROR_NULLOBJECT);
  EXPECT_EQ(errors.Last(), (kittest::Report{"vis_NASFwtWriteState", 5, "GridFun"}));
  vis_NASFwtEnd(w);
}

TEST(NASFwtState, TruncatedDecks)
{
  // Every cut of a deck the writer made takes a state: the deck up to its
  // last ten bytes stays, the cards and ENDDATA follow.
  StateDeck d(1, 0);
  const std::string path = d.dir.File("whole.bdf");
  vis_ModelWrite(d.model, 18, path.c_str());
  const std::string whole = TempDir::Read(path);
  ASSERT_GT(whole.size(), 100u);
  for (size_t cut : kittest::CutLengths(whole, 0, 24, 7)) {
    SCOPED_TRACE(cut);
    const std::string deck = whole.substr(0, cut);
    const std::string after = d.Add(deck);
    ASSERT_EQ(d.error, 0);
    ASSERT_GE(after.size(), 8u);
    EXPECT_EQ(after.substr(after.size() - 8), "ENDDATA\n");
    const size_t kept = cut > 10 ? cut - 10 : 0;
    EXPECT_EQ(after.substr(0, kept), deck.substr(0, kept));
    EXPECT_NE(after.find("$          Node scalar, Temperature\n"), std::string::npos);
  }
}

}  // namespace
