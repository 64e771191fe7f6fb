// The capture dialog's form and its capture, and the File menu's repository and capture
// entries, against the stand-in report builder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "AppKxFFixture.h"
#include "AppTestSupport.h"
#include "KxQAction.h"
#include "KxQReporterClientInterface.h"
#include "MqApplication.h"
#include "MqCaptureDialog.h"
#include "MqMainWindow.h"
#include "MqViewCase.h"
#include "pyxantapi/qt/ReporterClientTestSupport.h"
#include "ReporterLogSupport.h"
#include "pyxantapi/qt/ReporterTestSupport.h"

namespace {

using apptest::AppTest;
using apptest::Kx;
using apptest::ScratchFolder;
using apptest::Utf8;

using reportertest::LoggedPacket;
using reportertest::ReadReporterLog;
using reportertest::Utf16Block;

// Answers the next modal widget: records its class and runs `answer` on it.
void AnswerModal(std::vector<std::string>* seen, std::function<void(QWidget*)> answer)
{
  // The timer fires only once an event loop runs, so this is called before the step that opens the
  // modal widget, whose own loop then delivers the answer. One call answers one widget. Whatever
  // `seen` and the captures of `answer` point to must live until then.
  QTimer::singleShot(0, [seen, answer] {
    QWidget* modal = QApplication::activeModalWidget();
    // With no modal widget open nothing is recorded and the answer is dropped, which the callers
    // notice from their unchanged variables.
    if (!modal) return;
    if (seen) seen->push_back(modal->metaObject()->className());
    answer(modal);
  });
}

// Gives each test a fake builder in its own program folder and a model file that is written but
// not yet opened. Tests that start the builder tell it to exit at their end.
class CaptureReporterTest : public AppTest {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(reportertest::InstallFakeReporter(m_folder.File("bin")));
    MqApplication::SetProgramFolderForTests(Kx(m_folder.File("bin") + "/"));
    m_model = m_folder.File("model.kxf");
    ASSERT_TRUE(apptest::WriteText(m_model, apptest::TwoStateKxF()));
  }
  void TearDown() override
  {
    // A builder told to exit is gone before the next test looks for one.
    KxQReporterClientInterface* client = App()->GetReporterClient();
    // Waits up to 10 seconds for the connection to end. A test that never connected passes at
    // once; one that forgets the "exit" command runs into the limit.
    EXPECT_TRUE(reportertest::WaitUntil([client] { return !client->IsConnected(); }, 10000));
    App()->CloseProject();
    MqApplication::SetProgramFolderForTests(KxString(u""));
  }
  ScratchFolder m_folder;
  std::string m_model;
};

}  // namespace

TEST_F(CaptureReporterTest, FormIdsAndDefaults)
{
  // The plain form is checked first, then the dialog built on it, because their defaults differ:
  // the ratio box is off in the form and on in the dialog.
  MqCaptureDialog_base form;
  EXPECT_EQ(form.objectName().toStdString(), "MqCaptureDialog_base");
  EXPECT_EQ(form.windowTitle().toStdString(), "Capture Situation to Pyxant Report Builder");
  EXPECT_TRUE(form.m_pNewSitRadio->isChecked());
  EXPECT_TRUE(form.m_pPlotRadio->isChecked());
  EXPECT_FALSE(form.m_pRatioCheckBox->isChecked());
  EXPECT_EQ(form.m_pCaptureModeGroup->id(form.m_pNewSitRadio), 0);
  EXPECT_EQ(form.m_pCaptureModeGroup->id(form.m_pReplaceSitRadio), 2);
  // The capture mode ids are 0 and 2 with a gap between them, so code going through the ids has to
  // allow for a null button.
  EXPECT_EQ(form.m_pCaptureModeGroup->button(1), nullptr);
  EXPECT_EQ(form.m_pCaptureTypeGroup->id(form.m_p3DRadio), 1);
  EXPECT_EQ(form.m_pGetInfoBtn->text().toStdString(), "Info box  >>");
  EXPECT_GE(form.width(), 523);

  MqCaptureDialog dialog(nullptr, "capture");
  EXPECT_EQ(dialog.objectName().toStdString(), "capture");
  EXPECT_TRUE(dialog.m_pRatioCheckBox->isChecked());
  EXPECT_TRUE(dialog.m_pAddBtn->isDefault());
  // The 80 characters are longer than the field takes, so the name is cut to kMaxNameLength.
  dialog.SetDefaults(KxString(u"Title"), KxString(std::u16string(80, u'n').c_str()));
  EXPECT_EQ(dialog.m_pNameEdit->text().size(), MqCaptureDialog::kMaxNameLength);
  EXPECT_EQ(dialog.GetCaptureKind(), MqCaptureDialog::kImage);  // the setting's default
  // Other windows' road: the kind and name preset, the dialog's answer returned.
  int kind = 0;
  std::string name;
  // The locals are captured by reference, which works because the answer runs inside the
  // MqRunCaptureDialog call below. The reject() at its end is what lets that call return.
  AnswerModal(nullptr, [&kind, &name](QWidget* modal) {
    auto* capture = qobject_cast<MqCaptureDialog*>(modal);
    ASSERT_NE(capture, nullptr);
    kind = capture->GetCaptureKind();
    name = capture->m_pNameEdit->text().toStdString();
    capture->reject();
  });
  EXPECT_EQ(MqRunCaptureDialog(nullptr, KxString(u"Info"), KxString(u"Selection"),
                               MqCaptureDialog::kPlot),
            int(QDialog::Rejected));
  EXPECT_EQ(kind, MqCaptureDialog::kPlot);
  EXPECT_EQ(name, "Selection");

  // Keeping the aspect ratio: the height follows the width.
  dialog.m_pWidthEdit->setText("400");
  dialog.m_pHeightEdit->setText("300");
  // At 400 by 300 the ratio is 4:3, so a width of 800 has to give a height of 800 * 300 / 400 =
  // 600.
  dialog.slotRatioToggled(true);
  dialog.m_pWidthEdit->setText("800");
  EXPECT_EQ(dialog.m_pHeightEdit->text().toStdString(), "600");
}

TEST_F(CaptureReporterTest, CaptureSendsAnImageSituation)
{
  const std::string log = m_folder.File("log.bin");
  // Set up before the capture, so that the fake builder's packets land in this log.
  reportertest::FakeReporterEnvironment environment(log);
  ASSERT_TRUE(App()->OpenAnalysisFile(Kx(m_model), KxString(u""), 0));
  MqCaptureDialog dialog;
  dialog.SetDefaults(KxString(u"model"), KxString(u"model"));
  // A small fixed size makes the image header checked below predictable.
  dialog.m_pWidthEdit->setText("64");
  dialog.m_pHeightEdit->setText("48");
  // No macro x is defined, so expansion turns $(x) into "N/A" and the description arrives as
  // "about N/A".
  dialog.m_pDescEdit->setPlainText("about $(x)");
  dialog.m_pExpandMacros->setChecked(true);
  ASSERT_TRUE(dialog.CaptureNow());
  const std::vector<LoggedPacket> packets = ReadReporterLog(log);
  const LoggedPacket* add = nullptr;
  // The loop does not stop at the first hit, so the last matching packet counts. `add` points into
  // `packets`, which must stay unchanged while it is used.
  for (const LoggedPacket& p : packets)
    if (p.kind == 2 && p.id == 9001) add = &p;
  ASSERT_NE(add, nullptr);
  // The payload opens with three text blocks, the description in the middle.
  const std::string texts = Utf16Block(u"model") + Utf16Block(u"about N/A") + Utf16Block(u"model");
  EXPECT_EQ(add->payload.substr(0, texts.size()), texts);
  // The empty macro table, then 64 x 48 pixels.
  reportertest::Bytes tail;
  reportertest::PutInt(tail, 4);
  reportertest::PutInt(tail, 0);
  reportertest::PutInt(tail, 64);
  reportertest::PutInt(tail, 48);
  // Four integers of four bytes each make the 16 bytes compared here, directly after the texts.
  // The pixels themselves are not compared.
  EXPECT_EQ(add->payload.substr(texts.size(), 16), std::string(tail.begin(), tail.end()));

  // Kinds that cannot be captured yet say so.
  dialog.SetCaptureKind(MqCaptureDialog::k3DModel);
  EXPECT_FALSE(dialog.CaptureNow());
  // Without this the builder would stay connected and the wait in TearDown would fail.
  App()->GetReporterClient()->ExecuteReporterCommand(KxString(u"exit"), nullptr);
}

TEST_F(CaptureReporterTest, FileMenuEntries)
{
  const std::string log = m_folder.File("log.bin");
  reportertest::FakeReporterEnvironment environment(log);
  // The application is only given a pointer: the test owns the window, and has to detach it before
  // deleting it at the end.
  auto* window = new MqMainWindow(nullptr);
  App()->SetMainWidget(window);
  ASSERT_NE(window->GetReporterAction(26), nullptr);
  EXPECT_EQ(window->GetReporterAction(27)->shortcut(), QKeySequence(Qt::Key_F5));
  // An id without an action gives null.
  EXPECT_EQ(window->GetReporterAction(30), nullptr);

  // Quick capture without an active case does nothing.
  std::vector<std::string> seen;
  window->slotFileQuickCaptureToReporter();
  EXPECT_TRUE(ReadReporterLog(log).empty());

  // New repository from the active case's file: sent without waiting, then the
  // acknowledgement is awaited.
  ASSERT_TRUE(App()->OpenAnalysisFile(Kx(m_model), KxString(u""), 0));
  window->slotFileNewRepositoryFromTemplate();
  EXPECT_EQ(App()->GetReporterResponse(), 1);
  std::vector<LoggedPacket> packets = ReadReporterLog(log);
  ASSERT_FALSE(packets.empty());
  // The new repository request is the last packet sent, and its payload is nothing but the model's
  // path as one text block.
  EXPECT_EQ(packets.back().id, 9010);
  EXPECT_EQ(packets.back().payload, Utf16Block(std::u16string(~Kx(m_model))));

  // A case that came from the repository: "Update Situation" captures nothing new.
  App()->GetActiveViewCase()->SetRepositorySituation(KxString(u"S1"));
  // A single answer is enough: after "Update Situation" no dialog follows, and the slot returns.
  AnswerModal(&seen, [](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle().toStdString(), "Replace Situation in Repository ?");
    for (QAbstractButton* b : box->buttons())
      if (b->text() == "Update Situation") b->click();
  });
  window->slotFileCaptureToReporter();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "QMessageBox");

  // "Add New Situation" goes on to the dialog, proposing the database's name.
  seen.clear();
  std::string proposed;
  AnswerModal(&seen, [&seen, &proposed](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    // The second answer is queued inside the first, before the button is clicked. Queued together
    // beforehand, both timers would fire while the message box is still the active modal widget,
    // and the capture dialog would have nobody to close it.
    AnswerModal(&seen, [&proposed](QWidget* dialog) {
      if (auto* capture = qobject_cast<MqCaptureDialog*>(dialog)) {
        proposed = capture->m_pTitleEdit->text().toStdString();
        capture->reject();
      }
    });
    for (QAbstractButton* b : box->buttons())
      if (b->text() == "Add New Situation") b->click();
  });
  window->slotFileCaptureToReporter();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], "MqCaptureDialog");
  // The proposal is the file name model.kxf without its extension.
  EXPECT_EQ(proposed, "model");

  App()->GetReporterClient()->ExecuteReporterCommand(KxString(u"exit"), nullptr);
  App()->CloseProject();
  App()->SetMainWidget(nullptr);
  delete window;
}

TEST_F(CaptureReporterTest, OpenRepositoryWithoutABuilderEndsQuietly)
{
  // Replaces the folder chosen in SetUp by one into which no builder was installed, so starting it
  // has to fail.
  MqApplication::SetProgramFolderForTests(Kx(m_folder.File("empty") + "/"));
  auto* window = new MqMainWindow(nullptr);
  App()->SetMainWidget(window);
  const std::string repository = m_folder.File("report.repx");
  // The content does not matter; the file only has to exist for the dialog to select it.
  ASSERT_TRUE(apptest::WriteText(repository, "x"));
  AnswerModal(nullptr, [&repository](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->selectFile(QString::fromStdString(repository));
    // accept() is protected in QFileDialog, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  ::testing::internal::CaptureStderr();
  // The error output of the failed start is caught and thrown away to keep the test log readable.
  window->slotFileOpenRepository();
  ::testing::internal::GetCapturedStderr();
  // The folder of the chosen file is remembered even though no builder could be started.
  EXPECT_EQ(App()->GetLastOpenDir().toStdString() + "",
            QString::fromStdString(m_folder.Path()).toStdString());
  EXPECT_FALSE(App()->GetReporterClient()->IsConnected());
  App()->SetMainWidget(nullptr);
  delete window;
}
