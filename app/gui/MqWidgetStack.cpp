/*
 * Keeps integer ids for the pages of a QStackedWidget through guarded pointers, so a page deleted
 * elsewhere reads as null here.
 */
#include "MqWidgetStack.h"

MqWidgetStack::MqWidgetStack(QWidget* parent) : QStackedWidget(parent) {}

MqWidgetStack::~MqWidgetStack() = default;

void MqWidgetStack::AddWidget(QWidget* page, int id)
{
  if (!page) return;
  // Adding a page again under its own id must not delete it, so only a different page is removed.
  if (GetWidget(id) != page) RemoveWidget(id);
  addWidget(page);
  m_pages.insert(id, page);
}

QWidget* MqWidgetStack::GetWidget(int id) const
{
  return m_pages.value(id).data();
}

int MqWidgetStack::GetID(const QWidget* page) const
{
  if (!page) return -2;
  for (auto it = m_pages.constBegin(); it != m_pages.constEnd(); ++it)
    if (it.value().data() == page) return it.key();
  return -2;
}

bool MqWidgetStack::RaiseWidget(QWidget* page)
{
  if (!page || indexOf(page) < 0) return false;
  setCurrentWidget(page);
  return true;
}

void MqWidgetStack::RemoveWidget(int id)
{
  QPointer<QWidget> page = m_pages.take(id);
  if (!page) return;
  removeWidget(page);
  delete page.data();
}
