/*
 * Keeps the display settings of a scalar result and cuts contour lines out of a face set. The
 * setters store a value and report whether it changed. ComputeContourLineSegments fans polygons
 * into triangles and tests these against each contour level, and kxss_TriangleSegment finds the
 * two end points. Levels come from the legend range and the stored count, or from the legend's own
 * levels when the count is negative.
 */
#include "KxScalarSettings.h"

#include "KxArray.h"
#include "KxColorLegend.h"
#include "KxMath.h"
#include "KxPartIFS.h"

KxScalarSettings::KxScalarSettings()
{
  SetClassName("KxScalarSettings");
}

KxScalarSettings::~KxScalarSettings() = default;

bool KxScalarSettings::SetFilter(bool on)
{
  // Written even when the filter itself stays the same: SetFilter(true) with the filter on and the
  // mark off brings the mark back, yet returns false.
  m_bShowFilterRange = on;
  return StoreChanged(m_bFilter, on);
}

bool KxScalarSettings::SetShowFilterRange(bool on)
{
  if (on == m_bShowFilterRange) return false;
  m_bShowFilterRange = on;
  return true;
}

bool KxScalarSettings::SetInvertedFiltering(bool on)
{
  if (on == m_bInvertedFiltering) return false;
  m_bInvertedFiltering = on;
  return true;
}

bool KxScalarSettings::SetVisibleRange(float min, float max)
{
  if (KxFloatEqual(min, m_visibleRange.min) && KxFloatEqual(max, m_visibleRange.max)) return false;
  m_visibleRange.Set(min, max);
  return true;
}

namespace {

// Values without a result (the undefined marker above 2.99e38, or not a number).
bool kxss_Undefined(float v)
{
  // Written as a negated range test because comparisons with NaN are false, so NaN comes out as
  // undefined too.
  return !(v <= 2.99e38f && v >= -2.99e38f);
}

// One triangle against one level: a whole edge when the crossed edge is flat at the
// level, else the two points where the level crosses the edges. The crossing test is
// half open (lo <= v < hi) so that a level through a vertex is counted on one edge only.
bool kxss_TriangleSegment(const KxVector* p, const float* value, float level, KxVector* out)
{
  int found = 0;
  for (int e = 0; e < 3; e++) {
    const int f = e == 2 ? 0 : e + 1;
    const float a = value[e], b = value[f];
    const float lo = a < b ? a : b, hi = a < b ? b : a;
    // With corner values 0, 1, 2 and level 1, edge 0-1 fails (1 < 1), edge 1-2 gives its first
    // corner, and edge 2-0 gives its midpoint, (1 - 2) / (0 - 2) = 0.5.
    if (!(lo <= level && level < hi)) continue;
    // Returning here also keeps the division below away from a difference close to zero.
    if (KxFloatEqual(lo, hi)) {
      out[0] = p[e];
      out[1] = p[f];
      return true;
    }
    if (found < 2) out[found++] = p[e] + (p[f] - p[e]) * ((level - a) / (b - a));
  }
  return found == 2;
}

}  // namespace

bool KxScalarSettings::ComputeContourLineSegments(
    const KxColorLegend& legend, const KxPartIFS& partIFS, const KxVectorArray& coordinates,
    const KxFloatArray& vertexValues, KxVectorArray& outVertices, KxFloatArray& outValues,
    const unsigned char* polygonFlags, unsigned char flagMask) const
{
  const int numPolygons = partIFS.GetNumPolygons();
  if (numPolygons <= 0) return true;
  outVertices.Free();
  outValues.Free();
  // A starting size, not a limit: a quad makes two triangles, and with 17 levels these can give up
  // to 34 segments.
  if (!outVertices.Alloc(2 * numPolygons) || !outValues.Alloc(numPolygons)) {
    outVertices.Free();
    outValues.Free();
    return false;
  }
  int numLevels = m_iNumContourLevels;
  const bool legendLevels = numLevels < 0 && legend.GetLevelMode() == KxColorLegend::MODE_LEVELS &&
                            legend.GetNumLevels() > 1;
  // The last level's top gets no contour, so five legend levels give four.
  if (legendLevels) numLevels = legend.GetNumLevels() - 1;
  if (numLevels < 1) return false;
  const KxFloatRange range = legend.GetRange();
  // Levels start at the range minimum and stop one step short of the maximum: 0 to 10 with five
  // levels gives 0, 2, 4, 6 and 8.
  const float step = (range.max - range.min) / float(numLevels);

  const KxIntArray* connects = partIFS.GetConnects();
  const int numConnects = connects ? connects->GetCount() : 0;
  const int numCoordinates = coordinates.GetCount();
  bool ok = true;
  for (int polygon = 0; polygon < numPolygons && ok; polygon++) {
    if (polygonFlags && (polygonFlags[polygon] & flagMask)) continue;
    const int m = partIFS.GetPolygonNodeCount(polygon);
    const int start = partIFS.GetPolygonStart(polygon);
    if (m < 3 || start < 0 || start + m > numConnects || start + m > vertexValues.GetCount())
      continue;
    // Fans out from the first corner: a quad gives corners 0, 1, 2 and then 0, 2, 3.
    for (int t = 1; t + 1 < m && ok; t++) {
      const int corner[3] = {start, start + t, start + t + 1};
      KxVector p[3];
      float value[3];
      bool usable = true;
      for (int k = 0; k < 3 && usable; k++) {
        // Values are indexed by position in the connectivity, coordinates by the node number found
        // there. A bad node or undefined value drops this triangle only.
        const int node = (*connects)[corner[k]];
        value[k] = vertexValues[corner[k]];
        usable = node >= 0 && node < numCoordinates && !kxss_Undefined(value[k]);
        if (usable) p[k] = coordinates[node];
      }
      if (!usable) continue;
      float tmin = value[0], tmax = value[0];
      for (int k = 1; k < 3; k++) {
        if (value[k] < tmin) tmin = value[k];
        if (value[k] > tmax) tmax = value[k];
      }
      for (int i = 0; i < numLevels; i++) {
        float level = range.min + float(i) * step;
        float colorValue = level;
        if (legendLevels && i < legend.GetNumLevels()) {
          // For a legend level from 2 to 4 the contour lies at 4 and its colour value is 2 + 0.99
          // * 2 = 3.98.
          const KxFloatRange& r = legend.GetLevel(i).GetRange();
          level = r.max;
          // Just inside the level, so the segment takes the colour of the level it tops.
          colorValue = r.min + 0.99f * (r.max - r.min);
        }
        if (!(tmin <= level && level <= tmax)) continue;
        KxVector segment[2];
        // A level that only touches the triangle's highest corner passes the range test above but
        // crosses no edge, so it adds nothing.
        if (!kxss_TriangleSegment(p, value, level, segment)) continue;
        ok =
            outVertices.Add(segment[0]) && outVertices.Add(segment[1]) && outValues.Add(colorValue);
      }
    }
  }
  if (!ok) {
    outVertices.Free();
    outValues.Free();
    return false;
  }
  outVertices.Resize(-1);
  outValues.Resize(-1);
  return true;
}
