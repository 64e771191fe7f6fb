#pragma once
// The application's document: the project-wide object classes and plot manager, the
// workspace file name, and the default contents of a new project (four cases "Case %d"
// shown in four views "View %d"). Databases, cases and views live in the library
// instance's managers; the project fills them and empties them when it closes.
#include "KxError.h"
#include "KxObject.h"
#include "KxString.h"

class KxXmlDocument;
class KxZipArchive;
class MqApplicationCore;
class MqGlobalOCManager;
class MqPlotManager;
class TiXmlElement;

class MqProject : public KxObject, public KxErrorBase {
 public:
  explicit MqProject(MqApplicationCore* application);
  ~MqProject() override;
  MqProject(const MqProject&) = delete;
  MqProject& operator=(const MqProject&) = delete;

  // The plot manager and the global classes; false with 1002 when one cannot be made.
  bool Create();
  // Create, then with the flag the four default cases and views; false with 1002.
  bool CreateNew(bool withDefaults);
  // Empties the application's managers and deletes the project's own. Never fails.
  void Close();
  // Writes the workspace file (a zip archive: the edited item sets, then "Project.xml")
  // to the file name. A failed save leaves an existing file as it was.
  bool Save();
  // Fills this project, made without default contents, from the workspace file; on
  // success the file name becomes `fileName`. What was made before a failure stays in
  // the managers (the caller closes the project).
  bool Open(const KxString& fileName);
  // Whether the workspace file can be opened as far as can be told without loading it:
  // the archive and its project document read, and every database file it names exists.
  // False with the read's error, or 1101 naming the missing database file; nothing of the
  // project changes, so a caller checks before it closes the open project.
  bool CheckWorkspace(const KxString& fileName);

  void SetFileName(const KxString& name) { m_sFileName = name; }
  const KxString& GetFileName() const { return m_sFileName; }
  const KxString& GetDescription() const { return m_sDescription; }
  MqGlobalOCManager* GetGlobalOCManager() const { return m_pGlobalOCManager; }
  MqPlotManager* GetPlotManager() const { return m_pPlotManager; }

 private:
  static KxString GetWorkspacePath(const KxString& fileName);
  // The project document's root, read from the workspace archive; null with the error.
  TiXmlElement* ReadWorkspace(const KxString& fullName, KxZipArchive& archive,
                              KxXmlDocument& document);

  MqApplicationCore* m_pApplication;
  KxString m_sFileName;
  KxString m_sDescription;
  MqGlobalOCManager* m_pGlobalOCManager = nullptr;
  MqPlotManager* m_pPlotManager = nullptr;
};
