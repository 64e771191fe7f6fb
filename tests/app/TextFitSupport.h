#pragma once
// Finds the texts a window cuts: labels, buttons, group titles, tabs, combo boxes, list rows
// and columns, printed lines and number fields narrower than their text, and widgets cut at
// a side by what holds them.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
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
#include <QTextBlock>
#include <QTextLayout>
#include <QtMath>
#include <string>
#include <vector>

namespace apptest {

// The text a widget draws: mnemonic ampersands are not drawn.
inline QString FitDrawnText(QString text)
{
  text.replace(QLatin1String("&&"), QString(QChar(1)));
  text.remove(QLatin1Char('&'));
  text.replace(QChar(1), QLatin1Char('&'));
  return text;
}

inline std::string FitWhere(const QWidget* widget, const QString& text)
{
  return widget->metaObject()->className() + std::string(" ") + widget->objectName().toStdString() +
         " \"" + text.toStdString() + "\"";
}

// Is the widget shown on screen? Hidden widgets and those on pages not shown draw nothing.
inline bool FitShown(const QWidget* widget, const QWidget* top)
{
  return widget->isVisibleTo(top) && widget->width() > 0 && widget->height() > 0;
}

inline void FitCheckLabel(const QLabel* label, std::vector<std::string>& clipped)
{
  if (label->text().isEmpty() || !label->pixmap(Qt::ReturnByValue).isNull()) return;
  if (label->wordWrap()) {
    // A wrapped text needs the height of its lines at the label's width.
    const int needed = label->heightForWidth(label->width());
    if (needed > label->height())
      clipped.push_back(FitWhere(label, label->text()) + " wraps to " + std::to_string(needed) +
                        " pixels high, has " + std::to_string(label->height()));
    return;
  }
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

inline void FitCheckButton(const QAbstractButton* button, std::vector<std::string>& clipped)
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

inline void FitCheckGroupBox(const QGroupBox* group, std::vector<std::string>& clipped)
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

inline void FitCheckTabBar(const QTabBar* bar, std::vector<std::string>& clipped)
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

inline void FitCheckCombo(const QComboBox* combo, std::vector<std::string>& clipped)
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
inline void FitCheckItemView(const QAbstractItemView* view, std::vector<std::string>& clipped)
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
inline void FitCheckPlainText(const QPlainTextEdit* edit, std::vector<std::string>& clipped)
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
inline void FitCheckLineEdit(const QLineEdit* edit, std::vector<std::string>& clipped)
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
// draw is narrower than the widget. Rows scrolled out at the top or bottom are not cut; a
// page that scrolls sideways shows the rest only when scrolled, whole or cut as asked.
inline void FitCheckSides(const QWidget* widget, const QWidget* top,
                          std::vector<std::string>& clipped, bool scrolledIsWhole)
{
  QRect shown(widget->mapTo(top, QPoint(0, 0)), widget->size());
  const QRect whole = shown;
  bool scrolled = false;
  for (const QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
    // A page that scrolls sideways shows the rest when scrolled.
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(parent)) {
      if (scrolledIsWhole && area->horizontalScrollBar()->isVisible()) return;
      scrolled = true;
    }
    shown &= QRect(parent->mapTo(top, QPoint(0, 0)), parent->size());
    if (parent == top) break;
  }
  if (shown.height() > 0 && shown.width() < whole.width())
    clipped.push_back(FitWhere(widget, QString()) +
                      " is cut at its side: " + std::to_string(shown.width()) + " of " +
                      std::to_string(whole.width()) + " shown");
  // Outside a scrolled page, a widget cut at its lower or upper edge is cut too.
  else if (!scrolled && shown.width() > 0 && shown.height() < whole.height())
    clipped.push_back(FitWhere(widget, QString()) +
                      " is cut at its edge: " + std::to_string(shown.height()) + " of " +
                      std::to_string(whole.height()) + " high shown");
}

// The texts that the shown widgets below the top one cut off, one description each. A row
// that shows only after scrolling sideways is whole where `scrolledIsWhole`.
inline std::vector<std::string> FitClippedTexts(QWidget* top, bool scrolledIsWhole = true)
{
  std::vector<std::string> clipped;
  QList<QWidget*> widgets = top->findChildren<QWidget*>();
  widgets.prepend(top);
  for (QWidget* widget : widgets) {
    if (!FitShown(widget, top)) continue;
    if (qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget) ||
        qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget))
      FitCheckSides(widget, top, clipped, scrolledIsWhole);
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

}  // namespace apptest
