/*
 * Lets the user tick which items are copied from one view to another. The caller hands in a
 * selection, which is stored and shown in the check boxes, and reads the result back from the
 * boxes. The stored selection is not changed by the user's clicks, so Reset can show it again. All
 * transfers go by item index through GetBox, which ties each index to its box.
 */
#include "MqViewItemsDialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>

#include "MqDocInfo.h"

MqViewItemsDialog::MqViewItemsDialog(QWidget* parent, const char* name, bool modal,
                                     Qt::WindowFlags flags)
    : MqViewItemsDialog_base(parent, name, modal, flags)
{
  connect(m_pCheckAllBtn, &QPushButton::clicked, this, &MqViewItemsDialog::slotCheckAll);
  connect(m_pClearAllBtn, &QPushButton::clicked, this, &MqViewItemsDialog::slotClearAll);
  connect(m_pResetBtn, &QPushButton::clicked, this, &MqViewItemsDialog::slotReset);
  connect(m_pOkBtn, &QPushButton::clicked, this, &MqViewItemsDialog::slotOk);
  connect(m_pCancelBtn, &QPushButton::clicked, this, &MqViewItemsDialog::slotCancel);
  // Gives Reset a defined selection to return to before SetViewItems is called. The boxes
  // themselves are not touched here.
  m_items.SetAll(false);
}

MqViewItemsDialog::~MqViewItemsDialog() = default;

QCheckBox* MqViewItemsDialog::GetBox(int index) const
{
  // The position in this array is the item index, so the order must agree with
  // MqCopyViewItems::GetItem; swapping two entries would silently copy the wrong items. The loops
  // in this class use the result without a null test, which holds because they stay below
  // kMqNumCopyViewItems.
  QCheckBox* const boxes[kMqNumCopyViewItems] = {
      m_pViewSettingsComboBox,     m_pNavigationComboBox,      m_pAnimationComboBox,
      m_pCaseSettingsComboBox,     m_pResultSelectionComboBox, m_pResultSettingsComboBox,
      m_pSetAttributesComboBox,    m_pPartAttributesComboBox,  m_pCutPlanePlacementComboBox,
      m_pCutPlaneSettingsComboBox, m_pIsoSurfacesComboBox,     m_pIsoVolumesComboBox,
      m_pParticleTracesComboBox,   m_pAnnotationsComboBox};
  return index >= 0 && index < kMqNumCopyViewItems ? boxes[index] : nullptr;
}

void MqViewItemsDialog::SetViewItems(const MqCopyViewItems& items)
{
  m_items = items;
  ShowViewItems();
}

bool MqViewItemsDialog::GetViewItems(MqCopyViewItems* items) const
{
  if (!items) return false;
  // Reads the boxes, not m_items, so the caller gets the current ticks whether or not the dialog
  // was accepted. The caller should check the dialog's result first.
  for (int i = 0; i < kMqNumCopyViewItems; i++) *items->GetItem(i) = GetBox(i)->isChecked();
  return true;
}

void MqViewItemsDialog::ShowViewItems()
{
  for (int i = 0; i < kMqNumCopyViewItems; i++) GetBox(i)->setChecked(*m_items.GetItem(i));
}

void MqViewItemsDialog::slotCheckAll()
{
  for (int i = 0; i < kMqNumCopyViewItems; i++) GetBox(i)->setChecked(true);
}

void MqViewItemsDialog::slotClearAll()
{
  for (int i = 0; i < kMqNumCopyViewItems; i++) GetBox(i)->setChecked(false);
}

void MqViewItemsDialog::slotReset()
{
  ShowViewItems();
}

void MqViewItemsDialog::slotOk()
{
  // Accepting does not store the ticks in m_items: if the dialog is shown again, Reset still
  // returns to the last selection given to SetViewItems.
  accept();
}

void MqViewItemsDialog::slotCancel()
{
  reject();
}

bool MqViewItemsDialog::FillDocInfo(MqDocInfo* info)
{
  if (!info) return false;
  info->SetData(this);
  info->SetText(QStringLiteral("copyviewitems"));
  info->SetName(QStringLiteral("Copy View Items Dialog:"));
  info->SetDescription(
      tr("This dialog allows the user to copy view\nitems/settings from one view "
         "to another\n"));
  // QT_TR_NOOP only marks the literals for translation; the tr call in the loop below looks them
  // up at run time. The order of the rows sets the order of the help entries and is independent of
  // the item indices.
  const struct {
    QAbstractButton* widget;
    const char* description;
  } options[] = {
      {m_pViewSettingsComboBox, QT_TR_NOOP("Copy view settings on/off.")},
      {m_pAnimationComboBox, QT_TR_NOOP("Copy animation settings on/off.")},
      {m_pCaseSettingsComboBox, QT_TR_NOOP("Copy case settings on/off.")},
      {m_pResultSelectionComboBox, QT_TR_NOOP("Copy result selection on/off.")},
      {m_pResultSettingsComboBox, QT_TR_NOOP("Copy result settings on/off.")},
      {m_pSetAttributesComboBox, QT_TR_NOOP("Copy set attributes on/off.")},
      {m_pPartAttributesComboBox, QT_TR_NOOP("Copy parth attributes on/off.")},
      {m_pCutPlanePlacementComboBox, QT_TR_NOOP("Copy cutplane placement on/off.")},
      {m_pCutPlaneSettingsComboBox, QT_TR_NOOP("Copy cutplane settings on/off.")},
      {m_pIsoSurfacesComboBox, QT_TR_NOOP("Copy iso-surfaces settings on/off.")},
      {m_pIsoVolumesComboBox, QT_TR_NOOP("Copy iso-volumes settings on/off.")},
      {m_pParticleTracesComboBox, QT_TR_NOOP("Copy particletraces on/off.")},
      {m_pAnnotationsComboBox, QT_TR_NOOP("Copy annotations settings on/off.")},
  };
  const struct {
    QAbstractButton* widget;
    const char* description;
  } buttons[] = {
      {m_pCheckAllBtn, QT_TR_NOOP("Check all settings")},
      {m_pClearAllBtn, QT_TR_NOOP("Clear all settigns")},
      {m_pResetBtn, QT_TR_NOOP("Reset to stored settigns")},
      {m_pOkBtn, QT_TR_NOOP("Apply current settings and close dialog.")},
      {m_pCancelBtn, QT_TR_NOOP("Discard changes and close dialog.")},
  };
  MqDocInfo group;
  group.SetName(m_pOptionsGroupBox->title());
  for (const auto& entry : options)
    group.AddInfo(MqDocInfo(entry.widget->text(), tr(entry.description)));
  info->AddInfo(group);
  MqDocInfo buttonGroup;
  buttonGroup.SetName(tr("Buttons"));
  for (const auto& entry : buttons)
    buttonGroup.AddInfo(MqDocInfo(entry.widget->text(), tr(entry.description)));
  info->AddInfo(buttonGroup);
  return true;
}
