/*
 * Presents a d3plot state database through the general reader interface; the parsing itself is
 * left to the MqDynaAccess object held in m_pAccess. Init creates that object and opens the first
 * file of the list, and Close drops it. The four Get calls for metadata, geometry, results and
 * displacements need it and answer KX_ERR_NO_DATA without it. The last three follow one pattern:
 * allocate a block, let the parser fill it for a state, then hand it to the caller's container.
 * Parser errors are passed on with a location and a sentence naming what was being read.
 */
#include "MqDynaReader.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "KxArray.h"
#include "KxFRRecords.h"
#include "MqDynaAccess_p.h"
#include "MqVdmAccessLayer.h"

MqDynaReader::MqDynaReader() {}

MqDynaReader::~MqDynaReader() {}

// Gives null when memory runs out, as the allocation does not throw; the caller receives a plain
// pointer and with it the object.
KxFEMReader* MqDynaReader::CreateInstance()
{
  return new (std::nothrow) MqDynaReader;
}

// Only the first name decides. The count is tested first, so an empty list answers false without
// touching element 0.
bool MqDynaReader::IsKnownDatabaseType(const KxStringArray& fileNames)
{
  return fileNames.GetCount() > 0 && MqDynaAccess::IsHeadFile(fileNames[0]);
}

bool MqDynaReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  // Starting from a fresh object clears whatever the caller's structure held before.
  info = KxFEMReaderInfo();
  info.m_sName = KxString(u"LS-Dyna");
  info.m_sKey = KxString(u"dyn");
  info.m_sDescription = KxString(u"LS-Dyna State Database");
  info.m_sFileFilter = KxString(u"d3plot; *.ptf");
  info.m_iFirstInteger = 1;
  info.m_iSecondInteger = 1;
  return true;
}

bool MqDynaReader::Init(const KxStringArray& fileNames, KxProgress*)
{
  // Drops the parser of an earlier database first, so a reader can be initialised again without a
  // Close in between.
  Close();
  m_pAccess.reset(new (std::nothrow) MqDynaAccess);
  // The note on unused nodes is given once per opened database, so a new Init arms it again.
  m_bUnusedNodesSaid = false;
  if (!m_pAccess) return SetAllocError(DynaWhere("MqDynaReader::Init", 163));
  const KxString path = fileNames.GetCount() > 0 ? fileNames[0] : KxString(u"");
  if (m_pAccess->Init(path)) {
    // A warning does not make opening fail: it is reported as information and Init still succeeds.
    if (!m_pAccess->GetOpenWarning().IsEmpty()) ReportInfo(m_pAccess->GetOpenWarning());
    return true;
  }
  if (m_pAccess->HasError())
    return SetErrorFrom(DynaWhere("MqDynaReader::Init", 165), *m_pAccess,
                        "Cannot open the state database %s", ~path);
  // The parser gives no reason of its own for these; a failure without a code would read
  // as success to the caller.
  if (MqDynaAccess::DetectWordFormat(path, nullptr, nullptr) == 4)
    return SetError(DynaWhere("MqDynaReader::Init", 165), KX_ERR_FEM_INTERFACE,
                    u"%s is no d3plot file", ~path);
  return SetError(DynaWhere("MqDynaReader::Init", 165), KX_ERR_FEM_INTERFACE,
                  u"The control data of the family of %s cannot be read", ~path);
}

// May be called repeatedly or before Init, since resetting an empty pointer does nothing.
bool MqDynaReader::Close()
{
  m_pAccess.reset();
  return true;
}

bool MqDynaReader::GetMetaData(KxFRMetaData& metaData, KxProgress*)
{
  const char* function = "MqDynaReader::GetMetaData";
  if (!m_pAccess) return SetError(DynaWhere(function, 234), KX_ERR_NO_DATA, "No database is open");
  const KxString title = m_pAccess->GetTitle();
  metaData.m_iAnalysisType = 1;
  metaData.m_sAnalysisTitle = title;
  metaData.m_sAnalysisDescription = title;
  metaData.m_sLoadCaseHeading = KxString(u"");
  metaData.m_sOccurrenceHeading = KxString(u"Time");
  KxFRGeometry* geometry = new (std::nothrow) KxFRGeometry;
  // Add answers a negative index on failure, and then the geometry still belongs here and must be
  // deleted. After success metaData holds it, and the pointer is used only to fill it in.
  if (!geometry || metaData.m_apGeometries.Add(geometry) < 0) {
    delete geometry;
    return SetError(DynaWhere(function, 212), KX_ERR_ALLOC, "");
  }
  geometry->m_iID = 1;
  geometry->m_sName = title;
  KxFRGeometryGroup* group = new (std::nothrow) KxFRGeometryGroup;
  // By now the geometry belongs to metaData, so a failure here deletes the group alone.
  if (!group || geometry->m_apGroups.Add(group) < 0) {
    delete group;
    return SetError(DynaWhere(function, 219), KX_ERR_ALLOC, "");
  }
  group->m_iID = 1;
  group->m_sName = KxString(u"One and only group");
  // The group is split into parts by the element property "Material number".
  group->m_iGroupByIndex = 0;
  if (m_pAccess->GetInfo(metaData.m_apStates, metaData.m_apResults, metaData.m_apResultSections,
                         metaData.m_apElementProperties))
    return true;
  // An unreadable control word gives no error of the parser's own.
  if (!m_pAccess->HasError())
    return SetError(DynaWhere(function, 234), KX_ERR_FILE_READ, "Cannot read the metadata");
  return SetErrorFrom(DynaWhere(function, 234), *m_pAccess, "Cannot read the metadata");
}

bool MqDynaReader::GetGeometry(const KxFRGeometrySpec& spec, KxFRGeometryData& data, KxProgress*)
{
  const char* function = "MqDynaReader::GetGeometry";
  // The smart pointers free both groups on every early return below.
  std::unique_ptr<KxFRNodeGroup> nodes(new (std::nothrow) KxFRNodeGroup);
  if (!nodes) return SetAllocError(DynaWhere(function, 257));
  std::unique_ptr<KxFRElementGroup> elements(new (std::nothrow) KxFRElementGroup);
  if (!elements) return SetAllocError(DynaWhere(function, 261));
  if (!m_pAccess) return SetError(DynaWhere(function, 269), KX_ERR_NO_DATA, "No database is open");
  if (!m_pAccess->GetGeometryData(spec.m_iStateID, nodes.get(), elements.get()))
    return SetErrorFrom(DynaWhere(function, 269), *m_pAccess,
                        "Cannot read the geometry of state %d", spec.m_iStateID);
  // Every node gives its values in every state; those no element uses lie in no part and
  // are named, once.
  if (!m_bUnusedNodesSaid && m_pAccess->GetNumStates() > 0) {
    // Set before the scan, so later calls skip it even when no unused node was found.
    m_bUnusedNodesSaid = true;
    const int numNodes = nodes->GetNumNodes();
    // A negative count is raised to 0, because converted to size_t it would ask for an enormous
    // vector.
    std::vector<char> used(size_t(std::max(numNodes, 0)), 0);
    for (int k = 0; k < elements->m_iConnectivityLength; k++) {
      // Connectivity entries count nodes from 0; those outside the node range are passed over, as
      // they would index beyond the vector.
      const int at = elements->GetConnectivityAt(k);
      if (at >= 0 && at < numNodes) used[size_t(at)] = 1;
    }
    std::vector<int> ids;
    const int* userIds = nodes->GetIDs();
    // Nodes without user IDs are named by position from 1. With four nodes and connectivity 0, 1,
    // 3, index 2 stays unmarked and is listed as 3.
    for (int n = 0; n < numNodes; n++)
      if (!used[size_t(n)]) ids.push_back(userIds ? userIds[n] : n + 1);
    const KxString text = MqVdmAccessLayer::UnusedNodeText(ids);
    if (!text.IsEmpty()) ReportInfo(text);
  }
  if (!data.AddNodeGroup(nodes.get())) return SetAllocError(DynaWhere(function, 269));
  // Ownership is given up only after the add succeeded: releasing earlier would leak the group on
  // failure, and not releasing would delete it twice.
  nodes.release();
  // A geometry of nodes alone has no element group.
  if (elements->m_iNumElements > 0) {
    if (!data.AddElementGroup(elements.get())) return SetAllocError(DynaWhere(function, 269));
    elements.release();
  }
  return true;
}

bool MqDynaReader::GetResults(const KxFRResultSpec& spec, KxFRResultData& data, KxProgress*)
{
  const char* function = "MqDynaReader::GetResults";
  std::unique_ptr<KxFRResultBlock> block(new (std::nothrow) KxFRResultBlock);
  if (!block) return SetAllocError(DynaWhere(function, 295));
  if (!m_pAccess) return SetError(DynaWhere(function, 322), KX_ERR_NO_DATA, "No database is open");
  // The result ID alone tells whether values lie at nodes (1) or elements (2); any other answer
  // ends as "No data" before a read is tried.
  switch (MqDynaAccess::GetResultLocation(spec.m_iResultID)) {
    case 1:
      if (!m_pAccess->GetNodalResultData(spec, block.get()))
        return SetErrorFrom(DynaWhere(function, 305), *m_pAccess,
                            "Cannot read result %d of state %d", spec.m_iResultID, spec.m_iStateID);
      break;
    case 2:
      if (!m_pAccess->GetElementResultData(spec, block.get()))
        return SetErrorFrom(DynaWhere(function, 315), *m_pAccess,
                            "Cannot read result %d of state %d", spec.m_iResultID, spec.m_iStateID);
      break;
    default:
      return SetError(DynaWhere(function, 322), KX_ERR_NO_DATA, "No data");
  }
  if (!data.Add(block.get())) return SetAllocError(DynaWhere(function, 295));
  block.release();
  return true;
}

// Only the state ID of the spec is used here; its result ID plays no part.
bool MqDynaReader::GetDisplacements(const KxFRResultSpec& spec, KxFRDisplacementData& data,
                                    KxProgress*)
{
  const char* function = "MqDynaReader::GetDisplacements";
  std::unique_ptr<KxFRDisplacementBlock> block(new (std::nothrow) KxFRDisplacementBlock);
  if (!block) return SetAllocError(DynaWhere(function, 347));
  if (!m_pAccess) return SetError(DynaWhere(function, 354), KX_ERR_NO_DATA, "No database is open");
  if (!m_pAccess->GetDisplacementData(spec.m_iStateID, block.get()))
    return SetErrorFrom(DynaWhere(function, 354), *m_pAccess,
                        "Cannot read the displacements of state %d", spec.m_iStateID);
  if (!data.Add(block.get())) return SetAllocError(DynaWhere(function, 347));
  block.release();
  return true;
}
