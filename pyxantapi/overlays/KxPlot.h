#pragma once
// A 2D plot embedded in a view, and the plot manager that lists every plot of the
// library instance. Views and the manager each hold one reference to a plot.
//
// A plot lays itself out inside its rectangle (tick texts, axis titles, title, legend,
// each given up when it would leave the frame too little room), and catches up lazily:
// axis changes mark the axes, data and placement changes mark the layout, and Draw
// recomputes what is marked.
#include "KxObject.h"
#include "KxOTemplateArray.h"
#include "KxPlotAxis.h"
#include "KxPlotCurve.h"
#include "KxRange.h"
#include "KxRect.h"
#include "KxString.h"
#include "KxViewportMapping.h"

class KxDrawContext;
class KxPlot;
class KxPropertyGroup;
class KxPropertyGroupAPI;
class KxView;

// What the draw callback is told: the plot's three mappings as they were drawn.
struct KxPlotCallbackInfo {
  KxDrawContext* dc = nullptr;
  KxView* view = nullptr;
  KxPlot* plot = nullptr;
  KxViewportMapping plotWindow;
  KxViewportMapping dataWindow;
  KxViewportMapping frameWindow;
};

typedef void (*KxPlotDrawCallback)(const KxPlotCallbackInfo& info, int argument, void* userData);

// Owns its curves: letting go of one deletes it.
class KxPlotCurveArray : public KxTemplateIPArray_NRP<KxPlotCurve*> {};

// Indices of the fonts a plot draws with (indices of the draw context's bitmap fonts).
enum KxPlotFont : int {
  KX_PLOT_FONT_TICKS = 0,
  KX_PLOT_FONT_X_TITLE = 1,
  KX_PLOT_FONT_Y_TITLE = 2,
  KX_PLOT_FONT_TITLE = 3,
  KX_PLOT_FONT_LEGEND = 4,
};

// The elements the layout decided to show.
enum KxPlotLayoutItem : int {
  KX_PLOT_SHOWS_FRAME = 0,
  KX_PLOT_SHOWS_TICK_TEXTS = 1,
  KX_PLOT_SHOWS_AXIS_TITLES = 2,
  KX_PLOT_SHOWS_TITLE = 3,
  KX_PLOT_SHOWS_LEGEND = 4,
};

class KxPlot : public KxRefCountClass {
 public:
  explicit KxPlot(int id = -1);

  int GetID() const { return m_id; }
  void SetID(int id) { m_id = id; }
  // False for a null plot.
  static bool IsVisible(const KxPlot* plot) { return plot && plot->m_visible; }
  void SetVisible(bool visible) { m_visible = visible; }

  virtual KxString GetTitle() const { return m_title; }
  virtual void SetTitle(const KxString& title);
  bool GetShowTitle() const { return m_showTitle; }
  void SetShowTitle(bool on);

  // The marker lines show the animation's current position (vertical) and optionally a
  // value (horizontal); switching them on through here turns on the vertical one.
  bool GetShowMarkerLines() const { return m_showMarkerLines; }
  void SetShowMarkerLines(bool show);
  bool GetVerticalMarkerLine() const { return m_verticalMarkerLine; }
  void SetVerticalMarkerLine(bool on) { m_verticalMarkerLine = on; }
  bool GetHorizontalMarkerLine() const { return m_horizontalMarkerLine; }
  void SetHorizontalMarkerLine(bool on) { m_horizontalMarkerLine = on; }
  // Data values; the largest float leaves a coordinate undefined (no line).
  void SetMarkerPosition(float x, float y);
  void GetMarkerPosition(float* x, float* y) const;
  const unsigned char* GetMarkerLineColor() const { return m_markerLineColor; }
  void SetMarkerLineColor(const unsigned char* rgb);

  // The viewport of the view the plot is embedded in (x, y, width, height in pixels,
  // origin bottom left); the plot places itself inside it.
  void SetViewport(int x, int y, int width, int height);
  // (x0, y0, x1, y1).
  void GetViewport(int* viewport) const;
  // Window pixels (x0, y0, x1, y1), not offset by the viewport.
  void SetPixelPlacement(const int* rect);
  void GetPixelPlacement(int* rect) const;
  // -1 to 1 across the viewport in both directions.
  void SetRelativePlacement(const KxRect& rect);
  const KxRect& GetRelativePlacement() const { return m_relativePlacement; }
  bool IsRelativePlacement() const { return m_relative; }

  // Curves are owned by the plot; a curve that cannot be stored (-1) stays the caller's.
  int AddCurve(KxPlotCurve* curve);
  bool SetCurve(int index, KxPlotCurve* curve);
  int GetNumCurves() const { return m_curves.GetSize(); }
  int GetNumLegendCurves() const;
  KxPlotCurve* GetCurve(int index) const;
  KxPlotCurve* FindCurve(int id) const { return m_curves.GetByID(id); }
  int FindCurveIndex(int id) const { return m_curves.FindIndexByID(id); }
  int FindCurveIndexByName(const KxString& name, int start) const;
  bool RemoveCurve(int id);
  bool RemoveCurveAt(int index);
  void RemoveCurvesFrom(int index);
  void RemoveAllCurves() { m_curves.RemoveAll(); }

  void Update();
  void SetLayoutNeeded() { m_layoutNeeded = true; }
  bool IsLayoutNeeded() const { return m_layoutNeeded; }
  // Lays the plot out now, measuring with the draw context's fonts.
  void Layout(KxDrawContext* dc);
  bool GetLayoutResult(int item) const { return item >= 0 && item < 5 && m_shows[item]; }

  KxPlotAxis& GetXAxis() { return m_xAxis; }
  KxPlotAxis& GetYAxis() { return m_yAxis; }
  const KxFloatRangeID& GetXDataRange() const { return m_xDataRange; }
  const KxFloatRangeID& GetYDataRange() const { return m_yDataRange; }
  const KxViewportMapping& GetPlotWindow() const { return m_plotWindow; }
  const KxViewportMapping& GetDataWindow() const { return m_dataWindow; }
  const KxViewportMapping& GetFrameWindow() const { return m_frameWindow; }
  // x, y, width, height inside the plot, and the scale the legend is drawn at.
  const int* GetLegendRect() const { return m_legendRect; }
  float GetLegendScale() const { return m_legendScale; }

  void SetDrawCallback(KxPlotDrawCallback callback, int argument, void* userData);

  // Drawn with the draw context's font of that index (no contrast, no clamping).
  static bool DrawTextWithFont(KxDrawContext* dc, int font, float x, float y, const KxString& text,
                               int hAlign, int vAlign, int limit);
  static KxIntSize2D MeasureTextWithFont(KxDrawContext* dc, int font, const KxString& text);

  // The plot's settings group (class 125, object IDs view ID and plot ID): titles, the
  // axes' current ranges, legend and marker-line switches, alpha, placement, colours.
  bool GetPropertyGroup(KxPropertyGroupAPI* group, int viewID) const;
  // An axis whose limits are not both given (or given reversed) follows the data; the
  // placement rectangle is relative or in pixels as the group (or else the plot) says.
  bool ApplyPropertyGroup(const KxPropertyGroup& group);

  // Draws the plot over the view; the draw context's own viewport and projection are
  // restored afterwards (that result is returned).
  virtual bool Draw(KxDrawContext* dc, KxView* view);

  // Styles.
  int GetFont(int which) const { return which >= 0 && which < 5 ? m_fonts[which] : 0; }
  void SetFont(int which, int index)
  {
    if (which >= 0 && which < 5) m_fonts[which] = index;
    m_layoutNeeded = true;
  }
  const unsigned char* GetBackgroundColor() const { return m_background; }
  void SetBackgroundColor(const unsigned char* rgb);
  int GetBackgroundAlpha() const { return m_alpha; }
  void SetBackgroundAlpha(int alpha) { m_alpha = alpha < 0 ? 0 : alpha > 255 ? 255 : alpha; }
  const unsigned char* GetTextColor() const { return m_textColor; }
  void SetTextColor(const unsigned char* rgb);
  const unsigned char* GetAxesColor() const { return m_axesColor; }
  void SetAxesColor(const unsigned char* rgb);
  const unsigned char* GetAxesTextColor() const { return m_axesTextColor; }
  void SetAxesTextColor(const unsigned char* rgb);
  const unsigned char* GetGridColor() const { return m_gridColor; }
  void SetGridColor(const unsigned char* rgb);
  const unsigned char* GetLegendBackgroundColor() const { return m_legendBackground; }
  void SetLegendBackgroundColor(const unsigned char* rgb);
  const unsigned char* GetLegendTextColor() const { return m_legendTextColor; }
  void SetLegendTextColor(const unsigned char* rgb);
  // The colours actually drawn: title, axes, axes text, legend text.
  const unsigned char* GetDerivedColor(int which) const
  {
    return m_derived[which < 0 || which > 3 ? 0 : which];
  }
  bool GetShowLegend() const { return m_showLegend; }
  void SetShowLegend(bool on)
  {
    m_showLegend = on;
    m_layoutNeeded = true;
  }
  bool GetLegendBox() const { return m_legendBox; }
  void SetLegendBox(bool on) { m_legendBox = on; }
  const KxString& GetLegendTitle() const { return m_legendTitle; }
  void SetLegendTitle(const KxString& title)
  {
    m_legendTitle = title;
    m_layoutNeeded = true;
  }
  bool GetUseAlternativeNames() const { return m_useAlternativeNames; }
  void SetUseAlternativeNames(bool on)
  {
    m_useAlternativeNames = on;
    m_layoutNeeded = true;
  }
  bool GetStippledLegendLines() const { return m_stippledLegendLines; }
  void SetStippledLegendLines(bool on) { m_stippledLegendLines = on; }
  int GetMarkersPerCurve() const { return m_markersPerCurve; }
  void SetMarkersPerCurve(int n) { m_markersPerCurve = n; }
  bool GetShowPointMarkers() const { return m_showPointMarkers; }
  void SetShowPointMarkers(bool on) { m_showPointMarkers = on; }
  bool GetSmoothLines() const { return m_smoothLines; }
  void SetSmoothLines(bool on) { m_smoothLines = on; }
  int GetTickLength() const { return m_tickLength; }
  void SetTickLength(int length) { m_tickLength = length; }
  int GetAxisLineWidth() const { return m_axisLineWidth; }
  void SetAxisLineWidth(int width) { m_axisLineWidth = width; }
  int GetGridStipple() const { return m_gridStipple; }
  void SetGridStipple(int index) { m_gridStipple = index; }
  int GetGridLineWidth() const { return m_gridLineWidth; }
  void SetGridLineWidth(int width) { m_gridLineWidth = width; }
  bool GetRangesInAxisTitles() const { return m_rangesInAxisTitles; }
  void SetRangesInAxisTitles(bool on)
  {
    m_rangesInAxisTitles = on;
    m_layoutNeeded = true;
  }

 protected:
  ~KxPlot() override;

 private:
  void Place();
  void DeriveColors();
  KxVector2D ToPlot(float x, float y) const;
  KxString AxisTitleText(const KxPlotAxis& axis, const KxFloatRangeID& data) const;
  void LegendSize(KxDrawContext* dc, int* width, int* height) const;
  void DrawMessage(KxDrawContext* dc, int font, const char16_t* text);
  void DrawGrid(KxDrawContext* dc);
  void DrawAxes(KxDrawContext* dc);
  void DrawCurves(KxDrawContext* dc);
  void DrawTickTexts(KxDrawContext* dc);
  void DrawAxisTitles(KxDrawContext* dc);
  void DrawTitleText(KxDrawContext* dc);
  void DrawLegend(KxDrawContext* dc);
  void DrawPointMarkers(KxDrawContext* dc);
  void DrawMarkerLines(KxDrawContext* dc);
  void RunCallback(KxDrawContext* dc, KxView* view, bool twoSidedLighting);

  int m_id;
  bool m_visible = true;
  int m_viewport[4] = {0, 0, 0, 0};
  int m_pixelPlacement[4] = {0, 0, 100, 100};
  KxRect m_relativePlacement{-1.0f, -1.0f, 1.0f, 1.0f};
  bool m_relative = true;
  KxPlotCurveArray m_curves;
  KxString m_title;
  bool m_showTitle = true;
  KxFloatRangeID m_xDataRange;
  KxFloatRangeID m_yDataRange;
  KxPlotAxis m_xAxis;
  KxPlotAxis m_yAxis;
  int m_fonts[5] = {0, 2, 4, 6, 1};
  unsigned char m_background[3] = {0, 0, 200};
  int m_alpha = 170;
  unsigned char m_textColor[3] = {255, 255, 255};
  float m_markerPosition[2];
  unsigned char m_markerLineColor[3] = {255, 0, 0};
  bool m_verticalMarkerLine = true;
  bool m_horizontalMarkerLine = false;
  bool m_showMarkerLines = true;
  int m_markersPerCurve = 3;
  bool m_showPointMarkers = true;
  bool m_stippledLegendLines = false;
  KxString m_legendTitle;
  bool m_useAlternativeNames = false;
  int m_legendRect[4] = {0, 0, 0, 0};
  float m_legendScale = 0.0f;
  unsigned char m_legendBackground[3] = {100, 100, 255};
  unsigned char m_legendTextColor[3] = {255, 255, 255};
  bool m_showLegend = true;
  bool m_legendBox = true;
  bool m_smoothLines = true;
  int m_tickLength = 5;
  int m_axisLineWidth = 1;
  unsigned char m_axesColor[3] = {255, 255, 255};
  unsigned char m_axesTextColor[3] = {255, 255, 255};
  int m_gridStipple = 1;
  int m_gridLineWidth = 1;
  unsigned char m_gridColor[3] = {192, 192, 192};
  bool m_rangesInAxisTitles = true;
  KxPlotDrawCallback m_callback = nullptr;
  int m_callbackArgument = 0;
  void* m_callbackUserData = nullptr;
  KxViewportMapping m_plotWindow;
  KxViewportMapping m_dataWindow;
  KxViewportMapping m_frameWindow;
  bool m_shows[5] = {true, true, true, true, true};
  unsigned char m_derived[4][3] = {
      {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}};
  bool m_layoutNeeded = true;
};

class KxPlotIPArray : public KxTemplateIPArray_NP<KxPlot*, KxARC<KxPlot*>> {};

class KxPlotManager : public KxObject {
 public:
  KxPlotManager();
  ~KxPlotManager() override;

  int GetNumPlots() const { return m_plots.GetSize(); }
  // Null for an index outside the list.
  KxPlot* GetPlot(int index) const;
  KxPlot* FindPlot(int id) const { return m_plots.GetByID(id); }
  int FindPlotIndex(int id) const { return m_plots.FindIndexByID(id); }
  // The first index from `start` whose plot has exactly this title, or -1.
  int FindPlotIndexByTitle(const KxString& title, int start) const;
  // Takes a reference; a plot without ID gets the lowest free one. The index, or -1 when
  // the list cannot grow.
  int AddPlot(KxPlot* plot);
  bool SetPlot(int index, KxPlot* plot);
  bool RemovePlot(int id);
  bool RemovePlot(KxPlot* plot) { return plot && RemovePlot(plot->GetID()); }
  bool RemovePlotAt(int index);
  void RemovePlotsFrom(int index);
  // Releases and drops every plot.
  void RemoveAllPlots() { m_plots.RemoveAll(); }
  // The lowest ID >= 0 no plot has.
  int GetFreeId() const { return m_plots.GetFreeID(); }
  // The base when no plot has it as title (or the base numbered 1 with numberFirst),
  // else the base with the first free number from 2: "base 2", or "base (2)".
  KxString GetUniqueTitle(const KxString& base, bool numberFirst, bool parentheses) const;

 private:
  KxPlotIPArray m_plots;
};
