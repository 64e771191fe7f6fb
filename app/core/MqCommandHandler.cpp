/*
 * Runs command lines: ExecuteCommand passes a line to the base class, ExecuteParsedCommand
 * prepares the parameters of the item found, and the work goes either to a module through
 * DispatchCommand or to an object class. Init has to succeed first, since it connects the modules
 * and fills the table that lookup, completion, echo and logging use. A camera change is only
 * remembered and is written to the log just before the next logged command or when the log closes.
 * An exit request is shared state too: once it is set, later lines are answered without being run.
 */
#include "MqCommandHandler.h"

#include <algorithm>
#include <iterator>

#include <QCoreApplication>
#include <QEvent>
#include <cstdio>

#include "KxASCIIFile.h"
#include "KxArray.h"
#include "KxError.h"
#include "KxInfoHandler.h"
#include "KxParamParser.h"
#include "KxQString.h"
#include "KxView.h"
#include "MqCommandItem.h"
#include "MqCommandTable.h"
#include "MqMacroVariables.h"
#include "MqGlobalOCManager.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "MqPOPlot.h"
#include "MqPlotManager.h"
#include "MqProject.h"
#include "MqUILink.h"
#include "MqViewCaseOCManager.h"

namespace {
// Control characters are the codes below 0x20, tab and line breaks included, and 0x7F. Characters
// beyond ASCII pass.
bool HasControlCharacter(const KxString& text)
{
  for (int i = 0; i < text.GetLength(); i++)
    if (text[i] < 0x20 || text[i] == 0x7F) return true;
  return false;
}
// The table's internal commands of tests, dumps, benchmarks and servers that lie outside
// what is built.
constexpr int kUnavailableCommandIDs[] = {
    100238, 100239, 100240, 100241, 100242, 100243, 100244, 100246, 100247, 100248, 100249, 100250,
    100253, 100254, 100255, 100257, 100258, 100259, 100260, 100261, 100262, 100263, 100264};
}  // namespace

// Only tells whether the id is in the list above: an id that no table knows also gives true.
bool MqCommandHandler::IsCommandAvailable(int commandID)
{
  return std::find(std::begin(kUnavailableCommandIDs), std::end(kUnavailableCommandIDs),
                   commandID) == std::end(kUnavailableCommandIDs);
}

// Leaves the modules unconnected and the table unset; Init does both. The comma set here is the
// separator that the parameter parsers and the echo use.
MqCommandHandler::MqCommandHandler(KxPyxantAPIInstance* instance) : KxCommandHandlerBase(instance)
{
  SetClassName("MqCommandHandler");
  SetStopOnError(true);
  SetSeparator(u',');
}

// Closing has to happen here: once the base destructor runs, a virtual call no longer reaches this
// class, and the pending camera would be lost.
MqCommandHandler::~MqCommandHandler()
{
  // The log file may still wait for a camera line.
  CloseLogFile();
}

// Maps 0 to 22 to the embedded modules and anything else to null. A new module needs an entry
// here, and the bound below and the loop in Init must grow with it, as Init uses the pointer
// without a test.
KxCommandModuleBase* MqCommandHandler::GetModule(int index)
{
  KxCommandModuleBase* const modules[] = {
      &m_project,    &m_database,  &m_plot,          &m_curve,        &m_view,       &m_viewcase,
      &m_result,     &m_scalar,    &m_vector,        &m_displacement, &m_part,       &m_cutplane,
      &m_isosurface, &m_isovolume, &m_particleTrace, &m_set,          &m_annotation, &m_export,
      &m_import,     &m_global,    &m_selection,     &m_animation,    &m_internal};
  return index >= 0 && index < 23 ? modules[index] : nullptr;
}

bool MqCommandHandler::Init()
{
  for (int i = 0; i < 23; i++) {
    GetModule(i)->SetInstance(m_pInstance);
    GetModule(i)->SetCommandHandler(this);
  }
  auto* table = new (std::nothrow) MqCommandTable();
  if (!table) return false;
  // The table is set before it is filled, so after a false return GetTable may still give one that
  // is incomplete; go by the result of Init.
  SetCommandTable(table);
  if (!MqFillCommandTable(*table)) return false;
  // The object classes contribute their commands: the project's classes first, then
  // those of a view case.
  MqGlobalOCManager globalClasses;
  // Both managers live only as long as this call and serve to collect the command items of their
  // classes.
  MqViewCaseOCManager caseClasses(nullptr);
  globalClasses.CreateClasses();
  caseClasses.CreateClasses();
  KxCommandItemArray contributed;
  globalClasses.AddCommands(contributed, true);
  caseClasses.AddCommands(contributed, true);
  // No contributed command at all is not a failure.
  if (contributed.GetSize() > 0 && !table->AddCommandItems(contributed)) return false;
  // Comes last because the table is indexed here and needs all its commands by then.
  m_bInitialised = table->Init();
  return m_bInitialised;
}

// The unchecked cast holds as long as Init is what sets the table. Before that the result is null.
MqCommandTable* MqCommandHandler::GetTable() const
{
  return static_cast<MqCommandTable*>(m_pCommandTable);
}

bool MqCommandHandler::IsProjectLoaded()
{
  if (MqGetProject()) return true;
  ReportError(u"Cannot execute command, no project loaded");
  return false;
}

// Overwrites a camera still waiting, so a run of view changes leaves one log line with the last
// position.
void MqCommandHandler::SetPendingLookAt(const KxVector& eye, const KxVector& reference,
                                        const KxVector& up, float zoom)
{
  m_eye = eye;
  m_reference = reference;
  m_up = up;
  m_fPendingZoom = zoom;
  m_bLookAtPending = true;
}

void MqCommandHandler::FlushPendingLookAt()
{
  // When a condition fails the camera stays pending for a later call: with no log open, inside a
  // nested command or without an active view nothing is dropped.
  if (!m_pLogFile || !m_bLookAtPending || m_iNestingLevel != 1 || !MqGetActiveView()) return;
  const KxString token = m_pCommandTable ? m_pCommandTable->GetTokenByID(100036, u"!ILLEGAL_TOKEN")
                                         : KxString(u"!ILLEGAL_TOKEN");
  // Writes the form that command 100036 reads back: three vectors of three numbers split by
  // blanks, then the zoom, with commas between, as in "0.000000 0.000000 10.000000, ...".
  const KxString arguments = KxString::Formatted(
      u"%f %f %f, %f %f %f, %f %f %f, %f", double(m_eye.x), double(m_eye.y), double(m_eye.z),
      double(m_reference.x), double(m_reference.y), double(m_reference.z), double(m_up.x),
      double(m_up.y), double(m_up.z), double(m_fPendingZoom));
  m_bLookAtPending = false;
  WriteLog(KxString::Formatted(u"%s %s\n", ~token, ~arguments));
}

void MqCommandHandler::LogReporterCommand(const KxString& text)
{
  if (!m_pLogFile) return;
  // Each line of the builder's text is a line of its own: a later "source" of the log
  // must not run a line break's remainder as a command of its own. Lines with other
  // control characters are left out.
  int start = 0;
  // Runs one step past the last character so that a final line without a break is written too.
  // "a\r\nb" yields "a", an empty piece that is skipped, and "b".
  for (int i = 0; i <= text.GetLength(); i++) {
    if (i < text.GetLength() && text[i] != u'\n' && text[i] != u'\r') continue;
    const KxString line = text.Mid(start, i - start);
    start = i + 1;
    if (line.IsEmpty() || HasControlCharacter(line)) continue;
    WriteLog(KxString::Formatted(u"reporter %s\n", ~line));
  }
}

// Unlike the reporter text, this one is not split: a single control character keeps all of it out
// of the log.
void MqCommandHandler::LogTransvalorCommand(const KxString& text)
{
  if (!m_pLogFile || HasControlCharacter(text)) return;
  WriteLog(KxString::Formatted(u"transvalor %s\n", ~text));
}

// The flag is what stops further lines, and it works without a Qt application too;
// QCoreApplication::exit only ends an event loop that is running.
void MqCommandHandler::RequestExit(int status)
{
  m_bExitRequested = true;
  m_iExitStatus = status;
  if (QCoreApplication::instance()) QCoreApplication::exit(status);
}

int MqCommandHandler::ExecuteCommand(KxString line)
{
  // After "exit" the program is on its way down: later lines of a file do not run.
  if (m_bExitRequested) return 257;
  const int result = KxCommandHandlerBase::ExecuteCommand(line);
  // Every failing line ends the program when asked: one the table does not know and one
  // whose parameters do not parse as well as one whose command failed.
  if (result < kSuccess && m_bExitOnError && !m_bExitRequested) m_global.Exit(true);
  return result;
}

void MqCommandHandler::BeforeCommandFileLine()
{
  // A null receiver means the objects of the whole thread, and the event type limits delivery to
  // deferred deletions, so no other posted event runs between two lines.
  if (QCoreApplication::instance())
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int MqCommandHandler::CompleteCommand(const KxString& text, KxString& completed, KxString* rest)
{
  if (!m_pCommandTable) return KxCommandHandlerBase::CompleteCommand(text, completed, rest);
  return m_pCommandTable->CompleteCommand(text, completed, rest, false);
}

bool MqCommandHandler::CloseLogFile()
{
  // Must come before the base class closes the file, as the flush does nothing without one.
  FlushPendingLookAt();
  return KxCommandHandlerBase::CloseLogFile();
}

void MqCommandHandler::LogCommand(const KxString& arguments)
{
  // Comes first so that the camera line stands before the command that was run under it, even when
  // that command is then not logged itself.
  FlushPendingLookAt();
  if (!m_pLogFile || m_iNestingLevel != 1) return;
  if (HasControlCharacter(arguments)) {
    ReportWarning(u"Command not logged: its parameters hold a control character");
    return;
  }
  KxCommandHandlerBase::LogCommand(arguments);
}

KxString MqCommandHandler::GetEchoText(const KxString& whole)
{
  // Only the start of a long line is shown: the secret is hidden there, what follows is
  // told by its length.
  const bool cut = whole.GetLength() > kMaxEchoLength;
  const KxString line = cut ? whole.Left(kMaxEchoLength) : whole;
  const KxString note = cut ? LengthNote(whole.GetLength()) : KxString(u"");
  if (!m_pCommandTable) return line + note;
  KxString parameters;
  // An unknown command has no item that could name a secret parameter, so its line is shown as it
  // is.
  if (m_pCommandTable->FindCommand(line, &parameters) < 0) return line + note;
  auto* item = dynamic_cast<MqCommandItem*>(m_pCommandTable->GetCurrentItem());
  const int secret = item ? item->GetSecretParameter() : 0;
  if (secret <= 0) return line + note;
  // The parameters are the tail of the line, so taking off their length leaves the command's own
  // words.
  KxString echo = line.Left(line.GetLength() - parameters.GetLength());
  // The parameters as the parser splits them: at separators outside double quotes.
  int field = 1;
  bool quoted = false, masked = false;
  for (int i = 0; i < parameters.GetLength(); i++) {
    const char16_t c = parameters[i];
    if (c == u'"') quoted = !quoted;
    if (c == m_cSeparator && !quoted) {
      field++;
      echo += c;
      continue;
    }
    // With 2 as the secret parameter, "user,abc,x" becomes "user, *****,x": the mask is written
    // once, at the first character, and its length tells nothing about the secret. A comma inside
    // quotes does not end the field.
    if (field != secret) {
      echo += c;
    } else if (!masked) {
      echo += u" *****";
      masked = true;
    }
  }
  return echo + note;
}

// The parser's text is passed as an argument to "%s" and not as the format, so a percent sign
// typed by the user is printed as such.
int MqCommandHandler::ReportParseError(KxParamParser& parser)
{
  KxError error;
  parser.GetError(error, true);
  return ReportError(u"%s", ~error.GetText(false, -1));
}

int MqCommandHandler::ExecuteParsedCommand(const KxString& line, KxCommandItem* baseItem,
                                           const KxString& parameterText)
{
  (void)line;
  auto* item = dynamic_cast<MqCommandItem*>(baseItem);
  if (!item) return kNotAvailable;
  KxString text = parameterText;
  text.Trim(false);
  bool all = false;
  int bar = -1;
  // Finds the last bar. In "red | all" it is at 4, the rest trims to "all", and "red" remains as
  // the parameter; with any other word after it, the bar stays part of the text.
  for (int i = 0; i < text.GetLength(); i++)
    if (text[i] == u'|') bar = i;
  if (bar > 0) {
    KxString after = text.Mid(bar);
    after.SetAt(0, u' ');
    after.Trim(false);
    if (after.ToLower() == u"all") {
      text = text.Left(bar).Trimmed();
      all = true;
    }
  }
  // Only the presence of a first parameter is tested here, with a parser that stays silent so that
  // the message below is the only one. Further parameters are left to the command.
  if (item->GetMinParameters() > 0) {
    KxParamParser check(text);
    check.SetSeparator(m_cSeparator);
    check.SetQuotedStrings(true);
    check.SetStripQuotes(true);
    check.SetReportErrors(false);
    KxString first;
    if (!check.GetFirstParam(first, true)) {
      // The message goes through the echo so that a secret parameter is masked; the token and the
      // blank after it are then cut off again.
      const KxString shown = GetEchoText(item->GetToken() + u" " + parameterText);
      const KxString echoedParameters = shown.Mid(item->GetToken().GetLength() + 1);
      return ReportError(u"%s - Not enough parameters: %s", ~item->GetToken(), ~echoedParameters);
    }
  }
  KxParamParser parser(text);
  parser.SetSeparator(m_cSeparator);
  parser.SetQuotedStrings(true);
  parser.SetStripQuotes(true);
  parser.SetContext(item);
  // Macro values come from outside (file and part names): they go into each parameter
  // after the split, so a comma or quote in a value never makes another parameter.
  parser.SetParamExpander(MqExpandMacroVariables);
  int result = item->GetObjectClassType() != 0 ? ExecuteObjectClassCommand(item, parser, all)
                                               : DispatchCommand(item, parser);
  // 64 is a bit that none of the other codes contains, so this test singles out "not available"
  // and reduces the result to that code.
  if (result & kNotAvailable) {
    ReportError(u"%s - Command is not available.", ~item->GetToken());
    result = kNotAvailable;
  }
  return result;
}

int MqCommandHandler::ExecuteObjectClassCommand(MqCommandItem* item, KxParamParser& parser,
                                                bool all)
{
  if (!MqGetProject()) {
    ReportError(u"Cannot execute command, no project loaded");
    return kPrecondition;
  }
  const int type = item->GetObjectClassType();
  MqObjectClass* objectClass = nullptr;
  // Has to be tested first: 2048 is 0x800 and would also match the 0xF00 mask below, which leads
  // to the global classes.
  if (type == 2048) {
    // Curves belong to the active plot.
    MqPlotManager* plots = MqGetProject()->GetPlotManager();
    MqPOPlot* plot = plots ? plots->GetActivePlotObject() : nullptr;
    objectClass = plot ? plot->GetChildClass() : nullptr;
  } else if (type & 0xF00)
    objectClass = MqGetGlobalObjectClass(type);
  else
    objectClass = MqGetViewCaseObjectClass(type);
  if (!objectClass) return kPrecondition;
  // Selection commands need the names split at separators; the others get the rest of the line as
  // one text.
  if (objectClass->IsSelectionCommand(item->GetID(), nullptr, nullptr))
    return ExecuteSelectCommand(objectClass, item, parser);
  KxString text;
  parser.GetFirstParam(text, false, KxParamParser::kRestOfLine);
  if (objectClass->IsRenameCommand(item->GetID())) return objectClass->RenameSelected(text);
  return objectClass->ApplyTextCommand(item->GetID(), &text, all ? MqObjectClass::kApplyToAll : 0);
}

int MqCommandHandler::ExecuteSelectCommand(MqObjectClass* objectClass, MqCommandItem* item,
                                           KxParamParser& parser)
{
  KxCommandHandlerCount count(this);
  SetCurrentCommandID(item->GetID());
  KxStringArray names;
  parser.GetAllParamsFromStart(names);
  KxStringArray given;
  // Blank names are dropped, so "a,,b" selects two names, and a line of separators only counts as
  // having none.
  for (int i = 0; i < names.GetCount(); i++)
    if (!names[i].IsBlank()) given.Add(names[i].Trimmed());
  if (given.GetCount() == 0) {
    ReportError(u"Not enough parameters.");
    return kPrecondition;
  }
  bool select = true, add = false;
  // The same question as in the caller, now with targets: the answer tells selecting from
  // unselecting and adding from replacing.
  objectClass->IsSelectionCommand(item->GetID(), &select, &add);
  const int result = select ? objectClass->SelectByNames(given, add, true)
                            : objectClass->UnselectByNames(given, true);
  // Logged only after success, with each name in quotes, so that a name holding a comma is read
  // back as one name.
  if (result >= kSuccess) {
    KxString logged;
    for (int i = 0; i < given.GetCount(); i++) {
      if (i > 0) logged += u", ";
      logged += KxString::Formatted(u"\"%s\"", ~given[i]);
    }
    LogCommand(logged);
  }
  return result;
}

// Without a user interface, warnings go to stderr and everything else to stdout, as UTF-8.
void MqCommandHandler::OutputMessage(int kind, const KxString& text)
{
  MqUILink* link = MqGetUILink();
  if (link) {
    link->Message(kind, text, false);
    return;
  }
  std::fprintf(kind == KxInfoHandler::kWarning ? stderr : stdout, "%s\n",
               KxQToQString(text).toUtf8().constData());
}

// A negative command id means that no command is current, and the error is then reported without
// an item.
void MqCommandHandler::OutputError(const KxString& text, const KxString& detail, KxError* error)
{
  KxCommandItem* item = m_iCurrentCommandID >= 0 && m_pCommandTable
                            ? m_pCommandTable->GetItemByID(m_iCurrentCommandID)
                            : nullptr;
  MqUILink* link = MqGetUILink();
  if (!link) {
    KxCommandHandlerBase::OutputError(text, detail, error);
    return;
  }
  // The link's setting is saved and put back after the report, so suppressing the dialog lasts for
  // this one error only.
  const bool dialogs = link->GetShowDialogs();
  if (m_bSuppressErrorDialog) link->SetShowDialogs(false);
  link->ReportError(text, detail, error, item);
  link->SetShowDialogs(dialogs);
}
