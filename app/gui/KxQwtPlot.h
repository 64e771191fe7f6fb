#pragma once
// The generic 2D plot widget: fonts, axes with stored steps, a legend, one vertical marker
// line, a right-click menu (print, copy, save, export, properties) on the canvas, legend,
// title and axes, and image output. Curves are known by keys from 1 in the order they were
// inserted, so a key-based colour rule stays stable while curves come and go.
#include <qwt_plot.h>  // base class

#include <map>

#include "KxRange.h"   // data ranges are returned by value
#include "KxString.h"  // file names and formats

class QMenu;
class QPrinter;
class QwtPlotCurve;
class QwtPlotGrid;
class QwtPlotMarker;
class QwtSymbol;

class KxQwtPlot : public QwtPlot {
  Q_OBJECT
 public:
  KxQwtPlot(QWidget* parent, const char* name);
  ~KxQwtPlot() override;

  // The whole widget on a white background with plain frames, as it is copied and saved.
  QPixmap GrabImage();
  // Qt's image writer with the format ("PNM" is written as "PPM", Qt writes no "PNM");
  // false when the image cannot be written. On success the axes keep their current ranges
  // with the stored steps.
  bool SaveToFile(const KxString& fileName, const KxString& format, KxString* error = nullptr);
  // The interactive save after the dialog: the filter's extension (".png" from "*.png")
  // is appended unless the name contains it, the format is the filter's upper-cased
  // extension. A failure shows a message naming the file; false then.
  bool SaveWithFilter(const QString& fileName, const QString& filter);
  // Renders the plot onto the printer's page.
  void PrintTo(QPrinter& printer);
  bool SetLegendVisible(bool visible);
  bool IsLegendVisible() const { return m_bLegend; }

  // One bound or the step of the bottom (x) or left (y) axis, the other two kept; this
  // ends the axis's automatic scaling.
  void SetXMin(double value);
  void SetXMax(double value);
  void SetXStep(double value);
  void SetYMin(double value);
  void SetYMax(double value);
  void SetYStep(double value);
  void SetXScale(double min, double max, double step);
  void SetYScale(double min, double max, double step);
  double GetXMin() const;
  double GetXMax() const;
  double GetYMin() const;
  double GetYMax() const;
  // The axis's step, stored as the plot's step as well.
  double GetXStep();
  double GetYStep();
  double GetStoredXStep() const { return m_dXStep; }
  double GetStoredYStep() const { return m_dYStep; }
  // Smallest and largest x (or y) over all curves, undefined values skipped; the reset
  // range (1e30, -1e30) without points.
  KxFloatRange GetXDataRange() const;
  KxFloatRange GetYDataRange() const;

  // ---- curves by key; unknown keys do nothing.
  // A new curve on the bottom and left axes with the title; its key (from 1).
  int InsertCurve(const QString& title);
  QwtPlotCurve* GetCurve(int key) const;
  void RemoveCurve(int key);
  void SetCurveTitle(int key, const KxString& title);
  // The symbol's brush and style; the curve's symbol keeps its pen and size (a first
  // symbol takes the curve's colour and 7 pixels).
  void SetCurveSymbolStyle(int key, const QwtSymbol& symbol);
  void SetCurveSymbolSize(int key, int size);
  void SetCurveSymbolColor(int key, const QColor& color);
  // Marker styles 0 none, 1 ellipse ... 10 diagonal cross (the symbol style + 1); 0
  // without a symbol or an unknown key.
  int GetCurveSymbolStyle(int key) const;
  int GetCurveSymbolSize(int key) const;
  QColor GetCurveSymbolColor(int key) const;
  // Line styles 0 no line, 1 lines, 2 sticks, 3 steps, 4 dots, 5 spline (lines through a
  // fitted spline); another value draws no line.
  void SetCurveStyle(int key, int style);
  int GetCurveStyle(int key) const;
  // A solid pen of width 0.
  void SetCurvePenColor(int key, const QColor& color);
  QColor GetCurvePenColor(int key) const;
  static QwtSymbol* NewSymbol(int style, const QBrush& brush, const QPen& pen, const QSize& size);

  // ---- appearance of the plot area
  // The left axis on a logarithmic scale, or a linear one.
  void SetLogScale(bool on);
  bool IsLogScale() const;
  // Major or minor grid lines along both axes.
  void SetMajorGrid(bool on);
  void SetMinorGrid(bool on);
  bool HasMajorGrid() const;
  bool HasMinorGrid() const;
  void SetCanvasColor(const QColor& color);
  QColor GetCanvasColor() const;
  // The axis titles as shown (a default title included).
  QString GetShownXAxisTitle() const;
  QString GetShownYAxisTitle() const;

  // On inserts the grey vertical marker line when there is none; off removes it.
  void SetXMarkerVisible(bool visible);
  bool HasXMarker() const { return m_iMarkerKey != -1; }
  // Moves the marker to a defined value and replots; nothing without a marker.
  void SetXMarkerValue(float value);
  double GetXMarkerValue() const;
  void Replot();
  QMenu* GetContextMenu() const { return m_pContextMenu; }

 public slots:
  // Without an installed printer an information box; otherwise the print dialog.
  void SlotPrint();
  void SlotCopy();
  virtual void SlotProperties();
  virtual void SlotExportPlot();
  virtual void SlotSave();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // The axes fixed at their current ranges with the stored steps, then a replot.
  void KeepAxisRanges();
  QFont AxisTitleFont() const;

 private:
  QMenu* m_pContextMenu;
  double m_dXStep = 0.0;
  double m_dYStep = 0.0;
  bool m_bLegend = true;
  int m_iMarkerKey = -1;
  QwtPlotMarker* m_pMarker = nullptr;     // attached to the plot, deleted with it
  QwtPlotGrid* m_pGrid = nullptr;         // attached to the plot, deleted with it
  std::map<int, QwtPlotCurve*> m_curves;  // attached to the plot
  int m_iNextCurveKey = 1;
};
