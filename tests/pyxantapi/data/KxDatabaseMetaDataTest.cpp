// The metadata catalogue and its records: ID lists, counts, result positions for tree
// displays, part lookup, the records' own operations and the dump text.
#include "KxDatabaseMetaData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "KxDatabase.h"
#include "KxFrameSetPartAttributes.h"
#include "KxIntPair.h"
#include "KxIntPairArray.h"
#include "MetaDataFixture.h"

namespace {

using metadata_fixture::Add;
using metadata_fixture::AddResult;

// Adds the values one by one, so order and repeats stay as written. ResultIndices needs it for its
// nine-entry expectation.
KxIntArray Ints(std::initializer_list<int> values)
{
  KxIntArray out;
  for (int v : values) out.Add(v);
  return out;
}

// Reads in binary mode so that line ends reach the comparison unchanged. A file that cannot be
// opened is not reported here: the result is then an empty string, and DumpText fails on the text
// difference instead.
std::string ReadGolden(const char* name)
{
  std::ifstream in(std::string(PX_SOURCE_DIR) + "/tests/data/metadata/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(KxDatabaseMetaDataTest, FreshAndCleared)
{
  KxDatabase database;
  KxDatabaseMetaData* md = database.GetMetaData();
  ASSERT_NE(nullptr, md);
  EXPECT_EQ(&database, md->GetDatabase());
  EXPECT_TRUE(KxString(md->GetClassName()) == u"KxDatabaseMetaD");
  EXPECT_TRUE(KxDatabaseMetaData::AnalysisTypeName(md->GetAnalysisType()) == u"Transient");
  EXPECT_EQ(0, md->GetNumStates());
  EXPECT_EQ(0, md->GetNumScalarResults());

  metadata_fixture::Fill(*md);
  // Clear drops the records but not the facts about the analysis. A fresh object is Transient,
  // type 1, so the 2 read next was set by Fill and has survived, as have the title and the feature
  // flag.
  md->Clear();
  EXPECT_EQ(2, md->m_analysisType);
  EXPECT_TRUE(md->GetAnalysisTitle() == u"Modal run \u00e9t\u00e9");
  EXPECT_EQ(1, md->m_bPreComputedFeatures);
  EXPECT_EQ(0, md->m_apStateInfo.GetSize());
  EXPECT_EQ(0, md->m_apElementPropertyInfo.GetSize());

  // Expected names run parallel to the kinds below. Kind 5, just past the last named one, and the
  // negative kind both have to fall back to Unknown.
  const char16_t* names[] = {u"Static", u"Transient", u"Modal",  u"Non-Linear",
                             u"Other",  u"Unknown",   u"Unknown"};
  const int kinds[] = {0, 1, 2, 3, 4, 5, -1};
  for (int i = 0; i < 7; i++)
    EXPECT_TRUE(KxDatabaseMetaData::AnalysisTypeName(kinds[i]) == names[i]) << kinds[i];
}

TEST(KxDatabaseMetaDataTest, IDListsAndCounts)
{
  // The catalogue is built without a database here, so nothing in these list and count queries may
  // depend on one.
  KxDatabaseMetaData md(nullptr);
  metadata_fixture::Fill(md);
  Add<KxDataSetInfo>(md.m_apSetInfo)->m_iID = 7;            // a duplicate set ID stays
  Add<KxDataFEMModelInfo>(md.m_apFEMModelInfo)->m_iID = 1;  // a duplicate model ID does not
  md.m_apFEMGeometryInfo[0]->m_aiIDs.Add(0);
  // This geometry lists 9 before 3, yet the expected geometry IDs are 0, 3, 9. The part IDs of
  // both geometries are likewise merged into one list with each ID once.
  KxDataFEMGeometryInfo* second = Add<KxDataFEMGeometryInfo>(md.m_apFEMGeometryInfo);
  second->m_aiIDs.Add(9);
  second->m_aiIDs.Add(3);
  Add<KxDataFEMPartInfo>(second->m_apPartInfo)->m_iID = 5;
  Add<KxDataFEMPartInfo>(second->m_apPartInfo)->m_iID = 1;

  KxIntArray ids;
  // One array serves all the getters in turn. Each call has to replace the old content, otherwise
  // the IDs of the previous query would show up in the next comparison.
  md.GetStateIDs(ids);
  EXPECT_TRUE(ids == KxIntArray(1, 2));
  EXPECT_EQ(2, md.GetNumStates());
  md.GetFEMModelIDs(ids);
  EXPECT_TRUE(ids == KxIntArray(1));
  md.GetFEMGeometryIDs(ids);
  EXPECT_TRUE(ids == KxIntArray(0, 3, 9));
  md.GetScalarResultIDs(ids);
  EXPECT_TRUE(ids == KxIntArray(10, 11));
  EXPECT_EQ(2, md.GetNumScalarResults());
  md.GetVectorResultIDs(ids);
  EXPECT_TRUE(ids == KxIntArray(20));
  md.GetDisplacementResultIDs(ids);
  EXPECT_TRUE(ids == KxIntArray(30));
  md.GetElementResultIDs(ids);
  EXPECT_TRUE(ids == KxIntArray(70));
  md.GetTransformationIDs(ids);
  EXPECT_TRUE(ids == KxIntArray(5));
  md.GetSetIDs(ids);
  // Unlike model, geometry and part IDs, set IDs are returned as they stand: list order, with the
  // second 7 kept.
  EXPECT_TRUE(ids == KxIntArray(7, 8, 7));
  md.GetAllPartIDs(ids);
  EXPECT_TRUE(ids == KxIntArray(0, 1, 5));
  EXPECT_EQ(1, md.GetNumVisibilityResults());
  EXPECT_EQ(1, md.GetNumTensorResults());
  EXPECT_EQ(1, md.GetNumElementResults());
  EXPECT_EQ(1, md.GetNumVectorResults());
  EXPECT_EQ(1, md.GetNumDisplacementResults());

  KxIntPairArray pairs;
  // Pairs are (result ID, section ID). Result 11 has no section and is still listed once, with
  // section -1. Result 12 shares section 2 with result 10 and keeps its own pair, because only a
  // repeat of the whole pair is dropped.
  AddResult(md.m_apScalarInfo, 12, -1, false, u"Strain", 0)->m_aiResultSectionIDs.Add(2);
  md.m_apScalarInfo[1]->m_aiResultSectionIDs.Add(1);  // a repeated section gives one pair
  md.GetScalarResultSections(pairs);
  ASSERT_EQ(4, pairs.GetCount());
  EXPECT_TRUE(pairs.Get(0) == KxIntCoord2D(10, 1));
  EXPECT_TRUE(pairs.Get(1) == KxIntCoord2D(10, 2));
  EXPECT_TRUE(pairs.Get(2) == KxIntCoord2D(11, -1));
  EXPECT_TRUE(pairs.Get(3) == KxIntCoord2D(12, 2));
  md.GetVectorResultSections(pairs);
  ASSERT_EQ(1, pairs.GetCount());
  EXPECT_TRUE(pairs.Get(0) == KxIntCoord2D(20, -1));
  md.GetDisplacementResultSections(pairs);
  EXPECT_EQ(1, pairs.GetCount());
}

// A reader may announce hundreds of thousands of results (one per extra value of an
// element): the ID and section lists are built in time linear in their length, each
// pair once in the order it first appears.
TEST(KxDatabaseMetaDataTest, LongResultListsAreCollectedOnceEach)
{
  KxDatabaseMetaData md(nullptr);
  // IDs run down from n to 1, so a sorted list would fail the checks on the first and last
  // entries. Searching the whole output before each addition would take about n * n / 2, or 11
  // billion, comparisons. No time is measured; a slow version would only show in the run time.
  const int n = 150000;
  for (int i = 0; i < n; i++) {
    KxDataResultInfo* r = AddResult(md.m_apScalarInfo, n - i, -1, false, u"Extra", 0);
    r->m_aiResultSectionIDs.Add(i % 3);
    r->m_aiResultSectionIDs.Add(i % 3);
  }
  // ID 7 was added at i = 149993 with section 149993 % 3 = 2, giving the pair (7, 2). This record
  // has no section and gives (7, -1), a new pair but no new ID. Hence n + 1 pairs and only n IDs.
  AddResult(md.m_apScalarInfo, 7, -1, false, u"Again", 0);  // an ID already listed
  KxIntPairArray pairs;
  md.GetScalarResultSections(pairs);
  ASSERT_EQ(pairs.GetCount(), n + 1);
  EXPECT_TRUE(pairs.Get(0) == KxIntCoord2D(n, 0));
  EXPECT_TRUE(pairs.Get(n - 1) == KxIntCoord2D(1, (n - 1) % 3));
  EXPECT_TRUE(pairs.Get(n) == KxIntCoord2D(7, -1));
  KxIntArray ids;
  md.GetScalarResultIDs(ids);
  ASSERT_EQ(ids.GetCount(), n);
  EXPECT_EQ(ids[0], n);
  EXPECT_EQ(ids[n - 1], 1);
}

// Scalar list: G1 (10), G2 (5, parent 10), R (1, parent 5), S (2, no parent), and the
// troublemakers: a result whose parent is no group entry, and two groups that are each
// other's parents.
TEST(KxDatabaseMetaDataTest, ResultIndices)
{
  // Parents and filters name IDs, while the answers are positions in this list. Matches come first
  // in list order, then the parent groups that were not yet listed. R at 2 brings G2 at 1 and then
  // G1 at 0; S twin also points to G1, which is not repeated.
  KxDataResultInfoINPArray list;
  AddResult(list, 10, -1, true, u"G1", 0);       // 0
  AddResult(list, 5, 10, true, u"G2", 0);        // 1
  AddResult(list, 1, 5, false, u"R", 0);         // 2
  AddResult(list, 2, -1, false, u"S", 0);        // 3
  AddResult(list, 3, 77, false, u"Orphan", 0);   // 4
  AddResult(list, 2, 10, false, u"S twin", 0);   // 5: same ID as S, found by a filter too
  AddResult(list, 20, 21, true, u"L1", 0);       // 6
  AddResult(list, 21, 20, true, u"L2", 0);       // 7
  AddResult(list, 4, 20, false, u"In loop", 0);  // 8

  struct Case {
    const char* what;
    bool groups;
    // A null filter lets every result through, whereas an empty one matches nothing. A filter that
    // names a group's ID returns that group even when groups are not asked for.
    KxIntArray* filter;
    KxIntArray expected;
  };
  KxIntArray empty;
  KxIntArray two(2);
  KxIntArray five(5);
  KxIntArray orphan(3);
  // In loop at 8 leads to L1 at 6, then L2 at 7, whose parent is L1 again. The climb has to stop
  // at a group already listed, or it would never end.
  KxIntArray loop(4);
  KxIntArray unknown(99);
  Case cases[] = {
      {"all, no groups", false, nullptr, KxIntArray(2, 3, 4, 5, 8)},
      {"all with groups", true, nullptr, Ints({2, 3, 4, 5, 8, 1, 0, 6, 7})},
      {"empty filter", true, &empty, KxIntArray()},
      {"filter {2}", false, &two, KxIntArray(3, 5)},
      {"filter {2} with groups", true, &two, KxIntArray(3, 5, 0)},
      {"a listed group", false, &five, KxIntArray(1)},
      {"a listed group with groups", true, &five, KxIntArray(1, 0)},
      {"missing parent", true, &orphan, KxIntArray(4)},
      {"parent loop", true, &loop, KxIntArray(8, 6, 7)},
      {"nothing matches", true, &unknown, KxIntArray()},
  };
  for (Case& c : cases) {
    // The 42 must be gone afterwards, also in the cases that expect no position at all.
    KxIntArray out(42);
    KxDatabaseMetaData::GetResultIndices(list, c.groups, out, c.filter);
    EXPECT_TRUE(out == c.expected) << c.what;
  }
  KxDataResultInfoINPArray none;
  KxIntArray out(1);
  KxDatabaseMetaData::GetResultIndices(none, true, out, nullptr);
  EXPECT_EQ(0, out.GetCount());
}

TEST(KxDatabaseMetaDataTest, FindFEMPartInfo)
{
  KxDatabaseMetaData md(nullptr);
  KxDataFEMGeometryInfo* a = Add<KxDataFEMGeometryInfo>(md.m_apFEMGeometryInfo);
  a->m_aiIDs.Add(3);
  KxDataFEMPartInfo* a1 = Add<KxDataFEMPartInfo>(a->m_apPartInfo);
  a1->m_iID = 1;
  KxDataFEMPartInfo* a2 = Add<KxDataFEMPartInfo>(a->m_apPartInfo);
  a2->m_iID = 2;
  // This geometry gets no IDs, which makes it stand for every geometry: that is why 7/2 finds b2.
  KxDataFEMGeometryInfo* b = Add<KxDataFEMGeometryInfo>(md.m_apFEMGeometryInfo);
  KxDataFEMPartInfo* b2 = Add<KxDataFEMPartInfo>(b->m_apPartInfo);
  b2->m_iID = 2;
  KxDataFEMGeometryInfo* c = Add<KxDataFEMGeometryInfo>(md.m_apFEMGeometryInfo);
  c->m_aiIDs.Add(4);
  c->m_aiIDs.Add(7);
  KxDataFEMPartInfo* c8 = Add<KxDataFEMPartInfo>(c->m_apPartInfo);
  c8->m_iID = 8;

  // The search goes in list order and continues past a geometry that fits but lacks the part. For
  // 7/8, b accepts geometry 7 without having part 8, so c must still be tried. For 3/2 both a and
  // b fit, and a comes first.
  const struct {
    int geometry, part;
    const KxDataFEMPartInfo* expected;
  } cases[] = {{7, 2, b2}, {3, 2, a2},      {3, 1, a1}, {7, 1, nullptr},
               {7, 8, c8}, {3, 8, nullptr}, {4, 8, c8}, {5, 9, nullptr}};
  const KxDatabaseMetaData& constMd = md;
  for (const auto& k : cases) {
    EXPECT_EQ(k.expected, md.FindFEMPartInfo(KxIntCoord2D(k.geometry, k.part)))
        << k.geometry << "/" << k.part;
    EXPECT_EQ(k.expected, constMd.FindFEMPartInfo(KxIntCoord2D(k.geometry, k.part)));
  }
  EXPECT_TRUE(a->HasGeometryID(3));
  EXPECT_FALSE(a->HasGeometryID(7));
  EXPECT_TRUE(b->HasGeometryID(7));
  EXPECT_TRUE(c->HasGeometryID(7));
}

TEST(KxDataMetaDataInfoTest, Defaults)
{
  KxDataResultInfo result;
  EXPECT_EQ(-1, result.m_iID);
  EXPECT_EQ(-1, result.m_iParentID);
  EXPECT_EQ(99, result.m_mappingType);
  EXPECT_EQ(1.0f, result.m_fDefaultScaleFactor);
  EXPECT_EQ(0, result.m_aiResultSectionIDs.GetCount());
  EXPECT_EQ(0, result.m_aiModelIDs.GetCount());
  // Indexed by result kind. Kind 1 is used for vectors below and has 3 components, kind 4 for
  // tensors has 6, and kind 3 for visibility has none.
  const int components[] = {1, 3, 3, 0, 6, 0, -1};
  for (int kind = 0; kind < 6; kind++) {
    result.m_resultType = kind;
    EXPECT_EQ(components[kind], result.GetNumComponents()) << kind;
  }
  EXPECT_EQ(2147483647, KxDataSetInfo().m_iNumItems);
  KxDataStateInfo state;
  EXPECT_EQ(nullptr, state.GetScalarResultIDs());
  const char16_t* refNames[] = {u"Time", u"Frequency", u"Load case", u""};
  for (int k = 0; k < 4; k++) {
    state.m_refType = k;
    EXPECT_TRUE(state.GetReferenceTypeName() == refNames[k]) << k;
  }
}

TEST(KxDataMetaDataInfoTest, StateResultLists)
{
  KxDataStateInfo state;
  KxIntArray ids(1, 2);
  ASSERT_TRUE(state.SetScalarResultIDs(&ids));
  ASSERT_NE(nullptr, state.GetScalarResultIDs());
  EXPECT_TRUE(*state.GetScalarResultIDs() == ids);
  // An empty list and no list are different states: a pointer to an empty array leaves a list with
  // no entries, null removes the list. Callers must test the pointer before they read the count.
  KxIntArray empty;
  ASSERT_TRUE(state.SetScalarResultIDs(&empty));
  ASSERT_NE(nullptr, state.GetScalarResultIDs());
  EXPECT_EQ(0, state.GetScalarResultIDs()->GetCount());
  ASSERT_TRUE(state.SetScalarResultIDs(nullptr));
  EXPECT_EQ(nullptr, state.GetScalarResultIDs());
  ASSERT_TRUE(state.SetTensorResultIDs(&ids));
  state.DeleteTensorResultIDs();
  EXPECT_EQ(nullptr, state.GetTensorResultIDs());
}

TEST(KxDataMetaDataInfoTest, SetResultIDsSortsByKind)
{
  KxDatabaseMetaData md(nullptr);
  AddResult(md.m_apScalarInfo, 1, -1, false, u"s1", 0);
  AddResult(md.m_apScalarInfo, 2, -1, false, u"s2", 0);  // also a vector ID: ambiguous
  AddResult(md.m_apScalarInfo, 3, -1, false, u"s3", 0);  // also a visibility ID
  AddResult(md.m_apScalarInfo, 9, -1, true, u"group", 0);
  AddResult(md.m_apVectorInfo, 2, -1, false, u"v2", 1);
  AddResult(md.m_apVectorInfo, 4, -1, false, u"v4", 1);
  AddResult(md.m_apVisibilityResultInfo, 3, -1, false, u"vis", 3);
  AddResult(md.m_apTensorInfo, 5, -1, false, u"t5", 4);

  KxDataStateInfo state;
  // Only an ID that belongs to exactly one kind is taken: 1 is scalar, 4 vector, 5 tensor. 2 and 3
  // are left out of every list because two kinds claim them, 9 because it is a group, 99 because
  // no record has it. The call still succeeds.
  KxIntArray mixed(1, 2, 3, 4, 5, 9, 99);
  ASSERT_TRUE(state.SetResultIDs(md, &mixed));
  ASSERT_NE(nullptr, state.GetScalarResultIDs());
  EXPECT_TRUE(*state.GetScalarResultIDs() == KxIntArray(1));
  EXPECT_TRUE(*state.GetVectorResultIDs() == KxIntArray(4));
  EXPECT_TRUE(*state.GetTensorResultIDs() == KxIntArray(5));
  // Kinds that receive no ID get an empty list rather than null. Only a null input, as below,
  // takes the lists away.
  ASSERT_NE(nullptr, state.GetDisplacementResultIDs());
  EXPECT_EQ(0, state.GetDisplacementResultIDs()->GetCount());
  ASSERT_NE(nullptr, state.GetElementResultIDs());
  EXPECT_EQ(0, state.GetElementResultIDs()->GetCount());

  ASSERT_TRUE(state.SetResultIDs(md, nullptr));
  EXPECT_EQ(nullptr, state.GetScalarResultIDs());
  EXPECT_EQ(nullptr, state.GetVectorResultIDs());
  EXPECT_EQ(nullptr, state.GetElementResultIDs());
}

TEST(KxDataMetaDataInfoTest, PartAttributesFollowTheCopyRules)
{
  KxDataFEMPartInfo source;
  source.m_iID = 4;
  source.m_sName = u"Door";
  KxDataFEMPartInfo target;
  // The test hands this object over and never deletes it; the part record is responsible for it
  // from the next line on.
  KxFrameSetPartAttributes* own = new KxFrameSetPartAttributes;
  target.SetPartAttributes(own);
  target = source;  // the source has none: the target's own stay
  EXPECT_EQ(4, target.m_iID);
  EXPECT_TRUE(target.m_sName == u"Door");
  EXPECT_EQ(own, target.GetPartAttributes());

  KxFrameSetPartAttributes* sourceAttributes = new KxFrameSetPartAttributes;
  sourceAttributes->SetPartIDs(4, 1);
  source.SetPartAttributes(sourceAttributes);
  // Releasing the old object before comparing pointers would leave the record with a dead one
  // here.
  source.SetPartAttributes(sourceAttributes);  // the same pointer again is kept
  // Now the source has attributes, so the target gets its own copy with the same IDs, 4 and 1.
  // Sharing the pointer would leave two records responsible for one object.
  target = source;
  ASSERT_NE(nullptr, target.GetPartAttributes());
  EXPECT_NE(sourceAttributes, target.GetPartAttributes());
  int part = 0, model = 0;
  target.GetPartAttributes()->GetPartIDs(&part, &model);
  EXPECT_EQ(4, part);
  EXPECT_EQ(1, model);

  KxDataFEMPartInfo copy(source);
  ASSERT_NE(nullptr, copy.GetPartAttributes());
  EXPECT_NE(sourceAttributes, copy.GetPartAttributes());
  KxDataFEMPartInfo plain;
  KxDataFEMPartInfo plainCopy(plain);
  EXPECT_EQ(nullptr, plainCopy.GetPartAttributes());

  KxDataFEMGeometryInfo geometry;
  geometry.m_aiIDs.Add(2);
  geometry.m_sName = u"g";
  Add<KxDataFEMPartInfo>(geometry.m_apPartInfo)->m_iID = 3;
  geometry.m_apPartInfo[0]->SetPartAttributes(new KxFrameSetPartAttributes);
  Add<KxDataFEMPartInfo>(geometry.m_apPartInfo)->m_iID = 3;
  KxDataFEMGeometryInfo fresh;
  // Assigning a geometry duplicates its part records and, where present, their attributes. The
  // second part has none and must stay without.
  fresh = geometry;
  EXPECT_TRUE(fresh.m_aiIDs == KxIntArray(2));
  ASSERT_EQ(2, fresh.m_apPartInfo.GetSize());
  EXPECT_NE(geometry.m_apPartInfo[0], fresh.m_apPartInfo[0]);
  EXPECT_NE(nullptr, fresh.m_apPartInfo[0]->GetPartAttributes());
  EXPECT_EQ(nullptr, fresh.m_apPartInfo[1]->GetPartAttributes());
  // Both parts carry ID 3, so the list holds it once, and the 77 is replaced.
  KxIntArray partIDs(77);
  fresh.GetPartIDs(partIDs);
  EXPECT_TRUE(partIDs == KxIntArray(3));

  KxDataResultInfo result;
  result.m_iID = 8;
  result.m_sOrigName = u"orig";
  result.m_aiModelIDs.Add(1);
  KxDataResultInfo resultCopy(result);
  EXPECT_EQ(8, resultCopy.m_iID);
  EXPECT_TRUE(resultCopy.m_sOrigName == u"orig");
  EXPECT_TRUE(resultCopy.m_aiModelIDs == KxIntArray(1));
}

// The dump of the fixture object, captured from the trace, against the checked-in text.
TEST(KxDatabaseMetaDataTest, DumpText)
{
  KxDatabaseMetaData md(nullptr);
  metadata_fixture::Fill(md);
  ::testing::internal::CaptureStdout();
  md.Dump();
  // This also ends the capture, so it has to come before any check that may print.
  std::string text = ::testing::internal::GetCapturedStdout();
  std::string golden = ReadGolden("MetaDataDump.txt");
  EXPECT_EQ(golden, text);
  // On a mismatch the actual dump is left in the working directory, written in binary so that it
  // can be compared byte for byte with the stored text.
  if (golden != text) std::ofstream("MetaDataDump.actual.txt", std::ios::binary) << text;
}

}  // namespace
