/*
 * Follows a mouse drag in a nested event loop and shows a line or rectangle from its start to the
 * pointer. Run calls the virtual Begin, puts an event filter on the application and waits; the
 * filter turns mouse moves into Move, and releases, presses or Escape into End, which quits the
 * loop. The plain band's Draw only requests a repaint, and the figure is painted when the filter
 * meets the paint event. The view band instead redraws at once with GL over the pixels saved in
 * Begin. Both share m_rect, in widget pixels with y downwards, and m_bActive, which decides
 * whether a figure is shown.
 */
#include "KxQRubberBand.h"

#include <GL/gl.h>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "KxDrawContext.h"
#include "KxQAPIViewWidget.h"
#include "KxRenderContextWin.h"
#include "KxView.h"

KxQRubberBand::KxQRubberBand() : QObject(nullptr) {}

KxQRubberBand::~KxQRubberBand()
{
  if (m_pLoop) m_pLoop->quit();
  QObject::disconnect(m_widgetGone);
}

bool KxQRubberBand::Run(QWidget* widget, int x, int y, bool rectangle, int penWidth)
{
  m_bCancelled = false;
  m_bRectangle = rectangle;
  m_iPenWidth = penWidth;
  Begin(widget, x, y);
  // A null widget makes Begin return before it sets m_bActive, so neither filter nor loop is
  // started.
  if (!m_bActive) return false;
  // A filter on the application sees events before their receivers do, which lets it withhold
  // clicks from other widgets.
  qApp->installEventFilter(this);
  QEventLoop loop;
  m_pLoop = &loop;
  // End() quits the loop, whichever event or deletion ends the drag.
  if (m_bActive) loop.exec();
  m_pLoop = nullptr;
  qApp->removeEventFilter(this);
  return !m_bCancelled;
}

// A width of 200 allows x from 0 to 199. The max comes last, so a widget of width 0 gives 0 and
// not -1.
void KxQRubberBand::ClampToWidget(int* x, int* y) const
{
  if (!m_pWidget) return;
  *x = std::max(0, std::min(*x, m_pWidget->width() - 1));
  *y = std::max(0, std::min(*y, m_pWidget->height() - 1));
}

void KxQRubberBand::Begin(QWidget* widget, int x, int y)
{
  if (!widget) return;
  m_pWidget = widget;
  m_bActive = true;
  ClampToWidget(&x, &y);
  m_rect = KxIntRect(x, y, x, y);
  // A connection left from an earlier Begin would let the former widget's deletion cancel this
  // drag.
  QObject::disconnect(m_widgetGone);
  m_widgetGone = connect(widget, &QObject::destroyed, this, [this] {
    if (!m_bActive) return;
    m_bCancelled = true;
    // No erasing here: the widget is being destroyed and can't be repainted.
    End(false);
  });
}

void KxQRubberBand::Move(int x, int y)
{
  Draw();
  ClampToWidget(&x, &y);
  // Only x1 and y0 change; x0 and y1 keep the start. From (10, 20) to (50, 60) the fields are x0 =
  // 10, y1 = 20, x1 = 50, y0 = 60.
  m_rect.x1 = x;
  m_rect.y0 = y;
  Draw();
}

// m_bActive is cleared before Draw so that the redraw leaves the figure out, and m_pWidget after
// it because Draw needs the widget. m_rect stays, so GetRect still works once Run has returned.
void KxQRubberBand::End(bool erase)
{
  m_bActive = false;
  if (erase) Draw();
  QObject::disconnect(m_widgetGone);
  m_pWidget = nullptr;
  if (m_pLoop) m_pLoop->quit();
}

void KxQRubberBand::Draw()
{
  // Qt 5 paints a widget only from its paint event: the figure is drawn there (see the
  // event filter), so drawing it again, or erasing it, is a repaint of the widget.
  if (m_pWidget) m_pWidget->update();
}

void KxQRubberBand::PaintFigure(QPainter& painter) const
{
  // XOR with white inverts each colour channel, 0x20 becoming 0xDF, so the figure shows on dark
  // and light ground alike.
  painter.setPen(QPen(QColor(255, 255, 255), m_iPenWidth));
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  const QPoint start(m_rect.x0, m_rect.y1), current(m_rect.x1, m_rect.y0);
  if (m_bRectangle)
    painter.drawRect(QRect(start, current).normalized());
  else
    painter.drawLine(start, current);
}

// Orders the corners whichever way the drag went: start (50, 60) and current (10, 20) give (10,
// 60) and (50, 20).
KxIntRect KxQRubberBand::GetRect() const
{
  return KxIntRect(std::min(m_rect.x0, m_rect.x1), std::max(m_rect.y0, m_rect.y1),
                   std::max(m_rect.x0, m_rect.x1), std::min(m_rect.y0, m_rect.y1));
}

void KxQRubberBand::Cancel()
{
  m_bCancelled = true;
  End(true);
}

bool KxQRubberBand::eventFilter(QObject* watched, QEvent* event)
{
  if (!m_bActive) return false;
  switch (event->type()) {
    case QEvent::Paint: {
      if (!m_bPaintOverWidget || watched != m_pWidget || m_bRepainting) return false;
      // The widget paints first, then the figure goes over it.
      QWidget* widget = m_pWidget;
      // sendEvent passes through this same filter again; without the flag the paint event would
      // recurse endlessly.
      m_bRepainting = true;
      QApplication::sendEvent(widget, event);
      m_bRepainting = false;
      // The widget's own paint code may have ended the drag, so both are tested again.
      if (m_bActive && m_pWidget) {
        QPainter painter(widget);
        PaintFigure(painter);
      }
      // The widget has already had this event, so it must not be delivered a second time.
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      Cancel();
      return true;
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) m_bCancelled = true;
      End(true);
      return true;
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // The left button is up although no release was seen here, so the drag can't end normally.
      if (!(mouse->buttons() & Qt::LeftButton)) {
        Cancel();
        return true;
      }
      if (m_pWidget) {
        // The event may belong to another widget, so its local position is useless; the global one
        // is mapped into the band's widget.
        const QPoint point = m_pWidget->mapFromGlobal(mouse->globalPos());
        Move(point.x(), point.y());
      }
      return true;
    }
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
      Cancel();
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------------------

KxQAPIViewRubberBand::KxQAPIViewRubberBand()
{
  // Makes the filter let paint events through untouched, since QPainter isn't used for this band.
  m_bPaintOverWidget = false;
}

KxQAPIViewRubberBand::~KxQAPIViewRubberBand() = default;

bool KxQAPIViewRubberBand::RunRectangle(KxQAPIViewWidget* widget, int x, int y)
{
  // Must be set before Run, because Begin captures the frame through it.
  m_pViewWidget = widget;
  return Run(widget, x, y, true, 1);
}

bool KxQAPIViewRubberBand::RunLine(KxQAPIViewWidget* widget, int x, int y)
{
  m_pViewWidget = widget;
  return Run(widget, x, y, false, 1);
}

void KxQAPIViewRubberBand::Begin(QWidget* widget, int x, int y)
{
  KxQRubberBand::Begin(widget, x, y);
  // A failed capture leaves m_frame empty; the drag goes on and Draw skips the background copy.
  if (m_bActive) CaptureFrame();
}

bool KxQAPIViewRubberBand::CaptureFrame()
{
  m_frame.clear();
  m_iFrameWidth = m_iFrameHeight = 0;
  KxQAPIViewWidget* widget = m_pViewWidget;
  KxRenderContextWin* context = widget ? widget->GetRenderContext() : nullptr;
  KxView* view = widget ? widget->GetView() : nullptr;
  if (!context || !view || !view->Draw(true, false) || !context->MakeCurrent()) return false;
  const int width = widget->width(), height = widget->height();
  if (width <= 0 || height <= 0) return false;
  // Four bytes a pixel: 800 x 600 needs 1,920,000. The casts keep the product out of int
  // arithmetic.
  m_frame.resize(size_t(width) * size_t(height) * 4);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, m_frame.data());
  m_iFrameWidth = width;
  m_iFrameHeight = height;
  return true;
}

void KxQAPIViewRubberBand::Move(int x, int y)
{
  KxQRubberBand::Move(x, y);
  glFlush();
}

void KxQAPIViewRubberBand::End(bool erase)
{
  // The base goes first: its erasing Draw still needs the view widget and the saved frame.
  KxQRubberBand::End(erase);
  m_pViewWidget = nullptr;
  m_frame.clear();
}

// Builds the whole picture anew: saved frame, figure if still active, then swap. After End has
// cleared m_bActive the same path therefore erases the figure.
void KxQAPIViewRubberBand::Draw()
{
  KxQAPIViewWidget* widget = m_pViewWidget;
  KxRenderContextWin* context = widget ? widget->GetRenderContext() : nullptr;
  KxView* view = widget ? widget->GetView() : nullptr;
  KxDrawContext* drawContext = view ? view->GetDrawContext() : nullptr;
  if (!context || !drawContext || !context->MakeCurrent()) return;
  const int width = widget->width(), height = widget->height();
  int saved[4] = {0, 0, 0, 0};
  // Saved by hand because the glPushAttrib mask below doesn't include the viewport.
  drawContext->GetViewport(saved);
  drawContext->SetDepthTest(false);
  glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_POLYGON_BIT | GL_COLOR_BUFFER_BIT | GL_LINE_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glDisable(GL_FOG);
  glDisable(GL_ALPHA_TEST);
  glDrawBuffer(GL_BACK);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // One unit per pixel with the origin at the bottom left, matching the row order of m_frame.
  glOrtho(0, width, 0, height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glViewport(0, 0, width, height);
  // The back buffer starts from the last frame, so the old figure is gone.
  if (m_iFrameWidth == width && m_iFrameHeight == height && !m_frame.empty()) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The raster position goes through the matrices, so they must be set up before this.
    glRasterPos2i(0, 0);
    glDrawPixels(width, height, GL_RGBA, GL_UNSIGNED_BYTE, m_frame.data());
  }
  if (m_bActive) {
    glEnable(GL_COLOR_LOGIC_OP);
    glLogicOp(GL_XOR);
    glColor3f(1.0f, 1.0f, 1.0f);
    // glRectf would fill the rectangle otherwise.
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    // Widget y runs down and GL y up: in a height of 600, y = 20 becomes 580.
    const float xs = float(m_rect.x0), ys = float(height - m_rect.y1);
    const float xc = float(m_rect.x1), yc = float(height - m_rect.y0);
    if (m_bRectangle) {
      glRectf(xs, ys, xc, yc);
    } else {
      glBegin(GL_LINES);
      glVertex2f(xs, ys);
      glVertex2f(xc, yc);
      glEnd();
    }
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_COLOR_LOGIC_OP);
  }
  glFlush();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glPopAttrib();
  drawContext->SetViewport(saved[0], saved[1], saved[2], saved[3]);
  drawContext->SetDepthTest(true);
  // The back buffer's content can't be relied on after a swap, hence the full redraw each time.
  context->SwapBuffers(false);
}
