#include "MqBoundaryFile_p.h"

#include <vector>

#include "KxASCIIFile.h"
#include "KxString.h"

bool MqWriteBoundaryFile(const KxString& fileName,
                         std::initializer_list<std::function<bool(KxString*)>> makers)
{
  // A new file, which takes the place of one at the name only when whole.
  KxASCIIFile file;
  if (!file.OpenReplacing(fileName, KxFile::WRITE | KxFile::CREATE | KxFile::TEXT)) return false;
  std::vector<KxString> texts(makers.size());
  size_t i = 0;
  for (const auto& make : makers)
    if (!make(&texts[i++])) {
      file.Discard();
      return false;
    }
  bool written = true;
  for (const KxString& text : texts) written = written && file.WriteString(text);
  if (!written) file.Discard();
  return written && file.Close();
}
