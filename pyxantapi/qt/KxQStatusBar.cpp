/*
 * Lets a long operation report progress and be cancelled while it holds the GUI thread. SetBusy
 * stores three switches that decide which later reports have an effect, and SetReady clears them.
 * In between, SetProgress, IsAborted and SetMessage each run the event loop once through
 * ProcessEventsFiltered, which makes this object an event filter on the application for that time.
 * A click on Cancel handled in such a pass only sets a flag, so the operation stops when it next
 * asks IsAborted and acts on the answer.
 */
#include "KxQStatusBar.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>

#include "KxQString.h"
#include "KxString.h"

namespace {
// A fixed width sets minimum and maximum alike, so with both at 60 a natural hint of 80 or of 40
// comes out as 60.
QSize ClampedHint(const QSize& hint, const QWidget* widget)
{
  // Lowered to the maximum first, then raised to the minimum: the minimum wins a conflict.
  return hint.boundedTo(widget->maximumSize()).expandedTo(widget->minimumSize());
}

// The event types a progress report keeps from every widget but the Cancel button: mouse
// buttons and moves, keys and shortcuts, focus, drag and drop, context menus.
bool IsSwallowedDuringReport(QEvent::Type type)
{
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::DragResponse:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}
}  // namespace

KxQStatusBarButton::KxQStatusBarButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{}

KxQStatusBarButton::~KxQStatusBarButton() = default;

QSize KxQStatusBarButton::sizeHint() const
{
  return ClampedHint(QPushButton::sizeHint(), this);
}

KxQStatusBarProgress::KxQStatusBarProgress(QWidget* parent) : QProgressBar(parent) {}

KxQStatusBarProgress::~KxQStatusBarProgress() = default;

QSize KxQStatusBarProgress::sizeHint() const
{
  return ClampedHint(QProgressBar::sizeHint(), this);
}

KxQStatusBar::KxQStatusBar(QWidget* parent, const char* name) : QStatusBar(parent)
{
  SetClassName("KxQStatusBar");
  if (name) setObjectName(QString::fromLatin1(name));
  const QFontMetrics metrics(font());
  const int height = metrics.height();
  m_pProgress = new KxQStatusBarProgress(this);
  m_pProgress->setMaximumWidth(150);
  m_pProgress->setMinimumWidth(1);
  m_pProgress->setFixedHeight(height);
  m_pCancel = new KxQStatusBarButton(tr("Cancel"), this);
  // The width is measured from the translated caption, so a longer translation still fits: a
  // caption of 40 pixels gives a button of 55.
  m_pCancel->setFixedWidth(metrics.size(Qt::TextSingleLine, m_pCancel->text()).width() + 15);
  m_pCancel->setFixedHeight(height);
  connect(m_pCancel, &QPushButton::clicked, this, &KxQStatusBar::slotCancelButtonClicked);
  m_pProgress->hide();
  m_pCancel->hide();
  setSizeGripEnabled(true);
}

KxQStatusBar::~KxQStatusBar()
{
  if (m_iFilterDepth > 0) qApp->removeEventFilter(this);
}

void KxQStatusBar::SetBusy(bool progress, bool cancel, bool messages)
{
  m_bProgressEnabled = progress;
  m_bCancelEnabled = cancel;
  m_bMessagesEnabled = messages;
  // Cleared at the start of an operation, so that a Cancel from the previous one does not abort
  // this one.
  m_bCancelled = false;
  if (cancel) {
    addPermanentWidget(m_pCancel, 0);
    // Clicking Cancel must not take the keyboard focus from the widget the user was working in.
    m_pCancel->setFocusPolicy(Qt::NoFocus);
    // Adding is not enough: the widget was hidden explicitly, and it stays hidden until show() is
    // called.
    m_pCancel->show();
  }
  if (progress) {
    // Not the figure where an earlier operation stopped.
    m_pProgress->setValue(0);
    // Stretch 1 against the button's 0 gives the bar the spare width, up to its maximum of 150
    // pixels.
    addPermanentWidget(m_pProgress, 1);
    m_pProgress->show();
  }
  QCoreApplication::processEvents();
}

void KxQStatusBar::SetReady()
{
  if (m_bCancelEnabled) {
    removeWidget(m_pCancel);
    m_pCancel->hide();
  }
  if (m_bProgressEnabled) {
    removeWidget(m_pProgress);
    m_pProgress->hide();
  }
  // With its switch off, IsAborted gives false from here on; whether the user cancelled can still
  // be read from IsCancelled until the next SetBusy.
  m_bCancelEnabled = m_bProgressEnabled = m_bMessagesEnabled = false;
  QCoreApplication::processEvents();
}

void KxQStatusBar::ShowBusyWidgets(bool shown)
{
  if (m_bCancelEnabled) m_pCancel->setVisible(shown);
  if (m_bProgressEnabled) m_pProgress->setVisible(shown);
}

void KxQStatusBar::ShowMessage(const KxString& text, int milliseconds)
{
  showMessage(KxQToQString(text), milliseconds > 0 ? milliseconds : 0);
}

void KxQStatusBar::ShowMessage(const char16_t* text, int milliseconds)
{
  ShowMessage(KxString(text), milliseconds);
}

void KxQStatusBar::SetState(int state)
{
  if (state == 0)
    showMessage(tr("Ready"));
  else if (state == 1)
    showMessage(tr("Busy"));
}

void KxQStatusBar::ProcessEventsFiltered()
{
  // When a slot run by this pass reports again, the depth goes 1, 2, 1, 0, and only the steps away
  // from 0 and back to 0 touch the filter. A plain install and remove would let the inner report
  // end the filtering for the rest of the outer pass.
  if (m_iFilterDepth++ == 0) qApp->installEventFilter(this);
  QCoreApplication::processEvents();
  if (--m_iFilterDepth == 0) qApp->removeEventFilter(this);
}

void KxQStatusBar::SetProgress(int percent)
{
  if (!m_bProgressEnabled) return;
  m_pProgress->setValue(percent);
  ProcessEventsFiltered();
}

bool KxQStatusBar::IsAborted()
{
  if (!m_bCancelEnabled) return false;
  // Events are processed before the flag is read, so a click still waiting in the queue counts for
  // this very call.
  ProcessEventsFiltered();
  return m_bCancelled;
}

void KxQStatusBar::SetMessage(const KxString& text)
{
  if (!m_bMessagesEnabled) return;
  ShowMessage(text, 0);
  ProcessEventsFiltered();
}

void KxQStatusBar::slotCancelButtonClicked()
{
  m_bCancelled = true;
}

bool KxQStatusBar::eventFilter(QObject* watched, QEvent* event)
{
  // Tested before everything else, so the button gets its mouse events even while they are
  // withheld from the other widgets.
  if (watched == m_pCancel) return false;
  // Returning true ends the delivery: a custom event that arrives during a report is dropped, not
  // kept for later.
  if (event->type() >= QEvent::User) return true;
  // The window system hands input to a window object first, which passes it on to the
  // widget under the pointer or with the focus; the filter decides there.
  if (watched && watched->isWindowType()) return false;
  return IsSwallowedDuringReport(event->type());
}
