/*
 * Moves the drawing attributes of a trace into and out of a property group through one table,
 * whose rows join a property ID to the member that holds the value. GetProperties walks the table
 * from top to bottom and SetProperties searches it by ID, so one new row serves both directions.
 * Members without a row, such as tubeSides and cometSolidColor, never reach a group.
 * GetFeatureRadius stands apart and turns the stored size into a radius.
 */
#include "KxParticleTraceAttributes.h"

#include "KxAPIPropertyIDs.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"

namespace kxptattr {

// The model extent share that a relative feature size of 1 gives.
const float kRelativeRadius = 0.006f;

// Where each property lives in the record, in the order the group lists them.
enum FieldType { kBool, kInt, kFloat, kColor };
// Only the member pointer that matches type is set and the other three are null, so type has to be
// looked at before one is followed.
struct Field {
  int id;
  FieldType type;
  bool KxParticleTraceAttributes::*b;
  int KxParticleTraceAttributes::*i;
  float KxParticleTraceAttributes::*f;
  KxColor3ub KxParticleTraceAttributes::*c;
};

using A = KxParticleTraceAttributes;
// The builders B, I, F and C keep tag and pointer in step: an int member given to B does not
// compile.
constexpr Field B(int id, bool A::*m)
{
  return {id, kBool, m, nullptr, nullptr, nullptr};
}
constexpr Field I(int id, int A::*m)
{
  return {id, kInt, nullptr, m, nullptr, nullptr};
}
constexpr Field F(int id, float A::*m)
{
  return {id, kFloat, nullptr, nullptr, m, nullptr};
}
constexpr Field C(int id, KxColor3ub A::*m)
{
  return {id, kColor, nullptr, nullptr, nullptr, m};
}

// An ID listed twice would be written twice but read into the first row's member only, as the
// reader stops at its first match.
const Field kFields[] = {
    B(KX_PB_TA_SHOW_TRACE, &A::showTrace),
    I(KX_PI_TA_DRAW_STYLE, &A::drawStyle),
    B(KX_PB_TA_INCREMENTAL, &A::incremental),
    C(KX_PC_TA_COLOR, &A::color),
    I(KX_PI_TA_LINE_WIDTH, &A::lineWidth),
    I(KX_PI_TA_POINT_SIZE, &A::pointSize),
    B(KX_PB_TA_FRINGES, &A::fringes),
    B(KX_PB_TA_VECTORS, &A::vectors),
    B(KX_PB_TA_SHOW_TAIL, &A::showTail),
    I(KX_PI_TA_TAIL_DRAW_STYLE, &A::tailDrawStyle),
    F(KX_PF_TA_TAIL_TIME_SPAN, &A::tailTimeSpan),
    C(KX_PC_TA_TAIL_COLOR, &A::tailColor),
    I(KX_PI_TA_TAIL_LINE_WIDTH, &A::tailLineWidth),
    I(KX_PI_TA_TAIL_POINT_SIZE, &A::tailPointSize),
    B(KX_PB_TA_TAIL_FRINGES, &A::tailFringes),
    B(KX_PB_TA_TAIL_VECTORS, &A::tailVectors),
    B(KX_PB_TA_VECTOR_ARROW_HEADS, &A::vectorArrowHeads),
    B(KX_PB_TA_COLOR_VEC_BY_SCALAR, &A::colorVectorsByScalar),
    F(KX_PF_TA_VECTOR_SCALE_FACTOR, &A::vectorScaleFactor),
    B(KX_PB_TA_SHOW_START_POSITION, &A::showStartPosition),
    B(KX_PB_TA_SMOOTH_LINES, &A::smoothLines),
    B(KX_PB_TA_DRAW_3D_PRIMITIVES, &A::draw3DPrimitives),
    I(KX_PI_TA_EMIT_FACTOR, &A::emitFactor),
    F(KX_PF_TA_FEATURE_SIZE, &A::featureSize),
    B(KX_PB_TA_SHOW_HALO, &A::showHalo),
    F(KX_PF_TA_HALO_SIZE, &A::haloSize),
    F(KX_PF_TA_SMOOTH_FACTOR, &A::smoothFactor),
    B(KX_PB_TA_RADIUS_MAPPING, &A::radiusMapping),
    B(KX_PB_TA_SHOW_DIRECTION_TEXTURE, &A::directionTexture),
    I(KX_PI_TA_ARROW_REPEAT_FACTOR, &A::arrowRepeatFactor),
    B(KX_PB_TA_RELATIVE_FEATURE_SIZE, &A::relativeFeatureSize),
    F(KX_PF_TA_COMET_LENGTH, &A::cometLength),
    F(KX_PF_TA_COMET_MIN_WIDTH, &A::cometMinWidth),
    F(KX_PF_TA_COMET_MAX_WIDTH, &A::cometMaxWidth),
    F(KX_PF_TA_RIBBON_REL_WIDTH, &A::ribbonRelativeWidth),
    F(KX_PF_TA_RIBBON_REL_THICKNESS, &A::ribbonRelativeThickness),
};

}  // namespace kxptattr

KxParticleTraceAttributes::KxParticleTraceAttributes() = default;

float KxParticleTraceAttributes::GetFeatureRadius(float modelExtent) const
{
  // With featureSize 2 and an extent of 100 the relative radius is 2 * 100 * 0.006 = 1.2; the
  // absolute one is 2 for every extent.
  return relativeFeatureSize ? featureSize * modelExtent * kxptattr::kRelativeRadius : featureSize;
}

bool KxParticleTraceAttributes::GetProperties(KxPropertyGroupAPI* group, int frameSetID,
                                              int traceID) const
{
  if (!group) return false;
  group->SetClass(KX_CT_PARTICLE_TRACE_ATTRIBUTES);
  group->SetObjectID(0, frameSetID);
  group->SetObjectID(1, traceID);
  for (const kxptattr::Field& field : kxptattr::kFields) {
    switch (field.type) {
      case kxptattr::kBool:
        group->SetBool(field.id, this->*field.b, true);
        break;
      case kxptattr::kInt:
        group->SetInt(field.id, this->*field.i, true);
        break;
      case kxptattr::kFloat:
        group->SetFloat(field.id, this->*field.f, true);
        break;
      case kxptattr::kColor:
        group->SetColor3ub(field.id, this->*field.c, true);
        break;
    }
  }
  return true;
}

bool KxParticleTraceAttributes::SetProperties(const KxPropertyGroup* group)
{
  // A null group ends the loop before its first step: nothing changes and the answer is still
  // true.
  for (int k = 0; group && k < group->GetNumProperties(); k++) {
    const KxPropertyValue* value = group->GetPropertyByIndex(k);
    if (!value) continue;
    for (const kxptattr::Field& field : kxptattr::kFields) {
      // An ID without a row runs through the whole table and is ignored. Attributes that the group
      // does not carry keep their values.
      if (field.id != value->GetID()) continue;
      switch (field.type) {
        case kxptattr::kBool:
          // Only 1 switches the attribute on; any other number reads as off.
          this->*field.b = value->GetBool() == 1;
          break;
        case kxptattr::kInt:
          this->*field.i = value->GetInt();
          break;
        case kxptattr::kFloat:
          this->*field.f = value->GetFloat();
          break;
        case kxptattr::kColor:
          this->*field.c = value->GetColor3ub();
          break;
      }
      // Leaves the table search, not the outer loop: this value has found its row and the next one
      // follows.
      break;
    }
  }
  return true;
}
