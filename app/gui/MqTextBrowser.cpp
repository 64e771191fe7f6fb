#include "MqTextBrowser.h"

MqTextBrowser::MqTextBrowser(QWidget* parent, const char* name) : QTextBrowser(parent)
{
  if (name) setObjectName(QString::fromLatin1(name));
  // A page's links name items of the model, not documents to load.
  setOpenLinks(false);
}

MqTextBrowser::~MqTextBrowser() = default;
