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

namespace {

// The text a widget draws: mnemonic ampersands are not drawn.
QString FitDrawnText(QString text)
{
  text.replace(QLatin1String("&&"), QString(QChar(1)));
  text.remove(QLatin1Char('&'));
  text.replace(QChar(1), QLatin1Char('&'));
  return text;
}

std::string FitWhere(const QWidget* widget, const QString& text)
{
  return widget->metaObject()->className() + std::string(" ") + widget->objectName().toStdString() +
         " \"" + text.toStdString() + "\"";
}

// Is the widget shown on screen? Hidden widgets and those on pages not shown draw nothing.
bool FitShown(const QWidget* widget, const QWidget* top)
{
  return widget->isVisibleTo(top) && widget->width() > 0 && widget->height() > 0;
}

void FitCheckLabel(const QLabel* label, std::vector<std::string>& clipped)
{
  if (label->text().isEmpty() || label->wordWrap() || !label->pixmap(Qt::ReturnByValue).isNull())
    return;
  const QFontMetrics metrics(label->font());
  const QRect inside = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                      -label->margin(), -label->margin());
  QString text = label->text();
  int width = 0, height = 0;
  if (Qt::mightBeRichText(text) && label->textFormat() != Qt::PlainText) {
    // A rich text label lays its document out; its ideal width is what it needs.
    width = label->sizeHint().width() - 2 * label->margin() - label->frameWidth() * 2;
    height = metrics.ascent() + metrics.descent();
  } else {
    if (label->buddy()) text = FitDrawnText(text);
    const QRect needed = metrics.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft, text);
    width = needed.width() + (label->indent() > 0 ? label->indent() : 0);
    // The glyphs of each line, without the leading below the last.
    height = (text.count(QLatin1Char('\n')) + 1) * metrics.lineSpacing() - metrics.leading();
  }
  if (width > inside.width() || height > inside.height())
    clipped.push_back(FitWhere(label, text) + " needs " + std::to_string(width) + "x" +
                      std::to_string(height) + ", has " + std::to_string(inside.width()) + "x" +
                      std::to_string(inside.height()));
}

void FitCheckButton(const QAbstractButton* button, std::vector<std::string>& clipped)
{
  if (button->text().isEmpty()) return;
  const QString text = FitDrawnText(button->text());
  const QFontMetrics metrics(button->font());
  int needed = metrics.horizontalAdvance(text);
  if (!button->icon().isNull()) needed += button->iconSize().width() + 4;
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = text;
  QStyle::SubElement element = QStyle::SE_PushButtonContents;
  if (qobject_cast<const QCheckBox*>(button))
    element = QStyle::SE_CheckBoxContents;
  else if (qobject_cast<const QRadioButton*>(button))
    element = QStyle::SE_RadioButtonContents;
  else if (!qobject_cast<const QPushButton*>(button)) {
    // A tool button draws its text across the button less its frame.
    const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    if (needed > button->width() - 2 * frame)
      clipped.push_back(FitWhere(button, text) + " needs " + std::to_string(needed) + ", has " +
                        std::to_string(button->width() - 2 * frame));
    return;
  }
  const int has = button->style()->subElementRect(element, &option, button).width();
  if (needed > has)
    clipped.push_back(FitWhere(button, text) + " needs " + std::to_string(needed) + ", has " +
                      std::to_string(has));
}

void FitCheckGroupBox(const QGroupBox* group, std::vector<std::string>& clipped)
{
  if (group->title().isEmpty()) return;
  const QString text = FitDrawnText(group->title());
  QStyleOptionGroupBox option;
  option.initFrom(group);
  option.text = text;
  option.lineWidth = 1;
  option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
  if (group->isCheckable()) option.subControls |= QStyle::SC_GroupBoxCheckBox;
  const QRect label =
      group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
  // The style makes the title's rectangle as wide as the title: it is cut where the box
  // is narrower.
  const int needed = label.width();
  const int has = group->width() - label.left();
  if (needed > has)
    clipped.push_back(FitWhere(group, text) + " needs " + std::to_string(needed) + ", has " +
                      std::to_string(has));
}

void FitCheckTabBar(const QTabBar* bar, std::vector<std::string>& clipped)
{
  const QFontMetrics metrics(bar->font());
  int total = 0;
  for (int i = 0; i < bar->count(); i++) {
    const QString text = FitDrawnText(bar->tabText(i));
    const int needed = metrics.horizontalAdvance(text);
    if (bar->tabRect(i).width() < needed)
      clipped.push_back(FitWhere(bar, text) + " needs " + std::to_string(needed) + ", has " +
                        std::to_string(bar->tabRect(i).width()));
    total += bar->tabRect(i).width();
  }
  if (total > bar->width())
    clipped.push_back(FitWhere(bar, QStringLiteral("tab row")) + " needs " + std::to_string(total) +
                      ", has " + std::to_string(bar->width()));
}

void FitCheckCombo(const QComboBox* combo, std::vector<std::string>& clipped)
{
  if (combo->isEditable() || combo->currentText().isEmpty()) return;
  QStyleOptionComboBox option;
  option.initFrom(combo);
  option.currentText = combo->currentText();
  option.editable = false;
  option.frame = combo->hasFrame();
  const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, combo);
  int needed = QFontMetrics(combo->font()).horizontalAdvance(combo->currentText());
  if (!combo->itemIcon(combo->currentIndex()).isNull()) needed += combo->iconSize().width() + 4;
  if (needed > field.width())
    clipped.push_back(FitWhere(combo, combo->currentText()) + " needs " + std::to_string(needed) +
                      ", has " + std::to_string(field.width()));
}

// Every row of every column of a tree or list: the text within its cell.
void FitCheckItemView(const QAbstractItemView* view, std::vector<std::string>& clipped)
{
  const QAbstractItemModel* model = view->model();
  if (!model) return;
  std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
    for (int row = 0; row < model->rowCount(parent); row++) {
      for (int column = 0; column < model->columnCount(parent); column++) {
        const QModelIndex index = model->index(row, column, parent);
        const QString text = index.data(Qt::DisplayRole).toString();
        const QRect cell = view->visualRect(index);
        if (text.isEmpty() || !cell.isValid()) continue;
        // What the item's delegate asks for to draw its text, decoration and check box whole.
        const int needed = view->sizeHintForIndex(index).width();
        if (needed > cell.width())
          clipped.push_back(FitWhere(view, text) + " needs " + std::to_string(needed) + ", has " +
                            std::to_string(cell.width()));
      }
      walk(model->index(row, 0, parent));
    }
  };
  walk(QModelIndex());
}

// Every printed line of a plain-text window: whole within the viewport, without scrolling.
void FitCheckPlainText(const QPlainTextEdit* edit, std::vector<std::string>& clipped)
{
  const int has = edit->viewport()->width() - 2 * int(edit->document()->documentMargin());
  for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
    const QTextLayout* layout = block.layout();
    if (!layout || block.text().isEmpty()) continue;
    for (int i = 0; i < layout->lineCount(); i++) {
      const int needed = qCeil(layout->lineAt(i).naturalTextWidth());
      if (needed > has)
        clipped.push_back(FitWhere(edit, block.text()) + " needs " + std::to_string(needed) +
                          ", has " + std::to_string(has));
    }
  }
}

// A field's text within the field: the edit's frame and its inner margins of 2 pixels a
// side leave the rest for the glyphs.
void FitCheckLineEdit(const QLineEdit* edit, std::vector<std::string>& clipped)
{
  if (edit->text().isEmpty() || edit->echoMode() != QLineEdit::Normal) return;
  const int frame = edit->hasFrame()
                        ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit)
                        : 0;
  const QMargins margins = edit->textMargins();
  const int has = edit->width() - 2 * frame - 2 * 2 - margins.left() - margins.right();
  const int needed = QFontMetrics(edit->font()).horizontalAdvance(edit->text());
  if (needed > has)
    clipped.push_back(FitWhere(edit, edit->text()) + " needs " + std::to_string(needed) + ", has " +
                      std::to_string(has));
}

// A widget that a scrolled page or its window cuts at the side: what its parents let it
// draw is narrower than the widget. Rows scrolled out at the top or bottom are not cut.
void FitCheckSides(const QWidget* widget, const QWidget* top, std::vector<std::string>& clipped)
{
  QRect shown(widget->mapTo(top, QPoint(0, 0)), widget->size());
  const QRect whole = shown;
  for (const QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
    // A page that scrolls sideways shows the rest when scrolled.
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(parent))
      if (area->horizontalScrollBar()->isVisible()) return;
    shown &= QRect(parent->mapTo(top, QPoint(0, 0)), parent->size());
    if (parent == top) break;
  }
  if (shown.height() > 0 && shown.width() < whole.width())
    clipped.push_back(FitWhere(widget, QString()) +
                      " is cut at its side: " + std::to_string(shown.width()) + " of " +
                      std::to_string(whole.width()) + " shown");
}

// The texts that the shown widgets below the top one cut off, one description each.
std::vector<std::string> FitClippedTexts(QWidget* top)
{
  std::vector<std::string> clipped;
  QList<QWidget*> widgets = top->findChildren<QWidget*>();
  widgets.prepend(top);
  for (QWidget* widget : widgets) {
    if (!FitShown(widget, top)) continue;
    if (qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget) ||
        qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget))
      FitCheckSides(widget, top, clipped);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      FitCheckLineEdit(edit, clipped);
      continue;
    }
    if (auto* label = qobject_cast<QLabel*>(widget))
      FitCheckLabel(label, clipped);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
      FitCheckButton(button, clipped);
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
      FitCheckGroupBox(group, clipped);
    else if (auto* bar = qobject_cast<QTabBar*>(widget))
      FitCheckTabBar(bar, clipped);
    else if (auto* combo = qobject_cast<QComboBox*>(widget))
      FitCheckCombo(combo, clipped);
    else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget))
      FitCheckPlainText(edit, clipped);
    else if (auto* view = qobject_cast<QAbstractItemView*>(widget))
      FitCheckItemView(view, clipped);
  }
  return clipped;
}

class TextFitTest : public apptest::ObjectBrowserTest {
 protected:
  void SetUp() override
  {
    ObjectBrowserTest::SetUp();
    if (HasFatalFailure()) return;
    m_window = std::make_unique<MqMainWindow>(nullptr);
    App()->SetMainWidget(m_window.get());
    m_window->show();
    QApplication::processEvents();
  }
  void TearDown() override
  {
    App()->SetMainWidget(nullptr);
    m_window.reset();
    ObjectBrowserTest::TearDown();
  }
  // The properties panel showing the case's object of the result class (1 scalars, 2
  // vectors) of the two-state model, after the line made the object.
  QWidget* ResultPage(int classType, const char* line)
  {
    const std::string file = m_folder.File("two.kxf");
    if (!apptest::WriteText(file, apptest::TwoStateKxF())) return nullptr;
    EXPECT_EQ(256, Run("database add " + file));
    EXPECT_EQ(256, Run("case database two.kxf"));
    const int code = Run(line);
    EXPECT_TRUE(code == 256 || code == 257) << line << ": " << code;
    MqObjectClass* objects = MqGetActiveViewCase()->GetOCManager()->GetClass(classType);
    if (!objects || objects->GetNumPropertiesObjects() == 0) return nullptr;
    // The panel shows the case's objects from the Objects page of the workspace.
    m_window->GetProjectWorkspace()->ShowPage(MqProjectWorkspace::kObjectsPage);
    objects->SelectObject(0, true, false, false);
    MqPropertiesWidget* panel = m_window->GetPropertiesWidget();
    panel->UpdatePanel();
    return panel;
  }
  std::unique_ptr<MqMainWindow> m_window;
};

// Each place as it shows itself at its own default size.
TEST_F(TextFitTest, EveryPlaceShowsItsTextsWhole)
{
  struct Place {
    const char* name;
    // Shows the place and answers the widget whose texts are walked.
    std::function<QWidget*(std::unique_ptr<QWidget>&)> show;
  };
  const Place places[] = {
      {"command error lines",
       [this](std::unique_ptr<QWidget>&) -> QWidget* {
         MqCommandWindow* commands = m_window->GetCommandWindow();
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
         EXPECT_EQ(256, Run("cutplane new Cut"));
         MqPropertiesWidget* panel = m_window->GetPropertiesWidget();
         panel->UpdatePanel();
         return panel;
       }},
      {"scalar page, its range of long numbers",
       [this](std::unique_ptr<QWidget>&) -> QWidget* {
         QWidget* panel = ResultPage(1, "result fringes Temperature");
         auto* range = panel ? dynamic_cast<MqPWFloatRange*>(
                                   m_window->GetPropertiesWidget()->GetWidgets().FindByPropID(451))
                             : nullptr;
         EXPECT_TRUE(range);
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
    std::unique_ptr<QWidget> owned;
    QWidget* widget = place.show(owned);
    ASSERT_TRUE(widget) << place.name;
    if (owned) owned->show();
    QApplication::processEvents();
    // Every page of a tab widget in turn: the pages not shown are not laid out.
    std::vector<std::string> clipped = FitClippedTexts(widget);
    if (getenv("PX_GRAB")) {
      m_window->grab().save(QString("/tmp/grab_%1.png").arg(QString(place.name).replace(' ', '_')));
      for (QTabWidget* tabs : widget->findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); i++) {
          tabs->setCurrentIndex(i);
          QApplication::processEvents();
          m_window->grab().save(
              QString("/tmp/grab_%1_%2.png").arg(QString(place.name).replace(' ', '_')).arg(i));
        }
        tabs->setCurrentIndex(0);
      }
    }
    for (QTabWidget* tabs : widget->findChildren<QTabWidget*>()) {
      if (!tabs->isVisibleTo(widget)) continue;
      for (int i = 1; i < tabs->count(); i++) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        for (const std::string& line : FitClippedTexts(tabs->currentWidget()))
          clipped.push_back(tabs->tabText(i).toStdString() + ": " + line);
      }
      tabs->setCurrentIndex(0);
    }
    std::string report;
    for (const std::string& line : clipped) report += "\n  " + line;
    EXPECT_EQ("", report) << place.name << " (" << widget->width() << "x" << widget->height()
                          << ")";
  }
}

}  // namespace
