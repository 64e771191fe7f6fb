// Text as filled triangles in model space, from the built-in polygon glyph table: it can
// be scaled, turned, lit and depth-tested with the scene. The size of a text is the
// height from the bottom of 'g' to the top of 'M'.
#ifndef KXPOLYGONFONT_H
#define KXPOLYGONFONT_H

#include "KxBoundingBox.h"
#include "KxObject.h"

class KxDrawContext;
class KxString;
class KxVector;

// One glyph: triangles in the static table (not owned) and its box, x from 0 to the
// advance.
struct KxPolygonGlyph {
  unsigned short code = 0;
  int numTriangles = 0;
  const float* vertices = nullptr;
  KxBoundingBox bounds;

  // The triangles as vertices; the caller opens and closes GL_TRIANGLES.
  void Draw() const;
  float GetAdvance() const { return bounds.max.x; }
  const KxBoundingBox& GetBoundingBox() const { return bounds; }
};

class KxPolygonFont : public KxObject {
 public:
  KxPolygonFont();
  ~KxPolygonFont() override;
  KxPolygonFont(const KxPolygonFont&) = delete;
  KxPolygonFont& operator=(const KxPolygonFont&) = delete;

  // Fills the glyphs from the table and derives the metrics; false (and empty) when an
  // allocation fails. An unbuilt font measures 0 and draws nothing.
  bool Build();
  void Reset();
  bool IsBuilt() const { return m_bBuilt; }

  const KxPolygonGlyph* FindGlyph(int code) const;
  // Spaces take the space advance, characters without a glyph none, and every character
  // after the first one letter spacing.
  float GetTextWidth(const KxString& text, float size) const;
  KxVector GetTextSize(const KxString& text, float size) const;
  float GetLineHeight(float size) const { return (m_fAscent + m_fDescent) * size * m_fScale; }
  float GetAscent(float size) const { return m_fAscent * size * m_fScale; }
  float GetDescent(float size) const { return m_fDescent * size * m_fScale; }
  float GetLetterSpacing(float size) const { return m_fLetterSpacing * size * m_fScale; }

  // At the origin of the current model-view matrix along +x, upright along +y, facing
  // +z. A line feed starts the next line one line height lower; with maxWidth > 0 the
  // first glyph that would cross it ends the text. GL_NORMALIZE comes back as it was.
  void Draw(KxDrawContext* dc, const KxString& text, float size, float maxWidth) const;
  void DrawAt(KxDrawContext* dc, const KxVector& position, const KxString& text, float size,
              float maxWidth) const;
  // Along `direction` with the glyphs' up along `up` (both normalised in place).
  void DrawOriented(KxDrawContext* dc, const KxVector& position, KxVector& direction, KxVector& up,
                    const KxString& text, float size, float maxWidth) const;

 private:
  bool m_bBuilt = false;
  KxPolygonGlyph** m_pGlyphs = nullptr;
  int m_iNumGlyphs = 0;
  int m_iFirstCode = -1;
  float m_fScale = 1.0f;
  float m_fAscent = 0.0f;
  float m_fDescent = 0.0f;
  float m_fSpaceAdvance = 0.0f;
  float m_fLetterSpacing = 0.0f;
};

#endif
