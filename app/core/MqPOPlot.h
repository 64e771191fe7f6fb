#pragma once
// The property sheet of one 2D plot: titles, axis bounds, grid, legend and colours of its
// window, which the project's plot manager keeps under the plot's ID and which is looked
// up each time it is needed; the plot's curves (the objects of its own curve class); and,
// on request, a copy of the plot drawn inside one 3D view (a library plot of the same ID).
#include "MqPropertiesObject.h"  // base class

class KxFloatArray;
class KxPlot;
class MqOCCurve;
class MqObjectClass;
class MqPOCurve;
class MqPlot;
class MqPlotWindow;
class MqPropValDynamicEnum;

class MqPOPlot : public MqPropertiesObject {
 public:
  MqPOPlot();
  // Deletes the curves, removes the plot's window and makes the last remaining window the
  // active plot (-1 when none is left).
  ~MqPOPlot() override;

  // Without a window nothing is applied or read (false, no message).
  bool ApplyValue(int index, int* errorFlags, int* updateFlags) override;
  bool ReadValue(int index, int* flags) override;
  // The major-grid switch enables the minor-grid one again.
  void OnValueChanged(MqPropVal* value) override;
  MqObjectClass* GetChildClass() override;
  MqOCCurve* GetCurveClass() const { return m_pCurveClass; }

  // The plot manager creates the window, then the values are read from it; false when it
  // could not (no manager, an ID that has a window already, no memory).
  bool CreatePlotWindow();
  MqPlotWindow* GetWindow() const;
  // The window layer's widget of the window.
  MqPlot* GetPlotWindow() const;

  int GetNumCurves() const;
  // Null outside the list.
  MqPOCurve* GetCurve(int index) const;
  MqPOCurve* GetCurveByName(const KxString& name) const;
  // A curve of the kind with the ID (-1: the lowest free one) and the name (a blank one
  // becomes the kind's prefix and the ID + 1), shown in the window, set up from the active
  // view case, appended to the curve class and computed; null when it cannot be made.
  MqPOCurve* AddCurve(int kind, int curveID, const KxString& name);
  // Removes the curve with the ID from the window and deletes it; false without a curve
  // class, a curve of that ID or a window.
  bool DeleteCurve(int curveID);
  // A data curve (kind 128) with the points, the lowest free curve ID and the name (a
  // blank one becomes the ID + 1), shown in the window and computed; null when it cannot be
  // made.
  MqPOCurve* AddDataCurve(const KxString& name, const KxFloatArray& x, const KxFloatArray& y);
  // The window shows the curve (and stores its key in it); false without a window.
  bool AddCurveToWindow(MqPOCurve* curve);
  // The window caption from the plot title and the curves' sources; the axis titles the
  // curves propose where the stored ones are blank. Nothing without a window.
  void UpdateTitles();
  // The axes span all curve points, each bound that is not automatic taken from its value;
  // false without a window.
  bool UpdateAxisRanges();
  // False without a window or when the image cannot be written.
  bool SaveImage(const KxString& fileName, const KxString& format, KxString* error = nullptr);
  bool SetWindowSize(int width, int height);
  // Writes the listed curves ('|'-separated names, blank for all) as an ASCII KxF plot
  // series ("kxf", any case) or a text table with the separator ("tab" and "space"
  // keywords) and the header as its first line. The texts are values, never formats.
  // False when the file cannot be written (or, for "kxf", without a window), with why in
  // `error` when given; the file that stood at the name is then as it was.
  bool ExportData(const KxString& fileName, const KxString& curves, const KxString& format,
                  const KxString& separator, const KxString& header, KxString* error = nullptr);

  // The cut-plane choices of every cut-area curve of every plot read again (after a cut
  // plane was made or deleted) and the curves computed when that changed them.
  static void RefreshCutPlaneChoices();

  // ---- the copy inside a 3D view (view ID 9999: none)
  // The items of "showinview": "None" (9999), then every view by ID and name.
  void FillViewList(MqPropValDynamicEnum* value);
  // The library plot leaves every view; for a view ID it is created when missing and
  // shown in that view alone, in the small rectangle. 9999 deletes it. False for an
  // unknown view or when the plot cannot be made.
  bool CreateConnect3DViewPlot(MqPropVal* value);
  // The settings copied into the view's plot and the view redrawn; true when no view is
  // chosen.
  bool Update3DViewPlot();
  // Titles, legend, marker line, colours, axis limits, size and curves of the window
  // copied into the library plot; false for a null plot, a missing window or view.
  bool UpdateSettingsTo3DViewPlot(int viewID, KxPlot* plot);

 private:
  // The new curve gets the ID, the name, this plot and its class, its values and a curve in
  // the window, is appended to the class (which owns it from then on); null when it cannot
  // be appended.
  MqPOCurve* AttachCurve(MqPOCurve* curve, int curveID, const KxString& name, bool fromViewCase);
  // The axis bound of an automatic value: the lowest or highest data value of the curves.
  double AxisBound(MqPlotWindow& window, int propertyID) const;

  MqOCCurve* m_pCurveClass = nullptr;  // one counted reference
};
