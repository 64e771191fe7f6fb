#pragma once
// A view that paints a known scene over whatever window it has, drawn through a small
// render context of its own: blue, a red bottom-left quarter and a green top-right
// quarter, yellow text on a black background.
#include <GL/gl.h>

#include "KxDrawContext.h"
#include "KxRenderContextWin.h"
#include "KxView.h"

const unsigned char kximgexptest_Text[3] = {255, 255, 0};
const unsigned char kximgexptest_Back[3] = {0, 0, 0};

class KxExportTestView : public KxView {
 public:
  explicit KxExportTestView(int width = 64, int height = 48) : KxView(1)
  {
    own = new KxRenderContextWin;
    if (own->Create(8, 8, 24, 24)) {
      SetRenderContext(own);
    } else {
      delete own;
      own = nullptr;
    }
    SetViewport(0, 0, width, height);
    GetViewSettings().GetDrawSettings().SetTextColor(kximgexptest_Text);
    GetViewSettings().GetBackground().SetCenterColor(kximgexptest_Back);
  }
  bool Draw(bool, bool) override
  {
    KxRenderContext* rc = GetDrawContext()->GetRenderContext();
    if (!rc || !rc->MakeCurrent()) return false;
    drawnWith = rc;
    int w = 0, h = 0;
    GetWindowSize(&w, &h);
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, w, 0, h, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3ub(255, 0, 0);
    glRectf(0, 0, w / 2.0f, h / 2.0f);
    glColor3ub(0, 255, 0);
    glRectf(w / 2.0f, h / 2.0f, float(w), float(h));
    return true;
  }

  KxRenderContextWin* own = nullptr;
  KxRenderContext* drawnWith = nullptr;
};
