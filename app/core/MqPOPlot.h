#pragma once
// The property sheet of one 2D plot: its curves (the objects of the plot's own curve
// class) and its window, which the project's plot manager keeps under the plot's ID and
// which is looked up each time it is needed. The plot's values (titles, axes, grid) are
// not built yet: the sheet has nothing to apply or read back.
#include "MqPropertiesObject.h"  // base class

class KxFloatArray;
class MqObjectClass;
class MqPOCurve;
class MqPlot;

class MqPOPlot : public MqPropertiesObject {
 public:
  MqPOPlot();
  // Deletes the curves, removes the plot's window and makes the last remaining window the
  // active plot (-1 when none is left).
  ~MqPOPlot() override;

  bool ApplyValue(int index, int* errorFlags, int* updateFlags) override;
  bool ReadValue(int index, int* flags) override;
  MqObjectClass* GetChildClass() override;

  // The plot manager creates the window; false when it could not (no manager, an ID that
  // has a window already, no memory).
  bool CreatePlotWindow();
  MqPlot* GetPlotWindow() const;

  int GetNumCurves() const;
  // Null outside the list.
  MqPOCurve* GetCurve(int index) const;
  MqPOCurve* GetCurveByName(const KxString& name) const;
  // A curve of the kind with the ID (-1: the lowest free one) and the name (a blank one
  // becomes the kind's prefix and the ID + 1), shown in the window and appended to the
  // curve class; null when it cannot be made.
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
  // The window's axes take the ranges of all curve points (automatic bounds and steps);
  // false without a window.
  bool UpdateAxisRanges();
  // False without a window or when the image cannot be written.
  bool SaveImage(const KxString& fileName, const KxString& format);
  bool SetWindowSize(int width, int height);
  // Writes the listed curves ('|'-separated names, blank for all) as an ASCII KxF plot
  // series ("kxf", any case) or a text table with the separator ("tab" and "space"
  // keywords) and the header as its first line. The texts are values, never formats.
  // False when the file cannot be written (or, for "kxf", without a window).
  bool ExportData(const KxString& fileName, const KxString& curves, const KxString& format,
                  const KxString& separator, const KxString& header);

 private:
  // The new curve gets the ID, the name, this plot and its class, its values and a curve in
  // the window, is appended to the class (which owns it from then on) and computed; null
  // when it cannot be appended.
  MqPOCurve* AttachCurve(MqPOCurve* curve, int curveID, const KxString& name);

  MqObjectClass* m_pCurveClass = nullptr;  // one counted reference
};
