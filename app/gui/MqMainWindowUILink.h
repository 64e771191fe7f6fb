#pragma once
// The UI link's window side over the application's main window: lines into its command
// window, boxes and file dialogs parented to it, its status bar, panels, viewports and plot
// docks. The application installs it; each call looks the main window up again, so that
// while no main window is the application's main widget nothing is shown.
#include "MqUILinkWindow.h"  // base class

class KxQViewports;
class QDockWidget;

class MqMainWindowUILink : public MqUILinkWindow {
 public:
  MqMainWindowUILink();
  ~MqMainWindowUILink() override;

  void PrintLine(int kind, const KxString& text) override;
  bool CanShowDialog() const override;
  void ShowMessageBox(bool error, const KxString& caption, const KxString& text) override;
  bool AskYesNo(bool question, const KxString& caption, const KxString& text) override;
  KxString GetOpenFileName(const KxString& filter, const char* objectName, const KxString& caption,
                           const KxString& folder) override;
  void ShowStatusMessage(const KxString& text) override;
  bool ShowStatusProgress(int percent, const KxString& text) override;

  bool HasMainWindow() const override;
  QWidget* GetMainWidget() const override;

  void RefreshSelectionPane(int row) override;
  void RefreshWorkspace() override;
  void RefreshProperties() override;
  void WorkspaceProjectClosed() override;
  void WorkspaceDatabaseMetaDataChanged(int databaseID) override;
  void ShowWorkspacePage(int kind) override;
  bool IsPropertyPaneClass(const MqObjectClass* objectClass) const override;
  void RefreshPropWidgetByID(int propertyID, bool reload) override;
  void SetPropWidgetPickButton(int propertyID, bool on) override;
  int GetMeasureMode() const override;
  bool GetSelectionPaneShowDetails() const override;

  bool HasViewports() const override;
  int GetViewportConfiguration() const override;
  int GetNumViewports() const override;
  KxView* GetViewportView(int index) const override;
  void SetViewportConfiguration(int layout, KxViewManager* views) override;
  void AssignViewportViews(KxViewManager* views, const KxIntArray* ids) override;
  void RefreshViewports() override;
  bool MapViewIntoViewport(MqView* view) override;
  void SetStereo(bool on) override;
  bool IsStereoCapable() const override;
  void GetViewsByPosition(std::vector<MqView*>& views, bool grid) const override;
  void SetViewLayout(int layout) override;
  void UpdateCaption() override;
  bool IsWidgetVisible(QObject* widget) const override;
  void UpdateWidget(QObject* widget) override;
  void ReleaseViewWidget(QObject* widget, MqView* view) override;

  MqPlotWindow* CreatePlotWindow(MqPOPlot* object) override;
  void ShowPlotWindow(MqPlotWindow* plot) override;
  void DeletePlotWindow(MqPlotWindow* plot) override;
  void SetImageExportFileName(const KxString& name) override;
  void ShowPlotExportDialog(MqPlot* plot) override;

  // A floating dock for a new plot, held by the main window; null without a main window
  // or when it cannot make one.
  QDockWidget* CreatePlotDock();
  // The main window lets go of the plot dock before it is deleted.
  void RemovePlotDock(QDockWidget* dock);

  // The main window's viewports; null without a main window.
  KxQViewports* GetViewports() const;

 private:
  // The floating dock window a plot lives in, titled "Plot" and named "PlotDock": the
  // main window's plot dock when there is a main window, else a dock of its own.
  QDockWidget* CreateFloatingPlotDock();
};
