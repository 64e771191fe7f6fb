#include "MqFormSupport.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QLayout>
#include <QStringList>
#include <QTreeWidget>
#include <QtGlobal>

void MqFormBegin(QDialog* form, const char* name, bool modal)
{
  if (name && *name) form->setObjectName(QString::fromUtf8(name));
  form->setModal(modal);
}

void MqFormFinish(QDialog* form)
{
  for (QGroupBox* group : form->findChildren<QGroupBox*>()) {
    QLayout* column = group->layout();
    if (!column) continue;
    for (int i = 0; i < column->count(); ++i) {
      if (QLayout* inner = column->itemAt(i)->layout()) inner->setAlignment(Qt::AlignTop);
    }
  }
  // Generated button groups number their buttons -2, -3, ...; the dialog classes read the
  // ids the buttons had in the order they were inserted.
  for (QButtonGroup* buttons :
       form->findChildren<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly)) {
    const QList<QAbstractButton*> list = buttons->buttons();
    for (int id = 0; id < list.size(); ++id) buttons->setId(list[id], id);
  }
  form->resize(form->size().expandedTo(form->minimumSizeHint()));
}

void MqFormResetList(QTreeWidget* list, const QStringList& headers, const QString& text, int count)
{
  list->clear();
  list->setHeaderLabels(headers);
  for (int i = 0; i < count; ++i) {
    QTreeWidgetItem* item = new QTreeWidgetItem(list);
    item->setText(0, text);
  }
}

void MqFormNotImplemented(const char* slot)
{
  qWarning("%s: Not implemented yet", slot);
}
