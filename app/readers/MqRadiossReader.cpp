/*
 * Presents the animation files of a Radioss run as one database in which the state ID is the
 * file's index in the set. Init opens the run into m_pFileSet, GetMetaData describes it, and the
 * other getters use the state ID to reach a file's parser or values; Close drops the set, after
 * which these getters fail with an error. New records are held by a local owner until the
 * container accepts them, so an early return frees whatever was not yet handed over.
 */
#include "MqRadiossReader.h"

#include <cstring>
#include <new>

#include "KxArray.h"
#include "KxError.h"
#include "KxFRRecords.h"
#include "KxRadiossFileSet.h"

namespace {

// Locations keep the reader's source name and the lines of the released program, where
// error reports are compared.
KxString RadiossWhere(const char* function, int line)
{
  // The line is the number the caller passes, not __LINE__, so moving code in this file leaves
  // reported locations unchanged.
  return KxMakeLocation("MqRadiossReader", function, line);
}

}  // namespace

MqRadiossReader::MqRadiossReader() {}

MqRadiossReader::~MqRadiossReader() {}

KxFEMReader* MqRadiossReader::CreateInstance()
{
  // A failed allocation gives null instead of throwing, and the registration treats null as a
  // failure.
  return new (std::nothrow) MqRadiossReader;
}

bool MqRadiossReader::IsKnownDatabaseType(const KxStringArray& fileNames)
{
  // One foreign name rejects the whole list, although Init opens only the first name.
  for (int i = 0; i < fileNames.GetCount(); i++)
    if (!KxRadiossFileSet::IsRadiossFile(fileNames[i])) return false;
  return true;
}

bool MqRadiossReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  info.m_sName = KxString(u"Radioss");
  info.m_sKey = KxString(u"rad");
  info.m_sDescription = KxString(u"Radioss ModAnim File");
  // The filter admits every file name, so telling the files apart is left to IsKnownDatabaseType.
  info.m_sFileFilter = KxString(u"*.*");
  info.m_bFlag1 = false;
  info.m_bFlag2 = false;
  info.m_iFirstInteger = 1;
  info.m_iSecondInteger = 0;
  return true;
}

bool MqRadiossReader::Init(const KxStringArray& fileNames, KxProgress*)
{
  // A set left from an earlier Init is used again, and Open is then called on that same object.
  // With an empty list nothing is opened and Init still succeeds.
  if (!m_pFileSet) {
    m_pFileSet.reset(new (std::nothrow) KxRadiossFileSet);
    if (!m_pFileSet) return SetAllocError(RadiossWhere("MqRadiossReader::Init", 178));
  }
  // The reason a file of the run cannot be read is the error of the open.
  if (fileNames.GetCount() > 0 && !m_pFileSet->Open(fileNames[0]))
    return SetError(RadiossWhere("MqRadiossReader::Init", 180), KX_ERR_FILE_READ,
                    u"The Radioss run cannot be read: %s", ~m_pFileSet->GetError());
  return true;
}

bool MqRadiossReader::Close()
{
  m_pFileSet.reset();
  return true;
}

bool MqRadiossReader::GetMetaData(KxFRMetaData& metaData, KxProgress*)
{
  const char* function = "MqRadiossReader::GetMetaData";
  metaData.m_iAnalysisType = 1;
  metaData.m_sAnalysisTitle = KxString(u"Radioss ModAnim");
  metaData.m_sAnalysisDescription = KxString(u"Radioss ModAnim");
  metaData.m_sOccurrenceHeading = KxString(u"Time");

  KxFRGeometry* geometry = new (std::nothrow) KxFRGeometry;
  // Add returns a negative number when it refuses the record, which then still belongs to this
  // function and must be deleted; deleting null does nothing. After a successful Add the pointer
  // is only borrowed to fill in the fields. The group, property, name and state records below
  // follow the same pattern.
  if (!geometry || metaData.m_apGeometries.Add(geometry) < 0) {
    delete geometry;
    return SetAllocError(RadiossWhere(function, 252));
  }
  geometry->m_iID = 1;
  geometry->m_sName = KxString(u"Radioss ModAnim");
  KxFRGeometryGroup* group = new (std::nothrow) KxFRGeometryGroup;
  if (!group || geometry->m_apGroups.Add(group) < 0) {
    delete group;
    return SetAllocError(RadiossWhere(function, 259));
  }
  group->m_iID = 1;
  group->m_sName = KxString(u"One and only group");
  // The one group is split into the file's parts by the element property "Part ID".
  group->m_iGroupByIndex = 0;

  // Without a file set both fallbacks apply, and the metadata comes out with its geometry and
  // property but no part names, states or results.
  const int files = m_pFileSet ? m_pFileSet->GetNumFiles() : 0;
  KxRadiossParser* first = m_pFileSet ? m_pFileSet->GetParser(0) : nullptr;
  KxStringArray names;
  KxIntArray partIDs;
  if (first) first->ReadPartNames(names, partIDs);
  KxFRElementProperty* property = new (std::nothrow) KxFRElementProperty;
  if (!property || metaData.m_apElementProperties.Add(property) < 0) {
    delete property;
    return SetAllocError(RadiossWhere(function, 284));
  }
  // This index must agree with the group's m_iGroupByIndex and with column 0 of the element group,
  // where GetGeometry puts the part of each element.
  property->m_iIndex = 0;
  property->m_sName = KxString(u"Part ID");
  // A name that cannot be read stays empty.
  const int parts = first ? first->GetPartCount() : 0;
  for (int p = 0; p < parts; p++) {
    KxFRElementPropertyName* value = new (std::nothrow) KxFRElementPropertyName;
    if (!value || property->m_apNames.Add(value) < 0) {
      delete value;
      return SetAllocError(RadiossWhere(function, 294));
    }
    // The ID is the part's position, not the number in partIDs. With three parts and two names
    // read, the IDs are 0, 1 and 2 and the third name is empty.
    value->m_iID = p;
    value->m_sName = p < names.GetCount() ? names[p] : KxString(u"");
  }

  for (int s = 0; s < files; s++) {
    KxFRState* state = new (std::nothrow) KxFRState;
    if (!state || metaData.m_apStates.Add(state) < 0) {
      delete state;
      return SetAllocError(RadiossWhere(function, 319));
    }
    // This ID comes back as spec.m_iStateID and goes straight to GetParser, so it must remain the
    // file's index.
    state->m_iID = s;
    state->m_sName = m_pFileSet->GetParser(s)->GetStateTitle();
  }

  for (int s = 0; s < files; s++) m_pFileSet->GetParser(s)->BuildResultTable();
  // A table that could not be read whole gives a shorter result list.
  if (first) first->GetResultInfos(metaData.m_apResults);
  return true;
}

bool MqRadiossReader::GetGeometry(const KxFRGeometrySpec& spec, KxFRGeometryData& data, KxProgress*)
{
  const char* function = "MqRadiossReader::GetGeometry";
  KxRadiossParser* parser = m_pFileSet ? m_pFileSet->GetParser(spec.m_iStateID) : nullptr;
  if (!parser)
    return SetError(RadiossWhere(function, 0), KX_ERR_FEM_INTERFACE, "No file for state %d",
                    spec.m_iStateID);
  const int n = parser->GetNumNodes();
  const int numElements = parser->GetNumElements();
  const int length = parser->GetConnectivityLength();

  std::unique_ptr<KxFRNodeGroup> nodes(new (std::nothrow) KxFRNodeGroup);
  if (!nodes) return SetAllocError(RadiossWhere(function, 470));
  const float* coordinates = parser->ReadNodeCoordinates();
  // A state without nodes is an error, whereas one without elements is accepted further down and
  // yields a node group alone.
  if (n < 1 || !coordinates)
    return SetError(RadiossWhere(function, 0), KX_ERR_FEM_INTERFACE,
                    "Error reading node coordinates of state %d", spec.m_iStateID);
  if (!nodes->Allocate(n, true)) return SetAllocError(RadiossWhere(function, 470));
  const int* nodeIDs = parser->ReadNodeIDs();
  for (int i = 0; i < n; i++) {
    // When the file gives no node IDs, the nodes are numbered by position from 0.
    nodes->SetID(i, nodeIDs ? nodeIDs[i] : i);
    // Coordinates lie as x, y, z per node, so node 2 takes the floats 6, 7 and 8.
    nodes->SetCoordinate(i, coordinates[3 * i], coordinates[3 * i + 1], coordinates[3 * i + 2]);
  }

  std::unique_ptr<KxFRElementGroup> elements;
  if (numElements > 0) {
    elements.reset(new (std::nothrow) KxFRElementGroup);
    if (!elements || !elements->Allocate(numElements, 0, 1, false, false))
      return SetAllocError(RadiossWhere(function, 475));
    // Widening to size_t before adding 1 keeps the sum from overflowing an int, and the extra
    // element keeps the request above zero when length is 0.
    std::unique_ptr<int[]> connectivity(new (std::nothrow) int[size_t(length) + 1]);
    std::unique_ptr<int[]> ids(new (std::nothrow) int[size_t(numElements)]);
    std::unique_ptr<int[]> starts(new (std::nothrow) int[size_t(numElements)]);
    std::unique_ptr<int[]> types(new (std::nothrow) int[size_t(numElements)]);
    if (!connectivity || !ids || !starts || !types)
      return SetAllocError(RadiossWhere(function, 475));
    // The part column is written in place inside the element group, so unlike the four arrays
    // above it needs no handing over.
    int* partIndex = elements->GetColumn(0)->GetData();
    if (!partIndex) return SetAllocError(RadiossWhere(function, 503));
    if (!parser->ReadElements(connectivity.get(), ids.get(), partIndex, starts.get(), types.get()))
      return SetError(RadiossWhere(function, 0), KX_ERR_FEM_INTERFACE,
                      "Error reading elements of state %d", spec.m_iStateID);
    // Ownership passes only after ReadElements has succeeded; until then the local pointers free
    // the arrays on every error return.
    elements->SetConnectivity(connectivity.release());
    elements->SetIDs(ids.release());
    elements->SetStartIndices(starts.release());
    elements->SetTypes(types.release());
    // The arrays were filled outside the group, so its counts are set here to match them.
    elements->m_iNumElements = numElements;
    elements->m_iConnectivityLength = length;
    elements->m_iNumColumns = 1;
    // Index 0 is the single node group added below.
    elements->m_iNodeGroupIndex = 0;
    elements->m_bNodeIDs = true;
  }

  if (elements) {
    // The pointer is released only once data has accepted the group; releasing it earlier would
    // leak the group on failure. If the node group is refused afterwards, the element group
    // already added stays in data.
    if (!data.AddElementGroup(elements.get())) return SetAllocError(RadiossWhere(function, 0));
    elements.release();
  }
  if (!data.AddNodeGroup(nodes.get())) return SetAllocError(RadiossWhere(function, 0));
  nodes.release();
  return true;
}

bool MqRadiossReader::GetResults(const KxFRResultSpec& spec, KxFRResultData& data, KxProgress*)
{
  const char* function = "MqRadiossReader::GetResults";
  std::unique_ptr<KxFRResultBlock> block(new (std::nothrow) KxFRResultBlock);
  if (!block) return SetAllocError(RadiossWhere(function, 546));
  int components = 0, count = 0;
  std::unique_ptr<float[]> values =
      m_pFileSet
          ? m_pFileSet->GetResultValues(spec.m_iResultID, spec.m_iStateID, &components, &count)
          : nullptr;
  // A reader without a file set and a result that cannot be read both end in this error.
  if (!values)
    return SetError(RadiossWhere(function, 0), KX_ERR_FEM_INTERFACE,
                    "Result %d of state %d cannot be read", spec.m_iResultID, spec.m_iStateID);
  block->SetValues(values.release());
  block->m_iFloatsPerItem = components;
  // The count is of floats, not items: 300 floats with 3 components make 100 items. Zero
  // components give zero items instead of a division by zero.
  block->m_iNumItems = components > 0 ? count / components : 0;
  if (!data.Add(block.get())) return SetAllocError(RadiossWhere(function, 0));
  block.release();
  return true;
}

bool MqRadiossReader::GetDisplacements(const KxFRResultSpec& spec, KxFRDisplacementData& data,
                                       KxProgress*)
{
  const char* function = "MqRadiossReader::GetDisplacements";
  std::unique_ptr<KxFRDisplacementBlock> block(new (std::nothrow) KxFRDisplacementBlock);
  if (!block) return SetAllocError(RadiossWhere(function, 588));
  const int state = spec.m_iStateID;
  KxRadiossParser* parser = m_pFileSet ? m_pFileSet->GetParser(state) : nullptr;
  if (!parser)
    return SetError(RadiossWhere(function, 0), KX_ERR_FEM_INTERFACE, "No file for state %d", state);
  std::unique_ptr<float[]> vectors;
  // A file with its own displacement vector is read directly; otherwise the vectors are derived
  // from the coordinates of two files.
  if (parser->m_bOwnDisplacement) {
    const int entry = parser->FindDisplacementEntry();
    if (entry < 0)
      return SetError(RadiossWhere(function, 0), KX_ERR_FEM_INTERFACE,
                      "No displacement of state %d", state);
    vectors = parser->ReadVector(entry, nullptr, 0);
    if (!vectors)
      return SetError(RadiossWhere(function, 0), KX_ERR_FEM_INTERFACE,
                      "Error reading the displacements of state %d", state);
  } else {
    // A parser was found above, so m_pFileSet cannot be null here.
    KxRadiossParser* reference = m_pFileSet->GetParser(m_pFileSet->FindReferenceFile(state));
    if (!reference)
      return SetError(RadiossWhere(function, 0), KX_ERR_FEM_INTERFACE,
                      "No reference file for state %d", state);
    const float* coordinates = reference->ReadNodeCoordinates();
    if (!coordinates)
      return SetError(RadiossWhere(function, 608), KX_ERR_FEM_INTERFACE,
                      "Error reading the reference coordinates of state %d", state);
    // A node at x = 2.0 in the reference file and x = 2.5 in this one is displaced by 0.5. The
    // node count passed is the reference's, since it describes the coordinate array that goes with
    // it.
    vectors = parser->DeriveDisplacement(coordinates, reference->GetNumNodes());
    if (!vectors)
      return SetError(RadiossWhere(function, 612), KX_ERR_FEM_INTERFACE,
                      "No displacements for state %d", state);
  }
  // The values are handed over as they are: the parser's array is the block's own.
  block->SetVectors(vectors.release());
  // The block counts nodes, one vector for each, and not single floats.
  block->m_iNumItems = parser->GetNumNodes();
  if (!data.Add(block.get())) return SetAllocError(RadiossWhere(function, 617));
  block.release();
  return true;
}
