#pragma once
// What the document and the commands ask of the application object: its managers, the
// project it holds, its folders and translations, and the few steps that only the
// application can take (a new project, adding a file, a remote analysis). The program's
// application object implements it; the core never sees the window or its panels, which
// it reaches through the UI link only.
#include "KxString.h"

class KxDisplayManager;
class KxQ3DConnexion3DMouseHandler;
class KxQReporterClientInterface;
class MqDevedReader;
class MqCommandHandler;
class MqDataManager;
class MqProject;
class MqSettings;
class MqUILink;
class MqView;
class MqViewCase;
class MqViewCaseManager;
class MqViewManager;
class QTranslator;
struct MqCommandLineOptions;
struct MqReaderCallContext;
struct MqReaderCommandResult;

class MqApplicationCore {
 public:
  // The one application object: made known while it exists, for the global accessors.
  MqApplicationCore();
  virtual ~MqApplicationCore();
  MqApplicationCore(const MqApplicationCore&) = delete;
  MqApplicationCore& operator=(const MqApplicationCore&) = delete;
  // Null before the application object is made and after it is gone.
  static MqApplicationCore* GetInstance();

  virtual MqProject* GetProject() const = 0;
  virtual MqSettings* GetSettings() const = 0;
  virtual MqDataManager* GetDataManager() const = 0;
  virtual KxDisplayManager* GetDisplayManager() const = 0;
  virtual MqViewManager* GetViewManager() const = 0;
  virtual MqViewCaseManager* GetFrameSetManager() const = 0;
  virtual MqView* GetActiveView() const = 0;
  virtual MqViewCase* GetActiveViewCase() const = 0;
  virtual MqCommandHandler* GetCommandHandler() const = 0;
  virtual MqUILink* GetUILink() const = 0;
  virtual KxQ3DConnexion3DMouseHandler* Get3DMouseHandler() const = 0;
  virtual KxQReporterClientInterface* GetReporterClient() = 0;
  virtual const MqCommandLineOptions& GetOptions() const = 0;

  virtual bool CreateNewProject(bool withDefaultCasesAndViews) = 0;
  virtual void CloseProject() = 0;
  virtual bool AddFile(const KxString& fileName, const KxString& password, int type) = 0;
  virtual bool OpenRemoteAnalysis(const KxString& host, unsigned port) = 0;

  virtual KxString GetProgramFolder(bool recompute) = 0;
  virtual const KxString& GetLanguageCode() const = 0;
  virtual QTranslator* GetResultTranslator() const = 0;
  virtual KxString GetUserDataFolder(bool allUsers) = 0;
  // The HTML documentation of the commands, properties and dialogs into the folder; false
  // with the reason in `error`.
  virtual bool WriteHTMLDocumentation(const KxString& folder, KxString* error) = 0;
  // A "transvalor" reader command on the Deved file set, whose tools are the window's.
  virtual bool ExecuteTransvalorCommand(MqDevedReader& reader, const KxString& text,
                                        MqReaderCallContext* context,
                                        MqReaderCommandResult* result) = 0;

  // The display name of a particle-trace seed type ("Single", "Rectangle", "Box",
  // "Unknown"), translated.
  static KxString GetSeedTypeName(int type);
};
