// The Deved reader's "transvalor" command in a running application on a fixture run:
// the refusals of the command path, the command log, marking grids that appear after a
// reload, the exports of the active view and the fold display.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QApplication>
#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <QWidget>
#include <QEvent>
#include <sstream>
#include <string>
#include <vector>

#include "AppRunSupport.h"
#include "AppTestSupport.h"
#include "FileBytes.h"
#include "KxCutPlaneManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxReporterTableData.h"
#include "MqApplication.h"
#include "MqDevedReader.h"
#include "MqFEMReader.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "MqSettings.h"
#include "KxFrameSetPartAttributes.h"
#include "KxVector.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "readers/DevedFixtureWriter.h"

namespace {

using apptest::Kx;
using apptest::Utf8;

std::string DevedGolden(const std::string& name)
{
  return testfiles::ReadBytes(std::string(PX_SOURCE_DIR) + "/tests/data/deved/exports/" + name);
}

// An IGES text with its date field replaced by the golden's placeholder.
std::string DevedWithoutDate(std::string text)
{
  const size_t at = text.find("0.08,13H");
  if (at != std::string::npos) text.replace(at + 8, 13, "YYMMDD.HHMMSS");
  return text;
}

bool DevedHas(const std::string& text, const std::string& part)
{
  return text.find(part) != std::string::npos;
}

class MqDevedToolsRunTest : public apptest::AppTest {
 protected:
  void TearDown() override { QDir::setCurrent(m_before); }

  std::string Dir() const { return m_folder.Path() + "/"; }
  void Put(const std::string& name, const std::string& bytes)
  {
    ASSERT_TRUE(testfiles::WriteBytes(m_folder.File(name), bytes.data(), bytes.size()));
  }

  // A run of one increment: the billet with a node temperature rising along x.
  MqDevedReader* Open()
  {
    Put("run.don", devedfixture::BilletRunFile());
    Put("pa1.fg3", devedfixture::BilletTemperatureIncrement());
    std::string out, err;
    if (Run("project new") != 256 || Run("database add " + Dir() + "run.don", &out, &err) != 256 ||
        Run("case activeselect") != 256 || Run("case database run.don", &out, &err) != 256) {
      ADD_FAILURE() << out << err;
      return nullptr;
    }
    MqViewCase* viewCase = App()->GetActiveViewCase();
    return viewCase
               ? dynamic_cast<MqDevedReader*>(MqFEMReader::FromDatabase(viewCase->GetDatabase()))
               : nullptr;
  }

  apptest::ScratchFolder m_folder;
  QString m_before = QDir::currentPath();
};

TEST_F(MqDevedToolsRunTest, RefusalsOfTheCommandPath)
{
  std::string out, err;
  ASSERT_EQ(256, Run("project new"));
  EXPECT_EQ(16, Run("transvalor showfolds", &out, &err));
  EXPECT_TRUE(DevedHas(err, "No Transvalor file loaded in active view")) << err;
  ASSERT_TRUE(Open());
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"transvalor ShowFolds", "Error executing transvalor command: ShowFolds"},
      {"transvalor deletemarkinggrid nothing",
       "Error executing transvalor command: deletemarkinggrid nothing"},
      {"transvalor exportnodelist list.txt",
       "Error executing transvalor command: exportnodelist list.txt"},
      {"transvalor exportisosurface out",
       "Error executing transvalor command: exportisosurface out"},
      {"transvalor exportcutplaneboundaries out", "Error executing"},
      {"transvalor exportcutplaneboundaries out,0,false,true",
       "Cannot invert x and y coordinates if cutplane is not rotated to X,Y plane."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(16, Run(c.line, &out, &err)) << c.line;
    EXPECT_TRUE(DevedHas(err, c.message)) << c.line << ": " << err;
  }
  // Without fold files the fold display succeeds and changes nothing.
  EXPECT_EQ(256, Run("transvalor showfolds", &out, &err)) << err;
}

TEST_F(MqDevedToolsRunTest, MarkingGridsShowAfterAReloadAndAreLogged)
{
  MqDevedReader* reader = Open();
  ASSERT_TRUE(reader);
  Put("grid_1.mrk", "3 1\n0 0 0\n1 0 0\n0 1 0\n1 2 3\n");
  const std::string log = m_folder.File("session.jxc");
  ASSERT_EQ(256, Run("log " + log));
  std::string out, err;
  ASSERT_EQ(256, Run("transvalor addmarkinggrid " + Dir() + "grid_", &out, &err)) << err;
  EXPECT_TRUE(DevedHas(out, "Adding marking grid: " + Dir() + "grid_")) << out;
  EXPECT_EQ(1, reader->GetNumGeometries());  // the command path does not reload
  ASSERT_EQ(256, Run("database reload run.don", &out, &err)) << err;
  ASSERT_EQ(2, reader->GetNumGeometries());
  EXPECT_EQ("Marking Grid (grid)", Utf8(reader->GetGeometryAt(1)->m_apDomains[0]->m_sLabel));
  ASSERT_EQ(256, Run("transvalor deletemarkinggrid " + Dir() + "grid_", &out, &err)) << err;
  EXPECT_EQ(16, Run("transvalor ShowFolds"));
  ASSERT_EQ(256, Run("nolog"));
  const std::string text = apptest::ReadLog(log);
  EXPECT_TRUE(DevedHas(text, "transvalor addmarkinggrid " + Dir() + "grid_\n")) << text;
  EXPECT_TRUE(DevedHas(text, "transvalor deletemarkinggrid " + Dir() + "grid_\n")) << text;
  EXPECT_FALSE(DevedHas(text, "ShowFolds")) << text;
}

}  // namespace

namespace {

TEST_F(MqDevedToolsRunTest, ExportsOfTheActiveView)
{
  ASSERT_TRUE(Open());
  std::string out, err;
  ASSERT_EQ(256, Run("cutplane new cut", &out, &err)) << err;
  // The boundary of the billet's section at half height, in every format; the plane's
  // normal is +z already, so the rotation changes nothing.
  const char* bases[] = {"txt", "kxf", "igs", "points", "polyline"};
  const char* extensions[] = {"txt", "kxf", "igs", "dxf", "dxf"};
  for (int format = 0; format < 5; format++) {
    SCOPED_TRACE(format);
    const std::string line = "transvalor exportcutplaneboundaries \"" + Dir() + bases[format] +
                             ".x\"," + std::to_string(format) + ",true,false";
    ASSERT_EQ(256, Run(line, &out, &err)) << err;
    EXPECT_TRUE(DevedHas(out, "Cutplane boundaries exported to 1 file(s) with the base name: " +
                                  Dir() + bases[format]))
        << out;
    const std::string name = std::string(bases[format]) + "-001." + extensions[format];
    std::string written = testfiles::ReadBytes(m_folder.File(name));
    if (format == 2) written = DevedWithoutDate(written);
    EXPECT_EQ(DevedGolden("cutplane-" + name), written);
  }
  // A plane across the billet is turned into the X,Y plane: every point at one height;
  // the swap exchanges x and y of the turned points.
  KxCutPlaneManager* planes = App()->GetActiveViewCase()->GetCutPlaneManager();
  planes->SetPoint(0, KxVector(1.5f, 0.5f, 0.5f));
  planes->SetNormal(0, KxVector(1, 0, 0));
  std::vector<std::vector<float>> turned[2];
  for (int swap = 0; swap < 2; swap++) {
    const std::string line = "transvalor exportcutplaneboundaries " + Dir() + "turn" +
                             std::to_string(swap) + ",0,true," + (swap ? "true" : "false");
    ASSERT_EQ(256, Run(line, &out, &err)) << err;
    std::istringstream text(
        testfiles::ReadBytes(m_folder.File("turn" + std::to_string(swap) + "-001.txt")));
    std::string header;
    std::getline(text, header);
    float x, y, z;
    while (text >> x >> y >> z) turned[swap].push_back({x, y, z});
  }
  ASSERT_EQ(8u, turned[0].size());  // the square's corners and edge midpoints
  ASSERT_EQ(turned[0].size(), turned[1].size());
  for (size_t k = 0; k < turned[0].size(); k++) {
    EXPECT_NEAR(turned[0][k][2], turned[0][0][2], 1e-5f) << k;
    EXPECT_NEAR(turned[0][k][0], turned[1][k][1], 1e-5f) << k;
    EXPECT_NEAR(turned[0][k][1], turned[1][k][0], 1e-5f) << k;
  }
  // Format numbers without a writer are refused before any file is made.
  EXPECT_EQ(16, Run("transvalor exportcutplaneboundaries " + Dir() + "bad,5", &out, &err));
  EXPECT_FALSE(testfiles::Exists(m_folder.File("bad-001.")));

  ASSERT_EQ(256, Run("selection node 1", &out, &err)) << err;
  ASSERT_EQ(256, Run("transvalor exportnodelist " + Dir() + "nodes.txt", &out, &err)) << err;
  EXPECT_TRUE(DevedHas(out, "Node list exported to file: " + Dir() + "nodes.txt")) << out;
  EXPECT_EQ(DevedGolden("nodes.txt"), testfiles::ReadBytes(m_folder.File("nodes.txt")));
  // A part name the 8-bit list cannot hold fails the export and leaves no file.
  KxDataFEMPartInfo* info =
      App()->GetActiveViewCase()->GetDatabase()->GetMetaData()->FindFEMPartInfo(KxIntCoord2D(0, 0));
  ASSERT_TRUE(info);
  const KxString name = info->m_sName;
  info->m_sName = Kx("Billet \u20ac");
  EXPECT_EQ(16, Run("transvalor exportnodelist " + Dir() + "euro.txt", &out, &err));
  EXPECT_FALSE(testfiles::Exists(m_folder.File("euro.txt")));
  info->m_sName = name;
  // The whole text is the name: quotes stay in it, and no such folder exists.
  EXPECT_EQ(16, Run("transvalor exportnodelist \"" + Dir() + "missing/x.txt\"", &out, &err));

  ASSERT_EQ(256, Run("isosurface new iso", &out, &err)) << err;
  // An iso-surface that cuts nothing has no facet to write: the export fails, no file.
  EXPECT_EQ(16, Run("transvalor exportisosurface \"" + Dir() + "iso\"", &out, &err));
  EXPECT_FALSE(testfiles::Exists(m_folder.File("iso.stl")));
  ASSERT_EQ(256, Run("isosurface compute Temperature", &out, &err)) << err;
  ASSERT_EQ(256, Run("isosurface value 1.5", &out, &err)) << err;
  ASSERT_EQ(256, Run("transvalor exportisosurface \"" + Dir() + "iso\"", &out, &err)) << err;
  EXPECT_GT(apptest::Count(testfiles::ReadBytes(m_folder.File("iso.stl")), "facet normal "), 0);
  EXPECT_TRUE(DevedHas(out, "Iso Surface exported to  " + Dir() + "iso.stl")) << out;
  ASSERT_EQ(256, Run("transvalor exportisosurface " + Dir() + "iso.txt, ignored", &out, &err))
      << err;
  EXPECT_TRUE(testfiles::Exists(m_folder.File("iso.txt")));
}

// The open top-level widgets of that name.
std::vector<QWidget*> DevedDialogs(const char* name)
{
  std::vector<QWidget*> found;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->objectName() == QLatin1String(name) && widget->isVisible()) found.push_back(widget);
  return found;
}

// The part attributes of the view case by part name (the first part whose name holds the
// text).
const KxFrameSetPartAttributes* DevedPart(MqViewCase* viewCase, const std::string& name)
{
  for (int j = 0; j < viewCase->GetNumPartAttributes(); j++)
    if (DevedHas(Utf8(viewCase->GetPartName(j)), name)) return viewCase->GetPartAttributes(j);
  return nullptr;
}

TEST_F(MqDevedToolsRunTest, FoldsShowAndHideWithAndWithoutPreferences)
{
  MqDevedReader* reader = Open();
  ASSERT_TRUE(reader);
  Put("billet_FOLDS_1.mrk", "3 1\n0 0 0\n1 0 0\n0 1 0\n1 2 3\n");
  Put("mine_1.mrk", "3 1\n0 0 1\n1 0 1\n0 1 1\n1 2 3\n");
  MqSettings* settings = App()->GetSettings();
  const char* keys[] = {"FoldsPointSize",     "FoldsColor",     "FoldsPartTransparent",
                        "FoldsPartDrawStyle", "FoldsPartColor", "FoldsDieTransparent",
                        "FoldsDieDrawStyle",  "FoldsDieColor"};
  for (const char* key : keys)
    settings->RemoveEntry(Kx(std::string("Preferences/Transvalor/") + key));
  MqViewCase* viewCase = App()->GetActiveViewCase();
  std::string out, err;
  // A grid the user added goes with the next hide as well.
  ASSERT_EQ(256, Run("transvalor addmarkinggrid " + Dir() + "mine_", &out, &err)) << err;
  for (bool stored : {false, true}) {
    SCOPED_TRACE(stored);
    if (stored) {
      settings->WriteInt(Kx("Preferences/Transvalor/FoldsPointSize"), 6);
      const unsigned char red[3] = {200, 0, 0}, blue[3] = {0, 0, 255};
      settings->WriteColor(Kx("Preferences/Transvalor/FoldsColor"), red);
      settings->WriteBool(Kx("Preferences/Transvalor/FoldsPartTransparent"), false);
      settings->WriteInt(Kx("Preferences/Transvalor/FoldsPartDrawStyle"), 1);
      settings->WriteColor(Kx("Preferences/Transvalor/FoldsPartColor"), blue);
    }
    ASSERT_EQ(256, Run("transvalor showfolds", &out, &err)) << err;
    EXPECT_TRUE(reader->IsFoldsShown());
    ASSERT_EQ(stored ? 2 : 3, reader->GetNumGeometries());
    const KxFrameSetPartAttributes* fold = DevedPart(viewCase, "_FOLDS");
    const KxFrameSetPartAttributes* billet = DevedPart(viewCase, "Billet");
    ASSERT_TRUE(fold && billet);
    EXPECT_EQ(2, fold->Display().drawStyle);
    EXPECT_EQ(stored ? 6 : 3, fold->Display().pointSize);
    EXPECT_FLOAT_EQ(stored ? 200 / 255.0f : 1.0f, fold->Material().diffuse[0][0]);
    EXPECT_EQ(!stored, billet->Display().transparent);
    EXPECT_EQ(stored ? 1 : 0, billet->Display().drawStyle);
    if (!stored) EXPECT_EQ(75, int(billet->Material().alpha[0]));
    EXPECT_FLOAT_EQ(stored ? 0.0f : 128 / 255.0f, billet->Material().ambient[1][0]);
    if (!stored) {
      const KxFrameSetPartAttributes* mine = DevedPart(viewCase, "(mine)");
      ASSERT_TRUE(mine);
      EXPECT_TRUE(mine->Display().transparent);  // another geometry: the die look
    }
    // The second use hides every grid and brings the billet's look back.
    ASSERT_EQ(256, Run("transvalor showfolds", &out, &err)) << err;
    EXPECT_FALSE(reader->IsFoldsShown());
    EXPECT_EQ(0, reader->GetMarkingGridFiles().GetCount());
    EXPECT_EQ(1, reader->GetNumGeometries());
    billet = DevedPart(viewCase, "Billet");
    ASSERT_TRUE(billet);
    EXPECT_FALSE(billet->Display().transparent);
    EXPECT_EQ(0, billet->Display().drawStyle);
  }
  for (const char* key : keys)
    settings->RemoveEntry(Kx(std::string("Preferences/Transvalor/") + key));
}

TEST_F(MqDevedToolsRunTest, MenuStatesAndOneDialogOfEachKind)
{
  MqDevedReader* reader = Open();
  ASSERT_TRUE(reader);
  MqReaderCallContext context;
  context.m_pApplication = App();
  context.m_pDatabase = App()->GetActiveViewCase()->GetDatabase();
  auto state = [&](int id) {
    unsigned char flags = 0;
    EXPECT_TRUE(reader->GetMenuItemState(id, &flags, &context));
    return flags & MqFEMReader::kItemDisabled;
  };
  for (int id : {2, 3, 9, 10}) EXPECT_TRUE(state(id)) << id;
  EXPECT_FALSE(state(1));
  EXPECT_FALSE(state(4));
  EXPECT_FALSE(state(6));
  EXPECT_FALSE(state(7));
  ASSERT_EQ(256, Run("cutplane new cut"));
  EXPECT_FALSE(state(3));
  ASSERT_EQ(256, Run("selection node 1"));
  EXPECT_FALSE(state(2));
  ASSERT_EQ(256, Run("isosurface new iso"));
  EXPECT_FALSE(state(9));

  // A second choice raises the open dialog; closing it forgets it in the reader.
  ASSERT_TRUE(reader->ShowTensorDialog(&context));
  ASSERT_TRUE(reader->GetTensorDialog());
  ASSERT_TRUE(reader->ShowTensorDialog(&context));
  std::vector<QWidget*> tensors = DevedDialogs("TensorDialog");
  ASSERT_EQ(1u, tensors.size());
  EXPECT_TRUE(tensors[0]->testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_EQ("Tensor Visualization - " + Utf8(reader->GetFileKindName()),
            tensors[0]->windowTitle().toStdString());
  EXPECT_TRUE(tensors[0]->close());
  EXPECT_EQ(nullptr, reader->GetTensorDialog());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(DevedDialogs("TensorDialog").empty());

  // Closing the file set (a reload) closes every open dialog of the reader.
  ASSERT_TRUE(reader->ShowTensorDialog(&context));
  ASSERT_TRUE(reader->ShowSensorDialog(&context));
  EXPECT_EQ(1u, DevedDialogs("SensorDialog").size());
  ASSERT_EQ(256, Run("database reload run.don"));
  EXPECT_EQ(nullptr, reader->GetTensorDialog());
  EXPECT_EQ(nullptr, reader->GetSensorDialog());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(DevedDialogs("TensorDialog").empty());
  EXPECT_TRUE(DevedDialogs("SensorDialog").empty());
}

// Answers the next modal dialog by pressing its button with that text, or rejects it
// when the text is empty; polls until one shows, for at most two seconds, so that an
// answer never waits for the dialog of a later test.
void DevedAnswerNextDialog(const QString& button, int tries = 100)
{
  QTimer::singleShot(20, [button, tries]() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
      if (tries > 1) DevedAnswerNextDialog(button, tries - 1);
      return;
    }
    if (!button.isEmpty())
      for (QAbstractButton* b : modal->findChildren<QAbstractButton*>())
        if (b->text() == button) {
          b->click();
          return;
        }
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
  });
}

TEST_F(MqDevedToolsRunTest, DialogsThatAreCancelledChangeNothing)
{
  MqDevedReader* reader = Open();
  ASSERT_TRUE(reader);
  MqReaderCallContext context;
  context.m_pApplication = App();
  context.m_pDatabase = App()->GetActiveViewCase()->GetDatabase();
  MqReaderCommandResult result;
  DevedAnswerNextDialog(QString());
  EXPECT_TRUE(reader->MenuItemActivated(1, &context, &result));
  EXPECT_FALSE(result.m_bReloadDatabase);
  EXPECT_EQ(0, reader->GetMarkingGridFiles().GetCount());
  ASSERT_EQ(256, Run("cutplane new cut"));
  DevedAnswerNextDialog(QString());
  EXPECT_TRUE(reader->MenuItemActivated(3, &context, &result));
  EXPECT_FALSE(testfiles::Exists(m_folder.File("Cutplane-001.txt")));
  // The universal-file export asks for a base name; cancelling it aborts the export.
  unsigned char flags = 0;
  ASSERT_TRUE(reader->CanExportUNV(&flags, &context));
  EXPECT_EQ(0, flags);
  DevedAnswerNextDialog(QString());
  testing::internal::CaptureStdout();
  EXPECT_TRUE(reader->ExportUNVWithResults(&context, &result));
  EXPECT_TRUE(DevedHas(testing::internal::GetCapturedStdout(), "Export aborted"));
}

// The program itself without a display: a command file opens the run, cuts it and writes
// the boundary as a DXF polyline and the selected node as a list, as the goldens hold.
TEST(MqDevedToolsBatch, CommandFileRunsTheExportsWithoutADisplay)
{
  apptest::ScratchFolder folder;
  const std::string data = devedfixture::BilletRunFile();
  ASSERT_TRUE(testfiles::WriteBytes(folder.File("run.don"), data.data(), data.size()));
  const std::string increment = devedfixture::IncrementFile(false, devedfixture::Billet(0.0f));
  ASSERT_TRUE(testfiles::WriteBytes(folder.File("pa1.fg3"), increment.data(), increment.size()));
  const std::string commands =
      "suppresserrordialog on\nproject new\ndatabase add run.don\ncase activeselect\n"
      "case database run.don\ncutplane new cut\n"
      "transvalor exportcutplaneboundaries \"polyline.x\",4,true,false\n"
      "selection node 1\ntransvalor exportnodelist nodes.txt\n";
  ASSERT_TRUE(testfiles::WriteBytes(folder.File("deved.jxc"), commands.data(), commands.size()));
  const apptest::Outcome run =
      apptest::RunProgram(folder, {QStringLiteral("-c"), QStringLiteral("deved.jxc")});
  ASSERT_EQ(0, run.status) << run.out << run.err;
  EXPECT_EQ(DevedGolden("cutplane-polyline-001.dxf"),
            testfiles::ReadBytes(folder.File("polyline-001.dxf")));
  EXPECT_EQ(DevedGolden("nodes.txt"), testfiles::ReadBytes(folder.File("nodes.txt")));
}

}  // namespace

// A situation's macros of a Deved run carry the keys of the run's report data files.
TEST_F(MqDevedToolsRunTest, ReportMacrosHoldTheRunsReportData)
{
  Put("ReportBuilder1.xml", "<Report><Info><Press force=\"12 MN\">Line 3</Press></Info></Report>");
  ASSERT_NE(Open(), nullptr);
  MqView* view = MqGetActiveView();
  ASSERT_NE(view, nullptr);
  KxReporterMacroTable macros;
  view->FillReporterMacros(macros);
  EXPECT_EQ(KxString(u"run.don"), macros.GetValue(KxString(u"DATABASE_NAME")));
  EXPECT_EQ(KxString(u"12 MN"), macros.GetValue(KxString(u"Press.force")));
  EXPECT_EQ(KxString(u"Line 3"), macros.GetValue(KxString(u"Press")));
  // The run's keys follow the view's own.
  EXPECT_GT(macros.IndexOf(KxString(u"Press")), macros.IndexOf(KxString(u"INFO_BOX_CONTENT")));
}
