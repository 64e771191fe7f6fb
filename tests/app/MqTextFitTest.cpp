// At the default font the command window, the preferences dialog, the cut-plane page of the
// properties panel and the system details show every text whole: no label, button, group
// title, tab, combo box, list row or column, and no printed line, is elided or clipped.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextLayout>
#include <QtMath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KxGSystemDetailsDialog.h"
#include "KxRenderContext.h"
#include "MqAnimSetup.h"
#include "AppKxFFixture.h"
#include "MqCommandWindow.h"
#include "MqMainWindow.h"
#include "MqObjectClass.h"
#include "MqPWNumeric.h"
#include "MqObjectClassManager.h"
#include "MqPreferencesDialog.h"
#include "MqProjectWorkspace.h"
#include "MqPropertiesWidget.h"
#include "MqViewCase.h"
#include "MqViewCaseOCManager.h"
#include "ObjectBrowserFixture.h"
#include "PropertiesPageFixture.h"
#include "TextFitSupport.h"

namespace {

using apptest::FitClippedTexts;

// Brings seven widgets one after another into a state with long or awkward texts and fails with a
// list when FitClippedTexts reports something cut off in them. A table pairs a name with a
// function that prepares its widget and returns it; the loop below shows it, lets Qt lay it out,
// walks it, and then walks the further tab pages. The entries run in table order on one main
// window, so what an earlier entry did, such as making a cut plane, is still there for the later
// ones.
class TextFitTest : public apptest::PropertiesPageTest {
 protected:
  // This replaces the inherited SetUp without calling it, so the window that ShowWindow opens is
  // what the table entries start from.
  void SetUp() override { ShowWindow(false); }
};

// Each place as it shows itself at its own default size.
TEST_F(TextFitTest, EveryPlaceShowsItsTextsWhole)
{
  // An entry that creates a widget of its own puts it in the passed owner; the others leave the
  // owner empty and return a widget that belongs to the main window. A null result means that the
  // place could not be prepared.
  struct Place {
    const char* name;
    // Shows the place and answers the widget whose texts are walked.
    std::function<QWidget*(std::unique_ptr<QWidget>&)> show;
  };
  const Place places[] = {
      {"command error lines",
       [this](std::unique_ptr<QWidget>&) -> QWidget* {
         MqCommandWindow* commands = m_window->GetCommandWindow();
         // No plane of this name has been made, and the next line asks for a direction that is no
         // view, so the window has error lines to show.
         commands->ExecuteCommand(apptest::Kx("cutplane delete NoSuchPlane"));
         commands->ExecuteCommand(apptest::Kx("view viewfrom sideways"));
         return commands;
       }},
      {"preferences",
       [this](std::unique_ptr<QWidget>& owned) -> QWidget* {
         owned = std::make_unique<MqPreferencesDialog>(m_window.get());
         return owned.get();
       }},
      {"cut-plane page",
       [this](std::unique_ptr<QWidget>&) -> QWidget* {
         // EXPECT is used in these functions because ASSERT returns without a value, which does
         // not compile in a function that must return a widget.
         EXPECT_EQ(256, Run("cutplane new Cut"));
         MqPropertiesWidget* panel = m_window->GetPropertiesWidget();
         panel->UpdatePanel();
         return panel;
       }},
      {"scalar page, its range of long numbers",
       [this](std::unique_ptr<QWidget>&) -> QWidget* {
         QWidget* panel = ResultPage(1, "result fringes Temperature");
         // Without a panel the lookup is skipped, and the null range is then reported by the check
         // below instead of being dereferenced.
         auto* range = panel ? dynamic_cast<MqPWFloatRange*>(
                                   m_window->GetPropertiesWidget()->GetWidgets().FindByPropID(451))
                             : nullptr;
         EXPECT_TRUE(range);
         // Both numbers have six significant digits, so the two fields are tried with wide
         // contents.
         if (range) range->SetValue(1423.14f, 0.160092f);
         return panel;
       }},
      {"vector page",
       [this](std::unique_ptr<QWidget>&) -> QWidget* {
         return ResultPage(2, "result vector Velocity");
       }},
      {"animation setup",
       [this](std::unique_ptr<QWidget>& owned) -> QWidget* {
         owned =
             std::make_unique<MqAnimSetup>(m_window.get(), "pAnimSetup", false, Qt::WindowFlags());
         return owned.get();
       }},
      {"system details",
       [](std::unique_ptr<QWidget>& owned) -> QWidget* {
         owned = std::make_unique<KxGSystemDetailsDialog>(KxGetCurrentRenderContext());
         return owned.get();
       }},
  };
  for (const Place& place : places) {
    // The owner lives for one round, so a dialog is destroyed before the next place is shown.
    std::unique_ptr<QWidget> owned;
    QWidget* widget = place.show(owned);
    // A missing widget ends the whole test, because everything after this line uses the pointer.
    ASSERT_TRUE(widget) << place.name;
    if (owned) owned->show();
    // Layout requests are posted events; walking the texts before they are handled would measure
    // stale sizes.
    QApplication::processEvents();
    // Every page of a tab widget in turn: the pages not shown are not laid out.
    std::vector<std::string> clipped = FitClippedTexts(widget);
    if (getenv("PX_GRAB")) {
      // Pictures are written only when the environment variable is set. Blanks in the name become
      // underscores, so "vector page" gives grab_vector_page.png.
      m_window->grab().save(QString("/tmp/grab_%1.png").arg(QString(place.name).replace(' ', '_')));
      for (QTabWidget* tabs : widget->findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); i++) {
          tabs->setCurrentIndex(i);
          QApplication::processEvents();
          m_window->grab().save(
              QString("/tmp/grab_%1_%2.png").arg(QString(place.name).replace(' ', '_')).arg(i));
        }
        // Back to the first page, so that the walk below starts from the same state with or
        // without pictures.
        tabs->setCurrentIndex(0);
      }
    }
    for (QTabWidget* tabs : widget->findChildren<QTabWidget*>()) {
      // A tab widget lying on a hidden page of another one is not visible to the walked widget and
      // is passed over.
      if (!tabs->isVisibleTo(widget)) continue;
      // Counting starts at 1 because page 0 is taken as covered by the walk of the whole widget
      // above.
      for (int i = 1; i < tabs->count(); i++) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        // Only the page now shown is walked, so texts outside the tabs are not listed again; the
        // tab's title in front tells where a line came from.
        for (const std::string& line : FitClippedTexts(tabs->currentWidget()))
          clipped.push_back(tabs->tabText(i).toStdString() + ": " + line);
      }
      tabs->setCurrentIndex(0);
    }
    std::string report;
    // With nothing clipped the report stays empty and equals "". Otherwise one failure lists the
    // clipped lines of the place, and the loop goes on to the next.
    for (const std::string& line : clipped) report += "\n  " + line;
    EXPECT_EQ("", report) << place.name << " (" << widget->width() << "x" << widget->height()
                          << ")";
  }
}

}  // namespace
