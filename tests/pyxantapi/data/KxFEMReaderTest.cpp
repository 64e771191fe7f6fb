// The reader contract's defaults (a reader that overrides nothing) and the query value
// collection with its wildcard rule and key sort.
#include "KxFEMReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "KxArray.h"
#include "KxFRDataValueCollection.h"
#include "KxFRRecords.h"
#include "KxString.h"

namespace {

// Pins down what callers can rely on from the reader base class and from value lookups, with no
// database behind them. A minimal subclass supplies nothing but the factory method, so the other
// calls land in the base implementation, and a table of lambdas drives those that must fail with
// an error record. The collection tests share a fixture that adds the same four unsorted records
// before each test, then query or sort them. A query that matches nothing still succeeds, while an
// ambiguous one fails and leaves an error record.
class BareReader : public KxFEMReader {
 public:
  KxFEMReader* CreateInstance() override { return new BareReader; }
};

TEST(KxFEMReaderTest, AReaderThatOverridesNothing)
{
  KxStringArray files;
  KxFRMetaData md;
  KxFRGeometrySpec geometrySpec;
  KxFRGeometryData geometry;
  KxFRResultSpec resultSpec;
  KxFRResultData results;
  KxFRDisplacementData displacements;
  KxFRVisibilityData visibility;
  KxMatrix4Array matrices;
  KxFRSet set;
  KxFRQuerySpec query;
  KxFRDataValueCollection values;
  KxFEMReaderInfo info;
  const struct {
    // Compared in full with the name in the error record, trailing parentheses included.
    const char* function;
    // The lambdas capture the locals above by reference, so those objects must outlive the loop
    // and are shared between rows.
    std::function<bool(KxFEMReader&)> call;
  } failing[] = {
      {"KxFEMReader::IsKnownDatabaseType()",
       [&](KxFEMReader& r) { return r.IsKnownDatabaseType(files); }},
      {"KxFEMReader::GetReaderInfo()", [&](KxFEMReader& r) { return r.GetReaderInfo(info); }},
      {"KxFEMReader::Init()", [&](KxFEMReader& r) { return r.Init(files, nullptr); }},
      {"KxFEMReader::Close()", [&](KxFEMReader& r) { return r.Close(); }},
      {"KxFEMReader::GetMetaData()", [&](KxFEMReader& r) { return r.GetMetaData(md, nullptr); }},
      {"KxFEMReader::GetGeometry()",
       [&](KxFEMReader& r) { return r.GetGeometry(geometrySpec, geometry, nullptr); }},
      {"KxFEMReader::GetResults()",
       [&](KxFEMReader& r) { return r.GetResults(resultSpec, results, nullptr); }},
      {"KxFEMReader::GetDisplacements()",
       [&](KxFEMReader& r) { return r.GetDisplacements(resultSpec, displacements, nullptr); }},
      {"KxFEMReader::GetVisibility()",
       [&](KxFEMReader& r) { return r.GetVisibility(resultSpec, visibility, nullptr); }},
      {"KxFEMReader::GetTransformations()",
       [&](KxFEMReader& r) { return r.GetTransformations(resultSpec, matrices, nullptr); }},
      {"KxFEMReader::GetSet()", [&](KxFEMReader& r) { return r.GetSet(3, set, nullptr); }},
      {"KxFEMReader::QueryResult()",
       [&](KxFEMReader& r) { return r.QueryResult(query, values, nullptr); }},
  };
  for (const auto& c : failing) {
    // A new reader per row, so the error record can only stem from this call and not from an
    // earlier row.
    BareReader reader;
    EXPECT_FALSE(c.call(reader)) << c.function;
    const KxError* error = reader.GetErrorRecord();
    // Fatal because the checks below dereference the pointer; a failure here also ends the
    // remaining rows.
    ASSERT_NE(nullptr, error) << c.function;
    EXPECT_EQ(KX_ERR_NOT_IMPLEMENTED, error->GetCode());
    EXPECT_TRUE(error->GetFunctionName() == c.function) << c.function;
    EXPECT_TRUE(error->GetFileName() == u"KxOFEMReader");
    EXPECT_TRUE(error->GetMessage().IsEmpty());
  }

  BareReader reader;
  // Unlike the calls in the table, these two return false without leaving an error record, which
  // HasError() confirms below.
  EXPECT_FALSE(reader.InitMultiFile(files, 1001, nullptr));
  EXPECT_FALSE(reader.GetProperties(nullptr));
  EXPECT_EQ(1, reader.GetReaderKind());
  EXPECT_FALSE(reader.HasError());

  EXPECT_EQ(nullptr, reader.GetDataInterface());
  EXPECT_FALSE(reader.IsVerbose());
  reader.SetVerbose(true);
  EXPECT_TRUE(reader.IsVerbose());
  // Created after verbose was switched on in the first reader, so the check below shows that the
  // setting is not handed on. The caller owns the new instance and deletes it.
  KxFEMReader* another = reader.CreateInstance();
  ASSERT_NE(nullptr, another);
  EXPECT_FALSE(another->IsVerbose());
  delete another;
}

TEST(KxFEMReaderTest, FreshReaderInfo)
{
  KxFEMReaderInfo info;
  EXPECT_TRUE(info.m_sName.IsEmpty() && info.m_sKey.IsEmpty() && info.m_sDescription.IsEmpty() &&
              info.m_sFileFilter.IsEmpty());
  // The loop sees only what is listed here, so a flag added to the struct needs an entry of its
  // own.
  const bool flags[] = {info.m_bFlag1,
                        info.m_bFlag2,
                        info.m_bFlag3,
                        info.m_bQueryByReader,
                        info.m_bFlag5,
                        info.m_bFlag6,
                        info.m_bElementNodeMapping,
                        info.m_bElementFaceMapping,
                        info.m_bElementFaceNodeMapping};
  for (bool flag : flags) EXPECT_FALSE(flag);
  EXPECT_EQ(0, info.m_iFirstInteger);
  EXPECT_EQ(0, info.m_iSecondInteger);
}

// Gives a record two floats, v and v + 0.5, so a lookup result reveals which record it came from:
// 30 yields 30 and 30.5. Halves are exact in binary, which lets the tests compare with plain
// equality.
KxFRDataValue Value(int result, int state, int group, int item, unsigned char sub, float v)
{
  KxFRDataValue value;
  value.m_iResultID = result;
  value.m_iStateID = state;
  value.m_iGroupIndex = group;
  value.m_iItemValue = item;
  value.m_ucSubIndex = sub;
  value.m_afValues.Add(v);
  value.m_afValues.Add(v + 0.5f);
  return value;
}

// Items 7, 3, 5 of result 1 in state 2, group 0, in the order a reader added them, plus
// a record of another state and one with a sub-index.
class KxFRDataValueCollectionTest : public ::testing::Test {
 protected:
  // AddValue returns the index of the new record, hence 0 to 3. A fatal failure here keeps the
  // test body from running on a partly filled collection.
  void SetUp() override
  {
    ASSERT_EQ(0, m_values.AddValue(Value(1, 2, 0, 7, 255, 70)));
    ASSERT_EQ(1, m_values.AddValue(Value(1, 2, 0, 3, 255, 30)));
    ASSERT_EQ(2, m_values.AddValue(Value(1, 9, 0, 5, 255, 95)));
    ASSERT_EQ(3, m_values.AddValue(Value(1, 2, 0, 5, 2, 50)));
  }
  KxFRDataValueCollection m_values;
};

TEST_F(KxFRDataValueCollectionTest, Lookups)
{
  // A -1 stands for any value of that key. In the second row items 3, 5 and 7 of state 2 match,
  // while the state 9 record stays out. Item 5 has sub-index 2 and is still found, so asking for
  // 255 does not filter by sub-index; asking for 1 does, and finds nothing.
  const struct {
    int result, state, group, item;
    unsigned char sub;
    std::vector<float> expected;
  } cases[] = {
      {1, 2, 0, 3, 255, {30, 30.5f}},
      {1, 2, 0, -1, 255, {30, 30.5f, 50, 50.5f, 70, 70.5f}},  // ascending item order
      {1, 2, 0, 5, 2, {50, 50.5f}},
      {1, 2, 0, 5, 1, {}},
      {-1, 9, 0, 5, 255, {95, 95.5f}},
      {4, 2, 0, 3, 255, {}},
  };
  for (const auto& c : cases) {
    KxFloatArray out;
    out.Add(-1);  // the output is appended to
    ASSERT_TRUE(m_values.GetValues(c.result, c.state, c.group, c.item, c.sub, out));
    // One more than expected, for the -1 placed in the output beforehand; the values found start
    // at index 1.
    ASSERT_EQ(int(c.expected.size()) + 1, out.GetCount()) << c.item;
    for (size_t k = 0; k < c.expected.size(); k++) EXPECT_EQ(c.expected[k], out[int(k) + 1]);
  }
  // Lookups without a match, such as result 4, are not errors.
  EXPECT_FALSE(m_values.HasError());
}

TEST_F(KxFRDataValueCollectionTest, TwoWildcardsFail)
{
  KxFloatArray out;
  out.Add(1);
  // Result and state are both -1. The call is refused before anything reaches the output, which
  // keeps its single entry.
  EXPECT_FALSE(m_values.GetValues(-1, -1, 0, 3, 255, out));
  EXPECT_EQ(1, out.GetCount());
  ASSERT_NE(nullptr, m_values.GetErrorRecord());
  EXPECT_EQ(KX_ERR_INCONSISTENT_DATA, m_values.GetErrorRecord()->GetCode());
  EXPECT_TRUE(m_values.GetErrorRecord()->GetMessage() == u"More than one wildcard specified");
  EXPECT_TRUE(m_values.GetErrorRecord()->GetFunctionName() ==
              u"KxFRDataValueCollection::GetValues");
}

TEST_F(KxFRDataValueCollectionTest, SortDescendingAndEmpty)
{
  // The items end up as 7, 5, 5, 3. The order of the two equal items is left open, so only the
  // ends are checked.
  ASSERT_TRUE(m_values.SortValues(KX_FR_KEY_ITEM, false));
  EXPECT_EQ(7, m_values.GetValue(0)->m_iItemValue);
  EXPECT_EQ(3, m_values.GetValue(3)->m_iItemValue);
  // Ascending states are 2, 2, 2, 9, which puts the state 9 record last.
  ASSERT_TRUE(m_values.SortValues(KX_FR_KEY_STATE, true));
  EXPECT_EQ(9, m_values.GetValue(3)->m_iStateID);

  KxFRDataValueCollection empty;
  EXPECT_TRUE(empty.SortValues(KX_FR_KEY_RESULT, true));
  KxFloatArray out;
  EXPECT_TRUE(empty.GetValues(1, 2, 0, -1, 255, out));
  EXPECT_EQ(0, out.GetCount());
  // The class name is reported cut to its first 15 characters.
  EXPECT_TRUE(KxString(empty.GetClassName()) == u"KxFRDataValueCo");
}

}  // namespace
