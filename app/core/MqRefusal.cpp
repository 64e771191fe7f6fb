#include "MqRefusal.h"

#include <QRegularExpression>
#include <QString>
#include <filesystem>
#include <system_error>

#include "KxError.h"
#include "KxErrorCodes.h"
#include "KxQString.h"
#include "KxString.h"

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

// A recorded message without the file name the line already gives ("filename= <file>"
// and the separators around it); what remains may be nothing.
QString MqRefusalCleanMessage(QString message, const QString& file)
{
  static const QRegularExpression kNamed(QStringLiteral("[,;]?\\s*file ?name\\s*=\\s*"),
                                         QRegularExpression::CaseInsensitiveOption);
  message.replace(file, QString());
  message.replace(kNamed, QStringLiteral(" "));
  message.replace(QLatin1Char('\n'), QStringLiteral("; "));
  message = message.trimmed();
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

}  // namespace

KxString MqOpenRefusal(const KxString& fileName, const KxError& error)
{
  const QString file = KxQToQString(fileName);
  QString cause = MqRefusalFileState(file);
  if (cause.isEmpty()) {
    // The innermost link that says something: the reader's own record.
    int innermostCode = error.GetCode();
    for (const KxError* link = &error; link; link = link->GetCause()) {
      if (link->GetCode() != 0) innermostCode = link->GetCode();
      const QString message = MqRefusalCleanMessage(KxQToQString(link->GetMessage()), file);
      if (!message.isEmpty() && !MqRefusalIsWrapper(message)) cause = message;
    }
    if (cause.isEmpty()) {
      cause = innermostCode == KX_ERR_INTERFACE_DETECT
                  ? QStringLiteral("not a file of any type this program reads")
                  : KxQToQString(KxError::GetErrorCodeText(innermostCode));
    }
  }
  // A sentence's first word reads on after the colon; names in capitals stay as they are.
  if (cause.size() > 1 && cause[0].isUpper() && cause[1].isLower()) cause[0] = cause[0].toLower();
  return KxQToKxString(QStringLiteral("Cannot open %1: %2").arg(file, cause));
}
