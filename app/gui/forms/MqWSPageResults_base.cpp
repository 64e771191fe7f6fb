/*
 * Builds the results page and supplies default slots that only warn, so a derived page can replace
 * each one it handles.
 */
#include "MqWSPageResults_base.h"

#include "MqFormSupport.h"

MqWSPageResults_base::MqWSPageResults_base(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
  MqFormBegin(this, name);
  setupUi(this);
  languageChange();
  MqFormFinish(this);
}

MqWSPageResults_base::~MqWSPageResults_base() = default;

void MqWSPageResults_base::languageChange()
{
  retranslateUi(this);
}

void MqWSPageResults_base::slotChangedLoadCase(int)
{
  // An override should not call this version, which changes nothing and only warns. The handler
  // main() installs drops Qt messages, so the warning stays unseen while that handler is in place.
  MqFormNotImplemented("MqWSPageResults_base::slotChangedLoadCase(int)");
}

void MqWSPageResults_base::slotChangedOccurrence(int)
{
  MqFormNotImplemented("MqWSPageResults_base::slotChangedOccurrence(int)");
}

void MqWSPageResults_base::slotChangedResultSection(int)
{
  MqFormNotImplemented("MqWSPageResults_base::slotChangedResultSection(int)");
}

void MqWSPageResults_base::slotChangedSlider(int)
{
  MqFormNotImplemented("MqWSPageResults_base::slotChangedSlider(int)");
}

void MqWSPageResults_base::slotChangedSpinBox(int)
{
  MqFormNotImplemented("MqWSPageResults_base::slotChangedSpinBox(int)");
}
