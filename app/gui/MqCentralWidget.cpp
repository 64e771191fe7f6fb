#include "MqCentralWidget.h"

#include <QDockWidget>
#include <QLayout>

#include "MqViewports.h"

MqCentralWidget::MqCentralWidget(QWidget* parent, const char* name)
    : QMainWindow(parent, Qt::Widget)
{
  setObjectName(QString::fromLatin1(name));
  // A main window is made a window of its own: this one is a plain child.
  setWindowFlags(Qt::Widget);
  // Docks of the area stack one above the other, the last added lowest.
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
  m_pViewports = new MqViewports(this);
  m_pViewports->setObjectName(QStringLiteral("m_pViewports"));
  setCentralWidget(m_pViewports);
}

MqCentralWidget::~MqCentralWidget() = default;

void MqCentralWidget::showEvent(QShowEvent* event)
{
  QMainWindow::showEvent(event);
  if (layout()) layout()->activate();
}

void MqCentralWidget::AddBottomDock(QDockWidget* dock)
{
  addDockWidget(Qt::BottomDockWidgetArea, dock, Qt::Vertical);
}
