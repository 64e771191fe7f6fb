#pragma once
// KxCutPlaneGrid: a regular grid of sample points laid in a cut plane. The array's
// elements are the world positions of the points; point (i, j) has the index j * ni + i
// in every array. Each point has a flag byte (1 when it lies on the slice and carries
// values) and, when the grid has them, a scalar and a vector. Owned by its displayed cut
// plane.
#include "KxArray.h"  // base class and the per-point arrays

class KxColorLegend;
class KxCutPlanePartAttributes;
class KxDrawContext;
class KxScalarSettings;
class KxVectorSettings;
class KxViewSettings;

class KxCutPlaneGrid : public KxVectorArray {
 public:
  // The most points a grid may have.
  static const int kMaxPoints = 1 << 24;

  // ni x nj points, every position and vector undefined (all components the largest
  // float), every scalar the largest float, every flag 0. A size that is not positive or
  // beyond kMaxPoints, or memory that cannot be had, leaves the grid without points (an
  // optional array that cannot be had is left out).
  KxCutPlaneGrid(int ni, int nj, bool withScalars, bool withVectors);
  ~KxCutPlaneGrid() override;
  KxCutPlaneGrid(const KxCutPlaneGrid&) = delete;
  KxCutPlaneGrid& operator=(const KxCutPlaneGrid&) = delete;

  int GetNI() const { return m_iNI; }
  int GetNJ() const { return m_iNJ; }
  int GetNumPoints() const { return GetCount(); }
  // Null when the grid has none.
  KxFloatArray* GetScalars() const { return m_pScalars; }
  KxVectorArray* GetVectors() const { return m_pVectors; }
  KxUbyteArray& GetFlags() { return m_aFlags; }
  const KxUbyteArray& GetFlags() const { return m_aFlags; }
  // A grid of ni x nj points with exactly these optional arrays takes back the values of
  // a new one (flags 0, scalars the largest float, vectors undefined) and keeps its
  // positions, and true comes back; any other grid is left as it is.
  bool ResetValuesIfShaped(int ni, int nj, bool withScalars, bool withVectors);

  // The lines, vectors and labels the cut plane's attributes switch on, in that order.
  // Settings, legend may be null; `scale` is the vector scale when it is not automatic.
  void Draw(KxDrawContext* dc, const KxViewSettings* settings, bool navigating,
            const KxCutPlanePartAttributes& attributes, const KxVectorSettings* vectorSettings,
            const KxScalarSettings* scalarSettings, const KxColorLegend* legend, float scale);
  // Segments between neighbouring valid points in the view's mesh colour, lifted towards
  // the viewer by the mesh factor; one batch, or one at a time when the view asks.
  void DrawLines(KxDrawContext* dc, const KxViewSettings* settings,
                 const KxCutPlanePartAttributes& attributes);
  // The vector of every valid point through the context's grid vector drawer, set from
  // the vector settings; coloured by the legend in colour mode 1.
  void DrawVectors(KxDrawContext* dc, const KxViewSettings* settings,
                   const KxCutPlanePartAttributes& attributes,
                   const KxVectorSettings* vectorSettings, const KxColorLegend* legend,
                   float scale);
  // The value of every valid point with a defined scalar that passes the filter, lifted by
  // the vector-and-label factor; in legend colours with numeric fringe colours.
  void DrawLabels(KxDrawContext* dc, const KxViewSettings* settings,
                  const KxCutPlanePartAttributes& attributes,
                  const KxScalarSettings* scalarSettings, const KxColorLegend* legend);

 private:
  KxFloatArray* m_pScalars = nullptr;
  KxVectorArray* m_pVectors = nullptr;
  KxUbyteArray m_aFlags;
  int m_iNI = 0;
  int m_iNJ = 0;
};
