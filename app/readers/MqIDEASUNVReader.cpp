/*
 * Serves IDEAS universal files through the kit library of type 14. Opening, describing and
 * releasing are left to the shared thin-reader helpers; Init and the destructor pass them the
 * address of the same m_pLibrary handle and the same type number, so the two calls must stay a
 * pair. Recognition goes without the kit library handle and looks at no more than the first two
 * lines of the first file.
 */
#include "MqIDEASUNVReader.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "KxArray.h"
#include "KxError.h"
#include "KxErrorCodes.h"
#include "KxASCIIFile.h"
#include "MqVdmAccessLayer.h"
#include "MqVdmThinReader.h"
#include "vdm/vdm_SDRCFile.h"

namespace {
constexpr int kMqIDEASUNVReaderLibraryType = 14;
}  // namespace

MqIDEASUNVReader::MqIDEASUNVReader() {}

MqIDEASUNVReader::~MqIDEASUNVReader()
{
  MqThinReaderRelease(*this, &m_pLibrary, kMqIDEASUNVReaderLibraryType);
}

KxFEMReader* MqIDEASUNVReader::CreateInstance()
{
  return new (std::nothrow) MqIDEASUNVReader;
}

bool MqIDEASUNVReader::IsKnownDatabaseType(const KxStringArray& fileNames)
{
  return fileNames.GetCount() > 0 && IsInterfaceFile(fileNames[0]);
}

bool MqIDEASUNVReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  return MqThinReaderInfo(*this, info, u"IDEAS Universal File", u"unv", u"IDEAS Universal File",
                          u"*.unv;*.univ;*.uff");
}

bool MqIDEASUNVReader::Init(const KxStringArray& fileNames, KxProgress* progress)
{
  return MqThinReaderInit(*this, &m_pLibrary, kMqIDEASUNVReaderLibraryType, fileNames, progress,
                          "MqIDEASUNVReader", "MqIDEASUNVReader::Init", KX_ERR_FILE_OPEN);
}

bool MqIDEASUNVReader::IsInterfaceFile(KxString fileName)
{
  FILE* f = MqThinReaderOpenText(*this, fileName, "MqIDEASUNVReader",
                                 "MqIDEASUNVReader::IsInterfaceFile", __LINE__);
  if (!f) return false;
  char line[254];
  bool known = false;
  if (MqReadNarrowLine(f, line, sizeof(line)) && vdm_SDRCIsDelimiter(line, -1)) {
    // The dataset number field: the first five columns of the next line.
    char field[6];
    // What counts is that one field stands there, not its value: a line "   151" is cut to "
    // 15", which is still one field, while a blank line has none and the file is refused.
    if (MqReadNarrowLine(f, field, sizeof(field))) {
      KxString text = KxString(field);
      known = text.CountFields() == 1 && !text.GetWord(0).IsBlank();
    }
  }
  std::fclose(f);
  return known;
}
