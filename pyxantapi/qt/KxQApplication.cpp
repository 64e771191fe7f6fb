#include "KxQApplication.h"

#include <QTimer>
#include <new>

#include "KxPyxantAPIInstance.h"
#include "KxViewManager.h"

KxQApplication::KxQApplication(int& argc, char** argv) : QApplication(argc, argv) {}

KxQApplication::~KxQApplication()
{
  if (m_bFilterInstalled) removeEventFilter(this);
  DeleteAPIInstance();
}

bool KxQApplication::InitAPIInstance()
{
  m_pInstance = new (std::nothrow) KxPyxantAPIInstance(1);
  if (!m_pInstance) return false;
  if (!m_pInstance->Init()) {
    delete m_pInstance;
    m_pInstance = nullptr;
    return false;
  }
  m_bInitialised = true;
  UpdateEventFilter();
  return true;
}

void KxQApplication::DeleteAPIInstance()
{
  delete m_pInstance;
  m_pInstance = nullptr;
  m_bInitialised = false;
}

void KxQApplication::SetMainWidget(QWidget* widget)
{
  m_pMainWidget = widget;
}

void KxQApplication::OnTimerMessage()
{
  KxViewManager* views = KxAPIGetViewManager();
  if (views) views->OnTimer();
}

bool KxQApplication::OnIdle(int)
{
  return false;
}

bool KxQApplication::IsIdleTriggerEvent(QEvent*)
{
  return true;
}

void KxQApplication::ScheduleIdle()
{
  if (!m_bIdleProcessing || m_bIdlePending) return;
  m_bIdlePending = true;
  QTimer::singleShot(0, this, &KxQApplication::slotIdleTimerReceived);
}

void KxQApplication::SetIdleProcessing(bool on)
{
  m_bIdleProcessing = on;
  UpdateEventFilter();
}

void KxQApplication::slotIdleTimerReceived()
{
  m_bIdlePending = false;
  // A pass that asks for more continues after the events that arrived meanwhile: the next
  // pass is queued behind them.
  if (OnIdle(m_iIdlePass++)) {
    m_bIdlePending = true;
    QTimer::singleShot(0, this, &KxQApplication::slotIdleTimerReceived);
  } else {
    m_iIdlePass = 0;
  }
}

bool KxQApplication::eventFilter(QObject* watched, QEvent* event)
{
  if (IsIdleTriggerEvent(event)) ScheduleIdle();
  return QApplication::eventFilter(watched, event);
}

void KxQApplication::UpdateEventFilter()
{
  if (m_bIdleProcessing && !m_bFilterInstalled) {
    installEventFilter(this);
    m_bFilterInstalled = true;
  } else if (!m_bIdleProcessing && m_bFilterInstalled) {
    removeEventFilter(this);
    m_bFilterInstalled = false;
  }
}
