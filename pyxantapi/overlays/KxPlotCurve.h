// One curve of a 2D plot: x and y values with optional texts per point, the ranges of
// the values (with the indices of the points that give them) and the drawing style.
#ifndef KXPLOTCURVE_H
#define KXPLOTCURVE_H

#include "KxArray.h"
#include "KxObject.h"
#include "KxRange.h"
#include "KxString.h"

class KxDrawContext;
class KxPropertyGroup;
class KxPropertyGroupAPI;

class KxPlotCurve : public KxObject {
 public:
  KxPlotCurve();
  KxPlotCurve(const KxPlotCurve& other);
  KxPlotCurve& operator=(const KxPlotCurve&) = delete;
  ~KxPlotCurve() override;

  int GetID() const { return m_id; }
  void SetID(int id) { m_id = id; }
  const KxString& GetName() const { return m_name; }
  void SetName(const KxString& name) { m_name = name; }
  const KxString& GetAlternativeName() const { return m_alternativeName; }
  void SetAlternativeName(const KxString& name) { m_alternativeName = name; }

  // Appends and widens both ranges; the new number of points, or -1 when the arrays
  // cannot grow (nothing is appended then).
  int AddPoint(float x, float y);
  int AddPoint(float x, float y, const KxString& text);
  // Overwrites one point and recomputes the ranges; false for an index out of range.
  bool SetPoint(int index, float x, float y);
  bool SetPoints(int count, const float* x, const float* y);
  bool SetPoints(const KxFloatArray& x, const KxFloatArray& y);
  // False (x, y untouched) for an index out of range.
  bool GetPoint(int index, float* x, float* y) const;
  int GetNumPoints() const { return m_y.GetCount(); }
  // Cuts the points (and the texts when asked) down to n; never grows them and leaves
  // the ranges as they are.
  void SetNumPoints(int n, bool texts);
  void ClearPoints();
  const KxFloatArray& GetXValues() const { return m_x; }
  const KxFloatArray& GetYValues() const { return m_y; }
  // The texts array grows to the index as needed.
  bool SetPointText(int index, const KxString& text);
  // Empty for a point without text.
  KxString GetPointText(int index) const;
  int GetNumPointTexts() const { return m_texts.GetCount(); }

  const KxFloatRangeID& GetXRange() const { return m_xRange; }
  const KxFloatRangeID& GetYRange() const { return m_yRange; }
  void RecomputeRanges();

  int GetLineWidth() const { return m_lineWidth; }
  void SetLineWidth(int width) { m_lineWidth = width; }
  int GetLineStipple() const { return m_lineStipple; }
  void SetLineStipple(int index) { m_lineStipple = index; }
  const unsigned char* GetLineColor() const { return m_lineColor; }
  void SetLineColor(const unsigned char* rgb);
  int GetMarkerType() const { return m_markerType; }
  void SetMarkerType(int type) { m_markerType = type; }
  int GetMarkerSize() const { return m_markerSize; }
  void SetMarkerSize(int size) { m_markerSize = size; }
  const unsigned char* GetMarkerColor() const { return m_markerColor; }
  void SetMarkerColor(const unsigned char* rgb);
  void GetMarker(int* type, int* size, unsigned char* rgb) const;
  bool GetShowPointTexts() const { return m_showPointTexts; }
  void SetShowPointTexts(bool on) { m_showPointTexts = on; }
  const unsigned char* GetPointTextColor() const { return m_pointTextColor; }
  void SetPointTextColor(const unsigned char* rgb);
  // False for a null curve.
  static bool IsInLegend(const KxPlotCurve* curve) { return curve && curve->m_inLegend; }
  void SetInLegend(bool on) { m_inLegend = on; }
  int GetPointStep() const { return m_pointStep; }
  void SetPointStep(int step) { m_pointStep = step; }
  int GetStyleCode(int which) const { return which >= 0 && which < 3 ? m_styleCodes[which] : 0; }
  void SetStyleCode(int which, int code)
  {
    if (which >= 0 && which < 3) m_styleCodes[which] = code;
  }

  // The curve's settings group (class 126, object IDs view, plot and curve ID): name, line
  // colour, marker type and colour; the data references are written as -1.
  bool GetPropertyGroup(KxPropertyGroupAPI* group, int viewID, int plotID) const;
  bool ApplyPropertyGroup(const KxPropertyGroup& group);

  // A line strip through every point-step-th point in the plot's data coordinates, then
  // the point texts; both in the contrast colour against `background`.
  virtual void Draw(KxDrawContext* dc, const unsigned char* background);

 private:
  int m_id = -1;
  KxString m_name;
  KxString m_alternativeName;
  bool m_showPointTexts = true;
  unsigned char m_pointTextColor[3] = {255, 255, 255};
  KxFloatArray m_x;
  KxFloatArray m_y;
  KxStringArray m_texts;
  int m_styleCodes[3] = {0, 0, 0};
  KxFloatRangeID m_xRange;
  KxFloatRangeID m_yRange;
  int m_lineWidth = 1;
  int m_lineStipple = 0;
  unsigned char m_lineColor[3] = {254, 254, 254};
  int m_markerType = 0;
  int m_markerSize = 7;
  unsigned char m_markerColor[3] = {254, 254, 254};
  bool m_inLegend = true;
  int m_pointStep = 1;
};

#endif
