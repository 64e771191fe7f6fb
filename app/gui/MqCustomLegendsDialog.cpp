/*
 * Edits a private copy of a legend, m_edited, and moves levels between it, the colour legend of a
 * case and the stored legends. SetLegend has to run first: it fills the copy and sets the three
 * pointers that the slots test before they work. Slots that change the levels rebuild the level
 * list from the copy, and each rebuild ends in UpdateButtons, which derives the enabled state of
 * the buttons from the current data. The case's legend changes only in slotApply, and changes to
 * the stored legends are written to the file at once.
 */
#include "MqCustomLegendsDialog.h"

#include <QColorDialog>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include "KxColorLegend.h"
#include "KxFrameSet.h"
#include "KxQString.h"
#include "KxRange.h"
#include "MqApplication.h"
#include "MqGlobals.h"
#include "MqUILink.h"
#include "MqViewCase.h"
#include "MqViewManager.h"

namespace {

QColor CustomLegendLevelColor(const MqCustomLegendLevel& level)
{
  uint8_t r = 0, g = 0, b = 0;
  level.GetColor(r, g, b);
  return QColor(r, g, b);
}

QIcon CustomLegendSwatch(const QColor& color)
{
  QPixmap swatch(16, 16);
  swatch.fill(color);
  return QIcon(swatch);
}

// Six significant digits: 0.1234567 shows as 0.123457 and 1234567 as 1.23457e+06. The range fields
// are filled with this text too, so a level added from them has the rounded limits.
QString CustomLegendNumber(float value)
{
  return QString::number(double(value), 'g', 6);
}

}  // namespace

MqCustomLegendsDialog::MqCustomLegendsDialog(QWidget* parent, const char* name, bool modal,
                                             Qt::WindowFlags flags)
    : MqCustomLegendsDialog_base(parent, name, modal, flags)
{
  connect(m_pBtnClose, &QPushButton::clicked, this, &QDialog::close);
  connect(m_pBtnApply, &QPushButton::clicked, this, &MqCustomLegendsDialog::slotApply);
  connect(m_pBtnSelect, &QPushButton::clicked, this, &MqCustomLegendsDialog::slotSelect);
  connect(m_pBtnColor, &QPushButton::clicked, this, &MqCustomLegendsDialog::slotColor);
  connect(m_pBtnAddLevel, &QPushButton::clicked, this, &MqCustomLegendsDialog::slotAddLevel);
  connect(m_pBtnDeleteLevel, &QPushButton::clicked, this, &MqCustomLegendsDialog::slotDeleteLevel);
  connect(m_pBtnStoreLegend, &QPushButton::clicked, this, &MqCustomLegendsDialog::slotStoreLegend);
  connect(m_pBtnDeleteLegend, &QPushButton::clicked, this,
          &MqCustomLegendsDialog::slotDeleteLegend);
  connect(m_pBtnClear, &QPushButton::clicked, this, &MqCustomLegendsDialog::slotDeleteAllLegends);
  connect(m_pBtnFullRange, &QPushButton::clicked, this, &MqCustomLegendsDialog::slotFullRange);
  connect(m_pListViewLegends, &QTreeWidget::itemSelectionChanged, this,
          &MqCustomLegendsDialog::slotLegendSelected);
  connect(m_pListViewLevels, &QTreeWidget::itemSelectionChanged, this,
          &MqCustomLegendsDialog::slotLevelSelected);
  connect(m_pEditLevelFrom, &QLineEdit::textChanged, this,
          &MqCustomLegendsDialog::slotLevelFromTextChanged);
  connect(m_pEditLevelTo, &QLineEdit::textChanged, this,
          &MqCustomLegendsDialog::slotLevelToTextChanged);
  connect(m_pEditName, &QLineEdit::textChanged, this,
          &MqCustomLegendsDialog::slotLegendNameChanged);
  UpdateButtons();
}

MqCustomLegendsDialog::~MqCustomLegendsDialog() = default;

bool MqCustomLegendsDialog::SetLegend(KxColorLegend* legend, KxFrameSet* frameSet)
{
  MqApplication* application = MqGetApplication();
  MqCustomLegendsManager* stored = application ? application->GetCustomLegendsManager() : nullptr;
  // The three pointers are set together or all null, so a test of m_pLegend also vouches for the
  // frame set and the stored legends.
  m_pLegend = legend && frameSet && stored ? legend : nullptr;
  m_pFrameSet = m_pLegend ? frameSet : nullptr;
  m_pStored = m_pLegend ? stored : nullptr;
  m_edited.Clear();
  if (m_pLegend) {
    const KxFloatRange range = legend->GetRange();
    m_edited.SetRange(range.min, range.max);
    for (int i = 0; i < legend->GetNumLevels(); i++) {
      const KxColorLegendLevel& level = legend->GetLevel(i);
      const unsigned char* rgb = level.GetBottomColor();
      // A level the edited legend cannot hold (an empty range) is left out.
      m_edited.AddLevel(level.GetRange().min, level.GetRange().max, rgb[0], rgb[1], rgb[2]);
    }
  }
  // Clearing the name would otherwise call slotLegendNameChanged while the lists still show the
  // previous legend. The fill methods update the buttons afterwards.
  const QSignalBlocker blockName(m_pEditName);
  m_pEditName->clear();
  FillLegendList();
  FillLevelList();
  return m_pLegend != nullptr;
}

void MqCustomLegendsDialog::Run(KxColorLegend* legend, KxFrameSet* frameSet)
{
  MqApplication* application = MqGetApplication();
  // The dialog is a child of the main window and could be destroyed with it while exec() runs. The
  // guarded pointer is then null, and deleting null does nothing.
  QPointer<MqCustomLegendsDialog> dialog = new MqCustomLegendsDialog(
      application ? application->GetMainWidget() : nullptr, nullptr, true);
  if (dialog->SetLegend(legend, frameSet)) dialog->exec();
  delete dialog;
}

void MqCustomLegendsDialog::FillLegendList()
{
  // Clearing a list with a selected row would report a selection change in the middle of the
  // rebuild. The rebuild drops the selection, hence the explicit UpdateButtons at the end.
  const QSignalBlocker block(m_pListViewLegends);
  m_pListViewLegends->clear();
  // Rows are added in stored order, so a row number is also the index of the stored legend;
  // slotSelect and slotDeleteLegend rely on it.
  for (int i = 0; m_pStored && i < m_pStored->GetCount(); i++) {
    auto* item = new QTreeWidgetItem(m_pListViewLegends);
    item->setText(0, KxQToQString(m_pStored->GetLegend(i)->GetName()));
  }
  UpdateButtons();
}

void MqCustomLegendsDialog::FillLevelList()
{
  const QSignalBlocker block(m_pListViewLevels);
  m_pListViewLevels->clear();
  // Row i shows level i of the edited legend, and the slots use the selected row as the level
  // index.
  for (int i = 0; i < m_edited.GetLevelCount(); i++) {
    const MqCustomLegendLevel& level = *m_edited.GetLevel(i);
    auto* item = new QTreeWidgetItem(m_pListViewLevels);
    item->setText(0, CustomLegendNumber(level.GetFrom()) + QStringLiteral(" - ") +
                         CustomLegendNumber(level.GetTo()));
    item->setIcon(0, CustomLegendSwatch(CustomLegendLevelColor(level)));
  }
  UpdateButtons();
}

// Returns the row of the first selected item, or -1 when nothing is selected.
int MqCustomLegendsDialog::SelectedRow(const QTreeWidget* list) const
{
  const QList<QTreeWidgetItem*> selected = list->selectedItems();
  return selected.isEmpty() ? -1 : list->indexOfTopLevelItem(selected.first());
}

bool MqCustomLegendsDialog::TypedRange(float* from, float* to) const
{
  bool fromOk = false, toOk = false;
  *from = m_pEditLevelFrom->text().trimmed().toFloat(&fromOk);
  *to = m_pEditLevelTo->text().trimmed().toFloat(&toOk);
  // Equal limits are refused, so 5 to 5 fails while 5 to 5.1 passes. The comparisons are also
  // false for a NaN, and the outer bounds keep out infinities. Both outputs are written even when
  // the result is false.
  return fromOk && toOk && *from < *to && *to < 2.99e38f && *from > -2.99e38f;
}

void MqCustomLegendsDialog::UpdateButtons()
{
  // Only the validity of the typed range matters here; the two values are dropped.
  float from = 0.0f, to = 0.0f;
  const bool levels = m_edited.GetLevelCount() > 0;
  const bool storedSelected = m_pStored && SelectedRow(m_pListViewLegends) >= 0;
  m_pBtnAddLevel->setEnabled(TypedRange(&from, &to));
  m_pBtnDeleteLevel->setEnabled(SelectedRow(m_pListViewLevels) >= 0);
  m_pBtnFullRange->setEnabled(levels && m_pLegend);
  m_pBtnApply->setEnabled(levels && m_pLegend);
  // The name is trimmed in the same way as in slotStoreLegend, so a name of blanks alone does not
  // enable the button.
  m_pBtnStoreLegend->setEnabled(levels && m_pStored && !m_pEditName->text().trimmed().isEmpty());
  m_pBtnSelect->setEnabled(storedSelected);
  m_pBtnDeleteLegend->setEnabled(storedSelected);
  m_pBtnClear->setEnabled(m_pStored && m_pStored->GetCount() > 0);
}

void MqCustomLegendsDialog::slotApply()
{
  if (!m_pLegend || m_edited.GetLevelCount() < 1) return;
  KxColorLegend* legend = m_pLegend;
  legend->SetLevelMode(KxColorLegend::MODE_LEVELS);
  // The old levels go before the range and the new levels are set, so none of them is left among
  // the new ones.
  legend->SetNumLevels(0, false);
  // The range runs from the start of the first level to the end of the last, which relies on the
  // levels being in ascending order. Levels 0 - 2 and 5 - 10 give the range 0 to 10.
  const float lo = m_edited.GetLevel(0)->GetFrom();
  const float hi = m_edited.GetLevel(m_edited.GetLevelCount() - 1)->GetTo();
  legend->SetRange(KxFloatRange(lo, hi), false);
  for (int i = 0; i < m_edited.GetLevelCount(); i++) {
    const MqCustomLegendLevel& source = *m_edited.GetLevel(i);
    uint8_t rgb[3] = {128, 128, 128};
    source.GetColor(rgb[0], rgb[1], rgb[2]);
    KxColorLegendLevel level;
    // A colour of its own, so that the scheme does not recolour the level.
    level.SetColor(rgb, 255);
    level.SetRange(source.GetFrom(), source.GetTo());
    // Copying ends at the first level the legend refuses; the levels added before it stay.
    if (!legend->AddLevel(level)) break;
  }
  // The fringes of the result the case shows with this legend follow its new levels.
  if (const MqViewCase* viewCase = dynamic_cast<const MqViewCase*>(m_pFrameSet)) {
    const KxResultID id(viewCase->GetFringeScalarID(), viewCase->GetCurrentResultSectionID());
    // The legend may belong to another result than the one shown as fringes. The fringes are
    // recomputed only if the current result's scalar legend is this very object.
    if (m_pFrameSet->GetColorLegend(KxColorLegend::TYPE_SCALAR, id) == legend)
      m_pFrameSet->UpdateFringesAndContourLines(id, false);
  }
  // The redraw comes last so that the views show the updated fringes.
  if (MqViewManager* views = MqGetViewManager())
    views->RedrawViewsShowingFrameSet(m_pFrameSet->GetID(), false);
}

void MqCustomLegendsDialog::slotSelect()
{
  const int row = SelectedRow(m_pListViewLegends);
  if (!m_pStored || row < 0 || row >= m_pStored->GetCount()) return;
  // A copy is taken, so later edits leave the stored legend alone until it is stored again.
  m_edited.CopyFrom(*m_pStored->GetLegend(row));
  const QSignalBlocker blockName(m_pEditName);
  m_pEditName->setText(KxQToQString(m_edited.GetName()));
  // Runs after the name is set, because it ends in UpdateButtons, which reads the name field.
  FillLevelList();
}

QColor MqCustomLegendsDialog::ChooseColor(const QColor& current)
{
  return QColorDialog::getColor(current, this);
}

void MqCustomLegendsDialog::slotColor()
{
  // The colour dialog runs its own event loop, in which this dialog may be destroyed. The guard is
  // tested before any member is touched.
  QPointer<MqCustomLegendsDialog> guard(this);
  const QColor chosen = ChooseColor(m_color);
  if (!guard || !chosen.isValid()) return;
  // The colour is kept even when no level is selected, and then applies to the next level added.
  m_color = chosen;
  const int row = SelectedRow(m_pListViewLevels);
  if (row < 0 || row >= m_edited.GetLevelCount()) return;
  MqCustomLegendLevel level = *m_edited.GetLevel(row);
  level.SetColor(uint8_t(chosen.red()), uint8_t(chosen.green()), uint8_t(chosen.blue()));
  m_edited.SetLevel(row, level);
  FillLevelList();
  // The rebuild dropped the selection. Selecting the row again runs slotLevelSelected, which
  // refills the range fields and takes the colour back from the level.
  m_pListViewLevels->topLevelItem(row)->setSelected(true);
}

void MqCustomLegendsDialog::slotAddLevel()
{
  float from = 0.0f, to = 0.0f;
  if (!TypedRange(&from, &to)) return;
  m_edited.AddLevel(from, to, uint8_t(m_color.red()), uint8_t(m_color.green()),
                    uint8_t(m_color.blue()));
  FillLevelList();
}

void MqCustomLegendsDialog::slotDeleteLevel()
{
  const int row = SelectedRow(m_pListViewLevels);
  if (row < 0 || row >= m_edited.GetLevelCount()) return;
  m_edited.RemoveLevel(row);
  FillLevelList();
}

void MqCustomLegendsDialog::SaveStoredLegends()
{
  if (m_pStored->SaveToFile()) return;
  if (MqUILink* link = MqGetUILink()) link->Error(m_pStored, KxString(u"Error saving legends."));
}

void MqCustomLegendsDialog::slotStoreLegend()
{
  if (!m_pStored || m_edited.GetLevelCount() < 1) return;
  const KxString name = KxQToKxString(m_pEditName->text().trimmed());
  if (name.IsBlank()) return;
  // The name is set on the edited legend first, so that either way of copying it below carries the
  // name along.
  m_edited.SetName(name);
  // One stored legend per name: storing again replaces it, in its place.
  int replaced = -1;
  for (int i = 0; i < m_pStored->GetCount() && replaced < 0; i++)
    if (m_pStored->GetLegend(i)->GetName() == name) replaced = i;
  if (replaced >= 0)
    m_pStored->GetLegend(replaced)->CopyFrom(m_edited);
  else if (!m_pStored->AddLegendCopy(m_edited))
    return;
  SaveStoredLegends();
  FillLegendList();
}

void MqCustomLegendsDialog::slotDeleteLegend()
{
  const int row = SelectedRow(m_pListViewLegends);
  if (!m_pStored || row < 0 || row >= m_pStored->GetCount()) return;
  // The edited legend stays as it is, even if it was taken from the stored one removed here.
  m_pStored->RemoveLegend(row);
  SaveStoredLegends();
  FillLegendList();
}

void MqCustomLegendsDialog::slotDeleteAllLegends()
{
  if (!m_pStored) return;
  m_pStored->Clear();
  SaveStoredLegends();
  FillLegendList();
}

void MqCustomLegendsDialog::slotFullRange()
{
  if (!m_pLegend) return;
  // The range is read from the case's legend at each call. After slotApply that legend spans just
  // the applied levels, so the levels are then spread over that span and not over the range the
  // dialog started with.
  const KxFloatRange range = m_pLegend->GetRange();
  m_edited.SetRange(range.min, range.max);
  m_edited.FitToRange();
  FillLevelList();
}

void MqCustomLegendsDialog::slotLegendSelected()
{
  UpdateButtons();
}

void MqCustomLegendsDialog::slotLevelSelected()
{
  const int row = SelectedRow(m_pListViewLevels);
  if (row >= 0 && row < m_edited.GetLevelCount()) {
    const MqCustomLegendLevel& level = *m_edited.GetLevel(row);
    // Filling the fields does not alter the level. Changed limits take effect only through
    // slotAddLevel, which adds a level.
    m_pEditLevelFrom->setText(CustomLegendNumber(level.GetFrom()));
    m_pEditLevelTo->setText(CustomLegendNumber(level.GetTo()));
    m_color = CustomLegendLevelColor(level);
  }
  UpdateButtons();
}

void MqCustomLegendsDialog::slotLevelFromTextChanged()
{
  UpdateButtons();
}

void MqCustomLegendsDialog::slotLevelToTextChanged()
{
  UpdateButtons();
}

void MqCustomLegendsDialog::slotLegendNameChanged()
{
  UpdateButtons();
}
