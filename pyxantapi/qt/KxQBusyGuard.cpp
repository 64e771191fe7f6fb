#include "KxQBusyGuard.h"

#include <QGuiApplication>
#include <QMainWindow>

#include "KxQApplication.h"
#include "KxQStatusBar.h"
#include "KxString.h"

namespace {
// Shared by all guards; the GUI thread alone touches them.
int g_busyCount = 0;
bool g_busyShown = false;
}  // namespace

// A plain core application has no cursor: the GUI calls would treat it as a GUI one.
KxQWaitCursor::KxQWaitCursor()
{
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

KxQWaitCursor::~KxQWaitCursor()
{
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    QGuiApplication::restoreOverrideCursor();
}

KxQStatusBar* KxQFindStatusBar()
{
  auto* application = qobject_cast<KxQApplication*>(QCoreApplication::instance());
  auto* window = application ? qobject_cast<QMainWindow*>(application->GetMainWidget()) : nullptr;
  return window ? qobject_cast<KxQStatusBar*>(window->statusBar()) : nullptr;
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
  if (--g_busyCount != 0 || !g_busyShown) return;
  if (KxQStatusBar* bar = KxQFindStatusBar()) {
    if (m_bMessages) bar->ShowMessage(KxString(u""), 0);
    bar->SetReady();
  }
  g_busyShown = false;
}

void KxQBusyGuard::Activate()
{
  if (g_busyShown) return;
  KxQStatusBar* bar = KxQFindStatusBar();
  if (!bar) return;
  bar->SetBusy(m_bProgress, m_bCancel, m_bMessages);
  g_busyShown = true;
}

KxProgress* KxQBusyGuard::GetProgress()
{
  return KxQFindStatusBar();
}

int KxQBusyGuard::GetBusyCount()
{
  return g_busyCount;
}

bool KxQBusyGuard::IsBusyShown()
{
  return g_busyShown;
}

KxQBusyPause::KxQBusyPause()
{
  if (!g_busyShown) return;
  m_pBar = KxQFindStatusBar();
  if (m_pBar) m_pBar->ShowBusyWidgets(false);
}

KxQBusyPause::~KxQBusyPause()
{
  // A busy state that ended meanwhile has hidden the widgets for good.
  if (m_pBar && g_busyShown) m_pBar->ShowBusyWidgets(true);
}
