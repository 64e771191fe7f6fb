#pragma once
// Off-screen GL for tests of every layer that draws: a render context on a memory bitmap
// of a given size, made current, with pixel read-back and the bounding box of everything
// that differs from the background. CTest pins Mesa to llvmpipe with a fixed thread count
// so pixels are the same on every machine.
#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "KxRenderContextWin.h"

namespace pxtest {

// Inclusive pixel rectangle, y counted from the bottom; empty when nothing was found.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  bool Empty() const { return x1 < x0 || y1 < y0; }
};

class GLTestContext {
 public:
  // An off-screen context of width x height, current on the calling thread.
  bool Create(int width, int height)
  {
    m_width = width;
    m_height = height;
    return m_context.Create(width, height, 24, 24) && m_context.MakeCurrent();
  }
  KxRenderContextWin& Context() { return m_context; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

  // RGBA bytes, bottom row first.
  std::vector<uint8_t> ReadPixels() const
  {
    std::vector<uint8_t> rgba(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
  }
  static const uint8_t* Pixel(const std::vector<uint8_t>& rgba, int width, int x, int y)
  {
    return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                 4];
  }
  // The box of pixels whose RGB differs from `background`.
  static PixelBox NonBackgroundBox(const std::vector<uint8_t>& rgba, int width, int height,
                                   const uint8_t background[3])
  {
    PixelBox box;
    bool any = false;
    for (int y = 0; y < height; y++)
      for (int x = 0; x < width; x++) {
        const uint8_t* p = Pixel(rgba, width, x, y);
        if (p[0] == background[0] && p[1] == background[1] && p[2] == background[2]) continue;
        if (!any) {
          box.x0 = box.x1 = x;
          box.y0 = box.y1 = y;
          any = true;
        }
        if (x < box.x0) box.x0 = x;
        if (x > box.x1) box.x1 = x;
        if (y < box.y0) box.y0 = y;
        if (y > box.y1) box.y1 = y;
      }
    return box;
  }
  // Within [x0, x1) x [y0, y1): the box of the pixels whose RGB differs from `background`
  // and how many different colours they have.
  static PixelBox ScanRegion(const std::vector<uint8_t>& rgba, int width, int x0, int x1, int y0,
                             int y1, const uint8_t background[3], size_t* numColours)
  {
    PixelBox box;
    box.x0 = x1, box.y0 = y1;
    std::vector<uint32_t> colours;
    for (int y = y0; y < y1; y++)
      for (int x = x0; x < x1; x++) {
        const uint8_t* p = Pixel(rgba, width, x, y);
        if (p[0] == background[0] && p[1] == background[1] && p[2] == background[2]) continue;
        box.x0 = std::min(box.x0, x), box.x1 = std::max(box.x1, x);
        box.y0 = std::min(box.y0, y), box.y1 = std::max(box.y1, y);
        colours.push_back(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
      }
    std::sort(colours.begin(), colours.end());
    *numColours = size_t(std::unique(colours.begin(), colours.end()) - colours.begin());
    return box;
  }

 private:
  KxRenderContextWin m_context;
  int m_width = 0, m_height = 0;
};

}  // namespace pxtest
