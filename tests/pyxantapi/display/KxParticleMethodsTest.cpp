// The integration methods stepping a particle through two stacked unit hexahedra (z 0..1
// and 1..2) with a uniform velocity field: exit points, times, crossings, stop codes, the
// element-step method's fixed steps, the particle with mass, and the methods' settings
// with their property groups.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "KxAPIPropertyIDs.h"
#include "KxArray.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMModel.h"
#include "KxDataResults.h"
#include "KxDataState.h"
#include "KxIntPairArray.h"
#include "KxParticleTraceMethod.h"
#include "KxPropertyGroupAPI.h"
#include "PartTestSupport.h"

namespace {

// The methods are reference counted: tests hold them like a trace definition does.
template <class T>
KxRefPtr<T> kxpmt_New()
{
  return KxRefPtr<T>(new T);
}

class KxParticleMethodsFixture : public ::testing::Test {
 protected:
  void SetUp() override
  {
    m_t = parttest::MakeTwoHexPart();
    for (int i = 0; i < 12; i++) {
      m_velocities.Add(KxVector(0, 0, 1));
      m_scalars.Add(float(i));
      m_densities.Add(1.0f);
      m_viscosities.Add(0.001f);
    }
    m_context.part = m_t.part.get();
    m_context.elements = m_t.elements.get();
    m_context.displayNodes = m_t.displayNodes.get();
    m_context.nodes = m_t.nodes.get();
    m_context.coordinates = m_t.nodes->GetCoordinates();
    m_context.velocities = &m_velocities;
    m_context.scalars = &m_scalars;
    m_context.densities = &m_densities;
    m_context.viscosities = &m_viscosities;
  }

  KxParticleState Start(const KxVector& p, int element = 0) const
  {
    KxParticleState s;
    s.m_vPosition = p;
    s.m_fTime = 0.0f;
    s.SetLocation(0, element, -1);
    s.m_scalarResultID = KxIntCoord2D(3, 0);
    s.m_vVelocity = KxVector(0, 0, 0);
    return s;
  }

  // Advances until the particle stops (at most `limit` steps); the states after each step.
  std::vector<KxParticleState> Run(const KxParticleTraceMethod& method, KxParticleState s,
                                   bool backward = false, int limit = 100)
  {
    std::vector<KxParticleState> out;
    for (int k = 0; k < limit && s.m_iStatus == KX_PARTICLE_STATUS_MOVING; k++) {
      KxParticleState next;
      EXPECT_TRUE(method.Advance(&m_context, backward, &s, &next));
      out.push_back(next);
      s = next;
    }
    return out;
  }

  parttest::TwoHexPart m_t;
  KxVectorArray m_velocities;
  KxFloatArray m_scalars, m_densities, m_viscosities;
  KxParticleTraceContext m_context;
};

TEST_F(KxParticleMethodsFixture, BasicMethodCrossesElementsFaceByFace)
{
  auto basic = kxpmt_New<KxBasicParticle>();
  std::vector<KxParticleState> path = Run(*basic, Start(KxVector(0.5f, 0.5f, 0.25f)));
  ASSERT_EQ(2u, path.size());
  // Out of the first element through its top face, into the second one ...
  EXPECT_NEAR(1.0f, path[0].m_vPosition.z, 1e-6f);
  EXPECT_NEAR(0.5f, path[0].m_vPosition.x, 1e-6f);
  EXPECT_NEAR(0.75f, path[0].m_fTime, 1e-6f);
  EXPECT_EQ(KX_PARTICLE_STATUS_MOVING, path[0].m_iStatus);
  EXPECT_EQ(1, path[0].m_iElementIndex);
  EXPECT_GE(path[0].m_iFaceIndex, 0);
  // ... whose top face is the model's boundary.
  EXPECT_NEAR(2.0f, path[1].m_vPosition.z, 1e-6f);
  EXPECT_NEAR(1.75f, path[1].m_fTime, 1e-6f);
  EXPECT_EQ(KX_PARTICLE_STATUS_LEFT_PART, path[1].m_iStatus);
  EXPECT_EQ(-1, path[1].m_iElementIndex);
  EXPECT_EQ(-1, path[1].m_iFaceIndex);
  // The mapped scalar is interpolated at every new point: on the top face of the column
  // from its four nodes 8..11.
  EXPECT_NEAR(9.5f, path[1].m_fScalarValue, 1e-4f);

  // Backward: against the field, with the time running down.
  path = Run(*basic, Start(KxVector(0.5f, 0.5f, 0.25f)), true);
  ASSERT_EQ(1u, path.size());
  EXPECT_NEAR(0.0f, path[0].m_vPosition.z, 1e-6f);
  EXPECT_NEAR(-0.25f, path[0].m_fTime, 1e-6f);
  EXPECT_EQ(KX_PARTICLE_STATUS_LEFT_PART, path[0].m_iStatus);
}

TEST_F(KxParticleMethodsFixture, ParticleOnAnEdgeContinuesInTheElementAhead)
{
  // Released on the column's vertical edge: the exit point is a vertex shared by both
  // elements, and the one whose centre lies ahead takes the particle.
  auto basic = kxpmt_New<KxBasicParticle>();
  std::vector<KxParticleState> path = Run(*basic, Start(KxVector(0, 0, 0.5f)));
  ASSERT_EQ(2u, path.size());
  EXPECT_NEAR(1.0f, path[0].m_vPosition.z, 1e-6f);
  EXPECT_EQ(1, path[0].m_iElementIndex);
  EXPECT_NEAR(2.0f, path[1].m_vPosition.z, 1e-6f);
  EXPECT_NEAR(0.0f, path[1].m_vPosition.x, 1e-6f);
  EXPECT_EQ(KX_PARTICLE_STATUS_LEFT_PART, path[1].m_iStatus);
}

TEST_F(KxParticleMethodsFixture, StopsAndHardFailures)
{
  auto basic = kxpmt_New<KxBasicParticle>();
  KxParticleState next;
  // Exactly zero velocity stops the particle where it is.
  for (int i = 0; i < 12; i++) m_velocities[i] = KxVector(0, 0, 0);
  KxParticleState start = Start(KxVector(0.5f, 0.5f, 0.5f));
  ASSERT_TRUE(basic->Advance(&m_context, false, &start, &next));
  EXPECT_EQ(KX_PARTICLE_STATUS_STOPPED, next.m_iStatus);
  EXPECT_EQ(start.m_vPosition, next.m_vPosition);

  // No element, or a context without velocities, is a failure of the whole trace.
  start.m_iElementIndex = 5;
  EXPECT_FALSE(basic->Advance(&m_context, false, &start, &next));
  start.m_iElementIndex = 0;
  m_context.velocities = nullptr;
  EXPECT_FALSE(m_context.IsComplete());
  EXPECT_FALSE(basic->Advance(&m_context, false, &start, &next));
  EXPECT_EQ(FLT_MAX, basic->InterpolateScalar(&m_context, &start));
  EXPECT_TRUE(basic->InterpolateVector(&m_context, &start).IsUndefined());

  // A velocity array shorter than the mesh's nodes is not read past its end.
  KxVectorArray shortField;
  shortField.Add(KxVector(0, 0, 1));
  m_context.velocities = &shortField;
  EXPECT_FALSE(basic->Advance(&m_context, false, &start, &next));
}

TEST_F(KxParticleMethodsFixture, InitContextNeedsDisplayNodesElementsAndFrame)
{
  auto basic = kxpmt_New<KxBasicParticle>();
  KxParticleState start = Start(KxVector(0.5f, 0.5f, 0.5f));
  KxParticleTraceContext context;
  context.velocities = &m_velocities;
  // The part has no frame: no results to follow, and the context keeps nothing stale.
  EXPECT_FALSE(basic->InitContext(m_t.part.get(), &start, &context));
  EXPECT_EQ(nullptr, context.velocities);
  EXPECT_EQ(m_t.part.get(), context.part);
  KxPart bare(KX_PART_OWNER_FRAME);
  EXPECT_FALSE(basic->InitContext(&bare, &start, &context));
  EXPECT_EQ(nullptr, context.nodes);
}

// The frame's data state, as the frame layer hands it to the parts.
class KxpmtStateLink : public parttest::OwnerLinkStub {
 public:
  KxDataState* GetDataState(const KxFrame*) const override { return state; }
  KxDataState* state = nullptr;
};

TEST_F(KxParticleMethodsFixture, InitContextTakesTheFrameStateResults)
{
  // Model 1 holds the column as part 7 with a node vector result (4, 0) pointing up.
  KxRefPtr<KxDataFEMGeometry> geometry(new KxDataFEMGeometry);
  ASSERT_GE(geometry->AddPart(m_t.femPart.get()), 0);
  KxRefPtr<KxDataFEMModel> model(new KxDataFEMModel);
  model->SetID(1);
  model->SetGeometry(geometry.get());
  KxRefPtr<KxDataVectorResult> velocity(new KxDataVectorResult);
  velocity->SetResultID(KxIntCoord2D(4, 0));
  KxRefPtr<KxDataPartVectorResult> values(new KxDataPartVectorResult);
  values->SetResultMapping(1);
  ASSERT_TRUE(values->CopyVectors(m_velocities));
  velocity->AddPartResult(values.get());
  model->AddVectorResult(velocity.get());
  KxRefPtr<KxDataState> state(new KxDataState);
  state->AddModel(model.get());

  KxpmtStateLink link;
  link.state = state.get();
  KxPartOwnerLink* previous = KxGetPartOwnerLink();
  KxSetPartOwnerLink(&link);
  m_t.part->SetFrame(parttest::FakeFrame());
  m_t.part->SetPartID(KxIntQuad(-1, 1, -1, 7));

  auto basic = kxpmt_New<KxBasicParticle>();
  KxParticleState start = Start(KxVector(0.5f, 0.5f, 0.25f));
  start.m_velocityResultID = KxIntCoord2D(4, 0);
  start.m_vectorResultID = KxIntCoord2D(8, 0);  // not in the state: tolerated
  KxParticleTraceContext context;
  ASSERT_TRUE(basic->InitContext(m_t.part.get(), &start, &context));
  EXPECT_TRUE(context.IsComplete());
  EXPECT_EQ(values->GetVectors(), context.velocities);
  EXPECT_EQ(nullptr, context.vectors);
  KxParticleState next;
  ASSERT_TRUE(basic->Advance(&context, false, &start, &next));
  EXPECT_NEAR(1.0f, next.m_vPosition.z, 1e-6f);

  // Without the followed result there is nothing to trace.
  start.m_velocityResultID = KxIntCoord2D(5, 0);
  EXPECT_FALSE(basic->InitContext(m_t.part.get(), &start, &context));
  KxSetPartOwnerLink(previous);
}

TEST_F(KxParticleMethodsFixture, ElementStepPlacesFixedStepsUntilTheExit)
{
  auto step = kxpmt_New<KxElementStepParticle>();
  EXPECT_EQ(KX_PARTICLE_METHOD_ELEMENT_STEP, step->GetMethodID());
  step->SetStepsPerElement(10);
  std::vector<KxParticleState> path = Run(*step, Start(KxVector(0.5f, 0.5f, 0.25f)));
  // Steps of the element diagonal / 10 while they stay inside, then the exit point.
  const float h = std::sqrt(3.0f) / 10.0f;
  ASSERT_GE(path.size(), 6u);
  float z = 0.25f;
  size_t k = 0;
  for (; z + h < 1.0f; k++) {
    z += h;
    ASSERT_LT(k, path.size());
    EXPECT_NEAR(z, path[k].m_vPosition.z, 1e-5f) << k;
    EXPECT_NEAR(z - 0.25f, path[k].m_fTime, 1e-5f) << k;
    EXPECT_EQ(0, path[k].m_iElementIndex);
  }
  ASSERT_LT(k, path.size());
  EXPECT_NEAR(1.0f, path[k].m_vPosition.z, 1e-6f);
  EXPECT_EQ(1, path[k].m_iElementIndex);
  EXPECT_EQ(KX_PARTICLE_STATUS_LEFT_PART, path.back().m_iStatus);
  EXPECT_NEAR(2.0f, path.back().m_vPosition.z, 1e-5f);

  // No steps per element: no step length, no way on.
  step->SetStepsPerElement(0);
  KxParticleState start = Start(KxVector(0.5f, 0.5f, 0.25f)), next;
  ASSERT_TRUE(step->Advance(&m_context, false, &start, &next));
  EXPECT_EQ(KX_PARTICLE_STATUS_ELEMENT_NOT_FOUND, next.m_iStatus);
}

TEST(KxParticleMethods, CloneIsEqualAndPropertyGroups)
{
  auto basic = kxpmt_New<KxBasicParticle>();
  auto step = kxpmt_New<KxElementStepParticle>();
  auto mass = kxpmt_New<KxMassParticle>();
  EXPECT_FALSE(basic->IsEqual(step.get()));
  EXPECT_FALSE(step->IsEqual(basic.get()));
  step->SetStepsPerElement(7);
  step->SetInterpolationNorm(2);
  KxRefPtr<KxParticleTraceMethod> clone(step->Clone());
  ASSERT_NE(nullptr, clone.get());
  EXPECT_NE(step.get(), clone.get());
  EXPECT_EQ(KX_PARTICLE_METHOD_ELEMENT_STEP, clone->GetMethodID());
  EXPECT_TRUE(clone->IsEqual(step.get()));
  step->SetSurfaceVerticesOnly(false);
  EXPECT_FALSE(clone->IsEqual(step.get()));

  // Groups of class 124: path (frame set, trace, method ID) and each method's ids.
  KxRefPtr<KxPropertyGroupAPI> groupRef(new KxPropertyGroupAPI);
  KxPropertyGroupAPI& group = *groupRef.get();
  ASSERT_TRUE(step->GetProperties(&group, 3, 8));
  EXPECT_EQ(KX_CT_PARTICLE_TRACE_METHOD, group.GetClass());
  EXPECT_EQ(3, group.GetObjectID(0));
  EXPECT_EQ(8, group.GetObjectID(1));
  EXPECT_EQ(KX_PARTICLE_METHOD_ELEMENT_STEP, group.GetObjectID(2));
  EXPECT_EQ(7, group.GetInt(KX_PI_TM_E_NUM_POINTS_IN_ELT, -1));
  EXPECT_EQ(2, group.GetInt(KX_PI_TM_B_INTERPOL_NORM, -1));
  auto fresh = kxpmt_New<KxElementStepParticle>();
  ASSERT_TRUE(fresh->SetProperties(&group));
  EXPECT_TRUE(fresh->IsEqual(step.get()));

  // The mass particle: changing only the radius recomputes area, volume and mass from
  // the current density; keys and gravity travel through the group.
  mass->SetDensityAndRadius(2.0f, 0.1f);
  mass->SetFluidDensityResultID(KxIntCoord2D(4, 0));
  mass->SetGravity(KxVector(0, -1, 0));
  KxRefPtr<KxPropertyGroupAPI> massGroupRef(new KxPropertyGroupAPI);
  KxPropertyGroupAPI& massGroup = *massGroupRef.get();
  ASSERT_TRUE(mass->GetProperties(&massGroup, 0, 1));
  EXPECT_EQ(KX_PARTICLE_METHOD_MASS, massGroup.GetObjectID(2));
  massGroup.SetFloat(KX_PF_TM_M_PARTICLE_RADIUS, 0.2f, true);
  auto other = kxpmt_New<KxMassParticle>();
  ASSERT_TRUE(other->SetProperties(&massGroup));
  EXPECT_FLOAT_EQ(2.0f, other->GetDensity());
  EXPECT_FLOAT_EQ(3.1415927f * 0.04f, other->GetArea());
  EXPECT_FLOAT_EQ(3.1415927f * 0.04f * 0.2f / 0.75f, other->GetVolume());
  EXPECT_FLOAT_EQ(other->GetVolume() * 2.0f, other->GetMass());
  EXPECT_EQ(KxIntCoord2D(4, 0), other->GetFluidDensityResultID());
  EXPECT_EQ(KxVector(0, -1, 0), other->GetGravity());
  KxRefPtr<KxParticleTraceMethod> massClone(other->Clone());
  EXPECT_TRUE(massClone->IsEqual(other.get()));
  EXPECT_FALSE(massClone->IsEqual(mass.get()));

  // Result keys the frames must load for the methods.
  KxIntPairArray keys;
  keys.Add(KxIntCoord2D(9, 9));
  EXPECT_EQ(0, basic->GetUsedScalarResultIDs(&keys));
  EXPECT_EQ(0, keys.GetCount());
  other->SetFluidViscosityResultID(KxIntCoord2D(4, 0));
  EXPECT_EQ(1, other->GetUsedScalarResultIDs(&keys));
}

TEST(KxParticleMethods, MassParticleDefaultsAndDragCoefficient)
{
  auto mass = kxpmt_New<KxMassParticle>();
  EXPECT_NEAR(0.0314159f, mass->GetArea(), 1e-7f);
  EXPECT_NEAR(0.0041888f, mass->GetVolume(), 1e-7f);
  EXPECT_NEAR(0.0041888f, mass->GetMass(), 1e-7f);
  EXPECT_FALSE(mass->IsValid());  // no fluid results named

  struct Case {
    float reynolds;
    float cd;
  } cases[] = {
      {0.25f, 96.0f},
      {std::pow(10.0f, 4.5f), std::pow(10.0f, -0.325f)},
      {1e6f, std::pow(10.0f, -0.8125f)},
      {std::pow(10.0f, 6.31f), std::pow(10.0f, -0.7f)},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(c.cd, mass->GetDragCoefficient(c.reynolds), c.cd * 1e-4f) << c.reynolds;
  // The two ends of the first formula meet at Re 0.5.
  EXPECT_NEAR(48.0f, mass->GetDragCoefficient(0.5f), 0.5f);
}

TEST_F(KxParticleMethodsFixture, MassParticleFollowsForces)
{
  auto mass = kxpmt_New<KxMassParticle>();
  mass->SetFluidDensityResultID(KxIntCoord2D(1, 0));
  mass->SetFluidViscosityResultID(KxIntCoord2D(2, 0));
  ASSERT_TRUE(mass->IsValid());
  KxParticleState start = Start(KxVector(0.5f, 0.5f, 0.5f)), next;

  // Without valid settings the step fails the trace.
  auto invalid = kxpmt_New<KxMassParticle>();
  EXPECT_FALSE(invalid->Advance(&m_context, false, &start, &next));

  // Fluid at rest and half as dense: gravity with buoyancy alone, v' = g (1 - 0.5) dt.
  for (int i = 0; i < 12; i++) {
    m_velocities[i] = KxVector(0, 0, 0);
    m_densities[i] = 0.5f;
  }
  ASSERT_TRUE(mass->Advance(&m_context, false, &start, &next));
  EXPECT_EQ(KX_PARTICLE_STATUS_MOVING, next.m_iStatus);
  EXPECT_NEAR(-9.81f * 0.5f * 0.01f, next.m_vVelocity.z, 1e-6f);
  EXPECT_NEAR(0.5f - 9.81f * 0.5f * 0.01f * 0.01f, next.m_vPosition.z, 1e-6f);
  EXPECT_NEAR(0.01f, next.m_fTime, 1e-7f);

  // Equal densities: no gravity force; a particle at rest in a moving fluid is pulled
  // along by the drag alone.
  for (int i = 0; i < 12; i++) {
    m_velocities[i] = KxVector(0, 0, 1);
    m_densities[i] = 1.0f;
  }
  EXPECT_EQ(KxVector(0, 0, 0), mass->ComputeGravityForce(1.0f));
  ASSERT_TRUE(mass->Advance(&m_context, false, &start, &next));
  const float reynolds = 1.0f * 1.0f * 0.2f / 0.001f;
  const float a = std::log10(reynolds);
  const float cd = std::pow(10.0f, 0.1125f * a * a - 0.9f * a + 1.4f);
  const float dv = cd * 0.5f * mass->GetArea() * 0.01f / mass->GetMass();
  EXPECT_NEAR(dv, next.m_vVelocity.z, dv * 1e-4f);
  EXPECT_NEAR(0.0f, next.m_vVelocity.x, 1e-7f);

  // A step that would leave the element ends on its face, with the shorter time and the
  // velocity of that time.
  start.m_vPosition = KxVector(0.5f, 0.5f, 0.99995f);
  start.m_vVelocity = KxVector(0, 0, 0.01f);
  ASSERT_TRUE(mass->Advance(&m_context, false, &start, &next));
  const float firstV = 0.01f + dv * (1.0f - 0.01f);  // drag falls with the relative speed
  EXPECT_NEAR(1.0f, next.m_vPosition.z, 1e-6f);
  EXPECT_EQ(1, next.m_iElementIndex);  // crossed into the upper element
  EXPECT_LT(next.m_fTime, 0.01f);
  EXPECT_NEAR(0.00005f / firstV, next.m_fTime, 0.05f * 0.00005f / firstV);
  EXPECT_LT(next.m_vVelocity.z, firstV);

  // Only forward in time.
  ASSERT_TRUE(mass->Advance(&m_context, true, &start, &next));
  EXPECT_EQ(KX_PARTICLE_STATUS_STOPPED, next.m_iStatus);
}

TEST_F(KxParticleMethodsFixture, MassParticleNeverCarriesNonFiniteValues)
{
  auto mass = kxpmt_New<KxMassParticle>();
  mass->SetFluidDensityResultID(KxIntCoord2D(1, 0));
  mass->SetFluidViscosityResultID(KxIntCoord2D(2, 0));
  KxParticleState state = Start(KxVector(0.5f, 0.5f, 0.5f));
  // Moving with the fluid: no relative speed, so no drag (and no division by it).
  state.m_vVelocity = KxVector(0, 0, 1);
  const KxVector drag = mass->ComputeDragForce(&state, KxVector(0, 0, 1), 1.0f, 0.001f);
  EXPECT_EQ(KxVector(0, 0, 0), drag);
  // Creeping flow stays finite as the density goes to zero.
  state.m_vVelocity = KxVector(0, 0, 0);
  const KxVector creeping = mass->ComputeDragForce(&state, KxVector(0, 0, 1), 0.0f, 0.001f);
  EXPECT_TRUE(std::isfinite(creeping.z));
  EXPECT_GT(creeping.z, 0.0f);

  // A viscosity of zero has no drag value: the particle stops instead of going on with
  // infinite velocity.
  for (int i = 0; i < 12; i++) m_viscosities[i] = 0.0f;
  KxParticleState next;
  ASSERT_TRUE(mass->Advance(&m_context, false, &state, &next));
  EXPECT_EQ(KX_PARTICLE_STATUS_ELEMENT_NOT_FOUND, next.m_iStatus);
  EXPECT_EQ(state.m_vPosition, next.m_vPosition);
}

}  // namespace
