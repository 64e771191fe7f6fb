#pragma once
// The widget a library view lives in. It owns one OpenGL render context on its own native
// window, attaches a view to it, paints by letting the view draw (the view makes the
// context current and swaps), keeps the view's viewport equal to its size, turns mouse
// presses, moves and releases into the view's navigation and makes its view the current
// one when clicked. Without a view (or where no GL context can be made, as on Qt's
// offscreen platform) it paints grey with a white hint text.
//
// Ownership: the widget alone owns its render context (the draw context of an attached
// view does not delete it); views belong to the view manager. A view deleted while
// attached lets go of the widget on its way out, so widget and view may go in either
// order.
#include <QWidget>

#include "KxString.h"
#include "KxView.h"  // KxViewRedrawCallback and KxViewHolder, bases of the widget

class KxPyxantAPIInstance;
class KxRenderContextWin;
class KxViewManager;

class KxQAPIViewWidget : public QWidget, public KxViewRedrawCallback, public KxViewHolder {
  Q_OBJECT
 public:
  // With createContext the render context is made at once: double-buffered, hardware
  // preferred, no stereo.
  KxQAPIViewWidget(bool createContext, QWidget* parent, const char* name = nullptr,
                   Qt::WindowFlags flags = Qt::WindowFlags());
  ~KxQAPIViewWidget() override;

  // A 32-bit colour, 24-bit depth context on the widget's window; false (no context)
  // when one exists already or none can be made.
  bool CreateRenderContext(bool doubleBuffer, bool softwareOnly, bool stereo);
  KxRenderContextWin* GetRenderContext() const { return m_pRenderContext; }
  KxView* GetView() const { return m_pView; }

  // Detaches the current view (it releases the render context), then attaches `view`:
  // false, nothing attached, without a valid render context. Null only detaches (true).
  virtual bool SetView(KxView* view);
  // A new view with `id` (-1: the manager's next free ID) added to the view manager and
  // attached; false when the ID is taken (the view is deleted again) or it cannot be
  // attached (it stays with the manager).
  virtual bool CreateView(int id);
  // Detaches the view and lets the view manager delete it.
  virtual void DeleteView();
  // Makes the view the manager's current view and emits signalActiveViewChanged(),
  // unless it is current already.
  virtual void MakeActive();
  virtual KxPyxantAPIInstance* GetAPIInstance() const;
  virtual KxViewManager* GetViewManager() const;

  // Painting is skipped while blocks are held.
  void BlockPaint() { m_iPaintBlock++; }
  void UnblockPaint() { m_iPaintBlock--; }
  bool IsPaintAllowed() const { return m_iPaintBlock == 0; }

  // The view draws itself with GL: Qt must not paint on the window.
  QPaintEngine* paintEngine() const override;

  // KxViewRedrawCallback: a repaint now, or one later.
  void Redraw(bool immediate) override;
  // KxViewHolder: the attached view is going.
  void ViewDestroyed(KxView* view) override;

 signals:
  void signalActiveViewChanged();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  // Qt's painting goes to the window only while no view has drawn there with GL.
  void UpdatePaintOnScreen();
  // The grey background with the hint text centred in white. Once a view has drawn into
  // the window with GL, the window's pixels are the context's and Qt's painting no longer
  // shows there, so the hint is then drawn with the widget's own context.
  void PaintHint(const QString& text);
  // The same with GL; false when the context cannot be made current.
  bool PaintHintWithGL(const QString& text);

  KxRenderContextWin* m_pRenderContext = nullptr;
  // False for a context another object owns and keeps alive longer than the widget (the
  // off-screen context the widgets of a display without GL share): the widget only lets go
  // of it.
  bool m_bOwnsRenderContext = true;
  KxView* m_pView = nullptr;
  KxString m_sHintText;
  int m_iPaintBlock = 0;
  bool m_bNavigationEnabled = true;
  bool m_bGLOwnsWindow = false;
};

// The navigation mode a press starts for the library's button state after the press
// (left 1, right 2, middle 4, Shift 0x100): 0 pan, 1 rotate, 2 zoom, 3 walk, 4 none.
int KxQNavigationModeForButtons(int buttonState, bool allowWalk);
