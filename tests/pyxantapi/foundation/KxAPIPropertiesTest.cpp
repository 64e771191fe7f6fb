// The property catalogue: its rows against the vocabulary file they are generated
// from, the type and hash rules, the lookups and the class tables.
#include "KxAPIProperties.h"

#include "KxAPIPropertyIDs.h"
#include "KxArray.h"
#include "KxPropertyClassInfo.h"
#include "KxTrace.h"
#include "pyxantapi/PropertyTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Dereferences the shared instance unchecked, so every test here relies on GetInstance returning
// one. The tests that need other rows fill a catalogue of their own instead of changing this one.
const KxAPIProperties& Catalogue()
{
  return *KxAPIProperties::GetInstance();
}

// The index is a position in catalogue order, not a property ID. The entry is dereferenced
// unchecked, so the index must stay below GetDefinitions().GetSize().
const KxPropertyDefinition& Row(int index)
{
  return *Catalogue().GetDefinitions().GetAt(index);
}

struct VocabularyRow {
  int id;
  std::string identifier;
  int type;
  std::string defaultText;
};

// The rows of tools/property_vocabulary.txt, the source of the generated table.
std::vector<VocabularyRow> ReadVocabulary()
{
  std::vector<VocabularyRow> rows;
  const std::string root = PX_SOURCE_DIR;
  // A file that cannot be opened gives no rows and no error here; the row count asserted by the
  // caller reports it.
  std::ifstream in(root + "/tools/property_vocabulary.txt");
  std::string line;
  while (std::getline(in, line)) {
    // rfind with position 0 is a prefix test: lines that do not begin with ROW and a tab are
    // skipped.
    if (line.rfind("ROW\t", 0) != 0) continue;
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string field;
    while (std::getline(ss, field, '\t')) f.push_back(field);
    // getline yields no field for empty text after the last tab, so short rows are padded with
    // empty strings. That keeps f[4], the default text, readable. The padding does not help the
    // two numbers: std::stoi throws on an empty field.
    f.resize(6);
    rows.push_back({std::stoi(f[1]), f[2], std::stoi(f[3]), f[4]});
  }
  return rows;
}

// The trace lines written while `run` runs, read back from a trace file of the test's own.
template <class F>
std::vector<std::string> TraceLinesOf(F run)
{
  // The name in force before is kept and set again after the run, so later traces go where they
  // went before.
  const KxString previous = KxAPIGetTraceFileName();
  const char* path = "KxAPIPropertiesTrace.txt";
  // Removes what an earlier run may have left, since its lines would otherwise be counted as this
  // run's.
  std::remove(path);
  KxAPISetTraceFileName(KxString(path));
  run();
  KxAPISetTraceFileName(previous);
  std::vector<std::string> lines;
  // If the run traced nothing and no file exists, the stream fails to open and the result is
  // empty, which callers read as no trace.
  std::ifstream in(path);
  std::string line;
  // The filter below matches both "Property" and "Properties"; unrelated trace lines are dropped
  // and cannot upset the callers' counts.
  while (std::getline(in, line))
    if (line.find("Propert") != std::string::npos) lines.push_back(line);
  std::remove(path);
  return lines;
}

}  // namespace

TEST(KxAPIProperties, RowsMatchTheVocabularyTheyAreGeneratedFrom)
{
  const std::vector<VocabularyRow> source = ReadVocabulary();
  // Both counts are asserted, not just expected, because the loop indexes both tables up to 610
  // without further checks.
  ASSERT_EQ(611u, source.size()) << "tools/property_vocabulary.txt not found or incomplete";
  ASSERT_EQ(611, Catalogue().GetDefinitions().GetSize());
  for (int i = 0; i < 611; ++i) {
    SCOPED_TRACE(source[i].identifier);
    EXPECT_EQ(source[i].id, Row(i).GetID());
    EXPECT_EQ(source[i].identifier, Narrow(Row(i).GetIdentifier()));
    EXPECT_EQ(source[i].type, Row(i).GetType());  // the stated type is the one the rule gives
    EXPECT_EQ(source[i].defaultText, Narrow(Row(i).GetDefaultText()));
  }
}

TEST(KxAPIProperties, RowCountsPerClassInCatalogueOrder)
{
  // Class abbreviation and number of rows; the 28 counts add up to the 611 rows of the catalogue.
  const std::vector<std::pair<std::string, int>> expected = {
      {"VS", 107}, {"BG", 7},  {"NC", 30}, {"AC", 11}, {"AF", 4},  {"NS", 12}, {"LT", 16},
      {"FS", 15},  {"SA", 11}, {"VA", 24}, {"CL", 34}, {"LL", 10}, {"CS", 5},  {"SE", 1},
      {"FG", 20},  {"CP", 20}, {"CU", 8},  {"IS", 6},  {"IV", 7},  {"PT", 15}, {"TA", 36},
      {"TM", 9},   {"PA", 75}, {"MI", 21}, {"KX", 13}, {"AN", 65}, {"EP", 22}, {"EC", 7}};
  // Rows of one class stand together, classes in the order of the class table.
  std::vector<std::pair<std::string, int>> runs;
  for (int i = 0; i < Catalogue().GetDefinitions().GetSize(); ++i) {
    const std::string id = Narrow(Row(i).GetIdentifier());
    // The abbreviation starts after the six characters of a prefix such as "KX_PF_". For
    // KX_PF_VS_CLIP_FRONT the next underscore is at 8, so substr(6, 2) gives "VS".
    const std::string abbr = id.substr(6, id.find('_', 6) - 6);
    // A new run starts whenever the abbreviation changes, so a class whose rows were split would
    // appear twice and fail the comparison.
    if (runs.empty() || runs.back().first != abbr) runs.push_back({abbr, 0});
    ++runs.back().second;
  }
  EXPECT_EQ(expected, runs);
  ASSERT_EQ(28, kxNumPropertyClasses);
  for (int i = 0; i < 28; ++i)
    EXPECT_EQ(expected[i].first, Narrow(KxString(kxPropertyClassTable[i].abbreviation)));
}

TEST(KxAPIProperties, EveryRowRoundTripsBetweenIdentifierAndID)
{
  std::map<int, int> ids;
  std::map<unsigned int, int> hashes;
  for (int i = 0; i < Catalogue().GetDefinitions().GetSize(); ++i) {
    const KxPropertyDefinition& row = Row(i);
    SCOPED_TRACE(Narrow(row.GetIdentifier()));
    // Compares addresses: the lookup has to return this very row, not merely one with equal
    // contents.
    EXPECT_EQ(&row, Catalogue().FindDefinition(row.GetIdentifier()));
    EXPECT_TRUE(Catalogue().GetIdentifier(row.GetID()) == row.GetIdentifier());
    EXPECT_TRUE(KxPropertyIDToText(row.GetID()) == row.GetIdentifier());
    EXPECT_EQ(row.GetIdentifier().GetHash(), row.GetIdentifierHash());
    EXPECT_FALSE(KxAPIProperties::IsUserPropertyID(row.GetID()));
    ++ids[row.GetID()];
    ++hashes[row.GetIdentifierHash()];
  }
  // Duplicates would share a map key, so 611 keys in each map prove that no ID and no hash occurs
  // twice.
  EXPECT_EQ(611u, ids.size());
  EXPECT_EQ(611u, hashes.size());
}

TEST(KxAPIProperties, OrderAndTypesOfNotableRows)
{
  EXPECT_TRUE(Row(0).GetIdentifier() == "KX_PS_VS_VIEW_TITLE");
  EXPECT_TRUE(Row(0).GetDefaultText().IsEmpty());
  // The ID jumps from 1002 to 1009 between neighbouring rows, so a position cannot be worked out
  // from an ID.
  EXPECT_EQ(1002, Row(1).GetID());
  EXPECT_EQ(1009, Row(2).GetID());
  EXPECT_TRUE(Row(610).GetIdentifier() == "KX_PC_EC_POINT_MARKER_COLOR");
  EXPECT_TRUE(
      Catalogue().FindDefinition(KxString("KX_PI_FS_MAX_NUM_LABELS_TO_DRAW"))->GetDefaultText() ==
      "233 (prime)");

  // Several tokens may share a type or a name: PG, PP and PN all give type 9, while PT and PC keep
  // separate types, 11 and 7, that are both called "Color".
  const struct {
    const char* identifier;
    int type;
    const char* typeName;
  } cases[] = {
      {"KX_PB_VS_SHOW_TITLE", 3, "Bool"},
      {"KX_PT_KX_BACKGROUND_COLOR", 11, "Color"},
      {"KX_PC_BG_CENTER_COLOR", 7, "Color"},
      {"KX_PG_VS_LO_LOGO_IMAGE", 9, "Pointer"},
      {"KX_PP_CU_PART_IFS_PTR", 9, "Pointer"},
      {"KX_PN_CU_NODES_PTR", 9, "Pointer"},
      {"KX_PM_NS_NAVIGATION_MATRIX", 5, "Matrix"},
      {"KX_PR_FG_FRINGE_RESULT_ID", 8, "ResultID"},
      {"KX_PA_AN_NOTE_ANC_PART_ITEM", 12, "PartItem"},
      {"KX_PF_VS_CLIP_FRONT", 2, "Float"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.identifier);
    const KxPropertyDefinition* row = Catalogue().FindDefinition(KxString(c.identifier));
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(c.type, row->GetType());
    EXPECT_TRUE(KxAPIProperties::GetValueTypeName(row->GetType()) == c.typeName);
  }
  EXPECT_EQ(1005, Catalogue().FindDefinition(KxString("KX_PF_VS_CLIP_FRONT"))->GetID());
  // The generated constants carry the same numbers.
  EXPECT_EQ(1005, KX_PF_VS_CLIP_FRONT);
  EXPECT_EQ(22007, KX_PC_EC_POINT_MARKER_COLOR);
  EXPECT_EQ(122, KX_CT_VIEW_TEXT);
  EXPECT_EQ(100, KX_CT_VIEW_CASE);
}

TEST(KxAPIProperties, TypeRuleForIdentifiersOutsideTheVocabulary)
{
  // This catalogue starts without rows, so the three added below are found at positions 0 to 2.
  KxAPIProperties catalogue(false);
  ASSERT_TRUE(catalogue.AddDefinition(1, 0, KxString("KX_QQ_VS_ODD"), KxString(""), KxString("")));
  ASSERT_TRUE(catalogue.AddDefinition(2, 0, KxString("NOTOKEN"), KxString(""), KxString("")));
  ASSERT_TRUE(catalogue.AddDefinition(3, 0, KxString("KX_PI"), KxString(""), KxString("")));
  // Types and hashes are computed in a pass over the rows, so it has to follow the last
  // AddDefinition.
  catalogue.ComputeTypesAndHashes();
  EXPECT_EQ(0, catalogue.GetDefinitions().GetAt(0)->GetType());   // unknown token
  EXPECT_EQ(10, catalogue.GetDefinitions().GetAt(1)->GetType());  // no token at all
  // The type token alone decides: "KX_PI" gets type 1 although no class or name follows it.
  EXPECT_EQ(1, catalogue.GetDefinitions().GetAt(2)->GetType());
  EXPECT_TRUE(KxAPIProperties::GetValueTypeName(0) == "N/A");
  EXPECT_TRUE(KxAPIProperties::GetValueTypeName(10) == "Raw data");
  EXPECT_TRUE(KxAPIProperties::GetValueTypeName(13) == "N/A");
  EXPECT_TRUE(KxAPIProperties::GetValueTypeName(-1) == "N/A");
}

TEST(KxAPIProperties, HashLookupsCompareTheTexts)
{
  EXPECT_EQ(2969643692u, KxString("abc").GetHash());
  EXPECT_EQ(97u, KxString("a").GetHash());
  EXPECT_EQ(0u, KxString("").GetHash());
  // The start of an existing identifier is not enough; the whole text must match.
  EXPECT_EQ(nullptr, Catalogue().FindDefinition(KxString("KX_PF_VS_CLIP")));
  EXPECT_EQ(nullptr, Catalogue().FindDefinition(KxString("")));
  // A text built to share its hash with an identifier is still no identifier: files
  // are outside input.
  const KxString collision(u"MRITPXIVFFMXRFDJDV\u5303");
  // Without equal hashes the lookup below would miss for the ordinary reason and prove nothing
  // about comparing texts.
  ASSERT_EQ(KxString("KX_PF_VS_CLIP_FRONT").GetHash(), collision.GetHash());
  EXPECT_EQ(nullptr, Catalogue().FindDefinition(collision));
}

TEST(KxAPIProperties, LookupsWithoutARow)
{
  // The same missing ID gives an empty text from the catalogue but "N/A" from the free function.
  EXPECT_TRUE(Catalogue().GetIdentifier(15900).IsEmpty());
  EXPECT_TRUE(KxPropertyIDToText(15900) == "N/A");
  // User IDs are 15900 to 16000, both ends included, and 50000 upwards; the cases sit on each side
  // of these limits.
  const struct {
    int id;
    bool user;
  } userCases[] = {{15899, false}, {15900, true}, {16000, true},      {16001, false},
                   {49999, false}, {50000, true}, {2147483647, true}, {-1, false}};
  for (const auto& c : userCases)
    EXPECT_EQ(c.user, KxAPIProperties::IsUserPropertyID(c.id)) << c.id;
}

TEST(KxAPIProperties, ClassNamesAndPathLengths)
{
  EXPECT_TRUE(KxPropertyClassToText(122) == "KX_CT_VIEW_TEXT");
  EXPECT_TRUE(KxPropertyClassToText(101) == "KX_CT_VIEW_SETTINGS");
  EXPECT_TRUE(KxPropertyClassToText(100) == "N/A");
  EXPECT_TRUE(KxPropertyClassToText(106) == "N/A");
  // Pairs of class ID and path length, with -1 for an unknown class. Class 100 has length 1
  // although its name lookup above gives "N/A".
  const int lengths[][2] = {{99, -1}, {100, 1}, {101, 1},  {104, 2}, {106, -1},
                            {108, 3}, {110, 4}, {111, 5},  {119, 4}, {126, 3},
                            {128, 1}, {129, 2}, {130, -1}, {500, -1}};
  for (const auto& c : lengths) EXPECT_EQ(c[1], KxPropertyClassNumObjectIDs(c[0])) << c[0];
  // Every class of the table has a fixed path length, as its context lines say.
  for (int i = 0; i < kxNumPropertyClasses; ++i) {
    const KxString context(kxPropertyClassTable[i].context);
    // Levels are separated by "<br>", so there is one more level than separators. Two levels
    // written with a closing "<br>" count as 3 here and are taken back to 2 below.
    int levels = 1;
    for (int p = context.Find(KxString("<br>")); p >= 0; p = context.Find(KxString("<br>"), p + 1))
      ++levels;
    if (context.GetLength() >= 4 && context.Right(4) == "<br>") --levels;  // trailing empty line
    EXPECT_EQ(levels, KxPropertyClassNumObjectIDs(kxPropertyClassTable[i].classID))
        << Narrow(KxString(kxPropertyClassTable[i].constantName));
  }
}

TEST(KxAPIProperties, ImplementedIDsAndTheConsistencyCheck)
{
  KxIntArray ids;
  EXPECT_TRUE(TraceLinesOf([&] { ids = KxAPIProperties::GetAllPropertyIDs(); }).empty());
  ASSERT_EQ(613, ids.GetCount());
  EXPECT_EQ(50000, ids[0]);
  EXPECT_EQ(1001, ids[1]);
  // Starts at 2 because 50000 stands at the front, ahead of the ascending IDs.
  for (int i = 2; i < ids.GetCount(); ++i) {
    // 1007 is out of order, directly after 1012. It is checked for that place, and the entry
    // following it is not compared with it.
    if (ids[i] == 1007) {
      EXPECT_EQ(1012, ids[i - 1]);
    } else if (ids[i - 1] != 1007) {
      EXPECT_LT(ids[i - 1], ids[i]);
    }
  }
  // Note the sense of the result: false means complete.
  bool incomplete = true;
  // The flag starts as true, so the expectation after this holds only if Init really returned
  // false.
  EXPECT_TRUE(TraceLinesOf([&] { incomplete = KxAPIProperties::Init(); }).empty());
  EXPECT_FALSE(incomplete);

  KxAPIProperties partial(false);
  const KxPropertyDefinitionPtrArray& rows = Catalogue().GetDefinitions();
  for (int i = 0; i < rows.GetSize(); ++i) {
    const KxPropertyDefinition* r = rows.GetAt(i);
    // Leaves out a single row, so the check has exactly one gap to report.
    if (r->GetID() == 9036) continue;
    partial.AddDefinition(r->GetID(), 0, r->GetIdentifier(), r->GetDefaultText(),
                          r->GetDescription());
  }
  partial.ComputeTypesAndHashes();
  const std::vector<std::string> traced =
      TraceLinesOf([&] { incomplete = KxAPIProperties::Init(partial); });
  EXPECT_TRUE(incomplete);
  // Asserted before traced[0] is read; one missing row must give one trace line.
  ASSERT_EQ(1u, traced.size());
  EXPECT_NE(std::string::npos,
            traced[0].find("PropertyID 9036 is not implemented in KxAPIProperties::Init()"));
}
