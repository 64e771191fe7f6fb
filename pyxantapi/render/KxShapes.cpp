/*
 * Draws small shapes by sending OpenGL immediate-mode vertices, with GLU quadrics for the disks.
 * The cylinder, cone, tube and arrow calls all end in KxDrawCone, which builds the side along
 * local z; the "Between" calls first move the origin to the start point and turn z onto the
 * segment. Nothing is kept between calls except GL and draw context state, so colours, materials
 * and some lighting switches stay as a call left them. Functions that take directions normalise
 * them first, and most return before touching the matrix stack when that fails. Tick labels are
 * queued on the draw context rather than drawn at once.
 */
#include "KxShapes.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "KxBitmapFont.h"
#include "KxColorLegend.h"
#include "KxDrawContext.h"
#include "KxElementDraw.h"
#include "KxLabelDrawer.h"
#include "KxMath.h"
#include "KxRect.h"
#include "KxString.h"
#include "KxVector.h"
#include "KxViewRelativeSize.h"

namespace {

const float kShapesPi = 3.1415927f;
const float kShapesTwoPi = 6.2831855f;

void ShapesVertex(const KxVector& p)
{
  glVertex3f(p.x, p.y, p.z);
}

void ShapesNormal(const KxVector& n)
{
  glNormal3f(n.x, n.y, n.z);
}

void ShapesApplyCode(const KxColorLegend* legend, unsigned short code)
{
  KxApplyColorIndex(legend, code, 255);
}

// One GLU quadric for a shape; the caller sets what differs from the defaults.
class ShapesQuadric {
 public:
  // gluNewQuadric returns null when memory runs out. The setters are then skipped and get() hands
  // out the null, so users test it before drawing.
  explicit ShapesQuadric(bool smooth, bool filled = true, bool inside = false)
      : m_quadric(gluNewQuadric())
  {
    if (!m_quadric) return;
    gluQuadricNormals(m_quadric, smooth ? GLU_SMOOTH : GLU_FLAT);
    gluQuadricDrawStyle(m_quadric, filled ? GLU_FILL : GLU_LINE);
    gluQuadricOrientation(m_quadric, inside ? GLU_INSIDE : GLU_OUTSIDE);
  }
  ~ShapesQuadric()
  {
    if (m_quadric) gluDeleteQuadric(m_quadric);
  }
  // A copy would own the same quadric, and the two destructors would delete it twice.
  ShapesQuadric(const ShapesQuadric&) = delete;
  ShapesQuadric& operator=(const ShapesQuadric&) = delete;
  GLUquadric* get() const { return m_quadric; }

 private:
  GLUquadric* m_quadric;
};

void ShapesDisk(float inner, float outer, int slices, int loops, bool filled, bool inside)
{
  ShapesQuadric q(false, filled, inside);
  if (q.get()) gluDisk(q.get(), inner, outer, slices, loops);
}

// The end of a cylinder or cone at z = 0 (facing -z) or at the far end (facing +z).
void ShapesCap(int cap, float radius, float innerRadius, int slices, bool smooth, bool far)
{
  // The sphere ignores innerRadius and far, so the same call serves both ends; it sits around the
  // current origin, which the caller has already moved to the end in question.
  if (cap == KX_CAP_SPHERE) {
    KxDrawSphere(radius, slices, slices, smooth);
  } else if (cap == KX_CAP_DISK) {
    // GLU disks face +z by default. The near end asks for the inside orientation, which turns its
    // normal to -z, away from the body.
    ShapesDisk(innerRadius, radius, slices, 1, true, !far);
  }
}

// The turn from the model z axis onto `d` (normalised) as two glRotatef calls.
void ShapesRotateOnto(const KxVector& d)
{
  const KxVector z(0.0f, 0.0f, 1.0f);
  const float c = z.Dot(d);
  float alpha;
  // The dot product of two unit vectors can round to just beyond 1 or -1, where acos gives NaN.
  // Values that close to the limits are therefore set to exactly 180 or 0 degrees.
  if (c < -0.999999f)
    alpha = 180.0f;
  else if (c > 0.999999f)
    alpha = 0.0f;
  else
    alpha = std::acos(c) * 180.0f / kShapesPi;
  KxVector axis = z.Cross(d);
  // For d along +z or -z the cross product vanishes and gives no axis. Any axis across z will do
  // then, and a half turn about x does take +z to -z.
  if (!axis.Normalize()) axis = KxVector(1.0f, 0.0f, 0.0f);
  // The model x axis turned about `axis` by alpha (Rodrigues), then the angle by which
  // the shape is first turned about its own z axis.
  const float a = alpha * kShapesPi / 180.0f;
  const KxVector x(1.0f, 0.0f, 0.0f);
  const KxVector turned =
      x * std::cos(a) + axis.Cross(x) * std::sin(a) + axis * (axis.Dot(x) * (1.0f - std::cos(a)));
  // Dividing by the length and clamping keep the argument of acos within -1..1 in spite of
  // rounding.
  const float length = turned.Length();
  float cb = length > 0.0f ? turned.x / length : 1.0f;
  cb = cb > 1.0f ? 1.0f : (cb < -1.0f ? -1.0f : cb);
  float beta = std::acos(cb) * 180.0f / kShapesPi;
  // acos covers 0 to 180 degrees, so the sign of y picks the other half of the circle. For d = (1,
  // 0, 0), alpha is 90 about the y axis, the turned x axis is (0, 0, -1) and beta is 90.
  if (turned.y < 0.0f) beta = 360.0f - beta;
  // GL applies the later call to the vertices first: the shape spins by beta about its own z, then
  // tilts by alpha. The spin leaves the z axis alone, so beta affects where the slices start and
  // not where the shape points.
  glRotatef(alpha, axis.x, axis.y, axis.z);
  glRotatef(beta, 0.0f, 0.0f, 1.0f);
}

// The unit direction and length from start to end; false when they coincide.
bool ShapesSegment(const KxVector& start, const KxVector& end, KxVector* d, float* length)
{
  *d = end - start;
  *length = d->Length();
  // Written as a negated test so that a NaN length is refused too. By then *d and *length have
  // been overwritten, so callers must not use them after false.
  if (!(*length > 0.0f)) return false;
  *d = *d * (1.0f / *length);
  return true;
}

void ShapesQuadVertices(const KxVector& a, const KxVector& b, const KxVector& c, const KxVector& d)
{
  ShapesVertex(a);
  ShapesVertex(b);
  ShapesVertex(c);
  ShapesVertex(d);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Points, lines, rectangles

void KxPushUnitSquareProjection()
{
  // Each matrix mode has its own stack, so both must be saved. Every call needs a matching
  // KxPopUnitSquareProjection, or the stacks grow until GL reports an overflow.
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(-1.0, 1.0, -1.0, 1.0, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
}

void KxPopUnitSquareProjection()
{
  // The projection goes first so that the model-view matrix is the one left current.
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

void KxDrawPoint(float x, float y)
{
  glBegin(GL_POINTS);
  glVertex2f(x, y);
  glEnd();
}

void KxDrawPoint(const float* point)
{
  glBegin(GL_POINTS);
  glVertex3fv(point);
  glEnd();
}

void KxDrawPoint(const double* point)
{
  glBegin(GL_POINTS);
  glVertex3dv(point);
  glEnd();
}

void KxDrawLine(float x0, float y0, float x1, float y1)
{
  glBegin(GL_LINES);
  glVertex2f(x0, y0);
  glVertex2f(x1, y1);
  glEnd();
}

void KxDrawLine(const float* start, const float* end)
{
  glBegin(GL_LINES);
  glVertex3fv(start);
  glVertex3fv(end);
  glEnd();
}

void KxDrawLine(const double* start, const double* end)
{
  glBegin(GL_LINES);
  glVertex3dv(start);
  glVertex3dv(end);
  glEnd();
}

void KxDrawRectOutline(float x0, float y0, float x1, float y1)
{
  glBegin(GL_LINE_LOOP);
  glVertex2f(x0, y0);
  glVertex2f(x1, y0);
  glVertex2f(x1, y1);
  glVertex2f(x0, y1);
  glEnd();
}

void KxDrawRectOutline(const KxRect& rect)
{
  KxDrawRectOutline(rect.x0, rect.y0, rect.x1, rect.y1);
}

void KxDrawRectangle(float width, float height, bool filled, const KxVector* centre)
{
  // The move has to come before glBegin, since matrix calls are not allowed between glBegin and
  // glEnd.
  if (centre) {
    glPushMatrix();
    glTranslatef(centre->x, centre->y, centre->z);
  }
  const float w = width / 2.0f, h = height / 2.0f;
  if (filled) {
    glBegin(GL_QUADS);
    glNormal3f(0.0f, 0.0f, 1.0f);
  } else {
    glBegin(GL_LINE_LOOP);
  }
  glVertex3f(-w, -h, 0.0f);
  glVertex3f(w, -h, 0.0f);
  glVertex3f(w, h, 0.0f);
  glVertex3f(-w, h, 0.0f);
  glEnd();
  if (centre) glPopMatrix();
}

void KxDrawBox(const KxVector& centre, const KxVector& size, bool filled)
{
  // Half extents: a size of (2, 4, 6) around the origin gives corners at ±1, ±2 and ±3. A negative
  // component would swap two sides and so reverse the winding against the fixed normals.
  const KxVector h = size * 0.5f;
  const float x0 = centre.x - h.x, x1 = centre.x + h.x;
  const float y0 = centre.y - h.y, y1 = centre.y + h.y;
  const float z0 = centre.z - h.z, z1 = centre.z + h.z;
  if (filled) {
    glBegin(GL_QUADS);
    // Each face counter-clockwise seen from outside.
    glNormal3f(0.0f, -1.0f, 0.0f);
    ShapesQuadVertices({x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1});
    glNormal3f(0.0f, 1.0f, 0.0f);
    ShapesQuadVertices({x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0});
    glNormal3f(0.0f, 0.0f, 1.0f);
    ShapesQuadVertices({x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1});
    glNormal3f(0.0f, 0.0f, -1.0f);
    ShapesQuadVertices({x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0});
    glNormal3f(-1.0f, 0.0f, 0.0f);
    ShapesQuadVertices({x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0});
    glNormal3f(1.0f, 0.0f, 0.0f);
    ShapesQuadVertices({x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1});
    glEnd();
    return;
  }
  // The two loops give eight edges and the lines below the four uprights, so each of the twelve
  // edges is drawn once.
  for (float z : {z1, z0}) {
    glBegin(GL_LINE_LOOP);
    glVertex3f(x0, y0, z);
    glVertex3f(x1, y0, z);
    glVertex3f(x1, y1, z);
    glVertex3f(x0, y1, z);
    glEnd();
  }
  glBegin(GL_LINES);
  const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  for (const auto& c : corners) {
    glVertex3f(c[0], c[1], z0);
    glVertex3f(c[0], c[1], z1);
  }
  glEnd();
}

void KxDrawDisk(float innerRadius, float outerRadius, int slices, int loops, bool filled)
{
  ShapesDisk(innerRadius, outerRadius, slices, loops, filled, false);
}

void KxDrawPartialDisk(float innerRadius, float outerRadius, int slices, int loops,
                       float startAngle, float sweepAngle, bool filled)
{
  ShapesQuadric q(false, filled);
  if (!q.get()) return;
  // GLU wants degrees and measures them from the +y axis towards +x, so a start of pi/2 radians
  // becomes 90 and lies along +x.
  gluPartialDisk(q.get(), innerRadius, outerRadius, slices, loops, startAngle * 180.0f / kShapesPi,
                 sweepAngle * 180.0f / kShapesPi);
}

// ---------------------------------------------------------------------------------------
// Arrow heads

bool KxFirstPerpendicular(const KxVector& d, KxVector* q)
{
  // Sets one component to 1 and solves p.d = 0 for another, dividing by a component known to be
  // non-zero. For d = (3, 0, 4), p is (1, 0, -0.75), which normalises to (0.8, 0, -0.6). A zero d
  // falls through to the y axis, so callers here reject zero directions beforehand.
  KxVector p;
  if (d.z != 0.0f)
    p = KxVector(1.0f, 0.0f, -d.x / d.z);
  else if (d.y != 0.0f)
    p = KxVector(1.0f, -d.x / d.y, 0.0f);
  else
    p = KxVector(0.0f, 1.0f, 0.0f);
  // Each branch puts a 1 in p, so its length is at least 1 and this test fails just for NaN input.
  if (!(p.Length() >= 1e-5f)) return false;
  p.Normalize();
  *q = p;
  return true;
}

void KxDrawArrowHead(const KxVector& tail, const KxVector& tip, float size, int style)
{
  const KxVector& P = tip;
  const float L = (P - tail).Length();
  // The head is scaled by the length of the arrow, so a shorter one has neither a usable direction
  // nor a visible head. NaN input ends here as well.
  if (!(L >= 1e-5f)) return;
  const KxVector d = (P - tail) * (1.0f / L);
  KxVector qHat;
  if (!KxFirstPerpendicular(d, &qHat)) return;
  // Half the width of the head. With L = 10 and size = 1 the head is 1 wide in all and, from m
  // below, 2 long, its base B lying 2 behind the tip.
  const float w = 0.05f * L * size;
  const KxVector q = qHat * w;
  // d and qHat are perpendicular unit vectors, so their cross product is already of unit length
  // and needs only the scale.
  const KxVector q2 = d.Cross(qHat) * w;
  const float m = 0.2f * L * size;
  const KxVector B = P - d * m;
  // Two triangles in planes at right angles that share the arrow's axis, so a view from the side
  // does not find both edge-on. No normal is sent: under lighting the current one applies.
  auto crossed = [&](const KxVector& apex, const KxVector& base) {
    ShapesVertex(apex);
    ShapesVertex(base + q2);
    ShapesVertex(base - q2);
    ShapesVertex(apex);
    ShapesVertex(base + q);
    ShapesVertex(base - q);
  };
  switch (style) {
    case 1:
    case 101:
    case 999:
      glBegin(GL_TRIANGLES);
      crossed(P, B);
      glEnd();
      break;
    case 2:
    case 102:
      glBegin(GL_TRIANGLES);
      // Swapping the arguments puts the point at B and the wide end at the tip.
      crossed(B, P);
      glEnd();
      break;
    case 3:
    case 103:
      glBegin(GL_TRIANGLES);
      crossed(P, B);
      // The second head starts where the first one ends, so the pair takes up 2m of the shaft.
      crossed(B, B - d * m);
      glEnd();
      break;
    case 4:
      for (const KxVector* side : {&q2, &q}) {
        glBegin(GL_LINE_LOOP);
        ShapesVertex(P);
        ShapesVertex(B + *side);
        ShapesVertex(B - *side);
        glEnd();
      }
      break;
    case 105:
      glBegin(GL_LINES);
      // The bar reaches 2w to either side, 4w in all, which equals the head length m: 2 units for
      // L = 10 and size = 1.
      ShapesVertex(P + q2 * 2.0f);
      ShapesVertex(P - q2 * 2.0f);
      glEnd();
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------
// Cylinders, cones, tubes

void KxDrawCone(float nearRadius, float farRadius, float height, int slices, bool smooth,
                const KxColorLegend* legend, unsigned short nearCode, unsigned short farCode,
                int nearCap, int farCap)
{
  // The slice angle divides by this count, and the strip needs at least one step.
  if (slices <= 0) return;
  const float phi = kShapesTwoPi / float(slices);
  // The z part of the side normal before normalising. Radii 2 and 0 over a height of 4 give k =
  // 0.5, and (1, 0.5) is indeed perpendicular to the side line (-2, 4) in radius and z. A zero
  // height would divide by zero, so it gets no slope.
  const float k = height != 0.0f ? (nearRadius - farRadius) / height : 0.0f;
  // Under flat shading a quad of a strip takes its colour from its last vertex. The normal sent at
  // step i therefore belongs to the facet just finished, whose middle lies half a slice back.
  const float shift = smooth ? 0.0f : phi / 2.0f;
  glBegin(GL_QUAD_STRIP);
  // Runs one step past the last slice to repeat the first pair and close the side: 20 slices send
  // 21 pairs.
  for (int i = 0; i <= slices; i++) {
    const float theta = float(i) * phi;
    KxVector n(-std::sin(theta - shift), std::cos(theta - shift), k);
    n.Normalize();
    ShapesNormal(n);
    const float s = std::sin(theta), c = std::cos(theta);
    // The code is set before each vertex, so with smooth shading the colour blends from one ring
    // to the other. Far before near, with theta growing, also makes the quads counter-clockwise
    // seen from outside.
    ShapesApplyCode(legend, farCode);
    glVertex3f(-s * farRadius, c * farRadius, height);
    ShapesApplyCode(legend, nearCode);
    glVertex3f(-s * nearRadius, c * nearRadius, 0.0f);
  }
  glEnd();
  if (nearCap != KX_CAP_OPEN) {
    ShapesApplyCode(legend, nearCode);
    ShapesCap(nearCap, nearRadius, 0.0f, slices, smooth, false);
  }
  if (farCap != KX_CAP_OPEN) {
    // The cap is drawn at z = 0 of its own frame, so the frame moves to the far end and is put
    // back afterwards.
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, height);
    ShapesApplyCode(legend, farCode);
    ShapesCap(farCap, farRadius, 0.0f, slices, smooth, true);
    glPopMatrix();
  }
}

void KxDrawCylinder(float radius, float length, int slices, bool smooth,
                    const KxColorLegend* legend, unsigned short nearCode, unsigned short farCode,
                    int nearCap, int farCap)
{
  KxDrawCone(radius, radius, length, slices, smooth, legend, nearCode, farCode, nearCap, farCap);
}

void KxDrawConeBetween(const KxVector& start, const KxVector& end, float startRadius,
                       float endRadius, int slices, bool smooth, const KxColorLegend* legend,
                       unsigned short startCode, unsigned short endCode, int startCap, int endCap)
{
  KxVector d;
  float length;
  // Leaves before glPushMatrix, so the early return keeps the matrix stack balanced.
  if (!ShapesSegment(start, end, &d, &length)) return;
  glPushMatrix();
  glTranslatef(start.x, start.y, start.z);
  ShapesRotateOnto(d);
  KxDrawCone(startRadius, endRadius, length, slices, smooth, legend, startCode, endCode, startCap,
             endCap);
  glPopMatrix();
}

void KxDrawCylinderBetween(const KxVector& start, const KxVector& end, float radius, int slices,
                           bool smooth, const KxColorLegend* legend, unsigned short startCode,
                           unsigned short endCode, int startCap, int endCap)
{
  KxDrawConeBetween(start, end, radius, radius, slices, smooth, legend, startCode, endCode,
                    startCap, endCap);
}

void KxDrawTube(const KxVector& start, const KxVector& end, float outerRadius, float wallThickness,
                int slices, bool smooth, const KxColorLegend* legend, unsigned short startCode,
                unsigned short endCode, int startCap, int endCap)
{
  KxVector d;
  float length;
  if (!ShapesSegment(start, end, &d, &length)) return;
  const float inner = outerRadius - wallThickness;
  glPushMatrix();
  glTranslatef(start.x, start.y, start.z);
  ShapesRotateOnto(d);
  // Both walls are drawn open. The ends are closed below by rings from inner to outerRadius, which
  // a cap drawn by KxDrawCone could not do, as it passes an inner radius of 0.
  KxDrawCone(outerRadius, outerRadius, length, slices, smooth, legend, startCode, endCode,
             KX_CAP_OPEN, KX_CAP_OPEN);
  KxDrawCone(inner, inner, length, slices, smooth, legend, startCode, endCode, KX_CAP_OPEN,
             KX_CAP_OPEN);
  if (startCap != KX_CAP_OPEN) {
    ShapesApplyCode(legend, startCode);
    ShapesCap(startCap, outerRadius, inner, slices, smooth, false);
  }
  if (endCap != KX_CAP_OPEN) {
    // This move needs no push of its own because the pop below undoes it, but it means that the
    // end cap must stay last.
    glTranslatef(0.0f, 0.0f, length);
    ShapesApplyCode(legend, endCode);
    ShapesCap(endCap, outerRadius, inner, slices, smooth, true);
  }
  glPopMatrix();
}

void KxDrawSolidArrow(const KxVector& tail, const KxVector& tip, float shaftRadius,
                      float headFraction, float headRadiusFactor, int slices, bool smooth,
                      bool caps)
{
  KxVector d;
  float length;
  if (!ShapesSegment(tail, tip, &d, &length)) return;
  // With a length of 10 and a headFraction of 0.3 the shaft takes 7 and the head 3. A fraction of
  // 1 leaves a shaft of no length, which ShapesSegment drops.
  const KxVector shaftEnd = tail + d * (length * (1.0f - headFraction));
  const int cap = caps ? KX_CAP_DISK : KX_CAP_OPEN;
  // The shaft is left open where it meets the head; with caps set, the disk at the base of the
  // head closes that end.
  KxDrawCylinderBetween(tail, shaftEnd, shaftRadius, slices, smooth, nullptr, 0, 0, cap,
                        KX_CAP_OPEN);
  KxDrawConeBetween(shaftEnd, tip, shaftRadius * headRadiusFactor, 0.0f, slices, smooth, nullptr, 0,
                    0, cap, KX_CAP_OPEN);
}

// ---------------------------------------------------------------------------------------
// Planes

void KxDrawPlane(KxDrawContext* dc, const KxVector& centre, const KxVector& normal,
                 const KxVector* direction, float width, float height, bool normalArrow,
                 float arrowSize, bool filled, const float* frontColor, const float* backColor,
                 bool noDepthWrites)
{
  if (!dc) return;
  KxVector n = normal;
  if (!n.Normalize()) return;
  KxVector u;
  if (direction) {
    u = *direction;
    // The direction is normalised but not made perpendicular, so the caller must pass one that
    // lies in the plane; otherwise the rectangle tilts out of it.
    if (!u.Normalize()) return;
  } else if (!KxFirstPerpendicular(n, &u)) {
    return;
  }
  KxVector v = n.Cross(u);
  v.Normalize();
  const KxVector hu = u * (width / 2.0f), hv = v * (height / 2.0f);
  // u, v and n are right-handed, so this order runs counter-clockwise seen from the side the
  // normal points to. With GL's default front face that side gets frontColor.
  const KxVector corners[4] = {centre + hu + hv, centre - hu + hv, centre - hu - hv,
                               centre + hu - hv};
  if (normalArrow) {
    dc->SetLighting(false);
    if (frontColor) glColor3fv(frontColor);
    // The arrow is a fifth of the longer side: a plane of 10 x 4 gets one of length 2.
    const KxVector end = centre + n * (0.2f * (width > height ? width : height));
    glBegin(GL_LINES);
    ShapesVertex(centre);
    ShapesVertex(end);
    glEnd();
    KxDrawArrowHead(centre, end, arrowSize, 1);
    // Lighting is switched on here, not restored, so a caller that had it off must switch it off
    // again.
    dc->SetLighting(true);
  }
  if (!filled) {
    dc->SetLighting(false);
    if (frontColor) glColor4fv(frontColor);
    glBegin(GL_LINE_LOOP);
    for (const KxVector& c : corners) ShapesVertex(c);
    glEnd();
    dc->SetLighting(true);
    return;
  }
  // An alpha within 0.0001 of 1 counts as opaque, and so does a null colour. Either side being
  // translucent is enough to blend the whole plane.
  auto translucent = [](const float* rgba) { return rgba && std::fabs(rgba[3] - 1.0f) > 1e-4f; };
  const bool blend = translucent(frontColor) || translucent(backColor);
  if (blend) {
    dc->SetTransparency(true);
    // noDepthWrites has an effect just for a translucent plane. Without depth writes, things drawn
    // later behind the plane still show through it.
    if (noDepthWrites) dc->SetDepthMask(false);
  }
  dc->SetLighting(true);
  dc->SetTwoSidedLighting(true);
  // Without a front colour the current material is used and backColor counts for the blend test
  // alone. Materials set here stay in force after the call.
  if (frontColor) {
    if (backColor) {
      glMaterialfv(GL_FRONT, GL_AMBIENT, frontColor);
      glMaterialfv(GL_FRONT, GL_DIFFUSE, frontColor);
      glMaterialfv(GL_BACK, GL_AMBIENT, backColor);
      glMaterialfv(GL_BACK, GL_DIFFUSE, backColor);
    } else {
      glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, frontColor);
      glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, frontColor);
    }
  }
  glBegin(GL_QUADS);
  ShapesNormal(n);
  for (const KxVector& c : corners) ShapesVertex(c);
  glEnd();
  if (blend) {
    dc->SetTransparency(false);
    dc->SetDepthMask(true);
  }
  dc->SetTwoSidedLighting(false);
}

// ---------------------------------------------------------------------------------------
// Point markers

KxString KxPointMarkerLetters(int type)
{
  if (type < 100 || type > 801) return KxString(u"");
  // The codes run A..Z for n = 0..25 and then count in pairs. Type 130 gives n = 30: 30 / 26 = 1
  // makes 'A' and 30 % 26 = 4 makes 'E', so "AE". The upper limit 801 gives n = 701, which is
  // "ZZ".
  const int n = type - 100;
  // The third element stays 0 and ends the string.
  char16_t text[3] = {0, 0, 0};
  if (n <= 25) {
    text[0] = char16_t(u'A' + n);
  } else {
    text[0] = char16_t(u'A' + n / 26 - 1);
    text[1] = char16_t(u'A' + n % 26);
  }
  return KxString(text);
}

void KxDrawPointMarker(const KxMarkerStyle& style, float xf, float yf, KxBitmapFont* font)
{
  const int type = style.type;
  if (type >= 100 && type <= 801) {
    if (!font) return;
    glColor3ub(style.rgb[0], style.rgb[1], style.rgb[2]);
    const KxString text = KxPointMarkerLetters(type);
    const KxIntSize2D size = font->GetTextSize(text);
    // Half the measured size is taken off each way, which centres text that is anchored at its
    // lower left.
    font->DrawText(xf - float(size.width) / 2.0f, yf - float(size.height) / 2.0f, text,
                   KX_ALIGN_LEFT, KX_ALIGN_BOTTOM, -1);
    return;
  }
  if (type < 1 || type > 10) return;
  glColor3ub(style.rgb[0], style.rgb[1], style.rgb[2]);
  // The position is cut to a whole pixel and the half size to whole pixels, so a marker keeps the
  // same form wherever it falls. Size 5 gives c = 2, and at x = 10.7 the square runs from 8 to 13:
  // five pixels. Size 6 gives c = 3 and seven pixels.
  const int x = int(xf), y = int(yf), c = int(style.size / 2.0f);
  // The centre of the pixel, with a radius reaching the outer edge of the square: 10.5 and 2.5 in
  // the same example.
  const float xp = float(x) + 0.5f, yp = float(y) + 0.5f, cp = float(c) + 0.5f;
  auto line = [](int x0, int y0, int x1, int y1) {
    glVertex2i(x0, y0);
    glVertex2i(x1, y1);
  };
  auto octagon = [&] {
    // The ninth point falls on the first. The triangle fan needs it to close; the line loop would
    // close without it.
    for (int i = 0; i <= 8; i++) {
      const float a = float(i) * kShapesPi / 4.0f;
      glVertex2f(xp + cp * std::sin(a), yp - cp * std::cos(a));
    }
  };
  switch (type) {
    case 1:
      glRecti(x - c, y - c, x + c + 1, y + c + 1);
      break;
    case 2:
      glBegin(GL_TRIANGLES);
      glVertex2f(xp - cp, float(y - c));
      glVertex2f(xp, float(y + c + 1));
      glVertex2f(xp + cp, float(y - c));
      glEnd();
      break;
    case 3:
    case 5:
      glBegin(GL_LINES);
      // The far ends add 1 so that the strokes span the same 2c + 1 pixels as the square.
      line(x - c, y - c, x + c + 1, y + c + 1);
      line(x - c, y + c + 1, x + c + 1, y - c);
      if (type == 5) line(x, y + c + 1, x, y - c);
      glEnd();
      break;
    case 4:
      glBegin(GL_TRIANGLE_STRIP);
      glVertex2f(xp, float(y - c));
      glVertex2f(xp - cp, float(y));
      glVertex2f(xp + cp, float(y));
      glVertex2f(xp, float(y + c + 1));
      glEnd();
      break;
    case 6:
      glBegin(GL_LINES);
      line(x - c, y, x + c + 1, y);
      glEnd();
      break;
    case 7:
      glBegin(GL_LINES);
      line(x - c, y, x + c + 1, y);
      line(x, y + c + 1, x, y - c);
      glEnd();
      break;
    case 8:
      glBegin(GL_TRIANGLE_FAN);
      glVertex2f(xp, yp);
      octagon();
      glEnd();
      break;
    case 9:
      glBegin(GL_LINE_LOOP);
      glVertex2i(x - c, y - c);
      glVertex2i(x - c, y + c + 1);
      glVertex2i(x + c + 1, y + c + 1);
      glVertex2i(x + c + 1, y - c);
      glEnd();
      break;
    case 10:
      glBegin(GL_LINE_LOOP);
      octagon();
      glEnd();
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------
// Tick labels and axis arrows

namespace {

// The first of p, 2p, 5p, 10p (p a power of ten) that is not below x; 0 for a
// non-positive or tiny x.
float ShapesTickStep(float x)
{
  // Keeps log10 away from zero, negative, NaN and infinite input. The caller takes 0 to mean no
  // ticks.
  if (!(x > 1e-30f) || !std::isfinite(x)) return 0.0f;
  // For x = 0.3 the logarithm is about -0.52, so p is 0.1; 0.1 and 0.2 are too small and the step
  // becomes 0.5.
  const float p = std::pow(10.0f, std::floor(std::log10(x)));
  for (float f : {1.0f, 2.0f, 5.0f, 10.0f})
    if (p * f >= x) return p * f;
  // Reached when rounding leaves even 10p just below x.
  return 10.0f * p;
}

KxLabel ShapesLabel(const KxString& text, const KxVector& at, const unsigned char* rgb, bool marker)
{
  KxLabel label(text);
  label.SetPosition(at);
  label.SetDrawBackground(false);
  label.SetShowMarker(marker);
  if (marker) label.SetMarkerSize(3);
  // Without a colour the label keeps the colours it was built with.
  if (rgb) {
    label.SetColorBytes(KX_LABEL_TEXT_COLOR, rgb, 255);
    label.SetColorBytes(KX_LABEL_MARKER_COLOR, rgb, 255);
  }
  return label;
}

}  // namespace

bool KxDrawTickLabels(KxDrawContext* dc, const KxVector& start, const KxVector& end,
                      const unsigned char* rgb, int count, float startValue, const KxString& format,
                      bool skipZero)
{
  const KxVector segment = end - start;
  const float L = segment.Length();
  if (!(L > 0.0f) || !dc) return false;
  // The format is later used with a single double as its argument, so anything that does not read
  // exactly one such value must stop here. This still returns true, since false stands for a
  // missing segment or context.
  if (!KxIsSingleFloatFormat(format)) return true;
  // Rounding up to a nice step means that count is a target rather than an exact number: length 10
  // and count 4 ask for 2.5 and get 5. A count of 0 or less is taken as 1.
  const float step = ShapesTickStep(L / float(count > 0 ? count : 1));
  if (!(step > 0.0f)) return true;
  // The first tick at a whole number of steps; a start too far from 0 for that to be
  // counted in an int gives no ticks.
  const float steps = startValue / step;
  if (!(std::fabs(steps) < 2.0e9f)) return true;
  float t = float(int(steps)) * step;
  // The int conversion cuts towards zero. A start of 3 with step 2 gives 2, before the segment, so
  // one step is added to reach 4. A start of -3 gives -2, which is already inside.
  if (startValue >= 0.0f && !KxFloatEqual(t, startValue)) t += step;
  const KxString labelFormat = KxString(u" ") + format;
  const float delta = step / L;
  // lambda is the fraction of the segment covered. The loop stops at 0.99, so the end point gets
  // no label: length 10, step 5 and start 0 label 0 and 5, but not 10.
  float lambda = (t - startValue) / L;
  // The count bound stops a step lost in float rounding.
  for (int i = 0; i < 100000 && lambda < 0.99f; i++, lambda += delta) {
    // Computed from i instead of by repeated adding, so rounding errors do not build up in the
    // printed numbers.
    float value = t + float(i) * step;
    // Turns rounding leftovers and negative zero into a plain 0, which prints cleanly and lets the
    // exact comparison in the next line work.
    if (std::fabs(value) < 1e-6f) value = 0.0f;
    if (skipZero && value == 0.0f) continue;
    dc->QueueLabel(ShapesLabel(KxString::Formatted(~labelFormat, double(value)),
                               start + segment * lambda, rgb, true));
  }
  return true;
}

namespace {

void ShapesAxisLabel(KxDrawContext* dc, const KxVector& end, const unsigned char* labelRgb,
                     const KxString* label, bool labelObject, int font)
{
  if (!label) return;
  // A label object is queued without a marker. Otherwise the text is drawn at once, and the colour
  // and font set for it stay current.
  if (labelObject) {
    dc->QueueLabel(ShapesLabel(*label, end, labelRgb, false));
    return;
  }
  if (labelRgb) dc->SetColor(labelRgb);
  dc->SetCurrentFont(font);
  dc->DrawText3D(end, *label);
}

}  // namespace

void KxDrawAxisArrow(KxDrawContext* dc, const KxVector& origin, const KxVector& direction,
                     float length, float headSize, const unsigned char* rgb,
                     const unsigned char* labelRgb, const KxString* label, bool labelObject,
                     int ticks)
{
  if (!dc) return;
  KxVector d = direction;
  if (!d.Normalize()) return;
  const KxVector end = origin + d * length;
  if (rgb) dc->SetColor(rgb);
  glBegin(GL_LINES);
  ShapesVertex(origin);
  ShapesVertex(end);
  glEnd();
  // A headSize of 0 or less leaves a bare line.
  if (headSize > 0.0f) KxDrawArrowHead(origin, end, headSize, 1);
  ShapesAxisLabel(dc, end, labelRgb, label, labelObject, 0);
  // Values start at 0 at the origin and grow with the distance, so the origin itself is labelled 0
  // here.
  if (ticks > 0) KxDrawTickLabels(dc, origin, end, labelRgb, ticks, 0.0f, KxString(u"%g"), false);
}

void KxDrawSolidAxisArrow(KxDrawContext* dc, const KxVector& origin, const KxVector& direction,
                          float length, const unsigned char* rgb, const unsigned char* labelRgb,
                          const KxString* label, bool labelObject, int ticks, bool originSphere,
                          float shaftRadiusFactor, float headRadiusFactor, float headFraction,
                          bool depthTestedLabel)
{
  if (!dc) return;
  KxVector d = direction;
  if (!d.Normalize()) return;
  const KxVector end = origin + d * length;
  const KxVector shaftEnd = origin + d * (length * (1.0f - headFraction));
  // With colour material on, the colour set next feeds the lit material; without it, lighting
  // would ignore that colour.
  dc->SetColorMaterial(true);
  if (rgb) dc->SetColor(rgb);
  dc->SetLighting(true);
  dc->SetSmoothShading(true);
  const float shaftRadius = length * shaftRadiusFactor;
  KxDrawCylinderBetween(origin, shaftEnd, shaftRadius, 20, true, nullptr, 0, 0,
                        originSphere ? KX_CAP_SPHERE : KX_CAP_OPEN, KX_CAP_OPEN);
  // Both radii are fractions of the whole axis length here, unlike in KxDrawSolidArrow, where the
  // head factor multiplies the shaft radius.
  const float headRadius = length * headRadiusFactor;
  if (headRadius > 0.0f)
    KxDrawConeBetween(shaftEnd, end, headRadius, 0.0f, 20, true, nullptr, 0, 0, KX_CAP_DISK,
                      KX_CAP_OPEN);
  if (label) {
    if (labelObject) {
      ShapesAxisLabel(dc, end, labelRgb, label, true, 0);
    } else {
      // Text drawn directly is unlit, and lighting stays off after this branch, whereas a queued
      // label leaves it on.
      dc->SetLighting(false);
      // With the depth test off the text shows even where geometry lies in front of it; it is
      // switched on again right after.
      if (!depthTestedLabel) dc->SetDepthTest(false);
      ShapesAxisLabel(dc, end, labelRgb, label, false, depthTestedLabel ? 0 : 2);
      if (!depthTestedLabel) dc->SetDepthTest(true);
    }
  }
  if (ticks > 0) {
    // Beside the shaft: the viewing direction projected onto the plane across the axis.
    KxVector view;
    dc->GetViewDirection(&view);
    // Taking out the part along d leaves a vector across the axis. When the view runs straight
    // along the axis nothing is left to normalise, and a default vector stands in.
    KxVector offset = view - d * view.Dot(d);
    if (!offset.Normalize()) offset = KxVector();
    // One shaft radius puts the tick line on the surface of the shaft instead of inside it.
    offset = offset * shaftRadius;
    const KxVector from = origin + offset;
    // Stops short of the head: with length 10 and headFraction 0.2 the head starts at 8 and the
    // tick line ends at 7.5. Zero is skipped below, so no label sits on the origin.
    const KxVector to = origin + offset + d * (length * (1.0f - 1.25f * headFraction));
    KxDrawTickLabels(dc, from, to, labelRgb, ticks, 0.0f, KxString(u"%g"), true);
  }
}

// ---------------------------------------------------------------------------------------
// Shapes offered for overlays and tools

void KxDrawOrientedRectangle(const KxVector& centre, const KxVector& xAxis, const KxVector& yAxis,
                             float width, float height, bool filled)
{
  KxVector u = xAxis, v = yAxis;
  u.Normalize();
  v.Normalize();
  // The axes are used as given, so two that are not perpendicular produce a parallelogram.
  const KxVector hu = u * (width / 2.0f), hv = v * (height / 2.0f);
  if (filled) {
    KxVector n = u.Cross(v);
    n.Normalize();
    glBegin(GL_QUADS);
    ShapesNormal(n);
  } else {
    glBegin(GL_LINE_LOOP);
  }
  // Counter-clockwise about u x v, which agrees with the normal sent for the filled form.
  ShapesQuadVertices(centre - hu - hv, centre + hu - hv, centre + hu + hv, centre - hu + hv);
  glEnd();
}

void KxDrawOrientedRectangle(const KxVector& centre, const KxVector& normal, float width,
                             float height, bool filled)
{
  KxVector n = normal, u;
  if (!n.Normalize() || !KxFirstPerpendicular(n, &u)) return;
  // n x u as the second axis makes u x v equal to n, so the filled side faces along the given
  // normal.
  KxDrawOrientedRectangle(centre, u, n.Cross(u), width, height, filled);
}

void KxDrawQuad(const KxVector* corners, const KxVector* normal, bool filled)
{
  // corners must hold four points in order around the outline.
  if (!corners) return;
  if (filled) {
    KxVector n;
    if (normal) {
      // Sent as passed, so the caller supplies a unit vector.
      n = *normal;
    } else {
      // The cross product of the diagonals uses all four points, so it also gives a middling
      // normal when they are not quite in one plane. The square (0,0), (1,0), (1,1), (0,1) gives
      // (0, 0, 2), which normalises to +z.
      n = (corners[2] - corners[0]).Cross(corners[3] - corners[1]);
      n.Normalize();
    }
    glBegin(GL_QUADS);
    ShapesNormal(n);
  } else {
    glBegin(GL_LINE_LOOP);
  }
  ShapesQuadVertices(corners[0], corners[1], corners[2], corners[3]);
  glEnd();
}

void KxDrawPyramid(const KxVector& apex, const KxVector* base, bool filled)
{
  if (!base) return;
  auto triangle = [](const KxVector& a, const KxVector& b, const KxVector& c) {
    KxVector n = (b - a).Cross(c - a);
    n.Normalize();
    ShapesNormal(n);
    ShapesVertex(a);
    ShapesVertex(b);
    ShapesVertex(c);
  };
  if (filled) {
    glBegin(GL_TRIANGLES);
    // The base runs in reverse order so that it faces away from the apex. This relies on the four
    // base points being counter-clockwise as seen from the apex; the sides then face outwards as
    // well.
    triangle(base[0], base[2], base[1]);
    triangle(base[0], base[3], base[2]);
    for (int i = 0; i < 4; i++) triangle(apex, base[i], base[(i + 1) % 4]);
    glEnd();
    return;
  }
  glBegin(GL_LINES);
  for (int i = 0; i < 4; i++) {
    ShapesVertex(apex);
    ShapesVertex(base[i]);
  }
  glEnd();
  glBegin(GL_LINE_LOOP);
  for (int i = 0; i < 4; i++) ShapesVertex(base[i]);
  glEnd();
}

void KxDrawHemisphere(float a, float b, bool up, int slices, int stacks)
{
  if (slices <= 0 || stacks <= 0) return;
  const float sign = up ? 1.0f : -1.0f;
  auto point = [&](int stack, int slice) {
    // stack 0 is the pole, `stacks` the rim in the z = 0 plane.
    const float polar = float(stack) / float(stacks) * (kShapesPi / 2.0f);
    const float azimuth = float(slice) / float(slices) * kShapesTwoPi;
    return KxVector(a * std::sin(polar) * std::cos(azimuth),
                    a * std::sin(polar) * std::sin(azimuth), sign * b * std::cos(polar));
  };
  auto emit = [](const KxVector& p) {
    // On a sphere, a = b, the direction from the centre to a point is its normal there.
    ShapesNormal(p.GetNormalized());
    ShapesVertex(p);
  };
  glBegin(GL_TRIANGLE_FAN);
  emit(point(0, 0));
  // Mirroring to the lower half would reverse the winding, so the slices then run backwards to
  // keep the outside as the front. The strips below do the same.
  for (int s = 0; s <= slices; s++) emit(point(1, up ? s : slices - s));
  glEnd();
  // The fan already covers stack 1, so with stacks = 1 it reaches the rim and no strip is drawn.
  for (int k = 1; k < stacks; k++) {
    glBegin(GL_QUAD_STRIP);
    for (int s = 0; s <= slices; s++) {
      const int slice = up ? s : slices - s;
      emit(point(k, slice));
      emit(point(k + 1, slice));
    }
    glEnd();
  }
}

void KxDrawDiskAt(const KxVector& centre, const KxVector& normal, float innerRadius,
                  float outerRadius, int slices, int loops, bool filled)
{
  KxVector n = normal;
  if (!n.Normalize()) return;
  glPushMatrix();
  glTranslatef(centre.x, centre.y, centre.z);
  ShapesRotateOnto(n);
  KxDrawDisk(innerRadius, outerRadius, slices, loops, filled);
  glPopMatrix();
}

void KxDrawRadialTicks(int n, float a, float b, float c, float d)
{
  if (n < 0) {
    // A step of pi/6 gives 12 lines. A step of 0 has no full turn to divide and gives a single
    // line.
    const float turns = d != 0.0f ? kShapesTwoPi / std::fabs(d) : 1.0f;
    // Tested before rounding, so a tiny step cannot produce a count beyond the range of int; the
    // number of lines stops at a million.
    n = turns < 1.0e6f ? int(std::lround(turns)) : 1000000;
  }
  glBegin(GL_LINES);
  for (int i = 0; i < n; i++) {
    const float angle = c + float(i) * d;
    const float s = std::sin(angle), co = std::cos(angle);
    glVertex2f(a * s, a * co);
    glVertex2f(b * s, b * co);
  }
  glEnd();
}

void KxDrawRadialLine(float a, float b, float c)
{
  // With a single line i stays 0, so the step has no influence.
  KxDrawRadialTicks(1, a, b, c, 0.0f);
}

float KxDrawSphereAtDistanceSize(const KxVector& reference, const KxVector* direction,
                                 float referenceValue, const KxVector& point, float factor,
                                 int slices)
{
  const float r = KxGetSizeAtDistance(reference, direction, referenceValue, point, factor);
  KxDrawSphere(r, slices, slices, true, &point);
  // Returned so that the caller knows the radius that was computed for this point.
  return r;
}

float KxDrawBoxAtDistanceSize(const KxVector& reference, const KxVector* direction,
                              float referenceValue, const KxVector& point, float factor,
                              bool filled)
{
  const float s = KxGetSizeAtDistance(reference, direction, referenceValue, point, factor);
  // Makes half the space diagonal of the cube equal to s, so its corners lie on the sphere of that
  // radius: s = 1.732 gives a side of about 2.
  const float side = 2.0f * s / std::sqrt(3.0f);
  KxDrawBox(point, KxVector(side, side, side), filled);
  return s;
}
