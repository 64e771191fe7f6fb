// Drawing of the navigation cube: its faces with their regions, names or images, the
// axis cross at its minimum corner and the 2D buttons around it, all inside the cube's
// own viewport over the finished scene.
#include <GL/gl.h>

#include <cmath>
#include <new>

#include "KxDrawContext.h"
#include "KxLighting.h"
#include "KxNavigationCube.h"
#include "KxPartTextureAttribs.h"
#include "KxPolygonFont.h"
#include "KxRGBImage.h"
#include "KxRect.h"
#include "KxShapes.h"

namespace {

const unsigned char kxncdraw_grey[3] = {128, 128, 128};
const unsigned char kxncdraw_black[3] = {0, 0, 0};

void kxncdraw_Vertex(const KxVector& p)
{
  glVertex3f(p.x, p.y, p.z);
}

// An arrow button from base to tip in normalised viewport coordinates: the first half a
// shaft, the second half a head.
void kxncdraw_Arrow(float bx, float by, float tx, float ty)
{
  const float dx = tx - bx, dy = ty - by;
  const float length = std::sqrt(dx * dx + dy * dy);
  if (!(length > 0.0f)) return;
  const float px = -dy / length, py = dx / length;
  const float mx = 0.5f * (bx + tx), my = 0.5f * (by + ty);
  const float shaft = 0.042f, head = 0.12f;
  glBegin(GL_QUADS);
  glVertex2f(bx - px * shaft, by - py * shaft);
  glVertex2f(mx - px * shaft, my - py * shaft);
  glVertex2f(mx + px * shaft, my + py * shaft);
  glVertex2f(bx + px * shaft, by + py * shaft);
  glEnd();
  glBegin(GL_TRIANGLES);
  glVertex2f(mx - px * head, my - py * head);
  glVertex2f(tx, ty);
  glVertex2f(mx + px * head, my + py * head);
  glEnd();
}

void kxncdraw_Rect(float x0, float y0, float x1, float y1)
{
  glBegin(GL_QUADS);
  glVertex2f(x0, y0);
  glVertex2f(x1, y0);
  glVertex2f(x1, y1);
  glVertex2f(x0, y1);
  glEnd();
}

}  // namespace

bool KxNavigationCube::DrawCube(KxDrawContext* dc, int viewWidth, int viewHeight,
                                const KxMatrix4& navigation, const unsigned char* background,
                                bool arrows)
{
  int vp[4];
  if (!dc || !m_enabled || !GetViewport(viewWidth, viewHeight, vp)) return false;
  if (!m_font) {
    m_font = new (std::nothrow) KxPolygonFont();
    if (m_font) m_font->Build();
  }
  if (!m_lighting) m_lighting = new (std::nothrow) KxOpenGLLighting();
  if (!m_lightConfig) {
    m_lightConfig = new (std::nothrow) KxLightConfigMultiHeadlight();
    KxRefCountClass::AddRef(m_lightConfig);
  }

  // What the view drew with, put back at the end.
  const KxDrawContextViewState saved(*dc);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  dc->SetViewport(vp[0], vp[1], vp[2], vp[3], 0);

  // Push the depth under the cube to the back, so that the model cannot hide it.
  GLint depthFunc = GL_LESS;
  glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
  dc->SetLighting(false);
  dc->SetTexturing(false);
  dc->SetColorMask(false);
  dc->SetDepthTest(true);
  dc->SetDepthMask(true);
  dc->SetDepthFunc(GL_ALWAYS);
  const KxRect unit(-1.0f, -1.0f, 1.0f, 1.0f);
  dc->SetProjection(-1.0f, 1.0f, false, unit, 1);
  glBegin(GL_QUADS);
  glVertex3f(-1.0f, -1.0f, -0.99f);
  glVertex3f(1.0f, -1.0f, -0.99f);
  glVertex3f(1.0f, 1.0f, -0.99f);
  glVertex3f(-1.0f, 1.0f, -0.99f);
  glEnd();
  dc->SetColorMask(true);
  dc->SetDepthFunc(depthFunc);

  // The cube in its own small perspective, lit by lights that turn with the camera.
  KxRect frustum;
  GetCubeFrustum(vp[2], vp[3], &frustum);
  dc->SetProjection(0.1f, 5.0f, true, frustum, 1);
  if (m_lighting && m_lightConfig) {
    m_lightConfig->SetLighting(m_lighting);
    m_lighting->ApplyModel(dc);
    m_lighting->ApplyLights(dc, false);
  }
  const KxMatrix4 modelView = GetCubeModelView(navigation);
  glLoadMatrixf(modelView.m);
  dc->SetSmoothShading(true);
  dc->SetColorMaterial(true);
  for (int face : {4, 3, 5, 6, 2, 1}) DrawFace(dc, face);

  unsigned char normal[3], highlight[3];
  ComputeButtonColors(background, normal, highlight);
  if (m_showAxisCross) DrawAxisCross(dc, highlight);

  // Buttons flat over the cube.
  dc->SetProjection(-1.0f, 1.0f, false, unit, 1);
  dc->SetLighting(false);
  dc->SetDepthTest(false);
  DrawButtons(dc, normal, highlight, arrows);

  saved.Restore(*dc, 1);
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  return true;
}

void KxNavigationCube::DrawFace(KxDrawContext* dc, int face) const
{
  KxVector n, up, right;
  if (!GetFaceFrame(face, &n, &up, &right)) return;
  const unsigned char* color = m_faceColors[(face - 1) / 2];
  KxRGBImage* image = m_faceImages[face - 1];
  bool textured = false;
  if (image) {
    // The face colour and the highlight tint the image.
    KxPartTextureAttribs texture;
    texture.enabled = true;
    texture.decal = false;
    texture.nearestFilter = false;
    texture.SetImage(image);
    textured = dc->BindPartTexture(texture);
  }
  dc->SetLighting(true);
  for (int row = 0; row < 3; row++) {
    // Only the middle row carries the image.
    const bool rowTextured = textured && row == 1;
    dc->SetTexturing(rowTextured);
    for (int column = 0; column < 3; column++) {
      KxVector quad[4];
      if (!GetRegionQuad(face, column, row, quad)) continue;
      const bool lit =
          m_highlighted != KX_NC_TARGET_NONE && GetRegionTarget(face, column, row) == m_highlighted;
      dc->SetColor(lit ? kxncdraw_grey : color);
      glBegin(GL_QUADS);
      glNormal3f(n.x, n.y, n.z);
      for (const KxVector& p : quad) {
        if (rowTextured) {
          const float half = 2.0f * kHalfSize;
          glTexCoord2f((p.Dot(right) + kHalfSize) / half, (p.Dot(up) + kHalfSize) / half);
        }
        kxncdraw_Vertex(p);
      }
      glEnd();
    }
  }
  dc->SetTexturing(false);
  if (image || !m_font || !m_font->IsBuilt()) return;

  // The name, upright in the face frame and centred a little in front of the face.
  const float size = m_fontSize * 2.0f * kHalfSize;
  const KxString& name = m_faceNames[face - 1];
  const float width = m_font->GetTextWidth(name, size);
  const float lift = 0.5f * (m_font->GetAscent(size) - m_font->GetDescent(size));
  const KxVector start = n * (kHalfSize + 0.005f) - right * (0.5f * width) - up * lift;
  dc->SetLighting(false);
  dc->SetColor(kxncdraw_black);
  KxVector direction = right, textUp = up;
  m_font->DrawOriented(dc, start, direction, textUp, name, size, 0.0f);
  dc->SetLighting(true);
}

void KxNavigationCube::DrawAxisCross(KxDrawContext* dc, const unsigned char* labelColor) const
{
  const KxVector origin(-kHalfSize, -kHalfSize, -kHalfSize);
  const float length = 0.8f;
  const KxVector tips[3] = {origin + KxVector(length, 0.0f, 0.0f),
                            origin + KxVector(0.0f, length, 0.0f),
                            origin + KxVector(0.0f, 0.0f, length)};
  dc->SetLighting(true);
  for (int axis = 0; axis < 3; axis++) {
    dc->SetColor(m_axisColors[axis]);
    KxDrawSolidArrow(origin, tips[axis], 0.03f * length, 0.1f, 2.0f, 16, true, true);
  }
  if (!m_showAxisLabels) return;
  dc->SetLighting(false);
  dc->SetCurrentFont(0);
  dc->SetColor(labelColor);
  for (int axis = 0; axis < 3; axis++) dc->DrawText3D(tips[axis], m_axisLabels[axis]);
}

void KxNavigationCube::DrawButtons(KxDrawContext* dc, const unsigned char* normal,
                                   const unsigned char* highlight, bool arrows) const
{
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const auto colorOf = [&](int target) {
    dc->SetColor(m_highlighted == target ? highlight : normal);
  };
  if (arrows && !m_transitionRunning) {
    const struct {
      float bx, by, tx, ty;
      int target;
    } buttons[] = {
        {-0.7f, 0.0f, -0.9f, 0.0f, KX_NC_TARGET_LEFT},
        {0.7f, 0.0f, 0.9f, 0.0f, KX_NC_TARGET_RIGHT},
        {0.0f, -0.7f, 0.0f, -0.9f, KX_NC_TARGET_DOWN},
        {0.0f, 0.7f, 0.0f, 0.9f, KX_NC_TARGET_UP},
        {0.75f, 0.65f, 0.87f, 0.49f, KX_NC_TARGET_ROLL_MINUS},
        {0.71f, 0.7f, 0.59f, 0.86f, KX_NC_TARGET_ROLL_PLUS},
    };
    for (const auto& b : buttons) {
      colorOf(b.target);
      kxncdraw_Arrow(b.bx, b.by, b.tx, b.ty);
    }
  }
  // The home button: roof, body and chimney of a small house.
  colorOf(KX_NC_TARGET_HOME);
  glBegin(GL_TRIANGLES);
  glVertex2f(-0.97f, 0.86f);
  glVertex2f(-0.68f, 0.86f);
  glVertex2f(-0.825f, 1.0f);
  glEnd();
  kxncdraw_Rect(-0.9f, 0.76f, -0.75f, 0.86f);
  kxncdraw_Rect(-0.77f, 0.86f, -0.75f, 1.0f);
}
