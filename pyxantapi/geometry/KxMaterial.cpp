/*
 * Keeps front and back lighting colours and passes them to OpenGL's fixed-function material state.
 * The setters change only the stored values; Apply sends them and needs a current context. Back
 * values are maintained even while differentBack is false, when Apply uses the front values for
 * both faces.
 */
#include "KxMaterial.h"

#include <GL/gl.h>

namespace {

void kxmat_Set4(float* colour, float r, float g, float b, float a)
{
  colour[0] = r;
  colour[1] = g;
  colour[2] = b;
  colour[3] = a;
}

void ApplySide(GLenum face, const float* ambient, const float* diffuse, const float* specular,
               const float* emission, unsigned char shininess)
{
  // Colours are four floats each. OpenGL accepts shininess from 0 to 128; a larger byte raises
  // GL_INVALID_VALUE and leaves the previous setting in force.
  glMaterialfv(face, GL_AMBIENT, ambient);
  glMaterialfv(face, GL_DIFFUSE, diffuse);
  glMaterialfv(face, GL_SPECULAR, specular);
  glMaterialfv(face, GL_EMISSION, emission);
  glMaterialf(face, GL_SHININESS, float(shininess));
}

}  // namespace

// These are the values OpenGL itself starts with.
KxMaterial::KxMaterial() : frontShininess(0), backShininess(0), differentBack(false)
{
  kxmat_Set4(frontAmbient, 0.2f, 0.2f, 0.2f, 1.0f);
  kxmat_Set4(frontDiffuse, 0.8f, 0.8f, 0.8f, 1.0f);
  kxmat_Set4(frontSpecular, 0.0f, 0.0f, 0.0f, 1.0f);
  kxmat_Set4(frontEmission, 0.0f, 0.0f, 0.0f, 1.0f);
  kxmat_Set4(backAmbient, 0.2f, 0.2f, 0.2f, 1.0f);
  kxmat_Set4(backDiffuse, 0.8f, 0.8f, 0.8f, 1.0f);
  kxmat_Set4(backSpecular, 0.0f, 0.0f, 0.0f, 1.0f);
  kxmat_Set4(backEmission, 0.0f, 0.0f, 0.0f, 1.0f);
}

void KxMaterial::Apply() const
{
  if (!differentBack) {
    ApplySide(GL_FRONT_AND_BACK, frontAmbient, frontDiffuse, frontSpecular, frontEmission,
              frontShininess);
    return;
  }
  ApplySide(GL_FRONT, frontAmbient, frontDiffuse, frontSpecular, frontEmission, frontShininess);
  ApplySide(GL_BACK, backAmbient, backDiffuse, backSpecular, backEmission, backShininess);
}

namespace {

void kxmat_Copy4(float* to, const float* from)
{
  for (int i = 0; i < 4; i++) to[i] = from[i];
}

// Maps 0..255 to 0..1, so 51 becomes 0.2. The fourth component is not touched, so an alpha set
// earlier survives a colour change.
void kxmat_SetRGB(float* colour, const unsigned char* rgb)
{
  for (int i = 0; i < 3; i++) colour[i] = rgb[i] / 255.0f;
}

// Leaves differentBack to the caller.
void kxmat_CopyFrontToBack(KxMaterial& m)
{
  kxmat_Copy4(m.backAmbient, m.frontAmbient);
  kxmat_Copy4(m.backDiffuse, m.frontDiffuse);
  kxmat_Copy4(m.backSpecular, m.frontSpecular);
  kxmat_Copy4(m.backEmission, m.frontEmission);
  m.backShininess = m.frontShininess;
}

}  // namespace

// Black specular and zero shininess give a surface without highlights.
void KxMaterial::SetFromColor(const float* rgba)
{
  const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  SetFromColors(rgba, rgba, black, 0);
}

// Resets emission to black and makes both sides equal, discarding earlier back values. Alpha comes
// from the arrays passed in.
void KxMaterial::SetFromColors(const float* ambient, const float* diffuse, const float* specular,
                               unsigned char shininess)
{
  kxmat_Copy4(frontAmbient, ambient);
  kxmat_Copy4(frontDiffuse, diffuse);
  kxmat_Copy4(frontSpecular, specular);
  kxmat_Set4(frontEmission, 0.0f, 0.0f, 0.0f, 1.0f);
  frontShininess = shininess;
  kxmat_CopyFrontToBack(*this);
  differentBack = false;
}

void KxMaterial::SetColor(const unsigned char* rgb)
{
  SetAmbient(rgb);
  SetDiffuse(rgb);
}

void KxMaterial::SetAmbient(const unsigned char* rgb)
{
  kxmat_SetRGB(frontAmbient, rgb);
  kxmat_SetRGB(backAmbient, rgb);
}

void KxMaterial::SetDiffuse(const unsigned char* rgb)
{
  kxmat_SetRGB(frontDiffuse, rgb);
  kxmat_SetRGB(backDiffuse, rgb);
}

void KxMaterial::SetSpecular(const unsigned char* rgb)
{
  kxmat_SetRGB(frontSpecular, rgb);
  kxmat_SetRGB(backSpecular, rgb);
}

void KxMaterial::SetEmission(const unsigned char* rgb)
{
  kxmat_SetRGB(frontEmission, rgb);
  kxmat_SetRGB(backEmission, rgb);
}

void KxMaterial::SetAlpha(float alpha)
{
  float* colours[8] = {frontAmbient, frontDiffuse, frontSpecular, frontEmission,
                       backAmbient,  backDiffuse,  backSpecular,  backEmission};
  for (float* c : colours) c[3] = alpha;
}

// Starts from the front colours each time, so a second call does not undo the first. A front red
// of 0.8 becomes 0.2 on the back. Apply uses the result only while differentBack is set.
void KxMaterial::SetBackInverted()
{
  kxmat_CopyFrontToBack(*this);
  for (int i = 0; i < 4; i++) {
    backAmbient[i] = 1.0f - backAmbient[i];
    backDiffuse[i] = 1.0f - backDiffuse[i];
  }
}

const KxMaterial& KxGetDefaultMaterial()
{
  // Built on the first call and then shared by all callers.
  static const KxMaterial material;
  return material;
}
