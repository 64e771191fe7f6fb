/*
 * Sets up the folds form on a plain dialog and retranslates it on a language change.
 */
#include "MqTrFoldsPreferencesDialog_base.h"

#include <QEvent>

MqTrFoldsPreferencesDialog_base::MqTrFoldsPreferencesDialog_base(QWidget* parent, const char* name,
                                                                 bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
  // A name given here survives setupUi(), which names the dialog after the form only when it has
  // no name yet.
  if (name) setObjectName(QString::fromLatin1(name));
  setModal(modal);
  setupUi(this);
  resize(QSize(342, 363).expandedTo(minimumSizeHint()));
}

MqTrFoldsPreferencesDialog_base::~MqTrFoldsPreferencesDialog_base() = default;

void MqTrFoldsPreferencesDialog_base::languageChange()
{
  retranslateUi(this);
}

void MqTrFoldsPreferencesDialog_base::changeEvent(QEvent* event)
{
  if (event->type() == QEvent::LanguageChange) languageChange();
  QDialog::changeEvent(event);
}
