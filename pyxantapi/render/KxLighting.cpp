/*
 * Turns a few intensities and angles into the state of seven fixed-function OpenGL lights, in two
 * stages. A configuration's setters store a value and call the virtual UpdateLighting, which
 * rewrites the bound KxOpenGLLighting in memory without touching GL. ApplyModel and ApplyLights
 * later send that state to GL, so they need a current context and, for the lights, the right
 * modelview matrix. Property groups feed the same setters and are filled from the same fields. The
 * modified flags only record changes: nothing here skips a GL call because a flag is clear.
 */
#include "KxLighting.h"

#include <GL/gl.h>

#include <cmath>
#include <new>

#include "KxAPIPropertyIDs.h"
#include "KxDrawContext.h"
#include "KxPropertyGroup.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"

namespace {

const float kLightingPi = 3.1415927f;

// Exact comparison with NaN always a change.
bool LightingSame(float a, float b)
{
  // NaN equals nothing, itself included, so storing NaN twice marks the light modified twice. 0.0f
  // and -0.0f compare equal, so going from one to the other is no change.
  return a == b;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// KxOpenGLLightSource

KxOpenGLLightSource::KxOpenGLLightSource()
{
  SetClassName("KxOpenGLLightSource");
}

// Shared by the scalar setters and, one component at a time, by SetPosition and SetDirection. The
// flag is only raised here, never cleared; ApplyLights does that after sending the light.
void KxOpenGLLightSource::SetFloat(float* stored, float value)
{
  if (LightingSame(*stored, value)) return;
  *stored = value;
  m_modified = true;
}

// Compares all four components before writing, so a colour is replaced as a whole or left alone. A
// null pointer leaves both the colour and the flag unchanged.
void KxOpenGLLightSource::SetColor(float* stored, const float* rgba)
{
  if (!rgba) return;
  bool same = true;
  for (int i = 0; i < 4; i++) same = same && LightingSame(stored[i], rgba[i]);
  if (same) return;
  for (int i = 0; i < 4; i++) stored[i] = rgba[i];
  m_modified = true;
}

void KxOpenGLLightSource::SetType(int type)
{
  if (type == m_type) return;
  m_type = type;
  m_modified = true;
}

void KxOpenGLLightSource::SetFixedToModel(bool fixed)
{
  if (fixed == m_fixedToModel) return;
  m_fixedToModel = fixed;
  m_modified = true;
}

void KxOpenGLLightSource::SetAmbient(const float* rgba)
{
  SetColor(m_ambient, rgba);
}

// Grey means equal red, green and blue with alpha 1: 0.3 is stored as (0.3, 0.3, 0.3, 1). The
// diffuse and specular grey setters work the same way.
void KxOpenGLLightSource::SetAmbient(float grey)
{
  const float rgba[4] = {grey, grey, grey, 1.0f};
  SetColor(m_ambient, rgba);
}

void KxOpenGLLightSource::SetDiffuse(const float* rgba)
{
  SetColor(m_diffuse, rgba);
}

void KxOpenGLLightSource::SetDiffuse(float grey)
{
  const float rgba[4] = {grey, grey, grey, 1.0f};
  SetColor(m_diffuse, rgba);
}

void KxOpenGLLightSource::SetSpecular(const float* rgba)
{
  SetColor(m_specular, rgba);
}

void KxOpenGLLightSource::SetSpecular(float grey)
{
  const float rgba[4] = {grey, grey, grey, 1.0f};
  SetColor(m_specular, rgba);
}

// Components are compared separately, so moving along one axis is enough to mark the light
// modified.
void KxOpenGLLightSource::SetPosition(const KxVector& position)
{
  SetFloat(&m_position.x, position.x);
  SetFloat(&m_position.y, position.y);
  SetFloat(&m_position.z, position.z);
}

void KxOpenGLLightSource::SetDirection(const KxVector& direction)
{
  SetFloat(&m_direction.x, direction.x);
  SetFloat(&m_direction.y, direction.y);
  SetFloat(&m_direction.z, direction.z);
}

void KxOpenGLLightSource::SetSpotExponent(float exponent)
{
  SetFloat(&m_spotExponent, exponent);
}

void KxOpenGLLightSource::SetSpotCutoff(float degrees)
{
  SetFloat(&m_spotCutoff, degrees);
}

void KxOpenGLLightSource::SetConstantAttenuation(float value)
{
  SetFloat(&m_constantAttenuation, value);
}

void KxOpenGLLightSource::SetLinearAttenuation(float value)
{
  SetFloat(&m_linearAttenuation, value);
}

void KxOpenGLLightSource::SetQuadraticAttenuation(float value)
{
  SetFloat(&m_quadraticAttenuation, value);
}

// GL transforms the position and the spot direction by the modelview matrix current at this call
// and keeps the result. The caller's choice of moment therefore decides whether the light follows
// the camera or the model. Requires n to name an existing GL light, as it is added to GL_LIGHT0
// unchecked.
void KxOpenGLLightSource::Apply(int n, bool position, bool colors) const
{
  const GLenum light = GLenum(GL_LIGHT0 + n);
  if (position) {
    // A fourth component of 0 tells GL the light is infinitely far away in the given direction, 1
    // that it is at a point. GL wants the vector towards the light, while m_direction says where
    // the light shines, hence the minus: direction (0, 0, -1) is sent as (0, 0, 1, 0). The stored
    // position plays no part for a directional light.
    const float place[4] = {m_type == KX_LIGHT_DIRECTIONAL ? -m_direction.x : m_position.x,
                            m_type == KX_LIGHT_DIRECTIONAL ? -m_direction.y : m_position.y,
                            m_type == KX_LIGHT_DIRECTIONAL ? -m_direction.z : m_position.z,
                            m_type == KX_LIGHT_DIRECTIONAL ? 0.0f : 1.0f};
    const float direction[3] = {m_direction.x, m_direction.y, m_direction.z};
    glLightfv(light, GL_POSITION, place);
    glLightfv(light, GL_SPOT_DIRECTION, direction);
  }
  if (colors) {
    glLightfv(light, GL_AMBIENT, m_ambient);
    glLightfv(light, GL_DIFFUSE, m_diffuse);
    glLightfv(light, GL_SPECULAR, m_specular);
    glLightf(light, GL_SPOT_EXPONENT, m_spotExponent);
    // GL accepts cut-offs of 0 to 90 degrees, or 180 for a light without a cone. Sending the
    // stored value for a point light would narrow it to a cone, 45 degrees by default, so the
    // stored angle counts only for spots.
    glLightf(light, GL_SPOT_CUTOFF, m_type == KX_LIGHT_SPOT ? m_spotCutoff : 180.0f);
    glLightf(light, GL_CONSTANT_ATTENUATION, m_constantAttenuation);
    glLightf(light, GL_LINEAR_ATTENUATION, m_linearAttenuation);
    glLightf(light, GL_QUADRATIC_ATTENUATION, m_quadraticAttenuation);
  }
}

// ---------------------------------------------------------------------------------------
// KxOpenGLLighting

KxOpenGLLighting::KxOpenGLLighting()
{
  SetClassName("KxOpenGLLighting");
  struct Start {
    float diffuse, specular;
    KxVector position, direction;
    bool enabled;
  };
  // One row per light, in the order of Start's fields. Only light 1 starts enabled, shining along
  // -z like a headlight. All seven keep the default directional type, so of position and direction
  // the latter decides where their light comes from.
  static const Start kStart[KX_NUM_OPENGL_LIGHTS] = {
      {0.6f, 1.0f, {0, 0, 1}, {0, 0, -1}, false},  {0.6f, 1.0f, {0, 0, 1}, {0, 0, -1}, true},
      {1.0f, 0.0f, {0, 0, 0}, {0, 0, 1}, false},   {0.5f, 1.0f, {0, 0, 0}, {1, 1, -1}, false},
      {0.5f, 1.0f, {0, 0, 0}, {-1, 1, -1}, false}, {0.5f, 1.0f, {0, 0, 0}, {1, -1, -1}, false},
      {0.6f, 1.0f, {0, 0, 0}, {-1, -1, -1}, false}};
  for (int i = 0; i < KX_NUM_OPENGL_LIGHTS; i++) {
    KxOpenGLLightSource& l = m_lights[i];
    l.SetDiffuse(kStart[i].diffuse);
    if (kStart[i].specular > 0.0f)
      l.SetSpecular(kStart[i].specular);
    else
      l.SetSpecular(0.0f);  // (0, 0, 0, 1)
    l.SetPosition(kStart[i].position);
    l.SetDirection(kStart[i].direction);
    l.SetEnabled(kStart[i].enabled);
  }
}

// The const overload below repeats this range check. The configurations use the result unchecked
// because they ask for the constant indices 1 to 3, which lie within the seven lights.
KxOpenGLLightSource* KxOpenGLLighting::GetLight(int index)
{
  return index >= 0 && index < KX_NUM_OPENGL_LIGHTS ? &m_lights[index] : nullptr;
}

const KxOpenGLLightSource* KxOpenGLLighting::GetLight(int index) const
{
  return index >= 0 && index < KX_NUM_OPENGL_LIGHTS ? &m_lights[index] : nullptr;
}

// An index out of range answers false, the same as a light that is off.
bool KxOpenGLLighting::IsLightEnabled(int index) const
{
  const KxOpenGLLightSource* l = GetLight(index);
  return l && l->IsEnabled();
}

// An index other than -1 and 0 to 6 changes nothing and leaves the flag alone. Otherwise the
// lighting is marked modified even if the light already had that state.
void KxOpenGLLighting::SetLightEnabled(int index, bool enabled)
{
  if (index == -1) {
    for (KxOpenGLLightSource& l : m_lights) l.SetEnabled(enabled);
  } else if (KxOpenGLLightSource* l = GetLight(index)) {
    l->SetEnabled(enabled);
  } else {
    return;
  }
  m_modified = true;
}

// Unlike the setters of a single light, this one and the two below raise the flag without
// comparing old and new values. Null is ignored.
void KxOpenGLLighting::SetAmbient(const float* rgba)
{
  if (!rgba) return;
  for (int i = 0; i < 4; i++) m_ambient[i] = rgba[i];
  m_modified = true;
}

void KxOpenGLLighting::SetTwoSided(bool twoSided)
{
  m_twoSided = twoSided;
  m_modified = true;
}

void KxOpenGLLighting::SetLocalViewer(bool localViewer)
{
  m_localViewer = localViewer;
  m_modified = true;
}

// Sends only the global model and the on/off switches; colours and places are left to ApplyLights.
void KxOpenGLLighting::ApplyModel(KxDrawContext* dc)
{
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, m_ambient);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, m_localViewer ? 1 : 0);
  // With a draw context the two-sided setting goes through it instead of straight to GL.
  if (dc)
    dc->SetTwoSidedLighting(m_twoSided);
  else
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, m_twoSided ? 1 : 0);
  for (int i = 0; i < KX_NUM_OPENGL_LIGHTS; i++) {
    if (m_lights[i].IsEnabled())
      glEnable(GLenum(GL_LIGHT0 + i));
    else
      glDisable(GLenum(GL_LIGHT0 + i));
  }
  // Clears the flag of the lighting alone; each light keeps its own until ApplyLights sends it.
  m_modified = false;
}

// Meant to be called once for each value of fixedToModel, with the matching modelview matrix
// loaded. Each enabled light is sent in exactly one of the two passes.
void KxOpenGLLighting::ApplyLights(KxDrawContext*, bool fixedToModel)
{
  for (int i = 0; i < KX_NUM_OPENGL_LIGHTS; i++) {
    KxOpenGLLightSource& l = m_lights[i];
    // Skipped lights keep their modified flag, so a change made while a light is off stays marked
    // until the light is enabled and sent.
    if (!l.IsEnabled() || l.IsFixedToModel() != fixedToModel) continue;
    l.Apply(i, true, true);
    l.SetModified(false);
  }
}

// ---------------------------------------------------------------------------------------
// KxLightConfigBase

KxLightConfigBase::KxLightConfigBase(int type) : m_type(type)
{
  SetClassName("KxLightConfigBase");
}

KxLightConfigBase::~KxLightConfigBase() = default;

// The pointer is stored without taking ownership, so the lighting must outlive the binding. Null
// unbinds, and the update then returns false.
bool KxLightConfigBase::SetLighting(KxOpenGLLighting* lighting)
{
  m_lighting = lighting;
  return UpdateLighting();
}

// The update is virtual, so a derived configuration reprograms its lights as well as the ambient.
// Without a bound lighting the value is just kept and takes effect at the next SetLighting.
void KxLightConfigBase::SetAmbientIntensity(float intensity)
{
  m_ambientIntensity = intensity;
  UpdateLighting();
}

// Only stores the value. The sun and multi-headlight overrides replace it with 0.1 through
// SetAmbientIntensity, which also programs the lighting.
void KxLightConfigBase::SetDefaults()
{
  m_ambientIntensity = 0.3f;
}

bool KxLightConfigBase::BeginUpdate()
{
  if (!m_lighting) return false;
  // Lights left on by an earlier configuration must go out first, because each update enables only
  // those it uses. Going from the multi-headlight setup (lights 1, 2 and 3) to the basic one
  // (light 1) would otherwise leave 2 and 3 burning. The call also marks the lighting modified,
  // which enabling a light directly does not.
  m_lighting->SetLightEnabled(-1, false);
  const float a = m_ambientIntensity;
  const float rgba[4] = {a, a, a, 1.0f};
  m_lighting->SetAmbient(rgba);
  return true;
}

// The base version sets the ambient only and leaves the lights as they are; the three overrides
// start from BeginUpdate instead.
bool KxLightConfigBase::UpdateLighting()
{
  if (!m_lighting) return false;
  const float a = m_ambientIntensity;
  const float rgba[4] = {a, a, a, 1.0f};
  m_lighting->SetAmbient(rgba);
  return true;
}

// Called first by each GetPropertyValues, which then adds its own values to the same group.
// Returns false for a null group, before anything is written.
bool KxLightConfigBase::OpenGroup(KxPropertyGroupAPI* group, const KxPropertyGroupAPI* parent)
{
  if (!group) return false;
  group->SetClass(KX_CT_LIGHTING);
  if (parent)
    for (int i = 0; i < parent->GetNumObjectIDs(); i++)
      group->SetObjectID(i, parent->GetObjectID(i));
  bool ok = group->SetInt(KX_PI_LT_LIGHT_CONFIG_TYPE, m_type, true);
  // The setter stands left of && so that it runs even after an earlier failure: the group gets as
  // many values as possible, and the result still reports the failure. The GetPropertyValues
  // overrides follow the same pattern.
  return group->SetFloat(KX_PF_LT_AMBIENT_INT, m_ambientIntensity, true) && ok;
}

// The non-throwing new gives null when memory runs out, so null can mean that as well as an
// unknown type.
KxLightConfigBase* KxLightConfigBase::CreateLightConfig(int type)
{
  switch (type) {
    case KX_LIGHT_CONFIG_BASIC_HEADLIGHT:
      return new (std::nothrow) KxLightConfigBasicHeadlight;
    case KX_LIGHT_CONFIG_SUN_AND_HEADLIGHT:
      return new (std::nothrow) KxLightConfigSunAndHeadlight;
    case KX_LIGHT_CONFIG_MULTI_HEADLIGHT:
      return new (std::nothrow) KxLightConfigMultiHeadlight;
    default:
      return nullptr;
  }
}

namespace {

// Walks the group's values in order: the ambient intensity and the class's own ids set
// their value (through the setter, which programs the lighting at once).
template <class Take>
bool LightingApplyValues(KxLightConfigBase* config, const KxPropertyGroup& group, Take take)
{
  // Each match reprograms the lighting, so a group with several values passes through intermediate
  // states. If an id occurs twice, the later value wins. The result is true even when nothing
  // matched.
  for (int i = 0; i < group.GetNumProperties(); i++) {
    const KxPropertyValue* v = group.GetPropertyByIndex(i);
    if (!v) continue;
    if (v->GetID() == KX_PF_LT_AMBIENT_INT)
      config->SetAmbientIntensity(v->GetFloat());
    else
      take(*v);
  }
  return true;
}

// A light that shines along `direction` in eye or model coordinates.
void LightingDirectional(KxOpenGLLightSource* l, bool fixedToModel, const KxVector& direction,
                         float diffuse, float specular)
{
  l->SetType(KX_LIGHT_DIRECTIONAL);
  l->SetFixedToModel(fixedToModel);
  l->SetDiffuse(diffuse);
  l->SetSpecular(specular);
  l->SetDirection(direction);
  l->SetEnabled(true);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Basic headlight

KxLightConfigBasicHeadlight::KxLightConfigBasicHeadlight()
    : KxLightConfigBase(KX_LIGHT_CONFIG_BASIC_HEADLIGHT)
{
  SetClassName("KxLightConfigBasicHeadlight");
}

void KxLightConfigBasicHeadlight::SetDiffuseIntensity(float value)
{
  m_diffuse = value;
  UpdateLighting();
}

void KxLightConfigBasicHeadlight::SetSpecularIntensity(float value)
{
  m_specular = value;
  UpdateLighting();
}

// Stores the values without programming a bound lighting; they reach it at the next update.
void KxLightConfigBasicHeadlight::SetDefaults()
{
  KxLightConfigBase::SetDefaults();
  m_diffuse = 0.6f;
  m_specular = 1.0f;
}

bool KxLightConfigBasicHeadlight::ApplyPropertyValues(const KxPropertyGroup& group)
{
  return LightingApplyValues(this, group, [&](const KxPropertyValue& v) {
    if (v.GetID() == KX_PF_LT_BH_DIFFUSE_INT) SetDiffuseIntensity(v.GetFloat());
    if (v.GetID() == KX_PF_LT_BH_SPECULAR_INT) SetSpecularIntensity(v.GetFloat());
  });
}

bool KxLightConfigBasicHeadlight::GetPropertyValues(KxPropertyGroupAPI* group,
                                                    const KxPropertyGroupAPI* parent)
{
  bool ok = OpenGroup(group, parent);
  if (!group) return false;
  ok = group->SetFloat(KX_PF_LT_BH_DIFFUSE_INT, m_diffuse, true) && ok;
  return group->SetFloat(KX_PF_LT_BH_SPECULAR_INT, m_specular, true) && ok;
}

// Uses light 1 alone, fixed to the camera and shining along the view direction.
bool KxLightConfigBasicHeadlight::UpdateLighting()
{
  if (!BeginUpdate()) return false;
  KxOpenGLLightSource* l = GetLighting()->GetLight(1);
  LightingDirectional(l, false, KxVector(0, 0, -1), m_diffuse, m_specular);
  // Agrees with the direction (0, 0, -1), but is not sent to GL while the light is directional.
  l->SetPosition(KxVector(0, 0, 1));
  return true;
}

// ---------------------------------------------------------------------------------------
// Sun and headlight

KxLightConfigSunAndHeadlight::KxLightConfigSunAndHeadlight()
    : KxLightConfigBase(KX_LIGHT_CONFIG_SUN_AND_HEADLIGHT)
{
  SetClassName("KxLightConfigSunAndHeadlight");
  // During construction the virtual calls resolve to this class, and no lighting is bound yet, so
  // the update inside SetDefaults returns false and only the values are set.
  SetDefaults();
}

void KxLightConfigSunAndHeadlight::SetDefaults()
{
  KxLightConfigBase::SetDefaults();
  m_sunDirection = KxVector(0, 0, -1);
  m_sunSpecular = 0.3f;
  m_sunDiffuse = 0.3f;
  m_headSpecular = 1.0f;
  m_headDiffuse = 0.5f;
  // Comes last so that the single update it triggers already sees all the new values, and it
  // overrides the 0.3 set by the base.
  SetAmbientIntensity(0.1f);  // programs the lighting when one is bound
}

// The vector is kept as given, without normalising, and points the way the sunlight travels: (0,
// 0, -1) lights faces that look towards +z.
void KxLightConfigSunAndHeadlight::SetSunDirection(const KxVector& direction)
{
  m_sunDirection = direction;
  UpdateLighting();
}

void KxLightConfigSunAndHeadlight::SetSunSpecularIntensity(float value)
{
  m_sunSpecular = value;
  UpdateLighting();
}

void KxLightConfigSunAndHeadlight::SetSunDiffuseIntensity(float value)
{
  m_sunDiffuse = value;
  UpdateLighting();
}

void KxLightConfigSunAndHeadlight::SetHeadlightSpecularIntensity(float value)
{
  m_headSpecular = value;
  UpdateLighting();
}

void KxLightConfigSunAndHeadlight::SetHeadlightDiffuseIntensity(float value)
{
  m_headDiffuse = value;
  UpdateLighting();
}

bool KxLightConfigSunAndHeadlight::ApplyPropertyValues(const KxPropertyGroup& group)
{
  // Ids without a case fall through to default and are ignored, among them the configuration type
  // that GetPropertyValues writes: applying a group does not turn one kind of configuration into
  // another.
  return LightingApplyValues(this, group, [&](const KxPropertyValue& v) {
    switch (v.GetID()) {
      case KX_PF_LT_SH_HEAD_DIFFUSE_INT:
        SetHeadlightDiffuseIntensity(v.GetFloat());
        break;
      case KX_PF_LT_SH_HEAD_SPECULAR_INT:
        SetHeadlightSpecularIntensity(v.GetFloat());
        break;
      case KX_PV_LT_SH_SUN_DIRECTION:
        SetSunDirection(v.GetVector());
        break;
      case KX_PF_LT_SH_SUN_DIFFUSE_INT:
        SetSunDiffuseIntensity(v.GetFloat());
        break;
      case KX_PF_LT_SH_SUN_SPECULAR_INT:
        SetSunSpecularIntensity(v.GetFloat());
        break;
      default:
        break;
    }
  });
}

bool KxLightConfigSunAndHeadlight::GetPropertyValues(KxPropertyGroupAPI* group,
                                                     const KxPropertyGroupAPI* parent)
{
  bool ok = OpenGroup(group, parent);
  if (!group) return false;
  ok = group->SetFloat(KX_PF_LT_SH_HEAD_DIFFUSE_INT, m_headDiffuse, true) && ok;
  ok = group->SetFloat(KX_PF_LT_SH_HEAD_SPECULAR_INT, m_headSpecular, true) && ok;
  ok = group->SetVector(KX_PV_LT_SH_SUN_DIRECTION, m_sunDirection, true) && ok;
  ok = group->SetFloat(KX_PF_LT_SH_SUN_DIFFUSE_INT, m_sunDiffuse, true) && ok;
  return group->SetFloat(KX_PF_LT_SH_SUN_SPECULAR_INT, m_sunSpecular, true) && ok;
}

// The headlight on light 1 is fixed to the camera, the sun on light 2 to the model. When the view
// turns, the sun stays with the scene and the headlight with the viewer.
bool KxLightConfigSunAndHeadlight::UpdateLighting()
{
  if (!BeginUpdate()) return false;
  KxOpenGLLightSource* head = GetLighting()->GetLight(1);
  LightingDirectional(head, false, KxVector(0, 0, -1), m_headDiffuse, m_headSpecular);
  head->SetPosition(KxVector(0, 0, 1));
  KxOpenGLLightSource* sun = GetLighting()->GetLight(2);
  // LightingDirectional leaves the ambient colour alone, so it is reset to black here.
  sun->SetAmbient(0.0f);
  LightingDirectional(sun, true, m_sunDirection, m_sunDiffuse, m_sunSpecular);
  return true;
}

// ---------------------------------------------------------------------------------------
// Multiple headlights

KxLightConfigMultiHeadlight::KxLightConfigMultiHeadlight()
    : KxLightConfigBase(KX_LIGHT_CONFIG_MULTI_HEADLIGHT)
{
  SetClassName("KxLightConfigMultiHeadlight");
  SetDefaults();
}

void KxLightConfigMultiHeadlight::SetDefaults()
{
  KxLightConfigBase::SetDefaults();
  m_primary = 0.75f;
  m_fillFactor = 0.33f;
  m_headFactor = 0.33f;
  m_primaryElevation = 50.0f;
  m_primaryAzimuth = 10.0f;
  m_fillElevation = -75.0f;
  m_fillAzimuth = -10.0f;
  // Last for the same reason as in the sun configuration: one update, made with the complete set
  // of values.
  SetAmbientIntensity(0.1f);
}

// Scales all three lights, since the fill and head intensities are computed as fractions of this
// one.
void KxLightConfigMultiHeadlight::SetPrimaryIntensity(float value)
{
  m_primary = value;
  UpdateLighting();
}

void KxLightConfigMultiHeadlight::SetFillFactor(float value)
{
  m_fillFactor = value;
  UpdateLighting();
}

void KxLightConfigMultiHeadlight::SetHeadFactor(float value)
{
  m_headFactor = value;
  UpdateLighting();
}

void KxLightConfigMultiHeadlight::SetPrimaryElevation(float value)
{
  m_primaryElevation = value;
  UpdateLighting();
}

void KxLightConfigMultiHeadlight::SetPrimaryAzimuth(float value)
{
  m_primaryAzimuth = value;
  UpdateLighting();
}

void KxLightConfigMultiHeadlight::SetFillElevation(float value)
{
  m_fillElevation = value;
  UpdateLighting();
}

void KxLightConfigMultiHeadlight::SetFillAzimuth(float value)
{
  m_fillAzimuth = value;
  UpdateLighting();
}

// Builds the unit vector from the scene towards the light and returns its opposite. Elevation
// raises it towards +y, azimuth turns it from +z towards +x. Angles (0, 0) give u = (0, 0, 1) and
// the result (0, 0, -1), a plain headlight. The default primary light (50, 10) gives about (-0.11,
// -0.77, -0.63), shining down from above the viewer; the default fill light (-75, -10) gives about
// (0.04, 0.97, -0.25), shining up from below.
KxVector KxLightConfigMultiHeadlight::DirectionOf(float elevation, float azimuth)
{
  const float e = elevation * kLightingPi / 180.0f, z = azimuth * kLightingPi / 180.0f;
  KxVector u(std::sin(z) * std::cos(e), std::sin(e), std::cos(z) * std::cos(e));
  // The formula already yields length 1 apart from rounding; this removes the rounding error.
  u.Normalize();
  return -u;
}

bool KxLightConfigMultiHeadlight::ApplyPropertyValues(const KxPropertyGroup& group)
{
  return LightingApplyValues(this, group, [&](const KxPropertyValue& v) {
    // Can be read before the id is checked because the values handled here are all floats.
    const float f = v.GetFloat();
    switch (v.GetID()) {
      case KX_PF_LT_MH_PRIMARY_INT:
        SetPrimaryIntensity(f);
        break;
      case KX_PF_LT_MH_FILL_FACTOR:
        SetFillFactor(f);
        break;
      case KX_PF_LT_MH_HEAD_FACTOR:
        SetHeadFactor(f);
        break;
      case KX_PF_LT_MH_PRIMARY_ELEVATION:
        SetPrimaryElevation(f);
        break;
      case KX_PF_LT_MH_PRIMARY_AZIMUTH:
        SetPrimaryAzimuth(f);
        break;
      case KX_PF_LT_MH_FILL_ELEVATION:
        SetFillElevation(f);
        break;
      case KX_PF_LT_MH_FILL_AZIMUTH:
        SetFillAzimuth(f);
        break;
      default:
        break;
    }
  });
}

bool KxLightConfigMultiHeadlight::GetPropertyValues(KxPropertyGroupAPI* group,
                                                    const KxPropertyGroupAPI* parent)
{
  bool ok = OpenGroup(group, parent);
  if (!group) return false;
  ok = group->SetFloat(KX_PF_LT_MH_PRIMARY_INT, m_primary, true) && ok;
  ok = group->SetFloat(KX_PF_LT_MH_FILL_FACTOR, m_fillFactor, true) && ok;
  ok = group->SetFloat(KX_PF_LT_MH_HEAD_FACTOR, m_headFactor, true) && ok;
  ok = group->SetFloat(KX_PF_LT_MH_PRIMARY_ELEVATION, m_primaryElevation, true) && ok;
  ok = group->SetFloat(KX_PF_LT_MH_PRIMARY_AZIMUTH, m_primaryAzimuth, true) && ok;
  ok = group->SetFloat(KX_PF_LT_MH_FILL_ELEVATION, m_fillElevation, true) && ok;
  return group->SetFloat(KX_PF_LT_MH_FILL_AZIMUTH, m_fillAzimuth, true) && ok;
}

// Primary, fill and head light use lights 1, 2 and 3, all fixed to the camera, each with equal
// diffuse and specular intensity. With the defaults the primary gets 0.75 and the other two 0.75 x
// 0.33 = 0.2475. The products are not clamped.
bool KxLightConfigMultiHeadlight::UpdateLighting()
{
  if (!BeginUpdate()) return false;
  KxOpenGLLighting* lighting = GetLighting();
  const float p = m_primary;
  LightingDirectional(lighting->GetLight(1), false,
                      DirectionOf(m_primaryElevation, m_primaryAzimuth), p, p);
  LightingDirectional(lighting->GetLight(2), false, DirectionOf(m_fillElevation, m_fillAzimuth),
                      p * m_fillFactor, p * m_fillFactor);
  LightingDirectional(lighting->GetLight(3), false, KxVector(0, 0, -1), p * m_headFactor,
                      p * m_headFactor);
  return true;
}
