#include "KxFExport.h"

#include <cfloat>
#include <deque>
#include <map>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataResults.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxElementType.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxView.h"
#include "KxIFS.h"
#include "KxMath.h"
#include "KxNodes.h"
#include "KxOKxFBlocksGeometry.h"
#include "KxOKxFBlocksResults.h"
#include "KxOKxFBlocksText.h"
#include "KxOKxFBlocksSteps.h"
#include "KxOKxFParser.h"
#include "KxPartIFS.h"
#include "KxProgress.h"
#include "KxUtf8_p.h"

namespace {

const char kxfexp_Export[] = "KxFExport::ExportDatabase()";

// The blocks written for one part of a geometry; -1 where the part has none.
struct KxFExportPartBlocks {
  int node = -1;
  int element = -1;
  int faceSet = -1;
  // Set when elements of the part are not in the file: the positions of those that are,
  // whose per-element values are the only ones written.
  bool elementsLeftOut = false;
  std::vector<int> keptElements;
};

struct KxFExportGeometry {
  const KxDataFEMGeometry* geometry = nullptr;
  std::vector<KxFExportPartBlocks> parts;  // by part index
  KxIntArray faceSets;
  KxIntArray elementBlocks;
};

// The models of a state that a file holds, each with a geometry.
using KxFExportModels = std::vector<const KxDataFEMModel*>;

// The block a result of that KxF mapping refers to.
int KxFExportMapTo(const KxFExportPartBlocks& blocks, int kxfMapping)
{
  if (kxfMapping == KXF_PER_NODE) return blocks.node;
  if (kxfMapping == KXF_PER_FACE) return blocks.faceSet;
  return blocks.element;
}

// One export: the parser, the block counters and what was written so far.
class KxFExportRun {
 public:
  KxFExportRun(KxFExport& owner, KxFParser& parser, const KxDatabase& database,
               const KxIntArray& displacementIDs)
      : m_owner(owner),
        m_parser(parser),
        m_database(database),
        m_meta(database.GetMetaData()),
        m_displacementIDs(displacementIDs)
  {}

  bool WriteState(int index, const KxDataState& state, const KxFExportModels& models,
                  const KxIntPairArray& scalarKeys, const KxIntPairArray& vectorKeys);
  bool Finish(const KxIntPairArray& scalarKeys, const KxIntPairArray& vectorKeys);
  // What the file holds less than the database, one line each.
  const std::vector<KxString>& GetLeftOut() const { return m_leftOut; }

 private:
  const KxFExportGeometry* WriteGeometry(const KxDataFEMGeometry& geometry);
  bool WritePart(const KxDataFEMGeometry& geometry, const KxDataFEMPart& part,
                 KxFExportPartBlocks& blocks, KxFExportGeometry& written);
  bool WriteElements(const KxDataFEMPart& part, const KxString& name, int nodeBlock,
                     KxFExportPartBlocks& blocks);
  bool WriteFaceSet(const KxDataFEMPart& part, const KxString& name, int nodeBlock, int id);
  bool WriteResultBlock(int kxfMapping, int mapTo, int dimension, const void* values, int count,
                        KxIntArray& stepIDs);
  bool AddResultStep(KxFPyxantStepRefBlock& block, int index, const KxDataState& state,
                     const KxIntArray& ids);
  KxFPyxantStepRefBlock* ResultBlock(std::vector<std::unique_ptr<KxFPyxantStepRefBlock>>& blocks,
                                     int j, const KxIntCoord2D& key, bool vector);
  bool WriteDisplacements(int index, const KxDataState& state, const KxFExportModels& models,
                          const std::vector<const KxFExportGeometry*>& written);
  bool WriteModelResults(int index, const KxDataState& state, const KxFExportModels& models,
                         const std::vector<const KxFExportGeometry*>& written,
                         const KxIntPairArray& keys, bool vector);
  bool WritePartDisplacements(const KxDataPartDisplacements& displaced, const KxDataFEMPart& part,
                              int nodeBlock, KxIntArray& stepIDs);
  const KxDataStateInfo* StateInfo(int stateID) const;
  KxString ResultName(const KxIntCoord2D& key, bool vector) const;
  bool BlockError(KxErrorBase& block, const char16_t* what, int id);
  bool DataError(const KxString& message);

  KxFExport& m_owner;
  KxFParser& m_parser;
  const KxDatabase& m_database;
  const KxDatabaseMetaData* m_meta;
  const KxIntArray& m_displacementIDs;  // the displacements written, the drawn one first
  // by the place of their ID in m_displacementIDs
  std::vector<std::unique_ptr<KxFPyxantDisplacementBlock>> m_displacementBlocks;
  std::vector<bool> m_displacementUsed;
  std::deque<KxFExportGeometry> m_geometries;  // a deque: the states hold pointers to them
  std::vector<const KxDataFEMGeometry*> m_lastGeometries;
  std::unique_ptr<KxFPyxantGeometryBlock> m_geometryBlock;
  std::unique_ptr<KxFPyxantStateInfoBlock> m_stateInfo;
  std::vector<std::unique_ptr<KxFPyxantStepRefBlock>> m_scalarBlocks;  // by key
  std::vector<std::unique_ptr<KxFPyxantStepRefBlock>> m_vectorBlocks;  // by key
  std::vector<bool> m_scalarUsed;
  std::vector<bool> m_vectorUsed;
  int m_iNextNodeBlock = 1;
  int m_iNextElementBlock = 1;
  int m_iNextFaceSetBlock = 1;
  int m_iNextResultBlock = 1;
  int m_iNextStepBlock = 1;
  std::vector<KxString> m_leftOut;
};

bool KxFExportRun::BlockError(KxErrorBase& block, const char16_t* what, int id)
{
  return m_owner.SetErrorFrom(KX_LOC(kxfexp_Export), block, KX_ERR_KXF_EXPORT,
                              u"Error writing %s block %d", what, id);
}

bool KxFExportRun::DataError(const KxString& message)
{
  return m_owner.SetError(KX_LOC(kxfexp_Export), KX_ERR_INCONSISTENT_DATA, message);
}

const KxDataStateInfo* KxFExportRun::StateInfo(int stateID) const
{
  if (!m_meta) return nullptr;
  for (int i = 0; i < m_meta->m_apStateInfo.GetSize(); i++) {
    const KxDataStateInfo* info = m_meta->m_apStateInfo.GetAt(i);
    if (info && info->m_iID == stateID) return info;
  }
  return nullptr;
}

KxString KxFExportRun::ResultName(const KxIntCoord2D& key, bool vector) const
{
  if (m_meta) {
    const KxDataResultInfoINPArray& infos =
        vector ? m_meta->m_apVectorInfo : m_meta->m_apScalarInfo;
    for (int i = 0; i < infos.GetSize(); i++)
      if (infos.GetAt(i) && infos.GetAt(i)->m_iID == key.first) return infos.GetAt(i)->m_sName;
  }
  return KxString::Formatted(vector ? u"Vector result %d" : u"Scalar result %d", key.first);
}

// Node indices of a run of connectivity: the reader refuses a reference outside the part.
bool KxFExportNodesInRange(const int* nodes, int count, int numNodes)
{
  // One unsigned test per reference (a negative one wraps above any count), in runs of
  // a fixed length without an exit inside, so that the compiler vectorises them.
  const unsigned limit = numNodes > 0 ? static_cast<unsigned>(numNodes) : 0u;
  const int run = 4096;
  for (int start = 0; start < count; start += run) {
    const int* p = nodes + start;
    unsigned outside = 0;
    if (count - start >= run) {
      for (int k = 0; k < run; k++) outside |= static_cast<unsigned>(p[k]) >= limit;
    } else {
      for (int k = 0; k < count - start; k++) outside |= static_cast<unsigned>(p[k]) >= limit;
    }
    if (outside) return false;
  }
  return true;
}

bool KxFExportRun::WriteElements(const KxDataFEMPart& part, const KxString& name, int nodeBlock,
                                 KxFExportPartBlocks& blocks)
{
  const int id = blocks.element;
  KxFElementBlock block(&m_parser, id);
  block.SetPartID(part.GetID());
  block.SetName(name);
  block.SetNodeMapping(0);
  block.m_iNodeBlockID = nodeBlock;
  const KxDataFEMElements* elements = part.GetElements();
  const int n = elements ? elements->GetNumElements() : 0;
  const int numNodes = part.GetNumNodes();
  const int* connects = n > 0 ? elements->GetConnectivity().GetData() : nullptr;
  const long long length = n > 0 ? elements->GetConnectivity().GetCount() : 0;
  const KxIntArray* userIDs = n > 0 ? elements->GetUserIDs() : nullptr;
  const int* ids = userIDs && userIDs->GetCount() == n ? userIDs->GetData() : nullptr;
  const bool text = m_parser.IsASCII();
  std::vector<char> leftOut;  // by element, once one is left out
  int numLeftOut = 0, firstLeftOut = -1;
  // Runs of one type whose node lists follow each other go to the block in one call.
  for (int first = 0; first < n;) {
    const int type = elements->GetElementType(first);
    const int count = elements->GetNumElementNodes(first);
    const long long start = elements->GetElementStart(first);
    if (type == KX_ELEMENT_TYPE_NULL || type < 0 || type >= KX_ELEMENT_TYPE_COUNT)
      return DataError(KxString::Formatted(
          u"Element %d of part %d has a type that a KxF file cannot hold", first, part.GetID()));
    // Elements of a kind the program does not know (a rigid element over any number of
    // grids) keep no nodes: where they start does not matter.
    const bool unknown = type == KX_ELEMENT_TYPE_UNKNOWN;
    int last = first + 1;
    while (last < n && elements->GetElementType(last) == type &&
           (unknown || elements->GetElementStart(last) ==
                           start + static_cast<long long>(last - first) * count))
      last++;
    if (unknown) {
      // The file holds them as a group of their own, by their IDs alone; a text line of
      // one without an ID would be blank, and a blank line is no element when read.
      if (!ids && text) {
        if (leftOut.empty()) leftOut.assign(static_cast<size_t>(n), 0);
        std::fill(leftOut.begin() + first, leftOut.begin() + last, 1);
        if (firstLeftOut < 0) firstLeftOut = first;
        numLeftOut += last - first;
      } else if (!block.AddUnknownElements(last - first, ids ? ids + first : nullptr)) {
        return BlockError(block, u"element", id);
      }
      first = last;
      continue;
    }
    const long long refs = static_cast<long long>(last - first) * count;
    if (start < 0 || start + refs > length ||
        !KxFExportNodesInRange(connects + start, static_cast<int>(refs), numNodes))
      return DataError(KxString::Formatted(u"Element %d of part %d refers to a node it lacks",
                                           first, part.GetID()));
    if (!block.ShareElements(type, connects + start, last - first, ids ? ids + first : nullptr))
      return BlockError(block, u"element", id);
    first = last;
  }
  if (numLeftOut > 0) {
    blocks.elementsLeftOut = true;
    blocks.keptElements.reserve(static_cast<size_t>(n - numLeftOut));
    for (int e = 0; e < n; e++)
      if (!leftOut[static_cast<size_t>(e)]) blocks.keptElements.push_back(e);
    m_leftOut.push_back(KxString::Formatted(
        u"Part %d \"%s\": %d element(s) of a type the program does not know, without IDs (the "
        u"first at position %d of the part): a text KxF file holds such an element by its ID "
        u"alone",
        part.GetID(), ~name, numLeftOut, firstLeftOut));
  }
  return block.WriteBlock() || BlockError(block, u"element", id);
}

bool KxFExportRun::WriteFaceSet(const KxDataFEMPart& part, const KxString& name, int nodeBlock,
                                int id)
{
  const KxIFS& ifs = *part.GetPartIFS()->GetIFS();
  KxFIndexedFaceSetBlock block(&m_parser, id);
  block.SetPartID(part.GetID());
  block.SetName(name);
  block.SetNodeBlockID(nodeBlock);
  block.SetNodeMapping(0);
  const KxIntArray& connects = ifs.GetConnects();
  const int polygons = ifs.GetNumPolygons();
  if (!KxFExportNodesInRange(connects.GetData(), connects.GetCount(), part.GetNumNodes()))
    return DataError(
        KxString::Formatted(u"A polygon of part %d refers to a node it lacks", part.GetID()));
  // A face set of one polygon size keeps no starts: they are taken polygon by polygon.
  KxIntArray starts;
  if (polygons > 0 && !starts.Alloc(polygons)) return m_owner.SetAllocError(KX_LOC(kxfexp_Export));
  for (int i = 0; i < polygons; i++) starts.Add(ifs.GetPolygonStart(i));
  if (!block.SetConnectivity(connects) || !block.SetPolygonOffsets(starts))
    return m_owner.SetAllocError(KX_LOC(kxfexp_Export));
  return block.WriteBlock() || BlockError(block, u"indexed face set", id);
}

bool KxFExportRun::WritePart(const KxDataFEMGeometry& geometry, const KxDataFEMPart& part,
                             KxFExportPartBlocks& blocks, KxFExportGeometry& written)
{
  const KxDataFEMPartInfo* info =
      m_meta ? m_meta->FindFEMPartInfo(KxIntCoord2D(geometry.GetID(), part.GetID())) : nullptr;
  const KxString name = info ? info->m_sName : KxString(u"");
  blocks.node = m_iNextNodeBlock++;
  KxFNodeBlock nodes(&m_parser, blocks.node);
  if (part.GetNodes() && !nodes.ShareNodes(*part.GetNodes()))
    return BlockError(nodes, u"node", blocks.node);
  if (!nodes.WriteBlock()) return BlockError(nodes, u"node", blocks.node);
  // A part is written with its elements; a polygon part without them as its face set.
  const bool faceSet =
      part.GetNumElements() == 0 && part.GetPartIFS() && part.GetPartIFS()->GetIFS();
  if (faceSet) {
    blocks.faceSet = m_iNextFaceSetBlock++;
    return written.faceSets.Add(blocks.faceSet) &&
           WriteFaceSet(part, name, blocks.node, blocks.faceSet);
  }
  blocks.element = m_iNextElementBlock++;
  if (!written.elementBlocks.Add(blocks.element))
    return m_owner.SetAllocError(KX_LOC(kxfexp_Export));
  return WriteElements(part, name, blocks.node, blocks);
}

const KxFExportGeometry* KxFExportRun::WriteGeometry(const KxDataFEMGeometry& geometry)
{
  for (const KxFExportGeometry& g : m_geometries)
    if (g.geometry == &geometry) return &g;
  m_geometries.emplace_back();
  KxFExportGeometry& written = m_geometries.back();
  written.geometry = &geometry;
  written.parts.resize(static_cast<size_t>(geometry.GetNumParts()));
  for (int p = 0; p < geometry.GetNumParts(); p++) {
    const KxDataFEMPart* part = geometry.GetPart(p);
    if (!part) {
      DataError(KxString::Formatted(u"Geometry %d has no part at index %d", geometry.GetID(), p));
      return nullptr;
    }
    if (!WritePart(geometry, *part, written.parts[static_cast<size_t>(p)], written)) return nullptr;
  }
  return &written;
}

bool KxFExportRun::WriteResultBlock(int kxfMapping, int mapTo, int dimension, const void* values,
                                    int count, KxIntArray& stepIDs)
{
  const int id = m_iNextResultBlock++;
  KxFResultBlock block(&m_parser, id);
  block.SetDimension(dimension);
  block.SetMappingType(kxfMapping);
  block.SetMapToBlockID(mapTo);
  if (!block.ShareResults(values, count, nullptr) || !block.WriteBlock())
    return BlockError(block, u"result", id);
  return stepIDs.Add(id) || m_owner.SetAllocError(KX_LOC(kxfexp_Export));
}

KxFPyxantStepRefBlock* KxFExportRun::ResultBlock(
    std::vector<std::unique_ptr<KxFPyxantStepRefBlock>>& blocks, int j, const KxIntCoord2D& key,
    bool vector)
{
  std::unique_ptr<KxFPyxantStepRefBlock>& block = blocks[static_cast<size_t>(j)];
  if (block) return block.get();
  const int id = m_iNextStepBlock++;
  if (vector)
    block.reset(new (std::nothrow) KxFPyxantVectorBlock(&m_parser, id));
  else
    block.reset(new (std::nothrow) KxFPyxantScalarBlock(&m_parser, id));
  if (!block) {
    m_owner.SetAllocError(KX_LOC(kxfexp_Export));
    return nullptr;
  }
  block->SetResultID(key.first);
  block->SetSectionID(key.second);
  block->SetName(ResultName(key, vector));
  return block.get();
}

bool KxFExportRun::AddResultStep(KxFPyxantStepRefBlock& block, int index, const KxDataState& state,
                                 const KxIntArray& ids)
{
  KxFResultStep* step = new (std::nothrow) KxFResultStep;
  if (!step) return m_owner.SetAllocError(KX_LOC(kxfexp_Export));
  step->m_iStepNumber = index + 1;
  step->m_iState = state.GetID();
  const KxDataStateInfo* info = StateInfo(state.GetID());
  if (info) {
    step->m_sName = info->m_sName;
    step->m_fTime = info->m_fReferenceValue;
  }
  step->m_aResultIDs = ids;
  if (step->m_aResultIDs.GetCount() != ids.GetCount() || !block.AddStep(step)) {
    delete step;
    return m_owner.SetAllocError(KX_LOC(kxfexp_Export));
  }
  return true;
}

bool KxFExportRun::WriteModelResults(int index, const KxDataState& state,
                                     const KxFExportModels& models,
                                     const std::vector<const KxFExportGeometry*>& written,
                                     const KxIntPairArray& keys, bool vector)
{
  for (int j = 0; j < keys.GetCount(); j++) {
    const KxIntCoord2D key = keys.Get(j);
    KxIntArray ids;
    for (size_t m = 0; m < models.size(); m++) {
      const KxDataFEMModel& model = *models[m];
      const int parts = model.GetGeometry()->GetNumParts();
      // Per part one *RESULTS block of its values, mapped to the part's block of them.
      auto write = [&](const auto* result, int dimension, auto valuesOf) {
        for (int p = 0; result && p < parts && p < result->GetNumPartResults(); p++) {
          const auto* r = result->GetPartResult(p);
          const int mapping = r ? KxFResultMappingOf(r->GetResultMapping()) : -1;
          const auto* values = r ? valuesOf(*r) : nullptr;
          const int mapTo = mapping >= 0
                                ? KxFExportMapTo(written[m]->parts[static_cast<size_t>(p)], mapping)
                                : -1;
          if (mapTo < 0 || !values || values->GetCount() < 1) continue;
          const KxFExportPartBlocks& blocks = written[m]->parts[static_cast<size_t>(p)];
          if (mapping == KXF_PER_ELEMENT && blocks.elementsLeftOut) {
            // The values of the elements the file holds, in their order.
            std::vector<std::remove_const_t<std::remove_reference_t<decltype(*values->GetData())>>>
                kept;
            kept.reserve(blocks.keptElements.size());
            for (int e : blocks.keptElements)
              if (e < values->GetCount()) kept.push_back(values->GetData()[e]);
            if (kept.empty()) continue;
            if (!WriteResultBlock(mapping, mapTo, dimension, kept.data(),
                                  static_cast<int>(kept.size()), ids))
              return false;
            continue;
          }
          if (!WriteResultBlock(mapping, mapTo, dimension, values->GetData(), values->GetCount(),
                                ids))
            return false;
        }
        return true;
      };
      const bool ok = vector ? write(model.GetVectorResult(key), 3,
                                     [](const KxDataPartVectorResult& r) { return r.GetVectors(); })
                             : write(model.GetScalarResult(key), 1,
                                     [](const KxDataPartScalarResult& r) { return r.GetValues(); });
      if (!ok) return false;
    }
    if (ids.GetCount() > 0) (vector ? m_vectorUsed : m_scalarUsed)[static_cast<size_t>(j)] = true;
    KxFPyxantStepRefBlock* block =
        ResultBlock(vector ? m_vectorBlocks : m_scalarBlocks, j, key, vector);
    if (!block || !AddResultStep(*block, index, state, ids)) return false;
  }
  return true;
}

bool KxFExportRun::WriteState(int index, const KxDataState& state, const KxFExportModels& models,
                              const KxIntPairArray& scalarKeys, const KxIntPairArray& vectorKeys)
{
  // The parts of every model of the state go to the file's one geometry.
  std::vector<const KxDataFEMGeometry*> geometries;
  std::vector<const KxFExportGeometry*> written;
  for (const KxDataFEMModel* model : models) {
    geometries.push_back(model->GetGeometry());
    written.push_back(WriteGeometry(*model->GetGeometry()));
    if (!written.back()) return false;
  }
  if (!m_geometryBlock) {
    m_geometryBlock.reset(new (std::nothrow) KxFPyxantGeometryBlock(&m_parser, 1));
    m_stateInfo.reset(new (std::nothrow) KxFPyxantStateInfoBlock(&m_parser, 1));
    m_scalarBlocks.resize(static_cast<size_t>(scalarKeys.GetCount()));
    m_vectorBlocks.resize(static_cast<size_t>(vectorKeys.GetCount()));
    m_scalarUsed.assign(static_cast<size_t>(scalarKeys.GetCount()), false);
    m_vectorUsed.assign(static_cast<size_t>(vectorKeys.GetCount()), false);
    m_displacementBlocks.resize(static_cast<size_t>(m_displacementIDs.GetCount()));
    m_displacementUsed.assign(static_cast<size_t>(m_displacementIDs.GetCount()), false);
    if (!m_geometryBlock || !m_stateInfo) return m_owner.SetAllocError(KX_LOC(kxfexp_Export));
  }
  const KxDataStateInfo* info = StateInfo(state.GetID());
  // A geometry step holds from its state until the next step: one step per change.
  if (geometries != m_lastGeometries) {
    m_lastGeometries = geometries;
    KxFGeometryStep* step = new (std::nothrow) KxFGeometryStep;
    if (!step) return m_owner.SetAllocError(KX_LOC(kxfexp_Export));
    step->m_iStepNumber = index + 1;
    step->m_iState = state.GetID();
    step->m_iGeometryID = geometries[0]->GetID();
    if (info) step->m_sName = info->m_sName;
    bool ok = true;
    for (const KxFExportGeometry* g : written)
      ok = ok && step->m_aIFSIDs.AddGrow(g->faceSets) &&
           step->m_aElementBlockIDs.AddGrow(g->elementBlocks);
    if (!ok || !m_geometryBlock->AddStep(step)) {
      delete step;
      return m_owner.SetAllocError(KX_LOC(kxfexp_Export));
    }
  }
  KxFStateInfo* record = new (std::nothrow) KxFStateInfo;
  if (!record) return m_owner.SetAllocError(KX_LOC(kxfexp_Export));
  // State IDs are the reader's key; a repeated one gets a free ID instead.
  record->m_iStateID =
      m_stateInfo->FindStateInfo(state.GetID()) ? m_stateInfo->GetFreeStateID() : state.GetID();
  record->m_iStep = index + 1;
  if (info) {
    record->m_sStateName = info->m_sName;
    record->m_fRefValue = info->m_fReferenceValue;
    record->m_iRefType = info->m_refType;
    record->m_bGroup = info->m_bGroup;
    record->m_iParentStateID = info->m_iParentID;
  }
  if (!m_stateInfo->AddStateInfo(record)) {
    delete record;
    return m_owner.SetAllocError(KX_LOC(kxfexp_Export));
  }
  if (!WriteDisplacements(index, state, models, written)) return false;
  // Results: per key one step for this state listing the *RESULTS blocks of its parts.
  return WriteModelResults(index, state, models, written, scalarKeys, false) &&
         WriteModelResults(index, state, models, written, vectorKeys, true);
}

bool KxFExportRun::WritePartDisplacements(const KxDataPartDisplacements& displaced,
                                          const KxDataFEMPart& part, int nodeBlock,
                                          KxIntArray& stepIDs)
{
  const KxNodes* undeformed = part.GetNodes();
  const KxVectorArray* base = undeformed ? undeformed->GetCoordinates() : nullptr;
  const int n = base ? base->GetCount() : 0;
  if (n < 1 || !displaced.GetDisplacements()) return true;
  // The vectors for factor 1: the source's own where it kept them, else the positions
  // brought back to factor 1 less the undeformed ones.
  const KxVectorArray* kept = displaced.GetUnscaledDisplacements();
  KxVectorArray vectors;
  if (!vectors.Alloc(n, -1, true)) return m_owner.SetAllocError(KX_LOC(kxfexp_Export));
  if (kept && kept->GetCount() >= n) {
    for (int i = 0; i < n; i++) vectors[i] = (*kept)[i];
  } else {
    KxRefPtr<KxDataPartDisplacements> unscaled(new (std::nothrow) KxDataPartDisplacements);
    if (!unscaled || !unscaled->Copy(displaced))
      return m_owner.SetAllocError(KX_LOC(kxfexp_Export));
    // Positions drawn at factor 0 without the source's vectors are the undeformed ones:
    // the copy then holds them as they were drawn.
    const KxDataPartDisplacements& from =
        unscaled->ApplyScaleFactor(1.0f, undeformed, nullptr) ? *unscaled : displaced;
    const KxVectorArray* moved = from.GetDisplacements()->GetCoordinates();
    if (!moved || moved->GetCount() < n)
      return DataError(KxString::Formatted(
          u"The displacements of part %d hold fewer positions than its %d nodes", part.GetID(), n));
    for (int i = 0; i < n; i++) vectors[i] = (*moved)[i] - (*base)[i];
  }
  return WriteResultBlock(KXF_PER_NODE, nodeBlock, 3, vectors.GetData(), n, stepIDs);
}

bool KxFExportRun::WriteDisplacements(int index, const KxDataState& state,
                                      const KxFExportModels& models,
                                      const std::vector<const KxFExportGeometry*>& written)
{
  for (int j = 0; j < m_displacementIDs.GetCount(); j++) {
    const int id = m_displacementIDs[j];
    KxIntArray ids;
    for (size_t m = 0; m < models.size(); m++) {
      const KxDataFEMGeometry& geometry = *models[m]->GetGeometry();
      const KxDataDisplacements* displacements = models[m]->GetDisplacements(id);
      for (int p = 0; displacements && p < geometry.GetNumParts() &&
                      p < displacements->GetNumPartDisplacements();
           p++) {
        const KxDataPartDisplacements* displaced = displacements->GetPartDisplacements(p);
        const int nodeBlock = written[m]->parts[static_cast<size_t>(p)].node;
        if (displaced && geometry.GetPart(p) &&
            !WritePartDisplacements(*displaced, *geometry.GetPart(p), nodeBlock, ids))
          return false;
      }
    }
    std::unique_ptr<KxFPyxantDisplacementBlock>& block =
        m_displacementBlocks[static_cast<size_t>(j)];
    if (!block) {
      block.reset(new (std::nothrow) KxFPyxantDisplacementBlock(&m_parser, j + 1));
      if (!block) return m_owner.SetAllocError(KX_LOC(kxfexp_Export));
      const KxDataResultInfo* info = m_meta ? m_meta->m_apDisplacementInfo.GetByID(id) : nullptr;
      block->SetName(info ? info->m_sName : KxString::Formatted(u"Displacement %d", id));
      block->SetResultID(id);
      block->SetRelative(true);
      // The factor it is drawn with; a database that sets none draws it at 1.
      const float factor = m_database.GetDisplacementScaleFactor(id);
      block->SetScaleFactor(factor <= KX_FLOAT_UNDEFINED_LIMIT ? factor : 1.0f);
    }
    if (ids.GetCount() > 0) m_displacementUsed[static_cast<size_t>(j)] = true;
    if (!AddResultStep(*block, index, state, ids)) return false;
  }
  return true;
}

bool KxFExportRun::Finish(const KxIntPairArray& scalarKeys, const KxIntPairArray& vectorKeys)
{
  if (!m_geometryBlock->WriteBlock()) return BlockError(*m_geometryBlock, u"geometry", 1);
  if (!m_stateInfo->WriteBlock()) return BlockError(*m_stateInfo, u"state info", 1);
  for (size_t j = 0; j < m_displacementBlocks.size(); j++)
    if (m_displacementBlocks[j] && m_displacementUsed[j] && !m_displacementBlocks[j]->WriteBlock())
      return BlockError(*m_displacementBlocks[j], u"displacement", static_cast<int>(j) + 1);
  // A result that no state holds is left out: its block would list no values.
  for (int pass = 0; pass < 2; pass++) {
    const bool vector = pass == 1;
    const int n = (vector ? vectorKeys : scalarKeys).GetCount();
    for (int j = 0; j < n; j++) {
      KxFPyxantStepRefBlock* block =
          (vector ? m_vectorBlocks : m_scalarBlocks)[static_cast<size_t>(j)].get();
      if (!block || !(vector ? m_vectorUsed : m_scalarUsed)[static_cast<size_t>(j)]) continue;
      if (!block->WriteBlock())
        return BlockError(*block, vector ? u"vector" : u"scalar", block->GetID());
    }
  }
  return true;
}

// The models of the state that have a geometry, in the state's order. A KxF file holds one
// geometry, which takes the parts of them all.
bool KxFExportModelsOf(const KxDataState& state, KxFExportModels& models)
{
  for (int i = 0; i < state.GetNumModels(); i++) {
    const KxDataFEMModel* model = state.GetModelAt(i);
    if (model && model->GetGeometry()) models.push_back(model);
  }
  return !models.empty();
}

}  // namespace

KxFExport::KxFExport()
{
  SetClassName("KxFExport");
}

KxFExport::~KxFExport() = default;

KxFExExporter::KxFExExporter() = default;

KxFExExporter::~KxFExExporter() = default;

bool KxFExExporter::Export(KxView* view, KxProgress* progress)
{
  KxFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
  KxDatabase* database = frameSet ? frameSet->GetDatabase() : nullptr;
  if (!database)
    return SetError(KX_LOC("KxFExExporter::Export()"), KX_ERR_ILLEGAL_PARAMS,
                    u"No database in the view");
  m_aStateIDs.Free();
  for (int i = 0; i < frameSet->GetNumFrames(); i++)
    if (KxFrame* frame = frameSet->GetFrame(i)) m_aStateIDs.AddUnique(frame->GetStateID());
  m_bLimitToStates = m_aStateIDs.GetCount() > 0;
  // The copy holds the displacement the view draws, and no other: opened again it is drawn
  // as it was shown.
  const KxFrameGenerator* generator = frameSet->GetFrameGenerator();
  SetDrawnDisplacementID(generator ? generator->GetDisplacementResultID() : -1, true);
  return ExportDatabase(database, progress);
}

bool KxFExExporter::ExportPolygonModel(KxView* /*view*/, KxProgress* /*progress*/)
{
  return SetError(KX_LOC("KxFExExporter::ExportPolygonModel()"), KX_ERR_NOT_IMPLEMENTED,
                  u"The polygon model layout cannot be written");
}

KxFExKxFExport::KxFExKxFExport()
{
  SetClassName("KxFExKxFExport");
  SetExpress(true);
  SetBinary(true);
}

bool KxFExport::CheckNodeVectorsDefined(const KxDatabase& database, const KxDataState& state,
                                        const KxDataFEMModel& model)
{
  // A KxF file without displacement blocks (a model drawn without one) has its reader offer
  // the node vectors as the displacements, which must be defined at every node to be
  // loaded. A copy with an undefined node vector would be written, and refused when its
  // state is read.
  for (int r = 0; r < model.GetNumVectorResults(); r++) {
    const KxDataVectorResult* result = model.GetVectorResultAt(r);
    for (int p = 0; result && p < result->GetNumPartResults(); p++) {
      const KxDataPartVectorResult* part = result->GetPartResult(p);
      const KxVectorArray* values = part ? part->GetVectors() : nullptr;
      if (!values || KxFResultMappingOf(part->GetResultMapping()) != KXF_PER_NODE) continue;
      for (int i = 0; i < values->GetCount(); i++) {
        if (!(*values)[i].IsUndefined()) continue;
        KxString name = KxString::Formatted(u"%d", result->GetResultID().first);
        const KxDatabaseMetaData* meta = database.GetMetaData();
        const KxDataResultInfo* info =
            meta ? meta->m_apVectorInfo.GetByID(result->GetResultID().first) : nullptr;
        if (info) name = info->m_sName;
        // The node by its ID where the part keeps them, else by its place in the part.
        const KxDataFEMGeometry* geometry = model.GetGeometry();
        const KxDataFEMPart* owner = geometry ? geometry->GetPart(p) : nullptr;
        const KxIntArray* ids =
            owner && owner->GetNodes() ? owner->GetNodes()->GetIDArray() : nullptr;
        const KxString node = ids && i < ids->GetCount()
                                  ? KxString::Formatted(u"node ID %d", (*ids)[i])
                                  : KxString::Formatted(u"node %d of part %d", i, p);
        return SetError(KX_LOC(kxfexp_Export), KX_ERR_INCONSISTENT_DATA,
                        u"Vector result \"%s\" of state %d is undefined at %s: a KxF file offers "
                        u"its node vectors as displacements, which must be defined at every node",
                        ~name, state.GetID(), ~node);
      }
    }
  }
  return true;
}

bool KxFExport::CheckPartIDsDistinct(const KxDatabase& database, const KxDataState& state,
                                     const std::vector<const KxDataFEMModel*>& models)
{
  // The file's one geometry tells its parts by their IDs: a part of a second model with
  // the ID of one already written would be taken for it, and is refused by name instead.
  if (models.size() < 2) return true;
  std::map<int, int> seen;  // part ID, model ID
  for (const KxDataFEMModel* model : models) {
    const KxDataFEMGeometry& geometry = *model->GetGeometry();
    for (int p = 0; p < geometry.GetNumParts(); p++) {
      const KxDataFEMPart* part = geometry.GetPart(p);
      if (!part) continue;
      const auto other = seen.emplace(part->GetID(), model->GetID()).first;
      if (other->second != model->GetID()) {
        const KxDatabaseMetaData* meta = database.GetMetaData();
        const KxDataFEMPartInfo* info =
            meta ? meta->FindFEMPartInfo(KxIntCoord2D(geometry.GetID(), part->GetID())) : nullptr;
        return SetError(KX_LOC(kxfexp_Export), KX_ERR_INCONSISTENT_DATA,
                        u"Part %d \"%s\" of model %d in state %d is not written: model %d has "
                        u"a part of that ID, and a KxF file holds the parts of every model in "
                        u"one geometry, each by its own ID",
                        part->GetID(), info ? ~info->m_sName : u"", model->GetID(), state.GetID(),
                        other->second);
      }
    }
  }
  return true;
}

bool KxFExport::DisplacementsWritten(const std::vector<const KxDataFEMModel*>& models,
                                     KxIntArray& ids) const
{
  // The displacements the states hold, the drawn one first: the reader draws a file's
  // first displacement block by default.
  bool drawnHeld = false;
  for (const KxDataFEMModel* model : models)
    for (int r = 0; model && r < model->GetNumDisplacements(); r++) {
      const KxDataDisplacements* d = model->GetDisplacementsAt(r);
      if (!d || d->GetID() < 0) continue;
      if (d->GetID() == m_iDrawnDisplacementID)
        drawnHeld = true;
      else if (!m_bDrawnDisplacementOnly && ids.Find(d->GetID()) < 0 && !ids.Add(d->GetID()))
        return false;
    }
  return !drawnHeld || ids.Insert(0, m_iDrawnDisplacementID);
}

bool KxFExport::ExportDatabase(KxDatabase* database, KxProgress* progress)
{
  if (!database) return SetError(KX_LOC(kxfexp_Export), KX_ERR_ILLEGAL_PARAMS, u"No database");
  if (m_sFileName.IsBlank()) return SetError(KX_LOC(kxfexp_Export), KX_ERR_NO_FILENAME, u"");
  // The states written: the loaded ones, or those of the list (loaded first with every
  // result they have that can be read), in the list's order.
  m_sWarning = KxString();
  std::vector<KxResultRefusal> refused;
  std::vector<const KxDataState*> states;
  if (m_bLimitToStates) {
    if (m_aStateIDs.GetCount() == 0)
      return SetError(KX_LOC(kxfexp_Export), KX_ERR_NO_DATA, u"No state to export");
    KxIntPairArray scalars, vectors, elements;
    KxIntArray displacements;
    if (const KxDatabaseMetaData* meta = database->GetMetaData()) {
      meta->GetScalarResultSections(scalars);
      meta->GetVectorResultSections(vectors);
      KxIntPairArray pairs;
      meta->GetDisplacementResultSections(pairs);
      for (int i = 0; i < pairs.GetCount(); i++) displacements.AddUnique(pairs.first[i]);
    }
    KxStateLoadSpec spec;
    spec.m_paScalarKeys = &scalars;
    spec.m_paVectorKeys = &vectors;
    spec.m_paiDisplacementIDs = &displacements;
    spec.m_pRefused = &refused;
    if (!database->AddStates(m_aStateIDs, &spec, false, progress))
      return SetErrorFrom(KX_LOC(kxfexp_Export), *database, KX_ERR_NO_DATA, u"");
    for (int i = 0; i < m_aStateIDs.GetCount(); i++)
      for (int k = 0; k < database->GetNumStates(); k++)
        if (database->GetStateAt(k) && database->GetStateAt(k)->GetID() == m_aStateIDs[i]) {
          states.push_back(database->GetStateAt(k));
          break;
        }
  } else {
    for (int k = 0; k < database->GetNumStates(); k++) states.push_back(database->GetStateAt(k));
  }
  const int numStates = static_cast<int>(states.size());
  if (numStates < 1)
    return SetError(KX_LOC(kxfexp_Export), KX_ERR_NO_DATA, u"The database holds no state");
  // Check every state first: nothing is created for a database that cannot be written.
  std::vector<KxFExportModels> models(static_cast<size_t>(numStates));
  KxFExportModels everyModel;
  KxIntPairArray scalarKeys = m_aScalarResultKeys;
  KxIntPairArray vectorKeys;
  const bool allScalars = m_aScalarResultKeys.GetCount() == 0;
  for (int k = 0; k < numStates; k++) {
    const KxDataState* state = states[static_cast<size_t>(k)];
    KxFExportModels& held = models[static_cast<size_t>(k)];
    if (!state || !KxFExportModelsOf(*state, held))
      return SetError(KX_LOC(kxfexp_Export), KX_ERR_INCONSISTENT_DATA,
                      u"State %d has no model with a geometry", state ? state->GetID() : -1);
    if (!CheckPartIDsDistinct(*database, *state, held)) return false;
    for (const KxDataFEMModel* model : held) {
      everyModel.push_back(model);
      for (int r = 0; allScalars && r < model->GetNumScalarResults(); r++)
        if (model->GetScalarResultAt(r) &&
            !scalarKeys.AddUnique(model->GetScalarResultAt(r)->GetResultID()))
          return SetAllocError(KX_LOC(kxfexp_Export));
      for (int r = 0; r < model->GetNumVectorResults(); r++)
        if (model->GetVectorResultAt(r) &&
            !vectorKeys.AddUnique(model->GetVectorResultAt(r)->GetResultID()))
          return SetAllocError(KX_LOC(kxfexp_Export));
      if (!CheckNodeVectorsDefined(*database, *state, *model)) return false;
    }
  }
  KxIntArray displacementIDs;
  if (!DisplacementsWritten(everyModel, displacementIDs))
    return SetAllocError(KX_LOC(kxfexp_Export));
  KxDataManager* manager = database->GetDataManager();
  KxFParser parser(manager ? manager->GetAPIInstance() : nullptr, KxString(u""));
  parser.SetOutputFileName(m_sFileName);
  // Compressed files hold their binary data sections packed with bzip2 (code 1).
  if (!parser.CreateOutputFile(m_bBinary, m_bBinary && m_bCompress ? 1 : 0))
    return SetErrorFrom(KX_LOC(kxfexp_Export), parser, KX_ERR_FILE_CREATE, u"");
  KxProgressMessage(progress, KxString(u"Writing KxF file..."));
  // A text file starts with its description; a binary file has no block for one.
  if (!m_bBinary && !m_sDescription.IsBlank()) {
    KxFDescriptionBlock description(&parser, 1);
    description.SetDescription(m_sDescription);
    if (!description.WriteBlock()) {
      parser.DiscardFile();
      return SetErrorFrom(KX_LOC(kxfexp_Export), description, KX_ERR_KXF_EXPORT,
                          u"Error writing description block 1");
    }
  }
  KxFExportRun run(*this, parser, *database, displacementIDs);
  bool ok = true;
  for (int k = 0; ok && k < numStates; k++) {
    KxProgressSetStep(progress, k, numStates);
    ok = run.WriteState(k, *states[static_cast<size_t>(k)], models[static_cast<size_t>(k)],
                        scalarKeys, vectorKeys);
  }
  ok = ok && run.Finish(scalarKeys, vectorKeys);
  // The written file takes the place of the one at the name only once closed without
  // error; a half-written model is given up and the old file stays.
  if (!ok) {
    parser.DiscardFile();
    // A write the disk refused says why, whatever block it was part of.
    KxError cause;
    if (parser.GetError(cause, true) && !cause.GetMessage().IsBlank())
      PushError(KX_LOC(kxfexp_Export), KX_ERR_FILE_WRITE, u"%s", ~cause.GetMessage());
  } else if (!parser.CloseFile())
    ok = SetErrorFrom(KX_LOC(kxfexp_Export), parser, KX_ERR_FILE_WRITE, u"");
  if (ok && !refused.empty()) {
    m_sWarning = KxString::Formatted(
        u"%d result(s) of the states written cannot be read and "
        u"are not in %s:",
        int(refused.size()), ~m_sFileName);
    for (const KxResultRefusal& refusal : refused)
      m_sWarning += u"\n" + refusal.m_error.GetSummary();
  }
  if (ok && !run.GetLeftOut().empty()) {
    if (!m_sWarning.IsEmpty()) m_sWarning += u"\n";
    m_sWarning += KxString::Formatted(u"Elements not in %s:", ~m_sFileName);
    for (const KxString& line : run.GetLeftOut()) m_sWarning += u"\n" + line;
  }
  KxProgressSetPercent(progress, 100);
  return ok;
}
