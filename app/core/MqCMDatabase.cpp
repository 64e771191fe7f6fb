#include "MqCMDatabase.h"

#include <filesystem>
#include <new>
#include <set>
#include <string>

#include "KxArray.h"
#include "KxCommandHandlerBase.h"
#include "KxDataInterface.h"
#include "KxDatabase.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabaseMetaData.h"
#include "KxFrameGenerator.h"
#include "KxPropertyGroupAPI.h"
#include "KxError.h"
#include "KxQBusyGuard.h"
#include "KxOKxFxAccess.h"
#include "KxOKxFxInterface.h"
#include "KxQString.h"
#include "MqDataManager.h"
#include "MqDatabase.h"
#include "MqRefusal.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "MqObjectClassManager.h"
#include "MqPropertiesObject.h"
#include "MqUILink.h"
#include "MqViewCase.h"
#include "MqViewCaseOCManager.h"
#include "MqViewCaseManager.h"
#include "MqViewManager.h"

namespace {
// The models and parts a database's records name, each once: a file rewritten with other
// parts holds another model than the cases were set up for (states added or gone name the
// same ones again).
std::set<std::u16string> DatabaseParts(const KxDatabaseMetaData* meta)
{
  std::set<std::u16string> parts;
  if (!meta) return parts;
  for (int i = 0; i < meta->m_apFEMModelInfo.GetSize(); i++)
    if (const KxDataFEMModelInfo* model = meta->m_apFEMModelInfo.GetAt(i))
      parts.insert(~KxString::Formatted(u"model %d", model->m_iID));
  for (int i = 0; i < meta->m_apFEMGeometryInfo.GetSize(); i++) {
    const KxDataFEMGeometryInfo* geometry = meta->m_apFEMGeometryInfo.GetAt(i);
    for (int k = 0; geometry && k < geometry->m_apPartInfo.GetSize(); k++)
      if (const KxDataFEMPartInfo* part = geometry->m_apPartInfo.GetAt(k))
        parts.insert(~KxString::Formatted(u"part %d %s", part->m_iID, ~part->m_sName));
  }
  return parts;
}

// The case shows only sets the database still has: a set gone with a reload leaves the
// sets shown, and when none is left the whole model shows, as a fresh open shows it.
void ForgetSetsNotInFile(MqViewCase* viewCase, const KxDatabase* database)
{
  KxFrameGenerator* generator = viewCase->GetFrameGenerator();
  const KxDatabaseMetaData* meta = database->GetMetaData();
  if (!generator || !meta) return;
  const KxIntArray shown = generator->GetVisibleSetIDs();
  bool removed = false;
  for (int i = 0; i < shown.GetCount(); i++)
    if (!meta->m_apSetInfo.GetByID(shown[i]))
      removed = generator->RemoveVisibleSetID(shown[i]) || removed;
  if (removed && generator->GetVisibleSetIDs().GetCount() == 0) generator->SetSetMode(0);
  viewCase->UpdateSetAttributes();
}
}  // namespace

MqCMDatabase::MqCMDatabase()
{
  SetClassName("MqCMDatabase");
}

MqCMDatabase::~MqCMDatabase() = default;

int MqCMDatabase::Add(const KxString& fileName, const KxString& password, int interfaceType,
                      int databaseID)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100006);
  if (!IsProjectLoaded()) return 17;
  KxQWaitCursor wait;
  MqDataManager* data = GetDataManager();
  if (!data) return 17;
  // Stored and typed names may use either separator.
  KxString name = fileName;
  name.Replace(u'\\', u'/');
  std::filesystem::path path(KxQToQString(name).toStdString());
  if (path.is_relative()) path = std::filesystem::current_path() / path;
  path = path.lexically_normal();
  const KxString absolute = KxQToKxString(QString::fromStdString(path.string()));
  KxDatabase* created = data->AddCreateDatabase(absolute, databaseID, interfaceType);
  MqDatabase* database = dynamic_cast<MqDatabase*>(created);
  if (!database) {
    KxError error;
    data->GetError(error, true);
    if (created) data->DeleteDatabase(created->GetID());
    return ReportError(u"%s", ~MqOpenRefusal(absolute, error));
  }
  // Only KxFx archives read a password; it goes to their reader before the open and
  // nowhere else.
  KxDataInterface* reader = database->GetInterface();
  if (reader && reader->GetInterfaceType() == 2)
    static_cast<KxDataKxFxInterface*>(reader)->SetPassword(password);
  bool opened;
  {
    KxQBusyGuard busy;
    opened = database->Open(busy.GetProgress());
  }
  if (!opened) {
    KxError error;
    database->GetError(error, true);
    data->DeleteDatabase(database->GetID());
    return ReportError(u"%s", ~MqOpenRefusal(absolute, error));
  }
  if (GetUILink()) GetUILink()->DatabaseAdded(database->GetID());
  MqDatabase::SetCurrentFolderToDatabase(database);
  LogCommandQuoted(fileName);
  return ReportInfo(u"Database \"%s\" added (%s)", ~database->GetName(), ~fileName);
}

KxStringArray MqSplitFileList(const KxString& text)
{
  KxStringArray files;
  KxString piece;
  bool quoted = false;
  for (int i = 0; i < text.GetLength(); i++) {
    const char16_t c = text[i];
    if (c == u'"') {
      quoted = !quoted;
    } else if (!quoted && (c == u' ' || c == u'\t')) {
      if (!piece.IsEmpty()) files.Add(piece);
      piece = KxString();
    } else {
      piece += c;
    }
  }
  if (!piece.IsEmpty()) files.Add(piece);
  return files;
}

KxDatabase* MqCMDatabase::FindSingleDatabase(const KxString& name, bool bestMatch,
                                             const char16_t* action)
{
  MqDataManager* data = GetDataManager();
  if (!data || data->GetNumDatabases() == 0) {
    ReportError(u"Cannot %s database, no databases present", action);
    return nullptr;
  }
  std::vector<int> matches;
  if (data) data->GetDatabases().FindByName(name, bestMatch, &matches);
  if (matches.empty()) {
    ReportError(u"Couldn't find any databases matching \"%s\"", ~name);
    return nullptr;
  }
  if (matches.size() > 1) {
    ReportError(u"Database name ambiguous, \"%s\" has multiple (%d) matches", ~name,
                int(matches.size()));
    return nullptr;
  }
  return data->GetDatabaseAt(matches.front());
}

bool MqCMDatabase::RegenerateCase(MqViewCase* viewCase)
{
  viewCase->UpdateFromDatabase();
  KxQBusyGuard busy;
  return viewCase->GetFrameGenerator()->GenerateDisplayModel(busy.GetProgress());
}

int MqCMDatabase::OpenSecondary(const KxString& name, const KxStringArray& files)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100007);
  if (!IsProjectLoaded()) return 17;
  if (name.Trimmed().IsEmpty()) return ReportError(u"Invalid database");
  if (files.GetCount() == 0) return ReportError(u"No files to be opened");
  MqDataManager* data = GetDataManager();
  std::vector<int> matches;
  if (data) data->GetDatabases().FindByName(name, true, &matches);
  if (matches.empty()) {
    ReportError(u"Couldn't find any databases matching \"%s\"", ~name);
    return 17;
  }
  if (matches.size() > 1)
    ReportWarning(u"\"%s\" has multiple matches (%d)\nChoosing first match", ~name,
                  int(matches.size()));
  auto* database = dynamic_cast<MqDatabase*>(data->GetDatabaseAt(matches.front()));
  if (!database) return 17;
  for (int i = 0; i < files.GetCount(); i++) {
    KxString file = files[i];
    file.Replace(u'\\', u'/');
    std::error_code error;
    if (!std::filesystem::exists(KxQToQString(file).toStdString(), error))
      return ReportError(u"File \"%s\" does not exist", ~files[i]);
  }
  if (database->GetInterface()) database->GetInterface()->ClearError();
  const bool opened = database->SetSecondaryFiles(files);
  if (!opened) {
    // Nothing was opened: a failure, with the reader's cause when it gave one.
    KxString list;
    for (int i = 0; i < files.GetCount(); i++) {
      if (i) list += u", ";
      list += files[i];
    }
    KxDataInterface* reader = database->GetInterface();
    if (reader && reader->HasError())
      return ReportError(reader, u"Secondary file(s) not opened: %s", ~list);
    return ReportError(
        u"Secondary file(s) not opened: %s: the reader of database \"%s\" opens "
        u"no secondary files",
        ~list, ~database->GetName());
  }
  {
    database->UpdateMetaData(nullptr);
    MqViewCaseManager* cases = GetFrameSetManager();
    for (int i = 0; cases && i < cases->GetNumFrameSets(); i++) {
      MqViewCase* viewCase = cases->GetCaseAt(i);
      if (!viewCase || viewCase->GetDatabaseID() != database->GetID()) continue;
      const KxDatabaseMetaData* meta = database->GetMetaData();
      if (meta && meta->m_apResultSectionInfo.GetSize() > 0 && meta->m_apResultSectionInfo[0]) {
        KxString dropped;
        viewCase->SetResultSection(meta->m_apResultSectionInfo[0]->m_iID, dropped);
      }
      if (!RegenerateCase(viewCase)) {
        ReportError(viewCase->GetFrameGenerator(),
                    u"Error generating display model after opening secondary file(s). "
                    u"Database: \"%s\"",
                    ~database->GetName());
        return 17;
      }
    }
    if (GetUILink()) GetUILink()->DatabaseMetaDataChanged(database->GetID());
  }
  KxString quoted;
  for (int i = 0; i < files.GetCount(); i++)
    quoted += KxString::Formatted(i == 0 ? u"\"%s\"" : u" \"%s\"", ~files[i]);
  LogCommandFormat(u"\"%s\", %s", ~name, ~quoted);
  return ReportInfo(u"Secondary file(s) opened");
}

int MqCMDatabase::Delete(const KxString& name, bool bestMatch)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100008);
  if (!IsProjectLoaded()) return 17;
  MqDataManager* data = GetDataManager();
  KxDatabase* database = FindSingleDatabase(name, bestMatch, u"delete");
  if (!database) return 17;
  const int id = database->GetID();
  KxIntArray caseIDs;
  MqViewCaseManager* cases = GetFrameSetManager();
  if (cases && cases->GetCaseIDsOfDatabase(id, &caseIDs)) {
    MqObjectClass* caseClass = MqGetGlobalObjectClass(512);
    KxString names;
    for (int i = 0; i < caseIDs.GetCount(); i++) {
      MqPropertiesObject* object =
          caseClass ? caseClass->GetPropertiesObjectByID(caseIDs[i]) : nullptr;
      MqViewCase* viewCase = cases->GetCaseByID(caseIDs[i]);
      if (i > 0) names += u", ";
      names += object ? object->GetName() : viewCase ? viewCase->GetName() : KxString();
    }
    ReportError(u"Cannot delete database, database is used by case(s):\n  %s", ~names);
    return 17;
  }
  LogCommandQuoted(name);
  const KxString own = database->GetName();
  data->DeleteDatabase(id);
  ReportInfo(u"Database \"%s\" deleted", ~own);
  if (GetUILink()) GetUILink()->DatabaseDeleted(id);
  return 256;
}

int MqCMDatabase::Reload(const KxString& name, bool bestMatch)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100009);
  if (!IsProjectLoaded()) return 17;
  KxQWaitCursor wait;
  MqDataManager* data = GetDataManager();
  KxDatabase* database = FindSingleDatabase(name, bestMatch, u"reload");
  if (!database) return 17;
  const int id = database->GetID();
  const std::set<std::u16string> partsBefore = DatabaseParts(database->GetMetaData());
  // What the cases show, by name: a file written over may number its results anew.
  const MqResultNames namesBefore = MqViewCase::GetResultNames(database->GetMetaData());
  bool reloaded;
  {
    KxQBusyGuard busy;
    reloaded = database->Reload(busy.GetProgress());
  }
  // A file written over with another model: the cases' parts, sets and choices were made
  // for the parts read before, and shown over the new file they would draw and write what
  // it no longer holds. It is opened again as a new database, never reloaded in place.
  const bool otherModel =
      reloaded && database->WasRewritten() && DatabaseParts(database->GetMetaData()) != partsBefore;
  KxIntArray caseIDs;
  MqViewCaseManager* cases = GetFrameSetManager();
  if (cases) cases->GetCaseIDsOfDatabase(id, &caseIDs);
  if (!reloaded || otherModel) {
    // The file the database was read from, and whether it is still there: the usual cause
    // of a failed reload is a file removed or moved since it was opened.
    const KxString path =
        database->GetFileNames().GetCount() > 0 ? database->GetFileNames()[0] : KxString(u"");
    std::error_code error;
    const bool gone = !otherModel && !path.IsBlank() &&
                      !std::filesystem::exists(KxQToQString(path).toStdString(), error);
    if (otherModel)
      ReportError(
          u"Error reloading database \"%s\": %s changed since it was read and holds "
          u"other parts now; open it again",
          ~name, ~path);
    else if (gone)
      ReportError(database, u"Error reloading database \"%s\": %s does not exist any more", ~name,
                  ~path);
    else
      ReportError(database, u"Error reloading database \"%s\" from %s", ~name, ~path);
    for (int i = 0; i < caseIDs.GetCount(); i++)
      if (MqViewCase* viewCase = cases->GetCaseByID(caseIDs[i])) viewCase->DetachDatabase();
    if (GetUILink()) GetUILink()->ViewcaseDatabaseChanged();
    if (GetViewManager()) GetViewManager()->RedrawAll(false);
    Delete(database->GetName(), false);
    // Whatever the nested delete found, a database that cannot be read stays nowhere, and
    // what lists its results hears that it went.
    if (data->GetDatabase(id)) {
      data->DeleteDatabase(id);
      if (GetUILink()) GetUILink()->DatabaseDeleted(id);
    }
    return 17;
  }
  // A set that named elements the file no longer holds at their places is let go of,
  // saying so: drawn, it would show pieces of another mesh.
  const KxStringArray& letGo = database->GetLetGoSets();
  for (int i = 0; i < letGo.GetCount(); i++)
    ReportWarning(
        u"Set \"%s\" removed: %s changed since it was read and no longer holds the "
        u"elements of the set",
        ~letGo[i], database->GetFileNames().GetCount() > 0 ? ~database->GetFileNames()[0] : u"");
  for (int i = 0; i < caseIDs.GetCount(); i++) {
    MqViewCase* viewCase = cases->GetCaseByID(caseIDs[i]);
    if (!viewCase) continue;
    ForgetSetsNotInFile(viewCase, database);
    int sensors = 0;
    if (!viewCase->ReloadSensors(&sensors))
      ReportWarning(u"Error reloading sensor data");
    else if (sensors > 0)
      ReportInfo(u"Sensors reloaded");
    KxDataInterface* reader = database->GetInterface();
    KxRefPtr<KxPropertyGroupAPI> properties(new (std::nothrow) KxPropertyGroupAPI());
    bool read = false;
    if (reader && properties) {
      auto* archive =
          reader->GetInterfaceType() == 2 ? static_cast<KxDataKxFxInterface*>(reader) : nullptr;
      const int fileCase = archive ? archive->GetCaseOfFrameSet(viewCase->GetID()) : -1;
      KxFxCaseEntry entry;
      if (archive && archive->GetCaseByID(fileCase, &entry)) {
        // An archive keeps the properties of each of its cases.
        read = archive->GetCaseProperties(properties.get(), fileCase);
      } else {
        // A case the archive does not know took the properties of the file's first case
        // when it was given the database: it takes them again.
        read = reader->GetProperties(properties.get());
        // The Deved reader's groups of class 120 describe the run, not the view: a reload
        // keeps what the user has set there.
        if (read && reader->GetInterfaceType() == 1009) properties->RemoveSubGroups(-1, 120);
      }
    }
    if (read)
      viewCase->ApplyAllPropertyGroups(properties.get());
    else if (reader && reader->HasError())
      return ReportError(reader, u"Error applying properties");
    if (database->WasRewritten()) viewCase->FollowResultNames(namesBefore);
    if (!RegenerateCase(viewCase)) {
      ReportError(viewCase->GetFrameGenerator(),
                  u"Error generating display model after reload. Database: \"%s\"", ~name);
      return 17;
    }
    // The objects' values (a legend's range, its step) are those of the new display
    // model: a page shows them, and applies them when one of its choices changes.
    if (MqObjectClassManager* classes = viewCase->GetOCManager()) classes->ReadAllValues(-1);
  }
  if (GetUILink()) GetUILink()->DatabaseMetaDataChanged(id);
  ReportInfo(u"Database \"%s\" reloaded", ~database->GetName());
  LogCommandQuoted(name);
  return 256;
}
