#include "MqBoundaryFile_p.h"

#include <vector>

#include "KxASCIIFile.h"
#include "KxError.h"
#include "KxString.h"

bool MqWriteBoundaryFile(const KxString& fileName,
                         std::initializer_list<std::function<bool(KxString*)>> makers,
                         KxString* why)
{
  // A new file, which takes the place of one at the name only when whole.
  KxASCIIFile file;
  const auto failed = [&]() {
    const KxError* error = file.GetErrorRecord();
    if (why) *why = KxError::IsError(error) ? error->GetMessage() : KxString(u"");
    return false;
  };
  if (!file.OpenReplacing(fileName, KxFile::WRITE | KxFile::CREATE | KxFile::TEXT)) return failed();
  std::vector<KxString> texts(makers.size());
  size_t i = 0;
  for (const auto& make : makers)
    if (!make(&texts[i++])) {
      file.Discard();
      if (why) *why = KxString(u"");
      return false;
    }
  bool written = true;
  for (const KxString& text : texts) written = written && file.WriteString(text);
  // A file a write failed on never takes the place of the one there: its close fails,
  // saying why the write did.
  if (!file.Close() || !written) return failed();
  return true;
}
