/*
 * Holds the setters and start-up wiring of a view's display settings, plus the fog code that turns
 * stored values into GL state. A change travels upwards: a member object's setter stores the
 * value, goes through its owner pointer to TouchView, and that asks the view for a new change
 * stamp. The chain ends quietly at a null owner or view, so objects can be set before they are
 * attached. Fog is the one setting applied here, and its Apply only reads what the setters left.
 */
#include "KxViewSettings.h"

#include <GL/gl.h>

#include <cmath>
#include <new>

#include "KxColor.h"
#include "KxDrawContext.h"
#include "KxDropShadow.h"
#include "KxMath.h"
#include "KxStereo.h"
#include "KxView.h"
#include "KxViewShadow.h"

namespace {

void kxvs_TouchOwner(KxViewSettings* owner)
{
  if (owner) owner->TouchView(true);
}

// Copies three bytes, so callers may pass a temporary array. A null source keeps the old colour,
// yet the colour setters still touch the view afterwards.
void kxvs_CopyColor(unsigned char* to, const unsigned char* from)
{
  if (!from) return;
  to[0] = from[0];
  to[1] = from[1];
  to[2] = from[2];
}

}  // namespace

// ---------------------------------------------------------------------------------------
// KxViewSettings

void KxRegisterPartDrawLink();

KxViewSettings::KxViewSettings()
{
  SetClassName("KxViewSettings");
  KxRegisterPartDrawLink();
  // Without memory the view simply draws without stereo settings.
  m_stereo = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxStereo;
  // m_view is still null during construction, so a touch arriving through these owner links
  // changes no stamp until SetView has been called.
  if (m_stereo) m_stereo->SetOwner(this, kxvs_TouchOwner);
  m_dropShadow = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDropShadow;
  if (m_dropShadow) m_dropShadow->SetOwner(this, kxvs_TouchOwner, KxRemoveViewShadowClipPlanes);
  m_background.SetOwner(this);
  m_drawSettings.SetOwner(this);
  m_renderSettings.SetOwner(this, kxvs_TouchOwner);
  m_partAttributes.SetOwner(this);
  m_fog.SetOwner(this);
  m_infoBox.SetOwner(this);
  m_axisCross.SetOwner(this);
  m_logo.SetOwner(this);
}

KxViewSettings::~KxViewSettings()
{
  // Both pointers may be null after a failed allocation, which delete accepts.
  delete m_stereo;
  delete m_dropShadow;
  m_logo.SetImage(nullptr);
}

void KxViewSettings::TouchView(bool touch)
{
  if (touch && m_view) m_view->UpdateChangeStamp();
}

void KxViewSettings::SetTextColorFromBackground()
{
  KxColor contrast = KxColor(m_background.GetCenterColor()).GetContrastColor();
  // Adding 0.5 makes the truncating cast round to nearest: 0.5 gives 127.5 + 0.5 = 128, while 1.0
  // gives 255.5 and still fits as 255.
  const unsigned char rgb[3] = {static_cast<unsigned char>(contrast.r * 255.0f + 0.5f),
                                static_cast<unsigned char>(contrast.g * 255.0f + 0.5f),
                                static_cast<unsigned char>(contrast.b * 255.0f + 0.5f)};
  m_drawSettings.SetTextColor(rgb);
}

// Every flag setter stores and then renews the view's stamp.
#define KXVS_SETTER_WITH(Class, Name, Type, member, touch) \
  void Class::Name(Type value)                             \
  {                                                        \
    member = value;                                        \
    touch;                                                 \
  }
// Short form for classes with their own Touch(). KxViewSettings has none and passes
// TouchView(true) instead. Neither form compares first, so storing an equal value also renews the
// stamp.
#define KXVS_SETTER(Class, Name, Type, member) KXVS_SETTER_WITH(Class, Name, Type, member, Touch())

KXVS_SETTER_WITH(KxViewSettings, SetShowTitle, bool, m_showTitle, TouchView(true))
KXVS_SETTER_WITH(KxViewSettings, SetShowDescription, bool, m_showDescription, TouchView(true))
KXVS_SETTER_WITH(KxViewSettings, SetShowLegend, bool, m_showLegend, TouchView(true))
KXVS_SETTER_WITH(KxViewSettings, SetShowRotationPoint, bool, m_showRotationPoint, TouchView(true))
KXVS_SETTER_WITH(KxViewSettings, SetShowStateInfo, bool, m_showStateInfo, TouchView(true))
KXVS_SETTER_WITH(KxViewSettings, SetStateInfoType, int, m_stateInfoType, TouchView(true))
KXVS_SETTER_WITH(KxViewSettings, SetShowFrameNumber, bool, m_showFrameNumber, TouchView(true))
KXVS_SETTER_WITH(KxViewSettings, SetViewFrustumCulling, bool, m_viewFrustumCulling, TouchView(true))
KXVS_SETTER_WITH(KxViewSettings, SetDistanceCulling, bool, m_distanceCulling, TouchView(true))
KXVS_SETTER_WITH(KxViewSettings, SetPartPixelSizeCulling, bool, m_partPixelSizeCulling,
                 TouchView(true))
KXVS_SETTER_WITH(KxViewSettings, SetUsePartLOD, bool, m_usePartLOD, TouchView(true))

// ---------------------------------------------------------------------------------------
// KxDrawSettings

KxDrawSettings::KxDrawSettings()
{
  SetClassName("KxDrawSettings");
}

void KxDrawSettings::Touch()
{
  kxvs_TouchOwner(m_owner);
}

KXVS_SETTER(KxDrawSettings, SetSmoothLines, bool, m_smoothLines)
KXVS_SETTER(KxDrawSettings, SetSmoothPoints, bool, m_smoothPoints)
KXVS_SETTER(KxDrawSettings, SetHiddenLineObscure, bool, m_hiddenLineObscure)

bool KxDrawSettings::SetLiftFactor(float* member, float factor)
{
  // A change within the tolerance is dropped and the old value stays. The pointer must be to a
  // member of this object, because Touch reports to this object's owner.
  if (KxFloatEqual(*member, factor)) return false;
  *member = factor;
  Touch();
  return true;
}

bool KxDrawSettings::SetMeshLiftFactor(float factor)
{
  return SetLiftFactor(&m_meshLiftFactor, factor);
}

bool KxDrawSettings::SetVectorAndLabelLiftFactor(float factor)
{
  return SetLiftFactor(&m_vectorAndLabelLiftFactor, factor);
}

bool KxDrawSettings::SetVisualPriorityLiftFactor(float factor)
{
  return SetLiftFactor(&m_visualPriorityLiftFactor, factor);
}

void KxDrawSettings::SetMeshColor(const unsigned char* rgb)
{
  kxvs_CopyColor(m_meshColor, rgb);
  Touch();
}

void KxDrawSettings::SetOutlineMeshColor(const unsigned char* rgb)
{
  kxvs_CopyColor(m_outlineMeshColor, rgb);
  Touch();
}

void KxDrawSettings::SetTextColor(const unsigned char* rgb)
{
  kxvs_CopyColor(m_textColor, rgb);
  Touch();
}

// ---------------------------------------------------------------------------------------
// KxViewPartAttributes

KxViewPartAttributes::KxViewPartAttributes()
{
  SetClassName("KxViewPartAttributes");
}

bool KxViewPartAttributes::SetDrawStyle(int style)
{
  if (style == m_drawStyle) return false;
  m_drawStyle = style;
  kxvs_TouchOwner(m_owner);
  return true;
}

// ---------------------------------------------------------------------------------------
// KxFog

KxFog::KxFog()
{
  SetClassName("KxFog");
}

void KxFog::Touch()
{
  kxvs_TouchOwner(m_owner);
}

KXVS_SETTER(KxFog, SetEnabled, bool, m_enabled)
KXVS_SETTER(KxFog, SetMode, int, m_mode)
KXVS_SETTER(KxFog, SetLinearStart, float, m_linearStart)
KXVS_SETTER(KxFog, SetLinearRange, float, m_linearRange)
KXVS_SETTER(KxFog, SetExtendToBackClip, bool, m_extendToBackClip)
KXVS_SETTER(KxFog, SetDensity, float, m_density)
KXVS_SETTER(KxFog, SetUseBackgroundColor, bool, m_useBackgroundColor)

#undef KXVS_SETTER
#undef KXVS_SETTER_WITH

void KxFog::SetColor(const unsigned char* rgb)
{
  kxvs_CopyColor(m_color, rgb);
  Touch();
}

void KxFog::SetLinearStartEnd(float start, float end)
{
  m_linearStart = start;
  // The range is stored, not the end, so a later SetLinearStart moves both. Start 10 and end 50
  // store range 40; setting the start to 20 then puts the end at 60.
  m_linearRange = end - start;
  Touch();
}

void KxFog::SetDensityFromVisibility(float distance, float visibility)
{
  // Written so that NaN fails every test as well.
  if (!(distance > 0.0f) || !(visibility > 0.0f && visibility < 1.0f)) return;
  // Solves GL's fog equations for the density: exp(-d*z) in mode 1, exp(-(d*z)^2) otherwise.
  // Visibility 0.5 at distance 10 gives 0.693 / 10 = 0.0693 in mode 1 and 0.833 / 10 = 0.0833
  // squared. The result fits the current mode only, so set the mode first; SetMode does not
  // recompute it.
  const double attenuation = -std::log(double(visibility));
  const double density =
      m_mode == 1 ? attenuation / double(distance) : std::sqrt(attenuation) / double(distance);
  if (!std::isfinite(density)) return;
  m_density = float(density);
  Touch();
}

void KxFog::Apply(KxDrawContext* dc, float backClipDistance, const KxBackground* background) const
{
  // Returning here does not switch fog off in the draw context; it leaves that state as it was.
  if (!m_enabled || !dc) return;
  if (m_mode == 0) {
    const float start = m_linearStart;
    float end = start + m_linearRange;
    // The back plane replaces the stored range. Start 5 and range 20 end at 25, but a back clip
    // distance of 12 ends the fog at 12. With a distance of 3 the end becomes 5, so it never falls
    // before the start. A distance of zero or less keeps the stored range.
    if (m_extendToBackClip && backClipDistance > 0.0f) {
      end = backClipDistance;
      if (start > backClipDistance) end = start;
    }
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, start);
    glFogf(GL_FOG_END, end);
  } else {
    glFogi(GL_FOG_MODE, m_mode == 1 ? GL_EXP : GL_EXP2);
    glFogf(GL_FOG_DENSITY, m_density);
  }
  // Without a background the fog's own colour is used, even when the background colour was asked
  // for.
  const unsigned char* rgb =
      m_useBackgroundColor && background ? background->GetCenterColor() : m_color;
  const GLfloat color[4] = {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 0.0f};
  glFogfv(GL_FOG_COLOR, color);
  glHint(GL_FOG_HINT, GL_NICEST);
  dc->SetFog(true);
}
