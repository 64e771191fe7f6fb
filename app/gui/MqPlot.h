#pragma once
// The application's 2D plot window: a plot widget bound to one plot object (its ID, name,
// curves and titles), living in a floating dock window, with the coordinates of the
// nearest curve point as a tool tip and the report-builder capture entries in its menu.
// The document sets and reads it as its MqPlotWindow; the UI link makes and deletes it.
#include <QObject>  // the tool tip is an event filter

#include "KxQwtPlot.h"     // base class
#include "MqPlotWindow.h"  // base class

class MqPOCurve;
class MqPOPlot;
class QDockWidget;

// The tool tip of a plot canvas: "(x, y)" of the curve point closest to the mouse.
class MqPlotToolTip : public QObject {
  Q_OBJECT
 public:
  explicit MqPlotToolTip(KxQwtPlot* plot);
  ~MqPlotToolTip() override;
  // The text for a position in canvas coordinates; empty when the plot has no curve point.
  QString TipText(const QPoint& position) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  KxQwtPlot* m_pPlot;
};

class MqPlot : public KxQwtPlot, public MqPlotWindow {
  Q_OBJECT
 public:
  // The dock window is the parent (null is allowed: the plot then has no parent).
  MqPlot(QWidget* parent, int id, const KxString& name, const char* widgetName);
  ~MqPlot() override;

  int GetID() const override { return m_iID; }
  bool HasID(int id) const override { return m_iID == id; }
  const KxString& GetName() const override { return m_sName; }
  const KxString& GetTitle() const override { return m_sTitle; }
  const KxString& GetXAxisTitle() const override { return m_sXAxisTitle; }
  const KxString& GetYAxisTitle() const override { return m_sYAxisTitle; }
  MqPOPlot* GetPlotObject() const override { return m_pProperties; }
  // Not owned.
  void SetPlotObject(MqPOPlot* object) override { m_pProperties = object; }

  // The dock window (owned by the main window) gets the caption "Plt: " and the name.
  void SetDockWindow(QDockWidget* dock);
  QDockWidget* GetDockWindow() const { return m_pDockWindow; }
  void SetName(const KxString& name) override;
  void SetTitle(const KxString& title) override;
  // The dock window shows "Plt: " and the caption.
  void SetCaption(const KxString& caption) override;
  const KxString& GetCaption() const override { return m_sCaption; }
  // The axis titles shown, without changing the stored ones (a stored title is shown by
  // the plot object instead of its default).
  void ShowXAxisTitle(const KxString& title) override;
  void ShowYAxisTitle(const KxString& title) override;
  void SetXAxisTitle(const KxString& title) override;
  void SetYAxisTitle(const KxString& title) override;
  void Set3DViewBackgroundColor(const unsigned char rgb[3]) override;
  void Set3DViewLegendColor(const unsigned char rgb[3]) override;
  const unsigned char* Get3DViewBackgroundColor() const override { return m_aBackground3D; }
  const unsigned char* Get3DViewLegendColor() const override { return m_aLegend3D; }
  // The dock keeps its right and top edges (its left edge at least 0).
  void SetWindowSize(int width, int height) override;

  // A curve titled with the object's name, coloured by its key ((key - 1) mod 6), whose
  // key is stored in the object.
  void AddCurve(MqPOCurve* curve) override;
  // The curve's points without the pairs that hold an undefined value. Arrays of
  // different lengths, or no memory for the copies (reported), leave the curve as it was:
  // false then.
  bool UpdateCurve(MqPOCurve* curve) override;

  // The extension from the chosen filter ("PNG Files (*.png)" gives ".png") is appended
  // unless the name contains it, and "plot saveimage" runs for this plot.
  int SaveChosenFile(const QString& fileName, const QString& filter);
  // One "%s Files (*.%s);;" entry per image format Qt writes ("jpg" for JPEG).
  static QString ImageFilters();
  void ShowExportDialog();
  // The pen colour of a curve key.
  static QColor CurveColor(int key);

  // ---- the window as the document sees it, drawn by the plot widget
  MqPlot* GetPlot() override { return this; }
  QString GetShownXAxisTitle() const override { return KxQwtPlot::GetShownXAxisTitle(); }
  QString GetShownYAxisTitle() const override { return KxQwtPlot::GetShownYAxisTitle(); }
  void RemoveCurve(int key) override { KxQwtPlot::RemoveCurve(key); }
  void SetCurveTitle(int key, const KxString& title) override
  {
    KxQwtPlot::SetCurveTitle(key, title);
  }
  // The symbol of the marker style takes the curve's symbol brush and style.
  void SetCurveMarkerStyle(int key, int style) override;
  int GetCurveSymbolStyle(int key) const override { return KxQwtPlot::GetCurveSymbolStyle(key); }
  void SetCurveSymbolSize(int key, int size) override { KxQwtPlot::SetCurveSymbolSize(key, size); }
  int GetCurveSymbolSize(int key) const override { return KxQwtPlot::GetCurveSymbolSize(key); }
  void SetCurveSymbolColor(int key, const QColor& color) override
  {
    KxQwtPlot::SetCurveSymbolColor(key, color);
  }
  QColor GetCurveSymbolColor(int key) const override { return KxQwtPlot::GetCurveSymbolColor(key); }
  void SetCurveStyle(int key, int style) override { KxQwtPlot::SetCurveStyle(key, style); }
  int GetCurveStyle(int key) const override { return KxQwtPlot::GetCurveStyle(key); }
  void SetCurvePenColor(int key, const QColor& color) override
  {
    KxQwtPlot::SetCurvePenColor(key, color);
  }
  QColor GetCurvePenColor(int key) const override { return KxQwtPlot::GetCurvePenColor(key); }
  void SetXMin(double value) override { KxQwtPlot::SetXMin(value); }
  void SetXMax(double value) override { KxQwtPlot::SetXMax(value); }
  void SetXStep(double value) override { KxQwtPlot::SetXStep(value); }
  void SetYMin(double value) override { KxQwtPlot::SetYMin(value); }
  void SetYMax(double value) override { KxQwtPlot::SetYMax(value); }
  void SetYStep(double value) override { KxQwtPlot::SetYStep(value); }
  void SetXScale(double min, double max, double step) override
  {
    KxQwtPlot::SetXScale(min, max, step);
  }
  void SetYScale(double min, double max, double step) override
  {
    KxQwtPlot::SetYScale(min, max, step);
  }
  double GetXMin() const override { return KxQwtPlot::GetXMin(); }
  double GetXMax() const override { return KxQwtPlot::GetXMax(); }
  double GetYMin() const override { return KxQwtPlot::GetYMin(); }
  double GetYMax() const override { return KxQwtPlot::GetYMax(); }
  double GetStoredXStep() const override { return KxQwtPlot::GetStoredXStep(); }
  double GetStoredYStep() const override { return KxQwtPlot::GetStoredYStep(); }
  KxFloatRange GetXDataRange() const override { return KxQwtPlot::GetXDataRange(); }
  KxFloatRange GetYDataRange() const override { return KxQwtPlot::GetYDataRange(); }
  bool SetLegendVisible(bool visible) override { return KxQwtPlot::SetLegendVisible(visible); }
  bool IsLegendVisible() const override { return KxQwtPlot::IsLegendVisible(); }
  void SetLogScale(bool on) override { KxQwtPlot::SetLogScale(on); }
  bool IsLogScale() const override { return KxQwtPlot::IsLogScale(); }
  void SetMajorGrid(bool on) override { KxQwtPlot::SetMajorGrid(on); }
  void SetMinorGrid(bool on) override { KxQwtPlot::SetMinorGrid(on); }
  bool HasMajorGrid() const override { return KxQwtPlot::HasMajorGrid(); }
  bool HasMinorGrid() const override { return KxQwtPlot::HasMinorGrid(); }
  void SetCanvasColor(const QColor& color) override { KxQwtPlot::SetCanvasColor(color); }
  QColor GetCanvasColor() const override { return KxQwtPlot::GetCanvasColor(); }
  void SetXMarkerVisible(bool visible) override { KxQwtPlot::SetXMarkerVisible(visible); }
  bool HasXMarker() const override { return KxQwtPlot::HasXMarker(); }
  void SetXMarkerValue(float value) override { KxQwtPlot::SetXMarkerValue(value); }
  double GetXMarkerValue() const override { return KxQwtPlot::GetXMarkerValue(); }
  void Replot() override { KxQwtPlot::Replot(); }
  bool SaveToFile(const KxString& fileName, const KxString& format,
                  KxString* error = nullptr) override
  {
    return KxQwtPlot::SaveToFile(fileName, format, error);
  }

 public slots:
  void SlotProperties() override;
  void SlotExportPlot() override;
  void SlotSave() override;
  void slotCaptureImage();
  void slotCaptureTable();

 private:
  // The plot object alone selected in the plot class; false without it.
  bool SelectPlotObject() const;
  void ReportCaptureNotAvailable(const char* function) const;

  int m_iID;
  KxString m_sName;
  KxString m_sTitle;
  KxString m_sCaption;
  KxString m_sXAxisTitle = u"";
  KxString m_sYAxisTitle = u"";
  unsigned char m_aBackground3D[3] = {0, 0, 200};
  unsigned char m_aLegend3D[3] = {100, 100, 255};
  MqPOPlot* m_pProperties = nullptr;     // not owned
  QDockWidget* m_pDockWindow = nullptr;  // owned by the main window
  MqPlotToolTip* m_pToolTip;
};
