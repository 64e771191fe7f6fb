// The metadata document: the checked-in golden file, the round trip, and the reading
// rules for odd documents.
#include "KxOCachingDatabase.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <fstream>
#include <sstream>
#include <string>

#include "pyxantapi/FilesTestSupport.h"
#include "KxDatabaseMetaData.h"
#include "KxXmlDocument.h"
#include "pyxantapi/data/MetaDataFixture.h"

namespace {

// Writes filled metadata to XML, reads it back, and checks both directions against a checked-in
// document and small hand-made ones. Written turns metadata into file bytes, Parse turns text into
// a document, and the ExpectSame helpers compare two metadata objects, the original first and the
// one read back second. The later tests feed the reader odd input and check which defaults remain.
// The golden path is built from the source directory, so finding it doesn't depend on the working
// directory.
const std::string kGolden = std::string(PX_SOURCE_DIR) + "/tests/data/metadata/MetaData.xml";

// Goes through a real file, so the compared bytes are what SaveFile puts on disk. The checks are
// EXPECT because gtest's ASSERT macros need a function returning void; after a failed write this
// still returns whatever the file holds. The bytes are read before the temporary folder goes out
// of scope.
std::string Written(const KxDatabaseMetaData& md)
{
  KxXmlDocument document;
  EXPECT_TRUE(KxCachingDatabase::WriteMetaDataToXml(document, md));
  TempFolder folder;
  EXPECT_TRUE(document.SaveFile(folder.KxFile("md.xml")));
  return ReadBytes(folder.File("md.xml"));
}

// The encoding is passed explicitly, so a text without an XML declaration is still read as UTF-8.
bool Parse(KxXmlDocument& document, const std::string& text)
{
  document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
  return !document.Error();
}

// A missing list and an empty list count as different: both pointers must be null, or both must be
// set.
void ExpectSameIDs(const KxIntArray* a, const KxIntArray* b, const char* what)
{
  // Must come before the comparison, since only a is tested there and b is dereferenced along with
  // it. The ASSERT leaves just this helper; the caller carries on with its next check.
  ASSERT_EQ(a == nullptr, b == nullptr) << what;
  if (a) EXPECT_TRUE(*a == *b) << what;
}

// The arguments aren't interchangeable: a is the source and b the copy read back. The original
// name is required to be empty in b whatever a holds, and the rounding allowance is worked out
// from a.
void ExpectSameResults(const KxDataResultInfoINPArray& a, const KxDataResultInfoINPArray& b)
{
  ASSERT_EQ(a.GetSize(), b.GetSize());
  for (int i = 0; i < a.GetSize(); i++) {
    const KxDataResultInfo &x = *a[i], &y = *b[i];
    EXPECT_EQ(x.m_iID, y.m_iID);
    EXPECT_EQ(x.m_iParentID, y.m_iParentID);
    EXPECT_EQ(x.m_bGroup, y.m_bGroup);
    EXPECT_TRUE(x.m_sName == y.m_sName);
    EXPECT_TRUE(y.m_sOrigName.IsEmpty());
    EXPECT_EQ(x.m_resultType, y.m_resultType);
    EXPECT_EQ(x.m_mappingType, y.m_mappingType);
    EXPECT_TRUE(x.m_aiResultSectionIDs == y.m_aiResultSectionIDs);
    EXPECT_TRUE(x.m_aiModelIDs == y.m_aiModelIDs);
    // "%f" keeps six decimals: the tiny factor comes back as 0.
    float expected = x.m_fDefaultScaleFactor < 1e-6f ? 0.0f : x.m_fDefaultScaleFactor;
    // The comparison is exact, so other fixture factors have to survive six decimals: 0.25 does,
    // 0.1234567 doesn't.
    EXPECT_EQ(expected, y.m_fDefaultScaleFactor) << i;
    EXPECT_TRUE(x.m_sUnit == y.m_sUnit);
    EXPECT_EQ(x.m_bLoadDefault, y.m_bLoadDefault);
  }
}

// Takes the source first and the copy read back second, as ExpectSameResults does. Each size is
// asserted before its loop, because the loop runs over a's count and indexes b with it. A size
// mismatch here ends the whole comparison, while one inside ExpectSameResults ends only that list.
void ExpectSameMetaData(const KxDatabaseMetaData& a, const KxDatabaseMetaData& b)
{
  EXPECT_EQ(a.m_analysisType, b.m_analysisType);
  EXPECT_TRUE(a.m_sAnalysisTitle == b.m_sAnalysisTitle);
  EXPECT_TRUE(a.m_sAnalysisDescription == b.m_sAnalysisDescription);
  EXPECT_TRUE(a.m_sLoadCaseHeading == b.m_sLoadCaseHeading);
  EXPECT_TRUE(a.m_sOccurrenceHeading == b.m_sOccurrenceHeading);
  EXPECT_EQ(a.m_bPreComputedFeatures, b.m_bPreComputedFeatures);

  ASSERT_EQ(a.m_apFEMModelInfo.GetSize(), b.m_apFEMModelInfo.GetSize());
  for (int i = 0; i < a.m_apFEMModelInfo.GetSize(); i++) {
    EXPECT_EQ(a.m_apFEMModelInfo[i]->m_iID, b.m_apFEMModelInfo[i]->m_iID);
    EXPECT_TRUE(a.m_apFEMModelInfo[i]->m_sName == b.m_apFEMModelInfo[i]->m_sName);
    EXPECT_EQ(a.m_apFEMModelInfo[i]->m_bReadFromInterface,
              b.m_apFEMModelInfo[i]->m_bReadFromInterface);
  }
  ASSERT_EQ(a.m_apStateInfo.GetSize(), b.m_apStateInfo.GetSize());
  for (int i = 0; i < a.m_apStateInfo.GetSize(); i++) {
    const KxDataStateInfo &x = *a.m_apStateInfo[i], &y = *b.m_apStateInfo[i];
    EXPECT_EQ(x.m_iID, y.m_iID);
    EXPECT_EQ(x.m_iParentID, y.m_iParentID);
    EXPECT_EQ(x.m_bGroup, y.m_bGroup);
    EXPECT_TRUE(x.m_sName == y.m_sName);
    EXPECT_EQ(x.m_fReferenceValue, y.m_fReferenceValue);
    EXPECT_EQ(x.m_refType, y.m_refType);
    ExpectSameIDs(x.GetScalarResultIDs(), y.GetScalarResultIDs(), "scalar");
    ExpectSameIDs(x.GetVectorResultIDs(), y.GetVectorResultIDs(), "vector");
    ExpectSameIDs(x.GetDisplacementResultIDs(), y.GetDisplacementResultIDs(), "displacement");
    ExpectSameIDs(x.GetTensorResultIDs(), y.GetTensorResultIDs(), "tensor");
    ExpectSameIDs(x.GetElementResultIDs(), y.GetElementResultIDs(), "element");
    EXPECT_TRUE(x.m_aiModelIDs == y.m_aiModelIDs);
    EXPECT_TRUE(x.m_aiGeometryIDs == y.m_aiGeometryIDs);
  }
  ASSERT_EQ(a.m_apFEMGeometryInfo.GetSize(), b.m_apFEMGeometryInfo.GetSize());
  for (int i = 0; i < a.m_apFEMGeometryInfo.GetSize(); i++) {
    const KxDataFEMGeometryInfo &x = *a.m_apFEMGeometryInfo[i], &y = *b.m_apFEMGeometryInfo[i];
    EXPECT_TRUE(x.m_aiIDs == y.m_aiIDs);
    EXPECT_TRUE(x.m_sName == y.m_sName);
    EXPECT_TRUE(x.m_sDescription == y.m_sDescription);
    ASSERT_EQ(x.m_apPartInfo.GetSize(), y.m_apPartInfo.GetSize());
    for (int k = 0; k < x.m_apPartInfo.GetSize(); k++) {
      EXPECT_EQ(x.m_apPartInfo[k]->m_iID, y.m_apPartInfo[k]->m_iID);
      EXPECT_TRUE(x.m_apPartInfo[k]->m_sName == y.m_apPartInfo[k]->m_sName);
      EXPECT_TRUE(x.m_apPartInfo[k]->m_sDescription == y.m_apPartInfo[k]->m_sDescription);
      // Part attributes aren't expected back from the document, so this looks at the copy alone.
      EXPECT_EQ(nullptr, y.m_apPartInfo[k]->GetPartAttributes());
    }
  }
  ExpectSameResults(a.m_apScalarInfo, b.m_apScalarInfo);
  ExpectSameResults(a.m_apVectorInfo, b.m_apVectorInfo);
  ExpectSameResults(a.m_apDisplacementInfo, b.m_apDisplacementInfo);
  ExpectSameResults(a.m_apVisibilityResultInfo, b.m_apVisibilityResultInfo);
  ExpectSameResults(a.m_apTensorInfo, b.m_apTensorInfo);
  ExpectSameResults(a.m_apElementResultInfo, b.m_apElementResultInfo);
  ASSERT_EQ(a.m_apTransformationInfo.GetSize(), b.m_apTransformationInfo.GetSize());
  for (int i = 0; i < a.m_apTransformationInfo.GetSize(); i++) {
    const KxDataTransformationInfo &x = *a.m_apTransformationInfo[i],
                                   &y = *b.m_apTransformationInfo[i];
    EXPECT_EQ(x.m_iID, y.m_iID);
    EXPECT_TRUE(x.m_sName == y.m_sName);
    EXPECT_TRUE(x.m_aiModelIDs == y.m_aiModelIDs);
    EXPECT_EQ(x.m_bLoadDefault, y.m_bLoadDefault);
  }
  ASSERT_EQ(a.m_apSetInfo.GetSize(), b.m_apSetInfo.GetSize());
  for (int i = 0; i < a.m_apSetInfo.GetSize(); i++) {
    const KxDataSetInfo &x = *a.m_apSetInfo[i], &y = *b.m_apSetInfo[i];
    EXPECT_EQ(x.m_iID, y.m_iID);
    EXPECT_TRUE(x.m_sName == y.m_sName);
    EXPECT_TRUE(x.m_sDescription == y.m_sDescription);
    EXPECT_EQ(x.m_type, y.m_type);
    EXPECT_EQ(x.m_iNumItems, y.m_iNumItems);
  }
  ASSERT_EQ(a.m_apResultSectionInfo.GetSize(), b.m_apResultSectionInfo.GetSize());
  for (int i = 0; i < a.m_apResultSectionInfo.GetSize(); i++) {
    EXPECT_EQ(a.m_apResultSectionInfo[i]->m_iID, b.m_apResultSectionInfo[i]->m_iID);
    EXPECT_TRUE(a.m_apResultSectionInfo[i]->m_sName == b.m_apResultSectionInfo[i]->m_sName);
  }
  ASSERT_EQ(a.m_apElementPropertyInfo.GetSize(), b.m_apElementPropertyInfo.GetSize());
  for (int i = 0; i < a.m_apElementPropertyInfo.GetSize(); i++) {
    const KxDataElementPropertyInfo &x = *a.m_apElementPropertyInfo[i],
                                    &y = *b.m_apElementPropertyInfo[i];
    EXPECT_EQ(x.m_iIndex, y.m_iIndex);
    EXPECT_TRUE(x.m_sName == y.m_sName);
    ASSERT_EQ(x.m_apPropertyNames.GetSize(), y.m_apPropertyNames.GetSize());
    for (int k = 0; k < x.m_apPropertyNames.GetSize(); k++) {
      EXPECT_EQ(x.m_apPropertyNames[k]->m_iID, y.m_apPropertyNames[k]->m_iID);
      EXPECT_TRUE(x.m_apPropertyNames[k]->m_sName == y.m_apPropertyNames[k]->m_sName);
    }
  }
}

TEST(KxMetaDataDocumentTest, GoldenFileAndRoundTrip)
{
  KxDatabaseMetaData md(nullptr);
  metadata_fixture::Fill(md);
  std::string written = Written(md);
  std::string golden = ReadBytes(kGolden);
  EXPECT_EQ(golden, written);
  // The EXPECT above lets the test go on to here, leaving the differing output in the working
  // directory to be compared with the golden file.
  if (golden != written) WriteBytes("MetaData.actual.xml", written);

  KxXmlDocument document;
  // Parses the golden text rather than the fresh output, so the reader is tested against the
  // checked-in bytes even when the writer has changed.
  ASSERT_TRUE(Parse(document, golden));
  KxDatabaseMetaData back(nullptr);
  // Differs from the fixture's value of 2, so the comparison passes only if reading really
  // overwrites the member.
  back.m_analysisType = 4;
  ASSERT_TRUE(KxCachingDatabase::ReadMetaDataFromXml(back, document));
  ExpectSameMetaData(md, back);
  // Pins the value itself; the comparison above shows only that both sides agree.
  EXPECT_EQ(FLT_MAX, back.m_apScalarInfo[2]->m_fDefaultScaleFactor);
}

TEST(KxMetaDataDocumentTest, SameBytesUnderACommaDecimalLocale)
{
  // Copied into a string because later setlocale calls may overwrite the storage behind the
  // returned pointer.
  std::string saved = std::setlocale(LC_ALL, nullptr);
  // The names are tried in turn until one is accepted. A failed setlocale leaves the locale as it
  // was, so the skip has nothing to restore.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "fr_FR.UTF-8") &&
      !std::setlocale(LC_ALL, "nb_NO.UTF-8"))
    GTEST_SKIP() << "no locale with a decimal comma installed";
  KxDatabaseMetaData md(nullptr);
  metadata_fixture::Fill(md);
  std::string written = Written(md);
  KxXmlDocument document;
  // Results are kept in variables instead of asserted, since an ASSERT here would leave the test
  // with the comma locale still set for the tests that follow.
  bool parsed = Parse(document, written);
  KxDatabaseMetaData back(nullptr);
  bool read = parsed && KxCachingDatabase::ReadMetaDataFromXml(back, document);
  // Restored before the first check that can end the test.
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(ReadBytes(kGolden), written);
  ASSERT_TRUE(read);
  // A locale-dependent number parser would stop at the point in -0.25 and yield zero, so the
  // fraction shows that reading ignores the locale too.
  EXPECT_EQ(-0.25f, back.m_apStateInfo[2]->m_fReferenceValue);
}

TEST(KxMetaDataDocumentTest, WriterStopsAtANullRecord)
{
  KxDatabaseMetaData md(nullptr);
  metadata_fixture::Fill(md);
  // The null goes after the fixture's valid vector records, so the writer meets it partway through
  // the document.
  md.m_apVectorInfo.Add(nullptr);
  KxXmlDocument document;
  EXPECT_FALSE(KxCachingDatabase::WriteMetaDataToXml(document, md));
  // What was written before the failure stays.
  TiXmlElement* root = document.FirstChildElement();
  ASSERT_NE(nullptr, root);
  EXPECT_NE(nullptr, root->FirstChildElement("m_apScalarInfo"));
  // Scalars are written before vectors and displacements after them, so this element's absence
  // shows that writing stopped. The check depends on that order.
  EXPECT_EQ(nullptr, root->FirstChildElement("m_apDisplacementInfo"));
}

TEST(KxMetaDataDocumentTest, RootMustBeNamedExactly)
{
  // The four cases are a root differing only in case, a matching element that isn't the first, an
  // empty text, and a document without any element.
  const char* texts[] = {"<metadata m_analysisType=\"2\"/>", "<Other/><MetaData/>", "",
                         "<!-- only a comment -->"};
  for (const char* text : texts) {
    KxXmlDocument document;
    // The result is ignored on purpose: a text may fail to parse, and the reader must refuse the
    // document either way.
    Parse(document, text);
    KxDatabaseMetaData md(nullptr);
    // Filled beforehand so that the empty lists below prove that a refused read still clears the
    // old records.
    metadata_fixture::Fill(md);
    EXPECT_FALSE(KxCachingDatabase::ReadMetaDataFromXml(md, document)) << text;
    EXPECT_EQ(0, md.m_apStateInfo.GetSize()) << text;
    EXPECT_EQ(0, md.m_apElementPropertyInfo.GetSize()) << text;
    EXPECT_EQ(2, md.m_analysisType) << text;  // emptying keeps the root members
  }
}

// One attribute of a result record, read from a tiny document, against its default.
TEST(KxMetaDataDocumentTest, ReadingRulesForValues)
{
  // Each row names one attribute and its text, then the id, group flag, scale and name expected;
  // fields the row doesn't set stay at -1, false, 1 and empty. Flags and ids tolerate trailing
  // text differently from scales: "1abc" counts as true, but "2.5x" falls back to 1. Blanks around
  // 2.5 are accepted, and "Undefined" is matched with its exact case. The last name is split
  // before its "e" because a hex escape would otherwise take that letter as another digit.
  struct Case {
    const char* attribute;
    const char* text;
    int id;
    bool group;
    float scale;
    const char16_t* name;
  } cases[] = {
      {"m_bGroup", " Yes ", -1, true, 1.0f, u""},
      {"m_bGroup", "2", -1, false, 1.0f, u""},
      {"m_bGroup", "1abc", -1, true, 1.0f, u""},
      {"m_bGroup", "0", -1, false, 1.0f, u""},
      {"m_bGroup", "ON", -1, true, 1.0f, u""},
      {"m_bGroup", "", -1, false, 1.0f, u""},
      {"m_iID", "12", 12, false, 1.0f, u""},
      {"m_iID", "-7", -7, false, 1.0f, u""},
      {"m_iID", "x12", -1, false, 1.0f, u""},
      {"m_iID", "", -1, false, 1.0f, u""},
      {"m_fDefaultScaleFactor", "Undefined", -1, false, FLT_MAX, u""},
      {"m_fDefaultScaleFactor", " 2.5 ", -1, false, 2.5f, u""},
      {"m_fDefaultScaleFactor", "2.5x", -1, false, 1.0f, u""},
      {"m_fDefaultScaleFactor", "2,5", -1, false, 1.0f, u""},
      {"m_fDefaultScaleFactor", "undefined", -1, false, 1.0f, u""},
      {"m_fDefaultScaleFactor", "", -1, false, 1.0f, u""},
      {"m_sName", "  ", -1, false, 1.0f, u""},
      {"m_sName",
       "Gr\xc3\xbc\xc3\x9f"
       "e",
       -1, false, 1.0f, u"Gr\u00fc\u00dfe"},
  };
  for (const Case& c : cases) {
    // The text is spliced in unescaped, so a row can't hold a double quote, an ampersand or a
    // less-than sign.
    std::string text = std::string("<MetaData><m_apScalarInfo ") + c.attribute + "=\"" + c.text +
                       "\"/></MetaData>";
    KxXmlDocument document;
    ASSERT_TRUE(Parse(document, text)) << text;
    KxDatabaseMetaData md(nullptr);
    md.m_bPreComputedFeatures = 1;
    ASSERT_TRUE(KxCachingDatabase::ReadMetaDataFromXml(md, document)) << text;
    EXPECT_EQ(1, md.m_bPreComputedFeatures);  // no root attribute: the member stays
    ASSERT_EQ(1, md.m_apScalarInfo.GetSize());
    const KxDataResultInfo& r = *md.m_apScalarInfo[0];
    EXPECT_EQ(c.id, r.m_iID) << text;
    EXPECT_EQ(c.group, r.m_bGroup) << text;
    EXPECT_EQ(c.scale, r.m_fDefaultScaleFactor) << text;
    EXPECT_TRUE(c.name[0] ? r.m_sName == c.name : r.m_sName.IsEmpty()) << text;
    // No row sets the mapping type, so this is the value a record has when the attribute is
    // absent.
    EXPECT_EQ(99, r.m_mappingType) << text;
  }
}

TEST(KxMetaDataDocumentTest, ReadingRulesForListsAndRecords)
{
  // State records are split up by other elements, list items have assorted names, and several
  // records lack attributes, so the checks below cover order, naming and defaults together.
  const char* text =
      "<MetaData m_analysisType=\"junk\" m_bPreComputedFeatures=\"yes\">"
      "<m_apStateInfo m_iID=\"3\">"
      "<m_paiScalarResultIDs><Value0>4</Value0><Item>5x</Item><Other>abc</Other>"
      "<Value7> -6</Value7></m_paiScalarResultIDs>"
      "<m_paiTensorResultIDs/>"
      "</m_apStateInfo>"
      "<Unrelated/>"
      "<m_apScalarInfo m_iID=\"1\"/>"
      "<m_apStateInfo m_iID=\"9\"/>"
      "<m_apFEMGeometryInfo><m_apPartInfo m_iID=\"2\"/><m_apPartInfo m_sName=\"p\"/>"
      "<m_aiIDs><Value0>8</Value0></m_aiIDs></m_apFEMGeometryInfo>"
      "<m_apElementPropertyInfo m_iIndex=\"1\"><m_apPropertyNames m_iID=\"5\"/>"
      "</m_apElementPropertyInfo>"
      "<m_apSetInfo/>"
      "</MetaData>";
  KxXmlDocument document;
  ASSERT_TRUE(Parse(document, text));
  KxDatabaseMetaData md(nullptr);
  // The unreadable "junk" must leave this 3 in place.
  md.m_analysisType = 3;
  ASSERT_TRUE(KxCachingDatabase::ReadMetaDataFromXml(md, document));
  EXPECT_EQ(3, md.m_analysisType);
  EXPECT_EQ(1, md.m_bPreComputedFeatures);
  ASSERT_EQ(2, md.m_apStateInfo.GetSize());
  const KxDataStateInfo& state = *md.m_apStateInfo[0];
  ASSERT_NE(nullptr, state.GetScalarResultIDs());
  // Items are taken in document order whatever their element names, so Value7 comes fourth, not
  // eighth. "5x" gives 5 and "abc" gives 0: a bad list item becomes zero instead of being dropped,
  // unlike a bad attribute, which keeps its default.
  EXPECT_TRUE(*state.GetScalarResultIDs() == KxIntArray(4, 5, 0, -6));
  ASSERT_NE(nullptr, state.GetTensorResultIDs());
  // An empty list element yields an empty list, while the vector list, which has no element at
  // all, stays null.
  EXPECT_EQ(0, state.GetTensorResultIDs()->GetCount());
  EXPECT_EQ(nullptr, state.GetVectorResultIDs());
  EXPECT_EQ(9, md.m_apStateInfo[1]->m_iID);
  ASSERT_EQ(1, md.m_apFEMGeometryInfo.GetSize());
  // The ID list follows the parts in the text, so it is found by name and not by being the first
  // child.
  EXPECT_TRUE(md.m_apFEMGeometryInfo[0]->m_aiIDs == KxIntArray(8));
  ASSERT_EQ(2, md.m_apFEMGeometryInfo[0]->m_apPartInfo.GetSize());
  EXPECT_EQ(-1, md.m_apFEMGeometryInfo[0]->m_apPartInfo[1]->m_iID);
  ASSERT_EQ(1, md.m_apElementPropertyInfo.GetSize());
  EXPECT_EQ(5, md.m_apElementPropertyInfo[0]->m_apPropertyNames[0]->m_iID);
  ASSERT_EQ(1, md.m_apSetInfo.GetSize());
  // A set record without attributes is still added, and its item count is then the largest 32-bit
  // int, not zero.
  EXPECT_EQ(2147483647, md.m_apSetInfo[0]->m_iNumItems);
  EXPECT_EQ(1, md.m_apScalarInfo.GetSize());
}

}  // namespace
