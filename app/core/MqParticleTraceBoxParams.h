#pragma once
// The seeding box of a box particle trace: an oriented box (centre, three axis directions,
// three edge lengths) and the number of seed particles along each axis. The axes are
// taken as given: nothing normalises them or makes them orthogonal.
#include "KxVector.h"  // axes and centre are held by value

class MqParticleTraceBoxParams {
 public:
  MqParticleTraceBoxParams();
  MqParticleTraceBoxParams(const MqParticleTraceBoxParams& other) = default;
  MqParticleTraceBoxParams& operator=(const MqParticleTraceBoxParams& other) = default;
  virtual ~MqParticleTraceBoxParams();

  // Sizes compare tolerantly (KxFloatEqual), counts, vectors and flags exactly.
  bool operator==(const MqParticleTraceBoxParams& other) const;
  bool operator!=(const MqParticleTraceBoxParams& other) const { return !(*this == other); }

  // The number of seeds the box asks for, without overflow (counts below 1 give 0).
  long long GetNumSeeds() const;

  float m_fSizeX = 1.0f;
  float m_fSizeY = 1.0f;
  float m_fSizeZ = 1.0f;
  int m_iNumParticlesX = 1;
  int m_iNumParticlesY = 1;
  int m_iNumParticlesZ = 1;
  KxVector m_vOrientationX{1.0f, 0.0f, 0.0f};
  KxVector m_vOrientationY{0.0f, 1.0f, 0.0f};
  KxVector m_vOrientationZ{0.0f, 0.0f, 1.0f};
  KxVector m_vCenter{0.0f, 0.0f, 0.0f};
  // The particles are recalculated while the box is dragged in the view.
  bool m_bRealTime = false;
  // Seeds may lie on the box faces (the grid spans the box) instead of in cell centres.
  bool m_bParticlesOnEdge = true;
};
