#include "KxQApplication.h"

#include <QAbstractEventDispatcher>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <mutex>
#include <new>

#include "KxDisplayManager.h"
#include "KxImageExporter.h"
#include "KxPyxantAPIInstance.h"
#include "KxQGLWindowSurface.h"
#include "KxQString.h"
#include "KxQViewImage.h"
#include "KxTimerControl.h"
#include "KxViewManager.h"

namespace {
int g_modifierMask = 0;
int g_buttonMask = 7;
int g_modifiers = 0;
int g_buttons = 0;
int g_previousButtons = 0;

// The application the timer thread's ticks go to. The lock keeps the application from
// going away while a tick is being queued for it.
std::mutex g_tickLock;
KxQApplication* g_tickTarget = nullptr;

// Runs on the timer's thread: only queues the call. A queued call is a meta-call event,
// which the status bar's filter lets through during progress reports, where a custom
// event would be swallowed.
void PostTimerTick(KxWindowHandle, unsigned int message)
{
  if (message != KX_TIMER_MESSAGE) return;
  std::lock_guard<std::mutex> lock(g_tickLock);
  if (g_tickTarget) QMetaObject::invokeMethod(g_tickTarget, "OnTimerMessage", Qt::QueuedConnection);
}

bool HasPendingInput(void*)
{
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  return dispatcher && dispatcher->hasPendingEvents();
}

int ModifierBits(Qt::KeyboardModifiers modifiers)
{
  int bits = 0;
  if (modifiers & Qt::ShiftModifier) bits |= 0x100;
  if (modifiers & Qt::ControlModifier) bits |= 0x200;
  if (modifiers & Qt::AltModifier) bits |= 0x400;
  if (modifiers & Qt::MetaModifier) bits |= 0x800;
  return bits;
}

int ModifierBitOfKey(int key)
{
  switch (key) {
    case Qt::Key_Shift:
      return 0x100;
    case Qt::Key_Control:
      return 0x200;
    case Qt::Key_Alt:
      return 0x400;
    case Qt::Key_Meta:
      return 0x800;
    default:
      return 0;
  }
}

// The modifiers after a key event. X11 reports the state before the event for the
// modifier keys themselves, so their own bit comes from the key: set on press, cleared on
// release, which holds whichever state the platform reports.
int ModifiersAfterKey(const QKeyEvent* key)
{
  int bits = ModifierBits(key->modifiers());
  const int own = ModifierBitOfKey(key->key());
  if (own) bits = key->type() == QEvent::KeyPress ? bits | own : bits & ~own;
  return bits;
}
}  // namespace

KxQApplication::KxQApplication(int& argc, char** argv)
    : QApplication(argc, argv),
      m_sApplicationFilePath(KxQToKxString(applicationFilePath())),
      m_pIdleTimer(new QTimer(this))
{
  m_pIdleTimer->setSingleShot(true);
  m_pIdleTimer->setInterval(0);
  connect(m_pIdleTimer, &QTimer::timeout, this, &KxQApplication::slotIdleTimerReceived);
  // The library's window contexts are Qt's from here on.
  KxQInstallWindowSurfaceFactory();
  KxQInstallClipboardImageHandler();
}

KxQApplication::~KxQApplication()
{
  {
    std::lock_guard<std::mutex> lock(g_tickLock);
    if (g_tickTarget == this) g_tickTarget = nullptr;
  }
  if (m_bFilterInstalled) removeEventFilter(this);
  KxSetClipboardImageHandler(nullptr);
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
  if (!widget || !m_pInstance) return;
  {
    std::lock_guard<std::mutex> lock(g_tickLock);
    g_tickTarget = this;
  }
  KxSetTimerPostHook(PostTimerTick);
  m_pInstance->SetTimerWindow(reinterpret_cast<KxWindowHandle>(widget->winId()));
  KxDisplayManager* display = m_pInstance->GetDisplayManager();
  KxViewManager* views = display ? display->GetViewManager() : nullptr;
  if (views) views->SetUserInputCallback(HasPendingInput);
}

void KxQApplication::OnTimerMessage()
{
  KxDisplayManager* display = m_pInstance ? m_pInstance->GetDisplayManager() : nullptr;
  KxViewManager* views = display ? display->GetViewManager() : nullptr;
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
  m_pIdleTimer->start();
}

void KxQApplication::SetIdleProcessing(bool on)
{
  m_bIdleProcessing = on;
  UpdateEventFilter();
}

void KxQApplication::slotIdleTimerReceived()
{
  m_bIdlePending = false;
  // Idle work yields to waiting events: after a pass that asks for more, the period ends
  // as soon as anything is pending, and the next triggering event starts a new one.
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  for (int pass = 0; OnIdle(pass); pass++)
    if (!dispatcher || dispatcher->hasPendingEvents()) break;
}

bool KxQApplication::eventFilter(QObject* watched, QEvent* event)
{
  if (m_bIdleProcessing && !m_bIdlePending && IsIdleTriggerEvent(event)) ScheduleIdle();
  if (g_modifierMask == 0 && g_buttonMask == 0) return QApplication::eventFilter(watched, event);
  int modifiers = g_modifiers;
  int buttons = g_buttons;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
      buttons = int(static_cast<QMouseEvent*>(event)->buttons()) & 7 & g_buttonMask;
      break;
    case QEvent::MouseMove:
      modifiers = ModifierBits(static_cast<QMouseEvent*>(event)->modifiers()) & g_modifierMask;
      break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      modifiers = ModifiersAfterKey(static_cast<QKeyEvent*>(event)) & g_modifierMask;
      break;
    default:
      return QApplication::eventFilter(watched, event);
  }
  if (modifiers != g_modifiers) {
    g_modifiers = modifiers;
    emit signalKeyboardModifiersChanged();
  }
  if (buttons != g_buttons) {
    g_previousButtons = g_buttons;
    g_buttons = buttons;
    emit signalMouseButtonStateChanged();
  }
  return QApplication::eventFilter(watched, event);
}

int KxQApplication::ToButtonState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
  // Qt's left, right and middle button values are the library's bits.
  return (int(buttons) & 7) | ModifierBits(modifiers);
}

void KxQApplication::UpdateEventFilter()
{
  const bool wanted = m_bIdleProcessing || g_modifierMask != 0 || g_buttonMask != 0;
  if (wanted && !m_bFilterInstalled) {
    installEventFilter(this);
    m_bFilterInstalled = true;
  } else if (!wanted && m_bFilterInstalled) {
    removeEventFilter(this);
    m_bFilterInstalled = false;
  }
}

namespace {
KxQApplication* CurrentKxQApplication()
{
  return qobject_cast<KxQApplication*>(QCoreApplication::instance());
}
}  // namespace

void KxQApplication::SetKeyboardModifierMask(int mask)
{
  g_modifierMask = mask;
  if (KxQApplication* application = CurrentKxQApplication()) application->UpdateEventFilter();
}

void KxQApplication::SetMouseButtonMask(int mask)
{
  g_buttonMask = mask;
  if (KxQApplication* application = CurrentKxQApplication()) application->UpdateEventFilter();
}

int KxQApplication::GetKeyboardModifierMask()
{
  return g_modifierMask;
}

int KxQApplication::GetMouseButtonMask()
{
  return g_buttonMask;
}

int KxQApplication::GetKeyboardModifiers()
{
  return g_modifiers;
}

int KxQApplication::GetMouseButtons()
{
  return g_buttons;
}

int KxQApplication::GetPreviousMouseButtons()
{
  return g_previousButtons;
}

void KxQApplication::DisableUIEffects()
{
  for (Qt::UIEffect effect : {Qt::UI_AnimateMenu, Qt::UI_FadeMenu, Qt::UI_AnimateCombo,
                              Qt::UI_AnimateTooltip, Qt::UI_FadeTooltip})
    QApplication::setEffectEnabled(effect, false);
}
