// The draw context's small drawing services: raster text and queued labels, buffer
// clearing, immediate-mode points and lines, and binding of the textures held per
// frame set.
#include "KxDrawContext.h"

#include <GL/gl.h>

#include "KxArray.h"
#include "KxBitmapFont.h"
#include "KxLabelDrawer.h"
#include "KxPartTextureAttribs.h"
#include "KxRGBImage.h"
#include "KxRenderContext.h"

#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif

namespace {

// The points [first, end) of `count` points from `start` (-1: to the end), cut at the
// end of the array; empty for a start outside it.
void PointRangeOfArray(const KxVectorArray& points, int start, int count, int* first, int* end)
{
  const int size = points.GetCount() > 0 ? points.GetCount() : 0;
  *first = *end = 0;
  if (start < 0 || start >= size) return;
  *first = start;
  *end = (count < 0 || count > size - start) ? size : start + count;
}

}  // namespace

// True when the format reads at most one argument and that one as a double: literal
// text, "%%", and one of e, E, f, F, g, G with flags, width, precision and an optional
// 'l'. Widths and precisions from the argument list ('*') read an int and are refused.
bool KxIsSingleFloatFormat(const KxString& format, int* conversions)
{
  const char16_t* p = ~format;
  int count = 0;
  // A width or precision beyond the bound makes every printed value a huge text.
  const auto digits = [&p]() {
    int value = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p)
      if ((value = value * 10 + (*p - u'0')) > KX_MAX_FORMAT_DIGITS) return false;
    return true;
  };
  while (p && *p) {
    if (*p++ != u'%') continue;
    if (*p == u'%') {
      ++p;
      continue;
    }
    while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0') ++p;
    if (!digits()) return false;
    if (*p == u'.') {
      ++p;
      if (!digits()) return false;
    }
    if (*p == u'l') ++p;
    // No 'F': the library's formatter reads it as a size prefix of the next letter, so
    // "%Fs" would read the double as text.
    switch (*p) {
      case u'e':
      case u'E':
      case u'f':
      case u'g':
      case u'G':
        ++p;
        ++count;
        break;
      default:
        return false;
    }
  }
  if (conversions) *conversions = count;
  return count <= 1;
}

// ---------------------------------------------------------------------------------------
// Raster text and labels

bool KxDrawContext::SetCurrentFont(int index)
{
  m_currentFont = index >= 0 && index < KX_NUM_DRAW_CONTEXT_FONTS ? index : 0;
  return true;
}

bool KxDrawContext::DrawText2D(float x, float y, const KxString& text)
{
  KxBitmapFont* font = GetBitmapFont(m_currentFont);
  if (!font) return false;
  glRasterPos2f(x, y);
  return font->DrawString(text);
}

bool KxDrawContext::DrawText3D(const KxVector& position, const KxString& text)
{
  KxBitmapFont* font = GetBitmapFont(m_currentFont);
  if (!font) return false;
  const GLfloat point[3] = {position.x, position.y, position.z};
  glRasterPos3fv(point);
  return font->DrawString(text);
}

bool KxDrawContext::SetNumberFormat(const KxString& format)
{
  if (!KxIsSingleFloatFormat(format)) return false;
  m_numberFormat = format;
  return true;
}

void KxDrawContext::GetNumberFormat(KxString* format) const
{
  if (format) *format = m_numberFormat;
}

void KxDrawContext::GetVectorFormat(KxString* format) const
{
  if (format)
    *format = KxString::Formatted(u"%s %s %s", ~m_numberFormat, ~m_numberFormat, ~m_numberFormat);
}

bool KxDrawContext::QueueLabel(const KxLabel& label)
{
  return m_labelDrawer && m_labelDrawer->AddLabel(label);
}

bool KxDrawContext::QueueLabelAt(const KxString& text, const KxVector& position,
                                 const unsigned char* rgb)
{
  KxLabel label(text);
  label.SetPosition(position);
  if (rgb) label.SetColorBytes(KX_LABEL_TEXT_COLOR, rgb, 255);
  return QueueLabel(label);
}

bool KxDrawContext::QueueTextLabel(const KxString& text, float x, float y, float z,
                                   const unsigned char* rgb)
{
  return QueueLabelAt(text, KxVector(x, y, z), rgb);
}

bool KxDrawContext::QueueNumberLabel(float value, const KxVector& position,
                                     const unsigned char* rgb)
{
  return QueueLabelAt(KxString::Formatted(~m_numberFormat, double(value)), position, rgb);
}

bool KxDrawContext::DrawQueuedLabels()
{
  return m_labelDrawer && m_labelDrawer->DrawLabels();
}

void KxDrawContext::ClearQueuedLabels()
{
  if (m_labelDrawer) m_labelDrawer->RemoveAllLabels();
}

// ---------------------------------------------------------------------------------------
// Buffers and immediate mode

void KxDrawContext::Clear(const unsigned char* rgb)
{
  glClearDepth(1.0);
  if (!rgb) {
    glClear(GL_DEPTH_BUFFER_BIT);
    return;
  }
  glClearColor(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void KxDrawContext::SetColor(const unsigned char* rgb)
{
  if (rgb) glColor3ubv(rgb);
}

void KxDrawContext::SetColor3f(const float* rgb)
{
  if (rgb) glColor3fv(rgb);
}

void KxDrawContext::SetColor4f(const float* rgba)
{
  if (rgba) glColor4fv(rgba);
}

void KxDrawContext::SetNormal(const signed char* normal)
{
  if (normal) glNormal3bv(reinterpret_cast<const GLbyte*>(normal));
}

void KxDrawContext::SetNormal3f(const float* normal)
{
  if (normal) glNormal3fv(normal);
}

void KxDrawContext::Vertex(const float* point)
{
  if (point) glVertex3fv(point);
}

void KxDrawContext::Vertices(const KxVectorArray& points, int start, int count)
{
  int first, end;
  PointRangeOfArray(points, start, count, &first, &end);
  for (int i = first; i < end; i++) glVertex3f(points[i].x, points[i].y, points[i].z);
}

void KxDrawContext::DrawPoint(const KxVector& point)
{
  glBegin(GL_POINTS);
  glVertex3f(point.x, point.y, point.z);
  glEnd();
}

void KxDrawContext::DrawLine(const KxVector& start, const KxVector& end)
{
  glBegin(GL_LINES);
  glVertex3f(start.x, start.y, start.z);
  glVertex3f(end.x, end.y, end.z);
  glEnd();
}

void KxDrawContext::DrawPrimitive(unsigned int mode, const KxVectorArray& points, int start,
                                  int count)
{
  glBegin(mode);
  Vertices(points, start, count);
  glEnd();
}

void KxDrawContext::DrawPoints(const KxVectorArray& points, int start, int count)
{
  DrawPrimitive(GL_POINTS, points, start, count);
}

void KxDrawContext::DrawLines(const KxVectorArray& points, int start, int count)
{
  DrawPrimitive(GL_LINES, points, start, count);
}

void KxDrawContext::DrawLineStrip(const KxVectorArray& points, int start, int count)
{
  DrawPrimitive(GL_LINE_STRIP, points, start, count);
}

void KxDrawContext::DrawLineLoop(const KxVectorArray& points, int start, int count)
{
  DrawPrimitive(GL_LINE_LOOP, points, start, count);
}

// ---------------------------------------------------------------------------------------
// Texture binding

void KxDrawContext::ResetTextureMapping()
{
  m_switches[KX_DS_TEXTURING] = 255;
  m_switches[KX_DS_SPHERE_MAPPING] = 255;
  m_switches[KX_DS_MODULATE_TEXTURE] = 255;
  m_switches[KX_DS_SEPARATE_SPECULAR] = 255;
  ResetTextureMappingValues();
  InvalidateBoundTexture();
}

// An entry is a texture object or a display list that binds one; either way the cache
// says whether GL already has it.
void KxDrawContext::BindTextureEntry(const KxDisplayListArray& textures, int index)
{
  const unsigned int name = textures.GetName(index);
  const bool isList = textures.UsesDisplayLists();
  if (!IsBoundTextureDifferent(name, isList)) return;
  if (isList)
    glCallList(name);
  else
    glBindTexture(GL_TEXTURE_2D, name);
  SetBoundTexture(name, isList);
}

void KxDrawContext::BindLegendTexture(bool enable, int index)
{
  KxFrameSetDisplayLists* lists = GetCurrentFrameSetDisplayLists();
  if (enable && lists && lists->GetLegendTextures().IsValidIndex(index))
    BindTextureEntry(lists->GetLegendTextures(), index);
  SetTexturing(enable);
  if (m_switches[KX_DS_SPHERE_MAPPING] != 0) ApplySwitch(KX_DS_SPHERE_MAPPING, false);
}

bool KxDrawContext::BindPartTexture(const KxPartTextureAttribs& settings)
{
  const KxRGBImage* image = settings.GetImage();
  if (!settings.enabled || !image || image->GetListIndex() < 0) return false;
  KxFrameSetDisplayLists* lists = GetCurrentFrameSetDisplayLists();
  const int slot = image->GetListIndex();
  if (!lists || !lists->GetImageTextures().IsValidIndex(slot)) return false;
  BindTextureEntry(lists->GetImageTextures(), slot);
  SetTexturing(true);
  SetSphereMapping(settings.sphereMapping);
  SetModulateTexture(!settings.decal);

  GLenum wrap = GL_CLAMP;
  if (settings.wrapMode == GL_REPEAT)
    wrap = GL_REPEAT;
  else if (settings.wrapMode == GL_CLAMP_TO_EDGE && m_renderContext &&
           m_renderContext->IsVersionAtLeast(1, 2))
    wrap = GL_CLAMP_TO_EDGE;
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLfloat(wrap));
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLfloat(wrap));
  const GLfloat filter = GLfloat(settings.nearestFilter ? GL_NEAREST : GL_LINEAR);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  return !settings.sphereMapping;
}
