/*
 * Stores a view's drawing switches and tells the owning view settings when a setter runs. Apply
 * hands dithering and the depth test to a draw context, while the other switches are only stored
 * here. The driver workarounds match the lower-cased vendor and renderer texts against fixed rows
 * and write the flags directly, without going through the setters.
 */
#include "KxRenderSettings.h"

#include <GL/gl.h>

#include <cctype>
#include <string>

#include "KxDrawContext.h"
#include "KxRenderContextWin.h"

namespace {

// Lower-case copy: driver texts are matched without regard to case.
std::string kxrs_Lower(const char* text)
{
  std::string s = text ? text : "";
  // The cast matters: std::tolower is undefined for a negative char, which a driver text with
  // non-ASCII bytes could hold.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Lower-cases only `part`; the caller must pass a text that is already lower case.
bool kxrs_Contains(const std::string& lowerText, const char* part)
{
  return lowerText.find(kxrs_Lower(part)) != std::string::npos;
}

}  // namespace

KxRenderSettings::KxRenderSettings()
{
  SetClassName("KxRenderSettings");
}

void KxRenderSettings::SetOwner(KxViewSettings* owner, KxRenderSettingsTouch touch)
{
  m_owner = owner;
  m_touch = touch;
}

void KxRenderSettings::TouchOwner()
{
  if (m_owner && m_touch) m_touch(m_owner);
}

// The owner is touched on every call, even when the value is the same as before.
#define KXRS_SETTER(Name, Type, member)   \
  void KxRenderSettings::Name(Type value) \
  {                                       \
    member = value;                       \
    TouchOwner();                         \
  }

KXRS_SETTER(SetDithering, bool, m_dithering)
KXRS_SETTER(SetUseZBuffer, bool, m_useZBuffer)
KXRS_SETTER(SetFastTransparency, bool, m_fastTransparency)
KXRS_SETTER(SetPolygonOffset, bool, m_polygonOffset)
KXRS_SETTER(SetByteNormals, bool, m_bByteNormals)
KXRS_SETTER(SetDrawLinesOneAtATime, bool, m_drawLinesOneAtATime)
KXRS_SETTER(SetFinishAfterDraw, bool, m_finishAfterDraw)
KXRS_SETTER(SetUseVBO, bool, m_useVBO)
KXRS_SETTER(SetMaxVerticesPerBuffer, int, m_maxVerticesPerBuffer)
KXRS_SETTER(SetFastSingleFrame, bool, m_fastSingleFrame)
KXRS_SETTER(SetAutoDetectRenderer, bool, m_autoDetectRenderer)

#undef KXRS_SETTER

void KxRenderSettings::Apply(KxDrawContext* dc) const
{
  if (!dc) return;
  dc->SetDither(m_dithering);
  dc->SetDepthTest(m_useZBuffer);
}

void KxRenderSettings::ApplyDriverWorkarounds(KxRenderContextWin* rc)
{
  // glGetString answers for whichever context is current, so for any other `rc` the texts would
  // describe the wrong driver.
  if (!rc || !rc->IsCurrent()) return;
  ApplyDriverWorkarounds(reinterpret_cast<const char*>(glGetString(GL_VENDOR)),
                         reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}

void KxRenderSettings::ApplyDriverWorkarounds(const char* vendorText, const char* rendererText)
{
  // Each row only sets its own flag and leaves the view's stamp alone: the rows run when
  // a context is attached, before anything was drawn.
  const std::string vendor = kxrs_Lower(vendorText);
  const std::string renderer = kxrs_Lower(rendererText);
  if (kxrs_Contains(vendor, "3dlabs")) m_bByteNormals = false;
  // All three parts must occur: "NVIDIA Corporation" with "GeForce4 420 Go" turns the finish on.
  // The rows only ever switch one way, so a second call with other texts does not undo an earlier
  // match.
  if (kxrs_Contains(vendor, "nvidia") && kxrs_Contains(renderer, "geforce") &&
      kxrs_Contains(renderer, "go"))
    m_finishAfterDraw = true;
  if (kxrs_Contains(vendor, "ATI Technologies") && kxrs_Contains(renderer, "Fire GL"))
    m_bByteNormals = false;
  if (kxrs_Contains(vendor, "s3 incorporated")) m_bByteNormals = false;
  if (kxrs_Contains(vendor, "Intergraph Corporation") && kxrs_Contains(renderer, "wcgdrv"))
    m_bByteNormals = false;
}
