/*
 * Turns the typed number into one of four selection calls, by node or element and by ID or index,
 * on the command handler's selection module. Both find buttons lead to Find, which parses the
 * fields afresh and returns the call's result.
 */
#include "MqFindItemDialog.h"

#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <climits>

#include "MqCMSelection.h"
#include "MqCommandHandler.h"
#include "MqGlobals.h"

MqFindItemDialog::MqFindItemDialog(QWidget* parent, const char* name, bool modal,
                                   Qt::WindowFlags flags)
    : MqFindItemDialog_base(parent, name, modal, flags)
{
  // The line edit is the validator's parent and deletes it.
  m_pEditItemIDIndex->setValidator(new QIntValidator(m_pEditItemIDIndex));
  m_pEditPartIDIndex->setValidator(new QIntValidator(m_pEditPartIDIndex));
  connect(m_pEditItemIDIndex, &QLineEdit::textChanged, this, &MqFindItemDialog::slotEnableDisable);
  connect(m_pBtnFindNode, &QPushButton::clicked, this, &MqFindItemDialog::slotFindNode);
  connect(m_pBtnFindElement, &QPushButton::clicked, this, &MqFindItemDialog::slotFindElement);
  connect(m_pBtnClose, &QPushButton::clicked, this, &QDialog::close);
}

MqFindItemDialog::~MqFindItemDialog() = default;

void MqFindItemDialog::slotEnableDisable()
{
  bool ok = false;
  // The validator lets unfinished input such as a lone minus sign stand, so the text is parsed
  // here; a number beyond the int range fails too.
  m_pEditItemIDIndex->text().trimmed().toInt(&ok);
  m_pBtnFindNode->setEnabled(ok);
  m_pBtnFindElement->setEnabled(ok);
}

void MqFindItemDialog::slotFindNode()
{
  Find(false);
}

void MqFindItemDialog::slotFindElement()
{
  Find(true);
}

int MqFindItemDialog::Find(bool element)
{
  MqCommandHandler* handler = MqGetCommandHandler();
  bool ok = false;
  const int number = m_pEditItemIDIndex->text().trimmed().toInt(&ok);
  if (!handler || !ok) return 0;
  bool partGiven = false;
  int part = m_pEditPartIDIndex->text().trimmed().toInt(&partGiven);
  // An empty or unparsable part field becomes -1, the same value as a typed -1.
  if (!partGiven) part = -1;
  MqCMSelection& selection = handler->GetSelectionModule();
  if (m_pRadioID->isChecked())
    return element ? selection.SelectElementByID(number, part)
                   : selection.SelectNodeByID(number, part);
  // Indices are typed from 1; the least integer has no index below it.
  const int index = number == INT_MIN ? INT_MIN : number - 1;
  // A typed 1 arrives as index 0; a typed 0 becomes -1 and is left to the selection module.
  return element ? selection.SelectElementByIndex(index, part)
                 : selection.SelectNodeByIndex(index, part);
}
