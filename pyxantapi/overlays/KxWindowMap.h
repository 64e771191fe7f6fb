// A 2D mapping between a pixel rectangle of the window and a world rectangle: the plots
// draw in world units and convert between their rectangles through window pixels.
#ifndef KXWINDOWMAP_H
#define KXWINDOWMAP_H

#include "KxRect.h"

class KxDrawContext;

class KxWindowMap {
 public:
  // All zero: no pixels, no world window.
  KxWindowMap() = default;
  void Clear();

  // Pixel origin (x, y) and size (width, height) of the rectangle in the window.
  const int* GetOrigin() const { return m_origin; }
  const int* GetSize() const { return m_size; }
  void SetOrigin(const int* origin);
  void SetSize(const int* size);
  void SetOrigin(int x, int y);
  void SetSize(int width, int height);
  // The world rectangle shown in the pixels.
  void SetWindow(float xmin, float xmax, float ymin, float ymax);
  float GetXMin() const { return m_xmin; }
  float GetXMax() const { return m_xmax; }
  float GetYMin() const { return m_ymin; }
  float GetYMax() const { return m_ymax; }
  // World units per pixel; 0 along an axis of no pixels.
  float GetXPerPixel() const { return m_xPerPixel; }
  float GetYPerPixel() const { return m_yPerPixel; }

  // The draw context's viewport becomes the pixel rectangle and its projection an
  // orthographic one of the world window (near -1, far 1).
  bool Apply(KxDrawContext* dc) const;
  // World coordinates of `other` turned into world coordinates of this map through the
  // window pixels both share. An axis along which `other` has no pixels maps to 0.
  KxVector2D MapFrom(float x, float y, const KxWindowMap& other) const;

 private:
  void UpdatePerPixel();

  int m_origin[2] = {0, 0};
  int m_size[2] = {0, 0};
  float m_xmin = 0.0f, m_xmax = 0.0f, m_ymin = 0.0f, m_ymax = 0.0f;
  float m_xPerPixel = 0.0f, m_yPerPixel = 0.0f;
};

#endif
