#include "KxColor.h"

#include <cmath>

namespace {

// The float-to-byte rule keeps the low byte of the truncated integer, as the
// conversion always did for values outside 0..255; doing it through int keeps that
// result without the undefined direct conversion.
unsigned char TruncToByte(float v)
{
  const float t = v * 255.0f;
  if (!(t > -2147483648.0f && t < 2147483647.0f)) return 0;
  return static_cast<unsigned char>(static_cast<int>(t) & 0xFF);
}

bool InUnit(float v)
{
  return v >= 0.0f && v <= 1.0f;
}

float ClampUnit(float v)
{
  return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

float Max3(float a, float b, float c)
{
  const float m = a > b ? a : b;
  return m > c ? m : c;
}

float Min3(float a, float b, float c)
{
  const float m = a < b ? a : b;
  return m < c ? m : c;
}

}  // namespace

KxColor::KxColor(const unsigned char* rgb)
    : r(rgb[0] / 255.0f), g(rgb[1] / 255.0f), b(rgb[2] / 255.0f)
{}

void KxColor::ToUbyte(unsigned char* rgb) const
{
  rgb[0] = TruncToByte(r);
  rgb[1] = TruncToByte(g);
  rgb[2] = TruncToByte(b);
}

bool KxColor::IsValid() const
{
  return InUnit(r) && InUnit(g) && InUnit(b);
}

void KxColor::Invert()
{
  r = 1.0f - r;
  g = 1.0f - g;
  b = 1.0f - b;
}

float KxColor::GetLuminance() const
{
  return 0.2125f * r + 0.7154f * g + 0.0721f * b;
}

KxColor KxColor::GetContrastColor() const
{
  static const unsigned char black[3] = {0, 0, 0};
  static const unsigned char white[3] = {255, 255, 255};
  return GetLuminance() > 0.5f ? KxColor(black) : KxColor(white);
}

bool KxColor::SetHSV(float h, float s, float v)
{
  return KxHSVToRGB(h, s, v, *this);
}
bool KxColor::SetHSL(float h, float s, float l)
{
  return KxHSLToRGB(h, s, l, *this);
}
float KxColor::GetHSV(float* h, float* s, float* v) const
{
  return KxRGBToHSV(*this, h, s, v);
}
void KxColor::GetHSL(float* h, float* s, float* l) const
{
  KxRGBToHSL(*this, h, s, l);
}

KxColorA::KxColorA(const unsigned char* rgb)
    : r(rgb[0] / 255.0f), g(rgb[1] / 255.0f), b(rgb[2] / 255.0f), a(1.0f)
{}

void KxColorA::ToUbyte(unsigned char* rgb) const
{
  rgb[0] = TruncToByte(r);
  rgb[1] = TruncToByte(g);
  rgb[2] = TruncToByte(b);
}

bool KxColorA::IsValid() const
{
  return InUnit(r) && InUnit(g) && InUnit(b) && InUnit(a);
}

void KxColorA::Invert()
{
  r = 1.0f - r;
  g = 1.0f - g;
  b = 1.0f - b;
  a = 1.0f - a;
}

bool KxColor3ub::IsEqual(const KxColor3ub& c, int tolerance) const
{
  if (tolerance == 0) return *this == c;
  return std::abs(r - c.r) <= tolerance && std::abs(g - c.g) <= tolerance &&
         std::abs(b - c.b) <= tolerance;
}

void KxColor3ub::Invert()
{
  r = static_cast<unsigned char>(255 - r);
  g = static_cast<unsigned char>(255 - g);
  b = static_cast<unsigned char>(255 - b);
}

void KxColor3ub::Scale(float factor)
{
  unsigned char* c[3] = {&r, &g, &b};
  for (unsigned char* p : c) {
    float v = *p * factor;
    if (!(v >= 0.0f))  // NaN too
      v = 0.0f;
    if (v > 255.0f) v = 255.0f;
    *p = static_cast<unsigned char>(v);
  }
}

void KxColor3ub::Set(float ar, float ag, float ab)
{
  r = TruncToByte(ar);
  g = TruncToByte(ag);
  b = TruncToByte(ab);
}

bool KxHSVToRGB(float h, float s, float v, KxColor& out)
{
  s = ClampUnit(s);
  v = ClampUnit(v);
  if (s == 0.0f) {
    out.Set(v, v, v);
    return true;
  }
  // A NaN hue is refused like a negative one: it has no sector.
  if (!(h >= 0.0f) || !std::isfinite(h)) return false;
  const float hp = std::fmod(h, 360.0f) / 60.0f;
  const int i = static_cast<int>(hp);
  const float f = hp - static_cast<float>(i);
  const float p = v * (1.0f - s);
  const float q = v * (1.0f - s * f);
  const float t = v * (1.0f - s * (1.0f - f));
  switch (i) {
    case 0:
      out.Set(v, t, p);
      break;
    case 1:
      out.Set(q, v, p);
      break;
    case 2:
      out.Set(p, v, t);
      break;
    case 3:
      out.Set(p, q, v);
      break;
    case 4:
      out.Set(t, p, v);
      break;
    default:
      out.Set(v, p, q);
      break;
  }
  return true;
}

float KxRGBToHSV(const KxColor& c, float* h, float* s, float* v)
{
  const float mx = Max3(c.r, c.g, c.b);
  const float mn = Min3(c.r, c.g, c.b);
  const float delta = mx - mn;
  const float sat = mx != 0.0f ? delta / mx : 0.0f;
  float hue = -1.0f;
  if (sat != 0.0f) {
    if (c.r == mx)
      hue = (c.g - c.b) / delta;
    else if (c.g == mx)
      hue = 2.0f + (c.b - c.r) / delta;
    else
      hue = 4.0f + (c.r - c.g) / delta;
    hue *= 60.0f;
    if (hue < 0.0f) hue += 360.0f;
  }
  if (h) *h = hue;
  if (s) *s = sat;
  if (v) *v = mx;
  return hue;
}

float KxHSLValue(float m1, float m2, float hue)
{
  if (hue > 360.0f)
    hue -= 360.0f;
  else if (hue < 0.0f)
    hue += 360.0f;
  if (hue < 60.0f) return m1 + (m2 - m1) * hue / 60.0f;
  if (hue < 180.0f) return m2;
  if (hue < 240.0f) return m1 + (m2 - m1) * (240.0f - hue) / 60.0f;
  return m1;
}

bool KxHSLToRGB(float h, float s, float l, KxColor& out)
{
  s = ClampUnit(s);
  l = ClampUnit(l);
  if (s == 0.0f) {
    out.Set(l, l, l);
    return true;
  }
  const float m2 = l <= 0.5f ? l * (1.0f + s) : l + s - l * s;
  if (!(h >= -360.0f && h <= 360.0f))  // NaN too
    return false;
  const float m1 = 2.0f * l - m2;
  out.Set(KxHSLValue(m1, m2, h + 120.0f), KxHSLValue(m1, m2, h), KxHSLValue(m1, m2, h - 120.0f));
  return true;
}

void KxRGBToHSL(const KxColor& c, float* h, float* s, float* l)
{
  const float mx = Max3(c.r, c.g, c.b);
  const float mn = Min3(c.r, c.g, c.b);
  const float light = (mx + mn) / 2.0f;
  float hue = 0.0f, sat = 0.0f;
  if (mx != mn) {
    const float delta = mx - mn;
    sat = light <= 0.5f ? delta / (mx + mn) : delta / (2.0f - mx - mn);
    const float dr = (mx - c.r) / delta;
    const float dg = (mx - c.g) / delta;
    const float db = (mx - c.b) / delta;
    // Later tests override earlier ones.
    if (c.r == mx) hue = (db - dg + 6.0f) * 60.0f;
    if (c.g == mx) hue = (dr - db + 2.0f) * 60.0f;
    if (c.b == mx) hue = (dg - dr + 4.0f) * 60.0f;
    if (hue > 360.0f)
      hue -= 360.0f;
    else if (hue < 0.0f)
      hue += 360.0f;
  }
  if (h) *h = hue;
  if (s) *s = sat;
  if (l) *l = light;
}
