// Drawing of the foundation's boxes: edges, faces and axis labels of an axis-aligned box,
// its projected screen area, and the outline or faces of an oriented box. These members
// live with the draw context because they draw through it.
#include "KxBoundingBox.h"
#include "KxOrientedBox.h"

#include <GL/gl.h>
#include <climits>
#include <initializer_list>

#include "KxDrawContext.h"
#include "KxMath.h"
#include "KxShapes.h"

namespace {

// Edges in the corner-and-face numbering: x edges, y edges, z edges.
const int kEdges[12][2] = {{0, 1}, {3, 2}, {4, 5}, {7, 6}, {0, 4}, {1, 5},
                           {2, 6}, {3, 7}, {3, 0}, {2, 1}, {7, 4}, {6, 5}};

}  // namespace

// Works from the eight corners alone: each is projected, held to the window bounds and merged into
// one pixel rectangle, whose area is the answer. A single corner on the negative side of nearPlane
// fails the whole call, and area then keeps its old value.
bool KxBoundingBox::GetProjectedArea(KxDrawContext* dc, const float* nearPlane, int* area) const
{
  if (!dc || !nearPlane) return false;
  int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
  KxIntCoord2D size = dc->GetWindowSize();
  KxVector c[8];
  GetCorners(c);
  for (const KxVector& v : c) {
    if (nearPlane[0] * v.x + nearPlane[1] * v.y + nearPlane[2] * v.z + nearPlane[3] < 0)
      return false;
    int pixel[2];
    if (!dc->ProjectPoint(v, pixel, nullptr)) continue;
    KxClamp(pixel[0], 0, size.first);
    KxClamp(pixel[1], 0, size.second);
    if (pixel[0] < x0) x0 = pixel[0];
    if (pixel[1] < y0) y0 = pixel[1];
    if (pixel[0] > x1) x1 = pixel[0];
    if (pixel[1] > y1) y1 = pixel[1];
  }
  // If every corner was skipped the starting values remain; -1 - INT_MAX is exactly INT_MIN, so
  // the subtraction does not overflow and the negative width ends the call.
  if (x1 - x0 < 0 || y1 - y0 < 0) return false;
  // Both end pixels count: columns 10 to 19 and rows 5 to 9 give 10 * 5 = 50.
  if (area) *area = (x1 - x0 + 1) * (y1 - y0 + 1);
  return true;
}

// rgb reaches only the wireframe; solid faces take the colour that is current. A null dc still
// draws the box, but without labels.
void KxBoundingBox::Draw(KxDrawContext* dc, bool solid, bool labels, const unsigned char* rgb) const
{
  KxVector c[8];
  int faces[24];
  KxVector normals[6];
  GetCornersAndFaces(c, faces, normals);
  if (solid) {
    for (int f = 0; f < 6; f++) {
      glBegin(GL_POLYGON);
      glNormal3f(normals[f].x, normals[f].y, normals[f].z);
      for (int k = 0; k < 4; k++) {
        const KxVector& v = c[faces[4 * f + k]];
        glVertex3f(v.x, v.y, v.z);
      }
      glEnd();
    }
  } else {
    static const unsigned char kAxisColours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    glBegin(GL_LINES);
    for (int e = 0; e < 12; e++) {
      // e / 4 is the axis because kEdges keeps four edges per axis: edge 5 gives 1, green for y.
      // Reordering that table would also upset the choice of start below.
      const unsigned char* colour = rgb ? rgb : kAxisColours[e / 4];
      if (dc)
        dc->SetColor(colour);
      else
        glColor3ubv(colour);
      const KxVector& a = c[kEdges[e][0]];
      const KxVector& b = c[kEdges[e][1]];
      glVertex3f(a.x, a.y, a.z);
      glVertex3f(b.x, b.y, b.z);
    }
    glEnd();
  }
  if (labels && dc) {
    static const unsigned char kWhite[3] = {255, 255, 255};
    for (int e = 0; e < 12; e++) {
      float start = e < 4 ? min.x : (e < 8 ? min.y : min.z);
      KxDrawTickLabels(dc, c[kEdges[e][0]], c[kEdges[e][1]], kWhite, 10, start, KxString(u"%g"),
                       false);
    }
  }
}

// Sends no normals or colours, so the caller's current ones apply. The strip wraps the four sides
// around the y direction, and its last vertex pair repeats the first to close the ring.
void KxBoundingBox::DrawFaces() const
{
  const float x0 = min.x, y0 = min.y, z0 = min.z, x1 = max.x, y1 = max.y, z1 = max.z;
  glBegin(GL_QUAD_STRIP);
  glVertex3f(x0, y0, z0);
  glVertex3f(x0, y1, z0);
  glVertex3f(x1, y0, z0);
  glVertex3f(x1, y1, z0);
  glVertex3f(x1, y0, z1);
  glVertex3f(x1, y1, z1);
  glVertex3f(x0, y0, z1);
  glVertex3f(x0, y1, z1);
  glVertex3f(x0, y0, z0);
  glVertex3f(x0, y1, z0);
  glEnd();
  glBegin(GL_QUADS);
  for (float y : {y0, y1}) {
    glVertex3f(x0, y, z0);
    glVertex3f(x1, y, z0);
    glVertex3f(x1, y, z1);
    glVertex3f(x0, y, z1);
  }
  glEnd();
}

void KxOrientedBox::Draw(bool solid) const
{
  KxVector c[8];
  int faces[24];
  KxVector n[6];
  GetCorners(c, faces, n);
  if (solid) {
    for (int f = 0; f < 6; f++) {
      glBegin(GL_POLYGON);
      glNormal3f(n[f].x, n[f].y, n[f].z);
      for (int k = 0; k < 4; k++)
        glVertex3f(c[faces[4 * f + k]].x, c[faces[4 * f + k]].y, c[faces[4 * f + k]].z);
      glEnd();
    }
    return;
  }
  // Relies on corners 0 to 3 and 4 to 7 running around two opposite faces, with corner k facing k
  // + 4.
  for (int loop = 0; loop < 2; loop++) {
    glBegin(GL_LINE_LOOP);
    for (int k = 0; k < 4; k++) glVertex3f(c[4 * loop + k].x, c[4 * loop + k].y, c[4 * loop + k].z);
    glEnd();
  }
  glBegin(GL_LINES);
  for (int k = 0; k < 4; k++) {
    glVertex3f(c[k].x, c[k].y, c[k].z);
    glVertex3f(c[k + 4].x, c[k + 4].y, c[k + 4].z);
  }
  glEnd();
}
