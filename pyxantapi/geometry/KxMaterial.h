// The material of a part as exchanged with the drawing code and the application: front
// and back colours as RGBA floats 0..1, shininess 0..128, and whether the back differs.
#ifndef KXMATERIAL_H
#define KXMATERIAL_H

class KxMaterial {
 public:
  float frontAmbient[4];
  float frontDiffuse[4];
  float frontSpecular[4];
  float frontEmission[4];
  unsigned char frontShininess;
  float backAmbient[4];
  float backDiffuse[4];
  float backSpecular[4];
  float backEmission[4];
  unsigned char backShininess;
  bool differentBack;

  // OpenGL's own default material on both sides.
  KxMaterial();

  // Sends the material to the current GL context: one material for front and back, or
  // the two sides separately when the back differs.
  void Apply() const;
};

// The library's default material: an ambient of 0.2 grey, GL's defaults otherwise.
const KxMaterial& KxGetDefaultMaterial();

#endif
