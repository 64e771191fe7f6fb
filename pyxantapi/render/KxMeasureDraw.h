// Distance and angle measurements drawn in immediate mode: marker spheres at the points,
// a label, the line or legs, the arc. A point with a component above 2.99e38 is undefined
// and everything that needs it is left out.
#ifndef KXMEASUREDRAW_H
#define KXMEASUREDRAW_H

#include "KxLabelDrawer.h"
#include "KxString.h"

class KxDrawContext;
class KxVector;

struct KxDistanceDrawStyle {
  bool drawMarkers = true;
  bool drawLine = true;
  bool drawLabel = false;
  // Markers, label and a dashed copy of the line stay visible behind other geometry.
  bool forceDisplay = false;
  unsigned char startColor[3] = {192, 192, 192};
  unsigned char endColor[3] = {192, 192, 192};
  unsigned char lineColor[3] = {255, 255, 255};
  int lineWidth = 1;
  KxString prefix;
  KxString postfix;
  // Shown in place of the measured distance when not empty.
  KxString text;
  KxLabelStyle labelStyle;
};

struct KxAngleDrawStyle {
  bool drawMarkers = true;
  bool drawLine = true;
  bool drawArc = true;
  bool drawLabel = true;
  bool forceDisplay = false;
  bool showInDegrees = true;
  unsigned char startColor[3] = {192, 192, 192};
  unsigned char centreColor[3] = {192, 192, 192};
  unsigned char endColor[3] = {192, 192, 192};
  unsigned char lineColor[3] = {255, 255, 255};
  unsigned char arcColor[3] = {255, 0, 255};
  int lineWidth = 1;
  int arcLineWidth = 1;
  // Arc radius in percent of the shorter leg.
  float arcPosition = 33.33f;
  KxString prefix;
  KxString postfix;
  KxString text;  // kept for the annotations; the drawing does not show it
  KxLabelStyle labelStyle;
};

void KxDrawDistanceMeasure(KxDrawContext* dc, const KxVector& start, const KxVector& end,
                           const KxDistanceDrawStyle& style);
void KxDrawAngleMeasure(KxDrawContext* dc, const KxVector& start, const KxVector& centre,
                        const KxVector& end, const KxAngleDrawStyle& style);

// The label text of an angle measurement and the slice count of its arc (16 per radian).
KxString KxAngleMeasureText(const KxAngleDrawStyle& style, float radians);
int KxAngleMeasureArcSlices(float radians);

#endif
