// How a colour legend turns values into colours: colour codes, the colour and
// texture-coordinate tables indexed by code, and the fringe texture whose row 0 holds
// below colour, ramp and above colour and whose upper rows hold the undefined colour.
#include <GL/gl.h>

#include <cmath>
#include <cstddef>
#include <new>

#include "KxColorLegend.h"
#include "KxDrawContext.h"
#include "KxMath.h"
#include "KxRGBImage.h"

namespace {

const int kLegendTextureRows = 8;
// Texture row coordinates: row 0 for every defined code, the upper rows for code 0.
const float kLegendRampRowT = 0.0125f;
const float kLegendUndefinedRowT = 0.9875f;

// The per-value loop of GetColorCodes, one instance per mode so that the inner loop
// holds no test that is the same for every value. Every comparison is written so that
// a NaN falls to a code without being converted to an integer.
template <bool kLogarithmic, bool kIndexed>
void kxclt_ColorCodes(const float* values, int numValues, const int* indices, int numItems,
                      unsigned short* codes, float lo, float a, float b, float n)
{
  for (int i = 0; i < numItems; i++) {
    float value;
    if (kIndexed) {
      // Negative indices count as past the end, like those at or beyond numValues.
      const unsigned index = static_cast<unsigned>(indices[i]);
      if (index >= static_cast<unsigned>(numValues)) {
        codes[i] = 0;
        continue;
      }
      value = values[index];
    } else
      value = values[i];
    if (!(value <= KX_FLOAT_UNDEFINED_LIMIT)) {
      codes[i] = 0;
      continue;
    }
    float h;
    if (kLogarithmic) {
      if (value <= 0.0f) {
        codes[i] = 1;
        continue;
      }
      h = (std::log10(value) - lo) / a * b + 0.5f;
    } else
      h = (value - lo) * a + 0.5f;
    if (h < 0.0f)
      codes[i] = 1;
    else if (h < n)
      codes[i] = static_cast<unsigned short>(3 + static_cast<int>(h));
    else
      codes[i] = 2;
  }
}

void kxclt_CopyRGB(unsigned char* to, const unsigned char* from)
{
  to[0] = from[0];
  to[1] = from[1];
  to[2] = from[2];
}

}  // namespace

bool KxColorLegend::SetNumLevelColors(int n)
{
  if (n <= 0) {
    delete[] m_pubColorTable;
    delete[] m_pfTexCoords;
    m_pubColorTable = nullptr;
    m_pfTexCoords = nullptr;
    m_iNumLevelColors = 0;
    return true;
  }
  if (!HasNoColorTables() && n == m_iNumLevelColors) return true;
  m_iNumLevelColors = n;
  delete[] m_pubColorTable;
  delete[] m_pfTexCoords;
  const size_t entries = size_t(n) + 3;
  m_pubColorTable =
      KxAllocationFailsNow() ? nullptr : new (std::nothrow) unsigned char[entries * 3]();
  m_pfTexCoords = KxAllocationFailsNow() ? nullptr : new (std::nothrow) float[entries]();
  if (HasNoColorTables()) {
    delete[] m_pubColorTable;
    delete[] m_pfTexCoords;
    m_pubColorTable = nullptr;
    m_pfTexCoords = nullptr;
    m_iNumLevelColors = 0;
    return KxReportAllocError("KxColorLegend::SetNumLevelColors()", "KxOColorLegend", __LINE__);
  }
  SetBothFlags();
  return true;
}

void KxColorLegend::SetCodeColor(unsigned short code, const unsigned char rgb[3], float s)
{
  if (HasNoColorTables() || code >= m_iNumLevelColors + 3) return;
  kxclt_CopyRGB(m_pubColorTable + 3 * code, rgb);
  m_pfTexCoords[code] = s;
}

void KxColorLegend::FreeColorTables()
{
  delete[] m_pubColorTable;
  delete[] m_pfTexCoords;
  m_pubColorTable = nullptr;
  m_pfTexCoords = nullptr;
  if (m_pImage) m_pImage->Free();
  SetBothFlags();
}

bool KxColorLegend::HasTexture() const
{
  return !HasNoColorTables() && m_pImage && m_pImage->GetData();
}

bool KxColorLegend::HasTranslucency() const
{
  if (m_ubAboveAlpha != 255 || m_ubBelowAlpha != 255) return true;
  for (int i = 0; i < m_aLevels.GetSize(); i++)
    if (m_aLevels[i].m_ubTopAlpha != 255 || m_aLevels[i].m_ubBottomAlpha != 255) return true;
  return false;
}

void KxColorLegend::GetLevelColorAt(const KxColorLegendLevel& level, float value,
                                    unsigned char* rgb, unsigned char* alpha)
{
  const float length = level.m_range.GetLength();
  float f = length > 0.0f ? (value - level.m_range.min) / length : 0.0f;
  if (!(f > 0.0f)) f = 0.0f;  // NaN too
  if (f > 1.0f) f = 1.0f;
  for (int c = 0; c < 3; c++) {
    const float bottom = float(level.m_bottomColor[c]);
    rgb[c] = static_cast<unsigned char>((float(level.m_topColor[c]) - bottom) * f + bottom);
  }
  if (alpha) {
    const float bottom = float(level.m_ubBottomAlpha);
    *alpha = static_cast<unsigned char>((float(level.m_ubTopAlpha) - bottom) * f + bottom);
  }
}

bool KxColorLegend::UpdateColorTable()
{
  if (!SetNumLevelColors(IsScalar() ? m_iNumScalarLevelColors : m_aLevels.GetSize())) return false;
  if (HasNoColorTables()) return true;  // a sets or parts legend without levels
  kxclt_CopyRGB(m_pubColorTable, m_undefinedColor);
  kxclt_CopyRGB(m_pubColorTable + 3, m_belowColor);
  kxclt_CopyRGB(m_pubColorTable + 6, m_aboveColor);
  const int n = m_iNumLevelColors, count = m_aLevels.GetSize();
  if (count == 0 || n < 1) return true;
  const double step = n < 2 ? 1.0 : (double(m_range.max) - double(m_range.min)) / double(n - 1);
  double v = m_range.min;
  int j = 0;
  for (int code = 3; code < n + 3; code++, v += step) {
    if (v > double(m_aLevels[j].m_range.max) && j + 1 < count) j++;
    GetLevelColorAt(m_aLevels[j], float(v), m_pubColorTable + 3 * code, nullptr);
  }
  return true;
}

bool KxColorLegend::SetRampTexels(int d)
{
  if (d == 0 || !m_pImage) {
    if (m_pImage) m_pImage->Free();
    m_iRampTexels = 0;
    return d == 0;
  }
  if (m_pImage->GetData() && d == m_iRampTexels) return true;
  // A fifth more than the ramp leaves room for the below and above colours.
  int w = d < 0 ? -1 : d - int(double(d) * -0.2);
  if (w > m_iMaxTextureWidth) {
    d = GetMaxRampTexels();
    w = m_iMaxTextureWidth;
  }
  const int width = w >= 1 && w <= (1 << 30) ? int(KxNextPowerOfTwo(unsigned(w))) : 0;
  if (d < 1 || width < 1 || !m_pImage->Alloc(width, kLegendTextureRows, true)) {
    m_iRampTexels = 0;
    return false;
  }
  m_iRampTexels = d;
  SetBothFlags();
  return true;
}

int KxColorLegend::WantedRampTexels() const
{
  if (!IsScalar()) return m_aLevels.GetSize();
  if (m_iLegendMode != MODE_LEVELS) return m_iNumInterpContLevels;
  return GetMaxRampTexels();
}

bool KxColorLegend::MatchImageFormat(bool translucent)
{
  if (!m_pImage) return false;
  const int bytes = translucent ? 4 : 3;
  if (m_pImage->GetBytesPerPixel() == bytes) return true;
  KxRGBImage* image = nullptr;
  if (!KxAllocationFailsNow())
    image = translucent ? new (std::nothrow) KxRGBAImage() : new (std::nothrow) KxRGBImage();
  if (!image)
    return KxReportAllocError("KxColorLegend::UpdateTexture()", "KxOColorLegend", __LINE__);
  KxRefCountClass::AddRef(image);
  // Whoever uploads the texture compares change counters: the new image continues the
  // old one's count.
  image->SetChangeCount(m_pImage->GetChangeCount());
  const KxIntPair size = m_pImage->GetSize();
  if (!image->Alloc(size.first, size.second, true)) {
    KxRefCountClass::Release(image);
    return false;
  }
  KxRefCountClass::Release(m_pImage);
  m_pImage = image;
  return true;
}

bool KxColorLegend::UpdateTexture()
{
  if (!m_pImage) return false;
  SetRampTexels(WantedRampTexels());
  if (!MatchImageFormat(HasTranslucency())) return false;
  unsigned char* data = m_pImage->GetData();
  const int width = m_pImage->GetSize().first, height = m_pImage->GetSize().second;
  const int d = m_iRampTexels;
  if (!data || width < 1 || d < 1 || d > width) return false;
  const int bpp = m_pImage->GetBytesPerPixel();
  const bool rgba = bpp == 4;

  for (int k = 0; k < width * height; k++) {
    unsigned char* p = data + size_t(k) * size_t(bpp);
    kxclt_CopyRGB(p, m_undefinedColor);
    if (rgba) p[3] = 255;
  }
  auto texel = [data, bpp](int x) { return data + size_t(x) * size_t(bpp); };
  const int e = (width - d) / 2;
  const int count = m_aLevels.GetSize();
  if (!IsScalar()) {
    for (int k = 0; k < d && k < count; k++) kxclt_CopyRGB(texel(e + k), m_aLevels[k].m_topColor);
  } else if (count > 0) {
    const bool logarithmic = m_bLogarithmicMode;
    double v, step;
    if (!logarithmic) {
      v = m_range.min;
      step = d < 2 ? 1.0 : (double(m_range.max) - double(m_range.min)) / double(d - 1);
    } else {
      // Exponent space; the divisor is d here, unlike the linear walk.
      const float logMin = std::log10(m_range.min), logMax = std::log10(m_range.max);
      v = logMin;
      step = double(logMax - logMin) / double(d);
    }
    int j = 0;
    for (int k = 0; k < d; k++, v += step) {
      const float value = logarithmic ? float(std::pow(10.0, v)) : float(v);
      // The level that holds the value, compared exactly as the colour table does: a
      // tolerant test would keep every texel of a narrow range in the first level.
      while (value > m_aLevels[j].m_range.max && j + 1 < count) j++;
      unsigned char alpha = 255;
      GetLevelColorAt(m_aLevels[j], value, texel(e + k), rgba ? &alpha : nullptr);
      if (rgba) texel(e + k)[3] = alpha;
    }
  }
  // The copies at both ends keep nearest sampling at the ramp's edges on ramp colours.
  if (e >= 1)
    for (int c = 0; c < bpp; c++) texel(e - 1)[c] = texel(e)[c];
  if (e + d < width)
    for (int c = 0; c < bpp; c++) texel(e + d)[c] = texel(e + d - 1)[c];
  for (int x = 0; x <= e - 2; x++) {
    kxclt_CopyRGB(texel(x), m_belowColor);
    if (rgba) texel(x)[3] = m_ubBelowAlpha;
  }
  for (int x = e + d + 1; x < width; x++) {
    kxclt_CopyRGB(texel(x), m_aboveColor);
    if (rgba) texel(x)[3] = m_ubAboveAlpha;
  }
  UpdateTextureCoordinates(e);
  m_pImage->Touch();
  return true;
}

bool KxColorLegend::UpdateTextureCoordinates(int firstRampTexel)
{
  const int width = m_pImage ? m_pImage->GetSize().first : 0;
  if (HasNoColorTables() || width < 1) return false;
  const int n = m_iNumLevelColors;
  const float ramp = float(m_iRampTexels) / float(width);
  const float start = float(firstRampTexel) / float(width);
  for (int c = 3; c < n + 3; c++) {
    const float q = n <= 1 ? 0.5f : float(c - 3) / float(n - 1);
    float s = ramp * q + start;
    if (s < 0.01f) s = 0.01f;
    if (s > 0.99f) s = 0.99f;
    m_pfTexCoords[c] = s;
  }
  m_pfTexCoords[0] = 0.5f;
  m_pfTexCoords[1] = 0.01f;
  m_pfTexCoords[2] = 0.99f;
  return true;
}

void KxColorLegend::UploadTexture(KxDrawContext* context)
{
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  if (maxSize > 0 && maxSize < m_iRampTexels) {
    m_iMaxTextureWidth = maxSize;
    if (m_iLegendMode != MODE_LEVELS) m_iNumInterpContLevels = maxSize;
    UpdateTexture();
  }
  if (!m_pImage || !m_pImage->GetData()) return;
  const int bpp = m_pImage->GetBytesPerPixel();
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, bpp, m_pImage->GetSize().first, m_pImage->GetSize().second, 0,
               bpp == 4 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, m_pImage->GetData());
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  // Keep the context's cache in step with what was just set behind it.
  if (context) {
    context->SetModulateTexture(false);
    context->SetSphereMapping(false);
  }
}

void KxColorLegend::GetColorCodes(const float* values, int numValues, const int* indices,
                                  int numItems, unsigned short* codes) const
{
  if (numItems <= 0 || numValues < 0) return;
  if (numValues == 0) {
    for (int i = 0; i < numItems; i++) codes[i] = 0;
    return;
  }
  // Without an index list item i reads value i: items past the values are undefined
  // rather than read past the end of the array.
  if (!indices && numItems > numValues) {
    for (int i = numValues; i < numItems; i++) codes[i] = 0;
    numItems = numValues;
  }
  const float n = float(m_iNumLevelColors);
  const float lo = m_range.min, length = m_range.GetLength();
  if (!m_bLogarithmicMode) {
    const float scale = length > 0.0f ? float(m_iNumLevelColors - 1) / length : 0.0f;
    if (indices)
      kxclt_ColorCodes<false, true>(values, numValues, indices, numItems, codes, lo, scale, 0, n);
    else
      kxclt_ColorCodes<false, false>(values, numValues, indices, numItems, codes, lo, scale, 0, n);
    return;
  }
  const float logMin = std::log10(m_range.min);
  float logLength = std::log10(m_range.max) - logMin;
  float steps = float(m_iNumLevelColors - 1);
  // A range of no length in exponent space puts every value at the first colour, as a
  // linear range of no length does, without dividing by zero.
  if (logLength == 0.0f) {
    logLength = 1.0f;
    steps = 0.0f;
  }
  if (indices)
    kxclt_ColorCodes<true, true>(values, numValues, indices, numItems, codes, logMin, logLength,
                                 steps, n);
  else
    kxclt_ColorCodes<true, false>(values, numValues, indices, numItems, codes, logMin, logLength,
                                  steps, n);
}

unsigned short KxColorLegend::GetColorCode(float value) const
{
  unsigned short code = 0;
  GetColorCodes(&value, 1, nullptr, 1, &code);
  return code;
}

const unsigned char* KxColorLegend::CodeColorEntry(unsigned short code) const
{
  if (HasNoColorTables()) return m_undefinedColor;
  // A code the table does not hold is shown as code 0 rather than read past the end.
  return m_pubColorTable + 3 * (code < m_iNumLevelColors + 3 ? code : 0);
}

void KxColorLegend::GetCodeColor(const unsigned short& code, unsigned char* rgb) const
{
  if (!m_bTexturedFringes) {
    kxclt_CopyRGB(rgb, CodeColorEntry(code));
    return;
  }
  if (code == 0 || HasNoColorTables() || code >= m_iNumLevelColors + 3 || !m_pImage ||
      !m_pImage->GetData()) {
    kxclt_CopyRGB(rgb, m_undefinedColor);
    return;
  }
  const int width = m_pImage->GetSize().first;
  // Held inside the row before the conversion: entries set through SetCodeColor may lie
  // anywhere.
  float x = float(width) * m_pfTexCoords[code] + 0.5f;
  if (!(x >= 0.0f)) x = 0.0f;
  if (x > float(width - 1)) x = float(width - 1);
  kxclt_CopyRGB(rgb, m_pImage->GetData() + size_t(int(x)) * size_t(m_pImage->GetBytesPerPixel()));
}

void KxColorLegend::GetCodeTexCoord(const unsigned short& code, float* s, float* t) const
{
  // A code the table does not hold is shown as undefined rather than read past the end.
  const bool known = !HasNoColorTables() && code < m_iNumLevelColors + 3;
  const unsigned short index = known ? code : 0;
  *s = known ? m_pfTexCoords[index] : 0.5f;
  *t = index == 0 ? kLegendUndefinedRowT : kLegendRampRowT;
}

void KxColorLegend::GetTexCoordOfValue(float value, float* s, float* t) const
{
  GetCodeTexCoord(GetColorCode(value), s, t);
}

void KxColorLegend::ApplyValueColor(float value, unsigned char alpha) const
{
  const unsigned short code = GetColorCode(value);
  if (m_bTexturedFringes) {
    float s = 0.0f, t = 0.0f;
    GetCodeTexCoord(code, &s, &t);
    glTexCoord2f(s, t);
    return;
  }
  ApplyCodeColor(code, alpha);
}

void KxColorLegend::ApplyCodeColor(const unsigned short& code, const unsigned char& alpha) const
{
  const unsigned char* rgb = CodeColorEntry(code);
  glColor4ub(rgb[0], rgb[1], rgb[2], alpha);
}

void KxColorLegend::GetLevelColorOfValue(float value, unsigned char* rgb) const
{
  if (!(value <= KX_FLOAT_UNDEFINED_LIMIT)) {
    kxclt_CopyRGB(rgb, m_undefinedColor);
    return;
  }
  int index = -1;
  if (FindLevel(value, nullptr, &index))
    GetLevelColorAt(m_aLevels[index], value, rgb, nullptr);
  else
    kxclt_CopyRGB(rgb, value > m_range.max ? m_aboveColor : m_belowColor);
}
