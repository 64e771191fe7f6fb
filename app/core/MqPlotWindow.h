#pragma once
// A 2D plot window as the document sees it: what the plot objects, their curves and the
// commands set and read on the window bound to a plot object. The window layer draws it
// (MqPlot, a plot widget in a dock window) and makes and deletes it through the UI link
// (MqUILinkWindow::CreatePlotWindow), so the core holds plots without knowing a widget.
// Curves are known by the keys the window gave them (from 1, in the order of insertion).
#include <QColor>
#include <QString>

#include "KxRange.h"   // data ranges are returned by value
#include "KxString.h"  // names, titles, file names

class MqPOCurve;
class MqPOPlot;
class MqPlot;

class MqPlotWindow {
 public:
  virtual ~MqPlotWindow();

  // The window layer's widget of this window (for its dialogs and the tests).
  virtual MqPlot* GetPlot() = 0;

  virtual int GetID() const = 0;
  virtual bool HasID(int id) const = 0;
  virtual const KxString& GetName() const = 0;
  virtual MqPOPlot* GetPlotObject() const = 0;
  // Not owned.
  virtual void SetPlotObject(MqPOPlot* object) = 0;

  virtual void SetName(const KxString& name) = 0;
  virtual const KxString& GetTitle() const = 0;
  virtual void SetTitle(const KxString& title) = 0;
  // The dock window shows "Plt: " and the caption.
  virtual void SetCaption(const KxString& caption) = 0;
  virtual const KxString& GetCaption() const = 0;
  // The stored axis titles, and the ones shown (a default title included).
  virtual const KxString& GetXAxisTitle() const = 0;
  virtual const KxString& GetYAxisTitle() const = 0;
  virtual void SetXAxisTitle(const KxString& title) = 0;
  virtual void SetYAxisTitle(const KxString& title) = 0;
  // The axis titles shown, without changing the stored ones.
  virtual void ShowXAxisTitle(const KxString& title) = 0;
  virtual void ShowYAxisTitle(const KxString& title) = 0;
  virtual QString GetShownXAxisTitle() const = 0;
  virtual QString GetShownYAxisTitle() const = 0;
  virtual void Set3DViewBackgroundColor(const unsigned char rgb[3]) = 0;
  virtual void Set3DViewLegendColor(const unsigned char rgb[3]) = 0;
  virtual const unsigned char* Get3DViewBackgroundColor() const = 0;
  virtual const unsigned char* Get3DViewLegendColor() const = 0;
  // The dock keeps its right and top edges (its left edge at least 0).
  virtual void SetWindowSize(int width, int height) = 0;

  // ---- curves by key; unknown keys do nothing.
  // A curve titled with the object's name, whose key is stored in the object.
  virtual void AddCurve(MqPOCurve* curve) = 0;
  // The curve's points without the pairs that hold an undefined value; false when the
  // curve was left as it was.
  virtual bool UpdateCurve(MqPOCurve* curve) = 0;
  virtual void RemoveCurve(int key) = 0;
  virtual void SetCurveTitle(int key, const KxString& title) = 0;
  // Marker styles 0 none, 1 ellipse ... 10 diagonal cross.
  virtual void SetCurveMarkerStyle(int key, int style) = 0;
  virtual int GetCurveSymbolStyle(int key) const = 0;
  virtual void SetCurveSymbolSize(int key, int size) = 0;
  virtual int GetCurveSymbolSize(int key) const = 0;
  virtual void SetCurveSymbolColor(int key, const QColor& color) = 0;
  virtual QColor GetCurveSymbolColor(int key) const = 0;
  // Line styles 0 no line, 1 lines, 2 sticks, 3 steps, 4 dots, 5 spline.
  virtual void SetCurveStyle(int key, int style) = 0;
  virtual int GetCurveStyle(int key) const = 0;
  virtual void SetCurvePenColor(int key, const QColor& color) = 0;
  virtual QColor GetCurvePenColor(int key) const = 0;

  // ---- axes: one bound or the step of the bottom (x) or left (y) axis, the other two kept
  virtual void SetXMin(double value) = 0;
  virtual void SetXMax(double value) = 0;
  virtual void SetXStep(double value) = 0;
  virtual void SetYMin(double value) = 0;
  virtual void SetYMax(double value) = 0;
  virtual void SetYStep(double value) = 0;
  virtual void SetXScale(double min, double max, double step) = 0;
  virtual void SetYScale(double min, double max, double step) = 0;
  virtual double GetXMin() const = 0;
  virtual double GetXMax() const = 0;
  virtual double GetYMin() const = 0;
  virtual double GetYMax() const = 0;
  virtual double GetStoredXStep() const = 0;
  virtual double GetStoredYStep() const = 0;
  // Smallest and largest x (or y) over all curves, undefined values skipped.
  virtual KxFloatRange GetXDataRange() const = 0;
  virtual KxFloatRange GetYDataRange() const = 0;

  // ---- appearance of the plot area
  virtual bool SetLegendVisible(bool visible) = 0;
  virtual bool IsLegendVisible() const = 0;
  virtual void SetLogScale(bool on) = 0;
  virtual bool IsLogScale() const = 0;
  virtual void SetMajorGrid(bool on) = 0;
  virtual void SetMinorGrid(bool on) = 0;
  virtual bool HasMajorGrid() const = 0;
  virtual bool HasMinorGrid() const = 0;
  virtual void SetCanvasColor(const QColor& color) = 0;
  virtual QColor GetCanvasColor() const = 0;
  // The vertical marker line.
  virtual void SetXMarkerVisible(bool visible) = 0;
  virtual bool HasXMarker() const = 0;
  virtual void SetXMarkerValue(float value) = 0;
  virtual double GetXMarkerValue() const = 0;
  virtual void Replot() = 0;
  // The image in the format; false when it cannot be written, with the reason (naming the
  // file) in `error` when the write failed.
  virtual bool SaveToFile(const KxString& fileName, const KxString& format,
                          KxString* error = nullptr) = 0;
};
