// The draw context handed to every drawing routine: a cache of the GL state it set and
// of the matrices and viewport read back from GL, from which the viewing queries are
// answered without asking GL again.
//
// Only the members that the boxes need are here so far: reading back the viewport and
// matrices, the window size, projecting points to pixels, the current colour and the
// number labels along a segment.
#ifndef KXDRAWCONTEXT_H
#define KXDRAWCONTEXT_H

#include "KxIntPair.h"  // the window size is returned as a KxIntCoord2D
#include "KxObject.h"
#include "KxString.h"

class KxVector;

class KxDrawContext : public KxObject {
 public:
  KxDrawContext();
  ~KxDrawContext() override;

  // Read GL_VIEWPORT, GL_MODELVIEW_MATRIX and GL_PROJECTION_MATRIX of the current
  // context into the cache.
  void ReadViewport();
  void CaptureMatrices();
  void CaptureProjectionMatrix();

  // Width and height of the cached viewport; 2147483647 each before it was read.
  KxIntCoord2D GetWindowSize() const;

  // Window pixel (x, y) of a model point, rounded by adding 0.5 and truncating, and
  // its window depth when asked; false when the projection fails or a coordinate lies
  // outside -2147483645..2147483646. Window y counts from the bottom.
  bool ProjectPoint(const KxVector& point, int* pixel, double* depth = nullptr) const;

  // glColor from three bytes (not cached).
  void SetColor(const unsigned char* rgb);

  // Number labels at round values along the segment from start to end: the values run
  // from startValue over length·scale in a "nice" step near span / count, each placed
  // proportionally up to 0.99 of the segment and shown through the format with a
  // leading blank (" %g" for "%g"); magnitudes below 1e-6 show as 0, which is left out
  // with skipZero. False for a segment of zero length.
  bool DrawAxisLabels(const KxVector& start, const KxVector& end, const unsigned char* rgb,
                      int count, float startValue, float scale, KxString format, bool skipZero);

 private:
  void DrawLabel(const KxVector& position, const KxString& text, const unsigned char* rgb);

  int m_viewport[4];
  double m_projection[16];
  double m_modelView[16];
};

#endif
