/*
 * Draws one image as a textured rectangle in window pixels and keeps the settings that place it.
 * The setters defined here store a value and go through Touch, which passes the change on to the
 * owning view settings. Draw asks GetRectangle for the corners at each call, so a resized window
 * needs no setter call, and it uploads the image to a temporary texture that is deleted before it
 * returns.
 */
#include "KxViewLogo.h"

#include <GL/gl.h>

#include "KxDrawContext.h"
#include "KxRGBImage.h"
#include "KxViewSettings.h"

KxViewLogo::KxViewLogo()
{
  SetClassName("KxViewLogo");
}

KxViewLogo::~KxViewLogo()
{
  KxRefCountClass::Release(m_image);
  m_image = nullptr;
}

void KxViewLogo::Touch()
{
  if (m_owner) m_owner->TouchView(true);
}

void KxViewLogo::SetShow(bool show)
{
  m_shown = show;
  Touch();
}

void KxViewLogo::SetImage(KxRGBImage* image)
{
  // The old reference is released before the new one is taken, so without this test setting the
  // same image again could destroy it between the two calls.
  if (image == m_image) return;
  KxRefCountClass::Release(m_image);
  m_image = image;
  KxRefCountClass::AddRef(m_image);
  Touch();
}

void KxViewLogo::SetPosition(int position)
{
  m_position = position;
  Touch();
}

void KxViewLogo::SetXScale(float scale)
{
  m_xScale = scale;
  Touch();
}

void KxViewLogo::SetYScale(float scale)
{
  m_yScale = scale;
  Touch();
}

void KxViewLogo::SetXOffset(int offset)
{
  m_xOffset = offset;
  Touch();
}

void KxViewLogo::SetYOffset(int offset)
{
  m_yOffset = offset;
  Touch();
}

void KxViewLogo::GetRectangle(int width, int height, int* rect) const
{
  int iw = 0, ih = 0;
  if (m_image) {
    iw = m_image->GetSize().first;
    ih = m_image->GetSize().second;
  }
  // Scales come from settings files: keep the product inside the int range.
  const auto scaled = [](int pixels, float scale) {
    const float s = float(pixels) * scale;
    // Values beyond the limits and NaN (the only value unequal to itself) become 0, since
    // converting them to int is undefined: 200 pixels at scale 1e8 give 2e10 and hence 0. The
    // limit lies well below the int maximum, which leaves room for adding window size and offset.
    return s > 1.0e9f || s < -1.0e9f || s != s ? 0 : int(s);
  };
  const int w = scaled(iw, m_xScale);
  const int h = scaled(ih, m_yScale);
  const int xo = m_xOffset, yo = m_yOffset;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  switch (m_position) {
    case kTopLeft:
      x0 = xo, x1 = xo + w, y1 = height - yo, y0 = height - yo - h;
      break;
    case kBottomLeft:
      x0 = xo, x1 = xo + w, y0 = yo, y1 = yo + h;
      break;
    case kTopRight:
      // In an 800 x 600 window a 100 x 40 image with offsets of 5 gives x 695 to 795 and y 555 to
      // 595.
      x1 = width - xo, x0 = width - xo - w, y1 = height - yo, y0 = height - yo - h;
      break;
    case kBottomRight:
      x1 = width - xo, x0 = width - xo - w, y0 = yo, y1 = yo + h;
      break;
    case kFill:
      x1 = width - 1, y1 = height - 1;
      break;
    default:
      break;
  }
  rect[0] = x0;
  rect[1] = y0;
  rect[2] = x1;
  rect[3] = y1;
}

void KxViewLogo::Draw(KxDrawContext* dc) const
{
  if (!dc || !m_image || !m_shown) return;
  const KxIntPair& size = m_image->GetSize();
  const unsigned char* pixels = m_image->GetData();
  const int bpp = m_image->GetBytesPerPixel();
  if (!pixels || size.first <= 0 || size.second <= 0 || (bpp != 3 && bpp != 4)) return;

  dc->SetDepthTest(false);
  // Unlit, so that the current colour's alpha reaches the blending: the fixed axis cross
  // drawn before leaves lighting on.
  dc->SetLighting(false);
  dc->PushPixelProjection();
  glLoadIdentity();
  // The image goes up as a texture of its own for this drawing; the draw context's
  // record of the bound texture is dropped since it is bound behind its back.
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  dc->InvalidateBoundTexture();
  // Rows are read without padding. With GL's default alignment of 4, a row of 5 RGB pixels (15
  // bytes) would be taken as 16 bytes and each later row would shift.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLenum format = bpp == 4 ? GL_RGBA : GL_RGB;
  glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), size.first, size.second, 0, format,
               GL_UNSIGNED_BYTE, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Only level 0 is uploaded; GL's default minifying filter wants mipmaps and would leave the
  // texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  dc->SetSphereMapping(false);
  dc->SetModulateTexture(false);  // decal: the image's colours, the current alpha
  dc->SetTexturing(true);

  const KxIntCoord2D window = dc->GetWindowSize();
  int r[4];
  GetRectangle(window.first, window.second, r);
  const bool blend = m_alpha < 1.0f;
  // Kept so that transparency is switched off at the end only if this drawing switched it on.
  const bool wasTransparent = dc->GetSwitchState(KX_DS_TRANSPARENCY) == 1;
  if (blend) {
    dc->SetTransparency(true);
    const GLfloat color[4] = {1.0f, 1.0f, 1.0f, m_alpha};
    dc->SetColor4f(color);
  }
  glBegin(GL_QUADS);
  glTexCoord2f(0.0f, 0.0f);
  glVertex2i(r[0], r[1]);
  glTexCoord2f(1.0f, 0.0f);
  glVertex2i(r[2], r[1]);
  glTexCoord2f(1.0f, 1.0f);
  glVertex2i(r[2], r[3]);
  glTexCoord2f(0.0f, 1.0f);
  glVertex2i(r[0], r[3]);
  glEnd();
  if (blend && !wasTransparent) dc->SetTransparency(false);
  dc->PopProjection();
  dc->SetTexturing(false);
  dc->SetDepthTest(true);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &texture);
}
