#pragma once
// The command handler of the application: the one object through which every command
// runs, typed, read from a command file or called by the main window. It embeds the 23
// command modules, owns the command table, records commands in the command log and sends
// messages and errors to the user-interface link.
//
// Result codes: 256 done, 257 done with nothing changed, 16 a reported error, 17 a
// failed precondition, 32 rejected by the lookup, 64 not available.
#include "KxCommandHandlerBase.h"  // base class
#include "KxVector.h"              // the pending camera is held by value
#include "MqCMAnimation.h"
#include "MqCMAnnotation.h"
#include "MqCMCurve.h"
#include "MqCMCutplane.h"
#include "MqCMDatabase.h"
#include "MqCMExport.h"
#include "MqCMGlobal.h"
#include "MqCMImport.h"
#include "MqCMInternal.h"
#include "MqCMIsosurface.h"
#include "MqCMIsovolume.h"
#include "MqCMPart.h"
#include "MqCMPlot.h"
#include "MqCMParticleTrace.h"
#include "MqCMProject.h"
#include "MqCMResult.h"
#include "MqCMScalar.h"
#include "MqCMSelection.h"
#include "MqCMSet.h"
#include "MqCMVector.h"
#include "MqCMView.h"
#include "MqCMViewcase.h"
#include "MqCommandModules.h"

class KxParamParser;
class MqCommandItem;
class MqCommandTable;
class MqObjectClass;

class MqCommandHandler : public KxCommandHandlerBase {
 public:
  explicit MqCommandHandler(KxPyxantAPIInstance* instance);
  ~MqCommandHandler() override;

  // Gives the modules the instance and this handler, fills the table with the static
  // commands and those of the object classes, and indexes it. False leaves no usable table.
  bool Init();
  bool IsInitialised() const { return m_bInitialised; }
  MqCommandTable* GetTable() const;

  // False (after "Cannot execute command, no project loaded") without a project.
  bool IsProjectLoaded();

  // The view's camera, logged as "view lookat" before the next logged command.
  void SetPendingLookAt(const KxVector& eye, const KxVector& reference, const KxVector& up,
                        float zoom);
  void FlushPendingLookAt();
  bool IsLookAtPending() const { return m_bLookAtPending; }
  void LogReporterCommand(const KxString& text);
  void LogTransvalorCommand(const KxString& text);

  void SetSuppressErrorDialog(bool on) { m_bSuppressErrorDialog = on; }
  bool GetSuppressErrorDialog() const { return m_bSuppressErrorDialog; }
  void SetExitOnError(bool on) { m_bExitOnError = on; }
  bool GetExitOnError() const { return m_bExitOnError; }
  // Ends the event loop with the status; commands after it do not run.
  void RequestExit(int status);
  bool IsExitRequested() const { return m_bExitRequested; }
  int GetExitStatus() const { return m_iExitStatus; }

  int ExecuteCommand(KxString line) override;
  int CompleteCommand(const KxString& text, KxString& completed, KxString* rest) override;
  bool CloseLogFile() override;
  // A line holding a control character is not written (the log must stay one command
  // per line): a warning says so, and the command itself has run.
  void LogCommand(const KxString& arguments) override;
  int ExecuteParsedCommand(const KxString& line, KxCommandItem* item,
                           const KxString& parameterText) override;
  void OutputMessage(int kind, const KxString& text) override;
  void OutputError(const KxString& text, const KxString& detail, KxError* error) override;
  // The line with a command's secret parameter shown as "*****".
  KxString GetEchoText(const KxString& line) override;

  int DispatchCommand(MqCommandItem* item, KxParamParser& parser);
  // The result, scalar, vector, selection and view navigation commands.
  int DispatchViewingCommand(MqCommandItem* item, KxParamParser& parser);
  // The part, cut-plane, set and animation commands.
  int DispatchSceneCommand(MqCommandItem* item, KxParamParser& parser);
  int DispatchAnimationCommand(MqCommandItem* item, KxParamParser& parser);
  // The movie and model export commands.
  int DispatchExportCommand(MqCommandItem* item, KxParamParser& parser);
  // The particle-trace and annotation commands.
  int DispatchTraceAndNoteCommand(MqCommandItem* item, KxParamParser& parser);
  // "transvalor": the whole text goes to the Deved reader of the active view case; 256 on
  // success, 16 with a message otherwise. The reader's reload request is not acted on.
  int RunTransvalorCommand(const KxString& text);
  int ExecuteObjectClassCommand(MqCommandItem* item, KxParamParser& parser, bool all);
  int ExecuteSelectCommand(MqObjectClass* objectClass, MqCommandItem* item, KxParamParser& parser);

  MqCMProject& GetProjectModule() { return m_project; }
  MqCMDatabase& GetDatabaseModule() { return m_database; }
  MqCMPlot& GetPlotModule() { return m_plot; }
  MqCMCurve& GetCurveModule() { return m_curve; }
  MqCMViewcase& GetViewcaseModule() { return m_viewcase; }
  MqCMExport& GetExportModule() { return m_export; }
  MqCMImport& GetImportModule() { return m_import; }
  MqCMGlobal& GetGlobalModule() { return m_global; }
  MqCMResult& GetResultModule() { return m_result; }
  MqCMView& GetViewModule() { return m_view; }
  MqCMSelection& GetSelectionModule() { return m_selection; }
  MqCMInternal& GetInternalModule() { return m_internal; }
  MqCMPart& GetPartModule() { return m_part; }
  MqCMSet& GetSetModule() { return m_set; }
  MqCMAnimation& GetAnimationModule() { return m_animation; }
  MqCMCutplane& GetCutplaneModule() { return m_cutplane; }
  MqCMScalar& GetScalarModule() { return m_scalar; }
  MqCMVector& GetVectorModule() { return m_vector; }
  MqCMIsosurface& GetIsosurfaceModule() { return m_isosurface; }
  MqCMIsovolume& GetIsovolumeModule() { return m_isovolume; }
  MqCMParticleTrace& GetParticleTraceModule() { return m_particleTrace; }
  MqCMAnnotation& GetAnnotationModule() { return m_annotation; }

  // False for the commands of the table that no module carries out: they answer "Command
  // is not available." (the command reference marks them).
  static bool IsCommandAvailable(int commandID);

 protected:
  // Objects whose deletion Qt defers to the event loop (pages of the property panel, the
  // window's layout animations) are deleted before each line of a command file, on every
  // road that runs one (the start of the program, "source" at any nesting, the window's
  // menu and its command pane): a file never returns to the event loop while it runs, so
  // they would pile up until it ends, each slowing the idle passes that walk them.
  void BeforeCommandFileLine() override;

 private:
  int ReportParseError(KxParamParser& parser);
  // A three-state switch as the first parameter: 255 when not given (or "*"); false on a
  // parse error or when a required one is missing.
  static bool ReadSwitch(KxParamParser& parser, unsigned char& value, bool required);
  KxCommandModuleBase* GetModule(int index);

  // In this order: constructed in it, destroyed in reverse.
  MqCMProject m_project;
  MqCMDatabase m_database;
  MqCMPlot m_plot;
  MqCMCurve m_curve;
  MqCMView m_view;
  MqCMViewcase m_viewcase;
  MqCMResult m_result;
  MqCMScalar m_scalar;
  MqCMVector m_vector;
  MqCMDisplacement m_displacement;
  MqCMPart m_part;
  MqCMCutplane m_cutplane;
  MqCMIsosurface m_isosurface;
  MqCMIsovolume m_isovolume;
  MqCMParticleTrace m_particleTrace;
  MqCMSet m_set;
  MqCMAnnotation m_annotation;
  MqCMExport m_export;
  MqCMImport m_import;
  MqCMGlobal m_global;
  MqCMSelection m_selection;
  MqCMAnimation m_animation;
  MqCMInternal m_internal;

  bool m_bInitialised = false;
  KxVector m_eye, m_reference, m_up;
  float m_fPendingZoom = -1.0f;
  bool m_bLookAtPending = false;
  bool m_bSuppressErrorDialog = false;
  bool m_bExitOnError = false;
  bool m_bExitRequested = false;
  int m_iExitStatus = 0;
};
