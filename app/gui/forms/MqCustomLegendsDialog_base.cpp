/*
 * Builds the custom legends form and gives both of its lists one placeholder row.
 */
#include "MqCustomLegendsDialog_base.h"

#include <QStringList>
#include <QTreeWidget>

#include "MqFormSupport.h"

MqCustomLegendsDialog_base::MqCustomLegendsDialog_base(QWidget* parent, const char* name,
                                                       bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
  MqFormBegin(this, name, modal);
  setupUi(this);
  // During construction this runs the version in this class, not an override; a later language
  // event reaches the override through the filter MqFormFinish() installs.
  languageChange();
  MqFormFinish(this);
}

void MqCustomLegendsDialog_base::languageChange()
{
  retranslateUi(this);
  MqFormResetList(m_pListViewLegends, {tr("Column 1")}, tr("New Item"), 1);
  MqFormResetList(m_pListViewLevels, {tr("Column 1")}, tr("New Item"), 1);
}
