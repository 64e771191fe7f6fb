#include "MqCGNSReader.h"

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
constexpr int kMqCGNSReaderLibraryType = 26;
}  // namespace

MqCGNSReader::MqCGNSReader()
{
  // A moving grid gives each step's coordinates (as the library's position datasets):
  // shown as the displacement from the first step's, as the crash results' positions are.
  m_bDisplacementFromCoordinates = true;
  // Polygons and polyhedra come from these sections only.
  m_sPolygonForm = u"NGON_n";
  m_sPolyhedronForm = u"NFACE_n";
}

MqCGNSReader::~MqCGNSReader()
{
  MqThinReaderRelease(*this, &m_pLibrary, kMqCGNSReaderLibraryType);
}

KxFEMReader* MqCGNSReader::CreateInstance()
{
  return new (std::nothrow) MqCGNSReader;
}

bool MqCGNSReader::IsKnownDatabaseType(const KxStringArray& fileNames)
{
  return fileNames.GetCount() > 0 && IsInterfaceFile(fileNames[0]);
}

bool MqCGNSReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  return MqThinReaderInfo(*this, info, u"CGNS File", u"CGNS", u"CGNS File", u"*.cgns");
}

bool MqCGNSReader::Init(const KxStringArray& fileNames, KxProgress* progress)
{
  // The library's mesh is the whole model and its mesh datasets are read from it: the
  // model takes it rather than building a second mesh from those datasets.
  GetAccessLayer().SetModelFromLibraryMesh(true);
  return MqThinReaderInit(*this, &m_pLibrary, kMqCGNSReaderLibraryType, fileNames, progress,
                          "MqCGNSReader", "MqCGNSReader::Init", KX_ERR_FILE_OPEN);
}

bool MqCGNSReader::IsInterfaceFile(KxString fileName)
{
  if (MqLowerExtension(fileName) == u".cgns") return true;
  FILE* f =
      MqThinReaderOpen(*this, fileName, "MqCGNSReader", "MqCGNSReader::IsInterfaceFile", __LINE__);
  // The header text of a CGNS file of the ADF form.
  return MqSearchWideLines(f, 40, false, [](const KxString& line) {
    return line.Find(KxString(u"ADF Database Version ")) >= 0;
  });
}
