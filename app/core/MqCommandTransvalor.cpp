// The reader command "transvalor" of Deved file sets.
#include "KxDatabase.h"
#include "MqApplicationCore.h"
#include "MqCommandHandler.h"
#include "MqDevedReader.h"
#include "MqFEMReader.h"
#include "MqGlobals.h"
#include "MqViewCase.h"

int MqCommandHandler::RunTransvalorCommand(const KxString& text)
{
  MqViewCase* viewCase = MqGetActiveViewCase();
  KxDatabase* database = viewCase ? viewCase->GetDatabase() : nullptr;
  auto* reader = dynamic_cast<MqDevedReader*>(MqFEMReader::FromDatabase(database));
  if (!reader) return ReportError(u"%s", u"No Transvalor file loaded in active view");
  MqReaderCallContext context;
  context.m_pDatabase = database;
  MqReaderCommandResult result;
  MqApplicationCore* application = MqGetApplicationCore();
  // The failure is reported with what the reader recorded of this command alone (an
  // export's file and why it could not be written).
  reader->ClearError();
  if (!application || !application->ExecuteTransvalorCommand(*reader, text, &context, &result))
    return ReportError(reader, u"Error executing transvalor command: %s", ~text);
  return 256;
}
