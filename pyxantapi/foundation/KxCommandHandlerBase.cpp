#include "KxCommandHandlerBase.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "KxASCIIFile.h"
#include "KxCommandTableBase.h"
#include "KxError.h"
#include "KxFile_p.h"
#include "KxFormatArgs_p.h"
#include "KxInfoHandler.h"
#include "KxAPISwitches.h"

namespace {
const char16_t kIllegalToken[] = u"!ILLEGAL_TOKEN";

// The command and log files; null when memory has run out.
KxASCIIFile* NewFile(const KxString& fileName, int flags)
{
  if (KxAllocationFailsNow()) return nullptr;
  return new (std::nothrow) KxASCIIFile(fileName, flags);
}

// The system's words for why a write failed, where the text holds them; empty otherwise.
KxString WriteCauseIn(const KxString& text)
{
  static const int kCauses[] = {EACCES, EROFS, ENOSPC, EFBIG, EDQUOT, EIO, EPERM};
  for (const int cause : kCauses) {
    const KxString words = KxFromNativePath(std::strerror(cause));
    if (text.Find(words) >= 0) return words;
  }
  return KxString(u"");
}

// Why a file could not be written, from the error a write recorded somewhere in the chain
// (the innermost first): the line that names the file and the cause ("Cannot write
// <file>: <cause>", "Cannot create <file>: <cause>") where the write recorded one, else the
// cause alone. Empty when no link names such a cause.
KxString WriteFailureCauseOf(const KxError& error)
{
  std::vector<const KxError*> links;
  for (const KxError* link = &error; link; link = link->GetCause()) links.push_back(link);
  for (auto link = links.rbegin(); link != links.rend(); ++link) {
    const KxString& message = (*link)->GetMessage();
    for (int start = 0; start < message.GetLength();) {
      int end = message.Find(u'\n', start);
      if (end < 0) end = message.GetLength();
      const KxString line = message.Mid(start, end - start);
      start = end + 1;
      const KxString cause = WriteCauseIn(line);
      if (cause.IsEmpty()) continue;
      int named = line.Find(KxString(u"Cannot write "));
      if (named < 0) named = line.Find(KxString(u"Cannot create "));
      return named >= 0 ? line.Mid(named) : cause;
    }
  }
  return KxString(u"");
}
}  // namespace

KxCommandHandlerBase::KxCommandHandlerBase(KxPyxantAPIInstance* instance) : m_pInstance(instance)
{
  SetClassName("*KxCommandHandlerBase");
}

KxCommandHandlerBase::~KxCommandHandlerBase()
{
  delete m_pCommandTable;
  delete m_pLogFile;
}

void KxCommandHandlerBase::SetCommandTable(KxCommandTableBase* table)
{
  if (table == m_pCommandTable) return;
  delete m_pCommandTable;
  m_pCommandTable = table;
}

// ---------------------------------------------------------------------------------------
// Lines and files

int KxCommandHandlerBase::ExecuteCommand(KxString line)
{
  line.Trim(false);
  if (line.IsEmpty() || line[0] == u'#' || line[0] == u'!') return kSuccess;
  if (line.GetLength() > kMaxLineLength) {
    ReportError(u"Command line of %d characters refused (at most %d): %s", line.GetLength(),
                kMaxLineLength, ~GetEchoText(line));
    return kUnrecognized;
  }
  KxString parameters;
  int found = m_pCommandTable ? m_pCommandTable->FindCommand(line, &parameters) : -1;
  if (found == -1) {
    ReportError(u"Unrecognized command: %s", ~GetEchoText(line));
    return kUnrecognized;
  }
  if (found == -2) {
    ReportError(u"Ambiguous command: %s", ~GetEchoText(line));
    return kUnrecognized;
  }
  KxCommandItem* item = m_pCommandTable->GetCurrentItem();
  int reason = 0;
  if (!item->IsAvailable(&reason, true)) {
    switch (reason) {
      case KxCommandItem::kDisabled:
        ReportError(u"Disabled command: %s", ~GetEchoText(line));
        return kUnrecognized;
      case KxCommandItem::kOtherPlatform:
        return ReportWarning(KxString(u"Command not available in WINDOWS version!"));
      case KxCommandItem::kObsolete:
        return ReportWarning(KxString(u"Command is obsolete and not longer in use!"));
      default:
        break;
    }
  }
  return ExecuteParsedCommand(line, item, parameters);
}

int KxCommandHandlerBase::ExecuteCommandFile(const KxString& fileName, int passes)
{
  if (m_iFileNesting == 0) {
    m_iNestedRuns = 0;
    m_bRunLimitReached = false;
  } else if (m_bRunLimitReached) {
    return kError;
  }
  if (m_iFileNesting >= kMaxFileNesting) {
    ReportError(u"Command file nesting too deep: %s", ~fileName);
    return kError;
  }
  // A pipe or a terminal is read line by line as it comes, its writer's end the file's
  // end. Other devices and folders are refused before any open (a device's reads need not
  // end); a file that is there but cannot be read is said to be so, never missing.
  const KxString refusal =
      KxFile::IsLineStream(fileName)
          ? (KxFile::Access(~fileName, 0)
                 ? KxString()
                 : KxString::Formatted(u"%s is not readable: permission denied", ~fileName))
          : KxFile::DescribeUnreadableFile(fileName);
  if (!refusal.IsEmpty()) {
    KxError error;
    error.Set(KX_LOC("KxCommandHandlerBase::ExecuteCommandFile()"), KX_ERR_FILE_OPEN, u"%s",
              ~refusal);
    OutputError(KxString::Formatted(u"Could not read command file %s", ~fileName), KxString(u""),
                &error);
    return kError;
  }
  KxASCIIFile* file = NewFile(fileName, KxFile::CCS_UNICODE | KxFile::READ | KxFile::TEXT);
  if (!file) {
    // The text users know for a file that cannot be run, with the real cause beneath.
    KxError error;
    error.Set(KX_LOC("KxCommandHandlerBase::ExecuteCommandFile()"), KX_ERR_ALLOC, u"");
    OutputError(KxString::Formatted(u"Could not find file %s", ~fileName), KxString(u""), &error);
    return kError;
  }
  if (!file->Open()) {
    KxString text = KxString::Formatted(u"Could not find file %s", ~fileName);
    KxError error;
    file->GetError(error, true);
    delete file;
    OutputError(text, KxString(u""), &error);
    return kError;
  }
  ++m_iFileNesting;
  int result = kSuccess;
  KxString line;
  for (int pass = 0; pass < passes && result >= kSuccess; ++pass) {
    if (m_iFileNesting > 1 && ++m_iNestedRuns > m_iMaxNestedRuns) {
      // Reported once; every level still running then ends without going on.
      if (!m_bRunLimitReached)
        ReportError(u"Too many nested command file runs (more than %d): %s", m_iMaxNestedRuns,
                    ~fileName);
      m_bRunLimitReached = true;
    }
    if (m_bRunLimitReached) {
      result = kError;
      break;
    }
    while (!file->GetEof()) {
      if (!file->ReadLine(line, -1)) {
        if (!file->HasError()) break;  // the end of the file
        // A read error ends the run; going on would read the same failure forever.
        KxString text = KxString::Formatted(u"Error reading command file: %s", ~fileName);
        KxError error;
        file->GetError(error, true);
        OutputError(text, KxString(u""), &error);
        result = kError;
        break;
      }
      line.Trim(false);
      BeforeCommandFileLine();
      int code = ExecuteCommand(line);
      if (m_bRunLimitReached) {
        result = kError;
        break;
      }
      if (code < kSuccess) {
        ReportError(u"Error executing command file: %s\nCommand: >%s", ~fileName,
                    ~GetEchoText(line));
        if (m_bStopOnError) {
          result = code;
          break;
        }
      }
    }
    if (result >= kSuccess) file->Rewind();
  }
  --m_iFileNesting;
  delete file;
  return result;
}

int KxCommandHandlerBase::CompleteCommand(const KxString& text, KxString& completed, KxString* rest)
{
  if (!m_pCommandTable) {
    completed = u"";
    if (rest) *rest = text;
    return -1;
  }
  return m_pCommandTable->CompleteCommand(text, completed, rest, true);
}

int KxCommandHandlerBase::GetMatchingCommands(const KxString& text, KxIntStringArray& list)
{
  list.Free();
  return m_pCommandTable ? m_pCommandTable->GetMatchingCommands(text, list, true) : -1;
}

int KxCommandHandlerBase::FindCommandsByToken(const KxString& token, KxIntStringArray& list)
{
  list.Free();
  return m_pCommandTable ? m_pCommandTable->FindCommandsByToken(token, list, true) : -1;
}

// ---------------------------------------------------------------------------------------
// Nesting and the current command

void KxCommandHandlerBase::IncreaseNestingLevel()
{
  ++m_iNestingLevel;
}

void KxCommandHandlerBase::DecreaseNestingLevel()
{
  if (--m_iNestingLevel == 0) m_iCurrentCommandID = -1;
}

int KxCommandHandlerBase::GetNestingLevel()
{
  return m_iNestingLevel;
}

void KxCommandHandlerBase::SetCurrentCommandID(int id)
{
  if (m_iNestingLevel == 1) m_iCurrentCommandID = id;
}

int KxCommandHandlerBase::GetCurrentCommandID()
{
  return m_iCurrentCommandID;
}

KxString KxCommandHandlerBase::GetCurrentCommandToken()
{
  if (!m_pCommandTable) return KxString(kIllegalToken);
  return m_pCommandTable->GetTokenByID(m_iCurrentCommandID, kIllegalToken);
}

// ---------------------------------------------------------------------------------------
// The command log

bool KxCommandHandlerBase::OpenLogFile(const KxString& fileName, KxError* error)
{
  delete m_pLogFile;
  m_pLogFile = nullptr;
  m_sLogLoss = KxString();
  if (error) error->Clear();
  KxASCIIFile* file = NewFile(fileName, KxFile::CCS_UNICODE | KxFile::WRITE | KxFile::TEXT);
  if (!file) {
    if (error) error->Set(KX_LOC("KxCommandHandlerBase::OpenLogFile()"), KX_ERR_ALLOC, u"");
    return false;
  }
  if (!file->Open() || file->HasError()) {
    // Keeping the object would make the program believe a log is written.
    if (error) file->GetError(*error, true);
    delete file;
    return false;
  }
  m_pLogFile = file;
  return true;
}

bool KxCommandHandlerBase::CloseLogFile()
{
  // A log whose last lines never reached the disk is reported.
  if (m_pLogFile) {
    const KxString name = m_pLogFile->GetFullPath();
    errno = 0;
    if (!m_pLogFile->Close() && m_sLogLoss.IsEmpty())
      m_sLogLoss = name + u": " +
                   (errno != 0 ? KxFromNativePath(std::strerror(errno))
                               : KxString(u"its last lines could not be written"));
    delete m_pLogFile;
    m_pLogFile = nullptr;
  }
  return m_sLogLoss.IsEmpty();
}

KxString KxCommandHandlerBase::TakeLogLoss()
{
  const KxString loss = m_sLogLoss;
  m_sLogLoss = KxString();
  return loss;
}

void KxCommandHandlerBase::WriteLog(const KxString& text)
{
  if (!m_pLogFile) return;
  errno = 0;
  if (m_pLogFile->WriteString(text) && m_pLogFile->Flush()) return;
  const int cause = errno;
  const KxString name = m_pLogFile->GetFullPath();
  m_sLogLoss = name + u": " +
               (cause != 0 ? KxFromNativePath(std::strerror(cause)) : KxString(u"a write failed"));
  // The log ends here: a line written after one that was lost would make a log that runs
  // otherwise than the session did.
  m_pLogFile->Discard();
  delete m_pLogFile;
  m_pLogFile = nullptr;
  ReportError(u"Command logging stopped, the log is incomplete: %s", ~m_sLogLoss);
}

bool KxCommandHandlerBase::IsLogging()
{
  return m_pLogFile != nullptr;
}

void KxCommandHandlerBase::LogCommand(const KxString& arguments)
{
  if (!m_pLogFile || m_iNestingLevel != 1) return;
  KxString token = GetCurrentCommandToken();
  WriteLog(KxString::Formatted(u"%s %s\n", ~token, ~arguments));
}

KxString KxCommandHandlerBase::GetLogFileName()
{
  return m_pLogFile ? m_pLogFile->GetFullPath() : KxString(u"");
}

// ---------------------------------------------------------------------------------------
// Output

KxString KxCommandHandlerBase::GetEchoText(const KxString& line)
{
  if (line.GetLength() <= kMaxEchoLength) return line;
  return line.Left(kMaxEchoLength) + LengthNote(line.GetLength());
}

KxString KxCommandHandlerBase::LengthNote(int length)
{
  return KxString::Formatted(u"\u2026 (%d characters)", length);
}

KxString KxCommandHandlerBase::CutLongLines(const KxString& text)
{
  const int n = text.GetLength();
  if (n <= kMaxShownLineLength) return text;
  const char16_t* units = ~text;
  bool longLine = false;
  for (int start = 0, end = 0; start <= n && !longLine; start = end + 1) {
    for (end = start; end < n && units[end] != u'\n';) end++;
    longLine = end - start > kMaxShownLineLength;
  }
  if (!longLine) return text;
  // Each cut line takes a note of some twenty characters: room for all of them at once.
  KxString shown;
  shown.SetCapacity(n + 32 * (n / kMaxShownLineLength + 2));
  for (int start = 0, end = 0; start <= n; start = end + 1) {
    for (end = start; end < n && units[end] != u'\n';) end++;
    if (end - start > kMaxShownLineLength)
      shown += text.Mid(start, kMaxShownLineLength) + LengthNote(end - start);
    else
      shown += text.Mid(start, end - start);
    if (end < n) shown += u'\n';
  }
  return shown;
}

void KxCommandHandlerBase::OutputMessage(int kind, const KxString& text)
{
  // The handler reports through the current instance: the program has exactly one.
  KxInfoMessage(m_pInstance ? KxAPIGetInfoHandler() : nullptr, kind, text);
}

void KxCommandHandlerBase::OutputError(const KxString& text, const KxString& detail, KxError* error)
{
  KxString message;
  if (m_iCurrentCommandID < 0) {
    message = text;
  } else {
    KxString token = GetCurrentCommandToken();
    message = KxString::Formatted(u"\nERROR in command: \"%s\"", ~token);
    message += KxString::Formatted(u"\n%s: %s", ~token, ~text);
  }
  if (!detail.IsBlank()) {
    message += u"\n";
    message += detail;
  }
  if (error && error->GetCode() != 0) {
    message += u"\n";
    message += error->GetText(true, -1);
  }
  OutputMessage(KxInfoHandler::kInfo, message);
}

int KxCommandHandlerBase::GetNumCommands() const
{
  return m_pCommandTable ? m_pCommandTable->GetNumItems() : 0;
}

KxCommandItem* KxCommandHandlerBase::GetCommandItem(int position) const
{
  return m_pCommandTable ? m_pCommandTable->GetItem(position) : nullptr;
}

KxCommandItem* KxCommandHandlerBase::GetCommandItemByID(int id) const
{
  return m_pCommandTable ? m_pCommandTable->GetItemByID(id) : nullptr;
}

// ---------------------------------------------------------------------------------------
// Reports

int KxCommandHandlerBase::ReportInfo(const KxString& text)
{
  OutputMessage(KxInfoHandler::kInfo, text);
  return kSuccess;
}

int KxCommandHandlerBase::ReportInfo(const char16_t* format, ...)
{
  KX_FORMAT_VARARGS(text, format);
  return ReportInfo(text);
}

int KxCommandHandlerBase::ReportInfo(const char* format, ...)
{
  KX_FORMAT_VARARGS(text, format);
  return ReportInfo(text);
}

int KxCommandHandlerBase::ReportWarning(const KxString& text)
{
  OutputMessage(KxInfoHandler::kWarning, text);
  return kSuccess;
}

int KxCommandHandlerBase::ReportWarning(const char16_t* format, ...)
{
  KX_FORMAT_VARARGS(text, format);
  return ReportWarning(text);
}

int KxCommandHandlerBase::ReportWarning(const char* format, ...)
{
  KX_FORMAT_VARARGS(text, format);
  return ReportWarning(text);
}

int KxCommandHandlerBase::ReportError(const KxString& text)
{
  OutputError(text, KxString(u""), nullptr);
  return kError;
}

int KxCommandHandlerBase::ReportError(const char16_t* format, ...)
{
  KX_FORMAT_VARARGS(text, format);
  return ReportError(text);
}

int KxCommandHandlerBase::ReportError(const char* format, ...)
{
  KX_FORMAT_VARARGS(text, format);
  return ReportError(text);
}

int KxCommandHandlerBase::ReportError(KxErrorBase* holder, const KxString& text)
{
  KxError error;
  if (holder) holder->GetError(error, true);
  // A failed write says why on the line that reports it, not only in the details beneath:
  // the cause the write recorded is added where the line does not give it already.
  KxString line = text;
  const KxString cause = WriteFailureCauseOf(error);
  if (!cause.IsEmpty() && line.Find(WriteCauseIn(cause)) < 0) {
    line.TrimRight();
    while (!line.IsEmpty() && line[line.GetLength() - 1] == u'.')
      line = line.Left(line.GetLength() - 1);
    line += KxString(u": ") + cause;
  }
  OutputError(line, KxString(u""), &error);
  return kError;
}

int KxCommandHandlerBase::ReportError(KxErrorBase* holder, const char16_t* format, ...)
{
  KX_FORMAT_VARARGS(text, format);
  return ReportError(holder, text);
}

int KxCommandHandlerBase::ReportError(KxErrorBase* holder, const char* format, ...)
{
  KX_FORMAT_VARARGS(text, format);
  return ReportError(holder, text);
}

int KxCommandHandlerBase::ReportErrorDetail(const KxString& text, const KxString& detail)
{
  OutputError(text, detail, nullptr);
  return kError;
}
