/*
 * Builds the widgets that show and edit a yes/no, one integer out of several or a set of check
 * marks, plus a separator line and a button. SetValue fills a control with its signals blocked, so
 * that filling it does not look like an edit. Input by the user arrives in a slot, which updates
 * the state and then reports it, by EmitValueChanged or, in the check list, by signalUpdateValue.
 * Labels and integers are matched by position, so both arrays have to come in the same order. The
 * check box, the radio group and the combo box also change their look for a mixed selection.
 */
#include "MqPWChoice.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <climits>

#include "KxQListView.h"
#include "KxQString.h"

// ---- MqPWBlank

MqPWBlank::MqPWBlank(QWidget* parent, const char* name) : MqPWBase(parent, name)
{
  auto* box = new QHBoxLayout(this);
  box->setContentsMargins(8, 8, 8, 8);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  box->addWidget(line, 0, Qt::AlignVCenter);
}

MqPWBlank::~MqPWBlank() = default;

// A line holds no value, so there is nothing to show as mixed and the flag is left alone.
void MqPWBlank::SetIndeterminate(bool) {}

// ---- MqPWCheckBox

MqPWCheckBox::MqPWCheckBox(QWidget* parent, const QString& text, const char* name)
    : MqPWBase(parent, name)
{
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  m_pCheckBox = new QCheckBox(text, this);
  grid->addWidget(m_pCheckBox, 0, 0);
  // stateChanged also fires for changes made by code, which is why SetValue and SetIndeterminate
  // block the box's signals: slotStateChanged would take them for edits.
  connect(m_pCheckBox, &QCheckBox::stateChanged, this, &MqPWCheckBox::slotStateChanged);
}

MqPWCheckBox::~MqPWCheckBox() = default;

void MqPWCheckBox::SetValue(bool on)
{
  {
    const QSignalBlocker blocker(m_pCheckBox);
    m_pCheckBox->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
  m_bChanged = false;
}

bool MqPWCheckBox::GetValue() const
{
  return m_pCheckBox->checkState() != Qt::Unchecked;
}

void MqPWCheckBox::SetIndeterminate(bool indeterminate)
{
  m_bIndeterminate = indeterminate;
  const QSignalBlocker blocker(m_pCheckBox);
  m_pCheckBox->setTristate(indeterminate);
  if (indeterminate) m_pCheckBox->setCheckState(Qt::PartiallyChecked);
}

void MqPWCheckBox::slotStateChanged(int)
{
  MarkEdited();
  // A click ends the "no change" look; further clicks toggle on and off only.
  m_pCheckBox->setTristate(false);
  EmitValueChanged();
}

// ---- MqPWRadioGroup

MqPWRadioGroup::MqPWRadioGroup(QWidget* parent, const QString& label, const KxStringArray& labels,
                               const KxIntArray& values, Qt::Orientation orientation, bool framed,
                               const char* name)
    : MqPWBase(parent, name)
{
  auto* grid = new QGridLayout(this);
  grid->setObjectName(QStringLiteral("pMainLayout"));
  grid->setContentsMargins(0, 0, 0, 0);
  m_pButtonGroup = new QButtonGroup(this);
  m_pButtonGroup->setObjectName(QStringLiteral("m_pButtonGroup"));
  auto* buttons = new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight
                                                               : QBoxLayout::TopToBottom);
  buttons->setObjectName(QStringLiteral("pButtonLayout"));
  m_pButtons = buttons;
  m_bRow = orientation == Qt::Horizontal;
  // The buttons of a framed group become children of the frame, whose layout holds them; without a
  // frame they belong to this widget and the label is not shown.
  QWidget* buttonParent = this;
  if (framed) {
    auto* frame = new QGroupBox(label, this);
    frame->setLayout(buttons);
    buttons->setContentsMargins(5, 5, 5, 5);
    grid->addWidget(frame, 0, 0);
    buttonParent = frame;
  } else {
    buttons->setContentsMargins(0, 0, 0, 0);
    grid->addLayout(buttons, 0, 0);
  }
  // A surplus label or value gets no button: three labels with two values make two buttons.
  const int count = labels.GetCount() < values.GetCount() ? labels.GetCount() : values.GetCount();
  for (int i = 0; i < count; i++) {
    auto* button = new QRadioButton(KxQToQString(labels[i]), buttonParent);
    buttons->addWidget(button);
    // Item values need to differ from -1, which QButtonGroup takes as a request to pick an id
    // itself and which GetValue returns for no choice.
    m_pButtonGroup->addButton(button, values[i]);
  }
  // idClicked comes from clicks and not from setChecked, so SetValue and SetIndeterminate do not
  // reach the slot.
  connect(m_pButtonGroup, &QButtonGroup::idClicked, this,
          &MqPWRadioGroup::slotRadioButtonGroupClicked);
}

MqPWRadioGroup::~MqPWRadioGroup() = default;

void MqPWRadioGroup::SetNarrow(bool narrow)
{
  // Turning the layout's direction moves the buttons without adding them again. A group built as a
  // column stays one, whatever the width.
  if (m_bRow) m_pButtons->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

void MqPWRadioGroup::SetValue(int value)
{
  // An exclusive group keeps one button checked: uncheck all while it is not exclusive.
  m_pButtonGroup->setExclusive(false);
  for (QAbstractButton* button : m_pButtonGroup->buttons()) {
    const QSignalBlocker blocker(button);
    button->setChecked(m_pButtonGroup->id(button) == value);
  }
  // Exclusive again, so that the next click unchecks the button set here; this also ends the
  // non-exclusive state that SetIndeterminate(true) leaves.
  m_pButtonGroup->setExclusive(true);
  m_bChanged = false;
}

int MqPWRadioGroup::GetValue() const
{
  for (QAbstractButton* button : m_pButtonGroup->buttons())
    if (button->isChecked()) return m_pButtonGroup->id(button);
  return -1;
}

void MqPWRadioGroup::SetIndeterminate(bool indeterminate)
{
  m_bIndeterminate = indeterminate;
  // An exclusive group does not let its checked button be unchecked, so exclusivity has to go
  // before the loop below.
  m_pButtonGroup->setExclusive(!indeterminate);
  if (!indeterminate) return;
  for (QAbstractButton* button : m_pButtonGroup->buttons()) {
    const QSignalBlocker blocker(button);
    button->setChecked(false);
  }
}

void MqPWRadioGroup::slotRadioButtonGroupClicked(int)
{
  m_bIndeterminate = false;
  EmitValueChanged();
}

// ---- MqPWComboBox

MqPWComboBox::MqPWComboBox(QWidget* parent, const char* name) : MqPWBase(parent, name)
{
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  m_pCombo = new QComboBox(this);
  m_pCombo->setEditable(false);
  m_pCombo->setInsertPolicy(QComboBox::NoInsert);
  grid->addWidget(m_pCombo, 0, 0);
  connect(m_pCombo, QOverload<int>::of(&QComboBox::activated), this,
          &MqPWComboBox::slotComboBoxItemActivated);
}

MqPWComboBox::~MqPWComboBox() = default;

void MqPWComboBox::SetItems(const KxStringArray& labels, const KxIntArray& values)
{
  if (labels.GetCount() == 0) {
    Clear();
    return;
  }
  // The values are stored before SetValue looks for the current one among them. For a current
  // value of 7, the new values 3, 7, 9 select index 1; the new values 3, 9 leave an empty text and
  // the value -1.
  m_aiValues = values;
  {
    const QSignalBlocker blocker(m_pCombo);
    m_pCombo->clear();
    for (int i = 0; i < labels.GetCount(); i++) m_pCombo->addItem(KxQToQString(labels[i]));
  }
  SetValue(m_iValue);
}

void MqPWComboBox::SetValue(int value)
{
  // With more values than labels, an index can lie past the items: for the values 5, 7, 9 and two
  // labels, 9 is found at index 2 and is treated like a missing value.
  const int index = value == INT_MAX ? -1 : m_aiValues.Find(value);
  if (index < 0 || index >= m_pCombo->count()) {
    ShowText(QString());
  } else {
    m_iValue = value;
    const QSignalBlocker blocker(m_pCombo);
    m_pCombo->setCurrentIndex(index);
    // Leaving the editable state deletes the line edit that ShowText filled, and the read-only
    // text with it.
    m_pCombo->setEditable(false);
  }
  m_bChanged = false;
}

QString MqPWComboBox::GetText() const
{
  // Goes by the stored value and not by the combo box's index, since a text from ShowText does not
  // change that index.
  const int index = m_aiValues.Find(m_iValue);
  return index >= 0 ? m_pCombo->itemText(index) : QString();
}

void MqPWComboBox::ShowText(const QString& text)
{
  // The chosen value is given up here, so a text shown for a mixed selection cannot be read back
  // as the earlier choice.
  m_iValue = -1;
  const QSignalBlocker blocker(m_pCombo);
  // Free text needs the line edit of an editable combo box; a plain one shows nothing but its
  // items' labels.
  m_pCombo->setEditable(true);
  QLineEdit* edit = m_pCombo->lineEdit();
  edit->setText(text);
  edit->setReadOnly(true);
  // Installing twice leaves one filter.
  edit->installEventFilter(this);
}

void MqPWComboBox::Clear()
{
  m_aiValues.Free();
  m_iValue = -1;
  {
    const QSignalBlocker blocker(m_pCombo);
    m_pCombo->clear();
    m_pCombo->setEditable(false);
  }
  ShowText(QStringLiteral("EMPTY"));
}

void MqPWComboBox::SetIndeterminate(bool indeterminate)
{
  m_bIndeterminate = indeterminate;
  // False restores nothing, since ShowText dropped the value; SetValue has to follow.
  if (indeterminate) ShowText(QStringLiteral("INDETERMINATE"));
}

bool MqPWComboBox::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == m_pCombo->lineEdit() &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
    if (m_pCombo->count() > 0 && !m_pCombo->view()->isVisible()) m_pCombo->showPopup();
    // The press goes no further, even when the list is empty or already open, so the line edit
    // neither places a cursor nor selects text.
    return true;
  }
  return MqPWBase::eventFilter(watched, event);
}

void MqPWComboBox::slotComboBoxItemActivated(int index)
{
  // An item without a value counts as -1. The value is stored before the report, so that a
  // listener calling GetValue reads the new one.
  m_iValue = index >= 0 && index < m_aiValues.GetCount() ? m_aiValues[index] : -1;
  MarkEdited();
  EmitValueChanged();
}

// ---- MqPWPushButton

MqPWPushButton::MqPWPushButton(QWidget* parent, const QString& text, const char* name)
    : MqPWBase(parent, name)
{
  auto* grid = new QGridLayout(this);
  auto* button = new QPushButton(text, this);
  grid->addWidget(button, 0, 0);
  connect(button, &QPushButton::clicked, this, &MqPWPushButton::slotButtonClicked);
}

MqPWPushButton::~MqPWPushButton() = default;

void MqPWPushButton::SetIndeterminate(bool)
{
  m_bIndeterminate = false;
}

void MqPWPushButton::slotButtonClicked()
{
  EmitValueChanged();
}

// ---- MqPWCheckList

MqPWCheckList::MqPWCheckList(QWidget* parent, const QString& title, bool exclusive,
                             const char* name)
    : MqPWBase(parent, name), m_bExclusive(exclusive)
{
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(new QLabel(title, this), 0, 0);
  m_pListView = new KxQListView(this);
  m_pListView->setMinimumWidth(180);
  m_pListView->setColumnCount(1);
  m_pListView->setHeaderLabels(QStringList(QString()));
  m_pListView->setHeaderHidden(true);
  grid->addWidget(m_pListView, 1, 0, 1, 3);
  // An exclusive list leaves m_pAllBox, m_pClearButton and m_pAllButton null, since checking all
  // items would break its rule of one.
  if (!exclusive) {
    m_pAllBox = new QCheckBox(tr("All"), this);
    grid->addWidget(m_pAllBox, 0, 2, Qt::AlignRight);
    m_pClearButton = new QPushButton(tr("Clear"), this);
    grid->addWidget(m_pClearButton, 2, 1);
    m_pAllButton = new QPushButton(tr("All"), this);
    grid->addWidget(m_pAllButton, 2, 2);
    connect(m_pAllBox, &QCheckBox::stateChanged, this, &MqPWCheckList::slotSelectAll);
    connect(m_pAllButton, &QPushButton::clicked, this, &MqPWCheckList::slotCheckAll);
    connect(m_pClearButton, &QPushButton::clicked, this, &MqPWCheckList::slotUnCheckAll);
  }
  connect(m_pListView, &KxQListView::signalCheckItemStateChanged, this, &MqPWCheckList::slotToggle);
}

MqPWCheckList::MqPWCheckList(QWidget* parent, const QString& title, const KxStringArray& labels,
                             const KxIntArray& ids, bool exclusive, const char* name)
    : MqPWCheckList(parent, title, exclusive, name)
{
  SetItems(labels, ids);
}

MqPWCheckList::~MqPWCheckList() = default;

KxQCheckListItem* MqPWCheckList::ItemAt(int row) const
{
  // The cast holds as long as the top-level rows are made by SetItems. topLevelItem gives null for
  // a row out of range, so callers stay below topLevelItemCount.
  return static_cast<KxQCheckListItem*>(m_pListView->topLevelItem(row));
}

void MqPWCheckList::SetItems(const KxStringArray& labels, const KxIntArray& ids)
{
  // The same ids keep the rows together with their check marks, so a repeated refresh does not
  // wipe the user's choice.
  if (ids == m_aiIds) return;
  m_aiIds = ids;
  m_pListView->clear();
  // A label without an id gets -1: with three labels and two ids, the third row has the id -1.
  for (int i = 0; i < labels.GetCount(); i++)
    new KxQCheckListItem(m_pListView, KxQToQString(labels[i]), i < ids.GetCount() ? ids[i] : -1);
}

void MqPWCheckList::SetItemsWithID(int id, bool on)
{
  // Goes through all rows, as several may share an id.
  for (int row = 0; row < m_pListView->topLevelItemCount(); row++)
    if (ItemAt(row)->GetID() == id) ItemAt(row)->SetOnSilently(on);
}

void MqPWCheckList::CheckItem(int id)
{
  SetItemsWithID(id, true);
}

void MqPWCheckList::UncheckItem(int id)
{
  SetItemsWithID(id, false);
}

KxIntArray MqPWCheckList::GetCheckStates() const
{
  KxIntArray states;
  for (int row = 0; row < m_pListView->topLevelItemCount(); row++)
    states.Add(ItemAt(row)->IsOn() ? 1 : 0);
  return states;
}

void MqPWCheckList::SetIndeterminate(bool indeterminate)
{
  // Records the state; the check marks stay as they are.
  m_bIndeterminate = indeterminate;
}

void MqPWCheckList::SetAll(bool on)
{
  for (int row = 0; row < m_pListView->topLevelItemCount(); row++) ItemAt(row)->SetOnSilently(on);
}

void MqPWCheckList::slotToggle(KxQCheckListItem* item)
{
  // The other items go off silently, so listeners hear of the clicked item alone: with item 4 on,
  // ticking item 6 reports 6 as on and says nothing of 4. Unticking the item that is on leaves
  // none on.
  if (m_bExclusive) {
    for (int row = 0; row < m_pListView->topLevelItemCount(); row++)
      if (ItemAt(row) != item && ItemAt(row)->IsOn()) ItemAt(row)->SetOnSilently(false);
  }
  emit signalUpdateValue(item->GetID(), item->IsOn());
}

void MqPWCheckList::slotSelectAll(int state)
{
  // While the box is on, the list and both buttons are locked, so the user cannot untick a row.
  // Turning the box off unlocks them, leaves the items checked and sends no report.
  const bool all = state != 0;
  if (all) SetAll(true);
  m_pListView->setEnabled(!all);
  if (m_pAllButton) m_pAllButton->setEnabled(!all);
  if (m_pClearButton) m_pClearButton->setEnabled(!all);
  if (all) emit signalUpdateValue(-1, true);
}

void MqPWCheckList::slotCheckAll()
{
  SetAll(true);
  // One report with the id -1 stands for all rows, since SetAll is silent.
  emit signalUpdateValue(-1, true);
}

void MqPWCheckList::slotUnCheckAll()
{
  SetAll(false);
  emit signalUpdateValue(-1, false);
}
