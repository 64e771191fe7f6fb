/*
 * Turns the polyline of a trace into a mesh of quads and draws any stretch of it from vertex
 * arrays. Create walks the points once, builds a ring of vertices at each point where the trace
 * moves on and joins it to the ring before. For every point it also records where its ring starts
 * and how far the quad indices had got. Draw and the end caps find their stretch through these two
 * records, so they must stay in step with the vertices and quads. The mesh holds copies of
 * positions and fringe coordinates, so ComputeTessellatedGeometry has to run again when those
 * change.
 */
#include "KxDisplayParticleTraceGeometry.h"

#include <GL/gl.h>

#include <cmath>
#include <new>

#include "KxColorLegend.h"
#include "KxDisplayParticleTrace.h"
#include "KxDrawContext.h"
#include "KxMaterial.h"
#include "KxObject.h"
#include "KxParticleTraceAttributes.h"
#include "KxPlane.h"

namespace {

const char* const kxdptg_File = "KxDisplayParticleTraceGeometry";
// Four corners, each stored twice, because the two flat sides that meet in a corner need different
// normals.
const int kxdptg_RibbonRing = 8;
const int kxdptg_RibbonQuads = 4;
// Sharper bends would stretch the ring without bound; past 120 degrees it is stretched
// as for 120.
const float kxdptg_MaxHalfBend = 1.0471976f;
const float kxdptg_TwoPi = 6.2831855f;

KxVector kxdptg_Undefined()
{
  return KxVector(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);
}

// a + b normalised; (0, 0, 1) when they cancel.
KxVector kxdptg_Bisector(const KxVector& a, const KxVector& b)
{
  KxVector m = a + b;
  if (!m.Normalize()) m = KxVector(0, 0, 1);
  return m;
}

// Bytes are scaled to the range 0 to 1, so 220 becomes about 0.863. Ambient and diffuse share one
// colour, the specular colour is a grey, and shininess is passed on unscaled.
void kxdptg_ApplyMaterial(const unsigned char* ambientDiffuse, unsigned char specular,
                          unsigned char shininess)
{
  float color[4] = {ambientDiffuse[0] / 255.0f, ambientDiffuse[1] / 255.0f,
                    ambientDiffuse[2] / 255.0f, 1.0f};
  const float s = specular / 255.0f;
  const float spec[4] = {s, s, s, 1.0f};
  KxMaterial material;
  material.SetFromColors(color, color, spec, shininess);
  material.Apply();
}

}  // namespace

KxDisplayParticleTraceGeometry::~KxDisplayParticleTraceGeometry()
{
  delete m_pTexCoords;
}

// Also the way back to an empty state after a failed build. Draw style, radius and ring size keep
// their values; with no entries per point, Draw then returns at once.
void KxDisplayParticleTraceGeometry::Free()
{
  m_aVertices.Free();
  m_aNormals.Free();
  m_aiLastIndex.Free();
  m_aiFirstVertex.Free();
  m_aiQuadIndices.Free();
  delete m_pTexCoords;
  m_pTexCoords = nullptr;
}

int KxDisplayParticleTraceGeometry::GetMemorySize() const
{
  // Floats and indices are counted as 4 bytes each. An untextured tube of 2 points and 3 sides has
  // 6 vertices, 6 normals, 4 entries per point records and 12 indices: 160 + 48 = 208 bytes.
  const int tex = m_pTexCoords ? m_pTexCoords->GetCount() : 0;
  return 4 * (3 * m_aVertices.GetCount() + 3 * m_aNormals.GetCount() + m_aiLastIndex.GetCount() +
              m_aiFirstVertex.GetCount()) +
         4 * tex + 4 * m_aiQuadIndices.GetCount();
}

void KxDisplayParticleTraceGeometry::ComputeTubeRing(const KxVector& center, KxVector u,
                                                     const KxVector& a, const KxVector& b, int n,
                                                     float radius, KxVector* vertices,
                                                     KxVector* normals)
{
  // The ring lies in the plane through center at right angles to m, so it is shared evenly by the
  // segments on both sides.
  const KxVector m = kxdptg_Bisector(a, b);
  // A reference direction along m would project to nothing in the ring's plane, so another axis is
  // taken.
  if (u.IsParallel(m))
    u = (m.x == 1.0f && m.y == 0.0f && m.z == 0.0f) ? KxVector(0, 1, 0) : KxVector(1, 0, 0);
  KxPlane plane;
  KxVector projected;
  if (KxPlaneFromPointNormal(plane, center, m) && plane.ProjectVectorOntoPlane(u, projected))
    u = projected;
  // The cross product is the axis of the bend. On a straight stretch it is zero and any direction
  // in the ring's plane will do, so u is used.
  KxVector w = a.Cross(b);
  if (w.x == 0.0f && w.y == 0.0f && w.z == 0.0f) w = u;
  w.Normalize();
  const KxVector v = w.Cross(m);
  float theta = a.GetAngle(b);
  if (theta > kxdptg_MaxHalfBend) theta = kxdptg_MaxHalfBend;
  // Stretched in the bending plane so the tube keeps its width through the bend.
  const float stretched = radius / std::cos(theta / 2.0f);
  // GetAngle gives no side, so phi is tried and its sign turned when the result points more than
  // 0.1 radians away from u. Vertex 0 then lies along u in each ring, which keeps the quads
  // between rings from twisting.
  const float phi = u.GetAngle(v);
  const KxVector trial = v * (stretched * std::cos(phi)) + w * (radius * std::sin(phi));
  const float start = trial.GetAngle(u) > 0.1f ? -phi : phi;
  for (int k = 0; k < n; k++) {
    const float alpha = start + float(k) * kxdptg_TwoPi / float(n);
    const float c = std::cos(alpha), s = std::sin(alpha);
    vertices[k] = center + v * (stretched * c) + w * (radius * s);
    // The ring is an ellipse, and its normal has the two half axes swapped against the position.
    // Using the position's own factors would tilt the shading at bends.
    normals[k] = (v * (radius * c) + w * (stretched * s)).GetNormalized();
  }
}

// Expects u of unit length, as Create passes it, since the half width is measured along it. Width
// 4 and thickness 1 put the corners at 2 along u and 0.5 along s, to both sides. Vertices 2k and
// 2k + 1 belong to flat side k, which the quads in Create rely on.
void KxDisplayParticleTraceGeometry::ComputeRibbonSection(const KxVector& center, const KxVector& u,
                                                          const KxVector& a, const KxVector& b,
                                                          float width, float thickness,
                                                          KxVector* vertices, KxVector* normals)
{
  const KxVector m = kxdptg_Bisector(a, b);
  const KxVector s = m.Cross(u).GetNormalized();
  const KxVector B = u * (width / 2.0f), C = s * (thickness / 2.0f);
  const KxVector ns = s * -1.0f, nu = u * -1.0f;
  const KxVector p[8] = {center + B + C, center - B + C, center - B + C, center - B - C,
                         center - B - C, center + B - C, center + B - C, center + B + C};
  const KxVector n[8] = {s, s, nu, nu, ns, ns, u, u};
  for (int k = 0; k < 8; k++) {
    vertices[k] = p[k];
    normals[k] = n[k];
  }
}

bool KxDisplayParticleTraceGeometry::Create(const KxParticleTraceAttributes& attributes,
                                            float radius, const KxVectorArray& positions,
                                            const KxVectorArray* orientations,
                                            const KxColorLegend* legend,
                                            const unsigned short* fringeCodes,
                                            const KxVector* reference)
{
  Free();
  // Set before the test for two points, so that an empty geometry also reports its style and
  // radius.
  m_uiDrawStyle = unsigned(attributes.drawStyle);
  m_fRadius = radius;
  const int points = positions.GetCount();
  if (points < 2) return true;
  const bool ribbons = attributes.drawStyle == 3;
  // A ring needs at least three sides to enclose anything.
  const int sides = attributes.tubeSides >= 3 ? attributes.tubeSides : 3;
  const int ring = ribbons ? kxdptg_RibbonRing : sides;
  m_uiRingSize = unsigned(ring);
  m_iQuadsPerSegment = ribbons ? kxdptg_RibbonQuads : sides;
  const float width = radius * attributes.ribbonRelativeWidth;
  const float thickness = radius * attributes.ribbonRelativeThickness;
  const bool textured = legend && fringeCodes;
  // Counted in 64 bits so that the limit test below sees the true sizes. 1000 points with 8 sides
  // need 8000 vertices and 999 * 8 * 4 = 31968 indices.
  const long long vertexCount = (long long)points * ring;
  const long long indexCount = (long long)(points - 1) * m_iQuadsPerSegment * 4;
  // The vertex count is doubled because the texture array holds two floats per vertex.
  if (vertexCount * 2 > 0x7fffffff || indexCount > 0x7fffffff) {
    Free();
    return KxReportAllocError("KxDisplayParticleTraceGeometry::Create()", kxdptg_File, __LINE__);
  }
  if (textured) m_pTexCoords = new (std::nothrow) KxFloatArray;
  if ((textured && (!m_pTexCoords || !m_pTexCoords->Alloc(int(vertexCount * 2), -1, true))) ||
      !m_aVertices.Alloc(int(vertexCount), -1, true) ||
      !m_aNormals.Alloc(int(vertexCount), -1, true) ||
      !m_aiQuadIndices.Alloc(int(indexCount), -1, false) ||
      !m_aiLastIndex.Alloc(points, -1, true) || !m_aiFirstVertex.Alloc(points, -1, true)) {
    Free();
    return KxReportAllocError("KxDisplayParticleTraceGeometry::Create()", kxdptg_File, __LINE__);
  }
  m_aVertices.SetAll(kxdptg_Undefined());
  m_aNormals.SetAll(kxdptg_Undefined());

  // Carried from ring to ring: each new ring starts from the direction of the last one, so the
  // tube or ribbon turns as little as possible.
  KxVector r = reference ? *reference : KxVector(1, 0, 0);
  KxVector previousTangent;
  int rings = 0, ringStart = 0, previousRing = -1;
  int* quads = m_aiQuadIndices.GetData();
  int written = 0;
  for (int i = 0; i < points; i++) {
    // The last point has no segment after it and takes the direction of the one before, so the end
    // ring stands square to the trace.
    KxVector tangent = i + 1 < points ? positions[i + 1] - positions[i] : previousTangent;
    if (i == 0) previousTangent = tangent;
    // Recorded even when the point makes no ring. A point repeated by the next one then refers to
    // the next ring to be built.
    m_aiFirstVertex[i] = ringStart;
    if (!tangent.IsZero()) {
      const KxVector* own =
          orientations && i < orientations->GetCount() ? &(*orientations)[i] : nullptr;
      // An orientation of the point's own replaces the carried direction, for later points without
      // one as well.
      if (own && !own->IsUndefined()) {
        r = *own;
      } else {
        const KxVector m = kxdptg_Bisector(tangent, previousTangent);
        // When r cannot be made perpendicular to m, any perpendicular of m serves.
        if (!r.MakePerpendicularTo(m)) r = m.GetPerpendicular();
      }
      r.Normalize();
      KxVector* v = m_aVertices.GetData() + ringStart;
      KxVector* n = m_aNormals.GetData() + ringStart;
      if (ribbons)
        ComputeRibbonSection(positions[i], r, previousTangent, tangent, width, thickness, v, n);
      else
        ComputeTubeRing(positions[i], r, previousTangent, tangent, ring, radius, v, n);
      if (textured) {
        float s = 0.0f, t = 0.0f;
        // All vertices of a ring share the coordinate of their point, so colour varies along the
        // trace but not around it.
        legend->GetCodeTexCoord(fringeCodes[i], &s, &t);
        float* tex = m_pTexCoords->GetData() + 2 * ringStart;
        for (int k = 0; k < ring; k++) {
          tex[2 * k] = s;
          tex[2 * k + 1] = t;
        }
      }
      if (previousRing >= 0) {
        const int p = previousRing, c = ringStart;
        if (ribbons) {
          for (int k = 0; k < kxdptg_RibbonQuads; k++) {
            // Each flat side uses its own vertex pair. With p = 0, c = 8 and k = 1 the quad is 10,
            // 2, 3, 11.
            const int q[4] = {c + 2 * k, p + 2 * k, p + 2 * k + 1, c + 2 * k + 1};
            for (int j = 0; j < 4; j++) quads[written++] = q[j];
          }
        } else {
          for (int k = 0; k < sides - 1; k++) {
            const int q[4] = {c + k, p + k, p + k + 1, c + k + 1};
            for (int j = 0; j < 4; j++) quads[written++] = q[j];
          }
          // Closes the tube by joining the last side to vertex 0 of both rings. With 6 sides, p =
          // 0 and c = 6 it is 11, 5, 0, 6.
          const int q[4] = {c + sides - 1, p + sides - 1, p, c};
          for (int j = 0; j < 4; j++) quads[written++] = q[j];
        }
      }
      // Moved on only when a ring was built, so a repeated point leaves no gap: the next ring is
      // joined to the last real one.
      previousTangent = tangent;
      previousRing = ringStart;
      rings++;
      ringStart += ring;
    }
    // With 4 sides a segment takes 16 indices, so three distinct points get -1, 15 and 31. A point
    // without a ring repeats the value before it.
    m_aiLastIndex[i] = written - 1;
  }
  // Every array was sized for the worst case, so none of these can fail.
  m_aiQuadIndices.Resize(written, -1, true);
  // Points without a ring leave unused entries at the end, which are cut off here.
  m_aVertices.Resize(rings * ring, -1, true);
  m_aNormals.Resize(rings * ring, -1, true);
  if (m_pTexCoords) m_pTexCoords->Resize(rings * ring * 2, -1, true);
  return true;
}

void KxDisplayParticleTraceGeometry::DrawCap(int point, int neighbour, bool reversed) const
{
  const int ring = int(m_uiRingSize);
  const int first = m_aiFirstVertex[point], other = m_aiFirstVertex[neighbour];
  // Equal starts mean that the two points share a ring, which gives no direction for the normal.
  // The other tests keep a start recorded past the last ring from being read.
  if (first == other || first + ring > m_aVertices.GetCount() ||
      other + ring > m_aVertices.GetCount())
    return;
  // Points from the neighbour's ring to this one, so it faces out of the tube at either end.
  KxVector normal = m_aVertices[first] - m_aVertices[other];
  if (!normal.Normalize()) return;
  glBegin(GL_TRIANGLE_FAN);
  glNormal3f(normal.x, normal.y, normal.z);
  for (int k = 0; k < ring; k++) {
    // The two ends face opposite ways, so one of them needs the reverse order to keep its front
    // outward: 3, 2, 1, 0 for a ring of 4.
    const int vertex = first + (reversed ? ring - 1 - k : k);
    if (m_pTexCoords) glTexCoord2fv(m_pTexCoords->GetData() + 2 * vertex);
    const KxVector& p = m_aVertices[vertex];
    glVertex3f(p.x, p.y, p.z);
  }
  glEnd();
}

void KxDisplayParticleTraceGeometry::Draw(KxDrawContext* dc, int first, int last,
                                          const unsigned char* color, bool fringes,
                                          const KxColorLegend* legend) const
{
  const int points = m_aiLastIndex.GetCount();
  if (!dc || last - first < 1 || first < 0 || last >= points) return;
  dc->SetLighting(true);
  dc->SetSmoothShading(true);
  // Off so that the current glColor does not replace the material applied below.
  dc->SetColorMaterial(false);
  static const unsigned char kLightGrey[3] = {220, 220, 220};
  static const unsigned char kWhite[3] = {255, 255, 255};
  const bool textured = m_pTexCoords && fringes && legend;
  if (textured) {
    const bool tube = m_uiDrawStyle == 1;
    // The texture is modulated by the lit material, so a light grey base lets the shading show
    // while the legend gives the hue.
    kxdptg_ApplyMaterial(kLightGrey, tube ? 150 : 100, tube ? 20 : 10);
    dc->BindLegendTexture(true, legend->GetHandlerIndex());
    dc->SetModulateTexture(true);
  } else {
    kxdptg_ApplyMaterial(color ? color : kWhite, 150, 20);
    dc->SetTexturing(false);
  }
  // The quads of segment (f, f+1) follow the indices written up to point f; counting
  // from the recorded index keeps the range right when a repeated point made no ring.
  const int start = m_aiLastIndex[first] + 1;
  // The recorded index is inclusive, hence the + 1. With entries -1, 15 and 31, points 1 to 2 give
  // start 16 and count 16.
  const int count = m_aiLastIndex[last] - start + 1;
  if (m_aVertices.GetCount() > 0 && m_aNormals.GetCount() > 0 && count > 0) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(KxVector), m_aVertices.GetData());
    glNormalPointer(GL_FLOAT, sizeof(KxVector), m_aNormals.GetData());
    if (textured) {
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glTexCoordPointer(2, GL_FLOAT, 0, m_pTexCoords->GetData());
    }
    // The indices refer to the whole vertex array, so only the index pointer is moved to the start
    // of the stretch.
    glDrawElements(GL_QUADS, count, GL_UNSIGNED_INT, m_aiQuadIndices.GetData() + start);
    if (textured) glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
  }
  // The caps follow the drawn stretch, not the whole trace, so a partly drawn tube is closed at
  // its current end too.
  DrawCap(first, first + 1, true);
  DrawCap(last, last - 1, false);
  dc->SetColorMaterial(false);
  dc->SetLighting(false);
  dc->SetTexturing(false);
}

bool KxDisplayParticleTrace::ComputeTessellatedGeometry(const KxParticleTraceAttributes& attributes,
                                                        float modelExtent,
                                                        const KxColorLegend* legend,
                                                        const KxVector* reference)
{
  if (attributes.drawStyle == 2 || !attributes.draw3DPrimitives) {
    SetGeometry(nullptr);
    return true;
  }
  // An existing object is used again, as Create empties it first.
  KxDisplayParticleTraceGeometry* geometry = m_pGeometry;
  if (!geometry) {
    geometry = new (std::nothrow) KxDisplayParticleTraceGeometry;
    if (!geometry)
      return KxReportAllocError("KxDisplayParticleTrace::ComputeTessellatedGeometry()", kxdptg_File,
                                __LINE__);
    SetGeometry(geometry);
  }
  // Fringe codes only when there is one per point; codes left from other points would
  // colour the wrong rings.
  const unsigned short* codes =
      legend && m_pFringeIndices && m_pFringeIndices->GetCount() == GetNumPoints()
          ? m_pFringeIndices->GetData()
          : nullptr;
  // A failed build drops the geometry and still returns true; DrawTrace then draws styles 1 and 3
  // as line strips. False is kept for a failure to allocate the object itself.
  if (!geometry->Create(attributes, attributes.GetFeatureRadius(modelExtent), m_aPositions,
                        m_pOrientations, legend, codes, reference))
    SetGeometry(nullptr);
  return true;
}
