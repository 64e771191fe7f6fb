#pragma once
// Dragging a rectangle or a line over a widget in a short local event loop (zoom to a
// rectangle, area selection). While the band runs it swallows every mouse press,
// release and move and the Escape key, so no other widget gets a click; a left-button
// release ends it with success, anything else cancels it.
//
// The plain band draws over an ordinary widget with Qt's XOR composition each time the
// widget paints; the view band draws with GL into the view widget's back buffer over a
// copy of the view's last frame and swaps, since the front buffer of a GL window cannot
// be drawn into reliably. A widget deleted during the drag ends the band (cancelled).
#include <QObject>
#include <QPointer>
#include <vector>

#include "KxIntPair.h"
#include "KxRect.h"

class KxQAPIViewWidget;
class QEventLoop;
class QPainter;
class QWidget;

class KxQRubberBand : public QObject {
  Q_OBJECT
 public:
  KxQRubberBand();
  ~KxQRubberBand() override;

  // Runs the drag from (x, y) until it ends; true only for a left-button release.
  bool Run(QWidget* widget, int x, int y, bool rectangle, int penWidth);
  // Starts at (x, y) clamped into the widget; draws nothing yet.
  virtual void Begin(QWidget* widget, int x, int y);
  // Erases the figure, takes the clamped point as the current one and draws again.
  virtual void Move(int x, int y);
  // Stops; with erase the figure is removed from the widget.
  virtual void End(bool erase);
  // Shows the figure as it now is (or, once ended, shows the widget without it).
  virtual void Draw();

  // Corners (smaller x, larger y) and (larger x, smaller y) of start and current point.
  KxIntRect GetRect() const;
  KxIntCoord2D GetStartPoint() const { return KxIntCoord2D(m_rect.x0, m_rect.y1); }
  KxIntCoord2D GetCurrentPoint() const { return KxIntCoord2D(m_rect.x1, m_rect.y0); }
  void SetRectangleMode(bool rectangle) { m_bRectangle = rectangle; }
  bool SetLineMode(bool line)
  {
    m_bRectangle = !line;
    return m_bRectangle;
  }
  bool IsRectangleMode() const { return m_bRectangle; }
  bool IsActive() const { return m_bActive; }
  bool IsCancelled() const { return m_bCancelled; }

  bool eventFilter(QObject* watched, QEvent* event) override;

 protected:
  void ClampToWidget(int* x, int* y) const;
  // Draws the figure with XOR over what the widget has painted.
  void PaintFigure(QPainter& painter) const;

  QPointer<QWidget> m_pWidget;
  bool m_bActive = false;
  // Start point (x0, y1), current point (x1, y0).
  KxIntRect m_rect;
  bool m_bCancelled = false;
  bool m_bRectangle = true;
  int m_iPenWidth = 1;
  // The figure is painted over the widget's own painting (not for GL widgets).
  bool m_bPaintOverWidget = true;

 private:
  void Cancel();

  QEventLoop* m_pLoop = nullptr;
  QMetaObject::Connection m_widgetGone;
  bool m_bRepainting = false;
};

class KxQAPIViewRubberBand : public KxQRubberBand {
  Q_OBJECT
 public:
  KxQAPIViewRubberBand();
  ~KxQAPIViewRubberBand() override;

  bool RunRectangle(KxQAPIViewWidget* widget, int x, int y);
  bool RunLine(KxQAPIViewWidget* widget, int x, int y);

  void Begin(QWidget* widget, int x, int y) override;
  void Move(int x, int y) override;
  void End(bool erase) override;
  void Draw() override;

 private:
  // Draws the view into the back buffer and keeps a copy of it to draw the band over.
  bool CaptureFrame();

  QPointer<KxQAPIViewWidget> m_pViewWidget;
  std::vector<unsigned char> m_frame;  // RGBA rows, bottom first
  int m_iFrameWidth = 0;
  int m_iFrameHeight = 0;
};
