#pragma once
// The small labelled cube in a corner of a view that shows the model's orientation and
// turns the camera when clicked. Its drawing and hit testing come with the view overlays.
#include "KxObject.h"

class KxView;

class KxNavigationCube : public KxObject {
 public:
  explicit KxNavigationCube(KxView* view);
  ~KxNavigationCube() override;

  KxView* GetView() const { return m_view; }
  // The cube is drawn and takes clicks only while enabled.
  bool IsVisible() const { return m_enabled; }
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  // 0 top left, 1 top right, 2 bottom left, 3 bottom right, 4 none.
  int GetAnchor() const { return m_anchor; }
  void SetAnchor(int anchor) { m_anchor = anchor; }
  void GetAnchorOffset(int* x, int* y) const;
  void SetAnchorOffset(int x, int y);
  void GetViewportSize(int* width, int* height) const;
  void SetViewportSize(int width, int height);
  // The cube's own viewport (x, y, width, height; origin bottom left) in a view of the
  // given size; false when the cube has no place: anchor none, a size below 1, or a
  // viewport that does not fit the view.
  bool GetViewport(int viewWidth, int viewHeight, int* viewport) const;
  // Whether a window position (y from the top) lies in that viewport.
  bool IsInside(int x, int y, int viewWidth, int viewHeight) const;

 private:
  KxView* m_view;
  bool m_enabled = false;
  int m_anchor = 1;
  int m_anchorOffset[2] = {2, 2};
  int m_viewportSize[2] = {125, 125};
};
