// The solid primitives: sphere, box, cylinder, cone and the camera glyph, with the
// facet counts that follow their size on the screen and their hit tests.
#include <GL/gl.h>

#include <cfloat>
#include <cmath>
#include <mutex>
#include <vector>

#include "KxDrawContext.h"
#include "KxGeometryMath.h"
#include "KxMatrix4.h"
#include "KxPrimitive.h"
#include "KxPropertyGroup.h"
#include "KxSelection.h"
#include "KxShapes.h"
#include "KxViewRelativeSize.h"

namespace {

// 6 + span x (1 - (e - near) / (far - near)) between the distances where the box's
// largest side covers 1000 and `smallPixels` pixels.
int kxprimshp_Detail(KxDrawContext* dc, const KxBoundingBox& box, float eyeDistance,
                     float smallPixels, int maximum)
{
  // Both limits derive from the same extent. With a maximum of 20, a near distance of 10 and a far
  // distance of 110, an eye at 60 gets a share of 0.5 and a count of 6 + 14 x 0.5 = 13.
  const float extent = box.GetMaxExtent();
  const float farDistance = dc->GetSizeInPixels(extent, smallPixels);
  const float nearDistance = dc->GetSizeInPixels(extent, 1000.0f);
  if (eyeDistance > farDistance) return 6;
  // The negated comparison catches equal, reversed and NaN distances alike, which keeps a zero
  // divisor out of the next step.
  if (eyeDistance < nearDistance || !(farDistance - nearDistance > 0.0f)) return maximum;
  const double share =
      1.0 - (double(eyeDistance) - double(nearDistance)) / (double(farDistance) - nearDistance);
  const double count = 6.0 + double(maximum - 6) * share;
  // A NaN count also ends here, at 6. Above that the fraction is dropped, so 13.9 gives 13.
  if (!(count > 6.0)) return 6;
  return count >= double(maximum) ? maximum : int(count);
}

// Takes full side lengths, not half extents, which is why the callers double their radii.
void kxprimshp_CenteredBox(const KxVector& centre, float sx, float sy, float sz, KxBoundingBox* box)
{
  if (!box) return;
  box->SetCenterSize(centre, KxVector(sx, sy, sz));
}

// ---------------------------------------------------------------------------------------
// The camera glyph: a body with a lens in front and two film reels on top, each a closed
// part of its own, built once in unit size.

struct KxprimshpMesh {
  std::vector<float> vertices;  // x, y, z
  std::vector<int> triangles;   // 1-based
};

// Returns the new vertex's number counted from 1: after the first three floats the size is 3 and
// the result is 1. Triangles store these numbers unchanged, so readers must subtract 1.
int kxprimshp_AddVertex(KxprimshpMesh& mesh, float x, float y, float z)
{
  mesh.vertices.push_back(x);
  mesh.vertices.push_back(y);
  mesh.vertices.push_back(z);
  return int(mesh.vertices.size() / 3);
}

void kxprimshp_AddTriangle(KxprimshpMesh& mesh, int a, int b, int c)
{
  mesh.triangles.push_back(a);
  mesh.triangles.push_back(b);
  mesh.triangles.push_back(c);
}

void kxprimshp_AddBox(KxprimshpMesh& mesh, const float* lo, const float* hi)
{
  // Bits 0, 1 and 2 of k choose hi over lo in x, y and z, so corner 5 is (hi x, lo y, hi z). The
  // face table depends on this numbering.
  int v[8];
  for (int k = 0; k < 8; k++)
    v[k] = kxprimshp_AddVertex(mesh, (k & 1) ? hi[0] : lo[0], (k & 2) ? hi[1] : lo[1],
                               (k & 4) ? hi[2] : lo[2]);
  // Outward faces as corner quadruples, counter-clockwise seen from outside.
  static const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                  {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const int* f : faces) {
    // Both halves share the diagonal from the first to the third corner and keep the quadruple's
    // order, so their normals point the same way.
    kxprimshp_AddTriangle(mesh, v[f[0]], v[f[1]], v[f[2]]);
    kxprimshp_AddTriangle(mesh, v[f[0]], v[f[2]], v[f[3]]);
  }
}

// A closed cylinder with capped ends; `axis` 0 runs along x, 1 along y. The circle lies
// in the other two axes around (c1, c2).
void kxprimshp_AddCylinder(KxprimshpMesh& mesh, int axis, float from, float to, float c1, float c2,
                           float radius, int slices)
{
  // Turns (along, u, w) into x, y, z for the chosen axis, so that rings and cap centres need no
  // axis test of their own.
  auto place = [&](float along, float u, float w) {
    return axis == 0 ? kxprimshp_AddVertex(mesh, along, c1 + u, c2 + w)
                     : kxprimshp_AddVertex(mesh, c1 + u, along, c2 + w);
  };
  const int startCentre = place(from, 0.0f, 0.0f);
  const int endCentre = place(to, 0.0f, 0.0f);
  std::vector<int> ring0(static_cast<size_t>(slices));
  std::vector<int> ring1(static_cast<size_t>(slices));
  for (int s = 0; s < slices; s++) {
    const double angle = 2.0 * 3.14159265358979323846 * s / slices;
    const float u = float(radius * std::cos(angle));
    const float w = float(radius * std::sin(angle));
    ring0[size_t(s)] = place(from, u, w);
    ring1[size_t(s)] = place(to, u, w);
  }
  // Along x the (y, z) circle turns counter-clockwise about +x; along y the (x, z)
  // circle turns clockwise about +y, so the windings swap.
  const bool flip = axis == 1;
  for (int s = 0; s < slices; s++) {
    // The modulo closes the ring: with 32 slices, slice 31 joins entry 0 again instead of a
    // duplicate vertex.
    const int n = (s + 1) % slices;
    const int a0 = ring0[size_t(s)], b0 = ring0[size_t(n)];
    const int a1 = ring1[size_t(s)], b1 = ring1[size_t(n)];
    // Each slice gives two wall triangles and one for each cap, so n slices add 2n + 2 vertices
    // and 4n triangles. The caps use the same ring vertices as the wall.
    if (!flip) {
      kxprimshp_AddTriangle(mesh, a0, b0, b1);
      kxprimshp_AddTriangle(mesh, a0, b1, a1);
      kxprimshp_AddTriangle(mesh, startCentre, b0, a0);
      kxprimshp_AddTriangle(mesh, endCentre, a1, b1);
    } else {
      kxprimshp_AddTriangle(mesh, a0, b1, b0);
      kxprimshp_AddTriangle(mesh, a0, a1, b1);
      kxprimshp_AddTriangle(mesh, startCentre, a0, b0);
      kxprimshp_AddTriangle(mesh, endCentre, b1, a1);
    }
  }
}

const KxprimshpMesh& kxprimshp_CameraMesh()
{
  static KxprimshpMesh mesh;
  static std::once_flag once;
  // The first caller builds the mesh while concurrent callers wait. Nothing changes the vectors
  // afterwards, so the data pointers handed out remain valid. The parts add up to 8 + 66 + 82 + 82
  // = 238 vertices and 12 + 128 + 160 + 160 = 460 triangles.
  std::call_once(once, [] {
    // Body behind the lens, filling the glyph's depth (y) and its lower part (z).
    const float bodyLo[3] = {-0.2f, -0.21723f, -0.18851f};
    const float bodyHi[3] = {0.5f, 0.116692f, 0.1f};
    kxprimshp_AddBox(mesh, bodyLo, bodyHi);
    // Lens pointing along -x.
    kxprimshp_AddCylinder(mesh, 0, -0.5f, -0.2f, -0.05f, -0.04f, 0.12f, 32);
    // Two reels standing on the body, their tops at the glyph's top.
    const float reelRadius = 0.116f;
    // Gives a centre at z = 0.216133, so a reel's lowest point is at 0.100133, just above the
    // body's top at 0.1.
    const float reelZ = 0.332133f - reelRadius;
    kxprimshp_AddCylinder(mesh, 1, -0.1f, 0.0f, 0.0f, reelZ, reelRadius, 40);
    kxprimshp_AddCylinder(mesh, 1, -0.1f, 0.0f, 0.33f, reelZ, reelRadius, 40);
  });
  return mesh;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Shared by the solids

bool KxPrimSolid::CopyOwnFields(const KxPrimitive& other)
{
  // The cast is unchecked and relies on CopyFrom having compared the kinds. Each override below
  // calls this one first, so the centre is copied along with the shape's own fields.
  m_center = static_cast<const KxPrimSolid&>(other).m_center;
  return true;
}

void KxPrimSolid::Draw(KxDrawContext* dc, KxView* view, KxFrameSet*, const KxMatrix4* matrix)
{
  if (!dc) return;
  KxVector centre = m_center;
  // Only the centre goes through the matrix; a rotation or scale in it moves the shape but does
  // not turn or resize it.
  if (matrix) centre.Transform(*matrix);
  glPushMatrix();
  glTranslatef(centre.x, centre.y, centre.z);
  // The moved centre is passed on because the facet count depends on the eye's distance from where
  // the shape is drawn, not from its stored centre. The push and pop around the call keep the
  // translation from reaching later drawing.
  DrawAtOrigin(dc, view, centre);
  glPopMatrix();
}

bool KxPrimSolid::Pick(const KxRaySpecification& ray, KxPropertyGroup* info, KxVector* point,
                       float* distance)
{
  // The base call must come first, since a hit found below overwrites the point and distance. The
  // box is built from the stored centre, so the ray has to be in the same coordinates, before any
  // draw matrix.
  KxPrimitive::Pick(ray, info, point, distance);
  KxBoundingBox box;
  if (!GetBoundingBox(&box)) return false;
  float t = 0.0f;
  KxVector hit;
  if (!box.IntersectRay(ray.rayPoint, ray.rayVect, &t, &hit)) return false;
  if (point) *point = hit;
  if (distance) *distance = t;
  return true;
}

int KxPrimSolid::GetDetail(KxDrawContext* dc, KxView* view, const KxVector& centre,
                           float smallPixels, int maximum) const
{
  KxBoundingBox box;
  KxVector eye;
  // When the box is invalid or no eye is known, size on the screen cannot be judged, so the shape
  // gets full detail.
  if (!dc || !GetBoundingBox(&box) || !GetCameraEye(dc, view, &eye)) return maximum;
  return kxprimshp_Detail(dc, box, eye.Distance(centre), smallPixels, maximum);
}

// ---------------------------------------------------------------------------------------
// Sphere

KxPrimSphere::KxPrimSphere() : m_fRadius(FLT_MAX) {}

bool KxPrimSphere::GetBoundingBox(KxBoundingBox* box) const
{
  // The radius starts as FLT_MAX, and doubling that overflows to infinity, so a radius has to be
  // set before the box is meaningful.
  const float d = 2.0f * m_fRadius;
  KxBoundingBox b;
  kxprimshp_CenteredBox(GetCenter(), d, d, d, &b);
  if (box) *box = b;
  return b.IsValid();
}

bool KxPrimSphere::CopyOwnFields(const KxPrimitive& other)
{
  KxPrimSolid::CopyOwnFields(other);
  m_fRadius = static_cast<const KxPrimSphere&>(other).m_fRadius;
  return true;
}

int KxPrimSphere::GetSlices(KxDrawContext* dc, KxView* view, const KxVector& centre) const
{
  // Between the two limits the count runs from 6 to 20, and DrawAtOrigin uses it for both slices
  // and stacks.
  return GetDetail(dc, view, centre, 10.0f, 20);
}

void KxPrimSphere::DrawAtOrigin(KxDrawContext* dc, KxView* view, const KxVector& centre)
{
  const int n = GetSlices(dc, view, centre);
  dc->SetSmoothShading(true);
  KxDrawSphere(m_fRadius, n, n, true);
}

bool KxPrimSphere::Pick(const KxRaySpecification& ray, KxPropertyGroup* info, KxVector* point,
                        float* distance)
{
  KxPrimitive::Pick(ray, info, point, distance);
  KxVector hit;
  float t = 0.0f;
  // Tests the true sphere instead of its box, so a ray through a box corner that passes the sphere
  // by is no hit. The outputs are written after success only.
  if (!KxIntersectRaySphere(GetCenter(), m_fRadius, ray.rayPoint, ray.rayVect, 0.001f, &hit, &t))
    return false;
  if (point) *point = hit;
  if (distance) *distance = t;
  return true;
}

// ---------------------------------------------------------------------------------------
// Box

KxPrimBox::KxPrimBox()
{
  // The size stays undefined until SetSize is called, and the box computed from it depends on that
  // call.
  m_size.SetUndefined();
}

bool KxPrimBox::GetBoundingBox(KxBoundingBox* box) const
{
  KxBoundingBox b;
  kxprimshp_CenteredBox(GetCenter(), m_size.x, m_size.y, m_size.z, &b);
  if (box) *box = b;
  return b.IsValid();
}

bool KxPrimBox::CopyOwnFields(const KxPrimitive& other)
{
  KxPrimSolid::CopyOwnFields(other);
  m_size = static_cast<const KxPrimBox&>(other).m_size;
  return true;
}

void KxPrimBox::DrawAtOrigin(KxDrawContext* dc, KxView*, const KxVector&)
{
  // Flat shading suits plane faces; the round shapes switch to smooth. Each shape sets its mode
  // itself, so none depends on what was drawn before.
  dc->SetSmoothShading(false);
  KxDrawBox(KxVector(0.0f, 0.0f, 0.0f), m_size, true);
}

// ---------------------------------------------------------------------------------------
// Cylinder

KxPrimCylinder::KxPrimCylinder() : m_fRadius(FLT_MAX), m_fHeight(FLT_MAX) {}

bool KxPrimCylinder::GetBoundingBox(KxBoundingBox* box) const
{
  KxBoundingBox b;
  // The height goes into z, so the cylinder's axis is z and the centre lies halfway up. A radius
  // of 2 and a height of 5 give a box of 4 x 4 x 5.
  kxprimshp_CenteredBox(GetCenter(), 2.0f * m_fRadius, 2.0f * m_fRadius, m_fHeight, &b);
  if (box) *box = b;
  return b.IsValid();
}

bool KxPrimCylinder::CopyOwnFields(const KxPrimitive& other)
{
  KxPrimSolid::CopyOwnFields(other);
  const KxPrimCylinder& o = static_cast<const KxPrimCylinder&>(other);
  m_fRadius = o.m_fRadius;
  m_fHeight = o.m_fHeight;
  return true;
}

int KxPrimCylinder::GetSlices(KxDrawContext* dc, KxView* view, const KxVector& centre) const
{
  return GetDetail(dc, view, centre, 10.0f, 20);
}

void KxPrimCylinder::DrawAtOrigin(KxDrawContext* dc, KxView* view, const KxVector& centre)
{
  // Draw has already returned for a null context, so dc can be used here without a check; the same
  // holds for the other shapes.
  const int n = GetSlices(dc, view, centre);
  dc->SetSmoothShading(true);
  KxDrawCylinder(m_fRadius, m_fHeight, n, true, nullptr, 0, 0, KX_CAP_OPEN, KX_CAP_OPEN);
}

// ---------------------------------------------------------------------------------------
// Cone

KxPrimCone::KxPrimCone() : m_fBottomRadius(FLT_MAX), m_fTopRadius(FLT_MAX), m_fHeight(FLT_MAX) {}

bool KxPrimCone::GetBoundingBox(KxBoundingBox* box) const
{
  // The wider end sets the box, whichever end it is: radii 1 and 3 with height 4 give 6 x 6 x 4.
  // Picking uses this box, so a ray beside the narrow end can still hit.
  const float r = m_fBottomRadius > m_fTopRadius ? m_fBottomRadius : m_fTopRadius;
  KxBoundingBox b;
  kxprimshp_CenteredBox(GetCenter(), 2.0f * r, 2.0f * r, m_fHeight, &b);
  if (box) *box = b;
  return b.IsValid();
}

bool KxPrimCone::CopyOwnFields(const KxPrimitive& other)
{
  KxPrimSolid::CopyOwnFields(other);
  const KxPrimCone& o = static_cast<const KxPrimCone&>(other);
  m_fBottomRadius = o.m_fBottomRadius;
  m_fTopRadius = o.m_fTopRadius;
  m_fHeight = o.m_fHeight;
  return true;
}

int KxPrimCone::GetSlices(KxDrawContext* dc, KxView* view, const KxVector& centre) const
{
  // The upper limit is 40 here, twice that of the sphere and cylinder, so a cone halfway between
  // the limits gets 23 slices where they get 13.
  return GetDetail(dc, view, centre, 10.0f, 40);
}

void KxPrimCone::DrawAtOrigin(KxDrawContext* dc, KxView* view, const KxVector& centre)
{
  const int n = GetSlices(dc, view, centre);
  dc->SetSmoothShading(true);
  KxDrawCone(m_fBottomRadius, m_fTopRadius, m_fHeight, n, true, nullptr, 0, 0, KX_CAP_OPEN,
             KX_CAP_OPEN);
}

// ---------------------------------------------------------------------------------------
// Camera

KxPrimCamera::KxPrimCamera() : m_fSize(FLT_MAX) {}

bool KxPrimCamera::GetBoundingBox(KxBoundingBox* box) const
{
  KxBoundingBox b;
  // The factors are the mesh's y and z extents at unit length: 0.116692 + 0.21723 = 0.333922 and
  // 0.332133 + 0.18851 = 0.520643. Changing the mesh's outline means changing them too.
  kxprimshp_CenteredBox(GetCenter(), m_fSize, 0.333922f * m_fSize, 0.520643f * m_fSize, &b);
  if (box) *box = b;
  return b.IsValid();
}

bool KxPrimCamera::CopyOwnFields(const KxPrimitive& other)
{
  KxPrimSolid::CopyOwnFields(other);
  m_fSize = static_cast<const KxPrimCamera&>(other).m_fSize;
  return true;
}

int KxPrimCamera::GetDetailLevel(KxDrawContext* dc, KxView* view, const KxVector& centre) const
{
  // The result acts as a switch between two drawings, not as a facet count, since the mesh has a
  // fixed number of triangles.
  return GetDetail(dc, view, centre, 7.0f, 20);
}

// The pointer refers to the shared mesh, which the caller must not free. The count is in vertices,
// so the array holds three times as many floats.
const float* KxPrimCamera::GetMeshVertices(int* count)
{
  const KxprimshpMesh& mesh = kxprimshp_CameraMesh();
  if (count) *count = int(mesh.vertices.size() / 3);
  return mesh.vertices.data();
}

const int* KxPrimCamera::GetMeshTriangles(int* count)
{
  const KxprimshpMesh& mesh = kxprimshp_CameraMesh();
  if (count) *count = int(mesh.triangles.size() / 3);
  return mesh.triangles.data();
}

void KxPrimCamera::DrawAtOrigin(KxDrawContext* dc, KxView* view, const KxVector& centre)
{
  // Counts are cut to whole numbers, so anything below 7 also ends up here: with a maximum of 20
  // that is a share under 1/14. Without a known eye the level is 20 and the mesh is drawn.
  if (GetDetailLevel(dc, view, centre) <= 6) {
    KxBoundingBox box;
    GetBoundingBox(&box);
    dc->SetSmoothShading(false);
    KxDrawBox(KxVector(0.0f, 0.0f, 0.0f), box.GetSize(), true);
    return;
  }
  int numTriangles = 0;
  const float* v = GetMeshVertices(nullptr);
  const int* t = GetMeshTriangles(&numTriangles);
  dc->SetSmoothShading(true);
  glBegin(GL_TRIANGLES);
  for (int i = 0; i < numTriangles; i++) {
    const float* p[3];
    // Indices start at 1 and each vertex takes three floats, so index 5 reads floats 12 to 14.
    for (int k = 0; k < 3; k++) p[k] = v + 3 * (t[3 * i + k] - 1);
    const KxVector a(p[0][0], p[0][1], p[0][2]);
    const KxVector e1 = KxVector(p[1][0], p[1][1], p[1][2]) - a;
    const KxVector e2 = KxVector(p[2][0], p[2][1], p[2][2]) - a;
    // The mesh stores no normals, so each triangle gets one from its edges. It points outward
    // because the mesh is wound counter-clockwise seen from outside; reversing a triangle's order
    // would light it from the wrong side.
    KxVector normal = e1.Cross(e2);
    normal.Normalize();
    glNormal3f(normal.x, normal.y, normal.z);
    for (int k = 0; k < 3; k++) glVertex3fv(p[k]);
  }
  glEnd();
}
