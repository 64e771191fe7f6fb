// Colours: floats in 0..1 (RGB and RGBA) and bytes, with HSV and HSL conversion and a
// black-or-white contrast colour for text drawn over a colour.
#ifndef KXCOLOR_H
#define KXCOLOR_H

class KxColor {
 public:
  float r, g, b;

  KxColor() : r(0.0f), g(0.0f), b(0.0f) {}
  KxColor(float ar, float ag, float ab) : r(ar), g(ag), b(ab) {}
  // Three bytes, each divided by 255.
  explicit KxColor(const unsigned char* rgb);
  void Set(float ar, float ag, float ab)
  {
    r = ar;
    g = ag;
    b = ab;
  }
  // Each component times 255, truncated, not rounded and not clamped.
  void ToUbyte(unsigned char* rgb) const;
  bool operator==(const KxColor& c) const { return r == c.r && g == c.g && b == c.b; }
  bool operator!=(const KxColor& c) const { return !(*this == c); }
  bool IsValid() const;
  void Invert();
  float GetLuminance() const;
  // Black over light colours (luminance above 0.5), white otherwise.
  KxColor GetContrastColor() const;
  // Hue in degrees. False leaves the colour unchanged.
  bool SetHSV(float h, float s, float v);
  bool SetHSL(float h, float s, float l);
  // Any output may be null. Returns the hue, -1 for a grey.
  float GetHSV(float* h, float* s, float* v) const;
  void GetHSL(float* h, float* s, float* l) const;
};

class KxColorA {
 public:
  float r, g, b, a;

  KxColorA() : r(0.0f), g(0.0f), b(0.0f), a(1.0f) {}
  KxColorA(float ar, float ag, float ab, float aa) : r(ar), g(ag), b(ab), a(aa) {}
  // Three bytes, each divided by 255; alpha 1.
  explicit KxColorA(const unsigned char* rgb);
  void Set(float ar, float ag, float ab, float aa)
  {
    r = ar;
    g = ag;
    b = ab;
    a = aa;
  }
  // r, g and b only.
  void ToUbyte(unsigned char* rgb) const;
  bool operator==(const KxColorA& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
  bool operator!=(const KxColorA& c) const { return !(*this == c); }
  bool IsValid() const;
  // Alpha included.
  void Invert();
};

class KxColor3ub {
 public:
  unsigned char r, g, b;

  KxColor3ub() : r(0), g(0), b(0) {}
  KxColor3ub(unsigned char ar, unsigned char ag, unsigned char ab) : r(ar), g(ag), b(ab) {}
  bool operator==(const KxColor3ub& c) const { return r == c.r && g == c.g && b == c.b; }
  bool operator!=(const KxColor3ub& c) const { return !(*this == c); }
  // Tolerance 0: exact; otherwise every component within the tolerance.
  bool IsEqual(const KxColor3ub& c, int tolerance) const;
  void Invert();
  // Clamped to 0..255, then truncated.
  void Scale(float factor);
  // Each value times 255, truncated, not clamped.
  void Set(float ar, float ag, float ab);
};

// h in degrees. False, with out untouched, for a negative hue of a colour that is not
// grey; a grey (s = 0) ignores the hue.
bool KxHSVToRGB(float h, float s, float v, KxColor& out);
// Returns the hue; -1 for a grey.
float KxRGBToHSV(const KxColor& c, float* h, float* s, float* v);
// False, with out untouched, for a hue outside [-360, 360] of a colour that is not grey.
bool KxHSLToRGB(float h, float s, float l, KxColor& out);
void KxRGBToHSL(const KxColor& c, float* h, float* s, float* l);
float KxHSLValue(float m1, float m2, float hue);

#endif
