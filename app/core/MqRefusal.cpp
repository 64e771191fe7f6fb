#include "MqRefusal.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <filesystem>
#include <system_error>

#include "KxError.h"
#include "KxErrorCodes.h"
#include "KxQString.h"
#include "KxString.h"
#include "platform/FileSystem.h"

namespace {

// The file's own state when it alone is the cause; empty otherwise.
QString MqRefusalFileState(const QString& file)
{
  std::error_code failed;
  const std::filesystem::path path(file.toStdString());
  const auto status = std::filesystem::status(path, failed);
  if (failed || !std::filesystem::exists(status)) return QStringLiteral("no such file");
  if (std::filesystem::is_directory(status)) return QStringLiteral("it is a folder, not a file");
  if (std::filesystem::is_regular_file(status) && std::filesystem::file_size(path, failed) == 0 &&
      !failed)
    return QStringLiteral("the file is empty");
  return QString();
}

// A recorded message without the mention of the file that the line already gives
// ("filename= <file>", with the separators around it), else as it was recorded: the
// line quotes the reader. What remains may be nothing.
QString MqRefusalCleanMessage(QString message, const QString& file)
{
  const QRegularExpression named(
      QStringLiteral("[,;]?\\s*file ?name\\s*=\\s*") + QRegularExpression::escape(file),
      QRegularExpression::CaseInsensitiveOption);
  message.replace(named, QStringLiteral(" "));
  message.replace(QLatin1Char('\n'), QStringLiteral("; "));
  message = message.trimmed();
  if (message == file) return QString();
  while (message.startsWith(QLatin1Char(';')) || message.startsWith(QLatin1Char(',')))
    message = message.mid(1).trimmed();
  while (message.endsWith(QLatin1Char(';')) || message.endsWith(QLatin1Char(','))) message.chop(1);
  return message.trimmed();
}

// Messages of the layers in between, which say that something below failed.
bool MqRefusalIsWrapper(const QString& message)
{
  return message == QLatin1String("Error initing reader object") ||
         message == QLatin1String("File open error");
}

// Codes whose text names only the kind of failure (a file error, a KxF error), not its
// cause; the others' texts state a cause of their own (a newer version, no blocks).
bool MqRefusalIsGenericCode(int code)
{
  return code == 0 || code % 100 == 0 || code == KX_ERR_GENERAL || code == KX_ERR_FILE_OPEN ||
         code == KX_ERR_FILE_READ || code == KX_ERR_FILE_IO;
}

}  // namespace

KxString MqOpenRefusal(const KxString& fileName, const KxError& error)
{
  const QString file = KxQToQString(fileName);
  QString cause = MqRefusalFileState(file);
  if (cause.isEmpty()) {
    // The innermost link that says something: the reader's own record, or the text of a
    // code that states a cause, as the link holds it.
    int innermostCode = error.GetCode();
    for (const KxError* link = &error; link; link = link->GetCause()) {
      const int code = link->GetCode();
      if (code != 0) innermostCode = code;
      const QString message = MqRefusalCleanMessage(KxQToQString(link->GetMessage()), file);
      // Running out of memory is the cause whatever the link says it was doing.
      if (code == KX_ERR_ALLOC && !message.isEmpty())
        cause = KxQToQString(KxError::GetErrorCodeText(code)) + QStringLiteral(": ") + message;
      else if (!message.isEmpty() && !MqRefusalIsWrapper(message))
        cause = message;
      else if (!MqRefusalIsGenericCode(code) && code != KX_ERR_INTERFACE_DETECT)
        cause = KxQToQString(KxError::GetErrorCodeText(code));
    }
    if (cause.isEmpty()) {
      cause = innermostCode == KX_ERR_INTERFACE_DETECT
                  ? QStringLiteral("not a file of any type this program reads")
                  : KxQToQString(KxError::GetErrorCodeText(innermostCode));
    }
  }
  return KxQToKxString(QStringLiteral("Cannot open %1: %2").arg(file, cause));
}

KxString MqWriteRefusal(const KxString& file)
{
  const QString path = KxQToQString(file);
  const QFileInfo info(path);
  const QFileInfo folder(info.absolutePath());
  if (!folder.isDir())
    return KxString::Formatted(u"the folder %s does not exist", ~KxQToKxString(folder.filePath()));
  if (const std::string denied = platform::WriteAccessDenial(folder.filePath().toStdString());
      !denied.empty())
    return KxString::Formatted(u"the folder %s may not be written to (%s)",
                               ~KxQToKxString(folder.filePath()),
                               ~KxQToKxString(QString::fromStdString(denied)));
  if (info.isDir()) return KxString(u"it is a folder");
  if (const char* kind = platform::SpecialFileKind(path.toStdString()))
    return KxString::Formatted(u"it is %s, not a file", ~KxString(kind));
  // A file its user may not write (one made read-only) is refused as an open of it for
  // writing would be.
  if (const std::string denied = platform::WriteAccessDenial(path.toStdString()); !denied.empty())
    return KxQToKxString(QString::fromStdString(denied));
  return KxString(u"");
}

KxString MqWriteFailure(const KxErrorBase& file)
{
  const KxError* error = file.GetErrorRecord();
  return KxError::IsError(error) ? error->GetMessage() : KxString(u"");
}
