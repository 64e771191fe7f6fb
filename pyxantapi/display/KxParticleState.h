#pragma once
// KxParticleState: one point of a particle trace while it is integrated through the
// elements of a frame's parts: where the particle is, the trace time there, why the
// trace stopped, which results it follows and maps, and the values mapped at the
// position. A plain value record: the frame, the part's stepping routine and the
// integration methods copy it whole and read and write its members directly. None of
// the operations checks its arguments.
#include "KxIntPair.h"  // result keys held by value
#include "KxVector.h"   // positions held by value

class KxParticleTraceSettings;

// Values of m_iStatus. Every value other than moving ends the steps within the current
// part; only a particle that left the part is looked for in another one.
enum KxParticleStatus {
  KX_PARTICLE_STATUS_MOVING = 0,
  // Left the part through a boundary face (no neighbouring element).
  KX_PARTICLE_STATUS_LEFT_PART = 1,
  // No other part continues the trace (set by the frame).
  KX_PARTICLE_STATUS_LEFT_MODEL = 2,
  // Zero velocity, no movement, or a particle that cannot run this way.
  KX_PARTICLE_STATUS_STOPPED = 3,
  // No way forward in the mesh: no continuation element, no exit face, no step length.
  KX_PARTICLE_STATUS_ELEMENT_NOT_FOUND = 4
};

class KxParticleState {
 public:
  // Vectors undefined (every component the largest float), time and scalar value
  // undefined, status moving, result keys (-1, -1), indices -1.
  KxParticleState();

  // The trace's start point and its three result keys (followed vector field, mapped
  // scalar, mapped vector); every other member keeps its value. Defined with the trace
  // settings, above the display parts.
  void InitFromSettings(const KxParticleTraceSettings& trace);
  void SetLocation(int partIndex, int elementIndex, int faceIndex)
  {
    m_iPartIndex = partIndex;
    m_iElementIndex = elementIndex;
    m_iFaceIndex = faceIndex;
  }
  void SetTimeAndStatus(float time, int status)
  {
    m_fTime = time;
    m_iStatus = status;
  }

  KxVector m_vPosition;
  float m_fTime;
  int m_iStatus = KX_PARTICLE_STATUS_MOVING;
  // The vector result the particle follows.
  KxIntCoord2D m_velocityResultID;
  KxIntCoord2D m_scalarResultID;
  KxIntCoord2D m_vectorResultID;
  int m_iPartIndex = -1;
  int m_iElementIndex = -1;
  // -1 inside the element.
  int m_iFaceIndex = -1;
  // The particle's own velocity (particles with mass only).
  KxVector m_vVelocity;
  float m_fScalarValue;
  KxVector m_vVectorValue;
  // A reference direction for the trace's tube at this point; undefined unless set.
  KxVector m_vOrientation;
};
