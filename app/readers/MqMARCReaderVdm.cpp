/*
 * Opens Marc post files through the kit library and adapts the generic reader's description of
 * them. Init must come first: its open is handed ConfigureLibrary, which sets the expansion flag
 * and the library dataset. GetMetaData then lets the base class fill the results and states before
 * a node stress is added to both. The linear expansion setting is read anew at each use and not
 * cached, so changing it between Init and GetMetaData lets the library flag and the described
 * results disagree.
 */
#include "MqMARCReaderVdm.h"

#include <cctype>
#include <cstdlib>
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
#include "KxFRRecords.h"
#include "MqMARCReader.h"
#include "MqVdmAccessLayer.h"
#include "MqVdmReaderHost.h"
#include "MqVdmThinReader.h"
#include "vdm/vdm_DataFun.h"

namespace {
// Init and the destructor must pass the same number, since the library is released under the type
// it was opened with.
constexpr int kMqMARCReaderVdmLibraryType = 27;
constexpr const char16_t* kLinearExpansionKey = u"Marc/MentatLinearExpansion";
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

// The classic-style probe reads the whole file, so it runs only after the kit open has failed and
// a first name is known to exist.
bool MqMARCReaderVdm::Init(const KxStringArray& fileNames, KxProgress* progress)
{
  if (MqThinReaderInit(*this, &m_pLibrary, kMqMARCReaderVdmLibraryType, fileNames, progress,
                       "MqMARCReaderVdm", "MqMARCReaderVdm::Init", KX_ERR_FILE_OPEN,
                       [this] { ConfigureLibrary(); }))
    return true;
  // The kit's library reads post files whose blocks have headers; an older file without
  // them is read by the legacy reader alone, and the user is told which switch opens it.
  if (fileNames.GetCount() == 0 || !MqMARCReader::IsClassicPostFile(fileNames[0])) return false;
  // Drops the error of the failed kit open, so that the more specific one below is what the caller
  // finds.
  ClearError();
  return SetError(KxMakeLocation("MqMARCReaderVdm", "MqMARCReaderVdm::Init", __LINE__),
                  KX_ERR_FILE_OPEN,
                  u"The file is a Marc post file of the classic style, without block "
                  u"headers, which this reader does not read; \"marc uselegacyreader on\" "
                  u"opens it with the legacy Marc reader");
}

void MqMARCReaderVdm::ConfigureLibrary()
{
  MqVdmAccessLayer& layer = GetAccessLayer();
  vdm_DataFun* dataFun = layer.GetDataFun();
  if (!dataFun) return;
  bool linear = false;
  // Three cases: a setting that is not stored leaves the library's flags untouched, a stored false
  // writes 0, a stored true sets the flag.
  if (MqVdmReadBoolSetting(KxString(kLinearExpansionKey), &linear))
    vdm_DataFunSetFlags(dataFun, linear ? 0x200000 : 0);
  int libraries = 0, only = -1;
  for (int i = 0, n = layer.GetNumDatasets(); i < n; ++i)
    if (layer.GetDatasetType(i) == 0) {
      ++libraries;
      only = i;
    }
  // With dataset types 1, 0, 2 the count is 1 and dataset 1 is entered; with 0, 3, 0 the count is
  // 2 and no choice is made.
  if (libraries == 1) vdm_DataFunLibDataset(dataFun, 1, only);
}

bool MqMARCReaderVdm::GetMetaData(KxFRMetaData& metaData, KxProgress* progress)
{
  if (!MqVdmReader::GetMetaData(metaData, progress)) return false;
  bool linear = false;
  if (MqVdmReadBoolSetting(KxString(kLinearExpansionKey), &linear) && linear)
    AddNodeStressMetaData(&metaData);
  return true;
}

KxString MqMARCReaderVdm::GetResultDisplayName(const KxString& contents)
{
  if (contents.StartsWith(KxString(u"PostCode"))) {
    int n = 0;
    // The text after the 8 characters of "PostCode" is parsed: "PostCode 80" leaves " 80", which
    // gives 80 and "Damage". Without a number the code is 0, and the base class names the result.
    std::unique_ptr<char[]> rest(contents.Mid(8).ToUTF8(&n));
    const int code = rest ? std::atoi(rest.get()) : 0;
    switch (code) {
      case 80:
        return KxString(u"Damage");
      case 308:
        return KxString(u"Minimum Principal Total Strain");
      case 309:
        return KxString(u"Intermediate Principal Total Strain");
      case 310:
        return KxString(u"Maximum Principal Total Strain");
      default:
        break;
    }
  }
  return MqVdmReader::GetResultDisplayName(contents);
}

bool MqVdmReader::AddNodeStressMetaData(KxFRMetaData* metaData)
{
  static const char* const kFunction = "MqVdmReader::AddNodeStressMetaData()";
  if (!metaData)
    return SetError(KxMakeLocation("MqMARCReaderVdm", kFunction, __LINE__), KX_ERR_FEM_INTERFACE,
                    u"");
  KxFRList<KxFRResult>& results = metaData->m_apResults;
  int source = -1;
  for (int i = 0; i < results.GetSize(); ++i) {
    const KxFRResult* result = results.GetAt(i);
    if (!result || result->m_iKind != 4) continue;
    // A node stress anywhere in the list ends the search, even after a source was found, so a
    // second call adds nothing.
    if (result->m_iMapping == 1) return true;
    if (result->m_iMapping == 3 && source < 0) source = i;
  }
  if (source < 0) return true;
  // Copied now because the source record may leave the list below, while the states are still
  // searched for its ID.
  const int sourceID = results.GetAt(source)->m_iID;
  const int derivedID = m_iNumResultGroups;
  auto derived = std::make_unique<KxFRResult>(*results.GetAt(source));
  derived->m_iMapping = 1;
  derived->m_iID = derivedID;
  derived->m_sName = KxString::Formatted(u"Stress (ID %d) (nodes)", derivedID);
  if (results.Add(derived.get()) < 0)
    return SetError(KxMakeLocation("MqMARCReaderVdm", kFunction, __LINE__), KX_ERR_ALLOC,
                    u"Allocation failed");
  // Ownership passes to the list only once Add has succeeded; until then a failure frees the copy.
  derived.release();
  bool linear = false;
  if (MqVdmReadBoolSetting(KxString(kLinearExpansionKey), &linear) && linear)
    results.RemoveAt(source);
  m_derivedNodeResult.Set(derivedID, sourceID);
  for (int s = 0; s < metaData->m_apStates.GetSize(); ++s) {
    KxFRState* state = metaData->m_apStates.GetAt(s);
    const KxIntArray* ids = state ? state->GetResultIDs() : nullptr;
    if (!ids) continue;
    bool listed = false;
    for (int k = 0; k < ids->GetCount() && !listed; ++k) listed = (*ids)[k] == sourceID;
    if (!listed) continue;
    // The source ID stays listed: with source 9 and derived 12, a state's 5, 9 becomes 5, 9, 12.
    KxIntArray extended;
    if (!extended.Set(ids->GetData(), ids->GetCount()) || !extended.Add(derivedID))
      return SetError(KxMakeLocation("MqMARCReaderVdm", kFunction, __LINE__), KX_ERR_ALLOC,
                      u"Allocation failed");
    state->SetResultIDs(&extended);
  }
  if (metaData->m_apStates.GetSize() == 0)
    return SetError(KxMakeLocation("MqMARCReaderVdm", kFunction, __LINE__), KX_ERR_FEM_INTERFACE,
                    u"");
  return true;
}

// Goes by the extension alone without opening the file, so "RUN.T16" is accepted whatever it
// contains.
bool MqMARCReaderVdm::IsInterfaceFile(KxString fileName)
{
  const KxString extension = MqLowerExtension(fileName);
  return extension == u".t16" || extension == u".t19";
}
