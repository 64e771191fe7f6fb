#include "MqViewports.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include "KxQAPIViewWidget.h"
#include "KxViewManager.h"
#include "MqView.h"

MqViewports::MqViewports(QWidget* parent) : KxQViewports(parent) {}

MqViewports::~MqViewports() = default;

void MqViewports::AssignViews(KxViewManager* manager, const KxIntArray* ids,
                              const KxIntArray* preferred)
{
  for (int i = 0; manager && i < manager->GetNumViews(); i++) {
    MqView* view = dynamic_cast<MqView*>(manager->GetView(i));
    if (view) view->SetWidget(nullptr);
  }
  KxQViewports::AssignViews(manager, ids, preferred);
  for (int i = 0; i < GetNumViewports(); i++) {
    MqView* view = dynamic_cast<MqView*>(GetView(i));
    if (view) view->SetWidget(GetViewWidget(i));
  }
}

bool MqViewports::MapViewIntoViewport(MqView* view)
{
  KxQAPIViewWidget* widget = GetViewWidget(0);
  if (!widget || !view) return false;
  MqView* old = dynamic_cast<MqView*>(widget->GetView());
  if (old) old->SetWidget(nullptr);
  widget->SetView(view);
  view->SetWidget(widget);
  return true;
}

bool MqViewports::HasStereoContext() const
{
  return m_bStereoRequested && GetNumViewports() > 0 && IsStereoCapable();
}

bool MqViewports::IsStereoCapable()
{
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  QSurfaceFormat format;
  format.setStereo(true);
  QOpenGLContext context;
  context.setFormat(format);
  return context.create() && context.format().stereo();
}
