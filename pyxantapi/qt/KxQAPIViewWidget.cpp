#include "KxQAPIViewWidget.h"

#include <QPainter>

#include "KxView.h"

KxQAPIViewWidget::KxQAPIViewWidget(QWidget* parent) : QWidget(parent) {}

KxQAPIViewWidget::~KxQAPIViewWidget() = default;

bool KxQAPIViewWidget::SetView(KxView* view)
{
  m_pView = view;
  if (m_pView) m_pView->SetViewport(0, 0, width(), height());
  update();
  return true;
}

void KxQAPIViewWidget::paintEvent(QPaintEvent*)
{
  if (m_pView) return;
  QPainter painter(this);
  painter.fillRect(rect(), QColor(128, 128, 128));
}

void KxQAPIViewWidget::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  if (m_pView) m_pView->SetViewport(0, 0, width(), height());
}
