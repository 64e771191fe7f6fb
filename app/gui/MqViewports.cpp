#include "MqViewports.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <new>

#include "KxQAPIViewWidget.h"
#include "KxRenderContextWin.h"
#include "KxViewManager.h"
#include "MqView.h"

namespace {

// Qt's platforms without windows offer no GL context: asking for one there would only
// report its failure.
bool MqWindowGLPossible()
{
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

class MqHeadlessViewWidget : public KxQAPIViewWidget {
 public:
  MqHeadlessViewWidget(QWidget* parent, const char* name)
      : KxQAPIViewWidget(MqWindowGLPossible(), parent, name)
  {
    if (m_pRenderContext) return;
    auto* context = new (std::nothrow) KxRenderContextWin;
    if (context && context->Create(16, 16, 24, 24)) {
      context->SetAutoDelete(false);
      m_pRenderContext = context;
    } else {
      delete context;
    }
  }
};

}  // namespace

MqViewports::MqViewports(QWidget* parent) : KxQViewports(parent) {}

KxQAPIViewWidget* MqViewports::CreateViewWidget(QWidget* parent, int index)
{
  const QByteArray name = QStringLiteral("pAPIViewWidgets%1").arg(index).toLatin1();
  return new MqHeadlessViewWidget(parent, name.constData());
}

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
