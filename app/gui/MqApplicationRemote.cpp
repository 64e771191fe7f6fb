// Remote analysis: a database whose data a visualization server sends, shown like an
// opened file in a new project.
#include <new>

#include "KxCSVInterface.h"
#include "KxDatabase.h"
#include "KxError.h"
#include "KxQBusyGuard.h"
#include "MqApplication.h"
#include "MqCMProject.h"
#include "MqCMViewcase.h"
#include "MqCommandHandler.h"
#include "MqDataManager.h"
#include "MqGlobals.h"
#include "MqMessageProxy.h"
#include "MqUILink.h"

namespace {

// The interface's recorded error, taken off it, through the UI link.
void RemoteReportError(KxCSVInterface& remote)
{
  // GetError fills the local error and, going by its second argument, clears it from the
  // interface. The fixed text stands in when nothing was recorded, so a failed step still gives
  // the user a message.
  KxError error;
  const KxString text =
      remote.GetError(error, true) ? error.GetText() : KxString(u"Error connecting to server");
  if (MqUILink* link = MqGetUILink()) link->Error(text);
}

}  // namespace

bool MqApplication::OpenRemoteAnalysis(const KxString& host, unsigned port)
{
  MqCSVServerMessageProxy& proxy = MqGetCSVServerMessageProxy();
  proxy.SetTrace(false);
  proxy.SetEnabled(true);
  auto* remote = new (std::nothrow) KxCSVInterface(GetAPIInstance(), &proxy);
  if (!remote) return false;
  {
    KxQBusyGuard busy(true, true, true, true);
    // Connecting comes before the new project, so a server that can't be reached leaves the open
    // project as it was.
    if (!remote->Connect(host, static_cast<unsigned short>(port), busy.GetProgress())) {
      RemoteReportError(*remote);
      delete remote;
      return false;
    }
  }
  // Module commands report success as 256 or more. The database doesn't exist yet, so the
  // interface still has to be deleted here by hand.
  if (!m_pCommandHandler || m_pCommandHandler->GetProjectModule().New(true) < 256) {
    delete remote;
    return false;
  }
  MqDataManager* data = GetDataManager();
  auto* database = new (std::nothrow) KxDatabase;
  if (!data || !database) {
    delete database;
    delete remote;
    return false;
  }
  // Takes the lowest unused ID: with 0, 1 and 3 taken, the result is 2.
  int id = 0;
  while (data->GetDatabase(id)) id++;
  database->SetID(id);
  database->SetName(data->MakeUniqueDatabaseName(KxString(u"Remote Analysis"), false, true));
  database->SetInterface(remote);  // the database owns it now
  {
    KxQBusyGuard busy;
    // The metadata is read before AddDatabase, so a failure can drop the database without the data
    // manager having seen it. Deleting the database is enough here, since it owns the interface.
    if (!remote->GetMetaData(database->GetMetaData(), busy.GetProgress())) {
      RemoteReportError(*remote);
      delete database;
      return false;
    }
  }
  data->AddDatabase(database);
  // SetDatabase is given a database but no case, so the active case is selected first.
  m_pCommandHandler->GetViewcaseModule().ActiveSelect();
  return m_pCommandHandler->GetViewcaseModule().SetDatabase(database->GetName(), false, false) >=
         256;
}
