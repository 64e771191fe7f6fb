#pragma once
// A draw context on an off-screen render context of its own, current on the calling
// thread: the starting point of every test that draws through the draw context.
#include "GLTestSupport.h"
#include "KxDrawContext.h"

namespace pxtest {

class DrawContextFixture {
 public:
  // The context stays the fixture's: the draw context must not delete it.
  bool Attach(int width, int height)
  {
    if (!m_gl.Create(width, height)) return false;
    m_gl.Context().SetAutoDelete(false);
    m_dc.SetRenderContext(&m_gl.Context());
    return m_dc.MakeCurrent();
  }
  ~DrawContextFixture() { m_dc.SetRenderContext(nullptr); }

  GLTestContext& GL() { return m_gl; }
  KxDrawContext& DC() { return m_dc; }

 private:
  GLTestContext m_gl;  // declared first: outlives the draw context
  KxDrawContext m_dc;
};

}  // namespace pxtest
