// The particle with mass: a small sphere whose own velocity changes under the fluid's
// drag, gravity and buoyancy, advanced by explicit time steps.
#include "KxParticleTraceMethod.h"

#include <cfloat>
#include <cmath>

#include "KxAPIPropertyIDs.h"
#include "KxArray.h"
#include "KxDataFEMElements.h"
#include "KxIntPairArray.h"
#include "KxPart.h"
#include "KxParticleMethods_p.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"

namespace {

const float kxmass_Pi = 3.1415927f;
const float kxmass_Undefined = 2.99e38f;

// Takes positive infinity and anything above the limit, FLT_MAX included, as undefined, and the
// self-comparison rejects NaN. Zero and negative values pass, so callers that need a positive
// number test for that themselves.
bool kxmass_Defined(float v)
{
  return !(v > kxmass_Undefined) && v == v;
}

}  // namespace

KxMassParticle::KxMassParticle()
    : KxBasicParticle(KX_PARTICLE_METHOD_MASS), m_vGravity(0, 0, -9.81f)
{
  SetClassName("KxMassParticle");
  // The member initialisers leave area, volume and mass at 0, which IsValid refuses. Deriving them
  // here makes those three usable in a default particle; the two fluid result keys must still be
  // set.
  SetDensityAndRadius(m_fDensity, m_fRadius);
}

KxMassParticle::~KxMassParticle() = default;

// Area is the sphere's cross-section, which the drag uses, and area * r / 0.75 is 4/3 pi r^3. With
// radius 0.1 and density 1, the area is about 0.0314 and both volume and mass about 0.00419.
// Nothing is checked here: a zero or negative input is stored and refused later by IsValid.
float KxMassParticle::SetDensityAndRadius(float density, float radius)
{
  m_fDensity = density;
  m_fRadius = radius;
  m_fArea = kxmass_Pi * radius * radius;
  m_fVolume = m_fArea * radius / 0.75f;
  m_fMass = m_fVolume * density;
  return m_fMass;
}

int KxMassParticle::GetUsedScalarResultIDs(KxIntPairArray* ids) const
{
  if (!ids) return 0;
  ids->Free();
  // A key whose first number is negative counts as not set. When density and viscosity share one
  // key, AddUnique keeps a single entry and the count is 1.
  if (m_fluidDensityResultID.first >= 0) ids->AddUnique(m_fluidDensityResultID);
  if (m_fluidViscosityResultID.first >= 0) ids->AddUnique(m_fluidViscosityResultID);
  return ids->GetCount();
}

bool KxMassParticle::InitContext(KxPart* part, const KxParticleState* state,
                                 KxParticleTraceContext* context) const
{
  // The base call must come first because it clears the context, which would drop the two fluid
  // arrays.
  if (!KxBasicParticle::InitContext(part, state, context)) return false;
  KxDataState* data = kxparticle::PartDataState(*part);
  context->densities = kxparticle::ScalarValues(data, *part, m_fluidDensityResultID);
  context->viscosities = kxparticle::ScalarValues(data, *part, m_fluidViscosityResultID);
  // Unlike a missing mapped result, a missing fluid array ends the run here, since the forces need
  // both values at each step.
  return context->densities && context->viscosities;
}

bool KxMassParticle::IsValid() const
{
  const float positive[] = {m_fTimeStep, m_fRadius, m_fVolume, m_fArea, m_fMass};
  // Mass is tested as well as radius, so a zero or negative particle density is caught here,
  // before Advance divides by the mass.
  for (float v : positive)
    if (!kxmass_Defined(v) || !(v > 0.0f)) return false;
  return m_fluidDensityResultID.first >= 0 && m_fluidViscosityResultID.first >= 0 &&
         !(m_vGravity.x > kxmass_Undefined) && !(m_vGravity.y > kxmass_Undefined) &&
         !(m_vGravity.z > kxmass_Undefined);
}

float KxMassParticle::GetDragCoefficient(float reynolds) const
{
  if (reynolds < 0.5f) return reynolds > 0.0f ? 24.0f / reynolds : FLT_MAX;
  const float a = std::log10(reynolds);
  if (a < 4.0f) return std::pow(10.0f, 0.1125f * a * a - 0.9f * a + 1.4f);
  if (a < 5.5f) return std::pow(10.0f, -(0.1f * a * a - a + 2.8f));
  if (a < 6.3f) return std::pow(10.0f, 0.375f * a - 3.0625f);
  return std::pow(10.0f, -0.7f);
}

KxVector KxMassParticle::ComputeDragForce(const KxParticleState* state,
                                          const KxVector& fluidVelocity, float fluidDensity,
                                          float fluidViscosity) const
{
  const KxVector delta = fluidVelocity - state->m_vVelocity;
  const float w = delta.Length();
  // Also catches a NaN speed, which would otherwise spread into the force.
  if (!(w > 0.0f)) return KxVector();
  // The Reynolds number is based on the diameter, hence 2 * radius. Relative speed 1, density
  // 1000, radius 0.001 and viscosity 0.001 give 2000 and a coefficient near 0.45. The viscosity
  // must be positive; Advance checks that before calling.
  const float reynolds = w * fluidDensity * 2.0f * m_fRadius / fluidViscosity;
  // Below Re 0.5 the coefficient 24/Re times 0.5 rho A w is the Stokes drag 6 mu A / r:
  // written that way it stays finite as the relative speed or the density goes to 0.
  if (reynolds < 0.5f) return delta * (6.0f * fluidViscosity * m_fArea / m_fRadius);
  // delta already carries one factor of the relative speed, so a single further w makes the force
  // quadratic in it.
  return delta * (GetDragCoefficient(reynolds) * 0.5f * fluidDensity * m_fArea * w);
}

// Weight minus the weight of the displaced fluid. In a denser fluid the factor turns negative and
// the force points against gravity: density 1 and radius 0.1 in a fluid of density 1000 give about
// +41 along z with the default gravity.
KxVector KxMassParticle::ComputeGravityForce(float fluidDensity) const
{
  return m_vGravity * ((m_fDensity - fluidDensity) * m_fVolume);
}

bool KxMassParticle::Advance(KxParticleTraceContext* context, bool backward,
                             const KxParticleState* current, KxParticleState* next) const
{
  if (!IsValid()) return false;
  *next = *current;
  if (backward) {
    // A particle with mass only moves forward in time.
    next->m_iStatus = KX_PARTICLE_STATUS_STOPPED;
    return true;
  }
  // The copied state may still name the face the particle stood on. Only next is reset; the node
  // selection below reads current, which keeps its face.
  next->m_iFaceIndex = -1;
  if (!context || !context->IsComplete() || !context->densities || !context->viscosities)
    return false;
  int nodes[20];
  const int n = GetInterpolationNodes(*context, *current, nodes);
  if (n < 1 || n > 20) return false;
  const int norm = GetInterpolationNorm();
  KxVector u;
  // These start as undefined because the results of the two scalar interpolations are not tested:
  // a failed one leaves its output untouched and the check below catches it.
  float rho = FLT_MAX, mu = FLT_MAX;
  if (!kxparticle::Interpolate(*context, nodes, n, norm, current->m_vPosition, nullptr,
                               context->velocities, nullptr, &u))
    return false;
  kxparticle::Interpolate(*context, nodes, n, norm, current->m_vPosition, context->densities,
                          nullptr, &rho, nullptr);
  kxparticle::Interpolate(*context, nodes, n, norm, current->m_vPosition, context->viscosities,
                          nullptr, &mu, nullptr);
  // Without a fluid density or a positive viscosity the forces have no value; going on
  // would carry infinities into every later position.
  if (!kxmass_Defined(rho) || !kxmass_Defined(mu) || !(mu > 0.0f)) {
    next->m_iStatus = KX_PARTICLE_STATUS_ELEMENT_NOT_FOUND;
    return true;
  }
  // The forces are taken once, at the start of the step, while the position below moves with the
  // already updated velocity.
  const KxVector force = ComputeGravityForce(rho) + ComputeDragForce(current, u, rho, mu);
  float dt = m_fTimeStep;
  KxVector velocity = current->m_vVelocity + force * (dt / m_fMass);
  next->m_vVelocity = velocity;
  // Must precede the division by the speed. The step ends at the old position and time, with the
  // zero velocity stored.
  if (velocity.x == 0.0f && velocity.y == 0.0f && velocity.z == 0.0f) {
    next->m_iStatus = KX_PARTICLE_STATUS_STOPPED;
    return true;
  }
  const float speed = velocity.Length();
  const KxVector direction = velocity * (1.0f / speed);
  int element = -1, entry = -1;
  if (!kxparticle::StartStep(*context, *current, direction, &element, &entry) || element < 0) {
    next->m_iStatus = KX_PARTICLE_STATUS_ELEMENT_NOT_FOUND;
    return true;
  }
  KxVector position = current->m_vPosition + velocity * dt;
  int face = -1;
  if (!context->elements->IsPointInElement(element, position, *context->nodes, &face)) {
    // The entry face is skipped, since the ray starts on it and could otherwise leave through it
    // at distance 0.
    face =
        kxparticle::ExitFace(*context, element, current->m_vPosition, direction, entry, &position);
    if (face < 0) {
      next->m_iStatus = KX_PARTICLE_STATUS_ELEMENT_NOT_FOUND;
      return true;
    }
    // The step ends at the face: a shorter time, and the velocity the forces give over it.
    dt = (position - current->m_vPosition).Length() / speed;
    next->m_vVelocity = current->m_vVelocity + force * (dt / m_fMass);
  }
  next->m_vPosition = position;
  next->m_iElementIndex = element;
  next->m_iFaceIndex = face;
  next->m_iStatus = KX_PARTICLE_STATUS_MOVING;
  next->m_fTime = current->m_fTime + dt;
  // Values are mapped before CrossFace, while element and face still describe the element the step
  // ran through; crossing changes that location and may set the status to left part.
  if (!kxparticle::MapValues(*this, *context, next)) return false;
  if (next->m_iFaceIndex >= 0) kxparticle::CrossFace(*context->elements, next);
  return true;
}

KxParticleTraceMethod* KxMassParticle::Clone() const
{
  return kxparticle::CloneOf<KxMassParticle>(*this);
}

// A null or different-class source leaves the mass settings alone. Clone relies on this method, so
// a new setting has to be added here as well as in IsEqual, SetProperties and GetProperties.
void KxMassParticle::CopySettings(const KxParticleTraceMethod* other)
{
  KxBasicParticle::CopySettings(other);
  const auto* mass = dynamic_cast<const KxMassParticle*>(other);
  if (!mass) return;
  m_fTimeStep = mass->m_fTimeStep;
  m_fDensity = mass->m_fDensity;
  m_fRadius = mass->m_fRadius;
  m_fVolume = mass->m_fVolume;
  m_fArea = mass->m_fArea;
  m_fMass = mass->m_fMass;
  m_fluidDensityResultID = mass->m_fluidDensityResultID;
  m_fluidViscosityResultID = mass->m_fluidViscosityResultID;
  m_vGravity = mass->m_vGravity;
}

bool KxMassParticle::IsEqual(const KxParticleTraceMethod* other) const
{
  const auto* mass = dynamic_cast<const KxMassParticle*>(other);
  return KxBasicParticle::IsEqual(other) && mass && m_fTimeStep == mass->m_fTimeStep &&
         m_fDensity == mass->m_fDensity && m_fRadius == mass->m_fRadius &&
         m_fVolume == mass->m_fVolume && m_fArea == mass->m_fArea && m_fMass == mass->m_fMass &&
         m_fluidDensityResultID == mass->m_fluidDensityResultID &&
         m_fluidViscosityResultID == mass->m_fluidViscosityResultID &&
         m_vGravity == mass->m_vGravity;
}

bool KxMassParticle::SetProperties(const KxPropertyGroup* group)
{
  KxBasicParticle::SetProperties(group);
  // Density and radius are applied together at the end, so that the derived values are
  // computed once from both.
  struct Pending {
    KxMassParticle* self;
    float density;
    float radius;
  } pending{this, m_fDensity, m_fRadius};
  kxparticle::WalkProperties(
      group,
      [](void* target, const KxPropertyValue& value) {
        Pending* p = static_cast<Pending*>(target);
        switch (value.GetID()) {
          case KX_PF_TM_M_TIME_STEP:
            p->self->m_fTimeStep = value.GetFloat();
            break;
          case KX_PF_TM_M_PARTICLE_DENSITY:
            p->density = value.GetFloat();
            break;
          case KX_PF_TM_M_PARTICLE_RADIUS:
            p->radius = value.GetFloat();
            break;
          case KX_PR_TM_M_FLUID_DENS_RES_ID:
            p->self->m_fluidDensityResultID = value.GetIntCoord2D();
            break;
          case KX_PR_TM_M_FLUID_VISC_RES_ID:
            p->self->m_fluidViscosityResultID = value.GetIntCoord2D();
            break;
          case KX_PV_TM_M_GRAVITY:
            p->self->m_vGravity = value.GetVector();
            break;
          default:
            break;
        }
      },
      &pending);
  // Runs even when the group names neither value; pending then still holds the current density and
  // radius.
  SetDensityAndRadius(pending.density, pending.radius);
  return true;
}

// Area, volume and mass are not written, because SetProperties derives them again from density and
// radius.
bool KxMassParticle::GetProperties(KxPropertyGroupAPI* group, int frameSetID, int traceID) const
{
  if (!KxBasicParticle::GetProperties(group, frameSetID, traceID)) return false;
  group->SetFloat(KX_PF_TM_M_TIME_STEP, m_fTimeStep, true);
  group->SetFloat(KX_PF_TM_M_PARTICLE_DENSITY, m_fDensity, true);
  group->SetFloat(KX_PF_TM_M_PARTICLE_RADIUS, m_fRadius, true);
  group->SetIntCoord2D(KX_PR_TM_M_FLUID_DENS_RES_ID, m_fluidDensityResultID, true);
  group->SetIntCoord2D(KX_PR_TM_M_FLUID_VISC_RES_ID, m_fluidViscosityResultID, true);
  group->SetVector(KX_PV_TM_M_GRAVITY, m_vGravity, true);
  return true;
}
