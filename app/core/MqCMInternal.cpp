/*
 * Passes developer requests on to the rest of the program and turns the outcome into a report. The
 * server connection and the two documentation writers are logged only after they succeed, so a
 * failed one leaves no entry. The two switches are set through static calls and write no log
 * entry.
 */
#include "MqCMInternal.h"

#include "KxCommandHandlerBase.h"
#include "MqApplicationCore.h"
#include "MqDatabase.h"
#include "KxWritePropertyDocumentation.h"
#include "MqGlobals.h"
#include "MqLSDYNAReader.h"
#include "MqSettings.h"

MqCMInternal::MqCMInternal() : MqCommandModule(0)
{
  SetClassName("MqCMInternal");
}

MqCMInternal::~MqCMInternal() = default;

int MqCMInternal::SetLegacyLSDYNAReader(const KxString& value)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100265);
  // An empty text also turns the legacy reader on.
  const bool on = value != u"off";
  MqLSDYNAReader::SetUseLegacyReader(on);
  return ReportInfo(u"Legacy LS-DYNA reader turned %s", on ? u"on" : u"off");
}

int MqCMInternal::ToggleDatabaseCaching()
{
  // Reads and inverts the shared switch, so a second call restores the first state.
  const bool on = !MqDatabase::GetProgramCaching();
  MqDatabase::SetProgramCaching(on);
  return ReportInfo(u"Caching %d", on ? 1 : 0);
}

int MqCMInternal::OpenRemoteAnalysis()
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100256);
  // These hold when the settings have no usable entry: the host stays on loopback, while port 0
  // fails the range test below and no connection is tried.
  KxString host(u"127.0.0.1");
  int port = 0;
  if (MqSettings* settings = MqGetSettings()) {
    KxString stored;
    if (settings->ReadString(KxString(u"RemoteAnalysis/ServerHost"), stored) && !stored.IsBlank())
      host = stored.Trimmed();
    if (!settings->ReadInt(KxString(u"RemoteAnalysis/ServerPort"), &port)) port = 0;
  }
  ReportInfo(u"Connecting to remote server...");
  // The port goes out as 16 bits: a larger stored number must not wrap onto another one.
  MqApplicationCore* application = GetApplication();
  // 65537 cut to 16 bits would be port 1, so it is refused here before the cast.
  if (port < 1 || port > 65535 || !application ||
      !application->OpenRemoteAnalysis(host, static_cast<unsigned>(port)))
    return ReportError(u"Error connecting to server");
  LogCommand();
  return ReportInfo(u"Connect to server: %s on port %d", ~host, port);
}

int MqCMInternal::WritePropertyDocumentation(const KxString& fileName)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100251);
  // A blank cause selects the message without the colon, which would otherwise be followed by
  // nothing.
  if (KxString cause; !KxWritePropertyDocumentation(fileName, &cause))
    return cause.IsBlank()
               ? ReportError(u"Could not write the property documentation to \"%s\"", ~fileName)
               : ReportError(u"Could not write the property documentation to \"%s\": %s", ~fileName,
                             ~cause);
  LogCommandQuoted(fileName);
  return ReportInfo(u"Property documentation written to \"%s\"", ~fileName);
}

int MqCMInternal::WriteHTMLDocumentation(const KxString& folder)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100252);
  KxString error;
  MqApplicationCore* application = GetApplication();
  if (!application || !application->WriteHTMLDocumentation(folder, &error))
    return ReportError(u"%s", ~error);
  LogCommandQuoted(folder);
  return ReportInfo(u"HTML documentation written to \"%s\"", ~folder);
}
