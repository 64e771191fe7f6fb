#include "MqANSYSReader.h"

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
constexpr int kMqANSYSReaderLibraryType = 16;
}  // namespace

MqANSYSReader::MqANSYSReader() {}

MqANSYSReader::~MqANSYSReader()
{
  MqThinReaderRelease(*this, &m_pLibrary, kMqANSYSReaderLibraryType);
}

KxFEMReader* MqANSYSReader::CreateInstance()
{
  return new (std::nothrow) MqANSYSReader;
}

bool MqANSYSReader::IsKnownDatabaseType(const KxStringArray& fileNames)
{
  return fileNames.GetCount() > 0 && IsInterfaceFile(fileNames[0]);
}

bool MqANSYSReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  return MqThinReaderInfo(*this, info, u"ANSYS", u"ans", u"ANSYS Binary Result File",
                          u"*.rst;*.rth;*.rfl");
}

bool MqANSYSReader::Init(const KxStringArray& fileNames, KxProgress* progress)
{
  // A set gives element values for the elements of the kinds that have them (no stress of
  // a mass, no nodal force of some contact elements): an element it leaves out has no
  // value and reads undefined, not 0, as in OUTPUT2 files. Node results keep theirs.
  GetAccessLayer().SetElementUndefinedWithoutData(true);
  return MqThinReaderInit(*this, &m_pLibrary, kMqANSYSReaderLibraryType, fileNames, progress,
                          "MqANSYSReader", "MqANSYSReader::Init", KX_ERR_FILE_READ);
}

bool MqANSYSReader::IsInterfaceFile(KxString fileName)
{
  FILE* f = MqThinReaderOpen(*this, fileName, "MqANSYSReader", "MqANSYSReader::IsInterfaceFile",
                             __LINE__);
  if (!f) return false;
  char start[100];
  const size_t n = std::fread(start, 1, sizeof(start), f);
  // A result file begins with the length word of its first record: a file that begins with
  // a markup tag (an XML collection written on one line, whose title-like bytes are all
  // text) is some other file.
  if (n > 0 && start[0] == '<') {
    std::fclose(f);
    return false;
  }
  static const char kOtherForm[] = "=   b   e   g   =";
  const size_t markerLength = sizeof(kOtherForm) - 1;
  for (size_t i = 0; i + markerLength <= n; ++i)
    if (std::memcmp(start + i, kOtherForm, markerLength) == 0) {
      std::fclose(f);
      return false;
    }
  unsigned char fields[204];
  const bool read = std::fseek(f, 52, SEEK_SET) == 0 && std::fread(fields, 1, 44, f) == 44 &&
                    std::fseek(f, 168, SEEK_SET) == 0 && std::fread(fields + 44, 1, 160, f) == 160;
  std::fclose(f);
  if (!read) return false;
  // The title fields may hold text of another code page (bytes above 127), as files
  // written by the solver do; control bytes and the binary words of other files do not.
  for (unsigned char c : fields)
    if (c < 32 || c == 127) return false;
  return true;
}

bool MqANSYSReader::GetElementPropertyInfo(KxFRList<KxFRElementProperty>& properties)
{
  return MqMaterialPropertyInfo(*this, m_iNumElements, properties, u"Material ID %d", false,
                                "MqANSYSReader", "MqANSYSReader::GetElementPropertyInfo");
}

bool MqANSYSReader::GetElementProperties(KxFRElementGroup& group)
{
  return MqMaterialProperties(*this, m_iNumElements, group, false);
}
