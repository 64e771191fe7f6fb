#pragma once
// The application's 2D plot window: a plot widget bound to one plot object (its ID, name,
// curves and titles), living in a floating dock window, with the coordinates of the
// nearest curve point as a tool tip and the report-builder capture entries in its menu.
#include <QObject>  // the tool tip is an event filter

#include "KxQwtPlot.h"  // base class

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

class MqPlot : public KxQwtPlot {
  Q_OBJECT
 public:
  // The dock window is the parent (null is allowed: the plot then has no parent).
  MqPlot(QWidget* parent, int id, const KxString& name, const char* widgetName);
  ~MqPlot() override;

  int GetID() const { return m_iID; }
  bool HasID(int id) const { return m_iID == id; }
  const KxString& GetName() const { return m_sName; }
  const KxString& GetTitle() const { return m_sTitle; }
  const KxString& GetXAxisTitle() const { return m_sXAxisTitle; }
  const KxString& GetYAxisTitle() const { return m_sYAxisTitle; }
  MqPOPlot* GetPlotObject() const { return m_pProperties; }
  // Not owned.
  void SetPlotObject(MqPOPlot* object) { m_pProperties = object; }

  // The dock window (owned by the main window) gets the caption "Plt: " and the name.
  void SetDockWindow(QDockWidget* dock);
  QDockWidget* GetDockWindow() const { return m_pDockWindow; }
  void SetName(const KxString& name);
  void SetTitle(const KxString& title);
  // The dock window shows "Plt: " and the caption.
  void SetCaption(const KxString& caption);
  const KxString& GetCaption() const { return m_sCaption; }
  // The axis titles shown, without changing the stored ones (a stored title is shown by
  // the plot object instead of its default).
  void ShowXAxisTitle(const KxString& title);
  void ShowYAxisTitle(const KxString& title);
  void SetXAxisTitle(const KxString& title);
  void SetYAxisTitle(const KxString& title);
  void Set3DViewBackgroundColor(const unsigned char rgb[3]);
  void Set3DViewLegendColor(const unsigned char rgb[3]);
  const unsigned char* Get3DViewBackgroundColor() const { return m_aBackground3D; }
  const unsigned char* Get3DViewLegendColor() const { return m_aLegend3D; }
  // The dock keeps its right and top edges (its left edge at least 0).
  void SetWindowSize(int width, int height);

  // A curve titled with the object's name, coloured by its key ((key - 1) mod 6), whose
  // key is stored in the object.
  void AddCurve(MqPOCurve* curve);
  // The curve's points without the pairs that hold an undefined value. Arrays of
  // different lengths, or no memory for the copies (reported), leave the curve as it was:
  // false then.
  bool UpdateCurve(MqPOCurve* curve);

  // The extension from the chosen filter ("PNG Files (*.png)" gives ".png") is appended
  // unless the name contains it, and "plot saveimage" runs for this plot.
  int SaveChosenFile(const QString& fileName, const QString& filter);
  // One "%s Files (*.%s);;" entry per image format Qt writes ("jpg" for JPEG).
  static QString ImageFilters();
  void ShowExportDialog();
  // The pen colour of a curve key.
  static QColor CurveColor(int key);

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
