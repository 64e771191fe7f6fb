#pragma once
// A view for camera tests: an off-screen render context, a fixed viewport, one frame set
// of a known box, a draw count the test can advance and a log of redraw requests. Sync
// loads projection and camera into GL as drawing does, so that the draw context answers
// eye position and projections for the current camera.
#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "KxBoundingBox.h"
#include "KxDrawContext.h"
#include "KxNavigationHandler.h"
#include "KxRenderContextWin.h"
#include "KxView.h"
#include "ViewTestSupport.h"

namespace cameratest {

// Redraw requests are logged as "repaint 1" (immediate) and "redraw 1".
class CameraView : public KxView {
 public:
  CameraView() : KxView(1), callback(&redraws, "1") {}
  // Stands for a drawing: the handler compares draw counts.
  void CountDraw() { m_drawCount++; }
  viewtest::Log redraws;
  viewtest::LoggingCallback callback;
};

class CameraFixture {
 public:
  CameraView view;
  KxRefPtr<KxFrameSet> frameSet;

  // A view of width x height showing a frame set of `box`, fitted to it and loaded.
  bool Init(int width, int height, const KxBoundingBox& box)
  {
    KxRenderContextWin* context = new KxRenderContextWin();
    if (!context->Create(16, 16, 24, 24)) {
      delete context;
      return false;
    }
    view.SetRenderContext(context);
    view.SetRedrawCallback(&view.callback);
    view.SetViewport(0, 0, width, height);
    frameSet = KxRefPtr<KxFrameSet>(new KxFrameSet(1));
    frameSet->SetUserBoundingBox(box);
    view.AddFrameSet(frameSet.get());
    view.FitToView(false);
    return Sync();
  }
  KxNavigationHandler& Nav() { return *view.GetNavigationHandler(); }
  KxDrawContext& DC() { return *view.GetDrawContext(); }

  bool Sync()
  {
    if (!DC().MakeCurrent()) return false;
    view.SetupProjection(&DC(), true);
    view.SetupModelView(&DC());
    return true;
  }
  // Window position of a model point with y from the top, as the mouse reports it, not
  // rounded; false when it does not project.
  bool Window(const KxVector& p, double* x, double* yTop)
  {
    int vp[4];
    DC().GetViewport(vp);
    double wx, wy, wz;
    if (gluProject(p.x, p.y, p.z, DC().GetModelViewMatrixD(), DC().GetProjectionMatrix(), vp, &wx,
                   &wy, &wz) != GL_TRUE)
      return false;
    int height = 0;
    view.GetWindowSize(nullptr, &height);
    *x = wx;
    *yTop = height - wy;
    return true;
  }
  // A drag through HandleMouseEvent: press at the first point, move through the others,
  // release. Positions have y from the top.
  void Drag(unsigned down, unsigned up, unsigned flags,
            const std::vector<std::pair<int, int>>& path, bool syncEachStep = false)
  {
    Nav().HandleMouseEvent(down, path[0].first, path[0].second, flags);
    for (size_t i = 1; i < path.size(); i++) {
      Nav().HandleMouseEvent(KX_MOUSE_MOVE, path[i].first, path[i].second, flags);
      if (syncEachStep) Sync();
    }
    Nav().HandleMouseEvent(up, path.back().first, path.back().second, 0);
  }
};

inline bool SameMatrix(const KxMatrix4& a, const KxMatrix4& b, float tolerance)
{
  for (int i = 0; i < 16; i++)
    if (!(std::fabs(a.m[i] - b.m[i]) <= tolerance)) return false;
  return true;
}

}  // namespace cameratest
