#include "MqCMInternal.h"

#include "KxCommandHandlerBase.h"
#include "MqDatabase.h"
#include "MqLSDYNAReader.h"

MqCMInternal::MqCMInternal() : MqCommandModule(0)
{
  SetClassName("MqCMInternal");
}

MqCMInternal::~MqCMInternal() = default;

int MqCMInternal::SetLegacyLSDYNAReader(const KxString& value)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100265);
  const bool on = value != u"off";
  MqLSDYNAReader::SetUseLegacyReader(on);
  return ReportInfo(u"Legacy LS-DYNA reader turned %s", on ? u"on" : u"off");
}

int MqCMInternal::ToggleDatabaseCaching()
{
  const bool on = !MqDatabase::GetProgramCaching();
  MqDatabase::SetProgramCaching(on);
  return ReportInfo(u"Caching %d", on ? 1 : 0);
}
