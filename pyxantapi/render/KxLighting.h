// The lights of a view: seven OpenGL lights and the light model (KxOpenGLLighting), and
// the shared light configurations that program them from a few intensities and angles.
// Configurations hold no GL resources; the lighting reaches GL only when the view draws:
// the light model and the camera-fixed lights before the camera transformation, the
// model-fixed lights after it.
#ifndef KXLIGHTING_H
#define KXLIGHTING_H

#include "KxObject.h"
#include "KxVector.h"

class KxDrawContext;
class KxPropertyGroup;
class KxPropertyGroupAPI;

enum KxLightType : int {
  KX_LIGHT_DIRECTIONAL = 0,
  KX_LIGHT_POINT = 1,
  KX_LIGHT_SPOT = 2,
};

class KxOpenGLLightSource : public KxObject {
 public:
  KxOpenGLLightSource();

  // Each setter but SetEnabled and SetModified marks the light modified only when the
  // value changes (floats compared exactly, NaN always counting as a change).
  void SetType(int type);
  int GetType() const { return m_type; }
  void SetFixedToModel(bool fixed);
  bool IsFixedToModel() const { return m_fixedToModel; }
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  bool IsEnabled() const { return m_enabled; }
  void SetModified(bool modified) { m_modified = modified; }
  bool IsModified() const { return m_modified; }
  void SetAmbient(const float* rgba);
  void SetAmbient(float grey);
  void SetDiffuse(const float* rgba);
  void SetDiffuse(float grey);
  void SetSpecular(const float* rgba);
  void SetSpecular(float grey);
  void SetPosition(const KxVector& position);
  void SetDirection(const KxVector& direction);
  void SetSpotExponent(float exponent);
  void SetSpotCutoff(float degrees);
  void SetConstantAttenuation(float value);
  void SetLinearAttenuation(float value);
  void SetQuadraticAttenuation(float value);
  const float* GetAmbient() const { return m_ambient; }
  const float* GetDiffuse() const { return m_diffuse; }
  const float* GetSpecular() const { return m_specular; }
  const KxVector& GetPosition() const { return m_position; }
  const KxVector& GetDirection() const { return m_direction; }
  float GetSpotExponent() const { return m_spotExponent; }
  float GetSpotCutoff() const { return m_spotCutoff; }

  // Sends the light to GL_LIGHT0 + n: its place (directional lights at (-direction, 0))
  // and spot direction, and/or its colours, exponent, cut-off (180 unless a spot) and
  // attenuation.
  void Apply(int n, bool position, bool colors) const;

 private:
  void SetColor(float* stored, const float* rgba);
  void SetFloat(float* stored, float value);

  int m_type = KX_LIGHT_DIRECTIONAL;
  float m_ambient[4] = {0, 0, 0, 1};
  float m_diffuse[4] = {0, 0, 0, 1};
  float m_specular[4] = {0, 0, 0, 1};
  KxVector m_position{0, 0, 0};
  KxVector m_direction{0, 0, -1};
  float m_spotExponent = 64.0f;
  float m_spotCutoff = 45.0f;
  float m_constantAttenuation = 1.0f;
  float m_linearAttenuation = 0.0f;
  float m_quadraticAttenuation = 0.0f;
  bool m_fixedToModel = false;
  bool m_enabled = false;
  bool m_modified = true;
};

const int KX_NUM_OPENGL_LIGHTS = 7;

class KxOpenGLLighting : public KxObject {
 public:
  KxOpenGLLighting();

  int GetLightCount() const { return KX_NUM_OPENGL_LIGHTS; }
  // Null for an index outside 0..6.
  KxOpenGLLightSource* GetLight(int index);
  const KxOpenGLLightSource* GetLight(int index) const;
  bool IsLightEnabled(int index) const;
  // Index -1 means every light; marks the lighting modified.
  void SetLightEnabled(int index, bool enabled);
  void SetAmbient(const float* rgba);
  const float* GetAmbient() const { return m_ambient; }
  void SetTwoSided(bool twoSided);
  bool GetTwoSided() const { return m_twoSided; }
  bool IsTwoSided() const { return m_twoSided; }
  void SetLocalViewer(bool localViewer);
  bool GetLocalViewer() const { return m_localViewer; }
  void SetModified(bool modified) { m_modified = modified; }
  bool IsModified() const { return m_modified; }

  // The light model and which lights are on; clears the modified flag.
  void ApplyModel(KxDrawContext* dc);
  // Every enabled light fixed to the model (or to the camera, with false).
  void ApplyLights(KxDrawContext* dc, bool fixedToModel);

 private:
  KxOpenGLLightSource m_lights[KX_NUM_OPENGL_LIGHTS];
  bool m_twoSided = true;
  bool m_localViewer = false;
  float m_ambient[4] = {0.3f, 0.3f, 0.3f, 1.0f};
  bool m_modified = true;
};

enum KxLightConfigType : int {
  KX_LIGHT_CONFIG_BASIC_HEADLIGHT = 0,
  KX_LIGHT_CONFIG_SUN_AND_HEADLIGHT = 1,
  KX_LIGHT_CONFIG_MULTI_HEADLIGHT = 2,
};

// Shared by reference count: a view holds one reference to its configuration.
class KxLightConfigBase : public KxRefCountClass {
 public:
  int GetType() const { return m_type; }
  // Binds the lighting (not owned) and programs it.
  bool SetLighting(KxOpenGLLighting* lighting);
  KxOpenGLLighting* GetLighting() const { return m_lighting; }
  void SetAmbientIntensity(float intensity);
  float GetAmbientIntensity() const { return m_ambientIntensity; }

  virtual void SetDefaults();
  // Takes the group's values of this configuration in order (each at once programmed);
  // other values are skipped.
  virtual bool ApplyPropertyValues(const KxPropertyGroup& group) = 0;
  // Makes `group` a lighting group (class 128, with the object path of `parent` when
  // given) holding the type, the ambient intensity and the class's own values in order.
  virtual bool GetPropertyValues(KxPropertyGroupAPI* group, const KxPropertyGroupAPI* parent) = 0;
  // Programs the bound lighting; false without one.
  virtual bool UpdateLighting();

  // A new configuration of the type with its defaults; null for another type.
  static KxLightConfigBase* CreateLightConfig(int type);

 protected:
  explicit KxLightConfigBase(int type);
  ~KxLightConfigBase() override;
  // Common start of every configuration: all lights off, the global ambient grey.
  bool BeginUpdate();
  // Class 128 with the parent's path, the type and the ambient intensity.
  bool OpenGroup(KxPropertyGroupAPI* group, const KxPropertyGroupAPI* parent);

 private:
  int m_type;
  KxOpenGLLighting* m_lighting = nullptr;
  float m_ambientIntensity = 0.3f;
};

class KxLightConfigBasicHeadlight : public KxLightConfigBase {
 public:
  KxLightConfigBasicHeadlight();
  void SetDiffuseIntensity(float value);
  float GetDiffuseIntensity() const { return m_diffuse; }
  void SetSpecularIntensity(float value);
  float GetSpecularIntensity() const { return m_specular; }
  void SetDefaults() override;
  bool ApplyPropertyValues(const KxPropertyGroup& group) override;
  bool GetPropertyValues(KxPropertyGroupAPI* group, const KxPropertyGroupAPI* parent) override;
  bool UpdateLighting() override;

 private:
  float m_diffuse = 0.6f;
  float m_specular = 1.0f;
};

class KxLightConfigSunAndHeadlight : public KxLightConfigBase {
 public:
  KxLightConfigSunAndHeadlight();
  void SetSunDirection(const KxVector& direction);
  const KxVector& GetSunDirection() const { return m_sunDirection; }
  void SetSunSpecularIntensity(float value);
  float GetSunSpecularIntensity() const { return m_sunSpecular; }
  void SetSunDiffuseIntensity(float value);
  float GetSunDiffuseIntensity() const { return m_sunDiffuse; }
  void SetHeadlightSpecularIntensity(float value);
  float GetHeadlightSpecularIntensity() const { return m_headSpecular; }
  void SetHeadlightDiffuseIntensity(float value);
  float GetHeadlightDiffuseIntensity() const { return m_headDiffuse; }
  void SetDefaults() override;
  bool ApplyPropertyValues(const KxPropertyGroup& group) override;
  bool GetPropertyValues(KxPropertyGroupAPI* group, const KxPropertyGroupAPI* parent) override;
  bool UpdateLighting() override;

 private:
  KxVector m_sunDirection{0, 0, -1};
  float m_sunSpecular = 0.3f;
  float m_sunDiffuse = 0.3f;
  float m_headSpecular = 1.0f;
  float m_headDiffuse = 0.5f;
};

class KxLightConfigMultiHeadlight : public KxLightConfigBase {
 public:
  KxLightConfigMultiHeadlight();
  void SetPrimaryIntensity(float value);
  float GetPrimaryIntensity() const { return m_primary; }
  void SetFillFactor(float value);
  float GetFillFactor() const { return m_fillFactor; }
  void SetHeadFactor(float value);
  float GetHeadFactor() const { return m_headFactor; }
  // Angles in degrees.
  void SetPrimaryElevation(float value);
  float GetPrimaryElevation() const { return m_primaryElevation; }
  void SetPrimaryAzimuth(float value);
  float GetPrimaryAzimuth() const { return m_primaryAzimuth; }
  void SetFillElevation(float value);
  float GetFillElevation() const { return m_fillElevation; }
  void SetFillAzimuth(float value);
  float GetFillAzimuth() const { return m_fillAzimuth; }
  void SetDefaults() override;
  bool ApplyPropertyValues(const KxPropertyGroup& group) override;
  bool GetPropertyValues(KxPropertyGroupAPI* group, const KxPropertyGroupAPI* parent) override;
  bool UpdateLighting() override;

  // The direction a light at (elevation, azimuth) shines in, in eye coordinates.
  static KxVector DirectionOf(float elevation, float azimuth);

 private:
  float m_primary = 0.75f;
  float m_fillFactor = 0.33f;
  float m_headFactor = 0.33f;
  float m_primaryElevation = 50.0f;
  float m_primaryAzimuth = 10.0f;
  float m_fillElevation = -75.0f;
  float m_fillAzimuth = -10.0f;
};

#endif
