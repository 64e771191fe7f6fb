#include "KxColorLegend.h"

#include <GL/gl.h>

#include <cstddef>
#include <new>

KxColorLegend::KxColorLegend()
{
  SetClassName("KxColorLegend");
}

KxColorLegend::~KxColorLegend()
{
  delete[] m_pColors;
  delete[] m_pTexCoords;
}

bool KxColorLegend::SetNumLevelColors(int n)
{
  delete[] m_pColors;
  delete[] m_pTexCoords;
  m_pColors = nullptr;
  m_pTexCoords = nullptr;
  m_iNumColors = 0;
  if (n < 1) return true;
  m_pColors = new (std::nothrow) unsigned char[size_t(n) * 3]();
  m_pTexCoords = new (std::nothrow) float[size_t(n)]();
  if (!m_pColors || !m_pTexCoords) {
    delete[] m_pColors;
    delete[] m_pTexCoords;
    m_pColors = nullptr;
    m_pTexCoords = nullptr;
    return KxReportAllocError("KxColorLegend::SetNumLevelColors()", "KxOColorLegend", __LINE__);
  }
  m_iNumColors = n;
  return true;
}

void KxColorLegend::SetCodeColor(unsigned short code, const unsigned char rgb[3], float s)
{
  if (code >= m_iNumColors) return;
  for (int k = 0; k < 3; k++) m_pColors[3 * code + k] = rgb[k];
  m_pTexCoords[code] = s;
}

void KxColorLegend::GetCodeTexCoord(const unsigned short& code, float* s, float* t) const
{
  // A code the table does not hold is shown as undefined rather than read past the end.
  const int index = code < m_iNumColors ? code : 0;
  *s = m_iNumColors > 0 ? m_pTexCoords[index] : 0.0f;
  *t = index == 0 ? 0.9875f : 0.0125f;
}

void KxColorLegend::ApplyCodeColor(const unsigned short& code, const unsigned char& alpha) const
{
  const int index = code < m_iNumColors ? code : 0;
  if (m_iNumColors < 1) {
    glColor4ub(0, 0, 0, alpha);
    return;
  }
  const unsigned char* rgb = m_pColors + 3 * index;
  glColor4ub(rgb[0], rgb[1], rgb[2], alpha);
}
