#pragma once
// The dialog that writes the curves of one plot to a text table or an ASCII KxF plot
// file. It only collects the choices: OK runs the "plot exportdata" command for the plot,
// which reports its own result, and closes the dialog whatever that result.
#include "MqPlotExportDialog_base.h"  // base class

class KxFloatArray;
class KxIntArray;
class KxString;
class MqDocInfo;
class MqPOPlot;
class MqPlot;

class MqPlotExportDialog : public MqPlotExportDialog_base {
  Q_OBJECT
 public:
  // The plot is not owned; every caller passes one.
  MqPlotExportDialog(MqPlot* plot, QWidget* parent, const char* name, bool modal,
                     Qt::WindowFlags flags = Qt::WindowFlags());
  ~MqPlotExportDialog() override;

  // The curve names of the plot's object, all selected.
  void FillCurveList();
  // True when at least one index was put in.
  bool GetSelectedCurves(KxIntArray& indices) const;
  KxString& GetSeparatorText(KxString& text) const;
  bool GetCurveData(int index, KxFloatArray& x, KxFloatArray& y, KxString& name) const;
  bool FillDocInfo(MqDocInfo& info);
  // The page F1 opens: "dialog_MqPlotExportDialog.html".
  static KxString GetHelpPage();

 signals:
  void SignalSaveEnabled(bool enabled);

 protected slots:
  void SlotKxFFileTypeSelected(bool kxf);
  void SlotHandleSelectionChange();
  void SlotSelectAllCurves();
  void SlotBrowse();
  void SlotSave();
  void slotHelp();

 private:
  MqPOPlot* GetPlotObject() const;

  MqPlot* m_pPlot;
};
