#pragma once
// The Qt application object of the program and the root of the application's ownership:
// options, settings, the user-interface link, the 3D-mouse handler, the project and the
// command handler; through its base the library instance with its managers.
#include "KxQApplication.h"  // base class
#include "KxString.h"
#include "MqOptions.h"  // the options record is held by value

class KxDisplayManager;
class KxQ3DConnexion3DMouseHandler;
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

class MqApplication : public KxQApplication {
  Q_OBJECT
 public:
  MqApplication(int& argc, char** argv);
  ~MqApplication() override;

  static KxString GetProductName();
  // Creates the library instance and installs the application's managers, the command
  // handler and the data interfaces; false when a step fails (what was made stays).
  bool Init();
  // Closes the project, deletes the command handler, then the library instance.
  void ReleaseCore();

  bool CreateNewProject(bool withDefaultCasesAndViews);
  void CloseProject();
  MqProject* GetProject() const { return m_pProject; }
  // The open-file road: a new project, the file as its database, shown in the active case.
  bool OpenFile(const KxString& fileName);

  MqDataManager* GetDataManager() const;
  KxDisplayManager* GetDisplayManager() const;
  MqViewManager* GetViewManager() const;
  MqViewCaseManager* GetFrameSetManager() const;
  MqView* GetActiveView() const;
  MqViewCase* GetActiveViewCase() const;
  MqCommandHandler* GetCommandHandler() const { return m_pCommandHandler; }
  MqUILink* GetUILink() const { return m_pUILink; }
  MqSettings* GetSettings() const { return m_pSettings; }
  KxQ3DConnexion3DMouseHandler* Get3DMouseHandler() const { return m_p3DMouseHandler; }
  const MqCommandLineOptions& GetOptions() const { return m_options; }

  // The program's folder with a trailing separator; with `recompute` asked again.
  KxString GetProgramFolder(bool recompute);
  void InitProgramFolder() { m_sProgramFolder = GetProgramFolder(false); }
  void SetLanguageCode(const KxString& code) { m_sLanguageCode = code; }
  const KxString& GetLanguageCode() const { return m_sLanguageCode; }
  // The translations of result names ("ResultTranslation_" and the language code, from the
  // program folder); null when there is none. Set takes ownership of the translator.
  QTranslator* GetResultTranslator() const { return m_pResultTranslator; }
  void SetResultTranslator(QTranslator* translator);
  // Loads "ResultTranslation_<code>" from the folder; false (and no translator) when
  // there is no such file.
  bool LoadResultTranslator(const KxString& folder);

  bool OnIdle(int pass) override;

 private:
  MqProject* m_pProject = nullptr;
  MqCommandHandler* m_pCommandHandler = nullptr;
  MqUILink* m_pUILink = nullptr;
  MqCommandLineOptions m_options;
  MqSettings* m_pSettings = nullptr;
  KxString m_sProgramFolder;
  KxString m_sLanguageCode;
  KxQ3DConnexion3DMouseHandler* m_p3DMouseHandler = nullptr;
  QTranslator* m_pResultTranslator = nullptr;
};
