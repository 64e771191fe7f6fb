/*
 * Keeps a range and its limits in four line edits and derives the OK button's state from their
 * text. Values set by code are validated by the setters themselves, while typing in From or To
 * reaches the same check through textChanged. Since the check reads all four fields again, the
 * setters may be called in any order and the last call settles the state.
 */
#include "MqSelectRangeDialog.h"

#include <QLineEdit>
#include <QPushButton>

#include "KxMath.h"
#include "KxQString.h"

namespace {

void mqsrd_Write(QLineEdit* edit, float value)
{
  // Writing here and toFloat in the reader both use the C locale, so the text reads back under any
  // user locale. Six decimals limit the precision: 0.12345678 comes back as 0.123457.
  edit->setText(QString::number(double(value), 'f', 6));
}

float mqsrd_Read(const QLineEdit* edit, bool* ok)
{
  bool parsed = false;
  const float value = edit->text().toFloat(&parsed);
  if (ok) *ok = parsed;
  return parsed ? value : 0.0f;
}

}  // namespace

MqSelectRangeDialog::MqSelectRangeDialog(QWidget* parent, const char* name, bool modal,
                                         Qt::WindowFlags flags)
    : MqSelectRangeDialog_base(parent, name, modal, flags)
{
  m_pToFromGroupBox->setTitle(tr("Select Region"));
  SetMin(0.0f);
  SetMax(100.0f);
  SetFrom(0.0f);
  SetTo(100.0f);
  connect(m_pFromEdit, &QLineEdit::textChanged, this,
          QOverload<const QString&>::of(&MqSelectRangeDialog::slotValidateFromTo));
  connect(m_pToEdit, &QLineEdit::textChanged, this,
          QOverload<const QString&>::of(&MqSelectRangeDialog::slotValidateFromTo));
  connect(m_pCancelBtn, &QPushButton::clicked, this, &MqSelectRangeDialog::slotCancelBtn);
  connect(m_pOkBtn, &QPushButton::clicked, this, &MqSelectRangeDialog::slotOkBtn);
}

MqSelectRangeDialog::~MqSelectRangeDialog() = default;

void MqSelectRangeDialog::SetTitle(const KxString& title)
{
  m_pToFromGroupBox->setTitle(KxQToQString(title));
}

void MqSelectRangeDialog::SetMin(float value)
{
  mqsrd_Write(m_pMinEdit, value);
  // The limit fields have no textChanged connection, so this call is what updates OK after a limit
  // changes.
  slotValidateFromTo();
}

void MqSelectRangeDialog::SetMax(float value)
{
  mqsrd_Write(m_pMaxEdit, value);
  slotValidateFromTo();
}

void MqSelectRangeDialog::SetFrom(float value)
{
  mqsrd_Write(m_pFromEdit, value);
  slotValidateFromTo();
}

void MqSelectRangeDialog::SetTo(float value)
{
  mqsrd_Write(m_pToEdit, value);
  slotValidateFromTo();
}

float MqSelectRangeDialog::GetMin(bool* ok) const
{
  return mqsrd_Read(m_pMinEdit, ok);
}

float MqSelectRangeDialog::GetMax(bool* ok) const
{
  return mqsrd_Read(m_pMaxEdit, ok);
}

float MqSelectRangeDialog::GetFrom(bool* ok) const
{
  return mqsrd_Read(m_pFromEdit, ok);
}

float MqSelectRangeDialog::GetTo(bool* ok) const
{
  return mqsrd_Read(m_pToEdit, ok);
}

void MqSelectRangeDialog::slotValidateFromTo()
{
  bool okMin = false, okMax = false, okFrom = false, okTo = false;
  const float minimum = GetMin(&okMin);
  const float maximum = GetMax(&okMax);
  const float from = GetFrom(&okFrom);
  const float to = GetTo(&okTo);
  // The parse flags are needed because an unreadable field reads as 0: an empty From with To at
  // 100 would otherwise pass. With limits 0 and 100, the range 0 to 100 passes, 20 to 20 fails on
  // KxFloatEqual and 90 to 110 fails on the maximum.
  const bool valid = okMin && okMax && okFrom && okTo && from <= to && minimum <= from &&
                     maximum >= to && !KxFloatEqual(from, to);
  m_pOkBtn->setEnabled(valid);
}

void MqSelectRangeDialog::slotValidateFromTo(const QString&)
{
  slotValidateFromTo();
}

void MqSelectRangeDialog::slotCancelBtn()
{
  close();
}

void MqSelectRangeDialog::slotOkBtn()
{
  accept();
}
