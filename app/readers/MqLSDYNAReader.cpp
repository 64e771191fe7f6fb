/*
 * Reads d3plot state databases through the kit library of type 7 and turns node coordinates and
 * deletion values into displacement and visibility blocks. A process-wide switch decides in
 * CreateInstance whether the direct MqDynaReader is made instead. Init opens the file through the
 * shared helper, and when that cannot work it replaces the plain failure by a message that names
 * the command for the direct reader. The result methods need an opened reader, as they look up the
 * dataset by state and result ID and read it through the access layer.
 */
#include "MqLSDYNAReader.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>

#include "KxArray.h"
#include "KxError.h"
#include "KxErrorCodes.h"
#include "KxFRRecords.h"
#include "MqDynaReader.h"
#include "MqVdmAccessLayer.h"
#include "MqVdmLibraryBindings.h"
#include "MqVdmThinReader.h"

namespace {
// Read when a reader is made, so a change affects the next CreateInstance and leaves existing
// readers as they are.
bool g_legacyLSDYNAReader = false;
constexpr int kMqLSDYNAReaderLibraryType = 7;

// Whether the control block's dimension word (word 16, in words of 4 or 8 bytes, either
// byte order) is 3: the layout of older solvers, which only the direct reader reads.
bool HasDynaDimensionThree(const KxString& path)
{
  FILE* f = MqVdmOpenFile(path, u"rb");
  if (!f) return false;
  // Word 16 starts at byte 60 with 4-byte words and at byte 120 with 8-byte words, so the last
  // byte tested is number 128 and the buffer covers it.
  unsigned char head[16 * 8 + 8];
  const size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  const auto isThree = [&head, n](size_t at) {
    // A file shorter than the tested word answers no for that offset instead of comparing bytes
    // that were not read.
    if (at + 4 > n) return false;
    const unsigned char* w = head + at;
    const uint32_t little =
        uint32_t(w[0]) | uint32_t(w[1]) << 8 | uint32_t(w[2]) << 16 | uint32_t(w[3]) << 24;
    const uint32_t big =
        uint32_t(w[3]) | uint32_t(w[2]) << 8 | uint32_t(w[1]) << 16 | uint32_t(w[0]) << 24;
    return little == 3 || big == 3;
  };
  // With 8-byte words the value 3 sits in the half at 120 when the low byte comes first, and in
  // the half at 124 when the high byte does. The bytes 00 00 00 03 give 3 in the second reading of
  // isThree, 03 00 00 00 in the first.
  return isThree(15 * 4) || isThree(15 * 8) || isThree(15 * 8 + 4);
}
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
  // Tested before the open, so that a program without this library reports the way out rather than
  // a general open error.
  if (!MqVdmLibraryBindings::Find(kMqLSDYNAReaderLibraryType)) {
    // Without the kit's d3plot library the direct reader is the way to the file.
    const KxString path = fileNames.GetCount() > 0 ? fileNames[0] : KxString(u"");
    return SetError(KxMakeLocation("MqLSDYNAReader", "MqLSDYNAReader::Init()", __LINE__),
                    KX_ERR_NOT_IMPLEMENTED,
                    u"%s is a d3plot file, which the direct reader opens after the command "
                    u"\"internal lsdyna legacy on\"",
                    ~path);
  }
  if (MqThinReaderInit(*this, &m_pLibrary, kMqLSDYNAReaderLibraryType, fileNames, progress,
                       "MqLSDYNAReader", "MqLSDYNAReader::Init()", KX_ERR_FILE_OPEN))
    return true;
  // The kit's library reads the layouts of dimension words 4, 5 and 7; the older one of 3
  // only the direct reader does.
  const KxString path = fileNames.GetCount() > 0 ? fileNames[0] : KxString(u"");
  // For another dimension word the error recorded by the failed open stands and is what the caller
  // sees.
  if (!HasDynaDimensionThree(path)) return false;
  // The general open error is dropped first, so the more exact one below takes its place.
  ClearError();
  return SetError(KxMakeLocation("MqLSDYNAReader", "MqLSDYNAReader::Init()", __LINE__),
                  KX_ERR_FILE_OPEN,
                  u"a d3plot family of an older solver (dimension word 3), which the direct "
                  u"reader opens after the command \"internal lsdyna legacy on\"");
}

void MqLSDYNAReader::SetUseLegacyReader(bool on)
{
  g_legacyLSDYNAReader = on;
}

bool MqLSDYNAReader::GetUseLegacyReader()
{
  return g_legacyLSDYNAReader;
}

bool MqLSDYNAReader::GetElementPropertyInfo(KxFRList<KxFRElementProperty>& properties)
{
  return MqMaterialPropertyInfo(*this, m_iNumElements, properties, u"Material #%d", true,
                                "MqLSDYNAReader", "MqLSDYNAReader::GetElementPropertyInfo()");
}

bool MqLSDYNAReader::GetElementProperties(KxFRElementGroup& group)
{
  return MqMaterialProperties(*this, m_iNumElements, group, true);
}

bool MqLSDYNAReader::GetDisplacements(const KxFRResultSpec& spec, KxFRDisplacementData& data,
                                      KxProgress*)
{
  const char* function = "MqLSDYNAReader::GetDisplacements()";
  const VdmResultInfo* info = FindResultInfo(spec.m_iStateID, spec.m_iResultID);
  if (!info)
    return SetError(KxMakeLocation("MqLSDYNAReader", function, __LINE__), KX_ERR_NO_DATA, u"");
  KxVectorArray vectors;
  if (!m_accessLayer.ReadArrayDataset(info->sDatasetName, vectors))
    return SetErrorFrom(KxMakeLocation("MqLSDYNAReader", function, __LINE__), m_accessLayer,
                        KxString(u""));
  // The block stays owned here until data.Add takes it, so a failed allocation frees it. A dataset
  // without vectors still adds a block, with a count of 0.
  auto block = std::make_unique<KxFRDisplacementBlock>();
  const int count = vectors.GetCount();
  if (count > 0 && !block->Allocate(count))
    return SetError(KxMakeLocation("MqLSDYNAReader", function, __LINE__), KX_ERR_ALLOC,
                    u"Allocation failed");
  float* out = block->GetVectors();
  for (int i = 0; i < count; ++i) {
    out[3 * i] = vectors[i].x;
    out[3 * i + 1] = vectors[i].y;
    out[3 * i + 2] = vectors[i].z;
  }
  block->m_iNumItems = count;
  // The vectors are positions, not offsets: a node that moved from x = 10 by 0.5 is delivered as
  // 10.5, and this mark tells the receiver so.
  block->m_iAbsolute = 1;
  data.Add(block.release());
  return true;
}

bool MqLSDYNAReader::GetVisibility(const KxFRResultSpec& spec, KxFRVisibilityData& data,
                                   KxProgress*)
{
  const char* function = "MqLSDYNAReader::GetVisibility()";
  const VdmResultInfo* info = FindResultInfo(spec.m_iStateID, spec.m_iResultID);
  if (!info)
    return SetError(KxMakeLocation("MqLSDYNAReader", function, __LINE__), KX_ERR_NO_DATA, u"");
  KxFloatArray values;
  if (!m_accessLayer.ReadArrayDataset(info->sDatasetName, values))
    return LayerFail(function, UnreadableText(*info));
  auto block = std::make_unique<KxFRVisibilityBlock>();
  const int count = values.GetCount();
  if (!block->Allocate(count))
    return SetError(KxMakeLocation("MqLSDYNAReader", function, __LINE__), KX_ERR_ALLOC,
                    u"Allocation failed");
  unsigned char* flags = block->GetFlags();
  // The test allows for tiny values around zero: 0 and -0 give 1, a value of 1 gives 0. A NaN
  // fails the comparison and gives 0 as well.
  for (int i = 0; i < count; ++i) flags[i] = std::fabs(values[i]) < 1e-30f ? 1 : 0;
  block->m_iNumItems = count;
  data.Add(block.release());
  return true;
}
