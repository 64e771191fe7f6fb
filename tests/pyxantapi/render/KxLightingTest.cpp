// Lights and light configurations: starting values, what each configuration switches
// on, where GL receives the lights, modified flags and the lighting property group.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "KxAPIPropertyIDs.h"
#include "KxLighting.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"
#include "pyxantapi/GLTestSupport.h"

namespace {

// The configuration, owned through its reference count.
struct LightingConfigRef {
  explicit LightingConfigRef(int type) : config(KxLightConfigBase::CreateLightConfig(type))
  {
    KxRefCountClass::AddRef(config);
  }
  ~LightingConfigRef() { KxRefCountClass::Release(config); }
  KxLightConfigBase* config;
};

TEST(KxLighting, StartingLightsAndFlags)
{
  KxOpenGLLighting lighting;
  EXPECT_EQ(lighting.GetLightCount(), 7);
  EXPECT_EQ(lighting.GetLight(7), nullptr);
  EXPECT_EQ(lighting.GetLight(-1), nullptr);
  for (int i = 0; i < 7; i++) EXPECT_EQ(lighting.IsLightEnabled(i), i == 1) << i;
  EXPECT_FLOAT_EQ(lighting.GetLight(2)->GetDiffuse()[0], 1.0f);
  EXPECT_FLOAT_EQ(lighting.GetLight(2)->GetSpecular()[0], 0.0f);
  EXPECT_FLOAT_EQ(lighting.GetLight(2)->GetSpecular()[3], 1.0f);
  EXPECT_FLOAT_EQ(lighting.GetLight(4)->GetDirection().x, -1.0f);
  EXPECT_FLOAT_EQ(lighting.GetAmbient()[0], 0.3f);
  EXPECT_TRUE(lighting.GetTwoSided());
  // Setting a value it already has does not mark the light; a new one does; NaN always.
  KxOpenGLLightSource* l = lighting.GetLight(0);
  l->SetModified(false);
  l->SetDiffuse(0.6f);
  l->SetSpotExponent(64.0f);
  l->SetDirection(KxVector(0, 0, -1));
  EXPECT_FALSE(l->IsModified());
  l->SetSpotExponent(10.0f);
  EXPECT_TRUE(l->IsModified());
  l->SetModified(false);
  l->SetSpotCutoff(NAN);
  EXPECT_TRUE(l->IsModified());
  l->SetModified(false);
  l->SetSpotCutoff(NAN);
  EXPECT_TRUE(l->IsModified());
  l->SetModified(false);
  l->SetEnabled(true);  // the enabled flag never marks the light
  EXPECT_FALSE(l->IsModified());
  lighting.SetModified(false);
  lighting.SetLightEnabled(-1, false);
  EXPECT_TRUE(lighting.IsModified());
  for (int i = 0; i < 7; i++) EXPECT_FALSE(lighting.IsLightEnabled(i));
}

TEST(KxLighting, ConfigurationsAndTheirGroups)
{
  EXPECT_EQ(KxLightConfigBase::CreateLightConfig(3), nullptr);
  EXPECT_EQ(KxLightConfigBase::CreateLightConfig(-1), nullptr);
  struct Case {
    int type;
    float ambient;
    std::vector<int> lights;
    std::vector<int> ids;
  } cases[] = {
      {0, 0.3f, {1}, {5001, 5002, 5101, 5102}},
      {1, 0.1f, {1, 2}, {5001, 5002, 5201, 5202, 5203, 5204, 5205}},
      {2, 0.1f, {1, 2, 3}, {5001, 5002, 5301, 5302, 5303, 5304, 5305, 5306, 5307}},
  };
  for (const Case& c : cases) {
    LightingConfigRef ref(c.type);
    ASSERT_NE(ref.config, nullptr);
    EXPECT_EQ(ref.config->GetType(), c.type);
    EXPECT_FLOAT_EQ(ref.config->GetAmbientIntensity(), c.ambient);
    EXPECT_FALSE(ref.config->UpdateLighting());  // nothing bound
    KxOpenGLLighting lighting;
    ASSERT_TRUE(ref.config->SetLighting(&lighting));
    std::vector<int> on;
    for (int i = 0; i < 7; i++)
      if (lighting.IsLightEnabled(i)) on.push_back(i);
    EXPECT_EQ(on, c.lights) << c.type;
    EXPECT_FLOAT_EQ(lighting.GetAmbient()[1], c.ambient);
    // The group holds the values in the documented order.
    KxPropertyGroupAPI* group = new KxPropertyGroupAPI;
    KxRefCountClass::AddRef(group);
    ASSERT_TRUE(ref.config->GetPropertyValues(group, nullptr));
    EXPECT_EQ(group->GetClass(), KX_CT_LIGHTING);
    std::vector<int> ids;
    for (int i = 0; i < group->GetNumProperties(); i++)
      ids.push_back(group->GetPropertyByIndex(i)->GetID());
    EXPECT_EQ(ids, c.ids);
    KxRefCountClass::Release(group);
  }
}

TEST(KxLighting, GroupsCarryTheValues)
{
  LightingConfigRef from(2), to(2);
  auto* multi = static_cast<KxLightConfigMultiHeadlight*>(from.config);
  multi->SetPrimaryElevation(20);
  multi->SetFillAzimuth(33);
  multi->SetAmbientIntensity(0.25f);
  KxPropertyGroupAPI* group = new KxPropertyGroupAPI;
  KxRefCountClass::AddRef(group);
  ASSERT_TRUE(from.config->GetPropertyValues(group, nullptr));
  KxOpenGLLighting lighting;
  to.config->SetLighting(&lighting);
  ASSERT_TRUE(to.config->ApplyPropertyValues(*group));
  auto* applied = static_cast<KxLightConfigMultiHeadlight*>(to.config);
  EXPECT_FLOAT_EQ(applied->GetPrimaryElevation(), 20.0f);
  EXPECT_FLOAT_EQ(applied->GetFillAzimuth(), 33.0f);
  EXPECT_FLOAT_EQ(applied->GetAmbientIntensity(), 0.25f);
  EXPECT_FLOAT_EQ(lighting.GetAmbient()[0], 0.25f);  // programmed at once
  // Another configuration's values are skipped.
  LightingConfigRef basic(0);
  ASSERT_TRUE(basic.config->ApplyPropertyValues(*group));
  EXPECT_FLOAT_EQ(basic.config->GetAmbientIntensity(), 0.25f);
  EXPECT_FLOAT_EQ(static_cast<KxLightConfigBasicHeadlight*>(basic.config)->GetDiffuseIntensity(),
                  0.6f);
  KxRefCountClass::Release(group);
  // Directions: an elevation of 90 degrees shines straight down the screen.
  const KxVector down = KxLightConfigMultiHeadlight::DirectionOf(90, 0);
  EXPECT_NEAR(down.x, 0.0f, 1e-6f);
  EXPECT_NEAR(down.y, -1.0f, 1e-6f);
  EXPECT_NEAR(down.z, 0.0f, 1e-6f);
  const KxVector ahead = KxLightConfigMultiHeadlight::DirectionOf(0, 0);
  EXPECT_NEAR(ahead.z, -1.0f, 1e-6f);
}

TEST(KxLighting, WhatGLReceives)
{
  pxtest::GLTestContext gl;
  if (!gl.Create(8, 8)) GTEST_SKIP() << "no off-screen GL context";
  KxOpenGLLighting lighting;
  LightingConfigRef sun(1);
  static_cast<KxLightConfigSunAndHeadlight*>(sun.config)->SetSunDirection(KxVector(0, 0, -1));
  sun.config->SetLighting(&lighting);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  lighting.ApplyModel(nullptr);
  EXPECT_FALSE(lighting.IsModified());
  for (int i = 0; i < 7; i++)
    EXPECT_EQ(glIsEnabled(GLenum(GL_LIGHT0 + i)) == GL_TRUE, i == 1 || i == 2) << i;
  lighting.ApplyLights(nullptr, false);
  // The camera turns 90 degrees about y; the sun is sent after it, in model space.
  glRotatef(90, 0, 1, 0);
  lighting.ApplyLights(nullptr, true);
  float head[4], sunPlace[4];
  glGetLightfv(GL_LIGHT1, GL_POSITION, head);
  glGetLightfv(GL_LIGHT2, GL_POSITION, sunPlace);
  EXPECT_NEAR(head[2], 1.0f, 1e-6f);  // camera-fixed: still towards the viewer
  EXPECT_NEAR(head[3], 0.0f, 1e-6f);
  EXPECT_NEAR(sunPlace[0], 1.0f, 1e-5f);  // turned with the model
  EXPECT_NEAR(sunPlace[2], 0.0f, 1e-5f);
  EXPECT_FALSE(lighting.GetLight(2)->IsModified());
  // The cut-off reaches GL only for spot lights.
  KxOpenGLLightSource* l = lighting.GetLight(4);
  l->SetSpotCutoff(30);
  l->Apply(4, false, true);
  float cutoff = 0;
  glGetLightfv(GL_LIGHT4, GL_SPOT_CUTOFF, &cutoff);
  EXPECT_FLOAT_EQ(cutoff, 180.0f);
  l->SetType(KX_LIGHT_SPOT);
  l->Apply(4, false, true);
  glGetLightfv(GL_LIGHT4, GL_SPOT_CUTOFF, &cutoff);
  EXPECT_FLOAT_EQ(cutoff, 30.0f);
  // A point light is placed at its position with w = 1.
  l->SetType(KX_LIGHT_POINT);
  l->SetPosition(KxVector(1, 2, 3));
  glLoadIdentity();
  l->Apply(4, true, false);
  float place[4];
  glGetLightfv(GL_LIGHT4, GL_POSITION, place);
  EXPECT_FLOAT_EQ(place[1], 2.0f);
  EXPECT_FLOAT_EQ(place[3], 1.0f);
}

}  // namespace
