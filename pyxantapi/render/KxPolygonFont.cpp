/*
 * Draws text as filled triangles under the current OpenGL matrix and measures it in the same
 * units. Build must run first: it wraps the triangles of the static glyph table in an array
 * indexed by character code and derives the metrics, which stay in glyph units. m_fScale turns
 * glyph units into fractions of the text size, so measuring and drawing both multiply by size *
 * m_fScale. DrawAt and DrawOriented only set up a matrix and leave the text itself to Draw.
 */
#include "KxPolygonFont.h"

#include <GL/gl.h>

#include <cmath>
#include <new>

#include "KxDrawContext.h"
#include "KxMatrix4.h"
#include "KxPolygonGlyphs.h"
#include "KxString.h"
#include "KxVector.h"

void KxPolygonGlyph::Draw() const
{
  for (int i = 0; i < 3 * numTriangles; i++) glVertex3fv(vertices + 3 * i);
}

KxPolygonFont::KxPolygonFont()
{
  SetClassName("KxPolygonFont");
}

KxPolygonFont::~KxPolygonFont()
{
  Reset();
}

void KxPolygonFont::Reset()
{
  if (m_pGlyphs) {
    // Slots without a glyph are null, which delete accepts; the vertices belong to the static
    // table and are not freed.
    for (int i = 0; i < m_iNumGlyphs; i++) delete m_pGlyphs[i];
    delete[] m_pGlyphs;
  }
  m_pGlyphs = nullptr;
  m_iNumGlyphs = 0;
  m_bBuilt = false;
  m_iFirstCode = -1;
  m_fScale = 1.0f;
  m_fAscent = m_fDescent = m_fSpaceAdvance = m_fLetterSpacing = 0.0f;
}

bool KxPolygonFont::Build()
{
  Reset();
  int first = 0, last = -1;
  KxPolygonFontGetCharRange(&first, &last);
  const int count = last - first + 1;
  if (count <= 0) return false;
  // The trailing () nulls every slot, so Reset can free a half-filled array and FindGlyph answers
  // null for a code without triangles.
  m_pGlyphs = new (std::nothrow) KxPolygonGlyph*[count]();
  if (!m_pGlyphs) return false;
  m_iNumGlyphs = count;
  for (int i = 0; i < count; i++) {
    int triangles = 0;
    const float* vertices = nullptr;
    float x[2], y[2], z[2];
    if (!KxPolygonFontGetGlyph(first + i, &triangles, &vertices, x, y, z) || triangles <= 0)
      continue;
    KxPolygonGlyph* glyph = new (std::nothrow) KxPolygonGlyph;
    if (!glyph) {
      Reset();
      return false;
    }
    glyph->code = static_cast<unsigned short>(first + i);
    glyph->numTriangles = triangles;
    glyph->vertices = vertices;
    glyph->bounds = KxBoundingBox(x[0], y[0], z[0], x[1], y[1], z[1]);
    m_pGlyphs[i] = glyph;
  }
  // Must be set before the FindGlyph calls below, which subtract it from the code.
  m_iFirstCode = first;
  const KxPolygonGlyph* g = FindGlyph('g');
  const KxPolygonGlyph* m = FindGlyph('M');
  float low = 0.0f, high = 0.0f;
  if (g && m) {
    low = std::fmin(g->bounds.min.y, m->bounds.min.y);
    high = std::fmax(g->bounds.max.y, m->bounds.max.y);
  }
  // With 'M' reaching up to 0.71582 and 'g' down to -0.210449 the reference is 0.926269 and the
  // scale about 1.08.
  const float reference = high - low;
  m_fScale = reference > 0.0f ? 1.0f / reference : 1.0f;
  m_fAscent = m ? std::fabs(m->bounds.max.y) : 0.0f;
  m_fDescent = g ? std::fabs(g->bounds.min.y) : 0.0f;
  // Dividing by the scale cancels the later multiplication: at size 10 a space is 2 units wide and
  // the letter spacing 0.5.
  m_fSpaceAdvance = 0.2f / m_fScale;
  m_fLetterSpacing = 0.05f / m_fScale;
  m_bBuilt = true;
  return true;
}

const KxPolygonGlyph* KxPolygonFont::FindGlyph(int code) const
{
  const int slot = code - m_iFirstCode;
  if (!m_pGlyphs || slot < 0 || slot >= m_iNumGlyphs) return nullptr;
  return m_pGlyphs[slot];
}

float KxPolygonFont::GetTextWidth(const KxString& text, float size) const
{
  const int length = text.GetLength();
  if (!m_bBuilt || length <= 0) return 0.0f;
  const char16_t* p = ~text;
  float sum = 0.0f;
  for (int i = 0; i < length; i++) {
    if (p[i] == u' ') {
      sum += m_fSpaceAdvance;
    } else if (const KxPolygonGlyph* glyph = FindGlyph(p[i])) {
      sum += glyph->GetAdvance();
    }
  }
  return (sum + float(length - 1) * m_fLetterSpacing) * m_fScale * size;
}

KxVector KxPolygonFont::GetTextSize(const KxString& text, float size) const
{
  return KxVector(GetTextWidth(text, size), GetLineHeight(size), 0.0f);
}

void KxPolygonFont::Draw(KxDrawContext* dc, const KxString& text, float size, float maxWidth) const
{
  const int length = text.GetLength();
  const float s = size * m_fScale;
  if (!dc || !m_bBuilt || length <= 0 || !(s > 0.0f)) return;
  // glScalef below scales the normals as well, so lighting needs them normalised while the text is
  // drawn.
  const bool normalize = dc->GetSwitchState(KX_DS_NORMALIZE) == 1;
  dc->SetNormalize(true);
  glNormal3f(0.0f, 0.0f, 1.0f);
  glPushMatrix();
  glScalef(s, s, s);
  // The limit is moved into glyph units, the units of pen: maxWidth 10 at s = 2 allows 5.
  const float limit = maxWidth > 0.0f ? maxWidth / s : 1e30f;
  float pen = 0.0f;
  const char16_t* p = ~text;
  for (int i = 0; i < length; i++) {
    if (p[i] == u'\n') {
      // pen is the total shift since the line began, so -pen returns to the line's start.
      glTranslatef(-pen, -(m_fAscent + m_fDescent), 0.0f);
      pen = 0.0f;
      continue;
    }
    float advance = m_fLetterSpacing;
    if (p[i] == u' ') {
      advance += m_fSpaceAdvance;
    } else {
      const KxPolygonGlyph* glyph = FindGlyph(p[i]);
      if (!glyph) continue;
      // Leaves the loop and not the function, so the matrix and the normalise switch are still
      // restored.
      if (glyph->GetAdvance() + pen > limit) break;
      // Each glyph has its own glBegin/glEnd pair because glTranslatef is not allowed between the
      // two.
      glBegin(GL_TRIANGLES);
      glyph->Draw();
      glEnd();
      advance += glyph->GetAdvance();
    }
    glTranslatef(advance, 0.0f, 0.0f);
    pen += advance;
  }
  glPopMatrix();
  dc->SetNormalize(normalize);
}

void KxPolygonFont::DrawAt(KxDrawContext* dc, const KxVector& position, const KxString& text,
                           float size, float maxWidth) const
{
  glPushMatrix();
  glTranslatef(position.x, position.y, position.z);
  Draw(dc, text, size, maxWidth);
  glPopMatrix();
}

void KxPolygonFont::DrawOriented(KxDrawContext* dc, const KxVector& position, KxVector& direction,
                                 KxVector& up, const KxString& text, float size,
                                 float maxWidth) const
{
  direction.Normalize();
  up.Normalize();
  // These are the axes Draw writes along: +x for the line, +y for up.
  const KxVector source[2] = {KxVector(1.0f, 0.0f, 0.0f), KxVector(0.0f, 1.0f, 0.0f)};
  const KxVector target[2] = {direction, up};
  const KxVector origin;
  KxMatrix4 frame;
  KxComputeAlignment(source, target, &origin, &position, frame);
  glPushMatrix();
  glMultMatrixf(frame.m);
  Draw(dc, text, size, maxWidth);
  glPopMatrix();
}
