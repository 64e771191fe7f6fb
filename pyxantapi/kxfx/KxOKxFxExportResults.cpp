// The results a frame set shows, written into the database folder being filled: one
// Results block per result with per state the value blocks of its parts, and the value
// writers that fill one values block from the values of one result on one part.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "KxColorLegend.h"
#include "KxDataElementResult.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataResults.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxDisplayNodes.h"
#include "KxElementType.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxFrameSetPartAttributes.h"
#include "KxNodes.h"
#include "KxOKxFxBlocks.h"
#include "KxOKxFxDatabase.h"
#include "KxOKxFxExport.h"
#include "KxPart.h"
#include "KxPartContourLines.h"
#include "KxPartIFS.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"
#include "KxProgress.h"

namespace {

const int kResultsDrawStyleOutline = 3;
const int kResultsNodeAverage = 1;
const int kResultsOwnMapping = 99;

}  // namespace

// What one result pass writes and how it finds a part's values.
struct KxFxExport::ResultPass {
  int resultType = 0;
  const KxDataResultInfoINPArray* infos = nullptr;
  // The ID of the metadata record.
  int infoID = -1;
  // The IDs an existing block is found by.
  KxResultID lookup;
  // The IDs a new block is given.
  KxResultID stored;
  int missingInfoCode = KX_ERR_INCONSISTENT_DATA;
  const char* missingInfo = "";
  const char* unreadable = "Error reading result block";
  // The mapping a new block states; below 0: the info's own.
  int mapping = -1;
  bool hasDefaultScale = false;
  float defaultScale = 1.0f;
  bool plainGeometryMessage = false;
  // Progress after frame k of n: (k + 1 + progressOffset * n) of 3n.
  int progressOffset = 0;
  // Runs before the block is looked up; false stops the pass (error recorded).
  std::function<bool()> prepare;
  // Writes the values of the part: 0 nothing to write, 1 written, -1 failed (recorded).
  std::function<int(KxFrame* frame, KxPart* part, int valuesID, int mapToID)> write;
};

namespace {

const KxDataResultInfo* ResultsFindInfo(const KxDataResultInfoINPArray& list, int id)
{
  for (int i = 0; i < list.GetSize(); ++i)
    if (list[i] && list[i]->m_iID == id) return list[i];
  return nullptr;
}

KxPartItem ResultsItem(const KxPart* part)
{
  return KxPartItemID(part->GetPartID(), -1, 255);
}

bool ResultsHasPair(const KxIntPairArray& list, const KxResultID& id)
{
  for (int i = 0; i < list.GetCount(); ++i)
    if (list.Get(i) == id) return true;
  return false;
}

// The faces of element types with surfaces, or the corner positions of the others.
void ResultsCornerPositions(int type, std::vector<int>* positions)
{
  positions->clear();
  const KxElementTypeInfo& info = KxElementTypeTable[type];
  if (type == 1) {
    positions->push_back(0);
    positions->push_back(2);
    return;
  }
  for (int k = 0; k < info.numNodes; ++k) positions->push_back(k);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Value writers

bool KxFxExport::Write1DResults(KxFxDatabase* database, const KxDataPartScalarResult* result,
                                int valuesID, int mapToID, float minimum, float maximum,
                                const KxIntArray* mapping, int code)
{
  const KxString loc = KX_LOC("KxFExport::Write1DResults()");
  if (!result) return true;
  const int m = code == kResultsOwnMapping ? result->GetResultMapping() : code;
  const KxFloatArray* values = result->GetValuesForMapping(m);
  // Values asked for but never computed would be written as an empty block.
  if (!values)
    return SetError(loc, KX_ERR_INCONSISTENT_DATA, u"No values for result mapping %d", m);
  if (m_options.m_bPolygonModel && (m == 6 || m == 7)) mapping = nullptr;
  KxRefPtr<KxFxResultValuesBlock> block(new (std::nothrow)
                                            KxFxResultValuesBlock(database, valuesID));
  if (!block) return SetAllocError(loc);
  block->SetNumDimensions(1);
  block->SetMapToBlockID(mapToID);
  const int n = values->GetCount();
  if (mapping && n > 0) {
    const int count = mapping->GetCount();
    if (count > 0 && !block->Allocate(count, false, true)) return SetAllocError(loc);
    for (int i = 0; i < count; ++i) {
      const int at = (*mapping)[i];
      if (at < 0 || at >= n)
        return SetError(loc, KX_ERR_INCONSISTENT_DATA, u"Mapping index %d outside %d values", at,
                        n);
      block->SetResult(i, (*values)[at], -1);
    }
  } else if (n > 0 && !block->SetResults(*values, nullptr)) {
    return SetAllocError(loc);
  }
  if (m_options.m_bRelativeValues) block->NormalizeToRange(minimum, maximum);
  if (!block->WriteBlock()) return SetErrorFrom(loc, *block, KX_ERR_FILE_WRITE, KxString(u""));
  return true;
}

bool KxFxExport::Write3DResults(KxFxDatabase* database, const KxDataPartVectorResult* result,
                                int valuesID, int mapToID, float length, const KxIntArray* mapping,
                                int code)
{
  const KxString loc = KX_LOC("KxFExport::Write3DResults()");
  if (!result) return false;
  const int m = code == kResultsOwnMapping ? result->GetResultMapping() : code;
  const KxVectorArray* vectors = result->GetVectorsForMapping(m);
  if (!vectors) return false;
  if (m_options.m_bPolygonModel && (m == 6 || m == 7)) mapping = nullptr;
  KxRefPtr<KxFxResultValuesBlock> block(new (std::nothrow)
                                            KxFxResultValuesBlock(database, valuesID));
  if (!block) return SetAllocError(loc);
  block->SetNumDimensions(3);
  block->SetMapToBlockID(mapToID);
  const bool scale = m_options.m_bRelativeValues && std::fabs(length) >= 1e-30f;
  const int n = vectors->GetCount();
  if (mapping && n > 0) {
    const int count = mapping->GetCount();
    if (count > 0 && !block->Allocate(count, false, true)) return SetAllocError(loc);
    for (int i = 0; i < count; ++i) {
      const int at = (*mapping)[i];
      if (at < 0 || at >= n)
        return SetError(loc, KX_ERR_INCONSISTENT_DATA, u"Mapping index %d outside %d values", at,
                        n);
      KxVector v = (*vectors)[at];
      if (scale) v = KxVector(v.x / length, v.y / length, v.z / length);
      block->SetResult(i, v, -1);
    }
  } else if (scale) {
    if (!block->Allocate(n, false, true)) return SetAllocError(loc);
    for (int i = 0; i < n; ++i) {
      const KxVector& v = (*vectors)[i];
      block->SetResult(i, KxVector(v.x / length, v.y / length, v.z / length), -1);
    }
  } else if (n > 0 && !block->SetResults(*vectors, nullptr)) {
    return SetAllocError(loc);
  }
  if (!block->WriteBlock()) return SetErrorFrom(loc, *block, KX_ERR_FILE_WRITE, KxString(u""));
  return true;
}

bool KxFxExport::WriteDisplacementResults(KxFxDatabase* database,
                                          const KxDataPartDisplacements* displacements,
                                          int valuesID, int mapToID, const KxNodes* partNodes,
                                          const KxIntArray* mapping)
{
  const KxString loc = KX_LOC("KxFExport::WriteDisplacementResults()");
  const KxNodes* stored = KxDataPartDisplacements::GetDisplacementsOf(displacements);
  if (!stored) return false;
  KxRefPtr<KxFxResultValuesBlock> block(new (std::nothrow)
                                            KxFxResultValuesBlock(database, valuesID));
  if (!block) return SetAllocError(loc);
  block->SetNumDimensions(3);
  block->SetMapToBlockID(mapToID);
  // The positions at factor 1, unless the scaled ones are asked for.
  KxRefPtr<KxDataPartDisplacements> unscaled;
  const float factor = displacements->GetScaleFactor();
  if (!KxFloatEqual(factor, 1.0f) && !m_options.m_bScaledDisplacements) {
    unscaled = KxRefPtr<KxDataPartDisplacements>(new (std::nothrow) KxDataPartDisplacements);
    if (!unscaled || !unscaled->Copy(*displacements)) return SetAllocError(loc);
    if (!unscaled->ApplyScaleFactor(1.0f, partNodes, nullptr))
      return SetError(loc, KX_ERR_INCONSISTENT_DATA, u"Cannot rescale the displacements");
    stored = unscaled->GetDisplacements();
    if (!stored) return false;
  }
  const KxVectorArray* coordinates = stored->GetCoordinates();
  if (!coordinates) return false;
  const KxVectorArray& vectors = *coordinates;
  const int n = vectors.GetCount();
  if (mapping) {
    const int count = mapping->GetCount();
    if (count > 0 && !block->Allocate(count, false, true)) return SetAllocError(loc);
    for (int i = 0; i < count; ++i) {
      const int at = (*mapping)[i];
      if (at < 0 || at >= n)
        return SetError(loc, KX_ERR_INCONSISTENT_DATA, u"Mapping index %d outside %d values", at,
                        n);
      block->SetResult(i, vectors[at], -1);
    }
  } else if (n > 0 && !block->SetResults(vectors, nullptr)) {
    return SetAllocError(loc);
  }
  if (!block->WriteBlock()) return SetErrorFrom(loc, *block, KX_ERR_FILE_WRITE, KxString(u""));
  return true;
}

bool KxFxExport::WriteVisibilityResult(KxFxDatabase* database,
                                       const KxDataPartVisibilityResult* result, int valuesID,
                                       int mapToID, const KxIntArray* mapping)
{
  const KxString loc = KX_LOC("KxFExport::WriteVisibilityResult()");
  if (!result) return true;
  const KxUbyteArray* flags = result->GetVisibility();
  const int n = flags ? flags->GetCount() : 0;
  KxRefPtr<KxFxResultValuesBlock> block(new (std::nothrow)
                                            KxFxResultValuesBlock(database, valuesID));
  if (!block) return SetAllocError(loc);
  block->SetNumDimensions(1);
  block->SetMapToBlockID(mapToID);
  if (mapping && n > 0) {
    const int count = mapping->GetCount();
    if (count > 0 && !block->Allocate(count, false, true)) return SetAllocError(loc);
    for (int i = 0; i < count; ++i) {
      const int at = (*mapping)[i];
      if (at < 0 || at >= n)
        return SetError(loc, KX_ERR_INCONSISTENT_DATA, u"Mapping index %d outside %d values", at,
                        n);
      block->SetResult(i, (*flags)[at] == 1 ? 1.0f : 0.0f, -1);
    }
  } else if (n > 0) {
    if (!block->Allocate(n, false, true)) return SetAllocError(loc);
    for (int i = 0; i < n; ++i) block->SetResult(i, (*flags)[i] == 1 ? 1.0f : 0.0f, -1);
  }
  if (!block->WriteBlock()) return SetErrorFrom(loc, *block, KX_ERR_FILE_WRITE, KxString(u""));
  return true;
}

bool KxFxExport::WriteElementResults(KxFxDatabase* database, const KxPartElementResult* result,
                                     int valuesID, int mapToID, const KxPart* part)
{
  const KxString loc = KX_LOC("KxFxExport::WriteElementResults()");
  const KxDataPartElementResult* data = KxPartElementResult::GetDataResult(result);
  if (!data) return SetError(loc, KX_ERR_INCONSISTENT_DATA, KxString(u""));
  const bool vector = data->GetNum3DResults() > 0;
  const int d = vector ? data->GetNum3DResults() : data->GetNum1DResults();
  int e = 0;
  for (int i = 0; i < d; ++i) {
    if (vector) {
      const KxDataElementResult3D* item = data->Get3DResult(i);
      e += item ? item->GetNumItems() : 0;
    } else {
      const KxDataElementResult1D* item = data->Get1DResult(i);
      e += item ? item->GetNumValues() : 0;
    }
  }
  KxRefPtr<KxFxPositionResultValuesBlock> block(
      new (std::nothrow) KxFxPositionResultValuesBlock(database, valuesID));
  if (!block) return SetAllocError(loc);
  block->SetDimension(vector ? 3 : 1);
  // Positions and values as the data model holds them, inside their elements.
  block->SetGlobalPositions(true);
  block->SetGlobalResults(true);
  if (!part || d != part->GetNumElements())
    return PushError(loc, KX_ERR_INCONSISTENT_DATA,
                     "Mismatch between number of elements in the part and in the element result.");
  block->SetMapToBlockID(mapToID);
  if (e > 0 && !block->Allocate(e)) return SetAllocError(loc);
  if (vector) {
    block->SetVectorColor(data->GetColor());
    block->SetScalingFactor(result->GetScaleFactor());
  }
  int j = 0;
  for (int i = 0; i < d; ++i) {
    if (vector) {
      const KxDataElementResult3D* item = data->Get3DResult(i);
      for (int k = 0; item && k < item->GetNumItems(); ++k, ++j) {
        block->SetPosition(j, item->GetPosition(k), i);
        block->SetVectorResult(j, item->GetVector(k), i);
        block->SetVectorType(j, k < item->GetNumItemKinds() ? item->GetItemKind(k) : 0, i);
      }
    } else {
      const KxDataElementResult1D* item = data->Get1DResult(i);
      for (int k = 0; item && k < item->GetNumValues(); ++k, ++j) {
        block->SetPosition(j, item->GetPosition(k), i);
        block->SetScalarResult(j, item->GetValue(k), i);
      }
    }
  }
  if (!block->WriteBlock()) return SetErrorFrom(loc, *block, KX_ERR_FILE_WRITE, KxString(u""));
  return true;
}

bool KxFxExport::GetFirstOrderResultMapping(const KxPart* part, int code, KxIntArray* out)
{
  const KxString loc = KX_LOC("KxFExport::GetFirstOrderResultMapping()");
  const KxDataFEMPart* fem = part ? part->GetFEMPart() : nullptr;
  const KxDataFEMElements* elements = fem ? fem->GetElements() : nullptr;
  if (!elements || !out) return false;
  const int n = part->GetNumPolygons();
  const int count = elements->GetNumElements();
  if (n == 0) return true;
  // Every element's first face in one running numbering, built here so that no
  // neighbour information is needed.
  std::vector<int> faceStart(size_t(count) + 1, 0);
  for (int e = 0; e < count; ++e) {
    const int type = elements->GetElementType(e);
    const int faces =
        type >= 0 && type < KX_ELEMENT_TYPE_COUNT ? KxElementTypeTable[type].numSurfaces : 0;
    faceStart[size_t(e) + 1] = faceStart[size_t(e)] + faces;
  }
  const int totalFaces = faceStart[size_t(count)];
  std::vector<unsigned char> flagged;
  if (totalFaces > 0) {
    flagged.assign(size_t(totalFaces), 0);
    const KxPartIFS* ifs = part->GetPartIFS();
    if (!ifs) return true;
    for (int p = 0; p < ifs->GetNumPolygons(); ++p) {
      const int element = ifs->GetPolygonElement(p);
      const int face = ifs->GetPolygonFace(p);
      if (face == KX_ELEMENT_NO_SURFACE || element < 0 || element >= count) continue;
      const int at = faceStart[size_t(element)] + face;
      if (at < faceStart[size_t(element) + 1]) flagged[size_t(at)] = 1;
    }
  }
  auto isFlagged = [&](int e, int face) {
    return !flagged.empty() && flagged[size_t(faceStart[size_t(e)] + face)] != 0;
  };
  std::vector<int> positions;
  out->Free();
  switch (code) {
    case 1: {
      const int nodes = part->GetNumNodes();
      std::vector<char> marked(size_t(nodes > 0 ? nodes : 0), 0);
      for (int e = 0; e < count; ++e) {
        const int type = elements->GetElementType(e);
        if (type < 0 || type >= KX_ELEMENT_TYPE_COUNT || type == KX_ELEMENT_TYPE_UNKNOWN) continue;
        const KxElementTypeInfo& info = KxElementTypeTable[type];
        const int* connect = elements->GetElementNodes(e);
        auto mark = [&](int position) {
          const int node = connect[position];
          if (node >= 0 && node < nodes) marked[size_t(node)] = 1;
        };
        if (info.numSurfaces > 0 && info.cornerSurfaces) {
          for (int f = 0; f < info.numSurfaces; ++f)
            if (isFlagged(e, f))
              for (int k = 0; k < info.cornerSurfaces[f].numNodes; ++k)
                mark(info.cornerSurfaces[f].nodes[k]);
        } else {
          ResultsCornerPositions(type, &positions);
          for (int position : positions) mark(position);
        }
      }
      for (int i = 0; i < nodes; ++i)
        if (marked[size_t(i)] && !out->Add(i)) return SetAllocError(loc);
      break;
    }
    case 3: {
      for (int e = 0; e < count; ++e) {
        const int type = elements->GetElementType(e);
        if (type < 0 || type >= KX_ELEMENT_TYPE_COUNT || type == KX_ELEMENT_TYPE_UNKNOWN) continue;
        const KxElementTypeInfo& info = KxElementTypeTable[type];
        const int first = elements->GetElementStart(e);
        if (info.numSurfaces > 0 && info.cornerSurfaces) {
          for (int f = 0; f < info.numSurfaces; ++f)
            if (isFlagged(e, f))
              for (int k = 0; k < info.cornerSurfaces[f].numNodes; ++k)
                if (!out->Add(first + info.cornerSurfaces[f].nodes[k])) return SetAllocError(loc);
        } else {
          ResultsCornerPositions(type, &positions);
          for (int position : positions)
            if (!out->Add(first + position)) return SetAllocError(loc);
        }
      }
      break;
    }
    case 2: {
      for (int e = 0; e < count; ++e) {
        const int type = elements->GetElementType(e);
        if (type < 0 || type >= KX_ELEMENT_TYPE_COUNT) continue;
        const KxElementTypeInfo& info = KxElementTypeTable[type];
        if (info.numSurfaces > 0) {
          for (int f = 0; f < info.numSurfaces; ++f)
            if (isFlagged(e, f) && !out->Add(e)) return SetAllocError(loc);
        } else if (!out->Add(e)) {
          return SetAllocError(loc);
        }
      }
      break;
    }
    default:
      break;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Result passes

bool KxFxExport::SelectResultMapping(const KxPart* part, int code, int ownMapping, bool scalar,
                                     bool nodeAverage, bool outline, KxIntArray* array,
                                     const KxString& loc)
{
  if (m_options.m_bFirstOrderNodesOnly && !outline) {
    GetFirstOrderResultMapping(part, code, array);
    return true;
  }
  bool ok = true;
  if (ownMapping == 1 || outline || (scalar && nodeAverage))
    ok = part->GetPolygonNodeToPartNodeMapping(*array, outline, true);
  else if (ownMapping == 2)
    ok = part->GetPolygonToElementMapping(*array, true, true);
  else if (ownMapping == 3)
    ok = part->GetPolygonNodeToElementNodeMapping(*array, true, true);
  else if (ownMapping == 4)
    ok = part->GetPolygonToElementSurfaceMapping(*array, true);
  else if (ownMapping == 6 || ownMapping == 7)
    array->Free();
  else
    return SetError(loc, KX_ERR_NOT_IMPLEMENTED,
                    "Export of element surface or element surface node results are not supported");
  if (!ok) return SetError(loc, KX_ERR_ALLOC, KxString(u""));
  return true;
}

bool KxFxExport::RunResultPass(KxFxDatabase* database, KxFxGeometryBlock* geometry,
                               KxFrameSet* frameSet, const ResultPass& pass, bool filter,
                               int* resultCounter, int* valuesCounter, KxProgress* progress)
{
  const KxString loc = KX_LOC("KxFxExport::ExportResults()");
  const KxDataResultInfo* info = ResultsFindInfo(*pass.infos, pass.infoID);
  if (!info) return SetError(loc, pass.missingInfoCode, pass.missingInfo);
  if (pass.prepare && !pass.prepare()) return false;
  KxRefPtr<KxFxResultBlock> block(database->FindResultBlock(pass.resultType, pass.lookup));
  if (block) {
    if (!block->ReadBlock()) return SetErrorFrom(loc, *block, KX_ERR_FILE_READ, pass.unreadable);
  } else {
    block = KxRefPtr<KxFxResultBlock>(new (std::nothrow) KxFxResultBlock(database, *resultCounter));
    if (!block) return SetAllocError(loc);
    if (!NextID(resultCounter, loc)) return false;
    block->SetResultType(pass.resultType);
    block->SetResultMapping(pass.mapping >= 0 ? pass.mapping : info->m_mappingType);
    block->SetResultIDs(pass.stored);
    block->SetName(info->m_sName);
    if (pass.hasDefaultScale) block->SetDefaultScaleFactor(pass.defaultScale);
  }
  const int n = GetNumFramesToExport(frameSet);
  for (int k = 0; k < n; ++k) {
    KxFrame* frame = frameSet->GetFrame(k);
    if (!frame) continue;
    const int s = frame->GetStateID();
    const KxFxGeometryState* state =
        filter ? (k < geometry->GetNumStates() ? geometry->GetState(k) : nullptr)
               : FindGeometryForFrame(geometry, frame);
    if (!state) {
      if (pass.plainGeometryMessage)
        return SetError(loc, KX_ERR_INCONSISTENT_DATA,
                        "Cannot find the geometry state for the given frame");
      return SetError(loc, KX_ERR_INCONSISTENT_DATA,
                      u"Cannot find the geometry state (%d) for the given frame (%d)", s, k);
    }
    const int stateID = s >= 0 ? s : k + 1;
    // A shared folder keeps the values written for its first case.
    if (block->FindState(stateID)) continue;
    std::unique_ptr<KxFxStateBlockIDs> made(new (std::nothrow) KxFxStateBlockIDs);
    if (!made) return SetAllocError(loc);
    made->m_iStateID = stateID;
    KxFxStateBlockIDs* entry = made.get();
    if (!block->AddState(std::move(made))) return SetAllocError(loc);
    int p = 0;
    for (int j = 0; j < frame->GetNumParts(); ++j) {
      KxPart* part = frame->GetPart(j);
      if (!part || (m_options.m_bVisiblePartsOnly && !IsPartVisible(part))) continue;
      const int index = p++;
      if (index >= static_cast<int>(state->m_apParts.size()))
        return SetError(loc, KX_ERR_INCONSISTENT_DATA,
                        u"Cannot find the geometry state (%d) for the given frame (%d)", s, k);
      const int valuesID = *valuesCounter;
      const int written = pass.write(frame, part, valuesID, state->m_apParts[index]->m_iBlockID);
      if (written < 0) return false;
      if (written == 0) continue;
      entry->m_aBlockIDs.Add(valuesID);
      if (!NextID(valuesCounter, loc)) return false;
    }
    if (progress && n > 0) progress->SetProgress((k + 1 + pass.progressOffset * n) * 100 / (3 * n));
  }
  if (!block->WriteBlock()) return SetErrorFrom(loc, *block, KX_ERR_FILE_WRITE, KxString(u""));
  return true;
}

bool KxFxExport::ExportResults(KxFxDatabase* database, KxFxGeometryBlock* geometry,
                               KxFrameSet* frameSet, KxProgress* progress)
{
  const KxString loc = KX_LOC("KxFxExport::ExportResults()");
  KxDatabase* source = frameSet ? frameSet->GetDatabase() : nullptr;
  if (!source || !database || !geometry) return false;
  const KxDatabaseMetaData* meta = source->GetMetaData();
  if (!meta) return SetError(loc, KX_ERR_INCONSISTENT_DATA, "No meta data found for scalar result");
  if (progress) progress->SetProgress(0);
  int resultCounter = m_iNextResultBlockID;
  int valuesCounter = m_iNextResultValuesBlockID;
  KxFrameGenerator* generator = frameSet->GetFrameGenerator();
  const bool polygon = m_options.m_bPolygonModel;
  const bool outline = UseOutlineEdgesOnly(frameSet);
  const bool filter = IsFilterMode(frameSet, polygon);
  const KxFrameSetPartAttributes* firstAttributes =
      frameSet->GetNumPartAttributes() > 0 ? frameSet->GetPartAttributes(0) : nullptr;
  const bool nodeAverage =
      firstAttributes && firstAttributes->GetFringesType() == kResultsNodeAverage;
  const KxResultID fringe = generator->GetFringeResultID();
  const KxResultID contour = generator->GetContourResultID();

  // Scalar results.
  KxIntPairArray scalars;
  if (polygon) {
    if (fringe.first >= 0) scalars.Add(fringe);
    if (contour.first >= 0 && !ResultsHasPair(scalars, contour)) scalars.Add(contour);
  } else {
    generator->GetUsedScalarResultIDs(scalars, true, true, true);
  }
  for (int i = 0; i < scalars.GetCount(); ++i) {
    const KxResultID id = scalars.Get(i);
    const KxDataResultInfo* info = ResultsFindInfo(meta->m_apScalarInfo, id.first);
    ResultPass pass;
    pass.resultType = 0;
    pass.infos = &meta->m_apScalarInfo;
    pass.infoID = id.first;
    pass.lookup = pass.stored = id;
    pass.missingInfo = "No meta data found for scalar result";
    const int blockMapping =
        nodeAverage || outline ? 1 : (info ? info->m_mappingType : kResultsOwnMapping);
    pass.mapping = blockMapping;
    KxFloatRange range;
    pass.prepare = [&]() {
      const KxColorLegend* legend = frameSet->GetColorLegend(0, id);
      if (!legend)
        return SetError(loc, KX_ERR_INCONSISTENT_DATA, "No color legend found for scalar result");
      range = legend->GetRange();
      return true;
    };
    pass.write = [&](KxFrame* frame, KxPart* part, int valuesID, int mapToID) -> int {
      const KxDataPartScalarResult* data = nullptr;
      if (id == fringe)
        data = KxPartScalarResult::GetDataResult(part->GetScalarResult());
      else if (id == contour)
        data = KxPartContourLines::GetDataResult(part->GetContourLines());
      else if (frame->GetDataState())
        data = frame->GetDataState()->GetPartScalarResult(ResultsItem(part), id);
      if (!data) return 0;
      KxIntArray array;
      const bool mapped = IsPolygonOnlyPart(part);
      if (mapped) {
        if (!SelectResultMapping(part, blockMapping, data->GetResultMapping(), true, nodeAverage,
                                 outline, &array, loc))
          return -1;
        const int own = data->GetResultMapping();
        if (array.GetCount() == 0 && !((own == 6 || own == 7) && part->GetNumPolygons() > 0))
          return 0;
      }
      return Write1DResults(database, data, valuesID, mapToID, range.min, range.max,
                            mapped ? &array : nullptr, blockMapping)
                 ? 1
                 : -1;
    };
    if (!RunResultPass(database, geometry, frameSet, pass, filter, &resultCounter, &valuesCounter,
                       progress))
      return false;
  }

  // Vector results.
  KxIntPairArray vectors, itemVectors;
  if (polygon) {
    vectors = generator->GetVectorResultIDs();
  } else {
    generator->GetUsedVectorResultIDs(vectors, true, true);
    generator->GetUsedVectorResultIDs(itemVectors, false, true);
  }
  for (int i = 0; i < vectors.GetCount(); ++i) {
    const KxResultID id = vectors.Get(i);
    const KxDataResultInfo* info = ResultsFindInfo(meta->m_apVectorInfo, id.first);
    ResultPass pass;
    pass.resultType = 1;
    pass.infos = &meta->m_apVectorInfo;
    pass.infoID = id.first;
    pass.lookup = pass.stored = id;
    pass.missingInfo = "No meta data found for vector result";
    pass.mapping = outline ? 1 : (info ? info->m_mappingType : kResultsOwnMapping);
    pass.progressOffset = 1;
    const float length = LargestVectorLength(frameSet, id);
    const bool itemOnly = ResultsHasPair(itemVectors, id);
    pass.write = [&](KxFrame* frame, KxPart* part, int valuesID, int mapToID) -> int {
      const int at = part->FindVectorResult(id);
      const KxDataPartVectorResult* data =
          at >= 0 ? KxPartVectorResult::GetDataResult(part->GetVectorResult(at)) : nullptr;
      if (!data) {
        if (polygon || !itemOnly || !frame->GetDataState()) return 0;
        data = frame->GetDataState()->GetPartVectorResult(ResultsItem(part), id);
        if (!data) return 0;
      }
      KxIntArray array;
      if (polygon) {
        if (!SelectResultMapping(part, data->GetResultMapping(), data->GetResultMapping(), false,
                                 false, outline, &array, loc))
          return -1;
        const int own = data->GetResultMapping();
        if (array.GetCount() == 0 && !((own == 6 || own == 7) && part->GetNumPolygons() > 0))
          return 0;
      }
      const int code = outline ? 1 : kResultsOwnMapping;
      // No vectors for the mapping: nothing to write for the part.
      if (!data->GetVectorsForMapping(code == kResultsOwnMapping ? data->GetResultMapping() : code))
        return 0;
      return Write3DResults(database, data, valuesID, mapToID, length, polygon ? &array : nullptr,
                            code)
                 ? 1
                 : -1;
    };
    if (!RunResultPass(database, geometry, frameSet, pass, filter, &resultCounter, &valuesCounter,
                       progress))
      return false;
  }

  // Displacements.
  const int displacement = generator->GetDisplacementResultID();
  if (displacement >= 0) {
    ResultPass pass;
    pass.resultType = 2;
    pass.infos = &meta->m_apDisplacementInfo;
    pass.infoID = displacement;
    pass.lookup = pass.stored = KxResultID(displacement, -1);
    pass.missingInfo = "No meta data found for displacement result";
    pass.progressOffset = 2;
    const float factor = source->GetDisplacementScaleFactor(displacement);
    if (factor <= 2.99e38f) {
      pass.hasDefaultScale = true;
      pass.defaultScale = m_options.m_bScaledDisplacements ? 1.0f : factor;
    }
    pass.write = [&](KxFrame*, KxPart* part, int valuesID, int mapToID) -> int {
      const KxPartDisplacements* holder = part->GetDisplacements();
      const KxDataPartDisplacements* data = holder ? holder->GetDataDisplacements() : nullptr;
      if (!data || !data->GetDisplacements()) return 0;
      KxIntArray array;
      if (polygon) {
        if (m_options.m_bFirstOrderNodesOnly && !outline) {
          GetFirstOrderResultMapping(part, 1, &array);
        } else if (!part->GetPolygonNodeToPartNodeMapping(array, outline, true)) {
          SetError(loc, KX_ERR_ALLOC, KxString(u""));
          return -1;
        }
        if (array.GetCount() == 0) return 0;
      }
      const KxDisplayNodes* nodes = part->GetDisplayNodes();
      return WriteDisplacementResults(database, data, valuesID, mapToID,
                                      nodes ? nodes->GetNodes() : nullptr,
                                      polygon ? &array : nullptr)
                 ? 1
                 : -1;
    };
    if (!RunResultPass(database, geometry, frameSet, pass, filter, &resultCounter, &valuesCounter,
                       progress))
      return false;
  }

  // Transformations.
  const KxIntArray& transformations = generator->GetTransformationResultIDs();
  if (transformations.GetCount() > 0) {
    if (!ExportTransformationResults(database, geometry, frameSet, transformations[0], filter))
      return false;
  } else if (!ExportPartTransformationMatrices(database, frameSet, geometry, filter)) {
    // The part matrices are an addition to the results; a failure there is recorded and
    // stops the folder all the same, since a missing block would break the reader.
    return false;
  }

  // Visibility.
  const int visibility = generator->GetVisibilityResultID();
  if (visibility >= 0) {
    ResultPass pass;
    pass.resultType = 3;
    pass.infos = &meta->m_apVisibilityResultInfo;
    // Whatever the visibility result, its block is stored and found as result 1.
    pass.infoID = visibility;
    pass.lookup = pass.stored = KxResultID(1, -1);
    pass.missingInfoCode = KX_ERR_FILE_READ;
    pass.missingInfo = "No meta data found for visibility result";
    pass.plainGeometryMessage = true;
    pass.progressOffset = 2;
    pass.write = [&](KxFrame* frame, KxPart* part, int valuesID, int mapToID) -> int {
      const KxDataPartVisibilityResult* data =
          frame->GetDataState()
              ? frame->GetDataState()->GetPartVisibilityResult(ResultsItem(part), visibility)
              : nullptr;
      if (!data) return 0;
      KxIntArray array;
      const bool mapped = polygon && IsPolygonOnlyPart(part);
      if (mapped) {
        if (m_options.m_bFirstOrderNodesOnly && !outline) {
          GetFirstOrderResultMapping(part, 2, &array);
        } else if (!part->GetPolygonToElementMapping(array, true, true)) {
          SetError(loc, KX_ERR_ALLOC, KxString(u""));
          return -1;
        }
        if (array.GetCount() == 0) return 0;
      }
      return WriteVisibilityResult(database, data, valuesID, mapToID, mapped ? &array : nullptr)
                 ? 1
                 : -1;
    };
    if (!RunResultPass(database, geometry, frameSet, pass, filter, &resultCounter, &valuesCounter,
                       progress))
      return false;
  }

  // Element results.
  const KxIntPairArray& elementResults = generator->GetElementResultIDs();
  for (int i = 0; i < elementResults.GetCount(); ++i) {
    const KxResultID id = elementResults.Get(i);
    if (id.first < 0) continue;
    ResultPass pass;
    pass.resultType = 5;
    pass.infos = &meta->m_apElementResultInfo;
    pass.infoID = id.first;
    pass.lookup = KxResultID(id.first, -1);
    pass.stored = id;
    pass.missingInfo = "No meta data found for element result";
    pass.unreadable = "Error reading element result block";
    pass.write = [&, i](KxFrame*, KxPart* part, int valuesID, int mapToID) -> int {
      if (i >= part->GetNumElementResults()) return 0;
      const KxPartElementResult* result = part->GetElementResult(i);
      if (!result) return 0;
      return WriteElementResults(database, result, valuesID, mapToID, part) ? 1 : -1;
    };
    if (!RunResultPass(database, geometry, frameSet, pass, filter, &resultCounter, &valuesCounter,
                       progress))
      return false;
  }

  m_iNextResultBlockID = resultCounter;
  m_iNextResultValuesBlockID = valuesCounter;
  if (progress) progress->SetProgress(100);
  return true;
}

bool KxFxExport::ExportTransformationResults(KxFxDatabase* database, KxFxGeometryBlock* geometry,
                                             KxFrameSet* frameSet, int transformationID,
                                             bool filter)
{
  const KxString loc = KX_LOC("KxFxExport::ExportResults()");
  const KxDatabaseMetaData* meta = frameSet->GetDatabase()->GetMetaData();
  const KxDataTransformationInfo* info = nullptr;
  for (int i = 0; meta && i < meta->m_apTransformationInfo.GetSize(); ++i)
    if (meta->m_apTransformationInfo[i] &&
        meta->m_apTransformationInfo[i]->m_iID == transformationID)
      info = meta->m_apTransformationInfo[i];
  if (!info)
    return SetError(loc, KX_ERR_INCONSISTENT_DATA, "No meta data found for transformation result");
  KxRefPtr<KxFxTransformationResultsBlock> results(
      database->FindTransformationResultsBlock(transformationID));
  if (results) {
    if (!results->ReadBlock())
      return SetErrorFrom(loc, *results, KX_ERR_FILE_READ, "Error reading result block");
  } else {
    int id = 1;
    if (!NextFreeBlockID(database, KX_FX_BLOCK_TRANSFORMATION_RESULTS, &id, loc)) return false;
    results = KxRefPtr<KxFxTransformationResultsBlock>(
        new (std::nothrow) KxFxTransformationResultsBlock(database, id));
    if (!results) return SetAllocError(loc);
    results->SetName(info->m_sName);
    results->SetResultID(transformationID);
  }
  int nextValues = 1;
  if (!NextFreeBlockID(database, KX_FX_BLOCK_TRANSFORMATION_RESULT_VALUES, &nextValues, loc))
    return false;
  const int n = GetNumFramesToExport(frameSet);
  for (int k = 0; k < n; ++k) {
    KxFrame* frame = frameSet->GetFrame(k);
    if (!frame) continue;
    const int s = frame->GetStateID();
    const KxFxGeometryState* state =
        filter ? (k < geometry->GetNumStates() ? geometry->GetState(k) : nullptr)
               : FindGeometryForFrame(geometry, frame);
    if (!state)
      return SetError(loc, KX_ERR_INCONSISTENT_DATA,
                      u"Cannot find the geometry state (%d) for the given frame (%d)", s, k);
    const int stateID = s >= 0 ? s : k + 1;
    if (results->FindState(stateID)) continue;
    std::unique_ptr<KxFxStateBlockIDs> made(new (std::nothrow) KxFxStateBlockIDs);
    if (!made) return SetAllocError(loc);
    made->m_iStateID = stateID;
    KxFxStateBlockIDs* entry = made.get();
    if (!results->AddState(std::move(made))) return SetAllocError(loc);
    int p = 0;
    for (int j = 0; j < frame->GetNumParts(); ++j) {
      const KxPart* part = frame->GetPart(j);
      if (!part || (m_options.m_bVisiblePartsOnly && !IsPartVisible(part))) continue;
      const int index = p++;
      KxMatrix4 matrix;
      if (!part->GetTotalTransformation(matrix)) continue;
      if (index >= static_cast<int>(state->m_apParts.size()))
        return SetError(loc, KX_ERR_INCONSISTENT_DATA,
                        u"Cannot find the geometry state (%d) for the given frame (%d)", s, k);
      const KxFxGeometryPart* target = state->m_apParts[size_t(index)].get();
      KxRefPtr<KxFxTransformationResultValuesBlock> values(
          new (std::nothrow) KxFxTransformationResultValuesBlock(database, nextValues));
      if (!values) return SetAllocError(loc);
      values->SetMapToBlockID(target->m_iBlockID);
      values->SetMapToBlockType(target->m_iBlockType);
      values->SetMatrix(matrix);
      // A values block listed but missing would break the reader.
      if (!values->WriteBlock())
        return SetErrorFrom(loc, *values, KX_ERR_FILE_WRITE, KxString(u""));
      entry->m_aBlockIDs.Add(nextValues);
      if (!NextID(&nextValues, loc)) return false;
    }
  }
  if (!results->WriteBlock()) return SetErrorFrom(loc, *results, KX_ERR_FILE_WRITE, KxString(u""));
  return true;
}

float KxFxExport::LargestVectorLength(KxFrameSet* frameSet, const KxResultID& result)
{
  KxFloatRangeID range;
  if (!frameSet || !frameSet->GetVectorResultRange(result, &range)) return 0.0f;
  return std::max(std::fabs(range.min), std::fabs(range.max));
}
