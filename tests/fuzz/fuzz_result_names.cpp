// Result names from result files and names typed in commands: the translation of
// "head@middle@tail [unit]" names through a catalogue, the file list of "database
// opensecondary", and the name rule that finds objects and databases. The first line
// is the typed text, the rest are names.
#include <QTranslator>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "KxArray.h"
#include "KxNameMatch.h"
#include "MqCMDatabase.h"
#include "MqDatabase.h"

namespace {

// A catalogue that knows every text starting with a letter (upper-cased) and answers
// blanks for texts starting with a digit.
class FuzzCatalogue : public QTranslator {
 public:
  bool isEmpty() const override { return false; }
  QString translate(const char*, const char* source, const char*, int) const override
  {
    const QString text = QString::fromUtf8(source);
    if (text.isEmpty()) return QString();
    if (text[0].isDigit()) return QStringLiteral("  ");
    return text[0].isLetter() ? text.toUpper() : QString();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  const KxString typed = fuzz::Text(lines[0]);
  KxStringArray names;
  for (size_t i = 1; i < lines.size(); i++) names.Add(fuzz::Text(lines[i]));

  const KxStringArray files = MqSplitFileList(typed);
  for (int i = 0; i < files.GetCount(); i++)
    if (files[i].IsEmpty()) __builtin_trap();

  for (bool best : {false, true}) {
    std::vector<int> found;
    const int first = KxFindNameMatches(
        names.GetCount(),
        [&names](int i, KxString& name) {
          name = names[i];
          return true;
        },
        typed, best, &found);
    if (first != (found.empty() ? -1 : found.front())) __builtin_trap();
    for (int index : found)
      if (index < 0 || index >= names.GetCount()) __builtin_trap();
  }

  FuzzCatalogue catalogue;
  KxStringArray translated = names;
  MqTranslateResultNames(translated, &catalogue);
  if (translated.GetCount() != names.GetCount()) __builtin_trap();
  return 0;
}
