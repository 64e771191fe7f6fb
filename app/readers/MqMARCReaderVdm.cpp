#include "MqMARCReaderVdm.h"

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

namespace {
constexpr int kMqMARCReaderVdmLibraryType = 27;
}  // namespace

MqMARCReaderVdm::MqMARCReaderVdm() {}

MqMARCReaderVdm::~MqMARCReaderVdm()
{
  MqThinReaderRelease(*this, &m_pLibrary, kMqMARCReaderVdmLibraryType);
}

KxFEMReader* MqMARCReaderVdm::CreateInstance()
{
  return new (std::nothrow) MqMARCReaderVdm;
}

bool MqMARCReaderVdm::IsKnownDatabaseType(const KxStringArray& fileNames)
{
  return fileNames.GetCount() > 0 && IsInterfaceFile(fileNames[0]);
}

bool MqMARCReaderVdm::GetReaderInfo(KxFEMReaderInfo& info)
{
  return MqThinReaderInfo(*this, info, u"MSC/Marc Post File", u"marc", u"MSC/Marc Post File",
                          u"*.t16;*.t19");
}

bool MqMARCReaderVdm::Init(const KxStringArray& fileNames, KxProgress* progress)
{
  return MqThinReaderInit(*this, &m_pLibrary, kMqMARCReaderVdmLibraryType, fileNames, progress,
                          "MqMARCReaderVdm", "MqMARCReaderVdm::Init", KX_ERR_FILE_OPEN);
}

bool MqMARCReaderVdm::IsInterfaceFile(KxString fileName)
{
  const KxString extension = MqLowerExtension(fileName);
  return extension == u".t16" || extension == u".t19";
}
