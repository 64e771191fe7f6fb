#include "MqCMGlobal.h"

#include <QProcess>
#include <QStringList>
#include <filesystem>
#include <string>
#include <system_error>

#include "KxCommandHandlerBase.h"
#include "KxArray.h"
#include "KxFile.h"
#include "KxQ3DConnexion3DMouseHandler.h"
#include "KxQString.h"
#include "MqApplicationCore.h"
#include "MqCommandHandler.h"
#include "MqGlobals.h"
#include "MqMARCReader.h"
#include "MqRefusal.h"
#include "MqSettings.h"

namespace {
const char16_t kDefaultCommandFile[] = u"pyxquarn.jxc";

// The folders of the devices and of a process's open descriptors ("/dev/stdin",
// "/dev/fd/0", "/proc/self/fd/0"): a command file named there is standard input or
// another stream opened for the program, redirected from a file or not, and its
// relative names are the working folder's.
bool IsDescriptorFolder(const std::filesystem::path& folder)
{
  std::error_code error;
  const std::filesystem::path real = std::filesystem::weakly_canonical(folder, error);
  const std::string text = (error ? folder : real).lexically_normal().string();
  const auto under = [&text](const std::string& root) {
    return text == root || text.compare(0, root.size() + 1, root + "/") == 0;
  };
  return under("/dev") || under("/proc");
}

std::filesystem::path ToPath(const KxString& name)
{
  KxString text = name;
  text.Replace(u'\\', u'/');
  return std::filesystem::path(KxQToQString(text).toStdString());
}

// The full path of a name, resolved as far as the file system allows (no case folding:
// names differing in case are different files here).
std::filesystem::path FullPath(const KxString& name)
{
  std::error_code error;
  std::filesystem::path path = std::filesystem::weakly_canonical(ToPath(name), error);
  if (error) path = std::filesystem::absolute(ToPath(name), error).lexically_normal();
  return path;
}

const char16_t* OnOff(unsigned char value)
{
  return value != 0 ? u"enabled" : u"disabled";
}
}  // namespace

MqCMGlobal::MqCMGlobal()
{
  SetClassName("MqCMGlobal");
}

MqCMGlobal::~MqCMGlobal() = default;

int MqCMGlobal::StartLogging(KxString fileName)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100203);
  if (fileName.IsBlank()) fileName = kDefaultCommandFile;
  // A log that cannot be opened is reported with why, and no log is kept. The log is
  // written line by line as the commands run: a device or a pipe never takes it (the open
  // of a pipe would wait for a reader for ever).
  if (const KxString why = MqWriteRefusal(fileName); !why.IsBlank())
    return ReportError(u"Could not open log file %s: %s", ~fileName, ~why);
  if (KxError error; !m_pHandler->OpenLogFile(fileName, &error))
    return error.GetMessage().IsBlank()
               ? ReportError(u"Could not open log file %s", ~fileName)
               : ReportError(u"Could not open log file %s: %s", ~fileName, ~error.GetMessage());
  // The log is named by the path written: a relative name is read against the working
  // folder, which follows the databases opened.
  return ReportInfo(u"Started logging of commands to file: %s",
                    ~KxQToKxString(QString::fromStdString(FullPath(fileName).string())));
}

int MqCMGlobal::StopLogging()
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100204);
  // A log that lost lines is no record of the session: the stop says so, and fails.
  if (!m_pHandler->CloseLogFile())
    return ReportError(u"Command file logging stopped, the log is incomplete: %s",
                       ~m_pHandler->TakeLogLoss());
  return ReportInfo(u"Command file logging stopped.");
}

int MqCMGlobal::Source(KxString fileName, int* fileResult)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100205);
  if (fileResult) *fileResult = 256;
  if (fileName.IsBlank()) fileName = kDefaultCommandFile;
  if (m_pHandler->IsLogging() && FullPath(fileName) == FullPath(m_pHandler->GetLogFileName())) {
    if (fileResult) *fileResult = 16;
    return ReportError(u"Cannot load the current log file.");
  }
  LogCommandQuoted(fileName);
  ReportInfo(u"Executing command file %s...", ~fileName);
  const int result = m_pHandler->ExecuteCommandFile(fileName, 1);
  if (fileResult) *fileResult = result;
  // A file that could not be run or that a failing line stopped fails this line too, so
  // that an outer file's stop on error and the program's exit status see it.
  return result >= 256 ? 256 : result;
}

int MqCMGlobal::SourceInItsFolder(KxString fileName, int* fileResult)
{
  std::error_code error;
  const std::filesystem::path file =
      std::filesystem::absolute(ToPath(fileName), error).lexically_normal();
  if (!error && !KxFile::IsLineStream(fileName) && file.has_parent_path() &&
      !IsDescriptorFolder(file.parent_path()))
    std::filesystem::current_path(file.parent_path(), error);
  return Source(KxQToKxString(QString::fromStdString(file.string())), fileResult);
}

int MqCMGlobal::SetCommandFileStopOnError(unsigned char on)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100216);
  m_pHandler->SetStopOnError(on != 0);
  LogCommandSwitch(on != 0);
  return ReportInfo(u"Stopping command file execution on an error is %s...", OnOff(on));
}

int MqCMGlobal::SetSuppressErrorDialog(unsigned char on)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100217);
  GetHandler()->SetSuppressErrorDialog(on != 0);
  LogCommandSwitch(on != 0);
  return ReportInfo(u"Suppression error dialog on command failure is %s...", OnOff(on));
}

int MqCMGlobal::SetExitOnError(unsigned char on)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100218);
  GetHandler()->SetExitOnError(on != 0);
  LogCommandSwitch(on != 0);
  return ReportInfo(u"Exit application on command failure is %s...", OnOff(on));
}

int MqCMGlobal::ChangeDirectory(const KxString& folder)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100206);
  std::error_code error;
  std::filesystem::current_path(ToPath(folder), error);
  if (error) return ReportError(u"Error setting working directory to: %s", ~folder);
  const std::filesystem::path now = std::filesystem::current_path(error);
  ReportInfo(u"Working directory set to: %s", ~KxQToKxString(QString::fromStdString(now.string())));
  LogCommandQuoted(folder);
  return 256;
}

int MqCMGlobal::PrintWorkingDirectory()
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100207);
  std::error_code error;
  const std::filesystem::path now = std::filesystem::current_path(error);
  if (error) {
    ReportError(u"Unable to obtain current working directory");
    return 17;
  }
  ReportInfo(u"Current directory: %s", ~KxQToKxString(QString::fromStdString(now.string())));
  LogCommand();
  return 257;
}

int MqCMGlobal::RunExternalTool(const KxString& tool, const KxStringArray& parameters)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100208);
  QStringList arguments;
  KxString shown = tool;
  for (int i = 0; i < parameters.GetCount(); i++) {
    arguments << KxQToQString(parameters[i]);
    shown += u" ";
    shown += parameters[i];
  }
  // The program and each argument reach the new process as they are: no shell, no
  // joined command line. The process outlives the command.
  if (!QProcess::startDetached(KxQToQString(tool), arguments))
    return ReportError(u"Unable to start external tool: %s", ~shown);
  ReportInfo(u"Executing external tool: %s", ~shown);
  LogCommand();
  return 257;
}

int MqCMGlobal::Set3DMouseSettings(float rotation, float translation)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100209);
  MqApplicationCore* application = GetApplication();
  KxQ3DConnexion3DMouseHandler* mouse = application ? application->Get3DMouseHandler() : nullptr;
  if (!mouse) return 16;
  if (rotation <= 2.99e38f) mouse->SetRotationSensitivity(rotation);
  if (translation <= 2.99e38f) mouse->SetTranslationSensitivity(translation);
  const float r = mouse->GetRotationSensitivity(), t = mouse->GetTranslationSensitivity();
  MqSettings* settings = MqGetSettings();
  if (settings) {
    settings->WriteFloat(KxString(u"Preferences/3DConnexion3DMouseRotationSensitivity"), r);
    settings->WriteFloat(KxString(u"Preferences/3DConnexion3DMouseTranslationSensitivity"), t);
  }
  ReportInfo(u"3DConnexion 3D Mouse settings: Rot.Sens: %f, Transl. sens: %f", double(r),
             double(t));
  LogCommand(r, t);
  return 256;
}

int MqCMGlobal::Exit(bool failed)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100210);
  LogCommand();
  if (m_pHandler->IsLogging()) StopLogging();
  GetHandler()->RequestExit(failed ? 1 : 0);
  return 257;
}

int MqCMGlobal::SetMarcElementSetParts(unsigned char on)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100211);
  if (!MqMARCReader::GetUseLegacyReader())
    return ReportError(u"This command is available for the legacy MARC reader only.");
  if (on == 255) on = MqMARCReader::GetElementSetParts() ? 0 : 1;
  MqMARCReader::SetElementSetParts(on == 1);
  LogCommandSwitch(on != 0);
  return ReportInfo(u"MARC: Grouping of elements as parts based on element sets %s.", OnOff(on));
}

int MqCMGlobal::SetMarcFirstElementSetPriority(unsigned char on)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100212);
  if (!MqMARCReader::GetUseLegacyReader())
    return ReportError(u"This command is available for the legacy MARC reader only.");
  if (on == 255) on = MqMARCReader::GetFirstSetPriority() ? 0 : 1;
  MqMARCReader::SetFirstSetPriority(on == 1);
  LogCommandSwitch(on != 0);
  return ReportInfo(u"MARC: %s element set referring to an element has priority.",
                    on != 0 ? u"First" : u"Last");
}

int MqCMGlobal::SetMarcLegacyReader(unsigned char on)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100213);
  if (on == 255) on = MqMARCReader::GetUseLegacyReader() ? 0 : 1;
  MqMARCReader::SetUseLegacyReader(on == 1);
  LogCommandSwitch(on != 0);
  return ReportInfo(u"MARC: Usage of legacy reader %s.", OnOff(on));
}

int MqCMGlobal::SetMarcMentatLinearExtrapolation(unsigned char on)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100214);
  MqSettings* settings = MqGetSettings();
  if (settings) settings->WriteBool(KxString(u"Marc/MentatLinearExpansion"), on != 0);
  LogCommandSwitch(on != 0);
  return ReportInfo(u"MARC: setting preference of Mentat linear extrapolation.");
}

int MqCMGlobal::SetOdbAutoConvert(unsigned char value)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100215);
  MqSettings* settings = MqGetSettings();
  if (settings) settings->WriteTriState(KxString(u"AbaqusODB/AutoConvert"), value);
  return ReportInfo(u"ODB: Setting preference of ODB automatic conversion to %s.",
                    value == 0   ? u"disabled"
                    : value == 1 ? u"enabled"
                                 : u"user controlled");
}
