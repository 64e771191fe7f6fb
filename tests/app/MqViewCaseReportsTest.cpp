// The view case's information reports on a small model written by the test: the building
// blocks, the case, frame, object and selection reports, the picked-item reports and the
// hover text, and how stale selections and the rich-text document take them.
#include <gtest/gtest.h>

#include <QImage>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QUrl>
#include <filesystem>
#include <string>
#include <vector>

#include "AppKxFFixture.h"
#include "AppRunSupport.h"
#include "AppTestSupport.h"
#include "KxCutPlane.h"
#include "KxCutPlaneManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataSet.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxDisplayParticleTrace.h"
#include "KxElementType.h"
#include "KxFrame.h"
#include "KxIsoSurfaceManager.h"
#include "KxPart.h"
#include "KxQString.h"
#include "KxSelection.h"
#include "KxSelectionManager.h"
#include "KxViewManager.h"
#include "MqGlobals.h"
#include "MqImageRegistry.h"
#include "MqObjectClass.h"
#include "MqPOParticleTrace.h"
#include "MqPOSet.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"
#include "MqViewCaseOCManager.h"
#include "MqViewManager.h"
#include "ReportFixture.h"

namespace {

using apptest::Kx;
using apptest::Utf8;

// Reports arrive as KxString. As UTF-8 in a std::string they can be compared with literals,
// searched with Has and printed when a check fails.
std::string Str(const KxString& s)
{
  return Utf8(s);
}

using apptest::Has;

int Occurrences(const std::string& text, const std::string& part)
{
  int n = 0;
  // The search goes on one character after the last hit, so overlapping hits count as well: "aa"
  // is found twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

// A model item of the first frame: (part index, part ID), node and element (index, ID).
KxSelectItem Item(int partIndex, int partID, int node, int nodeID, int element = -1,
                  int elementID = -1)
{
  // Indices start at 0 and tell the place in the frame, while IDs are the model's own numbers. An
  // ID of -1 means that there is none; the reports then number the item by place. Item(1, 8, 4,
  // -1), for example, is the fifth node of the second part and is written as 2:#5.
  KxSelectItem item;
  item.frame.iIdx = 0;
  item.part.iIdx = partIndex;
  item.part.iID = partID;
  item.iGeometryID = 1;
  item.iFEMModelID = 1;
  item.node.iIdx = node;
  item.node.iID = nodeID;
  item.element.iIdx = element;
  item.element.iID = elementID;
  return item;
}

// The report methods take positions in the current selection, not node or element IDs; this builds
// such a list.
KxIntArray Indices(std::initializer_list<int> list)
{
  KxIntArray out;
  for (int i : list) out.Add(i);
  return out;
}

// The tests compare the HTML character by character, so each blank and each attribute in these
// constants counts.
const char kHeading[] =
    "<table border=0 cellpadding=0 cellspacing=0 width=100%><tr bgcolor=#CCFFFF> <td "
    "valign=center nowrap><font color=#004faf size=4><b>";
const char kHeadingEnd[] = "</b></font></td></tr></table>";

std::string Cell(const std::string& label, const std::string& value)
{
  return "<td><font color=#888888>" + label + "</font></td><td>" + value + "</td>";
}

// Loads the generated report.kxf into the active case for each test. The tests either call the
// report methods directly with items they build themselves, or put such items into the case's
// selection first, and then compare the HTML. Some change the metadata or the value format, so the
// set-up starts from a new project.
class ReportsTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    // Adding a database moves the working folder to the scratch folder, which goes away.
    m_workingFolder = std::filesystem::current_path();
    m_model = m_folder.File("report.kxf");
    ASSERT_TRUE(apptest::WriteText(m_model, apptest::ReportKxF()));
    ASSERT_EQ(256, Run("project new"));
    std::string out, err;
    ASSERT_EQ(256, Run("database add " + m_model, &out, &err)) << out << err;
    ASSERT_EQ(256, Run("case activeselect"));
    ASSERT_EQ(256, Run("case database report.kxf", &out, &err)) << out << err;
    m_case = MqGetActiveViewCase();
    ASSERT_NE(nullptr, m_case);
    ASSERT_EQ(1, m_case->GetNumFrames());
    // The tests rely on this order of parts: index 0 is Block with ID 7 and two hexahedra, index 1
    // is Mixed with ID 8 and no node or element IDs, index 2 is Skin with ID 9 and two quads.
    ASSERT_EQ(3, m_case->GetFrame(0)->GetNumParts());
  }
  void TearDown() override
  {
    // The registered pictures and the value format are not kept by the project, so closing it is
    // not relied on to reset them.
    MqClearRegisteredImages();
    MqGetViewManager()->SetValueFormat(Kx("%g"));
    Run("project close");
    // This has to happen here, because the members, and with them the scratch folder, are
    // destroyed after TearDown.
    std::filesystem::current_path(m_workingFolder);
  }
  KxSelectionManager* Selection(int type, std::initializer_list<KxSelectItem> items)
  {
    KxSelectionManager* selection = m_case->GetSelectionManager();
    // The type is set before the items are added, and multiple selection must be on for more than
    // one to stay. Nothing is cleared here: a test that selects a second time calls Clear first.
    selection->SetSelectionType(type);
    selection->SetMultipleSelection(true);
    for (const KxSelectItem& item : items) EXPECT_TRUE(selection->Add(item));
    return selection;
  }

  std::filesystem::path m_workingFolder;
  std::string m_model;
  MqViewCase* m_case = nullptr;
  apptest::ScratchFolder m_folder;
};

TEST_F(ReportsTest, BuildingBlocksWriteTheirFixedForms)
{
  // The link target is the kind, the item and the part ID after a dollar sign. Of the label
  // "3:#15" the part number before the colon is dropped in the target, since the part ID already
  // says it, and the text keeps it.
  struct LinkCase {
    const char* kind;
    const char* label;
    int partID;
    const char* link;
  };
  // Items without ID link by their number, the part number stays in the text only.
  const LinkCase links[] = {
      {"NODE", "1234", 7, "<a href=\"#NODE,1234$7\">1234</a>"},
      {"NODE", "3:#15", 7, "<a href=\"#NODE,#15$7\">3:#15</a>"},
      {"ELEMENT", "2:#40", 11, "<a href=\"#ELEMENT,#40$11\">2:#40</a>"},
  };
  for (const LinkCase& c : links)
    EXPECT_EQ(c.link, Str(MqViewCase::MakeLink(Kx(c.kind), Kx(c.label), c.partID))) << c.label;

  const std::string title =
      "<table border=0 cellpadding=0 cellspacing=0 width=100%><tr bgcolor=#E5E5E5> <td "
      "valign=center nowrap><font color=#004faf size=5><b>";
  EXPECT_EQ(title + "<a name=\"NODE\">Node 5</b></font></td> </tr></table>",
            Str(MqViewCase::MakeTitle(Kx("Node 5"), Kx("NODE"))));
  // An anchor name of blanks counts as none, so the title has no anchor in front.
  EXPECT_EQ(title + "Cut plane: A</b></font></td> </tr></table>",
            Str(MqViewCase::MakeTitle(Kx("Cut plane: A"), Kx(" "))));
  // True means that the details are hidden now and the link offers to show them. This is the
  // reverse of the flag that the reports take: a report made with details calls this with false.
  EXPECT_EQ(title +
                "3 Nodes</b></font></td> <td ALIGN=\"right\"><a href=\"#details\">Show "
                "details</a></td> </tr></table>",
            Str(MqViewCase::MakeTitleWithDetailsLink(Kx("3 Nodes"), true)));
  EXPECT_TRUE(Has(Str(MqViewCase::MakeTitleWithDetailsLink(Kx("x"), false)),
                  "<a href=\"#nodetails\">Hide details</a>"));
  EXPECT_EQ(std::string(kHeading) + "Info" + kHeadingEnd, Str(MqViewCase::MakeHeading(Kx("Info"))));

  // The last argument is the number of columns that the value spans.
  EXPECT_EQ(
      "<td><font color=#888888>Part:</font></td><td colspan=2><a href=\"#PART,Hub\">Hub</a></td>",
      Str(MqViewCase::MakeLabelValueCells(Kx("Part:"), Kx("Hub"), Kx("PART,Hub"), 2)));
  EXPECT_EQ(Cell("Num:", "-3"), Str(MqViewCase::MakeLabelIntCells(Kx("Num:"), -3)));
  EXPECT_EQ(Cell("Index:", "15 of 1200"),
            Str(MqViewCase::MakeLabelOfCells(Kx("Index:"), 15, 1200)));
  EXPECT_EQ(Cell("A:", "0.25"), Str(MqViewCase::MakeLabelFloatCells(Kx("A:"), 0.25f)));
  // 3.4028235e38 is FLT_MAX, the mark of an undefined value. In a vector one such component is
  // enough to make the whole value N/A.
  EXPECT_EQ(Cell("A:", "N/A"), Str(MqViewCase::MakeLabelFloatCells(Kx("A:"), 3.4028235e38f)));
  EXPECT_EQ(Cell("V:", "1, 2, 3"),
            Str(MqViewCase::MakeLabelVectorCells(Kx("V:"), KxVector(1.0f, 2.0f, 3.0f))));
  EXPECT_EQ(Cell("V:", "N/A"),
            Str(MqViewCase::MakeLabelVectorCells(Kx("V:"), KxVector(1.0f, 3.4028235e38f, 3.0f))));

  // No picture, no tag; codes outside the table name no picture.
  EXPECT_EQ("", Str(MqViewCase::MakeElementTypeImage(9, 10)));
  // Type 9 has the name "Hexahedron", and the same call gives no tag before this line and a tag
  // after it. Type 8 has no picture registered; 23 and -1 lie outside the table, whose codes run
  // from 0 to 22.
  MqRegisterImage(QStringLiteral("Hexahedron"), QImage(4, 4, QImage::Format_RGB32));
  EXPECT_EQ("<img source=\"Hexahedron\" width=10%>", Str(MqViewCase::MakeElementTypeImage(9, 10)));
  EXPECT_EQ("", Str(MqViewCase::MakeElementTypeImage(8, 10)));
  EXPECT_EQ("", Str(MqViewCase::MakeElementTypeImage(23, 10)));
  EXPECT_EQ("", Str(MqViewCase::MakeElementTypeImage(-1, 10)));

  EXPECT_EQ("No Part", Str(MqViewCase::MakePlainText(Kx("  <p>No Part</p>\n"))));
}

TEST_F(ReportsTest, CaseReportDescribesTheDatabaseAndItsStatistics)
{
  // The box is that of the displaced nodes: the block begins at z = 0 and its displacement of 0.5
  // lifts the lowest corner to 0.5.
  const std::string expected =
      std::string(kHeading) + "Case information" + kHeadingEnd + "<table><tr>" +
      Cell("Num. frames:", "1") + "</tr><tr>" + Cell("Bounding box min:", "0, 0, 0.5") +
      "</tr><tr>" + Cell("Bounding box Max:", "2, 1, 5") + "</tr></table>" + kHeading +
      "Analysis information" + kHeadingEnd + "<table><tr>" + Cell("Name:", "report.kxf") +
      "</tr><tr>" + Cell("Interface name:", "KxF") + "</tr><tr>" + Cell("Analysis title:", "") +
      "</tr><tr>" + Cell("Analysis type:", "Other") + "</tr><tr>" +
      "<td><font color=#888888>Analysis descr.:</font></td><td colspan=2>KxF ASCII file</td>" +
      "</tr><tr>" + "<td><font color=#888888>Filename:</font></td><td colspan=2>" + m_model +
      "</td></tr></table>" + kHeading + "Analysis statistics" + kHeadingEnd + "<table><tr>" +
      Cell("Num. models:", "1") + "</tr><tr>" + Cell("Num. geometries:", "1") + "</tr><tr>" +
      Cell("Num. states:", "1 (1 loaded)") + "</tr><tr>" + Cell("Num. scalars:", "4") +
      "</tr><tr>" + Cell("Num. vectors:", "1") + "</tr><tr>" + Cell("Num. displacements:", "1") +
      "</tr><tr>" + Cell("Num. visibilities:", "0") + "</tr><tr>" +
      Cell("Num. transformations:", "0") + "</tr><tr>" + Cell("Num. sets:", "1") + "</tr></table>";
  EXPECT_EQ(expected, Str(m_case->MakeCaseReport()));
  EXPECT_EQ(Str(m_case->MakeCaseReport()), Str(m_case->MakeCaseReport())) << "nothing is kept";

  // No description: "Analysis type:" runs straight into "Filename:". Three files share one
  // cell. Group entries are folders of the result tree, not states.
  KxDatabase* database = m_case->GetDatabase();
  KxDatabaseMetaData* meta = database->GetMetaData();
  meta->SetAnalysisDescription(Kx(""));
  KxStringArray files;
  for (const char* name : {"/d/a.kxf", "/d/b.res", "/d/c.res"}) files.Add(Kx(name));
  database->SetFileNames(files);
  // Eleven of the 13 new entries are states and the last two, 11 and 12, are groups. With the
  // state of the model that makes 12, of which one is loaded. The IDs start at 100 to keep clear
  // of the model's state 1.
  for (int i = 0; i < 13; i++) {
    KxDataStateInfo* state = new KxDataStateInfo();
    state->m_iID = 100 + i;
    state->m_bGroup = i >= 11;
    meta->m_apStateInfo.Add(state);
  }
  const std::string changed = Str(m_case->MakeCaseReport());
  EXPECT_FALSE(Has(changed, "Analysis descr.:"));
  EXPECT_TRUE(Has(changed, Cell("Analysis type:", "Other") +
                               "</tr><tr><td><font color=#888888>Filename:</font></td><td "
                               "colspan=2>/d/a.kxf, /d/b.res, /d/c.res</td>"));
  EXPECT_TRUE(Has(changed, Cell("Num. states:", "12 (1 loaded)"))) << changed;

  // The value format reaches the corners, exponents with three digits.
  MqGetViewManager()->SetValueFormat(Kx("%.3e"));
  EXPECT_TRUE(Has(Str(m_case->MakeCaseReport()),
                  Cell("Bounding box min:", "0.000e+000, 0.000e+000, 5.000e-001")));

  // A case without frames keeps zero corners; a case without database only says so.
  MqGetViewManager()->SetValueFormat(Kx("%g"));
  MqViewCase* other = nullptr;
  // Looks for a case besides the active one. A new project brings more than one, and this one has
  // no database yet.
  for (int i = 0; !other && i < MqGetFrameSetManager()->GetNumFrameSets(); i++)
    if (MqGetFrameSetManager()->GetCaseAt(i) != m_case)
      other = MqGetFrameSetManager()->GetCaseAt(i);
  ASSERT_NE(nullptr, other);
  EXPECT_EQ("<p>No data base assigned to this case</p>", Str(other->MakeCaseReport()));
  // Assigning the database makes no frames. The report then has its database part, and the box
  // must be zeros and not the start values of a search for the smallest and largest corner.
  ASSERT_TRUE(other->SetDatabase(m_case->GetDatabaseID()));
  const std::string empty = Str(other->MakeCaseReport());
  EXPECT_TRUE(Has(empty, Cell("Num. frames:", "0") + "</tr><tr>" +
                             Cell("Bounding box min:", "0, 0, 0") + "</tr><tr>" +
                             Cell("Bounding box Max:", "0, 0, 0")))
      << empty;
}

TEST_F(ReportsTest, FrameStatisticsCountTheViewsFrame)
{
  MqView* view = MqGetActiveView();
  ASSERT_NE(nullptr, view);
  // The numbers are sums over the three parts. The polygons, for example, are 10 of Block, 9 of
  // Mixed and 2 of Skin, and the elements are 2 of each.
  const std::string expected =
      std::string(kHeading) + "Statistics for the current frame" + kHeadingEnd + "<table><tr>" +
      Cell("Frame:", "Load 1 (1 of 1)") + "</tr><tr>" + Cell("Num. polygons:", "21") + "</tr><tr>" +
      Cell("Num. nodes:", "24") + "</tr><tr>" + Cell("Num. parts:", "3") + "</tr><tr>" +
      Cell("Num. elements:", "6") + "</tr><tr>" + Cell("Num. connects:", "76") +
      "</tr><tr><td> </td></tr><tr>" + Cell("Num. cutplanes:", "0") + "</tr><tr>" +
      Cell("Num. iso surfaces:", "0") + "</tr><tr>" + Cell("Num. particle traces:", "0") +
      "</tr></table>";
  EXPECT_EQ(expected, Str(m_case->MakeFrameStatisticsReport(view)));
  EXPECT_EQ("<p>No data in this view</p>", Str(m_case->MakeFrameStatisticsReport(nullptr)));
  // Without a description of the frame's state only the numbers remain.
  KxDataStateInfo* state = m_case->GetDatabase()->GetMetaData()->m_apStateInfo.GetByID(1);
  ASSERT_NE(nullptr, state);
  // The report finds the description of a state by its ID. With 99 in its place nothing fits state
  // 1, so the name "Load 1" drops out; the ID is put back afterwards.
  state->m_iID = 99;
  EXPECT_TRUE(Has(Str(m_case->MakeFrameStatisticsReport(view)), Cell("Frame:", "1 of 1")));
  state->m_iID = 1;
}

TEST_F(ReportsTest, PartReportsDescribeThePartsOfTheFirstFrame)
{
  const std::string row = "</tr><tr>\n";
  // Two hexahedra have 12 faces, and the pair where they touch is left out, which gives 10
  // polygons of 4 corners, so 40 connects. The 16 element nodes count the shared ones twice, which
  // is why there are only 12 nodes.
  const std::string expected =
      "<table border=0 cellpadding=0 cellspacing=0 width=100%><tr bgcolor=#E5E5E5> <td "
      "valign=center nowrap><font color=#004faf size=5><b>Part: Block</b></font></td> "
      "</tr></table>\n" +
      std::string(kHeading) + "Part information and statistics" + kHeadingEnd +
      "\n<table>\n<tr>\n" + Cell("Num polygons:", "10") + row + Cell("Num nodes:", "12") + row +
      Cell("Num connects:", "40") + row + Cell("Element type:", "Hexahedron") + row +
      Cell("Num elements:", "2") + row + Cell("Num element nodes:", "16") + row +
      Cell("Part ID", "7") + row + Cell("Part index:", "1 of 3") + row + Cell("Geometry ID:", "1") +
      row + Cell("Model ID:", "1") + row + Cell("Bounding box min:", "0, 0, 0.5") + row +
      Cell("Bounding box max:", "2, 1, 1.5") + "</tr>\n</table>\n";
  EXPECT_EQ(expected, Str(m_case->MakePartReport(7, -1)));
  // Model ID -1 accepts the part in whichever model it is, and 1 is the model it has, so both give
  // the same report. Model 5 below finds nothing, although part 7 exists.
  EXPECT_EQ(expected, Str(m_case->MakePartReport(7, 1)));

  const std::string mixed = Str(m_case->MakePartReport(8, -1));
  EXPECT_TRUE(Has(mixed, Cell("Element type:", "Multiple"))) << mixed;
  // The pyramid has 5 nodes, and the 9 adds those of the other element of this part.
  EXPECT_TRUE(Has(mixed, Cell("Num element nodes:", "9")));
  EXPECT_TRUE(Has(Str(m_case->MakePartReport(9, -1)), Cell("Element type:", "Quad")));

  struct MessageCase {
    int partID, modelID;
    const char* message;
  };
  const MessageCase messages[] = {
      {-1, -1, "<p>No Part ID</p>"}, {99, -1, "<p>No Part</p>"}, {7, 5, "<p>No Part</p>"}};
  for (const MessageCase& c : messages)
    EXPECT_EQ(c.message, Str(m_case->MakePartReport(c.partID, c.modelID))) << c.partID;

  // The plain form of the info command: one line per row, the title first.
  const std::string plain = Str(MqViewCase::MakePlainText(m_case->MakePartReport(7, -1)));
  // A position of 0 means that the plain text begins with the title, with no blank line left over
  // from the tags.
  EXPECT_EQ(0u, plain.find("Part: Block \n Part information and statistics\n\n\nNum polygons:10\n"
                           "Num nodes:12\n"))
      << plain;
  EXPECT_TRUE(Has(plain, "\nPart ID7\nPart index:1 of 3\n"));
  // The text ends with the last digit of "2, 1, 1.5", so no line break follows it.
  EXPECT_EQ('5', plain.back());
}

TEST_F(ReportsTest, ResultAndSetReportsReadTheMetadata)
{
  const std::string row = "</tr><tr>\n";
  const std::string title =
      "<table border=0 cellpadding=0 cellspacing=0 width=100%><tr bgcolor=#E5E5E5> <td "
      "valign=center nowrap><font color=#004faf size=5><b>";
  // Showing the result gives it a range over the frames, which supplies the minimum and maximum
  // below. Result 2 has not been shown, so its report has neither row.
  ASSERT_EQ(256, Run("result fringes Temperature"));
  EXPECT_EQ(title + "Scalar: Temperature</b></font></td> </tr></table>\n<table>\n<tr>\n" +
                Cell("ID:", "1") + row + Cell("Mapping type:", "Node result") + row +
                Cell("Unit:", "") + row + Cell("Minimum:", "1") + row + Cell("Maximum:", "12") +
                "</tr>\n</table>\n",
            Str(m_case->MakeScalarReport(KxIntCoord2D(1, -1))));
  // Only a result with a range over the frames shows its bounds.
  EXPECT_FALSE(Has(Str(m_case->MakeScalarReport(KxIntCoord2D(2, -1))), "Minimum:"));

  KxDatabaseMetaData* meta = m_case->GetDatabase()->GetMetaData();
  KxDataResultInfo* stress = meta->m_apScalarInfo.GetByID(2);
  ASSERT_NE(nullptr, stress);
  struct Mapping {
    int position;
    const char* text;
  };
  // Codes without a text of their own read "Invalid", as 42 and 0 show, while 99 has the text
  // "Unknown". The description is changed in place, so each round sees its own code.
  const Mapping mappings[] = {{2, "Element result"}, {4, "Element surface result"},
                              {6, "Polygon result"}, {99, "Unknown"},
                              {42, "Invalid"},       {0, "Invalid"}};
  for (const Mapping& m : mappings) {
    stress->m_mappingType = m.position;
    EXPECT_TRUE(
        Has(Str(m_case->MakeScalarReport(KxIntCoord2D(2, -1))), Cell("Mapping type:", m.text)))
        << m.position;
  }
  EXPECT_TRUE(Has(Str(m_case->MakeVectorReport(KxIntCoord2D(5, -1))), "<b>Vector: Velocity</b>"));
  // Scalars and vectors are looked up in separate lists. ID 5 is the vector Velocity and no
  // scalar, and ID 1 is a scalar and no vector.
  EXPECT_EQ("<p>No scalar info available</p>", Str(m_case->MakeScalarReport(KxIntCoord2D(5, -1))));
  EXPECT_EQ("<p>No vector info available</p>", Str(m_case->MakeVectorReport(KxIntCoord2D(1, -1))));
  EXPECT_EQ("<p>No set info available</p>", Str(m_case->MakeSetReport(8)));

  // The set's object reaches the data set; without it the description's count stands.
  // Sets are read when first needed.
  MqObjectClass* sets = m_case->GetOCManager()->GetClass(16);
  // Asking the class for the object makes sure that it exists before the set has been read. Until
  // then the count is 2147483647, the largest int; once AddSets has read the set it is the true 1.
  ASSERT_NE(nullptr, sets->GetPropertiesObjectByID(7));
  EXPECT_TRUE(Has(Str(m_case->MakeSetReport(7)), Cell("Number of items:", "2147483647")));
  ASSERT_TRUE(m_case->GetDatabase()->AddSets(Indices({7})));
  const std::string withSet = Str(m_case->MakeSetReport(7));
  EXPECT_EQ(title + "Set: Corner</b></font></td> </tr></table>\n<table>\n<tr>\n" +
                Cell("ID:", "7") + row + Cell("Item type:", "Element") + row +
                Cell("Number of items:", "1") + row + Cell("Modified by user:", "No") + row +
                "</table>\n",
            withSet);
  MqPOSet* setObject = dynamic_cast<MqPOSet*>(sets->GetPropertiesObjectByID(7));
  ASSERT_NE(nullptr, setObject);
  ASSERT_NE(nullptr, setObject->GetDataSet());
  // The flag sits on the data set that the object reaches, not on the description in the metadata.
  setObject->GetDataSet()->SetModified(true);
  EXPECT_TRUE(Has(Str(m_case->MakeSetReport(7)), Cell("Modified by user:", "Yes")));
  KxDataSetInfo* setInfo = meta->m_apSetInfo.GetByID(7);
  setInfo->m_sDescription = Kx("Loaded corner");
  setInfo->m_iNumItems = 5;
  // Without the object the report can no longer reach the data set and falls back on the
  // description. That is why the count now reads 5 and "Modified by user" is "No" again, although
  // the data set was marked as modified.
  sets->RemovePropertiesObject(sets->FindPropertiesObjectIndex(7));
  const std::string withoutSet = Str(m_case->MakeSetReport(7));
  EXPECT_TRUE(Has(withoutSet, Cell("ID:", "7") + row + Cell("Description:", "Loaded corner") + row +
                                  Cell("Item type:", "Element") + row +
                                  Cell("Number of items:", "5") + row +
                                  Cell("Modified by user:", "No")))
      << withoutSet;
}

TEST_F(ReportsTest, CutPlaneAndIsoSurfaceReportsReadTheActiveViewsFrame)
{
  ASSERT_EQ(256, Run("result fringes Temperature"));
  KxCutPlaneManager* cuts = m_case->GetCutPlaneManager();
  // Add takes the ID and returns the index, here ID 3 at index 0 and ID 4 at index 1. GetCutPlane
  // goes by index, the reports go by ID.
  ASSERT_EQ(0, cuts->Add(3));
  ASSERT_EQ(1, cuts->Add(4));  // defined, never displayed
  cuts->GetCutPlane(0)->SetPoint(KxVector(0.5f, 0.5f, 0.5f));
  cuts->GetCutPlane(0)->SetNormal(KxVector(1.0f, 0.0f, 0.0f));
  cuts->GetCutPlane(0)->SetMapScalarResultID(KxIntCoord2D(1, -1));
  KxIsoSurfaceManager* isos = m_case->GetIsoSurfaceManager();
  ASSERT_EQ(0, isos->Add(5));
  isos->SetIsoScalarResultID(0, KxIntCoord2D(1, -1));
  isos->SetIsoValue(0, 6.5f);
  KxFrame* frame = MqGetActiveView()->GetCurrentFrame();
  ASSERT_EQ(m_case->GetFrame(0), frame);
  // The frame is updated from a manager of its own that holds plane 3 alone. Plane 4 is therefore
  // defined in the case but absent from the frame, which the report for ID 4 below depends on.
  KxCutPlaneManager shown;
  ASSERT_EQ(0, shown.Add(3));
  *shown.GetCutPlane(0) = *cuts->GetCutPlane(0);
  ASSERT_TRUE(frame->UpdateCutPlanes(shown, true, nullptr));
  ASSERT_TRUE(frame->UpdateIsoSurfaces(*isos, true, nullptr));
  ASSERT_EQ(1, frame->GetNumDisplayCutPlanes());
  MqObjectClass* planes = m_case->GetOCManager()->GetClass(32);
  // The name in the title comes from this object, matched by the plane's ID. The iso-surface gets
  // no such object, so its title reads N/A.
  planes->AddCreatePropertiesObject(3, nullptr)->SetName(Kx("Middle"));

  const std::string cut = Str(m_case->MakeCutPlaneReport(3));
  const std::string row = "</tr><tr>\n";
  EXPECT_TRUE(Has(cut, "<b>Cut plane: Middle</b>")) << cut;
  // The plane x = 0.5 cuts the block in a square of 1 x 1; the other 0.625 comes from the other
  // parts.
  EXPECT_TRUE(Has(cut, "\n<table>\n<tr>\n" + Cell("Cutplane area:", "1.625") + row)) << cut;
  EXPECT_TRUE(
      Has(cut, Cell("Scalar minimum:", "1.5") + row + Cell("Scalar maximum:", "10.5") + row))
      << cut;
  EXPECT_TRUE(Has(cut, Cell("Scalar average:", "6") + row + row + Cell("No parts:", "3") + row +
                           Cell("No polygons:", "4") + row + Cell("No nodes:", "11") + row))
      << "the empty spacer row";
  EXPECT_TRUE(Has(cut, Cell("ID:", "3") + "</tr>\n</table>\n"));
  EXPECT_FALSE(Has(cut, "Vector minimum:"));
  // The two messages differ: ID 4 is a proper ID that the frame does not show, while -1 is no ID
  // at all.
  EXPECT_EQ("<p>Cutplane index not found</p>", Str(m_case->MakeCutPlaneReport(4)));
  EXPECT_EQ("<p>Cutplane not found</p>", Str(m_case->MakeCutPlaneReport(-1)));

  const std::string iso = Str(m_case->MakeIsoSurfaceReport(5));
  EXPECT_TRUE(Has(iso, "<b>Iso-Surface: N/A</b>")) << iso;
  EXPECT_TRUE(Has(iso, "\n<table>\n<tr>\n" + Cell("ID:", "5") + row + Cell("No parts:", "1")))
      << iso;
  EXPECT_EQ("<p>Iso-Surface index not found</p>", Str(m_case->MakeIsoSurfaceReport(6)));
  EXPECT_EQ("<p>Iso-Volume index not found</p>", Str(m_case->MakeIsoVolumeReport(0)));
  EXPECT_EQ("<p>Particle trace index not found</p>", Str(m_case->MakeParticleTraceReport(0)));
}

TEST_F(ReportsTest, SelectionTablesListTheSelectedItems)
{
  // Nothing is selected yet, so position 0 does not exist. An empty list of positions, tried after
  // the selection is made, gives the same message.
  EXPECT_EQ("<p>No items selected</p>", Str(m_case->MakeSelectionReport(Indices({0}), false)));
  KxSelectionManager* selection =
      Selection(1, {Item(0, 7, 1, 102), Item(2, 9, 3, 204), Item(1, 8, 4, -1)});
  const KxIntArray all = Indices({0, 1, 2});
  EXPECT_EQ("<p>No items selected</p>", Str(m_case->MakeSelectionReport(KxIntArray(), false)));

  // Without a current result: no value column, rows left open.
  const std::string brief = Str(m_case->MakeSelectionReport(all, false));
  // With the details off, the index column is missing and the link offers to show them.
  EXPECT_TRUE(Has(brief, "<b>3 Nodes</b></font></td> <td ALIGN=\"right\"><a href=\"#details\">"));
  EXPECT_TRUE(Has(brief,
                  "<table border=0 cellpadding=2 cellspacing=0><tr> <td><b>ID</b></td> "
                  "<td><b>Part</b></td> <td><b>X</b> <td><b>Y</b> <td><b>Z</b></td></tr>"
                  "<tr> <td>102</td> <td>Block</td> <td>1</td> <td>0</td> <td>0</td>"
                  "<tr> <td>204</td> <td>Skin</td> <td>0</td> <td>1</td> <td>5</td>"
                  "<tr> <td>2:#5</td> <td>Mixed</td> <td>0.5</td> <td>0.5</td> "
                  "<td>4</td></table>"))
      << brief;

  // A current result adds the last column, headed with its name. Block has a value at node 102,
  // while Skin has none for this result and shows N/A.
  ASSERT_EQ(256, Run("result fringes Temperature"));
  const std::string detailed = Str(m_case->MakeSelectionReport(all, true));
  EXPECT_TRUE(Has(detailed, "<a href=\"#nodetails\">Hide details</a>"));
  EXPECT_TRUE(Has(detailed,
                  "<tr> <td><b>ID</b></td> <td><b>Index</b></td> <td><b>Part</b></td> "
                  "<td><b>X</b> <td><b>Y</b> <td><b>Z</b></td><td><b>Temperature</b>"
                  "</td></tr>"))
      << detailed;
  EXPECT_TRUE(Has(detailed,
                  "<tr> <td>102</td> <td>2 of 12</td> <td>Block</td> <td>1</td> "
                  "<td>0</td> <td>0</td><td>2</td></tr>"));
  // The shell has no values of the result.
  EXPECT_TRUE(Has(detailed, "<td>5</td><td>N/A</td></tr>"));
  // Laid out as the pane shows it, no text runs into the column after it.
  QTextDocument laid;
  laid.setHtml(QString::fromStdString(detailed));
  // A width of 2000 leaves room for the rows to stay on one line, so the first line of a cell is
  // its whole text.
  laid.setTextWidth(2000);
  int tables = 0;
  for (QTextFrame* frame : laid.rootFrame()->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(frame);
    // Tables with fewer than three columns, such as the title bar, are passed over.
    if (!table || table->columns() < 3) continue;
    tables++;
    for (int row = 0; row < table->rows(); row++)
      for (int column = 0; column + 1 < table->columns(); column++) {
        // Gives the rectangle of the text in a cell and not of the cell itself. The line's own
        // rectangle is relative to its block, so the place of the block in the document is added.
        // A cell without a laid out line gives an empty rectangle and is skipped.
        auto textRect = [&laid, table, row](int c) {
          const QTextBlock block = table->cellAt(row, c).firstCursorPosition().block();
          if (!block.layout() || block.layout()->lineCount() == 0) return QRectF();
          return block.layout()->lineAt(0).naturalTextRect().translated(
              laid.documentLayout()->blockBoundingRect(block).topLeft());
        };
        const QRectF left = textRect(column), right = textRect(column + 1);
        if (left.isEmpty() || right.isEmpty()) continue;
        EXPECT_GE(right.left() - left.right(), 2.0) << "row " << row << " column " << column;
      }
  }
  // Without this check the loop would pass if it had found no table to measure.
  EXPECT_GT(tables, 0);

  // Elements: the index counts in the item's own part.
  selection->Clear();
  // Element 12 is at index 1 of Block and reads "2 of 2". Element 21 is at index 0 of Skin and
  // reads "1 of 2", so the count does not run on across the parts.
  Selection(4, {Item(0, 7, -1, -1, 1, 12), Item(2, 9, -1, -1, 0, 21)});
  ASSERT_EQ(256, Run("result fringes Stress"));
  const std::string elements = Str(m_case->MakeSelectionReport(Indices({0, 1}), true));
  EXPECT_TRUE(Has(elements,
                  "<tr> <td><b>ID</b></td> <td><b>Index</b></td> <td><b>Element "
                  "type</b></td> <td><b>Part</b></td><td><b>Stress</b></td></tr>"
                  "<tr> <td>12</td> <td>2 of 2</td> <td>Hexahedron (8 nodes)</td> "
                  "<td>Block</td><td>200</td></tr>"
                  "<tr> <td>21</td> <td>1 of 2</td> <td>Quad (4 nodes)</td> "
                  "<td>Skin</td><td>N/A</td></tr></table>"))
      << elements;

  // Element nodes, with and without details.
  selection->Clear();
  KxSelectItem corner = Item(0, 7, 4, 105, 1, 12);
  // The local node counts from 0 here and from 1 in the report, so 3 is shown as "4 of 8" and the
  // apex, 4, as "5 of 5".
  corner.ubElementNode = 3;
  KxSelectItem apex = Item(1, 8, 4, -1, 0, -1);
  apex.ubElementNode = 4;
  Selection(5, {corner, apex});
  // Stress is stored per element. A node gets the mean of the elements that share it, (100 + 200)
  // / 2 = 150, and the text "(interpolated)" says so.
  const std::string nodes = Str(m_case->MakeSelectionReport(Indices({0, 1}), true));
  EXPECT_TRUE(Has(nodes,
                  "<tr> <td><b>Elt ID</b></td> <td><b>Elt index</b></td> <td><b>Local "
                  "idx</b></td> <td><b>Elt type</b></td> <td><b>Node ID</b></td> "
                  "<td><b>X</b></td> <td><b>Y</b></td> <td><b>Z</b></td> "
                  "<td><b>Part</b></td><td><b>Stress</b></td></tr>"
                  "<tr> <td>12</td> <td>2 of 2</td> <td>4 of 8</td> <td>Hexahedron</td> "
                  "<td>105</td> <td>1</td> <td>1</td> <td>0</td> <td>Block</td><td>150 "
                  "(interpolated)</td></tr>"
                  "<tr> <td>2:#1</td> <td>1 of 2</td> <td>5 of 5</td> <td>Pyramid</td> "
                  "<td>2:#5</td> <td>0.5</td> <td>0.5</td> <td>4</td> <td>Mixed</td>"
                  "<td>N/A</td></tr></table>"))
      << nodes;
  // The rows follow the order of the positions asked for, not that of the selection, so the apex
  // comes first here.
  EXPECT_TRUE(Has(Str(m_case->MakeSelectionReport(Indices({1, 0}), false)),
                  "<tr> <td>2:#1</td> <td>5 of 5</td> <td>2:#5</td> <td>0.5</td> <td>0.5</td> "
                  "<td>4</td> <td>Mixed</td><td>N/A</td></tr><tr> <td>12</td>"));

  // Coordinates have no value column; several polygons show the title alone.
  selection->Clear();
  KxSelectItem point = Item(0, 7, -1, -1);
  // A picked coordinate is known by its intersection point; node and element stay at -1.
  point.intersectPoint = KxVector(0.5f, 0.25f, 1.0f);
  KxSelectItem skinPoint = Item(2, 9, -1, -1);
  skinPoint.intersectPoint = KxVector(1.0f, 1.0f, 5.0f);
  Selection(11, {point, skinPoint});
  EXPECT_TRUE(Has(Str(m_case->MakeSelectionReport(Indices({0, 1}), true)),
                  "<tr> <td><b>X</b></td> <td><b>Y</b></td> <td><b>Z</b></td> "
                  "<td><b>Part</b></td></tr><tr> <td>0.5</td><td>0.25</td><td>1</td> "
                  "<td>Block</td> </tr>"));
  EXPECT_TRUE(Has(Str(m_case->MakeSelectionReport(Indices({0, 1}), false)),
                  "<td><b>Z</b></td></tr><tr> <td>0.5</td><td>0.25</td><td>1</td> </tr>"));
  selection->Clear();
  KxSelectItem polygon = Item(0, 7, -1, -1);
  polygon.iPolygonIdx = 1;
  KxSelectItem other = polygon;
  other.iPolygonIdx = 2;
  Selection(2, {polygon, other});
  const std::string polygons = Str(m_case->MakeSelectionReport(Indices({0, 1}), false));
  // The report for several polygons ends after the title, so it equals the output of the building
  // block.
  EXPECT_EQ(Str(MqViewCase::MakeTitleWithDetailsLink(Kx("2 Polygons"), true)), polygons);
}

TEST_F(ReportsTest, NodeOnACutPlaneShowsThePickPointAndAnInterpolatedValue)
{
  ASSERT_EQ(256, Run("result fringes Temperature"));
  KxCutPlaneManager* cuts = m_case->GetCutPlaneManager();
  ASSERT_EQ(0, cuts->Add(3));
  cuts->GetCutPlane(0)->SetPoint(KxVector(0.5f, 0.5f, 0.5f));
  cuts->GetCutPlane(0)->SetNormal(KxVector(1.0f, 0.0f, 0.0f));
  cuts->GetCutPlane(0)->SetMapScalarResultID(KxIntCoord2D(1, -1));
  KxFrame* frame = m_case->GetFrame(0);
  ASSERT_TRUE(frame->UpdateCutPlanes(*cuts, true, nullptr));
  ASSERT_EQ(1, frame->GetNumDisplayCutPlanes());
  // The node index 0 and ID -1 do not stand for a node of the model here, because the item lies on
  // a cut plane. The row must show N/A for both, and the picked point in place of node
  // coordinates.
  KxSelectItem item = Item(0, 7, 0, -1);
  item.ubPartType = KX_PART_OWNER_CUT_PLANE;
  item.partTypeItem.iIdx = 0;
  item.partTypeItem.iID = 3;
  item.iPolygonIdx = 0;
  item.intersectPoint = KxVector(0.5f, 0.5f, 0.5f);
  // The second item is an ordinary node of the block. The table below is asked for position 0
  // alone and must leave it out.
  KxSelectionManager* selection = Selection(1, {item, Item(0, 7, 0, 101)});
  ASSERT_EQ(2, selection->GetNumItems());
  const std::string table = Str(m_case->MakeNodeTable(Indices({0}), true));
  EXPECT_TRUE(Has(table,
                  "<tr> <td>N/A</td> <td>N/A</td> <td>Block</td> <td>0.5</td> <td>0.5</td> "
                  "<td>0.5</td><td>"))
      << table;
  EXPECT_TRUE(Has(table, " (interpolated)</td></tr></table>")) << table;
}

TEST_F(ReportsTest, ItemReportsDescribeOnePickedItem)
{
  ASSERT_EQ(256, Run("result fringes Stress"));
  m_case->GetSelectionManager()->SetSelectionType(1);
  // Node 102 lies on both hexahedra, so its stress is again the mean of 100 and 200, and both are
  // listed with the local index that the node has in each.
  KxSelectItem node = Item(0, 7, 1, 102, 0, 11);
  node.intersectPoint = KxVector(1.0f, 0.0f, 0.0f);
  const std::string report = Str(m_case->MakeItemReport(1, &node, true));
  // The displaced coordinate is the stored one plus the displacement: (1, 0, 0) and (0, 0, 0.5)
  // give (1, 0, 0.5).
  const std::string nodePart =
      "<table><tr>" + Cell("ID:", "102") + Cell("Index:", "2 of 12") + "</tr><tr>" +
      Cell("Coordinate:", "1, 0, 0") + Cell("Intersection Point:", "1, 0, 0") + "</tr><tr>" +
      "<td><font color=#888888>Displaced coord:</font></td><td colspan=3>1, 0, 0.5</td>" +
      "</tr><tr>" +
      "<td><font color=#888888>Part:</font></td><td><a href=\"#PART,Block\">Block</a></td>"
      "</tr></table><table border=0 cellpadding=2 cellspacing=0><tr><td><b>Result name</b></td> "
      "<td><b>Value</b></td></tr><tr><td>Scl: Stress</td> <td>150 (interpolated)</td></tr>"
      "<tr><td>Displacement</td> <td>0, 0, 0.5</td></tr></table>" +
      kHeading + "Elements using node 102" + kHeadingEnd +
      "<table border=0 cellpadding=2 cellspacing=0><tr><td>Element <a "
      "href=\"#ELEMENT,11$7\">11</a> (local index: 2 of 8)</td> <td>100</td></tr><tr><td>Element "
      "<a href=\"#ELEMENT,12$7\">12</a> (local index: 1 of 8)</td> <td>200</td></tr></table>";
  EXPECT_EQ(Str(MqViewCase::MakeTitleWithDetailsLink(Kx("Node: 102"), false)) + nodePart, report);

  // A node of the part without IDs; the current result has no values there.
  KxSelectItem apex = Item(1, 8, 4, -1);
  const std::string mixed = Str(m_case->MakeNodeReport(&apex, true, true));
  EXPECT_EQ(0u, mixed.find(Str(MqViewCase::MakeTitle(Kx("Node 2:#5"), Kx("NODE")))));
  EXPECT_TRUE(Has(mixed, "<tr><td>Scl: Stress</td> <td>N/A</td></tr>"));
  EXPECT_TRUE(Has(mixed,
                  "<tr><td>Element <a href=\"#ELEMENT,#1$8\">2:#1</a> (local index: 5 of "
                  "5)</td></tr></table>"))
      << mixed;

  // An element whose current result is stored per face: three surface columns, the face
  // values in the middle, the neighbour across face 4.
  ASSERT_EQ(256, Run("result fringes Pressure"));
  m_case->GetSelectionManager()->SetSelectionType(4);
  const std::string element = Str(m_case->MakeItemReport(4, &node, true));
  // The rows count the faces from 1. The values 0.5 in row 1 and 3.5 in row 4 show that each row
  // takes the value of its own face. Face 1 is on the outside and has no neighbour.
  EXPECT_TRUE(Has(element,
                  "<tr><td><b>Surface</b></td> <td><b>Pressure</b></td> <td><b>Neighbour "
                  "Elt</b></td></tr><tr><td>1</td> <td>0.5</td> <td>N/A</td></tr>"))
      << element;
  // The pair must fit from both sides: face 4 of element 11 touches face 6 of element 12, and the
  // link leads to that element.
  EXPECT_TRUE(Has(element,
                  "<tr><td>4</td> <td>3.5</td> <td><a href=\"#ELEMENT,12$7\">12</a> "
                  "(surface 6)</td></tr>"));
  EXPECT_TRUE(Has(element, std::string(kHeading) + "Element nodes" + kHeadingEnd));
  EXPECT_TRUE(Has(element, Cell("Num surfaces:", "6")));
  // A shell element has no neighbours; without the details there are no tables.
  KxSelectItem shell = Item(2, 9, -1, -1, 1, 22);
  ASSERT_EQ(256, Run("result fringes Stress"));
  const std::string quad = Str(m_case->MakeElementReport(&shell, true, true));
  // The title is compared with an anchor inside the text and an empty anchor name, which gives the
  // same HTML as an anchor passed by name.
  EXPECT_EQ(0u,
            quad.find(Str(MqViewCase::MakeTitle(Kx("<a name=\"ELEMENT\">Element 22"), Kx("")))));
  EXPECT_TRUE(
      Has(quad, "<td><b>Neighbour Elt</b></td></tr><tr><td>1</td> <td>N/A</td></tr></table>"))
      << quad;
  EXPECT_FALSE(Has(quad, "Scl: Stress")) << "no values on the shell: no row";
  EXPECT_FALSE(Has(Str(m_case->MakeElementReport(&shell, false, false)), "Surfaces"));

  // An element node with details carries three titles.
  m_case->GetSelectionManager()->SetSelectionType(5);
  KxSelectItem corner = Item(0, 7, 4, 105, 1, 12);
  corner.ubElementNode = 3;
  const std::string elementNode = Str(m_case->MakeItemReport(5, &corner, true));
  // With the details on, the report for the element node is followed by those of its node and of
  // its element, each under its own title bar.
  EXPECT_EQ(3, Occurrences(elementNode, "<tr bgcolor=#E5E5E5>")) << elementNode;
  // The title joins the element ID and the local node counted from 1, so local index 3 of element
  // 12 reads 12.4.
  EXPECT_TRUE(Has(elementNode, "<b>Element Node: 12.4</b>"));
  EXPECT_TRUE(Has(elementNode, "<b><a name=\"NODE\">Node 105</b>"));
  EXPECT_TRUE(Has(elementNode, "<b><a name=\"ELEMENT\">Element 12</b>"));
  EXPECT_TRUE(Has(elementNode, Cell("Loc index:", "4 of 8")));

  // The one-line kinds.
  struct Line {
    int type;
    const char* text;
  };
  // One item serves the four kinds, since each reads its own fields. These count from 0 and the
  // texts from 1: edge 3 becomes 4, face 2 becomes 3 and face node 0 becomes 1.
  KxSelectItem face = Item(0, 7, -1, -1, 1, 12);
  face.ubElementFace = 2;
  face.ubElementFaceNode = 0;
  face.iEdgeIdx = 3;
  const Line lines[] = {{3, "Polygon edge: 4 (Part 7)"},
                        {6, "Element Face: 12, 3 (Part 7)"},
                        {7, "Element Face Node: 12, 1 (Part 7)"},
                        {9, "Part: 7"}};
  for (const Line& l : lines) {
    m_case->GetSelectionManager()->SetSelectionType(l.type);
    const std::string text = Str(m_case->MakeItemReport(l.type, &face, false));
    // The last hit must start exactly one text length before the end, which means that the report
    // ends with this line.
    EXPECT_EQ(text.size() - std::string(l.text).size(), text.rfind(l.text)) << text;
  }

  // A polygon with its nodes; a coordinate with its part.
  m_case->GetSelectionManager()->SetSelectionType(2);
  KxSelectItem polygon = Item(0, 7, -1, -1);
  // Polygon index 2 is shown as "3 of 10". Its nodes are listed with links to their own reports.
  polygon.iPolygonIdx = 2;
  const std::string poly = Str(m_case->MakePolygonReport(&polygon, true));
  EXPECT_EQ(0u, poly.find("<table><tr>" + Cell("Index:", "3 of 10") + Cell("Num nodes:", "4")));
  EXPECT_TRUE(Has(poly,
                  "<tr> <td>1</td> <td><a href=\"#NODE,101$7\">101</a></td> <td>0</td> "
                  "<td>0</td> <td>0</td><td>100 (interpolated)</td></tr>"));
  KxSelectItem point = Item(2, 9, -1, -1);
  // The item has no node or element. The point comes from the pick, and the details flag adds the
  // row with the part.
  point.intersectPoint = KxVector(1.0f, 0.5f, 5.0f);
  EXPECT_EQ("<table><tr>" + Cell("Coordinate:", "1, 0.5, 5") + "</tr><tr>" +
                "<td><font color=#888888>Part:</font></td><td><a href=\"#PART,Skin\">Skin</a></td>"
                "</tr></table>",
            Str(m_case->MakeCoordinateReport(&point, true)));
}

TEST_F(ReportsTest, FeatureItemReportNamesItsOwner)
{
  ASSERT_EQ(256, Run("result fringes Temperature"));
  KxCutPlaneManager* cuts = m_case->GetCutPlaneManager();
  ASSERT_EQ(0, cuts->Add(3));
  cuts->GetCutPlane(0)->SetPoint(KxVector(0.5f, 0.5f, 0.5f));
  cuts->GetCutPlane(0)->SetNormal(KxVector(1.0f, 0.0f, 0.0f));
  ASSERT_TRUE(m_case->GetFrame(0)->UpdateCutPlanes(*cuts, true, nullptr));
  m_case->GetOCManager()->GetClass(32)->AddCreatePropertiesObject(3, nullptr)->SetName(Kx("Mid"));
  // The element index 0 is kept on the item although it lies on the cut plane, so the report can
  // link to the element that was cut. That element is named by place, 1:#1, as its ID is -1 here.
  KxSelectItem item = Item(0, 7, -1, -1, 0, -1);
  item.ubPartType = KX_PART_OWNER_CUT_PLANE;
  item.partTypeItem.iIdx = 0;
  item.partTypeItem.iID = 3;
  item.iPolygonIdx = 0;
  item.intersectPoint = KxVector(0.5f, 0.5f, 0.5f);
  // The report is asked for as type 1, a node. The owner type of the item takes precedence, so the
  // title names the cut plane and not a node.
  const std::string report = Str(m_case->MakeItemReport(1, &item, true));
  EXPECT_EQ(0u, report.find(Str(MqViewCase::MakeTitle(Kx("Mid"), Kx(""))))) << report;
  EXPECT_TRUE(Has(report, Cell("Coordinate:", "0.5, 0.5, 0.5") +
                              "<td><font color=#888888>Element:</font></td><td><a "
                              "href=\"#ELEMENT,#1$7\">1:#1</a></td></tr><tr>"))
      << report;
  // The scalar line is there although this test sets no mapped result on the plane itself.
  EXPECT_TRUE(Has(report, "Scalar value:")) << report;
}

TEST_F(ReportsTest, HoverTextNamesThePartAndItsValues)
{
  KxString text;
  KxSelectItem block = Item(0, 7, 1, 102);
  KxSelectItem skin = Item(2, 9, 0, 201);
  ASSERT_TRUE(m_case->GetHoverText(skin, text));
  // With no result shown, the text has the part name alone. Once results are current, the value at
  // the picked node is added for each.
  EXPECT_EQ("Hitting part \"Skin\"", Str(text));
  ASSERT_EQ(256, Run("result fringes Temperature"));
  ASSERT_EQ(256, Run("result vector Velocity"));
  ASSERT_TRUE(m_case->GetHoverText(block, text));
  EXPECT_EQ("Hitting part \"Block\" - Scl: 2 - Vec: 1, 0, 0", Str(text));
  KxSelectItem element = Item(0, 7, -1, -1, 0, 11);
  // The values are read at the node, so an item that has an element but no node gives false and no
  // text to rely on.
  EXPECT_FALSE(m_case->GetHoverText(element, text)) << "no node";
}

TEST_F(ReportsTest, ItemsThatNoLongerFitAreMissing)
{
  // Items picked on a model of three parts, read after the case changed to a model of one.
  const std::string plate = m_folder.File("plate.kxf");
  ASSERT_TRUE(apptest::WriteText(plate, apptest::TwoStateKxF()));
  std::string out, err;
  ASSERT_EQ(256, Run("database add " + plate, &out, &err)) << out << err;
  ASSERT_EQ(256, Run("case database plate.kxf", &out, &err)) << out << err;
  ASSERT_EQ(1, m_case->GetFrame(0)->GetNumParts());
  ASSERT_EQ(256, Run("result fringes Temperature"));

  // Three ways to miss: "gone" has a part index of 2 where one part is left, "far" has a valid
  // part but a node, element and polygon beyond its ends, and "late" points to a frame that does
  // not exist.
  KxSelectItem gone = Item(2, 9, 3, 204, 1, 22);  // part index beyond the parts
  gone.ubElementNode = 0;
  KxSelectItem far = Item(0, 1, 500, 9999, 40, 9999);  // node and element beyond the part
  far.iPolygonIdx = 77;
  far.ubElementNode = 2;
  KxSelectItem late = far;
  late.frame.iIdx = 5;
  // "late" also gets another node than "far", so the two are different items; the check below
  // requires four in the selection.
  late.node.iIdx = 501;
  for (const KxSelectItem* item : {&gone, &far, &late}) {
    EXPECT_EQ("<p>No Frame</p>", Str(m_case->MakeNodeReport(item, true, true)));
    EXPECT_EQ("<p>No Frame</p>", Str(m_case->MakeElementReport(item, true, true)));
    EXPECT_EQ("<p>No Frame</p>", Str(m_case->MakeElementNodeReport(item, true, true)));
    EXPECT_EQ("<p>No Frame</p>", Str(m_case->MakePolygonReport(item, true)));
    // This table is given the part itself, so it tests the element index alone: 40 is beyond the
    // elements of the plate. "gone" is left out, since its bad part index plays no role here.
    if (item != &gone)
      EXPECT_EQ("", Str(m_case->MakeElementNodesTable(item, m_case->GetFrame(0)->GetPart(0),
                                                      m_case->GetFrame(0)->GetPart(0)->GetFEMPart(),
                                                      nullptr, nullptr)));
    KxString text;
    EXPECT_FALSE(m_case->GetHoverText(*item, text));
  }
  KxSelectionManager* selection = Selection(1, {gone, far, late, Item(0, 1, 2, 3)});
  ASSERT_EQ(4, selection->GetNumItems());
  // Position 9 is beyond the four items and must be passed over like the three that no longer fit.
  // What remains is the header and the row of node 3.
  const std::string table = Str(m_case->MakeNodeTable(Indices({0, 1, 2, 3, 9}), true));
  EXPECT_EQ(2, Occurrences(table, "<tr> <td>")) << "the header and one row\n" << table;
  EXPECT_TRUE(Has(table, "<tr> <td>3</td> <td>3 of 6</td> <td>plate</td>")) << table;
  selection->Clear();
  Selection(4, {gone, far, late});
  // None of the three items fits, so the table is just its header; the same holds for the element
  // nodes below.
  EXPECT_EQ(1, Occurrences(Str(m_case->MakeElementTable(Indices({0, 1, 2}), true)), "<tr> <td>"));
  selection->Clear();
  Selection(5, {gone, far, late});
  EXPECT_EQ(1,
            Occurrences(Str(m_case->MakeElementNodeTable(Indices({0, 1, 2}), true)), "<tr> <td>"));
}

TEST_F(ReportsTest, RichTextDocumentTakesEveryReport)
{
  // A picture is registered for each of the 23 element types, so that no picture tag in the
  // reports lacks its resource and causes a warning.
  for (int type = 0; type < 23; type++)
    MqRegisterImage(QString::fromUtf16(KxElementTypeTable[type].name),
                    QImage(8, 8, QImage::Format_RGB32));
  ASSERT_EQ(256, Run("result fringes Stress"));
  KxSelectItem corner = Item(0, 7, 4, 105, 1, 12);
  corner.ubElementNode = 3;
  corner.iPolygonIdx = 1;
  corner.intersectPoint = KxVector(1.0f, 1.0f, 0.0f);
  const std::vector<KxString> reports = {
      m_case->MakeCaseReport(),
      m_case->MakeFrameStatisticsReport(MqGetActiveView()),
      m_case->MakePartReport(7, -1),
      m_case->MakeScalarReport(KxIntCoord2D(2, -1)),
      m_case->MakeSetReport(7),
      m_case->MakeItemReport(1, &corner, true),
      m_case->MakeItemReport(4, &corner, true),
      m_case->MakeItemReport(5, &corner, true),
      m_case->MakeItemReport(2, &corner, true),
  };
  std::vector<std::string> warnings;
  // Qt takes a plain function pointer as handler, so the lambda can capture nothing. A static
  // pointer can be used without capture and leads it to the local list.
  static std::vector<std::string>* sink = nullptr;
  sink = &warnings;
  QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
        sink->push_back(message.toStdString());
      });
  for (const KxString& report : reports) {
    QTextDocument document;
    // The pictures go into the document before the HTML is set, so they are there when its tags
    // are read.
    MqAddRegisteredImages(document);
    document.setHtml(MqAdaptReportHtml(KxQToQString(report)));
    EXPECT_FALSE(document.toPlainText().isEmpty());
  }
  // The old handler comes back before the list goes out of scope, as the static pointer would
  // otherwise lead to a destroyed vector.
  qInstallMessageHandler(previous);
  // The text after the check is evaluated only when the check fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  // The element report's picture is a resource of the document.
  QTextDocument document;
  MqAddRegisteredImages(document);
  document.setHtml(MqAdaptReportHtml(KxQToQString(m_case->MakeItemReport(4, &corner, false))));
  // The reports write the picture name as "source"; after MqAdaptReportHtml the document must have
  // it as "src", which is what Qt looks for.
  EXPECT_TRUE(document.toHtml().contains(QStringLiteral("src=\"Hexahedron\"")));
  EXPECT_FALSE(
      document.resource(QTextDocument::ImageResource, QUrl(QStringLiteral("Hexahedron"))).isNull());
}

}  // namespace

namespace {

TEST_F(ReportsTest, InfoCommandsPrintTheReportsAsPlainText)
{
  std::string out, err;
  // With nothing selected the command is refused with 16 and a message. The same happens further
  // down for the cut plane.
  EXPECT_EQ(16, Run("part info", &out, &err));
  EXPECT_TRUE(Has(err, "No part selected")) << err;
  MqObjectClass* parts = m_case->GetOCManager()->GetClass(8);
  // The 8 on the left is the expected return value, which equals the class number used in the line
  // before. The 8 in the call is the ID of the part Mixed.
  ASSERT_EQ(8, parts->SelectObjectByID(8, true, false, false));
  EXPECT_EQ(256, Run("part info", &out, &err)) << err;
  EXPECT_TRUE(Has(out, "Part: Mixed \n Part information and statistics\n\n\nNum polygons:9\n"))
      << out;
  // No "<" may be left: the command prints the same report as the pane, but without its tags.
  EXPECT_FALSE(Has(out, "<"));

  EXPECT_EQ(16, Run("cutplane info", &out, &err));
  EXPECT_TRUE(Has(err, "No active cutplane")) << err;
  KxCutPlaneManager* cuts = m_case->GetCutPlaneManager();
  ASSERT_EQ(0, cuts->Add(3));
  MqObjectClass* planes = m_case->GetOCManager()->GetClass(32);
  planes->AddCreatePropertiesObject(3, nullptr)->SetName(Kx("Middle"));
  // The return value joins 32 and 8, the numbers of the plane class and the part class, while
  // selecting a part gave 8 alone.
  ASSERT_EQ(32 | 8, planes->SelectObjectByID(3, true, false, false));
  // Defined and not drawn yet: the report cuts the plane first.
  EXPECT_EQ(256, Run("cutplane info", &out, &err)) << err;
  EXPECT_TRUE(Has(out, "Cut plane: Middle")) << out;
  EXPECT_FALSE(Has(out, "Cutplane index not found")) << out;
}

}  // namespace

namespace {

TEST_F(ReportsTest, ParticleTraceReportFollowsItsObjectsSeeding)
{
  KxFrame* frame = MqGetActiveView()->GetCurrentFrame();
  ASSERT_NE(nullptr, frame);
  KxDisplayParticleTrace* trace = new KxDisplayParticleTrace();
  trace->GetSettings().SetID(2);
  trace->TakeDefinition(trace->GetSettings());
  // The last argument makes room for the three points that are added below.
  ASSERT_TRUE(trace->Configure(true, false, false, false, 3));
  for (int i = 0; i < 3; i++) {
    const int point = trace->AddPoint(KxVector(float(i), 0.0f, 0.0f));
    trace->SetTime(point, 0.5f * float(i));
  }
  // The range is worked out from the times 0, 0.5 and 1 set in the loop, so it must follow them.
  // It gives the minimum 0 and maximum 1 of the report below.
  trace->UpdateTimeRange();
  // The trace is put straight into the frame's list, so the test needs neither a vector result nor
  // a computed trace.
  ASSERT_GE(frame->GetDisplayParticleTraces()->Add(trace), 0);

  // Without its object: the ID, the translated "N/A" as type and nothing more.
  const std::string row = "</tr><tr>\n";
  const std::string bare = Str(m_case->MakeParticleTraceReport(2));
  EXPECT_TRUE(Has(bare, "<b>Particle trace: N/A</b></font></td> </tr></table>\n<table>\n<tr>\n" +
                            Cell("Property object ID:", "2") + row +
                            Cell("Particle trace type:", "N/A") + "</tr>\n</table>\n"))
      << bare;

  MqObjectClass* traces = m_case->GetOCManager()->GetClass(4096);
  MqPOParticleTrace* object =
      dynamic_cast<MqPOParticleTrace*>(traces->AddCreatePropertiesObject(2, nullptr));
  ASSERT_NE(nullptr, object);
  object->SetName(Kx("Jet"));
  // The type of the object decides which rows follow: 1 reads "Single" and lists the points and
  // times of the trace, 4 reads "Box" and lists the number of traces, 3 reads "Unknown" and lists
  // nothing more.
  object->SetClassSubType(1);
  const std::string single = Str(m_case->MakeParticleTraceReport(2));
  EXPECT_TRUE(Has(single, Cell("Particle trace type:", "Single") + row + Cell("No points:", "3") +
                              row + Cell("Time minimum:", "0") + row + Cell("Time maximum:", "1") +
                              "</tr>\n</table>\n"))
      << single;
  object->SetClassSubType(4);
  // The object itself has ID 2, and the list holds 2 and 6, hence the count of 2 traces. ID 6 has
  // no trace in the frame; the count goes by the list.
  ASSERT_TRUE(object->AddTraceID(2));
  ASSERT_TRUE(object->AddTraceID(6));
  EXPECT_TRUE(object->HasTraceID(6));
  EXPECT_TRUE(Has(
      Str(m_case->MakeParticleTraceReport(2)),
      Cell("Particle trace type:", "Box") + row + Cell("No traces:", "2") + "</tr>\n</table>\n"));
  object->SetClassSubType(3);
  EXPECT_TRUE(Has(Str(m_case->MakeParticleTraceReport(2)),
                  Cell("Particle trace type:", "Unknown") + "</tr>\n</table>\n"));
  EXPECT_EQ("<p>Particle trace not found</p>", Str(m_case->MakeParticleTraceReport(-1)));
}

}  // namespace

namespace {

TEST_F(ReportsTest, APartWithoutElementDataHasNodesOnly)
{
  const std::string lid = m_folder.File("lid.kxf");
  // The lid is one polygon over four nodes and no element section. The minus sign in "1 2 3 -4"
  // marks the last corner of the polygon.
  ASSERT_TRUE(apptest::WriteText(lid,
                                 "*KxF-1.00\n*NODES 1\n%WITH_ID\n1 0 0 0\n2 1 0 0\n3 1 1 0\n"
                                 "4 0 1 0\n*INDEXEDFACESET 1\n%NODES #1\n%NAME \"Lid\"\n"
                                 "%PART_ID 4\n%MAP_NODE_IDS\n1 2 3 -4\n*PYXANTGEOMETRY 1\n"
                                 "%STEP 1\n%INDEXEDFACESET\n1\n"));
  std::string out, err;
  ASSERT_EQ(256, Run("database add " + lid, &out, &err)) << out << err;
  ASSERT_EQ(256, Run("case database lid.kxf", &out, &err)) << out << err;
  const std::string report = Str(m_case->MakePartReport(4, -1));
  EXPECT_TRUE(Has(report, Cell("Element type:", "N/A"))) << report;
  EXPECT_TRUE(Has(report, Cell("Num element nodes:", "0")));

  // Index 2 with ID 3 is the corner at (1, 1, 0). The item also claims element index 0, which this
  // part does not have, so the element reports have to notice that on their own.
  KxSelectItem corner = Item(0, 4, 2, 3, 0, -1);
  corner.iGeometryID = -1;
  corner.iFEMModelID = -1;
  KxSelectionManager* selection = Selection(1, {corner});
  // The node table works without element data, since the coordinates belong to the nodes.
  EXPECT_TRUE(Has(Str(m_case->MakeNodeTable(Indices({0}), false)),
                  "<tr> <td>3</td> <td>Lid</td> <td>1</td> <td>1</td> <td>0</td>"));
  selection->Clear();
  Selection(4, {corner});
  EXPECT_EQ(1, Occurrences(Str(m_case->MakeElementTable(Indices({0}), false)), "<tr> <td>"))
      << "the header only";
  EXPECT_EQ("<p>No FEM Elements</p>", Str(m_case->MakeElementReport(&corner, true, true)));
  KxString text;
  // The node is there, but without element data the hover text is refused as well.
  EXPECT_FALSE(m_case->GetHoverText(corner, text));
}

}  // namespace
