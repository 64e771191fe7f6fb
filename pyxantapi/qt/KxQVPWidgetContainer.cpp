/*
 * Draws a frame whose line shows whether the view inside is the current one. The view widget
 * pointer comes from SetViewWidget or from child events, and GetView reaches the view through it.
 * UpdateActiveState asks that view and hands the answer to SetActive, which stores it and
 * recolours the palette's WindowText, the colour a plain frame is drawn in. Border width and
 * active state are remembered even while highlighting is off.
 */
#include "KxQVPWidgetContainer.h"

#include <QChildEvent>
#include <QHBoxLayout>

#include "KxQAPIViewWidget.h"
#include "KxView.h"

KxQVPWidgetContainer::KxQVPWidgetContainer(QWidget* parent, const char* name) : QFrame(parent)
{
  if (name) setObjectName(QString::fromLatin1(name));
  // The view widget paints every pixel itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(m_bHighlightEnabled ? m_iBorderWidth : 0);
  setMidLineWidth(0);
  QPalette frame = palette();
  frame.setColor(QPalette::WindowText, m_inactiveColor);
  setPalette(frame);
}

KxQVPWidgetContainer::~KxQVPWidgetContainer() = default;

void KxQVPWidgetContainer::SetViewWidget(KxQAPIViewWidget* widget)
{
  if (widget && widget->parentWidget() != this) widget->setParent(this);
  if (widget && layout()->indexOf(widget) < 0) layout()->addWidget(widget);
  // Null only clears the pointer: the former widget stays a child and keeps its place in the row.
  m_pViewWidget = widget;
}

KxView* KxQVPWidgetContainer::GetView() const
{
  return m_pViewWidget ? m_pViewWidget->GetView() : nullptr;
}

void KxQVPWidgetContainer::childEvent(QChildEvent* event)
{
  QFrame::childEvent(event);
  QObject* child = event->child();
  if (!child || !child->isWidgetType()) return;
  if (event->type() == QEvent::ChildPolished) {
    // By now the child is fully made, so the cast can tell a view widget.
    if (auto* view = qobject_cast<KxQAPIViewWidget*>(child)) m_pViewWidget = view;
  } else if (event->type() == QEvent::ChildRemoved) {
    m_pViewWidget = nullptr;
  }
}

void KxQVPWidgetContainer::SetBorderWidth(int width)
{
  if (width == m_iBorderWidth) return;
  m_iBorderWidth = width;
  // With highlighting off the drawn width stays 0, and SetHighlightEnabled applies the stored one
  // later.
  if (m_bHighlightEnabled && lineWidth() != width) setLineWidth(width);
}

void KxQVPWidgetContainer::SetHighlightEnabled(bool enabled)
{
  if (enabled == m_bHighlightEnabled) return;
  m_bHighlightEnabled = enabled;
  if (m_iBorderWidth == 0) return;
  if (enabled) {
    if (lineWidth() != m_iBorderWidth) setLineWidth(m_iBorderWidth);
    // Forced, because SetActive may have stored this same state earlier without colouring the
    // frame.
    SetActive(m_bActive, true);
  } else if (lineWidth() != 0) {
    setLineWidth(0);
  }
}

void KxQVPWidgetContainer::SetActive(bool active, bool force)
{
  if (!force && active == m_bActive) return;
  m_bActive = active;
  // Without highlighting only the state is kept; switching it on applies the colour.
  if (!m_bHighlightEnabled) return;
  // The palette change must not make the 3D widget redraw.
  const bool updates = m_pViewWidget && m_pViewWidget->updatesEnabled();
  // Touched only if updates were on, so a widget that someone else had frozen is not thawed below.
  if (updates) m_pViewWidget->setUpdatesEnabled(false);
  QPalette frame = palette();
  frame.setColor(QPalette::WindowText, active ? m_activeColor : m_inactiveColor);
  setPalette(frame);
  if (updates) m_pViewWidget->setUpdatesEnabled(true);
}

void KxQVPWidgetContainer::UpdateActiveState(bool force)
{
  KxView* view = GetView();
  // Without a view the frame counts as inactive.
  SetActive(view && view->IsCurrentView(), force);
}
