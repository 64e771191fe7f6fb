#include "KxMaterial.h"

#include <GL/gl.h>

namespace {

void SetColor(float* colour, float r, float g, float b, float a)
{
  colour[0] = r;
  colour[1] = g;
  colour[2] = b;
  colour[3] = a;
}

void ApplySide(GLenum face, const float* ambient, const float* diffuse, const float* specular,
               const float* emission, unsigned char shininess)
{
  glMaterialfv(face, GL_AMBIENT, ambient);
  glMaterialfv(face, GL_DIFFUSE, diffuse);
  glMaterialfv(face, GL_SPECULAR, specular);
  glMaterialfv(face, GL_EMISSION, emission);
  glMaterialf(face, GL_SHININESS, float(shininess));
}

}  // namespace

KxMaterial::KxMaterial() : frontShininess(0), backShininess(0), differentBack(false)
{
  SetColor(frontAmbient, 0.2f, 0.2f, 0.2f, 1.0f);
  SetColor(frontDiffuse, 0.8f, 0.8f, 0.8f, 1.0f);
  SetColor(frontSpecular, 0.0f, 0.0f, 0.0f, 1.0f);
  SetColor(frontEmission, 0.0f, 0.0f, 0.0f, 1.0f);
  SetColor(backAmbient, 0.2f, 0.2f, 0.2f, 1.0f);
  SetColor(backDiffuse, 0.8f, 0.8f, 0.8f, 1.0f);
  SetColor(backSpecular, 0.0f, 0.0f, 0.0f, 1.0f);
  SetColor(backEmission, 0.0f, 0.0f, 0.0f, 1.0f);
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

const KxMaterial& KxGetDefaultMaterial()
{
  static const KxMaterial material;
  return material;
}
