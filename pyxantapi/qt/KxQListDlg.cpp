/*
 * Builds a modal list picker and translates between list rows and the caller's ids. m_aIDs runs
 * parallel to the rows, so the id at position n belongs to row n; it is empty when the rows carry
 * no ids. Items must be set before anything is selected, because the selection calls look only at
 * the rows and ids already present. The id calls convert to or from row numbers and leave the list
 * work to the row calls. The static functions run a whole dialog on the stack: fill, preselect,
 * size, exec, then read the result before the dialog is destroyed.
 */
#include "KxQListDlg.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "KxIntPairArray.h"
#include "KxQString.h"

// The widgets are created with the dialog as parent, so Qt deletes them with it and the destructor
// has nothing to free.
KxQListDlg::KxQListDlg(QWidget* parent, const KxString& caption, const KxString& label, int mode,
                       const char* name)
    : QDialog(parent, Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
  setObjectName(QString::fromLatin1(name ? name : "KxQListDlg"));
  setModal(true);
  setWindowTitle(KxQToQString(caption));
  auto* main = new QVBoxLayout(this);
  main->setObjectName(QStringLiteral("pMainLayout"));
  main->setContentsMargins(4, 4, 4, 4);
  main->setSpacing(6);
  if (!label.IsBlank()) {
    auto* text = new QLabel(KxQToQString(label), this);
    text->setObjectName(QStringLiteral("pLabel"));
    main->addWidget(text);
  }
  m_pListBox = new QListWidget(this);
  // The order must match the Mode enum, because the mode number is used directly as the index.
  static const QAbstractItemView::SelectionMode kModes[] = {
      QAbstractItemView::SingleSelection, QAbstractItemView::MultiSelection,
      QAbstractItemView::ExtendedSelection, QAbstractItemView::NoSelection};
  // A mode outside the enum falls back to single selection: 2 gives ExtendedSelection, while 7 or
  // -1 gives SingleSelection.
  m_pListBox->setSelectionMode(mode >= SINGLE && mode <= NONE ? kModes[mode] : kModes[SINGLE]);
  // The filter lets the dialog see key presses before the list handles them.
  m_pListBox->installEventFilter(this);
  main->addWidget(m_pListBox);
  auto* bottom = new QHBoxLayout;
  bottom->setObjectName(QStringLiteral("pBottomLayout"));
  bottom->setContentsMargins(0, 0, 0, 0);
  bottom->setSpacing(6);
  main->addLayout(bottom);
  // In the other modes m_pButtonClear stays null, which the connect at the end of the constructor
  // tests for.
  if (mode == MULTI || mode == EXTENDED) {
    m_pButtonClear = new QPushButton(QStringLiteral("Clear"), this);
    m_pButtonClear->setObjectName(QStringLiteral("m_pButtonClear"));
    // Push buttons in a QDialog are auto-default unless told otherwise. Turning that off here and
    // on Cancel keeps OK as the button that Return presses, even when one of these has the focus.
    m_pButtonClear->setAutoDefault(false);
    bottom->addWidget(m_pButtonClear);
  }
  bottom->addStretch();
  m_pButtonOk = new QPushButton(QStringLiteral("&OK"), this);
  m_pButtonOk->setObjectName(QStringLiteral("m_pButtonOk"));
  m_pButtonOk->setAutoDefault(true);
  m_pButtonOk->setDefault(true);
  bottom->addWidget(m_pButtonOk);
  m_pButtonCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  m_pButtonCancel->setObjectName(QStringLiteral("m_pButtonCancel"));
  m_pButtonCancel->setAutoDefault(false);
  bottom->addWidget(m_pButtonCancel);

  connect(m_pListBox, &QListWidget::itemDoubleClicked, this,
          &KxQListDlg::slotListItemDoubleClicked);
  connect(m_pButtonOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_pButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  if (m_pButtonClear)
    connect(m_pButtonClear, &QPushButton::clicked, this, &KxQListDlg::slotClearBnClicked);
}

KxQListDlg::~KxQListDlg() = default;

bool KxQListDlg::eventFilter(QObject* watched, QEvent* event)
{
  // Return on a row chooses it, as a double click does.
  if (watched == m_pListBox && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Without a current row the key is not consumed and takes its normal course.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_pListBox->currentItem()) {
      slotListItemDoubleClicked(m_pListBox->currentItem());
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void KxQListDlg::Fill(const KxStringArray& names)
{
  // clear() deletes the old items and with them the old selection, so a caller has to select again
  // after each fill.
  m_pListBox->clear();
  for (int i = 0; i < names.GetCount(); i++) m_pListBox->addItem(KxQToQString(names[i]));
}

void KxQListDlg::SetItems(const KxStringArray& names)
{
  // Old ids must go, or they would be read as the ids of the new rows.
  m_aIDs.Free();
  Fill(names);
}

void KxQListDlg::SetItems(const KxStringArray& names, const KxIntArray& ids)
{
  // Tested before anything is changed, so a mismatch keeps the old rows together with their old
  // ids.
  if (names.GetCount() != ids.GetCount()) return;
  m_aIDs = ids;
  Fill(names);
}

void KxQListDlg::SetItems(const KxIntStringArray& pairs)
{
  SetItems(pairs.names, pairs.ids);
}

void KxQListDlg::GetSelectedIndices(KxIntArray& rows) const
{
  rows.Free();
  // Walking the rows from the top returns them in ascending order, whatever order the user
  // selected them in.
  for (int i = 0; i < m_pListBox->count(); i++)
    if (m_pListBox->item(i)->isSelected()) rows.Add(i);
}

KxIntArray KxQListDlg::GetSelectedIndices() const
{
  KxIntArray rows;
  GetSelectedIndices(rows);
  return rows;
}

void KxQListDlg::GetSelectedIDs(KxIntArray& ids) const
{
  ids.Free();
  if (m_aIDs.GetCount() == 0) return;
  // The row numbers index m_aIDs directly, which relies on SetItems having stored one id per row.
  const KxIntArray rows = GetSelectedIndices();
  for (int i = 0; i < rows.GetCount(); i++) ids.Add(m_aIDs[rows[i]]);
}

// With several rows selected, this is the topmost one.
int KxQListDlg::GetSelectedIndex() const
{
  const KxIntArray rows = GetSelectedIndices();
  return rows.GetCount() > 0 ? rows[0] : -1;
}

// The result is -1 when nothing is selected or the rows have no ids, so an id of -1 could not be
// told apart from "none".
int KxQListDlg::GetSelectedID() const
{
  const int row = GetSelectedIndex();
  return row >= 0 && m_aIDs.GetCount() > 0 ? m_aIDs[row] : -1;
}

void KxQListDlg::SelectIndices(const KxIntArray& rows)
{
  m_pListBox->clearSelection();
  for (int i = 0; i < rows.GetCount(); i++)
    if (rows[i] >= 0 && rows[i] < m_pListBox->count()) m_pListBox->item(rows[i])->setSelected(true);
}

void KxQListDlg::SelectIDs(const KxIntArray& ids)
{
  if (m_aIDs.GetCount() == 0) {
    m_pListBox->clearSelection();
    return;
  }
  KxIntArray rows;
  // The walk goes over the rows rather than the requested ids, so rows sharing an id are all
  // found: with row ids 5, 7, 5 and a request for 5, rows 0 and 2 are collected.
  for (int row = 0; row < m_aIDs.GetCount(); row++)
    if (ids.Find(m_aIDs[row]) >= 0) rows.Add(row);
  SelectIndices(rows);
}

void KxQListDlg::SelectIndex(int row)
{
  SelectIndices(KxIntArray(row));
}

void KxQListDlg::SelectID(int id)
{
  SelectIDs(KxIntArray(id));
}

// Shared by the double click and the Return key. The selection is reduced to the activated row
// before accept(), so the code after exec() reads back exactly that row, also in the
// multiple-selection modes.
void KxQListDlg::slotListItemDoubleClicked(QListWidgetItem* item)
{
  const int row = item ? m_pListBox->row(item) : -1;
  if (row < 0) return;
  SelectIndex(row);
  accept();
}

void KxQListDlg::slotClearBnClicked()
{
  m_pListBox->clearSelection();
}

int KxQListDlg::SelectFromList(const KxStringArray& names, int current, QWidget* parent,
                               const KxString& caption, const KxString& label, const QSize& size)
{
  KxQListDlg dialog(parent, caption, label, SINGLE, "KxQListDlgSingleSelect");
  dialog.SetItems(names);
  // A `current` outside the list, such as -1, opens the dialog with no preselection.
  if (current >= 0 && current < names.GetCount()) dialog.SelectIndex(current);
  // A default QSize is -1 by -1 and therefore leaves the size to Qt.
  if (size.width() >= 0 && size.height() >= 0) dialog.resize(size);
  // Accepting with no row selected also gives -1, the same as cancelling.
  return dialog.exec() == QDialog::Accepted ? dialog.GetSelectedIndex() : -1;
}

// Expects the items to be set already, since the current id is looked up among the stored row ids.
int KxQListDlg::RunForID(KxQListDlg& dialog, int currentID, const QSize& size)
{
  dialog.SelectID(currentID);
  if (size.width() >= 0 && size.height() >= 0) dialog.resize(size);
  return dialog.exec() == QDialog::Accepted ? dialog.GetSelectedID() : -1;
}

int KxQListDlg::SelectIDFromList(const KxStringArray& names, const KxIntArray& ids, int currentID,
                                 QWidget* parent, const KxString& caption, const KxString& label,
                                 const QSize& size)
{
  KxQListDlg dialog(parent, caption, label, SINGLE, "KxQListDlgSingleSelect");
  // If the counts differ, the new dialog stays empty and the result is -1.
  dialog.SetItems(names, ids);
  return RunForID(dialog, currentID, size);
}

int KxQListDlg::SelectIDFromList(const KxIntStringArray& pairs, int currentID, QWidget* parent,
                                 const KxString& caption, const KxString& label, const QSize& size)
{
  KxQListDlg dialog(parent, caption, label, SINGLE, "KxQListDlgSingleSelect");
  dialog.SetItems(pairs);
  return RunForID(dialog, currentID, size);
}
