#include "KxQBusyGuard.h"

#include <QGuiApplication>

namespace {
int g_busyCount = 0;

// The status bar widget of this layer does not exist yet; the guards then keep only the
// count, as they do for a program without a main window.
bool HasStatusBar()
{
  return false;
}
}  // namespace

KxQWaitCursor::KxQWaitCursor()
{
  if (QGuiApplication::instance()) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

KxQWaitCursor::~KxQWaitCursor()
{
  if (QGuiApplication::instance()) QGuiApplication::restoreOverrideCursor();
}

KxQBusyGuard::KxQBusyGuard() : KxQBusyGuard(true, true, false, true) {}

KxQBusyGuard::KxQBusyGuard(bool activateNow, bool progress, bool cancel, bool messages)
    : m_bProgress(progress), m_bCancel(cancel), m_bMessages(messages)
{
  ++g_busyCount;
  if (activateNow) Activate();
}

KxQBusyGuard::~KxQBusyGuard()
{
  --g_busyCount;
}

void KxQBusyGuard::Activate()
{
  if (m_bShown || !HasStatusBar()) return;
  m_bShown = true;
}

KxProgress* KxQBusyGuard::GetProgress()
{
  return nullptr;
}

int KxQBusyGuard::GetBusyCount()
{
  return g_busyCount;
}
