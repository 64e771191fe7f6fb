#pragma once
// The computed form of one particle trace in one frame: the copy of the definition it was
// computed from, the points the particle passed (from the backward end to the forward
// end) with their times and the values mapped onto them, and optionally the tessellated
// tube or ribbon geometry drawn with 3D primitives.
#include "KxArray.h"                 // the positions are held by value
#include "KxDisplayItem.h"           // base class
#include "KxParticleTraceManager.h"  // the definition copy is held by value
#include "KxRange.h"                 // the time range is held by value

class KxColorLegend;
class KxDisplayParticleTraceGeometry;
class KxParticleTraceAttributes;
class KxParticleTraceDrawInfo;
class KxVectorSettings;

class KxDisplayParticleTrace : public KxDisplayItem {
 public:
  KxDisplayParticleTrace();
  ~KxDisplayParticleTrace() override;

  // Creates the optional arrays whose flag is set and, for a capacity > 0, reserves that
  // many points in the positions and every existing optional array. On allocation
  // failure the trace is Reset and false returned.
  bool Configure(bool times, bool scalars, bool vectors, bool orientations, int capacity);
  // Appends the position and, to every existing optional array, an undefined entry. Its
  // index, or -1 with nothing appended.
  int AddPoint(const KxVector& position);

  // Per point; no index checks.
  void SetPosition(int i, const KxVector& p) { m_aPositions[i] = p; }
  // Keeps the time range: recomputed when the point held an extreme, else widened.
  void SetTime(int i, float t);
  void SetMapScalar(int i, float s) { (*m_pScalars)[i] = s; }
  void SetMapVector(int i, const KxVector& v) { (*m_pVectors)[i] = v; }
  void SetOrientation(int i, const KxVector& v) { (*m_pOrientations)[i] = v; }
  int GetNumPoints() const { return m_aPositions.GetCount(); }
  const KxVector& GetPosition(int i) const { return m_aPositions[i]; }
  // The time of point i, undefined without times.
  float GetTime(int i) const;
  float GetMapScalar(int i) const;
  KxVector GetMapVector(int i) const;
  KxVector GetOrientation(int i) const;
  // The last point's time; 0 without times or points.
  float GetLastTime() const;
  // Never null.
  const KxVectorArray* GetPositions() const { return &m_aPositions; }
  // Null when the trace has none.
  const KxFloatArray* GetTimeArray() const { return m_pTimes; }
  const KxFloatArray* GetMapScalarArray() const { return m_pScalars; }
  const KxVectorArray* GetMapVectorArray() const { return m_pVectors; }
  const KxVectorArray* GetOrientationArray() const { return m_pOrientations; }
  const KxUshortArray* GetFringeIndices() const { return m_pFringeIndices; }
  const KxFloatRangeID& GetTimeRange() const { return m_timeRange; }
  // The scale of the part's mapped vector result at the last computation.
  float GetVectorScale() const { return m_fVectorScale; }
  void SetVectorScale(float scale) { m_fVectorScale = scale; }

  // The definition the points were computed from.
  int GetID() const { return m_settings.GetID(); }
  bool HasID(int id) const { return m_settings.GetID() == id; }
  const KxParticleTraceSettings& GetSettings() const { return m_settings; }
  KxParticleTraceSettings& GetSettings() { return m_settings; }
  // Copies the definition (method cloned or shared) and remembers its ID and counter.
  bool SetSettings(const KxParticleTraceSettings& settings, bool cloneMethod);

  // Copies; false (the trace unchanged) when memory runs out; the array setters create
  // the optional array when absent.
  bool SetPositions(const KxVectorArray& positions);
  bool SetTimeArray(const KxFloatArray& times);
  bool SetMapScalarArray(const KxFloatArray& scalars);
  bool SetMapVectorArray(const KxVectorArray& vectors);
  // For traces read from a file or a server: copies the positions and copies (or, for
  // null, removes) the times, scalars and vectors; new scalars drop the fringe indices;
  // the time range is recomputed. False, the trace unchanged, when an optional array's
  // count differs from the number of positions or memory runs out.
  bool Set(const KxVectorArray* positions, const KxFloatArray* times, const KxFloatArray* scalars,
           const KxVectorArray* vectors);

  // Over all times; false without times or when no time is defined.
  bool UpdateTimeRange();
  // The point whose time equals t (tolerant), else the last point before t; -1 when t
  // lies before the first or after the last time, or without times.
  int FindPointAtTime(float t) const;
  // Only for the definition's mapped scalar (vector) key with values present: the range
  // of the scalars (vector lengths) with the indices of their extremes.
  bool GetScalarRange(const KxResultID& id, KxFloatRangeID* range) const;
  bool GetVectorLengthRange(const KxResultID& id, KxFloatRangeID* range) const;
  // Legend index per scalar (the fringe indices); without scalars the indices are
  // dropped (true). False when memory runs out.
  bool ComputeFringeIndices(const KxColorLegend& legend);

  // Whether the tessellated geometry must be (re)built or dropped for these attributes.
  bool NeedsTessellation(const KxParticleTraceAttributes& attributes, float modelExtent) const;
  KxDisplayParticleTraceGeometry* GetGeometry() const { return m_pGeometry; }
  // With 3D primitives and a style other than points: (re)builds the tube or ribbon
  // geometry for the feature radius of the attributes and the model extent (legend and
  // reference direction may be null); otherwise drops it. A build that runs out of memory
  // drops the geometry (the trace is then drawn without it) and still gives true; false
  // only when the geometry object itself cannot be made.
  bool ComputeTessellatedGeometry(const KxParticleTraceAttributes& attributes, float modelExtent,
                                  const KxColorLegend* legend, const KxVector* reference);

  // ---- drawing (on the view's render context)
  using KxDisplayItem::Draw;
  using KxDisplayItem::Pick;
  // The seed marker, the particle's current position, the trace in its style, vectors
  // and tail, for the time and frame the draw record names.
  void Draw(KxDrawContext* dc, const KxParticleTraceAttributes& attributes,
            const KxParticleTraceDrawInfo& info);
  void DrawTrace(KxDrawContext* dc, const KxParticleTraceAttributes& attributes,
                 const KxParticleTraceDrawInfo& info, int current);
  // Line strip / points over first..last, by fringe colours when asked and possible.
  void DrawLines(KxDrawContext* dc, int first, int last, bool fringes,
                 const KxColorLegend* legend) const;
  void DrawPoints(KxDrawContext* dc, int first, int last, bool fringes,
                  const KxColorLegend* legend) const;
  void DrawVectors(KxDrawContext* dc, const KxParticleTraceAttributes& attributes, int first,
                   int last, const KxVectorSettings* settings, const KxColorLegend* legend,
                   float modelExtent) const;
  void DrawTail(KxDrawContext* dc, const KxParticleTraceAttributes& attributes, float time,
                int current, const KxColorLegend* legend, const KxVectorSettings* settings,
                float modelExtent) const;
  void DrawEmittedPoints(KxDrawContext* dc, const KxParticleTraceAttributes& attributes,
                         const KxParticleTraceDrawInfo& info, int current) const;
  // ---- shader impostors (need GLSL on the draw context)
  // Chooses the program for the trace's style with 3D primitives (1 cylinder, 2 sphere,
  // 4 comet) and the variant of its attributes and legend, assembles it once per context
  // (one that failed is not tried again), starts it, ending every other trace program in
  // use, and sets its uniforms and the direction texture. False for other styles, when the
  // program cannot be assembled or the texture object cannot be made.
  bool SetupShaderProgram(KxDrawContext* dc, const KxParticleTraceAttributes& attributes,
                          const KxColorLegend* legend, int* programID);
  // The impostor passes; each sets its program up first and answers false, having drawn
  // nothing, when that fails (the caller then draws the fixed-function form).
  bool DrawCylinders(KxDrawContext* dc, const KxParticleTraceAttributes& attributes,
                     const KxParticleTraceDrawInfo& info, int current);
  bool DrawSpheres(KxDrawContext* dc, const KxParticleTraceAttributes& attributes,
                   const KxParticleTraceDrawInfo& info, int current);
  bool DrawComets(KxDrawContext* dc, const KxParticleTraceAttributes& attributes,
                  const KxParticleTraceDrawInfo& info, int current);

  // The first segment (up to the current point of an incremental trace) whose cylinder of
  // the feature radius the ray meets: one item of type 99 with the segment index, the hit
  // point and the ray parameter. False when none is hit.
  bool Pick(const KxParticleTraceAttributes& attributes, float modelExtent,
            const KxRaySpecification& ray, int current, KxPickResult* result) const;

 private:
  // Clamps a draw range to the points; the fringe codes to colour by, or null when not
  // asked for or when there is not one per point.
  const unsigned short* ClampDrawRange(int* first, int* last, bool fringes,
                                       const KxColorLegend* legend) const;

 public:
  // Shrinks every array to its count.
  virtual void Compact();
  // Empties every array and the time range, keeps the arrays.
  virtual void Clear();
  // Clear, then deletes every optional array and the geometry.
  virtual void Reset();

 protected:
  // The tessellated geometry is built by the drawing code; it replaces (and deletes) the
  // held one. Null deletes it.
  void SetGeometry(KxDisplayParticleTraceGeometry* geometry);

 private:
  KxParticleTraceSettings m_settings;
  KxVectorArray m_aPositions;
  KxFloatArray* m_pTimes = nullptr;
  KxFloatArray* m_pScalars = nullptr;
  KxVectorArray* m_pVectors = nullptr;
  KxVectorArray* m_pOrientations = nullptr;
  float m_fVectorScale = 1.0f;
  KxUshortArray* m_pFringeIndices = nullptr;
  KxFloatRangeID m_timeRange;
  KxDisplayParticleTraceGeometry* m_pGeometry = nullptr;
};
