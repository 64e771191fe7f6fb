/*
 * Recognises FLUENT files by their first lines and leaves opening and describing them to the
 * shared MqThinReader helpers. A process-wide switch decides whether CreateInstance makes this
 * single-file reader or the one that treats a folder as timesteps.
 */
#include "MqFLUMeshFileReader.h"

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
#include "MqFLUMeshMultiFileReader.h"
#include "MqVdmThinReader.h"

namespace {
// Init and the destructor must pass the same type, since both work on the library held in
// m_pLibrary.
constexpr int kMqFLUMeshFileReaderLibraryType = 21;
// Switching affects later CreateInstance calls; readers that already exist keep their class.
bool g_multiFluent = false;
}  // namespace

MqFLUMeshFileReader::MqFLUMeshFileReader() {}

MqFLUMeshFileReader::~MqFLUMeshFileReader()
{
  MqThinReaderRelease(*this, &m_pLibrary, kMqFLUMeshFileReaderLibraryType);
}

KxFEMReader* MqFLUMeshFileReader::CreateInstance()
{
  if (g_multiFluent) return new (std::nothrow) MqFLUMeshMultiFileReader;
  return new (std::nothrow) MqFLUMeshFileReader;
}

void MqFLUMeshFileReader::SetMultiFluent(bool on)
{
  g_multiFluent = on;
}

bool MqFLUMeshFileReader::GetMultiFluent()
{
  return g_multiFluent;
}

KxString MqFLUMeshFileReader::GetMultiFluentReport(bool on)
{
  return on ? KxString(u"Reading of multiple FLUENT files in a folder as timesteps enabled.")
            : KxString(u"Reading of multiple FLUENT files in a folder as timesteps disabled.");
}

bool MqFLUMeshFileReader::IsKnownDatabaseType(const KxStringArray& fileNames)
{
  // The count is tested first because an empty list has no element 0. Further names have no
  // influence.
  return fileNames.GetCount() > 0 && IsInterfaceFile(fileNames[0]);
}

bool MqFLUMeshFileReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  return MqThinReaderInfo(*this, info, u"FLUENT Mesh File", u"MSH", u"FLUENT Mesh File",
                          u"*.cas;*.dat;*.msh");
}

bool MqFLUMeshFileReader::Init(const KxStringArray& fileNames, KxProgress* progress)
{
  return MqThinReaderInit(*this, &m_pLibrary, kMqFLUMeshFileReaderLibraryType, fileNames, progress,
                          "MqFLUMeshFileReader", "MqFLUMeshFileReader::Init", KX_ERR_FILE_OPEN);
}

bool MqFLUMeshFileReader::IsInterfaceFile(KxString fileName)
{
  KxASCIIFile file;
  if (!MqOpenTextFile(file, fileName)) return false;
  KxString line;
  bool header = false;
  // At most 40 lines are read, so a large file of another format is turned down quickly. A file
  // that cannot be opened is simply not recognised.
  for (int i = 0; i < 40 && MqReadTextLine(file, line); ++i) {
    // The text compared is exactly 10 characters long; the length test keeps the comparison inside
    // shorter lines.
    if (line.GetLength() >= 10 &&
        std::char_traits<char16_t>::compare(~line, u"(0 \"fluent", 10) == 0)
      return true;
    // Mesh files of the mesh generators begin with their header sections instead, and the
    // kit's own case writer with comment sections, then the dimension section.
    if (line.StartsWith(KxString(u"(1 \"")) || line.StartsWith(KxString(u"(0 \""))) header = true;
    // The dimension line must match as a whole, so trailing blanks are removed first. It counts
    // only after a header line: (1 "mesh") followed by (2 3) is accepted, while (2 3) alone is
    // not.
    line.TrimRight();
    if (header && (line == u"(2 2)" || line == u"(2 3)")) return true;
  }
  return false;
}
