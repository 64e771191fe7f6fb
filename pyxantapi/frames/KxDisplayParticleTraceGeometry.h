#pragma once
// The solid form of a particle trace drawn with 3D primitives: a closed tube of quads
// around the polyline (lines) or a flat band (ribbons), with smooth normals, rings
// stretched at bends so the tube keeps its width, optional fringe texture coordinates and
// flat end caps. Built once per computation; any prefix of the trace can be drawn from it
// without rebuilding, which an animated (incremental) trace needs.
#include "KxArray.h"   // the arrays are held by value
#include "KxRange.h"   // the draw record holds a time range
#include "KxVector.h"  // ring builders take vectors by value

class KxColorLegend;
class KxDrawContext;
class KxParticleTraceAttributes;
class KxVectorSettings;

// What the frame set hands a displayed trace for one draw: the animation's time and step,
// the frame's place, the legend and vector settings of the mapped results.
class KxParticleTraceDrawInfo {
 public:
  float currentTime = 0.0f;
  // The frame drawn is the frame set's current frame.
  bool isCurrentFrame = true;
  bool cylinderImpostors = false;
  int numSteps = 0;
  int currentStep = -1;
  // The union of the time ranges of the current frame's displayed traces.
  KxFloatRange timeRange{0.0f, 0.0f};
  bool particleAnimation = false;
  int cycleCount = 0;
  // Not owned; null without a mapped scalar / vector result.
  const KxColorLegend* legend = nullptr;
  const KxVectorSettings* vectorSettings = nullptr;
  // The length feature sizes are relative to (the frame set's model size).
  float modelExtent = 0.0f;
};

class KxDisplayParticleTraceGeometry {
 public:
  KxDisplayParticleTraceGeometry() = default;
  ~KxDisplayParticleTraceGeometry();
  KxDisplayParticleTraceGeometry(const KxDisplayParticleTraceGeometry&) = delete;
  KxDisplayParticleTraceGeometry& operator=(const KxDisplayParticleTraceGeometry&) = delete;

  // Rebuilds from the trace points. orientations (per point, undefined entries ignored),
  // fringeCodes (one legend code per point, with legend) and reference (the first ring's
  // reference direction) may be null. Fewer than two points leave it empty: true. False,
  // after an allocation report and with the geometry emptied, when memory ran out.
  bool Create(const KxParticleTraceAttributes& attributes, float radius,
              const KxVectorArray& positions, const KxVectorArray* orientations,
              const KxColorLegend* legend, const unsigned short* fringeCodes,
              const KxVector* reference);
  // The quads of the segments between the points first and last, and both end caps.
  // Nothing when last - first < 1 or a point lies outside the built range.
  void Draw(KxDrawContext* dc, int first, int last, const unsigned char* color, bool fringes,
            const KxColorLegend* legend) const;
  // Empties every array; the texture coordinates go.
  void Free();

  // n vertices and normals of a tube ring at center: reference direction u, previous
  // tangent a, current tangent b, radius R. The ring is stretched along the bending plane
  // by 1 / cos(bend / 2), the bend limited to 60 degrees.
  static void ComputeTubeRing(const KxVector& center, KxVector u, const KxVector& a,
                              const KxVector& b, int n, float radius, KxVector* vertices,
                              KxVector* normals);
  // The 8 vertices (4 flat sides, 2 per side) of a ribbon section of width w and
  // thickness t, broad sides facing +-(m x u) with m the tangent bisector.
  static void ComputeRibbonSection(const KxVector& center, const KxVector& u, const KxVector& a,
                                   const KxVector& b, float width, float thickness,
                                   KxVector* vertices, KxVector* normals);

  int GetQuadCount() const { return m_aiQuadIndices.GetCount() / 4; }
  int GetMemorySize() const;
  int GetDrawStyle() const { return int(m_uiDrawStyle); }
  float GetRadius() const { return m_fRadius; }
  int GetRingSize() const { return int(m_uiRingSize); }
  int GetQuadsPerSegment() const { return m_iQuadsPerSegment; }
  const KxVectorArray& GetVertices() const { return m_aVertices; }
  const KxVectorArray& GetNormals() const { return m_aNormals; }
  const KxIntArray& GetQuadIndices() const { return m_aiQuadIndices; }
  // Per point: the first vertex of its ring; the number of quad indices written up to and
  // including it, less one.
  const KxIntArray& GetFirstVertices() const { return m_aiFirstVertex; }
  const KxIntArray& GetLastIndices() const { return m_aiLastIndex; }
  const KxFloatArray* GetTexCoords() const { return m_pTexCoords; }

 private:
  void DrawCap(int point, int neighbour, bool reversed) const;

  unsigned int m_uiRingSize = 0;
  int m_iQuadsPerSegment = 0;
  KxVectorArray m_aVertices;
  KxVectorArray m_aNormals;
  KxIntArray m_aiLastIndex;
  KxIntArray m_aiFirstVertex;
  KxFloatArray* m_pTexCoords = nullptr;
  KxIntArray m_aiQuadIndices;
  unsigned int m_uiDrawStyle = 1;
  float m_fRadius = 3.4028235e38f;
};
