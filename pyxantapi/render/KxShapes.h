// Small shapes drawn in immediate mode with the current GL state (colour, material,
// matrices): arrow heads, cylinders, cones, tubes, boxes, disks, planes, point markers,
// tick labels and axis arrows. Functions that move the matrix stack do so inside a
// push/pop pair. Degenerate input (a zero-length arrow, an unknown style) draws nothing.
#ifndef KXSHAPES_H
#define KXSHAPES_H

class KxBitmapFont;
class KxColorLegend;
class KxDrawContext;
class KxRect;
class KxString;
class KxVector;

// Cap at an end of a cylinder, cone or tube.
enum KxCapCode : int {
  KX_CAP_OPEN = 0,
  KX_CAP_DISK = 1,
  KX_CAP_SPHERE = 2,
};

// The point marker of a 2D plot curve: type 0 none, 1..10 shapes, 100..801 letters.
struct KxMarkerStyle {
  int type = 1;
  float size = 5.0f;  // pixels
  unsigned char rgb[3] = {0, 0, 0};
};

// Pushes both matrices and maps the viewport to the square -1..1 in x and y, for
// quads that fill the window; leaves the model-view matrix current.
// KxPopUnitSquareProjection restores both, again leaving the model-view matrix current.
void KxPushUnitSquareProjection();
void KxPopUnitSquareProjection();

void KxDrawPoint(float x, float y);
void KxDrawPoint(const float* point);
void KxDrawPoint(const double* point);
void KxDrawLine(float x0, float y0, float x1, float y1);
void KxDrawLine(const float* start, const float* end);
void KxDrawLine(const double* start, const double* end);
void KxDrawRectOutline(float x0, float y0, float x1, float y1);
void KxDrawRectOutline(const KxRect& rect);
// w x h in the z = 0 plane around the origin, or around `centre`.
void KxDrawRectangle(float width, float height, bool filled, const KxVector* centre = nullptr);
// `size` is the full extent along each axis.
void KxDrawBox(const KxVector& centre, const KxVector& size, bool filled);
void KxDrawDisk(float innerRadius, float outerRadius, int slices, int loops, bool filled);
// Angles in radians.
void KxDrawPartialDisk(float innerRadius, float outerRadius, int slices, int loops,
                       float startAngle, float sweepAngle, bool filled);

// A head at `tip` pointing away from `tail`, of length 0.2 x |tip - tail| x size. Styles
// 1, 101, 999 crossed triangles; 2, 102 reversed; 3, 103 double; 4 outlines; 105 a bar.
void KxDrawArrowHead(const KxVector& tail, const KxVector& tip, float size, int style);

// Along local z from 0 to `length` (`height`). With a legend, the vertices of the ring at
// z = 0 take colour code `nearCode`, the far ring `farCode`.
void KxDrawCylinder(float radius, float length, int slices, bool smooth,
                    const KxColorLegend* legend, unsigned short nearCode, unsigned short farCode,
                    int nearCap, int farCap);
void KxDrawCone(float nearRadius, float farRadius, float height, int slices, bool smooth,
                const KxColorLegend* legend, unsigned short nearCode, unsigned short farCode,
                int nearCap, int farCap);
// The local shapes turned and moved to run from `start` to `end`.
void KxDrawCylinderBetween(const KxVector& start, const KxVector& end, float radius, int slices,
                           bool smooth, const KxColorLegend* legend, unsigned short startCode,
                           unsigned short endCode, int startCap, int endCap);
void KxDrawConeBetween(const KxVector& start, const KxVector& end, float startRadius,
                       float endRadius, int slices, bool smooth, const KxColorLegend* legend,
                       unsigned short startCode, unsigned short endCode, int startCap, int endCap);
void KxDrawTube(const KxVector& start, const KxVector& end, float outerRadius, float wallThickness,
                int slices, bool smooth, const KxColorLegend* legend, unsigned short startCode,
                unsigned short endCode, int startCap, int endCap);
// A cylinder shaft and a cone head; the head takes `headFraction` of the length and has
// `headRadiusFactor` times the shaft radius.
void KxDrawSolidArrow(const KxVector& tail, const KxVector& tip, float shaftRadius,
                      float headFraction, float headRadiusFactor, int slices, bool smooth,
                      bool caps);

// A width x height rectangle in the plane through `centre` with normal `normal`, laid
// along `direction` (a perpendicular of the normal when null). Colours are RGBA floats.
void KxDrawPlane(KxDrawContext* dc, const KxVector& centre, const KxVector& normal,
                 const KxVector* direction, float width, float height, bool normalArrow,
                 float arrowSize, bool filled, const float* frontColor, const float* backColor,
                 bool noDepthWrites);

// At window position (x, y) in a pixel projection; letters use `font`.
void KxDrawPointMarker(const KxMarkerStyle& style, float x, float y, KxBitmapFont* font);
// The letters of marker types 100..801 ("A".."Z", "AA".."ZZ"); empty for other types.
KxString KxPointMarkerLetters(int type);

// Numeric labels at nice steps from `start` to `end` (one length unit per value unit),
// queued to the draw context's label drawer. `format` must read one floating-point value;
// another format draws nothing. False for a segment of length 0.
bool KxDrawTickLabels(KxDrawContext* dc, const KxVector& start, const KxVector& end,
                      const unsigned char* rgb, int count, float startValue, const KxString& format,
                      bool skipZero);

void KxDrawAxisArrow(KxDrawContext* dc, const KxVector& origin, const KxVector& direction,
                     float length, float headSize, const unsigned char* rgb,
                     const unsigned char* labelRgb, const KxString* label, bool labelObject,
                     int ticks);
void KxDrawSolidAxisArrow(KxDrawContext* dc, const KxVector& origin, const KxVector& direction,
                          float length, const unsigned char* rgb, const unsigned char* labelRgb,
                          const KxString* label, bool labelObject, int ticks, bool originSphere,
                          float shaftRadiusFactor, float headRadiusFactor, float headFraction,
                          bool depthTestedLabel);

// Shapes offered for overlays and tools.
// A w x h rectangle around `centre` spanned by `xAxis` and `yAxis`.
void KxDrawOrientedRectangle(const KxVector& centre, const KxVector& xAxis, const KxVector& yAxis,
                             float width, float height, bool filled);
// The same with the axes derived from a normal.
void KxDrawOrientedRectangle(const KxVector& centre, const KxVector& normal, float width,
                             float height, bool filled);
// Through four points; the normal given or that of the polygon.
void KxDrawQuad(const KxVector* corners, const KxVector* normal, bool filled);
void KxDrawPyramid(const KxVector& apex, const KxVector* base, bool filled);
// Half ellipsoid of radius a and height b over z = 0, upwards or downwards.
void KxDrawHemisphere(float a, float b, bool up, int slices, int stacks);
void KxDrawDiskAt(const KxVector& centre, const KxVector& normal, float innerRadius,
                  float outerRadius, int slices, int loops, bool filled);
// n lines from radius a to radius b at angles c + i d (x = r sin, y = r cos); n < 0 means
// a full turn of steps d.
void KxDrawRadialTicks(int n, float a, float b, float c, float d);
void KxDrawRadialLine(float a, float b, float c);
float KxDrawSphereAtDistanceSize(const KxVector& reference, const KxVector* direction,
                                 float referenceValue, const KxVector& point, float factor,
                                 int slices);
float KxDrawBoxAtDistanceSize(const KxVector& reference, const KxVector* direction,
                              float referenceValue, const KxVector& point, float factor,
                              bool filled);

// The first perpendicular of a direction that the arrow heads and planes use: false
// (q unchanged) when none can be found.
bool KxFirstPerpendicular(const KxVector& d, KxVector* q);

#endif
