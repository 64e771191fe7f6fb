#include "MqAboutBox_base.h"

// Outside any namespace, as Qt's resource macro needs: the logo is compiled into the
// application library, which keeps it only when it is named.
static void MqInitAboutBoxResources()
{
  Q_INIT_RESOURCE(MqAboutBox);
}

MqAboutBox_base::MqAboutBox_base(QWidget* parent, const char* name, bool modal,
                                 Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
  MqInitAboutBoxResources();
  setObjectName(QString::fromLatin1(name ? name : "MqAboutBox_base"));
  setModal(modal);
  setupUi(this);
  languageChange();
  resize(QSize(388, 418).expandedTo(minimumSizeHint()));
}

MqAboutBox_base::~MqAboutBox_base() = default;

void MqAboutBox_base::languageChange()
{
  retranslateUi(this);
}

void MqAboutBox_base::init() {}

void MqAboutBox_base::destroy() {}
