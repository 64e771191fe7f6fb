#include "MqFormSupport.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QLayout>
#include <QStringList>
#include <QTreeWidget>
#include <QtGlobal>

namespace {
// Forwards the language-change event of a form to its virtual slot, so that a dialog class
// that overrides languageChange() is retranslated as a whole.
class MqFormLanguageFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (event->type() == QEvent::LanguageChange && watched == parent())
      QMetaObject::invokeMethod(watched, "languageChange", Qt::DirectConnection);
    return false;
  }
};
}  // namespace

void MqFormBegin(QDialog* form, const char* name, bool modal)
{
  if (name && *name) form->setObjectName(QString::fromUtf8(name));
  form->setModal(modal);
}

void MqFormBegin(QWidget* form, const char* name)
{
  if (name && *name) form->setObjectName(QString::fromUtf8(name));
}

void MqFormFinish(QWidget* form)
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
  form->installEventFilter(new MqFormLanguageFilter(form));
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
