/*
 * Turns replies of the update site, the cloud service and the upload helper into plain values, and
 * upload results into small HTML pages. The functions share no state, and a reader reports bad
 * input by a status, an empty string or a default value. Both page writers build their success
 * page in MqSuccessPage, which escapes the link and makes an anchor only if MqIsWebLink accepts
 * it.
 */
#include "MqNetworkTexts.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <cmath>

MqVersionFileStatus MqParseVersionFile(const QByteArray& bytes, MqVersionInfo& info)
{
  // Latin-1 maps each byte to one character, so no byte sequence can fail to decode.
  const QString text = QString::fromLatin1(bytes);
  if (text.trimmed().isEmpty()) return MqVersionFileStatus::kBlank;
  const int feed = text.indexOf(QLatin1Char('\n'));
  // "2.10-345", a line feed and "setup.bin" give 2, 10, 345 and the name "setup.bin". Trimming
  // also drops the carriage return of a CR LF ending.
  const QString first = (feed < 0 ? text : text.left(feed)).trimmed();
  const QString rest = feed < 0 ? QString() : text.mid(feed + 1).trimmed();
  // Each number at most nine digits, so that it fits an int.
  static const QRegularExpression form(
      QStringLiteral("^([+-]?\\d{1,9})\\.([+-]?\\d{1,9})-([+-]?\\d{1,9})"));
  const QRegularExpressionMatch match = form.match(first);
  if (!match.hasMatch()) return MqVersionFileStatus::kMalformed;
  // The caller's record is written only from here on, so a blank or malformed file leaves it as it
  // was.
  info.major = match.captured(1).toInt();
  info.minor = match.captured(2).toInt();
  info.build = match.captured(3).toInt();
  info.fileName = rest;
  return MqVersionFileStatus::kOk;
}

bool MqIsNewerVersion(const MqVersionInfo& offered, int major, int minor, int build)
{
  // The numbers are compared as integers, not as text: 2.10-1 is newer than 2.9-500, since 10 > 9
  // settles it before the builds are compared. Equal versions are not newer.
  if (offered.major != major) return offered.major > major;
  if (offered.minor != minor) return offered.minor > minor;
  return offered.build > build;
}

bool MqIsSafeDownloadName(const QString& name)
{
  // Two dots in a row are refused anywhere in the name, so "a..b" fails as well.
  if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
    return false;
  for (const QChar c : name)
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 ||
        c.unicode() == 0x7f)
      return false;
  return true;
}

bool MqIsAllowedServerUrl(const QUrl& url)
{
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("https")) return true;
  if (scheme != QLatin1String("http")) return false;
  const QString host = url.host().toLower();
  // QHostAddress reads numeric addresses only and looks up no names, so "localhost" needs its own
  // test.
  if (host == QLatin1String("localhost")) return true;
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}

bool MqIsWebLink(const QString& link)
{
  // Strict mode makes a malformed link invalid where the default mode would try to repair it.
  const QUrl url(link, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QByteArray MqEncodeQueryValue(const QString& value)
{
  // Qt leaves the unreserved set alone; "_" is encoded on top of it.
  return value.toUtf8().toPercentEncoding(QByteArray(), QByteArrayLiteral("_"));
}

QString MqFindModelKey(const QString& reply)
{
  const int key = reply.indexOf(QLatin1String("\"modelKey\""));
  if (key < 0) return QString();
  // The quoted key is 10 characters long, so the search starts just behind it. In
  // {"modelKey":"ab12"} the key is at 1, the opening quote at 12 and the closing one at 17, which
  // leaves the 4 characters ab12.
  const int open = reply.indexOf(QLatin1Char('"'), key + 10);
  if (open < 0) return QString();
  const int close = reply.indexOf(QLatin1Char('"'), open + 1);
  if (close < 0) return QString();
  return reply.mid(open + 1, close - open - 1);
}

namespace {

int MqUploadProgressOf(const QString& field)
{
  bool ok = false;
  const double value = field.trimmed().toDouble(&ok);
  // Text that is no number, infinity and NaN count as 0. Otherwise "42.9" gives 42, "250" gives
  // 100 and "-3" gives 0; the limits come before the cast because converting an out-of-range
  // double to int is undefined.
  if (!ok || !std::isfinite(value)) return 0;
  // Truncated, and within a percentage before it becomes an int.
  return int(std::trunc(std::min(100.0, std::max(0.0, value))));
}

}  // namespace

std::vector<MqUploadHelperLine> MqParseUploadHelperOutput(const QString& chunk)
{
  std::vector<MqUploadHelperLine> lines;
  static const QRegularExpression breaks(QStringLiteral("[\r\n]"));
  // A CR LF pair leaves an empty piece between its two breaks, which is dropped. Nothing is
  // carried over to the next call, so each chunk is read as if it held whole lines.
  for (const QString& text : chunk.split(breaks, Qt::SkipEmptyParts)) {
    const QStringList fields = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (fields.isEmpty()) continue;
    MqUploadHelperLine line;
    line.text = text;
    const QString& first = fields.first();
    // Tested apart from the kinds below, so one line can carry both a progress value and a kind.
    if (first.contains(QLatin1String("#PROGRESS"))) {
      line.hasProgress = true;
      line.progress = fields.size() > 1 ? MqUploadProgressOf(fields[1]) : 0;
    }
    // The first match wins: a field holding both #INFO and #FAIL counts as information.
    if (first.contains(QLatin1String("#INFO"))) {
      line.kind = MqUploadHelperLine::kInfo;
    } else if (first.contains(QLatin1String("#SUCCESS"))) {
      line.kind = MqUploadHelperLine::kSuccess;
      if (fields.size() > 1) line.link = fields[1];
    } else if (first.contains(QLatin1String("#FAIL"))) {
      line.kind = MqUploadHelperLine::kFail;
    } else if (first.contains(QLatin1String("#ERROR"))) {
      line.kind = MqUploadHelperLine::kError;
    }
    lines.push_back(line);
  }
  return lines;
}

namespace {

QString MqSuccessPage(const QString& link, const QString& anchorText)
{
  // The escaped form is used in the attribute and in the visible text alike. The two-argument
  // arg() fills both markers in one pass, so a "%2" inside the link stays text. The anchor text is
  // inserted as it is and must already be HTML.
  const QString shown = link.toHtmlEscaped();
  const QString anchor = MqIsWebLink(link)
                             ? QStringLiteral("<a href=\"%1\">%2<a>").arg(shown, anchorText)
                             : anchorText;
  return QStringLiteral(
             "<h1>Upload Successful</h1><p>Click %1 to see your uploaded model.<p>"
             "The link to the model is:</p><pre>%2</pre>")
      .arg(anchor, shown);
}

const char* const kMqIllegalIdPage =
    "<h1>Upload Failed</h1><p>An illegal upload ID was provided.</p>";
const char* const kMqServerErrorPage = "<h1>Upload Failed</h1><p>Internal server error.</p>";

}  // namespace

QString MqUploadResultPage(MqUploadHelperLine::Kind kind, const QString& link)
{
  switch (kind) {
    case MqUploadHelperLine::kSuccess:
      return MqSuccessPage(link, QLatin1Char(' ') + link.toHtmlEscaped());
    case MqUploadHelperLine::kFail:
      return QString::fromLatin1(kMqIllegalIdPage);
    case MqUploadHelperLine::kError:
      return QString::fromLatin1(kMqServerErrorPage);
    default:
      // Information lines and lines without a kind have no page of their own.
      return QString();
  }
}

QString MqUploadReplyPage(int status, const QString& server, const QString& modelKey)
{
  if (status == 200)
    return MqSuccessPage(server + QStringLiteral("/v/") + modelKey, QStringLiteral("here"));
  if (status == 400) return QString::fromLatin1(kMqIllegalIdPage);
  if (status == 500) return QString::fromLatin1(kMqServerErrorPage);
  return QString();
}
