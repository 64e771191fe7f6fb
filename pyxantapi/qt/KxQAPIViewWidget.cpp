/*
 * Shows one view at a time in a Qt widget through an OpenGL context, or a grey hint when no view
 * is attached. SetView is the hub: attaching lends the widget's context to the view and registers
 * the widget as its redraw callback and holder, detaching undoes this, and CreateView, DeleteView
 * and the destructor go through it. Paint, resize and mouse events are passed on to the attached
 * view or its navigation handler. The context must exist before a view can be attached.
 */
#include "KxQAPIViewWidget.h"

#include <GL/gl.h>

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <algorithm>
#include <new>

#include "KxDisplayManager.h"
#include "KxNavigationHandler.h"
#include "KxPyxantAPIInstance.h"
#include "KxQApplication.h"
#include "KxQGLWindowSurface.h"
#include "KxQString.h"
#include "KxRenderContextWin.h"
#include "KxViewManager.h"

// Bits 0 to 2 choose the mode; 5, 6, 7 and no button give kNone. State 0x104 first selects walk by
// its 4 and becomes zoom because of 0x100.
int KxQNavigationModeForButtons(int buttonState, bool allowWalk)
{
  int mode = KxNavigationHandler::kNone;
  switch (buttonState & 7) {
    case 1:
      mode = KxNavigationHandler::kPan;
      break;
    case 2:
      mode = KxNavigationHandler::kRotate;
      break;
    case 3:  // left with right
    case 4:  // middle alone
      mode = KxNavigationHandler::kWalk;
      break;
    default:
      break;
  }
  if (mode == KxNavigationHandler::kWalk && ((buttonState & 0x100) || !allowWalk))
    mode = KxNavigationHandler::kZoom;
  return mode;
}

KxQAPIViewWidget::KxQAPIViewWidget(bool createContext, QWidget* parent, const char* name,
                                   Qt::WindowFlags flags)
    : QWidget(parent, flags), m_sHintText("No view")
{
  if (name) setObjectName(QString::fromLatin1(name));
  // The widget paints every pixel itself, with GL or with its grey hint.
  setAttribute(Qt::WA_OpaquePaintEvent);
  KxQPrepareGLWindow(this, false);
  if (createContext) CreateRenderContext(true, false, false);
}

KxQAPIViewWidget::~KxQAPIViewWidget()
{
  // The view must let go of the context before it is destroyed.
  SetView(nullptr);
  if (m_pRenderContext && m_bOwnsRenderContext) {
    m_pRenderContext->Destroy();
    delete m_pRenderContext;
  }
  m_pRenderContext = nullptr;
}

bool KxQAPIViewWidget::CreateRenderContext(bool doubleBuffer, bool softwareOnly, bool stereo)
{
  if (m_pRenderContext) return false;
  QWindow* window = windowHandle();
  // The constructor's preparation is repeated only while there is no native window yet, now with
  // the requested stereo setting.
  if (!window || !window->handle()) KxQPrepareGLWindow(this, stereo);
  winId();  // the native window the context draws into
  auto* context = new (std::nothrow) KxRenderContextWin;
  if (!context) return false;
  if (!context->Create(windowHandle(), 24, 32, doubleBuffer, softwareOnly, stereo)) {
    delete context;
    return false;
  }
  // The widget alone owns the context: an attached view's draw context must not delete it.
  context->SetAutoDelete(false);
  m_pRenderContext = context;
  return true;
}

QPaintEngine* KxQAPIViewWidget::paintEngine() const
{
  // Null, because the widget draws to the screen itself when WA_PaintOnScreen is set. Otherwise Qt
  // redirects a QPainter to its backing store and does not ask for this engine.
  return nullptr;
}

void KxQAPIViewWidget::UpdatePaintOnScreen()
{
  // Once a view has drawn, the GL context owns the window's pixels (the hint too); before,
  // the grey hint is painted through Qt's backing store, which needs Qt's own paint engine.
  // (An off-screen context never draws into the window: Qt's painting shows there.)
  if (m_pView && m_pRenderContext && !m_pRenderContext->IsOffscreen()) m_bGLOwnsWindow = true;
  setAttribute(Qt::WA_PaintOnScreen, m_pView != nullptr || m_bGLOwnsWindow);
}

void KxQAPIViewWidget::PaintHint(const QString& text)
{
  if (m_bGLOwnsWindow && PaintHintWithGL(text)) return;
  QPainter painter(this);
  painter.fillRect(rect(), QColor(128, 128, 128));
  if (text.isEmpty()) return;
  painter.setPen(QColor(255, 255, 255));
  painter.drawText(QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1)), Qt::AlignCenter, text);
}

bool KxQAPIViewWidget::PaintHintWithGL(const QString& text)
{
  if (!m_pRenderContext || !m_pRenderContext->IsValid() || !m_pRenderContext->MakeCurrent())
    return false;
  const qreal ratio = devicePixelRatioF();
  // The picture is sized in device pixels while the painter keeps logical coordinates: 400 by 300
  // at a ratio of 1.5 makes 600 by 450. The minimum of 1 keeps the image valid for an empty
  // widget.
  const int w = std::max(1, int(width() * ratio)), h = std::max(1, int(height() * ratio));
  QImage picture(w, h, QImage::Format_RGBA8888);
  picture.setDevicePixelRatio(ratio);
  picture.fill(QColor(128, 128, 128));
  if (!text.isEmpty()) {
    QPainter painter(&picture);
    painter.setFont(font());
    painter.setPen(QColor(255, 255, 255));
    painter.drawText(QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1)), Qt::AlignCenter, text);
  }
  // GL's rows run bottom up.
  picture = picture.mirrored(false, true);
  glViewport(0, 0, w, h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // One unit is one pixel with the origin at the lower left, where the raster position is then
  // set.
  glOrtho(0, w, 0, h, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // glDrawPixels goes through the fragment operations, and the context keeps the state that
  // earlier drawing left, so these are turned off.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glDrawBuffer(m_pRenderContext->IsDoubleBuffered() ? GL_BACK : GL_FRONT);
  // RGBA rows are multiples of 4 bytes, so this alignment adds no padding.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelZoom(1.0f, 1.0f);
  glRasterPos2i(0, 0);
  glDrawPixels(w, h, GL_RGBA, GL_UNSIGNED_BYTE, picture.constBits());
  m_pRenderContext->SwapBuffers(true);
  return true;
}

bool KxQAPIViewWidget::SetView(KxView* view)
{
  if (m_pView) {
    KxView* old = m_pView;
    // Cleared first, so that a call back into this widget during the release finds no view
    // attached.
    m_pView = nullptr;
    if (old->GetRedrawCallback() == this) old->SetRedrawCallback(nullptr);
    if (old->GetHolder() == this) old->SetHolder(nullptr);
    old->ReleaseRenderContext();
    UpdatePaintOnScreen();
    update();
  }
  if (!view) return true;
  if (!m_pRenderContext || !m_pRenderContext->IsValid()) return false;
  // A view shows in one widget at a time: the one holding it lets go first, so that no
  // two widgets think they own the view's render context.
  auto* holder = dynamic_cast<KxQAPIViewWidget*>(view->GetHolder());
  if (holder && holder != this) holder->SetView(nullptr);
  KxRenderContext* previous = view->SetRenderContext(m_pRenderContext);
  // The replaced context is deleted only if its auto-delete flag says that nobody else owns it;
  // contexts made by CreateRenderContext have the flag off.
  if (previous && previous != m_pRenderContext && previous->GetAutoDelete()) delete previous;
  view->SetViewport(0, 0, width(), height());
  view->SetRedrawCallback(this);
  view->SetHolder(this);
  m_pView = view;
  UpdatePaintOnScreen();
  update();
  return true;
}

bool KxQAPIViewWidget::CreateView(int id)
{
  KxViewManager* manager = GetViewManager();
  if (!manager) return false;
  auto* view = new (std::nothrow) KxView(id == -1 ? manager->GetFreeViewID() : id);
  if (!view) return false;
  if (manager->AddView(view) < 0) {
    delete view;
    return false;
  }
  // From here the manager has the view, so it stays there even when SetView fails.
  return SetView(view);
}

void KxQAPIViewWidget::DeleteView()
{
  if (!m_pView) return;
  KxView* view = m_pView;
  // Detached before deletion, so the view no longer holds the widget's context when it goes.
  // Without a manager the view is only detached.
  SetView(nullptr);
  KxViewManager* manager = view->GetViewManager() ? view->GetViewManager() : GetViewManager();
  if (manager) manager->DeleteView(view);
}

void KxQAPIViewWidget::MakeActive()
{
  if (!m_pView) return;
  KxViewManager* manager = m_pView->GetViewManager();
  // Stops here for the view that is already current, so the signal is not repeated on every click.
  if (!manager || manager->GetCurrentViewID() == m_pView->GetID()) return;
  manager->SetCurrentViewByID(m_pView->GetID(), true);
  emit signalActiveViewChanged();
}

KxPyxantAPIInstance* KxQAPIViewWidget::GetAPIInstance() const
{
  auto* application = qobject_cast<KxQApplication*>(QCoreApplication::instance());
  return application ? application->GetAPIInstance() : nullptr;
}

KxViewManager* KxQAPIViewWidget::GetViewManager() const
{
  KxPyxantAPIInstance* instance = GetAPIInstance();
  KxDisplayManager* display = instance ? instance->GetDisplayManager() : nullptr;
  return display ? display->GetViewManager() : nullptr;
}

void KxQAPIViewWidget::Redraw(bool immediate)
{
  // repaint draws before returning; update only queues a paint event, and several requests can
  // merge into one.
  if (immediate)
    repaint();
  else
    update();
}

void KxQAPIViewWidget::ViewDestroyed(KxView* view)
{
  if (view != m_pView) return;
  // The view's draw context releases the render context on its own way out.
  m_pView = nullptr;
  UpdatePaintOnScreen();
  update();
}

void KxQAPIViewWidget::paintEvent(QPaintEvent*)
{
  if (!IsPaintAllowed()) return;
  if (m_pView) {
    m_pView->Draw(false, false);
    return;
  }
  PaintHint(m_sHintText.IsBlank() ? QString() : KxQToQString(m_sHintText));
}

void KxQAPIViewWidget::resizeEvent(QResizeEvent* event)
{
  // The viewport is passed before Qt's one repaint of the new size.
  QWidget::resizeEvent(event);
  if (m_pView) m_pView->SetViewport(0, 0, width(), height());
}

void KxQAPIViewWidget::mousePressEvent(QMouseEvent* event)
{
  if (!m_pView) return;
  MakeActive();
  // The view is checked again, because slots run by MakeActive's signal may have detached it.
  KxNavigationHandler* navigation = m_pView ? m_pView->GetNavigationHandler() : nullptr;
  if (!m_bNavigationEnabled || !navigation) return;
  const int state = KxQApplication::ToButtonState(event->buttons(), event->modifiers());
  navigation->BeginNavigation(KxQNavigationModeForButtons(state, navigation->GetAllowWalk()));
}

void KxQAPIViewWidget::mouseMoveEvent(QMouseEvent* event)
{
  KxNavigationHandler* navigation = m_pView ? m_pView->GetNavigationHandler() : nullptr;
  if (navigation) navigation->MouseMove(event->x(), event->y(), true);
}

// The release of one button ends the navigation even while another is still held.
void KxQAPIViewWidget::mouseReleaseEvent(QMouseEvent*)
{
  KxNavigationHandler* navigation = m_pView ? m_pView->GetNavigationHandler() : nullptr;
  if (m_bNavigationEnabled && navigation) navigation->EndNavigation(true);
}
