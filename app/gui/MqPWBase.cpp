/*
 * Carries the state and the commit rule that the property widgets share. An edit reaches
 * MarkEdited through the slots, and Return or a focus loss then reaches CommitIfChanged, which
 * emits the change signal. Subclasses override the virtual slots to alter that path and call
 * WatchFocusLoss for each control whose focus loss matters.
 */
#include "MqPWBase.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include <cfloat>

#include "MqPropInfo.h"

MqPWBase::MqPWBase(QWidget* parent, const char* name) : QWidget(parent)
{
  if (name) setObjectName(QString::fromLatin1(name));
}

MqPWBase::~MqPWBase()
{
  KxRefCountClass::Release(m_pPropInfo);
}

void MqPWBase::SetPropInfo(MqPropInfo* info)
{
  // Without this test, setting the same description again could release its last reference before
  // taking a new one.
  if (info == m_pPropInfo) return;
  KxRefCountClass::Release(m_pPropInfo);
  m_pPropInfo = info;
  KxRefCountClass::AddRef(m_pPropInfo);
}

void MqPWBase::SetPickButtonDown(bool) {}

QSize MqPWBase::sizeHint() const
{
  QSize size = QWidget::sizeHint();
  size.setWidth(1);
  return size;
}

int MqPWBase::GetKind() const
{
  return m_pPropInfo ? m_pPropInfo->m_iEditorType : 0;
}

int MqPWBase::GetPropID() const
{
  return m_pPropInfo ? m_pPropInfo->GetID() : -1;
}

bool MqPWBase::HasPropID(int id) const
{
  return m_pPropInfo && m_pPropInfo->GetID() == id;
}

void MqPWBase::RegisterMetaTypes()
{
  qRegisterMetaType<KxSelectItemType>("KxSelectItemType");
}

void MqPWBase::slotEditValueChanged()
{
  MarkEdited();
}

void MqPWBase::slotEditTextChanged(const QString&)
{
  MarkEdited();
}

void MqPWBase::slotEditReturnPressed()
{
  CommitIfChanged();
}

void MqPWBase::slotEditLostFocus()
{
  CommitIfChanged();
}

namespace {
const char* const kFocusWatchProperty = "mqpwWatchFocusLoss";
}

void MqPWBase::WatchFocusLoss(QWidget* edit)
{
  edit->setProperty(kFocusWatchProperty, true);
  edit->installEventFilter(this);
}

bool MqPWBase::eventFilter(QObject* watched, QEvent* event)
{
  // The edit handles the event after this filter (a validator fixes its text there), so
  // the commit runs once the event is done; a widget deleted meanwhile gets no call.
  if (event->type() == QEvent::FocusOut && watched->property(kFocusWatchProperty).toBool())
    QMetaObject::invokeMethod(
        this, [this] { slotEditLostFocus(); }, Qt::QueuedConnection);
  return QWidget::eventFilter(watched, event);
}

bool MqPWBase::HasInnerFocus() const
{
  const QWidget* focus = QApplication::focusWidget();
  // isAncestorOf is false for the widget itself, hence the separate test.
  return focus && (focus == this || isAncestorOf(focus));
}

void MqPWBase::MarkEdited()
{
  m_bChanged = true;
  m_bIndeterminate = false;
}

void MqPWBase::CommitIfChanged()
{
  // The flag stays set after the signal; it is cleared when a value is shown or by
  // SetChanged(false).
  if (m_bChanged) EmitValueChanged();
}

void MqPWBase::ShowTextQuietly(QLineEdit* edit, const QString& text)
{
  // With signals on, the change of text would arrive as an edit of the user and mark the widget
  // changed.
  const QSignalBlocker blocker(edit);
  edit->setText(text);
}

float MqPWBase::NarrowToFloat(double value)
{
  // 1e39 becomes FLT_MAX. NaN fails both comparisons and reaches the cast unchanged.
  if (value > double(FLT_MAX)) return FLT_MAX;
  if (value < -double(FLT_MAX)) return -FLT_MAX;
  return float(value);
}
