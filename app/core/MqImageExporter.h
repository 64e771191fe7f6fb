#pragma once
// Pictures of what the viewports show: one view at a requested size, or every view of
// the layout joined edge to edge as on the screen, each scaled to its share. Drawn
// off-screen, so the picture does not depend on the window being visible.
class KxRGBImage;
class KxString;
class MqView;
class QImage;

class MqImageExporter {
 public:
  virtual ~MqImageExporter();

  // The active view's window size, or with `allViews` the size of the joined layout;
  // false without an active view, or when the layout lacks a view it needs.
  static bool GetExportSize(bool allViews, int size[2]);
  // Each position's share of `total`: (width, height) per position 0-3. `present` says
  // which positions hold a view; `sizes` are their window sizes (missing count as 0).
  static bool ComputeViewSizes(const int sizes[4][2], const bool present[4], const int total[2],
                               int out[4][2]);
  static bool ComputeViewSizes(MqView* const views[4], const int total[2], int out[4][2]);
  // False without a shown view with content, or when drawing fails (`error` says why).
  // The view's text colour and background are put back afterwards.
  static bool RenderView(KxRGBImage* image, MqView* view, const int* size,
                         const unsigned char* textColor, const unsigned char* background,
                         KxString* error);
  // The same into a Qt image, taken from what the renderer read back in one pass; true
  // with a null image when the picture is empty.
  static bool RenderView(QImage& image, MqView* view, const int* size,
                         const unsigned char* textColor, const unsigned char* background,
                         KxString* error);
  // The number of views drawn, or -1 (with `error`) for a bad image or size, or a view
  // that failed to draw. Positions without a drawable view are grey; uncovered area black.
  // The view as RenderView draws it; a view that is not shown or has no content gives a
  // grey picture of the size. False when drawing or the allocation fails.
  static bool RenderViewOrGrey(KxRGBImage* image, MqView* view, const int size[2], KxString* error);
  static int RenderAllViews(KxRGBImage* image, const int* size, const unsigned char* textColor,
                            const unsigned char* background, KxString* error);
};
