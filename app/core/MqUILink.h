#pragma once
// The core's one way to the user interface: messages and errors, and the notifications
// that keep the panels in step. Lines go to standard output (information, detail) and
// standard error (warning, error), as written, and into the command window when there is
// one. Message boxes open only with a display to show them on. What shows them is the
// window layer's, installed with SetWindow; without it the link writes lines only and
// answers every question with No.
#include "KxInfoHandler.h"  // base class of MqInfoHandler
#include "KxString.h"

class KxCommandItem;
class KxError;
class KxErrorBase;
class MqObjectClass;
class MqUILinkWindow;

class MqUILink {
 public:
  MqUILink();
  ~MqUILink();

  // The window side, owned by the caller; null takes it away again.
  void SetWindow(MqUILinkWindow* window) { m_pWindow = window; }
  MqUILinkWindow* GetWindow() const { return m_pWindow; }

  // Kinds: 0 information, 1 detail, 10 warning; others write nothing.
  void Message(int kind, const KxString& text, bool showDialog);
  void Message(const KxString& text) { Message(0, text, false); }
  void Warning(const KxString& text, bool showDialog) { Message(10, text, showDialog); }
  // The line "keyword: text" (with the command item), the details below it, and the
  // error record's text as "Details:" lines.
  void ReportError(const KxString& text, const KxString& details, KxError* error,
                   KxCommandItem* item);
  bool Error(const KxString& text);
  // The object's recorded error is taken out and reported with the text.
  bool Error(KxErrorBase* object, const KxString& text);
  bool Error(const KxString& text, const KxString& details);
  // Yes/No boxes, No the default: true only for Yes. "%s\nContinue anyway?" under the
  // caption "Warning"; the question under "Question". Without a display to show the box
  // on, the answer is No.
  bool AskContinue(const KxString& text);
  bool AskQuestion(const KxString& text);
  // The open-file dialog with the filter, object name and caption, parented to the main
  // window; the chosen path, or blank when the user cancelled or no dialog can be shown
  // (no display, or dialogs switched off for a batch run).
  // A folder given is where the dialog starts.
  KxString GetOpenFileName(const KxString& filter, const char* objectName, const KxString& caption,
                           const KxString& folder = KxString(u""));
  // The main window's status bar; nothing without a main window (the progress is then
  // never aborted).
  void ShowStatusMessage(const KxString& text);
  bool ShowStatusProgress(int percent, const KxString& text);
  void SetShowDialogs(bool show) { m_bShowDialogs = show; }
  bool GetShowDialogs() const { return m_bShowDialogs; }
  void SetTrace(bool trace) { m_bTrace = trace; }

  // Notifications: each traces its name, then brings the panels, the views and the active
  // case's legends in line with what changed. A selection change also shows the box
  // locator for the one selected box particle trace of the property pane's class, and
  // hides it otherwise.
  void ProjectCreatedOpened();
  void ProjectClosed();
  void ActiveViewChanged();
  // The plot manager's active plot changed.
  void ActivePlotChanged();
  void DatabaseAdded(int databaseID);
  void DatabaseDeleted(int databaseID);
  void DatabaseMetaDataChanged(int databaseID);
  void ObjectAddedDeleted(int objectTypes);
  void ActiveViewcaseChanged();
  void ViewcaseDatabaseChanged();
  void ViewcaseAssigmentChanged();
  void ObjectSelectionChanged(int flags);
  void ShowProjectWorkspacePage(int kind);
  void UpdateProjectWorkspace();
  void ShowUpdatePropWidgetPane();
  // Whether the property panel shows the class; never while there is no panel.
  bool IsPropertyPaneClass(const MqObjectClass* objectClass) const;
  // The panel's widget of the property: its enabled state, with `reload` its content.
  void RefreshPropWidgetByID(int propertyID, bool reload);
  // The pick button of the panel's widget of the property goes down or up; nothing when
  // the panel has no such widget.
  void SetPropWidgetPickButton(int propertyID, bool on);
  // Every object of the class type re-reads the property (the project's classes for the
  // types 0xf00, else the active case's), then its widget is refreshed. For the sets'
  // property 100 the case's cut planes, cut surfaces and iso-surfaces are also marked for
  // recomputation.
  void RefreshObjectProperty(int classType, int propertyID);
  // The active case's result selection: its state, its result section, its results.
  void ResultStateChanged();
  void ResultSectionChanged();
  void ResultVariableChanged();
  // The active case's selection manager changed (its items with `items`, else its modes).
  void SelectionManagerChanged(bool items);

 private:
  void Trace(const char16_t* name) const;
  bool CanShowDialog() const;
  // The selection pane rebuilds with the row current (-1 none) and every view is redrawn;
  // nothing without a main window.
  void RefreshSelectionPane(int row);
  // The workspace rebuilds at its next paint; the properties pane follows the current
  // class. Nothing without a main window.
  void RefreshWorkspace();
  void RefreshProperties();
  // The active case's legends follow its results.
  void RefreshLegends();
  // The active case's classes read back the (class type, property ID) rows.
  void ReReadResultProperties(const int (*rows)[2], int count);
  void ApplyParticleTraceBoxRule();

  // The line on standard output or standard error and in the command window.
  void WriteMessage(int kind, const KxString& text);

  MqUILinkWindow* m_pWindow = nullptr;
  bool m_bTrace = false;
  bool m_bShowDialogs = true;
};

// The library's information channel into the link: command window only, never a box.
class MqInfoHandler : public KxInfoHandler {
 public:
  explicit MqInfoHandler(MqUILink* link);
  ~MqInfoHandler() override;
  void Message(int kind, const KxString& text) override;

 private:
  MqUILink* m_pLink;
};

// The wait cursor for the length of a scope; nested ones stack. Without a GUI
// application there is no cursor and nothing is shown.
class MqWaitCursor {
 public:
  MqWaitCursor();
  ~MqWaitCursor();
  MqWaitCursor(const MqWaitCursor&) = delete;
  MqWaitCursor& operator=(const MqWaitCursor&) = delete;

 private:
  bool m_bShown;
};
