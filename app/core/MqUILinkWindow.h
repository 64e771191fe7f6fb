#pragma once
// The side of the UI link that shows things: the command window, message boxes and file
// dialogs, the status bar, the panels, the viewports and the plot docks. The window layer
// installs an implementation (MqUILink::SetWindow); the core calls it through the link
// only. Every member answers for the case that there is no main window (a command file
// run without a display): nothing is shown, queries answer null, false or 0.
#include <vector>

#include "KxString.h"

class KxIntArray;
class KxView;
class KxViewManager;
class MqObjectClass;
class MqPOPlot;
class MqPlot;
class MqPlotWindow;
class MqView;
class QObject;
class QWidget;

// The selection pane's draw modes.
enum MqMeasureMode : int { kMqMeasureNone = 0, kMqMeasureDistance = 1, kMqMeasureAngle = 2 };

class MqUILinkWindow {
 public:
  virtual ~MqUILinkWindow();

  // The line in the command window: kind 0 information, 1 detail, 10 warning, 20 error.
  virtual void PrintLine(int kind, const KxString& text) = 0;
  // Whether a box can be shown at all (a GUI application on a display).
  virtual bool CanShowDialog() const = 0;
  // A modal box with an OK button, parented to the main window: a warning, or with
  // `error` an error.
  virtual void ShowMessageBox(bool error, const KxString& caption, const KxString& text) = 0;
  // A modal Yes/No box, No the default: true only for Yes. A warning box, or with
  // `question` a question.
  virtual bool AskYesNo(bool question, const KxString& caption, const KxString& text) = 0;
  // The open-file dialog; blank when cancelled.
  virtual KxString GetOpenFileName(const KxString& filter, const char* objectName,
                                   const KxString& caption, const KxString& folder) = 0;
  virtual void ShowStatusMessage(const KxString& text) = 0;
  // False when the user aborted; true without a main window.
  virtual bool ShowStatusProgress(int percent, const KxString& text) = 0;

  // Whether a main window shows the program.
  virtual bool HasMainWindow() const = 0;
  // The main window as a dialog parent; null without one.
  virtual QWidget* GetMainWidget() const = 0;

  // The panels.
  virtual void RefreshSelectionPane(int row) = 0;
  virtual void RefreshWorkspace() = 0;
  virtual void RefreshProperties() = 0;
  virtual void WorkspaceProjectClosed() = 0;
  virtual void WorkspaceDatabaseMetaDataChanged(int databaseID) = 0;
  virtual void ShowWorkspacePage(int kind) = 0;
  // Whether the properties panel shows the class; false without a panel.
  virtual bool IsPropertyPaneClass(const MqObjectClass* objectClass) const = 0;
  virtual void RefreshPropWidgetByID(int propertyID, bool reload) = 0;
  virtual void SetPropWidgetPickButton(int propertyID, bool on) = 0;
  // The selection pane's draw mode (0 none, 1 distances, 2 angles) and whether it reports
  // details.
  virtual int GetMeasureMode() const = 0;
  virtual bool GetSelectionPaneShowDetails() const = 0;

  // The viewports: their layout, the view in each, the stereo switch. Without viewports
  // the layout and the count are 0.
  virtual bool HasViewports() const = 0;
  virtual int GetViewportConfiguration() const = 0;
  virtual int GetNumViewports() const = 0;
  // Null outside the viewports or for an empty one.
  virtual KxView* GetViewportView(int index) const = 0;
  // The layout (1 one viewport, 2 two side by side ... 8 four) with the manager's views.
  virtual void SetViewportConfiguration(int layout, KxViewManager* views) = 0;
  // The views with the IDs (in viewport order) placed in the viewports.
  virtual void AssignViewportViews(KxViewManager* views, const KxIntArray* ids) = 0;
  virtual void RefreshViewports() = 0;
  // True when a viewport shows the view already or it could be placed in one.
  virtual bool MapViewIntoViewport(MqView* view) = 0;
  // Stereo for the viewports made next; whether a shown view has a stereo pixel format.
  virtual void SetStereo(bool on) = 0;
  virtual bool IsStereoCapable() const = 0;
  // The views in their viewports, in reading order (with `grid` by rows and columns).
  virtual void GetViewsByPosition(std::vector<MqView*>& views, bool grid) const = 0;
  // The window lays out its viewports again (layout 0: as they are).
  virtual void SetViewLayout(int layout) = 0;
  virtual void UpdateCaption() = 0;

  // The widget that shows a view (a view holds it as an object only): whether it is
  // visible, drawn again; and let go of by a view that is deleted while it shows it.
  virtual bool IsWidgetVisible(QObject* widget) const = 0;
  virtual void UpdateWidget(QObject* widget) = 0;
  virtual void ReleaseViewWidget(QObject* widget, MqView* view) = 0;

  // The window of the plot object in a new floating dock of 320 by 240 pixels, titled
  // "Plot" (the main window's plot dock while there is a main window, else a dock of its
  // own, even without a display); null when memory runs out (reported).
  virtual MqPlotWindow* CreatePlotWindow(MqPOPlot* object) = 0;
  // The new window laid out and shown, at the top right of the main window.
  virtual void ShowPlotWindow(MqPlotWindow* plot) = 0;
  // The window deleted with its dock; the main window lets go of the dock first.
  virtual void DeletePlotWindow(MqPlotWindow* plot) = 0;
  // The name the image-export dialog proposes next.
  virtual void SetImageExportFileName(const KxString& name) = 0;
  // The plot-data export dialog of the plot, run modally.
  virtual void ShowPlotExportDialog(MqPlot* plot) = 0;
};
