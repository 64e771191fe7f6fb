// Metadata documents: the input is a cache's or a KxFx side file's metadata member,
// loaded as the program loads it and read into a database's metadata; what was read is
// then written back, read again, and walked by the lookups that follow IDs and parent
// IDs taken from the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "KxOCachingDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxIntPair.h"
#include "KxIntPairArray.h"
#include "KxXmlDocument.h"

namespace {

void Walk(const KxDatabaseMetaData& md)
{
  KxIntArray ids, positions;
  KxIntPairArray pairs;
  md.GetStateIDs(ids);
  md.GetFEMGeometryIDs(ids);
  md.GetAllPartIDs(ids);
  md.GetScalarResultSections(pairs);
  md.GetScalarResultIndices(true, positions);
  md.GetVectorResultIndices(true, positions, &ids);
  md.GetTensorResultIndices(false, positions);
  md.GetScalarResultIDs(ids);
  md.GetScalarResultIndices(true, positions, &ids);
  for (int i = 0; i < md.m_apFEMGeometryInfo.GetSize() && i < 8; i++) {
    const KxDataFEMGeometryInfo* g = md.m_apFEMGeometryInfo[i];
    int geometry = g->m_aiIDs.GetCount() > 0 ? g->m_aiIDs[0] : 0;
    int part = g->m_apPartInfo.GetSize() > 0 ? g->m_apPartInfo[0]->m_iID : 0;
    md.FindFEMPartInfo(KxIntCoord2D(geometry, part));
  }
  for (int i = 0; i < md.m_apStateInfo.GetSize() && i < 8; i++) {
    md.m_apStateInfo[i]->SetResultIDs(md, md.m_apStateInfo[i]->GetScalarResultIDs());
    md.m_apStateInfo[i]->GetReferenceTypeName();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const std::string path = fuzz::ScratchPath("metadata.xml");
  if (!fuzz::WriteScratch(path, std::string(reinterpret_cast<const char*>(data), size))) return 0;
  KxXmlDocument document(false);
  if (!document.LoadFile(fuzz::PathText(path))) return 0;
  KxDatabaseMetaData md(nullptr);
  KxCachingDatabase::ReadMetaDataFromXml(md, document);
  Walk(md);

  KxXmlDocument written;
  if (!KxCachingDatabase::WriteMetaDataToXml(written, md)) __builtin_trap();
  KxDatabaseMetaData again(nullptr);
  if (!KxCachingDatabase::ReadMetaDataFromXml(again, written)) __builtin_trap();
  // A document written from metadata reads back with the same number of records.
  if (again.m_apStateInfo.GetSize() != md.m_apStateInfo.GetSize() ||
      again.m_apScalarInfo.GetSize() != md.m_apScalarInfo.GetSize() ||
      again.m_apElementPropertyInfo.GetSize() != md.m_apElementPropertyInfo.GetSize())
    __builtin_trap();
  return 0;
}
