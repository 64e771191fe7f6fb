#pragma once
// View widgets for tests that need no display: the render context is a small off-screen
// surface of the library instead of a GL window, so views attach, draw and navigate as in
// a window. The view manager is the test's, not the library instance's.
#include <QMetaMethod>
#include <QWidget>

#include "KxQAPIViewWidget.h"
#include "KxQViewports.h"
#include "KxRenderContextWin.h"
#include "KxViewManager.h"

namespace qttest {

class SurfaceViewWidget : public KxQAPIViewWidget {
 public:
  SurfaceViewWidget(QWidget* parent, const char* name, KxViewManager* manager = nullptr)
      : KxQAPIViewWidget(false, parent, name), m_manager(manager)
  {
    auto* context = new KxRenderContextWin;
    if (context->Create(16, 16, 24, 24)) {
      context->SetAutoDelete(false);
      m_pRenderContext = context;
    } else {
      delete context;
    }
  }
  KxViewManager* GetViewManager() const override { return m_manager; }
  void SetNavigationEnabled(bool on) { m_bNavigationEnabled = on; }
  bool IsActiveViewSignalConnected() const
  {
    return isSignalConnected(QMetaMethod::fromSignal(&KxQAPIViewWidget::signalActiveViewChanged));
  }

 private:
  KxViewManager* m_manager;
};

// Viewports that make surface view widgets.
class SurfaceViewports : public KxQViewports {
 public:
  explicit SurfaceViewports(QWidget* parent = nullptr) : KxQViewports(parent) {}
  int created = 0;

 protected:
  KxQAPIViewWidget* CreateViewWidget(QWidget* parent, int index) override
  {
    created++;
    const QByteArray name = QStringLiteral("pAPIViewWidgets%1").arg(index).toLatin1();
    return new SurfaceViewWidget(parent, name.constData());
  }
};

}  // namespace qttest
