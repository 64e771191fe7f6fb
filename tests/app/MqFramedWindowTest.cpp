// The main window, its dialogs and its property pages as a window manager frames them, on
// the screens users have (ctest -L xvfb runs them at 1024 x 768, 1280 x 800 and 1024 x 600
// with a manager that adds a title bar and a border): each dialog whole on the screen,
// frame and buttons included, and no text or number cut.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KxRange.h"
#include "MqApplication.h"
#include "MqKxFExportDialog.h"
#include "MqKxFxExportDialog.h"
#include "MqMainWindow.h"
#include "MqPWNumeric.h"
#include "MqPreferencesDialog.h"
#include "MqPropertiesWidget.h"
#include "ModalAnswerSupport.h"
#include "PropertiesPageFixture.h"
#include "TextFitSupport.h"

namespace {

void FramedSettle(int rounds = 8)
{
  for (int i = 0; i < rounds; i++) {
    QCoreApplication::processEvents();
    QTest::qWait(20);
  }
}

// Waits until a window manager has framed the shown window (at most a second and a half;
// without a manager there is no frame) and has done with it: until the frame has stood
// still for ten rounds (at most five seconds more), since a window that fits itself to the
// screen once framed moves again, later on a loaded machine.
void FramedWait(QWidget* window)
{
  for (int i = 0; i < 75 && window->frameGeometry().size() == window->geometry().size(); i++)
    QTest::qWait(20);
  QRect last = window->frameGeometry();
  for (int still = 0, i = 0; still < 10 && i < 250; i++) {
    FramedSettle(1);
    const QRect now = window->frameGeometry();
    still = now == last ? still + 1 : 0;
    last = now;
  }
}

std::string FramedRect(const QRect& r)
{
  return std::to_string(r.width()) + " x " + std::to_string(r.height()) + " at " +
         std::to_string(r.x()) + ", " + std::to_string(r.y());
}

// The whole screen as the user sees it, frames included, for a look at it (PX_GRAB).
void FramedGrab(const QString& name)
{
  if (!getenv("PX_GRAB")) return;
  QScreen* screen = QGuiApplication::primaryScreen();
  screen->grabWindow(0).save(QStringLiteral("/tmp/framed_%1_%2x%3.png")
                                 .arg(name)
                                 .arg(screen->size().width())
                                 .arg(screen->size().height()));
}

bool FramedInScrolledPage(const QWidget* widget)
{
  for (const QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget())
    if (qobject_cast<const QAbstractScrollArea*>(parent)) return true;
  return false;
}

class FramedWindowTest : public apptest::PropertiesPageTest {
 protected:
  void SetUp() override
  {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "needs an X display (ctest -L xvfb)";
    ShowWindow(true);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    FramedWait(m_window.get());
  }
  static QRect Room() { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

// What the widget cuts: its texts and numbers, a row that shows only when scrolled
// sideways counted as cut; every page of its tab widgets in turn.
std::string FramedCuts(QWidget* widget)
{
  std::vector<std::string> cuts = apptest::FitClippedTexts(widget, false);
  for (QTabWidget* tabs : widget->findChildren<QTabWidget*>()) {
    if (!tabs->isVisibleTo(widget)) continue;
    const int shown = tabs->currentIndex();
    for (int i = 0; i < tabs->count(); i++) {
      if (i == shown) continue;
      tabs->setCurrentIndex(i);
      FramedSettle(3);
      for (const std::string& line : apptest::FitClippedTexts(tabs->currentWidget(), false))
        cuts.push_back(tabs->tabText(i).toStdString() + ": " + line);
    }
    tabs->setCurrentIndex(shown);
  }
  std::string report;
  for (const std::string& line : cuts) report += "\n  " + line;
  return report;
}

// The dialog, as the window opens it and the manager frames it: whole on the screen, its
// buttons inside it, no control cut.
TEST_F(FramedWindowTest, DialogsStandWholeOnTheScreenFramed)
{
  struct Dialog {
    const char* name;
    std::function<QDialog*(QWidget*)> make;
  };
  const Dialog dialogs[] = {
      {"preferences", [](QWidget* parent) { return new MqPreferencesDialog(parent); }},
      {"kxfx_export", [](QWidget* parent) { return new MqKxFxExportDialog(parent); }},
      {"kxf_export", [](QWidget* parent) { return new MqKxFExportDialog(parent); }},
  };
  for (const Dialog& entry : dialogs) {
    SCOPED_TRACE(entry.name);
    std::unique_ptr<QDialog> dialog(entry.make(m_window.get()));
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    FramedWait(dialog.get());
    // On a loaded machine the manager's last placing and the layouts of the pages it
    // resizes can come after the frame has stood still a while: what the user is left
    // with is what counts, so a dialog out of its room, or a control cut, is looked at
    // again for up to eight seconds before it fails (two did not do on two loaded cores).
    for (int i = 0; i < 48 && !Room().contains(dialog->frameGeometry()); i++) FramedSettle();
    FramedGrab(QString::fromLatin1(entry.name));
    EXPECT_TRUE(Room().contains(dialog->frameGeometry()))
        << FramedRect(dialog->frameGeometry()) << " on " << FramedRect(Room());
    // The buttons that close the dialog, below any scrolled groups.
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
      if (!button->isVisibleTo(dialog.get()) || FramedInScrolledPage(button)) continue;
      const QRect place(button->mapToGlobal(QPoint(0, 0)), button->size());
      EXPECT_TRUE(Room().contains(place)) << button->text().toStdString();
    }
    std::string cuts = FramedCuts(dialog.get());
    for (int i = 0; i < 48 && !cuts.empty(); i++) {
      FramedSettle();
      cuts = FramedCuts(dialog.get());
    }
    EXPECT_EQ("", cuts);
  }
}

// The pages of the properties dock at the dock's own width show every number and label
// whole, the Range boxes of long numbers too, without scrolling sideways.
TEST_F(FramedWindowTest, PropertyPagesShowTheirNumbersWholeFramed)
{
  struct Page {
    const char* name;
    std::function<QWidget*()> show;
  };
  const Page pages[] = {
      {"scalar",
       [this]() -> QWidget* {
         MqPropertiesWidget* panel = ResultPage(1, "result fringes Temperature");
         auto* range =
             panel ? dynamic_cast<MqPWFloatRange*>(panel->GetWidgets().FindByPropID(451)) : nullptr;
         EXPECT_TRUE(range);
         if (range) range->SetValue(-26789.5f, 52446.4f);
         return panel;
       }},
      {"cutplane",
       [this]() -> QWidget* {
         EXPECT_EQ(256, Run("cutplane new Cut"));
         MqPropertiesWidget* panel = m_window->GetPropertiesWidget();
         panel->UpdatePanel();
         return panel;
       }},
  };
  for (const Page& page : pages) {
    SCOPED_TRACE(page.name);
    QWidget* panel = page.show();
    ASSERT_TRUE(panel);
    FramedSettle();
    FramedGrab(QString::fromLatin1(page.name));
    EXPECT_EQ("", FramedCuts(panel)) << "dock " << m_window->GetPropertiesDock()->width();
  }
}

// The File menu's roads as a user takes them: Export KxF (1.x)... and OK with the dialog's
// own defaults writes a KxF file beside each model, which opens again; Reload Analysis
// Files keeps the case's set, and "set new" works after it; the scalar page shows the
// range of the values read again.
TEST_F(FramedWindowTest, FileMenuExportAndReloadKeepTheirPromisesFramed)
{
  // The roads do not depend on the screen: one of the framed screens runs them.
  if (QGuiApplication::primaryScreen()->size() != QSize(1024, 768))
    GTEST_SKIP() << "run on the screen of 1024 x 768";
  const QString savedOpen = App()->GetLastOpenDir();
  const QString savedExport = App()->GetLastExportDir();
  App()->SetLastExportDir(QString());
  const char* env = std::getenv("PX_REAL_DATA");
  const std::string real = std::string(env ? env : "/work/shared/data/real") + "/nastran_op2/";
  const std::string source = std::getenv("PX_SOURCE_DIR") ? std::getenv("PX_SOURCE_DIR") : ".";
  const struct {
    std::string from;
    const char* name;
    const char* written;
  } models[] = {
      {source + "/examples/block.kxf", "block.kxf", "block_exp.kxf"},
      {real + "static_elements.op2", "static_elements.op2", "static_elements.kxf"},
      {real + "9zk6b5uuo.op2", "9zk6b5uuo.op2", "9zk6b5uuo.kxf"},
  };
  for (const auto& model : models) {
    SCOPED_TRACE(model.name);
    const std::string folder = m_folder.File(std::string("m_") + model.name);
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + model.name;
    std::error_code error;
    std::filesystem::copy_file(model.from, path, error);
    ASSERT_FALSE(error) << model.from << ": " << error.message();
    ASSERT_EQ(256, Run("project new"));
    // As File > Open Analysis File... opens it: its folder is the last one opened.
    App()->SetLastOpenDirFromPath(apptest::Kx(path));
    ASSERT_TRUE(App()->OpenFile(apptest::Kx(path), 0));
    FramedSettle(3);
    const bool answered = apptest::AnswerModal(
        [&model](QWidget* dialog) {
          FramedWait(dialog);
          FramedGrab(QStringLiteral("kxf_defaults_%1").arg(QString::fromLatin1(model.name)));
          if (auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("m_pBtnSave"))) ok->click();
        },
        [this]() { m_window->GetFileAction(17)->trigger(); }, m_window.get());
    EXPECT_TRUE(answered);
    const std::string written = folder + "/" + model.written;
    ASSERT_TRUE(std::filesystem::exists(written));
    EXPECT_EQ(256, Run("database add " + written));
  }

  // A set in the case, the file written over with the same bytes, File > Reload.
  const std::string bar = m_folder.File("bar.kxf");
  ASSERT_TRUE(apptest::WriteText(bar, apptest::TiltedFieldBarKxF()));
  ASSERT_EQ(256, Run("project new"));
  ASSERT_TRUE(App()->OpenFile(apptest::Kx(bar), 0));
  ASSERT_EQ(256, Run("set new S1"));
  ASSERT_EQ(256, Run("set addallinview"));
  ASSERT_TRUE(apptest::WriteText(bar, apptest::TiltedFieldBarKxF()));
  m_window->GetFileAction(10)->trigger();
  FramedSettle(3);
  std::string out, err;
  EXPECT_LE(256, Run("set list", &out, &err));
  EXPECT_NE(std::string::npos, out.find("\"S1\"")) << out << err;
  EXPECT_EQ(256, Run("set new S2", &out, &err)) << err;
  EXPECT_EQ(256, Run("set addallinview", &out, &err)) << err;

  // The scalar page of the fringe shown, then the file with new values reloaded.
  ASSERT_LE(256, Run("result fringes Temperature"));
  MqObjectClass* scalars = MqGetActiveViewCase()->GetOCManager()->GetClass(1);
  ASSERT_TRUE(scalars && scalars->GetNumPropertiesObjects() > 0);
  m_window->GetProjectWorkspace()->ShowPage(MqProjectWorkspace::kObjectsPage);
  scalars->SelectObject(0, true, false, false);
  MqPropertiesWidget* panel = m_window->GetPropertiesWidget();
  panel->UpdatePanel();
  const auto shown = [panel]() {
    auto* range = dynamic_cast<MqPWFloatRange*>(panel->GetWidgets().FindByPropID(451));
    return range ? range->GetValue() : KxFloatRange(-1, -1);
  };
  EXPECT_FLOAT_EQ(6.0f, shown().max);
  ASSERT_TRUE(apptest::WriteText(
      bar, apptest::TiltedFieldBarWithValuesKxF([](int v) { return 1 - 2 * v; })));
  m_window->GetFileAction(10)->trigger();
  FramedSettle();
  FramedGrab(QStringLiteral("scalar_after_reload"));
  EXPECT_FLOAT_EQ(-11.0f, shown().min);
  EXPECT_FLOAT_EQ(1.0f, shown().max);
  App()->SetLastOpenDir(savedOpen);
  App()->SetLastExportDir(savedExport);
}

}  // namespace
