// The texts that arrive from the network and the upload helper: version files of the
// update site, the helper's output lines, the cloud service's replies, and what the
// program builds from them. Byte 0 picks the reader, the rest is the text. Checks: a read
// version names a safe file only when it is a base name; progress stays a percentage; a
// model key is a piece of the reply; encoded values hold only unreserved characters and
// escapes; success pages hold no "<" but their own tags.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "MqNetworkTexts.h"

namespace {

void FuzzNetworkCheck(bool condition)
{
  if (!condition) std::abort();
}

// The tags of a success page: nine with the link's anchor, seven without. Any other "<"
// would have come from the shown text.
int FuzzNetworkMarkupCount(const QString& link)
{
  return MqIsWebLink(link) ? 9 : 7;
}

bool FuzzNetworkEncodedOnly(const QByteArray& encoded)
{
  for (int i = 0; i < encoded.size(); i++) {
    const char c = encoded[i];
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '~';
    if (plain) continue;
    if (c != '%' || i + 2 >= encoded.size()) return false;
    for (int k = 1; k <= 2; k++) {
      const char h = encoded[i + k];
      if (!((h >= '0' && h <= '9') || (h >= 'A' && h <= 'F'))) return false;
    }
    i += 2;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::Input in(data, size);
  const int reader = in.Pick(3);
  const std::string rest = in.Rest();
  const QByteArray bytes(rest.data(), int(rest.size()));
  const QString text = QString::fromUtf8(bytes);
  switch (reader) {
    case 0: {
      MqVersionInfo info;
      if (MqParseVersionFile(bytes, info) == MqVersionFileStatus::kOk) {
        MqIsNewerVersion(info, 10, 2, 6);
        if (MqIsSafeDownloadName(info.fileName))
          FuzzNetworkCheck(!info.fileName.contains(QLatin1Char('/')) &&
                           !info.fileName.contains(QLatin1String("..")));
      }
      break;
    }
    case 1:
      for (const MqUploadHelperLine& line : MqParseUploadHelperOutput(text)) {
        FuzzNetworkCheck(line.progress >= 0 && line.progress <= 100);
        FuzzNetworkCheck(!line.text.isEmpty());
        if (line.kind != MqUploadHelperLine::kSuccess) continue;
        const QString page = MqUploadResultPage(line.kind, line.link);
        FuzzNetworkCheck(page.count(QLatin1Char('<')) == FuzzNetworkMarkupCount(line.link));
      }
      break;
    default: {
      const QString key = MqFindModelKey(text);
      FuzzNetworkCheck(key.isEmpty() || text.contains(key));
      FuzzNetworkCheck(!key.contains(QLatin1Char('"')));
      const QString link = QStringLiteral("https://s.example/v/") + key;
      const QString page = MqUploadReplyPage(200, QStringLiteral("https://s.example"), key);
      FuzzNetworkCheck(page.count(QLatin1Char('<')) == FuzzNetworkMarkupCount(link));
      FuzzNetworkCheck(FuzzNetworkEncodedOnly(MqEncodeQueryValue(text)));
      break;
    }
  }
  return 0;
}
