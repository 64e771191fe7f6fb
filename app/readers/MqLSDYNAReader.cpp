#include "MqLSDYNAReader.h"

#include <new>

#include "KxArray.h"
#include "KxError.h"
#include "KxErrorCodes.h"
#include "MqDynaReader.h"
#include "MqVdmLibraryBindings.h"
#include "MqVdmThinReader.h"

namespace {
bool g_legacyLSDYNAReader = false;
constexpr int kMqLSDYNAReaderLibraryType = 7;
}  // namespace

MqLSDYNAReader::MqLSDYNAReader()
{
  m_bDisplacementFromCoordinates = true;
}

MqLSDYNAReader::~MqLSDYNAReader()
{
  MqThinReaderRelease(*this, &m_pLibrary, kMqLSDYNAReaderLibraryType);
}

KxFEMReader* MqLSDYNAReader::CreateInstance()
{
  if (g_legacyLSDYNAReader) return new (std::nothrow) MqDynaReader;
  return new (std::nothrow) MqLSDYNAReader;
}

bool MqLSDYNAReader::IsKnownDatabaseType(const KxStringArray& fileNames)
{
  return fileNames.GetCount() > 0 && IsInterfaceFile(fileNames[0]);
}

bool MqLSDYNAReader::IsInterfaceFile(KxString fileName)
{
  // The word format alone (word 15 between 2 and 5) also holds for files of readers
  // registered after this one; the head file test checks the control block as well.
  return MqDynaAccess::IsHeadFile(fileName);
}

bool MqLSDYNAReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  return MqThinReaderInfo(*this, info, u"LS-DYNA", u"dyn", u"LS-DYNA state database",
                          u"d3plot; *.ptf");
}

bool MqLSDYNAReader::Init(const KxStringArray& fileNames, KxProgress* progress)
{
  if (!MqVdmLibraryBindings::Find(kMqLSDYNAReaderLibraryType)) {
    // Without the kit's d3plot library the direct reader is the way to the file.
    const KxString path = fileNames.GetCount() > 0 ? fileNames[0] : KxString(u"");
    return SetError(KxMakeLocation("MqLSDYNAReader", "MqLSDYNAReader::Init()", __LINE__),
                    KX_ERR_NOT_IMPLEMENTED,
                    u"%s is a d3plot file, which the direct reader opens after the command "
                    u"\"internal lsdyna legacy on\"",
                    ~path);
  }
  return MqThinReaderInit(*this, &m_pLibrary, kMqLSDYNAReaderLibraryType, fileNames, progress,
                          "MqLSDYNAReader", "MqLSDYNAReader::Init()", KX_ERR_FILE_OPEN);
}

void MqLSDYNAReader::SetUseLegacyReader(bool on)
{
  g_legacyLSDYNAReader = on;
}

bool MqLSDYNAReader::GetUseLegacyReader()
{
  return g_legacyLSDYNAReader;
}
