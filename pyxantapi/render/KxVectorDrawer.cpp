/*
 * Draws vectors as arrows, either as a lit 3D mesh or as plain GL lines with arrow heads. For 3D,
 * one unit arrow along z is assembled from tubes, cones and discs into shared arrays, uploaded to
 * GL buffers where possible, and redrawn for each vector under a matrix that turns, scales and
 * moves it. Begin fixes the draw path and binds the arrays, DrawVector follows for each vector,
 * and End undoes the bindings. Between them m_drawing is set, which locks the mode and arrow
 * geometry. FilterAndScaleVector draws nothing; it rejects, clamps and scales a raw vector.
 */
#include "KxVectorDrawer.h"

#include <GL/gl.h>

#include <cmath>
#include <new>

#include "KxDisplayNodes.h"
#include "KxDrawContext.h"
#include "KxIFS.h"
#include "KxMaterial.h"
#include "KxNodes.h"
#include "KxOGLExtensions.h"
#include "KxPrimitiveShapeMeshes.h"
#include "KxRenderContext.h"
#include "KxShapes.h"
#include "KxVectorSettings.h"

namespace kxvd {

const int kSides = 20;
// 16-bit indices: the mesh must stay below this many vertices.
const int kMaxVertices = 65535;

// Null stands both for a missing render context and for one without buffer support, so callers
// need a single test.
KxOGLExtensions* BufferTable(KxDrawContext& dc)
{
  KxRenderContext* rc = dc.GetRenderContext();
  KxOGLExtensions* gl = rc ? rc->GetExtensions() : nullptr;
  return KxOGLExtensions::IsVBOSupported(gl) ? gl : nullptr;
}

// One piece of the unit arrow, built along z.
struct Piece {
  enum Kind { TUBE, CONE, DISC } kind;
  // z1 may lie below z0: the lower heads of the double-ended styles run downwards, so they point
  // away from the shaft.
  float z0, z1;           // from and to (a disc sits at z0)
  float r0, r1;           // radii at z0 and z1 (cones and discs use r0)
  bool startCap, endCap;  // tubes; a disc faces down with startCap
};

// The pieces of an arrow style; h is the head length, R the head radius.
int ArrowPieces(const KxArrowGeometry& g, Piece out[6])
{
  // Styles 0 to 3 span z = 0 to 1, so the arrow starts at its point; 101 to 105 span -0.5 to 0.5
  // and are centred on it. Style 103 fills the most entries, five.
  const float r = g.shaftRadius, R = g.headRadius, h = g.headLength;
  int n = 0;
  auto tube = [&](float z0, float z1, float r0, float r1, bool s, bool e) {
    out[n++] = Piece{Piece::TUBE, z0, z1, r0, r1, s, e};
  };
  auto cone = [&](float z0, float z1) {
    out[n++] = Piece{Piece::CONE, z0, z1, R, 0, false, false};
  };
  switch (g.style) {
    case 1:
      tube(0, 1 - h, r, r, true, false);
      cone(1 - h, 1);
      break;
    case 2:
      // The head is a tube widening from r to R, capped only at its wide end.
      tube(0, 1 - h, r, r, true, false);
      tube(1 - h, 1, r, R, false, true);
      break;
    case 3:
      tube(0, 1 - 2 * h, r, r, true, false);
      cone(1 - 2 * h, 1 - h);
      cone(1 - h, 1);
      break;
    case 101: {
      // Half the shaft length: h = 0.2 gives e = 0.3, leaving 0.3 to 0.5 for the upper head and
      // the mirror image below.
      const float e = (1 - 2 * h) / 2;
      tube(-e, e, r, r, false, false);
      cone(e, 0.5f);
      cone(-e, -0.5f);
      break;
    }
    case 102: {
      const float e = (1 - 2 * h) / 2;
      tube(-e, e, r, r, false, false);
      tube(e, 0.5f, r, R, false, true);
      tube(-e, -0.5f, r, R, false, true);
      break;
    }
    case 103: {
      // Two heads at each end: h = 0.1 gives e = 0.3, with cones from 0.3 to 0.4 and 0.4 to 0.5.
      const float e = (1 - 4 * h) / 2;
      tube(-e, e, r, r, false, false);
      cone(e, e + h);
      cone(e + h, 0.5f);
      cone(-e, -e - h);
      cone(-e - h, -0.5f);
      break;
    }
    case 104:
      tube(-0.5f, 0.5f, r, r, true, true);
      break;
    case 105:
      tube(-0.5f, 0.5f, r, r, false, false);
      out[n++] = Piece{Piece::DISC, -0.5f, -0.5f, R, R, true, false};
      out[n++] = Piece{Piece::DISC, 0.5f, 0.5f, R, R, false, false};
      break;
    default:  // 0 and anything unknown: a closed cylinder
      tube(0, 1, r, r, true, true);
      break;
  }
  return n;
}

bool BuildPiece(const Piece& p, KxNodes& nodes, KxIFS& ifs)
{
  const KxVector a(0, 0, p.z0), b(0, 0, p.z1);
  switch (p.kind) {
    case Piece::TUBE:
      return KxCreateTubeBetween(a, b, p.r0, p.r1, kSides, true, p.startCap, p.endCap, ifs, nodes,
                                 1);
    case Piece::CONE:
      return KxCreateConeBetween(a, b, p.r0, kSides, true, true, true, ifs, nodes);
    case Piece::DISC:
      if (!KxCreateDisc(p.r0, kSides, p.startCap, &ifs, nodes)) return false;
      // The disc is created without a position, so it is moved to its height afterwards.
      nodes.Translate(a);
      return true;
  }
  return false;
}

// 3 x 3 rotation (column-major) turning +z the shortest way onto the direction of v.
void ShortestArc(const KxVector& v, float rotation[9])
{
  // The vector must not be zero, since its length is a divisor below; DrawVector returns before
  // calling with zero length.
  const double x = v.x, y = v.y, z = v.z;
  const double length = std::sqrt(x * x + y * y + z * z);
  // Opposite to +z there are endless shortest turns and 1 + c is zero, so one fixed axis is chosen
  // instead of dividing by it.
  if (std::fabs(x) <= 1e-10 && std::fabs(y) <= 1e-10 && z < 0) {
    const float half[9] = {1, 0, 0, 0, -1, 0, 0, 0, -1};  // half turn about x
    for (int i = 0; i < 9; i++) rotation[i] = half[i];
    return;
  }
  const double a = x / length, b = y / length, c = z / length;
  // 1 + c without cancellation when the vector points nearly along -z.
  const double s = x * x + y * y;
  // Both forms are equal because (length + z)(length - z) = s. For (3, 0, -4): 9 / (5 * 9) = 0.2,
  // the same as 1 - 0.8.
  const double onePlusC = z >= 0 ? (length + z) / length : s / (length * (length - z));
  const double k = 1.0 / onePlusC;
  // The third column is the unit direction itself, so +z lands on it. For (1, 0, 0), k is 1 and
  // the columns are (0, 0, -1), (0, 1, 0), (1, 0, 0).
  const double m[9] = {1 - a * a * k, -a * b * k, -a, -a * b * k, 1 - b * b * k, -b, a, b, c};
  for (int i = 0; i < 9; i++) rotation[i] = float(m[i]);
}

}  // namespace kxvd

KxVectorDrawer::KxVectorDrawer(int kind, const KxString& name) : KxContextObject(kind, name) {}

KxVectorDrawer::~KxVectorDrawer() = default;

void KxVectorDrawer::SetThreeDimensional(bool on)
{
  // Ignored while drawing: End looks at this flag to decide whether client arrays and lighting
  // switches must be put back.
  if (!m_drawing) m_threeD = on;
}

void KxVectorDrawer::SetArrowParameters(int lineWidth, int arrowType, float arrowSize)
{
  if (m_drawing) return;
  m_lineWidth = lineWidth;
  m_arrowType = arrowType;
  m_arrowSize = arrowSize;
}

void KxVectorDrawer::SetArrowGeometry(float shaftRadius, int style, float headRadius,
                                      float headLength)
{
  if (m_drawing) return;
  const bool known = (style >= 0 && style <= 3) || (style >= 101 && style <= 105);
  // Negative sizes become 0 and unknown styles the plain cylinder. Nothing is built here; the next
  // 3D Begin notices the difference from m_builtGeometry.
  m_geometry.shaftRadius = shaftRadius < 0 ? 0.0f : shaftRadius;
  m_geometry.style = known ? style : 0;
  m_geometry.headRadius = headRadius < 0 ? 0.0f : headRadius;
  m_geometry.headLength = headLength < 0 ? 0.0f : headLength;
}

void KxVectorDrawer::DeriveArrowGeometry()
{
  // Width 1 gives 0.02 and each further step adds 0.0125, so width 3 gives 0.045 and widths from 5
  // on stay at 0.07.
  float shaft = 0.02f + float(m_lineWidth - 1) * 0.25f * 0.05f;
  shaft = shaft < 0.02f ? 0.02f : (shaft > 0.07f ? 0.07f : shaft);
  SetArrowGeometry(shaft, m_arrowType, 0.07f * m_arrowSize, 0.2f * m_arrowSize);
}

void KxVectorDrawer::ConfigureStyle(bool threeD, int arrowType, bool arrowHeads, float arrowSize,
                                    int lineWidth, KxDrawContext& dc)
{
  // During drawing the stored settings stay as they are and only the GL state below is applied
  // again, following the locked mode.
  if (!m_drawing) {
    m_threeD = threeD;
    SetArrowParameters(lineWidth, arrowHeads ? arrowType : 0, arrowSize);
  }
  if (m_threeD) {
    if (!m_drawing) DeriveArrowGeometry();
    // The current colour feeds the ambient and diffuse terms, so arrows keep their colours under
    // lighting.
    dc.SetColorMaterialMode(GL_AMBIENT_AND_DIFFUSE);
    dc.SetColorMaterial(true);
    dc.SetLighting(true);
    KxGetDefaultMaterial().Apply();
  } else {
    dc.SetColorMaterial(false);
    dc.SetLighting(false);
  }
}

void KxVectorDrawer::ConfigureFromVectorSettings(const KxVectorSettings& settings, bool arrowHeads,
                                                 KxDrawContext& dc)
{
  ConfigureStyle(settings.GetVectorDrawMode() == 1, settings.GetVectorType(), arrowHeads,
                 settings.GetArrowSize(), settings.GetLineWidth(), dc);
}

bool KxVectorDrawer::SetVisibleRange(float min, float max)
{
  // Written as a negation so that a NaN minimum is refused too. On refusal the former range stays
  // in force.
  if (!(min >= 0.0f) || min > max) return false;
  m_visibleMin2 = min * min;
  m_visibleMax2 = max * max;
  return true;
}

bool KxVectorDrawer::SetClampRange(float min, float max)
{
  if (!(min >= 0.0f) || min > max) return false;
  // The squares serve the comparisons in FilterAndScaleVector, the plain lengths its scale
  // factors.
  m_clampMin = min;
  m_clampMax = max;
  m_clampMin2 = min * min;
  m_clampMax2 = max * max;
  return true;
}

bool KxVectorDrawer::SetScale(float scale)
{
  // Zero is accepted and shrinks vectors to nothing; negative and NaN scales are refused.
  if (!(scale >= 0.0f)) return false;
  m_scale = scale;
  return true;
}

void KxVectorDrawer::SetOffset(const KxVector& offset)
{
  m_offset = offset;
  m_offsetOn = offset.x != 0.0f || offset.y != 0.0f || offset.z != 0.0f;
}

void KxVectorDrawer::SetNullThreshold(float length)
{
  // Negative and NaN lengths count as 0. The square is kept because it is compared with squared
  // lengths.
  const float l = length > 0.0f ? length : 0.0f;
  m_nullThreshold2 = l * l;
}

void KxVectorDrawer::SetNullVectorPoints(bool on, int size)
{
  m_nullPoints = on;
  m_pointSize = size <= 0 ? 1 : size;
}

// Fails when already drawing or when the arrow cannot be built. In the second case m_drawing stays
// null, so DrawVector and End do nothing.
bool KxVectorDrawer::Begin(KxDrawContext& dc, int mode)
{
  if (m_drawing) return false;
  dc.SetPointSize(m_pointSize);
  m_arrowsDrawn = 0;
  m_nullVectors = 0;
  if (!m_threeD) {
    dc.SetLineWidth(m_lineWidth);
    m_drawing = &dc;
    return true;
  }
  // The mesh depends only on the geometry, so it is rebuilt only when that changes, and the
  // buffers must then be filled again.
  if (m_geometry != m_builtGeometry) {
    if (!BuildUnitArrow()) return false;
    m_buffersStale = true;
    m_builtGeometry = m_geometry;
  }
  KxOGLExtensions* gl = kxvd::BufferTable(dc);
  // Mode 0 picks buffers when supported, else vertex arrays. Values out of range and failed
  // uploads also end at vertex arrays.
  m_drawMode = mode != 0 ? mode : (gl ? KX_VD_BUFFERS : KX_VD_VERTEX_ARRAYS);
  if (m_drawMode < KX_VD_IMMEDIATE || m_drawMode > KX_VD_BUFFERS) m_drawMode = KX_VD_VERTEX_ARRAYS;
  if (m_drawMode == KX_VD_BUFFERS && (!gl || !UploadBuffers(dc.GetRenderContext())))
    m_drawMode = KX_VD_VERTEX_ARRAYS;
  if (m_drawMode == KX_VD_BUFFERS) {
    // A pointer call records the array buffer bound at that moment, so each buffer is bound just
    // before its own call; null then means offset 0. The index buffer must stay bound for
    // DrawMesh.
    gl->glBindBufferARB(GL_ARRAY_BUFFER_ARB, m_normalBuffer.GetName());
    glNormalPointer(GL_FLOAT, 0, nullptr);
    gl->glBindBufferARB(GL_ARRAY_BUFFER_ARB, m_vertexBuffer.GetName());
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    gl->glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, m_indexBuffer.GetName());
  } else if (m_drawMode == KX_VD_VERTEX_ARRAYS) {
    // GL keeps these addresses until the draw calls, so the arrays must not be freed or grown
    // before End.
    glNormalPointer(GL_FLOAT, 0, m_normals.GetData());
    glVertexPointer(3, GL_FLOAT, 0, m_vertices.GetData());
  }
  if (m_drawMode == KX_VD_BUFFERS || m_drawMode == KX_VD_VERTEX_ARRAYS) {
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
  }
  // Read before the switches are changed below, so that End can put them back.
  m_savedTwoSided = dc.GetSwitchState(KX_DS_TWO_SIDED_LIGHTING) == 1;
  m_savedNormalize = dc.GetSwitchState(KX_DS_NORMALIZE) == 1;
  dc.SetTwoSidedLighting(false);
  // DrawVector scales the matrix by the vector length, which would also scale the normals and
  // distort the lighting without normalizing.
  dc.SetNormalize(true);
  dc.SetSmoothShading(true);
  m_drawing = &dc;
  return true;
}

// Either fills all four arrays or leaves them all empty.
bool KxVectorDrawer::BuildUnitArrow()
{
  m_meshBuilds++;
  m_vertices.Free();
  m_normals.Free();
  m_indices.Free();
  m_intIndices.Free();
  // Cleared first, so a failed build is not mistaken for a finished one and the next 3D Begin
  // tries again.
  m_builtGeometry = KxArrowGeometry::Undefined();
  kxvd::Piece pieces[6];
  const int numPieces = kxvd::ArrowPieces(m_geometry, pieces);
  bool ok = true;
  for (int i = 0; i < numPieces && ok; i++) {
    KxRefPtr<KxNodes> nodes(new (std::nothrow) KxNodes);
    KxRefPtr<KxDisplayNodes> display(new (std::nothrow) KxDisplayNodes);
    KxRefPtr<KxIFS> ifs(new (std::nothrow) KxIFS);
    ok = nodes && display && ifs && kxvd::BuildPiece(pieces[i], *nodes, *ifs);
    if (!ok) break;
    display->SetNodes(nodes.get());
    // Smooth across the whole piece: the caps have nodes of their own, so the edges of a
    // cylinder stay sharp while its side and a cone's apex are shaded round.
    ok = ifs->ComputeNormals(display.get(), 3.1415927f);
    const KxVectorArray* coordinates = nodes->GetCoordinates();
    const KxNormals* normals = display->GetNodeNormals();
    // Vertices and normals share one index, so their counts must match exactly.
    if (!ok || !coordinates || !normals || normals->GetNumNormals() != coordinates->GetCount()) {
      ok = false;
      break;
    }
    // Polygon indices count from 0 within each piece; adding this offset makes them valid in the
    // joint arrays.
    const int first = m_vertices.GetCount();
    const int count = coordinates->GetCount();
    // Keeps each index within 16 bits, so the narrowing cast further down loses nothing.
    if (first + count >= kxvd::kMaxVertices) {
      ok = false;
      break;
    }
    ok = m_vertices.AddGrow(coordinates->GetData(), count);
    for (int v = 0; v < count && ok; v++) {
      KxVector n;
      KxUnpackNormal(normals->GetData() + 3 * v, n);
      ok = m_normals.AddGrow(&n, 1);
    }
    for (int p = 0; p < ifs->GetNumPolygons() && ok; p++) {
      const int corners = ifs->GetPolygonNodeCount(p);
      const int* q = ifs->GetPolygonNodes(p);
      int triangles[6];
      int numCorners = 0;
      if (corners == 3 || corners == 4) {
        // A quadrilateral becomes two triangles with the same winding: with first = 40, nodes 4,
        // 5, 6, 7 give 44, 45, 46 and 46, 47, 44. Polygons with other corner counts are skipped
        // without failing.
        const int order[6] = {0, 1, 2, 2, 3, 0};
        numCorners = corners == 3 ? 3 : 6;
        for (int c = 0; c < numCorners; c++) triangles[c] = first + q[order[c]];
      }
      ok = numCorners == 0 || m_intIndices.AddGrow(triangles, numCorners);
    }
  }
  if (ok && m_normals.GetCount() != m_vertices.GetCount()) ok = false;
  // The 16-bit copy serves the indexed draw calls, the int one immediate mode.
  for (int i = 0; i < m_intIndices.GetCount() && ok; i++) {
    const unsigned short index = static_cast<unsigned short>(m_intIndices[i]);
    ok = m_indices.AddGrow(&index, 1);
  }
  if (!ok) {
    m_vertices.Free();
    m_normals.Free();
    m_indices.Free();
    m_intIndices.Free();
  }
  return ok;
}

bool KxVectorDrawer::UploadBuffers(KxRenderContext* rc)
{
  if (!m_buffersStale) return true;
  if (m_vertices.GetCount() != m_normals.GetCount() || m_indices.GetCount() <= 2) return false;
  const unsigned int vectorBytes = unsigned(m_vertices.GetCount()) * sizeof(KxVector);
  const bool ok =
      m_vertexBuffer.SetData(rc, vectorBytes, m_vertices.GetData(), GL_DYNAMIC_DRAW_ARB) &&
      m_normalBuffer.SetData(rc, vectorBytes, m_normals.GetData(), GL_DYNAMIC_DRAW_ARB) &&
      m_indexBuffer.SetData(rc, unsigned(m_indices.GetCount()) * sizeof(unsigned short),
                            m_indices.GetData(), GL_DYNAMIC_DRAW_ARB);
  // After a failure the buffers stay stale, so the next Begin in buffer mode uploads again.
  m_buffersStale = !ok;
  return ok;
}

void KxVectorDrawer::DrawMesh(KxDrawContext& dc) const
{
  const int count = m_indices.GetCount();
  if (count < 3) return;
  if (m_drawMode == KX_VD_IMMEDIATE) {
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < count; i++) {
      const int v = m_intIndices[i];
      glNormal3fv(&m_normals[v].x);
      glVertex3fv(&m_vertices[v].x);
    }
    glEnd();
    return;
  }
  if (m_drawMode == KX_VD_BUFFERS) {
    // With an index buffer bound, null is offset 0 into it, not a missing array.
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, nullptr);
    return;
  }
  KxRenderContext* rc = dc.GetRenderContext();
  KxOGLExtensions* gl = rc ? rc->GetExtensions() : nullptr;
  // Telling GL the lowest and highest index used can spare it from scanning them.
  if (KxOGLExtensions::IsDrawRangeElementsSupported(gl))
    gl->glDrawRangeElementsEXT(GL_TRIANGLES, 0, GLuint(m_vertices.GetCount() - 1), count,
                               GL_UNSIGNED_SHORT, m_indices.GetData());
  else
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, m_indices.GetData());
}

void KxVectorDrawer::ReleaseResources(KxDrawContext& dc)
{
  m_buffersStale = true;
  if (kxvd::BufferTable(dc)) ReleaseGL(dc.GetRenderContext());
}

void KxVectorDrawer::ReleaseGL(KxRenderContext* context)
{
  // Only GL buffers go; the mesh arrays remain, so a later Begin can upload them without
  // rebuilding.
  m_buffersStale = true;
  m_vertexBuffer.Release(context);
  m_normalBuffer.Release(context);
  m_indexBuffer.Release(context);
}

bool KxVectorDrawer::FilterAndScaleVector(const KxVector& in, KxVector* out) const
{
  // Undefined vectors (and NaN) are never drawn.
  const double l2 = double(in.x) * in.x + double(in.y) * in.y + double(in.z) * in.z;
  // The negated test catches NaN, and double keeps the squares of large floats from overflowing.
  if (!(l2 < 2.99e38)) return false;
  KxVector w = in;
  if (m_offsetOn) w = w + m_offset;
  const float d = w.x * w.x + w.y * w.y + w.z * w.z;
  // The visible and clamp ranges apply to the length after the offset but before scaling.
  if (m_filter && (d < m_visibleMin2 || d > m_visibleMax2)) return false;
  float f = 0.0f;
  if (!m_clamp || (d >= m_clampMin2 && d <= m_clampMax2)) {
    w = w * m_scale;
    // In each branch f is the squared length of the scaled result, ready for the threshold test.
    f = m_scale * m_scale * d;
  } else {
    const float g = std::sqrt(d);
    // A zero vector has no direction to stretch to the minimum, so it stays zero.
    if (!(g > 0.0f)) {
      w = KxVector(0, 0, 0);
      f = 0.0f;
    } else if (d < m_clampMin2) {
      w = w * (m_clampMin * m_scale / g);
      f = m_scale * m_scale * m_clampMin2;
    } else {
      // With maximum 5, scale 2 and length 10 the factor is 5 * 2 / 10 = 1: the result has length
      // 10 and f is 4 * 25 = 100.
      w = w * (m_clampMax * m_scale / g);
      f = m_scale * m_scale * m_clampMax2;
    }
  }
  if (out) *out = w;
  // Too short vectors still pass when null points are on, so that DrawVector can mark them.
  return f >= m_nullThreshold2 || m_nullPoints;
}

void KxVectorDrawer::DrawVector(KxDrawContext& dc, const KxVector& p, const KxVector& v)
{
  if (!m_drawing) return;
  const float l2 = v.x * v.x + v.y * v.y + v.z * v.z;
  // Even with threshold 0 a zero vector is counted as null here, and so is NaN.
  if (!(l2 > m_nullThreshold2)) {
    if (m_nullPoints) {
      dc.SetLighting(false);
      glBegin(GL_POINTS);
      glVertex3f(p.x, p.y, p.z);
      glEnd();
    }
    m_nullVectors++;
    return;
  }
  if (m_threeD) {
    // The unit arrow turned onto v, scaled by its length and moved to p: thicker and
    // longer arrows belong to longer vectors.
    const float length = std::sqrt(l2);
    if (!(length > 0.0f)) return;
    float r[9];
    kxvd::ShortestArc(v, r);
    // Column-major: the rotation times the length, then the position. With v = (0, 0, 3) and p =
    // (1, 2, 3) the tip at z = 1 lands on (1, 2, 6).
    const float m[16] = {r[0] * length, r[1] * length, r[2] * length, 0,
                         r[3] * length, r[4] * length, r[5] * length, 0,
                         r[6] * length, r[7] * length, r[8] * length, 0,
                         p.x,           p.y,           p.z,           1};
    glPushMatrix();
    glMultMatrixf(m);
    // Needed for each arrow, because a null vector drawn as a point switches lighting off.
    dc.SetLighting(true);
    DrawMesh(dc);
    glPopMatrix();
    m_arrowsDrawn++;
    return;
  }
  dc.SetLighting(false);
  const int t = m_arrowType;
  if (t >= 0 && t <= 4) {
    const KxVector tip = p + v;
    glBegin(GL_LINES);
    glVertex3f(p.x, p.y, p.z);
    glVertex3f(tip.x, tip.y, tip.z);
    glEnd();
    if (t != 0) KxDrawArrowHead(p, tip, m_arrowSize, t);
  } else if (t >= 101 && t <= 105) {
    // These types are centred: p = (0, 0, 0) and v = (2, 0, 0) give a line from x = -1 to 1.
    const KxVector a = p - v * 0.5f, b = p + v * 0.5f;
    glBegin(GL_LINES);
    glVertex3f(a.x, a.y, a.z);
    glVertex3f(b.x, b.y, b.z);
    glEnd();
    if (t != 104) {
      // Swapping the end points puts a head at each end.
      KxDrawArrowHead(a, b, m_arrowSize, t);
      KxDrawArrowHead(b, a, m_arrowSize, t);
    }
  } else {
    // Unknown types draw nothing and are not counted.
    return;
  }
  m_arrowsDrawn++;
}

void KxVectorDrawer::End(KxDrawContext& dc)
{
  if (!m_drawing) return;
  // Cleared before the early return, so line mode unlocks the setters too.
  m_drawing = nullptr;
  if (!m_threeD) return;
  if (m_drawMode == KX_VD_BUFFERS || m_drawMode == KX_VD_VERTEX_ARRAYS) {
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
  }
  // A buffer left bound would make later pointer calls elsewhere treat their addresses as offsets.
  if (m_drawMode == KX_VD_BUFFERS) KxVBO::UnbindAll(dc.GetRenderContext());
  dc.SetTwoSidedLighting(m_savedTwoSided);
  dc.SetNormalize(m_savedNormalize);
}
