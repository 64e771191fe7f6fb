// A 2D mapping between a rectangle of window pixels and a rectangle of world coordinates:
// the plots draw in world units, one mapping for the whole plot and one for its drawing
// area, and convert points between them through the window pixels.
#ifndef KXVIEWPORTMAPPING_H
#define KXVIEWPORTMAPPING_H

#include "KxIntPair.h"  // origin and size are returned by value
#include "KxRect.h"     // scales and mapped points are returned by value

class KxDrawContext;

class KxViewportMapping {
 public:
  // All zero: no pixels, no world rectangle.
  KxViewportMapping() = default;
  void Clear();

  // Lower-left pixel (x0, y0) and size (width, height) of the viewport in the window.
  KxIntCoord2D GetOrigin() const { return KxIntCoord2D(m_x0, m_y0); }
  KxIntCoord2D GetSize() const { return KxIntCoord2D(m_width, m_height); }
  void SetOrigin(const KxIntCoord2D& origin);
  void SetSize(const KxIntCoord2D& size);
  // The world rectangle shown in the viewport.
  void GetWorldRange(float& xmin, float& xmax, float& ymin, float& ymax) const;
  void SetWorldRange(float xmin, float xmax, float ymin, float ymax);
  // World units per pixel (x, y); 0 along an axis of no pixels.
  KxVector2D GetScale() const { return KxVector2D(m_xscale, m_yscale); }
  // Recomputes both scales from the size and the world rectangle; every setter does.
  void UpdateScale();

  // The world point (x, y) of `other` expressed in this mapping, through the window
  // pixels both share. An axis along which `other` has no pixels (scale 0) maps to 0,
  // never to a division by zero.
  KxVector2D MapFrom(float x, float y, const KxViewportMapping& other) const;
  // The draw context's viewport becomes the pixel rectangle, its projection an
  // orthographic one of the world rectangle (near -1, far 1), and the viewport is set
  // once more. False without a context or when the context refuses.
  bool Apply(KxDrawContext* dc) const;

 private:
  int m_x0 = 0, m_y0 = 0;
  int m_width = 0, m_height = 0;
  float m_xmin = 0.0f, m_xmax = 0.0f, m_ymin = 0.0f, m_ymax = 0.0f;
  float m_xscale = 0.0f, m_yscale = 0.0f;
};

#endif
