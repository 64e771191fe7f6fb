#pragma once
// Readers and writers of the texts the program exchanges with the update site, the
// cloud service and the upload helper program. Everything that arrives here is outside
// input: the readers accept any bytes and never trust a length or a number in them.
#include <QByteArray>
#include <QString>
#include <vector>

class QUrl;

// ---- update site
struct MqVersionInfo {
  int major = 0;
  int minor = 0;
  int build = 0;
  QString fileName;  // the upgrade file named after the first line, trimmed
};
enum class MqVersionFileStatus { kOk, kBlank, kMalformed };
// The version file: "%d.%d-%d" on its first line (surrounding blanks allowed), the name of
// the upgrade file after the first line feed. The bytes are taken as 8-bit text.
MqVersionFileStatus MqParseVersionFile(const QByteArray& bytes, MqVersionInfo& info);
// By major, then minor, then build.
bool MqIsNewerVersion(const MqVersionInfo& offered, int major, int minor, int build);
// A name the update site may give for the file to download: a plain base name, neither
// empty nor "." nor holding a separator, "..", or a control character.
bool MqIsSafeDownloadName(const QString& name);

// ---- servers
// True for https, and for http to the loopback host only (a local test server); the
// transfers refuse anything else.
bool MqIsAllowedServerUrl(const QUrl& url);
// An address to open from a result page: http or https only.
bool MqIsWebLink(const QString& link);

// ---- cloud upload
// A query value: UTF-8, then every byte outside the unreserved set (letters, digits,
// "-", ".", "~") and "_" percent-encoded.
QByteArray MqEncodeQueryValue(const QString& value);
// The value of "modelKey" in a reply: the text between the next two double quotes after
// the key; empty when there is none.
QString MqFindModelKey(const QString& reply);

// One line of the upload helper's output. A line may carry progress and a final word.
struct MqUploadHelperLine {
  enum Kind { kNone, kInfo, kSuccess, kFail, kError };
  QString text;  // the whole line
  bool hasProgress = false;
  int progress = 0;  // percent, truncated and kept within 0..100
  Kind kind = kNone;
  QString link;  // the second field of a success line
};
// The lines of one chunk of output, empty lines dropped; lines without a field are
// skipped.
std::vector<MqUploadHelperLine> MqParseUploadHelperOutput(const QString& chunk);
// The rich text of an upload result: success with the link (escaped; an anchor only for
// an http(s) link), the illegal-id page, the internal-error page.
QString MqUploadResultPage(MqUploadHelperLine::Kind kind, const QString& link);
// The direct road's page for a reply status: 200 success with the server address
// followed by "/v/" and the key, 400 the illegal-id page, 500 the internal-error page,
// any other an empty page.
QString MqUploadReplyPage(int status, const QString& server, const QString& modelKey);
