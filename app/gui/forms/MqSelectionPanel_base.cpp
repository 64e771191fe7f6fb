/*
 * Builds the selection panel as an embeddable widget.
 */
#include "MqSelectionPanel_base.h"

#include "MqFormSupport.h"

MqSelectionPanel_base::MqSelectionPanel_base(QWidget* parent, const char* name,
                                             Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
  MqFormBegin(this, name);
  setupUi(this);
  languageChange();
  // The language filter installed here is a child of the panel, so Qt deletes it with the panel.
  MqFormFinish(this);
}

MqSelectionPanel_base::~MqSelectionPanel_base() = default;

void MqSelectionPanel_base::languageChange()
{
  retranslateUi(this);
}
