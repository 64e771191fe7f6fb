/*
 * Creates its render context in the constructor and draws a fixed picture with immediate OpenGL
 * calls; IsReady() tells whether the context came up and is to be asked before drawing.
 */
#pragma once
// A 1920 x 1080 view that paints two rectangles over a clear colour through a render
// context of its own, for the image export benchmarks.
#include <GL/gl.h>

#include "KxDrawContext.h"
#include "KxRenderContextWin.h"
#include "KxView.h"

namespace {

const int kW = 1920, kH = 1080;

class BenchView : public KxView {
 public:
  BenchView() : KxView(1)
  {
    m_context = new KxRenderContextWin;
    if (m_context->Create(kW, kH, 24, 24)) {
      SetRenderContext(m_context);
    } else {
      // A context that could not be created is never handed to the view, so it is deleted here,
      // and the null pointer makes IsReady() false.
      delete m_context;
      m_context = nullptr;
    }
    SetViewport(0, 0, kW, kH);
  }
  bool Draw(bool, bool) override
  {
    KxRenderContext* rc = GetDrawContext()->GetRenderContext();
    if (!rc || !rc->MakeCurrent()) return false;
    int w = 0, h = 0;
    GetWindowSize(&w, &h);
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel, with the origin at the lower left. At 1920 x 1080 red covers (0, 0)
    // to (960, 540) and green (960, 540) to (1920, 1080); the other two quarters stay blue.
    glOrtho(0, w, 0, h, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3ub(255, 0, 0);
    glRectf(0, 0, w / 2.0f, h / 2.0f);
    glColor3ub(0, 255, 0);
    glRectf(w / 2.0f, h / 2.0f, float(w), float(h));
    // Waits until the picture is complete, so that its drawing does not run on after the return.
    glFinish();
    return true;
  }
  bool IsReady() const { return m_context != nullptr; }

 private:
  KxRenderContextWin* m_context = nullptr;
};

}  // namespace
