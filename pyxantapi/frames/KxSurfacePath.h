// A line over the surface of a case's display parts through an ordered list of way points
// (selected nodes, polygons, elements, element nodes or picked points). Between two way
// points the path follows the straight line toward the next one as it lies on the surface:
// two traversers walk toward each other from both ends, and their point lists become the
// path's segments. The path can be resampled at equal distances.
#ifndef KXSURFACEPATH_H
#define KXSURFACEPATH_H

#include <memory>  // the segments are owned
#include <vector>  // way points and segments

#include "KxArray.h"              // path points held by value
#include "KxError.h"              // base class
#include "KxSelection.h"          // way points are held as copies
#include "KxSurfacePathPoints.h"  // samples held by value

class KxDataInterface;
class KxFEMQueryItemArray;
class KxFEMQuerySpec;
class KxFrameSet;
class KxIFSTraverser;
class KxPart;

// Codes the path records (texts of the registered user error-text handler).
constexpr int KX_ERR_SURFACE_PATH_FAILED = 97000;           // both walks failed differently
constexpr int KX_ERR_SURFACE_PATH_CONSTRUCTION = 97001;     // a walk found no polygon at a node
constexpr int KX_ERR_SURFACE_PATH_TOO_FEW = 97004;          // fewer than two way points
constexpr int KX_ERR_SURFACE_PATH_UNSUITABLE = 97005;       // way points of an unusable kind
constexpr int KX_ERR_SURFACE_PATH_NO_CONNECTIVITY = 97006;  // element nodes without elements
constexpr int KX_ERR_SURFACE_PATH_GAP = 97007;              // the two walks end too far apart

class KxSurfacePath : public KxErrorBase {
 public:
  KxSurfacePath();
  ~KxSurfacePath() override;
  KxSurfacePath(const KxSurfacePath&) = delete;
  KxSurfacePath& operator=(const KxSurfacePath&) = delete;

  // Back to the defaults: no way points, no segments, no samples.
  void Reset();
  // Stores the frame set (not owned; the owner sets the path up again when it or its frames
  // change) and copies the items as way points. With fewer than two records 97004; a kind
  // other than node, polygon, element, element node and 3D coordinate records 97005. With
  // compute set the path is computed. True only when a path was computed; otherwise the
  // path is left empty (the way points and the kind stay).
  bool SetupFromSelection(KxFrameSet* frameSet, int selectionType,
                          const std::vector<KxSelectItem>& items, bool compute);
  // Computes the segments between consecutive way points, joins them and rebuilds the
  // samples. False with 97000, 97001 or 97007 when a pair of walks fails, 97005 when a way
  // point's part or polygon cannot be found; the segments of earlier pairs then stay until
  // the next set-up.
  bool ComputePath();

  // False when unchanged; otherwise stored, and with a computed set-up the path is set up
  // again from its own way points: that result.
  bool SetUseIntersectionPoints(bool on);
  // False when unchanged; otherwise stored, the samples rebuilt, true.
  bool SetSamplingEnabled(bool on);
  bool SetNumSamples(int n);
  void UpdateSamples();
  void ResampleEquidistant();

  void DeleteSegments();
  // Keeps a traverser with at least one point as the next segment (the path takes it);
  // one without points is deleted. The caller's pointer is cleared either way.
  void AddSegment(KxIFSTraverser*& segment);
  // The display part a way point lies on: the frame's part, or the part of a displayed cut
  // plane or iso-surface of the frame; null when any of them is missing.
  static KxPart* GetItemPart(const KxSelectItem& item, KxFrameSet* frameSet);

  // ---- Values of a scalar result along the path. Each point becomes a weighted set of
  // result items (nodes, elements or element nodes) of its part; the items are asked from
  // the frame set's database in one query per segment and the value is the weighted sum.
  // Appends one distance from the start and one value per path point. False without the
  // database, its interface or the result; with 2002 for results per element surface or
  // element-surface node, 97006 for element-node results of a part without element
  // connectivity; or when a query fails.
  bool InterpolateScalarsOnPath(const KxResultID& key, int stateID, KxFloatArray& distances,
                                KxFloatArray& values);
  // The same at the equidistant samples: empties both arrays and writes one distance (the
  // sample's number times the spacing) and one value per sample, with one query for the
  // whole path. False without samples.
  bool InterpolateScalarsOnSamples(const KxResultID& key, int stateID, KxFloatArray& distances,
                                   KxFloatArray& values);
  // At the samples when sampling is on, else at the path points.
  bool GetScalarsOnPath(const KxResultID& key, int stateID, KxFloatArray& distances,
                        KxFloatArray& values);
  // Asks the interface once for the distinct items (equal when part ID, item index and
  // local node agree) and gives each item its record's first value, the undefined value
  // (largest float) for a record without values. False when the query fails or does not
  // answer every distinct item.
  static bool QueryDatabaseValues(KxDataInterface* source, const KxFEMQueryItemArray& items,
                                  KxFEMQuerySpec& request, KxFloatArray& values);

  // The values of items on a part of a displayed cut plane, iso-surface or cut surface.
  // Node items (kind 1) take the part's own scalar values when it shows the requested
  // result, else those of a temporary part computed like the owning item for that result
  // alone (the result is loaded for the frame's state first); element items (kind 2) are
  // asked from the database; element-node items (kind 3) give no values. The displayed
  // part and its item are never changed. False, with the values as they were and the
  // error recorded, when the frame set has no model list, the result cannot be loaded,
  // the owning item or the model part cannot be found, or the part has no values of the
  // result (1007).
  bool QueryScalarsHelper(KxPart* part, const KxFEMQueryItemArray& items, KxFEMQuerySpec& request,
                          KxFloatArray& values);

  bool GetUseIntersectionPoints() const { return m_bUseIntersectionPoints; }
  bool GetSamplingEnabled() const { return m_bSamplingEnabled; }
  int GetNumSamples() const { return m_iNumSamples; }
  double GetSampleSpacing() const { return m_dSampleSpacing; }
  int GetSelectionType() const { return m_iSelectionType; }
  const std::vector<KxSelectItem>& GetWayPoints() const { return m_wayPoints; }
  const KxVectorArray& GetPathPoints() const { return m_pathPoints; }
  const KxSurfacePathSamples& GetSamples() const { return m_samples; }
  int GetNumSegments() const { return int(m_segments.size()); }
  KxIFSTraverser* GetSegment(int index) const;

 private:
  // Where one end of a pair starts: its part, node, polygon and point.
  struct End {
    KxPart* part = nullptr;
    int node = -1;
    int polygon = -1;
    KxVector point;
  };
  bool GetEnds(const KxSelectItem& a, const KxSelectItem& b, End& ea, End& eb);
  bool GetEnd(const KxSelectItem& item, bool bothHavePolygons, End& out) const;
  void ClearPath();
  // A part computed like the scene-item part shown for the result alone; null in out when
  // the computation gives nothing. False with the error recorded when the result cannot
  // be loaded or the item or model part is missing.
  bool MakeTemporaryPart(const KxPart& part, const KxResultID& key, std::unique_ptr<KxPart>& out);
  // The scalar result's mapping (1 ... 3) and where to ask for it; false (2002 for results
  // on element surfaces) when the path cannot interpolate it.
  bool GetScalarSource(const KxResultID& key, KxDataInterface*& source, int& mapping);

  bool m_bUseIntersectionPoints = false;
  bool m_bSamplingEnabled = false;
  int m_iNumSamples = 100;
  double m_dSampleSpacing = -1.0;
  int m_iSelectionType = 0;
  std::vector<KxSelectItem> m_wayPoints;
  KxVectorArray m_pathPoints;
  KxFrameSet* m_pFrameSet = nullptr;
  KxSurfacePathSamples m_samples;
  std::vector<std::unique_ptr<KxIFSTraverser>> m_segments;
  struct TemporaryParts;
  class TemporaryPartsScope;
  TemporaryParts* m_pTemporaryParts = nullptr;  // set while a plot runs
};

#endif
