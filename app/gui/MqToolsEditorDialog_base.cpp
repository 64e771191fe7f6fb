/*
 * Builds the form of the tools editor and renews its texts when the application's language
 * changes.
 */
#include "MqToolsEditorDialog_base.h"

#include <QEvent>

MqToolsEditorDialog_base::MqToolsEditorDialog_base(QWidget* parent, const char* name, bool modal,
                                                   Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
  if (name) setObjectName(QString::fromLatin1(name));
  setModal(modal);
  setupUi(this);
  // minimumSizeHint() can count the form's widgets only after setupUi(), so the resize comes last.
  resize(QSize(402, 400).expandedTo(minimumSizeHint()));
}

MqToolsEditorDialog_base::~MqToolsEditorDialog_base() = default;

void MqToolsEditorDialog_base::languageChange()
{
  retranslateUi(this);
}

void MqToolsEditorDialog_base::changeEvent(QEvent* event)
{
  if (event->type() == QEvent::LanguageChange) languageChange();
  QDialog::changeEvent(event);
}
