/*
 * Three property widgets that join a direct input with a "..." button opening a larger choice. The
 * colour widget holds its value in the colour well and keeps three number fields in step with it.
 * The two result widgets wrap an MqPWComboBox and use RunResultSelection for the button, then put
 * the chosen ID into the box. MqPWResultIDBrowse reads its list from a database by ID and may add
 * a section that depends on the result, while MqPWComboBrowse gets its items from the caller. Each
 * handler updates the stored or shown value before it emits, because receivers read it back.
 */
#include "MqPWBrowse.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxMath.h"
#include "KxQColorWell.h"
#include "KxQIntEdit.h"
#include "KxQString.h"
#include "KxQUtils.h"
#include "MqDataManager.h"
#include "MqDatabase.h"  // MqResultList
#include "MqGlobals.h"
#include "MqPWChoice.h"
#include "MqResultSelectionDialog.h"
#include "MqViewCase.h"

namespace {
QPushButton* BrowseButton(QWidget* owner)
{
  auto* button = new QPushButton(QStringLiteral("..."), owner);
  button->setMaximumWidth(20);
  return button;
}

// Runs the result selection at the widget's top-left corner; the chosen id, or false
// when the user cancelled.
bool RunResultSelection(QWidget* owner, int kind, int databaseID, int current,
                        const KxIntArray& offered, int* chosen)
{
  auto* dialog = new MqResultSelectionDialog(kind, databaseID, current, &offered, owner);
  dialog->move(owner->mapToGlobal(QPoint(0, 0)));
  // exec() blocks until the dialog is closed. The ID is read before the dialog is deleted and is
  // written even after a cancel, so callers must check the return value before they use it.
  const bool accepted = dialog->exec() == QDialog::Accepted;
  *chosen = dialog->GetSelectedResultId();
  delete dialog;
  return accepted;
}

// The result widgets offer scalar (0) and vector (1) results.
const KxDataResultInfoINPArray* BrowseResultList(const KxDatabaseMetaData* meta, int kind)
{
  // Other kinds give null, which the callers take as an empty list.
  return kind == 0 || kind == 1 ? MqResultList(meta, kind) : nullptr;
}
}  // namespace

// ---- MqPWColor

MqPWColor::MqPWColor(QWidget* parent, const char* name) : MqPWBase(parent, name)
{
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(3);
  grid->setColumnStretch(0, 10);
  m_pColorWell = new KxQColorWell(this, KxColor3ub(0, 0, 0));
  grid->addWidget(m_pColorWell, 0, 0);
  // Red, green and blue sit in columns 1 to 3, beside the well in the stretching column 0. Typing
  // only marks the widget edited; Return and focus loss lead to the overridden slots below.
  for (int i = 0; i < 3; i++) {
    m_apEdit[i] = new KxQIntEdit(this, false, 0, 0, 0);
    m_apEdit[i]->setMaximumWidth(35);
    grid->addWidget(m_apEdit[i], 0, i + 1);
    connect(m_apEdit[i], &KxQIntEdit::signalIntValueChanged, this,
            &MqPWColor::slotEditValueChanged);
    connect(m_apEdit[i], &QLineEdit::returnPressed, this, &MqPWColor::slotEditReturnPressed);
    WatchFocusLoss(m_apEdit[i]);
  }
  QPushButton* select = BrowseButton(this);
  grid->addWidget(select, 0, 4);
  // The well and the button no higher than the fields' row.
  const int height = sizeHint().height();
  if (height > 2) {
    m_pColorWell->setMaximumHeight(height - 2);
    select->setMaximumHeight(height);
  }
  // As from the fields: focus leaving the widget from the button commits typed numbers.
  WatchFocusLoss(select);
  connect(m_pColorWell, &KxQColorWell::signalColorChanged, this, &MqPWColor::slotColorWellChanged);
  connect(select, &QPushButton::clicked, this, &MqPWColor::slotSelectColorBtnClicked);
}

MqPWColor::~MqPWColor() = default;

void MqPWColor::Display(const KxColor3ub& color)
{
  // Well and fields are always set together here. The changed flag is left to the callers.
  m_pColorWell->SetColor(color);
  m_apEdit[0]->SetValue(color.r);
  m_apEdit[1]->SetValue(color.g);
  m_apEdit[2]->SetValue(color.b);
  for (KxQIntEdit* edit : m_apEdit) KxQShowTextWhole(edit);
}

KxColor3ub MqPWColor::GetEditColor() const
{
  unsigned char components[3];
  for (int i = 0; i < 3; i++) {
    int value = m_apEdit[i]->GetValue();
    // Limited before the cast: 300 becomes 255 and -5 becomes 0, while a bare cast would wrap 300
    // round to 44.
    KxClamp(value, 0, 255);
    components[i] = static_cast<unsigned char>(value);
  }
  return KxColor3ub(components[0], components[1], components[2]);
}

void MqPWColor::SetValue(unsigned char r, unsigned char g, unsigned char b)
{
  Display(KxColor3ub(r, g, b));
  // Cleared after Display, so that no edit mark set while the fields are being filled remains.
  m_bChanged = false;
}

KxColor3ub MqPWColor::GetValue() const
{
  // Typed numbers count only once a commit has passed them through Display into the well.
  return m_pColorWell->GetColor();
}

void MqPWColor::SetIndeterminate(bool indeterminate)
{
  m_bIndeterminate = indeterminate;
  // The grey goes into the well too, so GetValue returns (100, 100, 100) until another colour is
  // shown. Clearing the state leaves the shown colour alone.
  if (indeterminate) Display(KxColor3ub(100, 100, 100));
}

void MqPWColor::slotEditReturnPressed()
{
  if (!m_bChanged) return;
  // The well must have the typed colour before the signal, since GetValue reads it from there.
  Display(GetEditColor());
  EmitValueChanged();
}

void MqPWColor::slotEditLostFocus()
{
  if (!m_bChanged) return;
  Display(GetEditColor());
  // Going from the red to the green field updates the well but emits nothing; the commit waits
  // until the focus has left the whole widget. This works because the call is queued, so the focus
  // has already moved when it is tested, and the changed flag stays set for the later loss.
  if (!HasInnerFocus()) EmitValueChanged();
}

void MqPWColor::slotColorWellChanged()
{
  Display(m_pColorWell->GetColor());
  // Marked after Display, so the widget counts as edited when the receivers run. A picked colour
  // is complete and is emitted at once, without waiting for a focus loss.
  MarkEdited();
  EmitValueChanged();
}

void MqPWColor::slotSelectColorBtnClicked()
{
  // A false return ends here, with colour and flags as they were.
  if (!m_pColorWell->PickColor()) return;
  slotColorWellChanged();
}

// ---- MqPWResultIDBrowse

MqPWResultIDBrowse::MqPWResultIDBrowse(QWidget* parent, const QString&, bool withSection,
                                       const char* name)
    : MqPWBase(parent, name)
{
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  m_pResults = new MqPWComboBox(this);
  grid->addWidget(m_pResults, 0, 0);
  QPushButton* browse = BrowseButton(this);
  grid->addWidget(browse, 0, 1);
  // The inner box is a property widget itself. Its signal is caught here and sent on with this
  // widget as the sender, so listeners deal with the outer widget only.
  connect(m_pResults, &MqPWBase::signalWidgetValueChanged, this,
          &MqPWResultIDBrowse::slotActivatedResults);
  // The other methods test m_pSection for null and leave out the section handling when this row
  // was not made.
  if (withSection) {
    auto* row = new QGridLayout;
    row->addWidget(new QLabel(tr("Section:"), this), 0, 0);
    m_pSection = new MqPWComboBox(this);
    row->addWidget(m_pSection, 0, 1);
    row->setColumnStretch(0, 1);
    row->setColumnStretch(1, 3);
    grid->addLayout(row, 1, 0);
    connect(m_pSection, &MqPWBase::signalWidgetValueChanged, this,
            &MqPWResultIDBrowse::slotActivatedSection);
  }
  connect(browse, &QPushButton::clicked, this, &MqPWResultIDBrowse::slotBrowse);
}

MqPWResultIDBrowse::~MqPWResultIDBrowse() = default;

KxDatabase* MqPWResultIDBrowse::GetOpenDatabase() const
{
  // A negative ID means that no database is set, and the manager is then not asked.
  MqDataManager* manager = m_iDatabaseID >= 0 ? MqGetDataManager() : nullptr;
  return manager ? manager->GetDatabase(m_iDatabaseID) : nullptr;
}

const KxDataResultInfo* MqPWResultIDBrowse::FindResult(const KxDatabase* database,
                                                       int resultID) const
{
  const KxDatabaseMetaData* meta = database->GetMetaData();
  const KxDataResultInfoINPArray* list = BrowseResultList(meta, m_iResultKind);
  for (int i = 0; list && i < list->GetSize(); i++)
    if (list->GetAt(i) && list->GetAt(i)->GetID() == resultID) return list->GetAt(i);
  return nullptr;
}

bool MqPWResultIDBrowse::UpdateComboBoxes()
{
  KxDatabase* database = GetOpenDatabase();
  if (!database) return false;
  const KxDatabaseMetaData* meta = database->GetMetaData();
  const KxDataResultInfoINPArray* list = BrowseResultList(meta, m_iResultKind);
  const int count = list ? list->GetSize() : 0;
  // An open database without results of this kind is no failure: the box is emptied, the value
  // becomes (-1, -1) and the call succeeds.
  if (count == 0) {
    m_pResults->Clear();
    m_value = KxIntCoord2D(-1, -1);
    return true;
  }
  // Made before the lists are cleared, so that a failure leaves them as they were.
  KxStringArray labels;
  KxIntArray values;
  // One place more than the results, for the "None" entry at the head.
  if (!labels.Alloc(count + 1) || !values.Alloc(count + 1))
    return KxReportAllocError("MqPWResultIDBrowse::UpdateComboBoxes()", "MqPWResultIDBrowse",
                              __LINE__);
  labels.Add(KxQToKxString(tr("None")));
  // -1 is the ID of no result; UpdateSections relies on it being negative.
  values.Add(-1);
  for (int i = 0; i < count; i++) {
    const KxDataResultInfo* info = list->GetAt(i);
    if (!info || info->m_bGroup) continue;
    // A filter of 99 lets every mapping type through; any other value keeps only the results of
    // exactly that type. Groups have been dropped before.
    if (m_iResultFilter != 99 && info->m_mappingType != m_iResultFilter) continue;
    labels.Add(info->GetName());
    values.Add(info->GetID());
  }
  m_pResults->Clear();
  m_pResults->SetItems(labels, values);
  // The sections follow the result the refilled box reports now.
  if (m_pSection) UpdateSections();
  return true;
}

void MqPWResultIDBrowse::UpdateSections()
{
  if (!m_pSection) return;
  KxDatabase* database = GetOpenDatabase();
  if (!database) return;
  // Cleared only after the database was found; with none open the box keeps its entries.
  m_pSection->Clear();
  const KxDataResultInfo* info =
      m_pResults->GetValue() < 0 ? nullptr : FindResult(database, m_pResults->GetValue());
  // "None", an unknown result and a result without sections all end here, with the box disabled
  // and -1 as the section.
  if (!info || info->m_aiResultSectionIDs.GetCount() == 0) {
    m_pSection->setEnabled(false);
    m_value.second = -1;
    return;
  }
  m_pSection->setEnabled(true);
  const KxDatabaseMetaData* meta = database->GetMetaData();
  KxStringArray labels;
  KxIntArray ids;
  for (int i = 0; i < info->m_aiResultSectionIDs.GetCount(); i++) {
    const int id = info->m_aiResultSectionIDs[i];
    // The number serves as the label until a section with this ID turns up in the meta data; an ID
    // 7 without an entry is shown as "7".
    KxString label = KxString::Formatted(u"%d", id);
    for (int k = 0; meta && k < meta->m_apResultSectionInfo.GetSize(); k++) {
      const KxDataResultSectionInfo* section = meta->m_apResultSectionInfo.GetAt(k);
      if (section && section->GetID() == id) label = section->GetName();
    }
    labels.Add(label);
    ids.Add(id);
  }
  // A section the new result also has stays chosen, otherwise its first is taken: with 3 stored
  // and sections 5 and 6 offered, 5 is chosen. The count test above ensures that ids[0] exists.
  if (ids.Find(m_value.second) < 0) m_value.second = ids[0];
  m_pSection->SetItems(labels, ids);
  m_pSection->SetValue(m_value.second);
}

void MqPWResultIDBrowse::SetValue(int resultID, int sectionID)
{
  // Stored and shown before UpdateSections, which reads the result from the box and the wanted
  // section from m_value, and may replace that section by one the result has.
  m_value = KxIntCoord2D(resultID, sectionID);
  m_pResults->SetValue(resultID);
  if (m_pSection) UpdateSections();
}

// A mixed selection changes neither the flag nor what the boxes show.
void MqPWResultIDBrowse::SetIndeterminate(bool) {}

void MqPWResultIDBrowse::slotActivatedResults()
{
  m_value.first = m_pResults->GetValue();
  // The section is settled before the signal, so receivers see a result and a section that belong
  // together.
  if (m_pSection) UpdateSections();
  EmitValueChanged();
}

void MqPWResultIDBrowse::slotActivatedSection()
{
  m_value.second = m_pSection->GetValue();
  EmitValueChanged();
}

void MqPWResultIDBrowse::slotBrowse()
{
  int chosen = -1;
  // The dialog is offered the IDs now in the box, so the result filter holds there too. A cancel
  // changes nothing.
  if (!RunResultSelection(this, m_iResultKind, m_iDatabaseID, m_value.first,
                          m_pResults->GetValues(), &chosen))
    return;
  m_pResults->SetValue(chosen);
  // Called directly, so that a result from the dialog takes the same path as one chosen in the
  // box.
  slotActivatedResults();
}

// ---- MqPWComboBrowse

MqPWComboBrowse::MqPWComboBrowse(QWidget* parent, const QString&, int resultKind, const char* name)
    : MqPWBase(parent, name), m_iResultKind(resultKind)
{
  auto* grid = new QGridLayout(this);
  m_pCombo = new MqPWComboBox(this);
  grid->addWidget(m_pCombo, 0, 0);
  QPushButton* browse = BrowseButton(this);
  grid->addWidget(browse, 0, 1);
  connect(m_pCombo, &MqPWBase::signalWidgetValueChanged, this, &MqPWComboBrowse::slotActivated);
  connect(browse, &QPushButton::clicked, this, &MqPWComboBrowse::slotBrowse);
}

MqPWComboBrowse::~MqPWComboBrowse() = default;

void MqPWComboBrowse::SetValue(int value)
{
  m_pCombo->SetValue(value);
}

int MqPWComboBrowse::GetValue() const
{
  return m_pCombo->GetValue();
}

void MqPWComboBrowse::SetItems(const KxStringArray& labels, const KxIntArray& ids)
{
  // The IDs alone decide: the same IDs with other labels leave the box as it is. The stored copy
  // is also what slotBrowse offers.
  if (ids == m_aiIds) return;
  m_aiIds = ids;
  m_pCombo->SetItems(labels, ids);
}

void MqPWComboBrowse::ShowText(const QString& text)
{
  m_pCombo->ShowText(text);
}

void MqPWComboBrowse::SetIndeterminate(bool indeterminate)
{
  // The outer flag and the box are set together, so that IsIndeterminate agrees with what is
  // shown.
  m_bIndeterminate = indeterminate;
  m_pCombo->SetIndeterminate(indeterminate);
}

void MqPWComboBrowse::slotActivated()
{
  // This widget reports a choice through signalStateChanged with the ID, not through the base's
  // signalWidgetValueChanged, so listeners must connect to the former.
  emit signalStateChanged(m_pCombo->GetValue());
}

void MqPWComboBrowse::slotBrowse()
{
  // The dialog lists the results of a database: the one the active view case shows.
  MqViewCase* viewCase = MqGetActiveViewCase();
  KxDatabase* database = viewCase ? viewCase->GetDatabase() : nullptr;
  int chosen = -1;
  // Without an active case or database the dialog still runs, with -1 as the database ID.
  if (!RunResultSelection(this, m_iResultKind, database ? database->GetID() : -1,
                          m_pCombo->GetValue(), m_aiIds, &chosen))
    return;
  // The box is set first, so GetValue already gives the chosen ID when the signal arrives.
  m_pCombo->SetValue(chosen);
  emit signalStateChanged(chosen);
}
