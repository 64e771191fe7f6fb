#include "MqCMDatabase.h"

#include <filesystem>

#include "KxCommandHandlerBase.h"
#include "KxError.h"
#include "KxQBusyGuard.h"
#include "KxQString.h"
#include "MqDataManager.h"
#include "MqDatabase.h"
#include "MqUILink.h"

MqCMDatabase::MqCMDatabase()
{
  SetClassName("MqCMDatabase");
}

MqCMDatabase::~MqCMDatabase() = default;

int MqCMDatabase::Add(const KxString& fileName, const KxString& password, int interfaceType,
                      int databaseID)
{
  (void)password;  // only encrypted archives read one; their reader is not part of this build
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
    return ReportError(u"%s", ~error.GetText(false, -1));
  }
  bool opened;
  {
    KxQBusyGuard busy;
    opened = database->Open(busy.GetProgress());
  }
  if (!opened) {
    KxError error;
    database->GetError(error, true);
    data->DeleteDatabase(database->GetID());
    return ReportError(u"%s", ~error.GetText(false, -1));
  }
  if (GetUILink()) GetUILink()->DatabaseAdded(database->GetID());
  MqDatabase::SetCurrentFolderToDatabase(database);
  LogCommandQuoted(fileName);
  return ReportInfo(u"Database \"%s\" added (%s)", ~database->GetName(), ~fileName);
}
