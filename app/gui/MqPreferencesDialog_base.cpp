#include "MqPreferencesDialog_base.h"

#include <QEvent>

// The reset picture lives in a resource file of the application library; a static
// library keeps it only when someone names it.
static void InitPreferencesResources()
{
  Q_INIT_RESOURCE(MqPreferencesDialog);
}

MqPreferencesDialog_base::MqPreferencesDialog_base(QWidget* parent, const char* name, bool modal,
                                                   Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
  InitPreferencesResources();
  if (name) setObjectName(QString::fromLatin1(name));
  setModal(modal);
  setupUi(this);
  resize(QSize(721, 650).expandedTo(minimumSizeHint()));
}

MqPreferencesDialog_base::~MqPreferencesDialog_base() = default;

void MqPreferencesDialog_base::languageChange()
{
  retranslateUi(this);
}

void MqPreferencesDialog_base::changeEvent(QEvent* event)
{
  if (event->type() == QEvent::LanguageChange) languageChange();
  QDialog::changeEvent(event);
}
