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

  void Copy(const KxMaterial& other) { *this = other; }
  // rgba as ambient and diffuse, black specular and emission, shininess 0, on both
  // sides; two-sided off.
  void SetFromColor(const float* rgba);
  // Front colours and shininess, black emission; the back a copy; two-sided off.
  void SetFromColors(const float* ambient, const float* diffuse, const float* specular,
                     unsigned char shininess);
  // Bytes 0..255 into the RGB of both sides; the alphas stay. SetColor sets ambient
  // and diffuse.
  void SetColor(const unsigned char* rgb);
  void SetAmbient(const unsigned char* rgb);
  void SetDiffuse(const unsigned char* rgb);
  void SetSpecular(const unsigned char* rgb);
  void SetEmission(const unsigned char* rgb);
  // The alpha of all eight colours.
  void SetAlpha(float alpha);
  // The back becomes the front with its ambient and diffuse inverted (1 - c, alpha too),
  // which sets the inside of a surface apart.
  void SetBackInverted();

  // Sends the material to the current GL context: one material for front and back, or
  // the two sides separately when the back differs.
  void Apply() const;
};

// The library's default material: an ambient of 0.2 grey, GL's defaults otherwise.
const KxMaterial& KxGetDefaultMaterial();

#endif
