#include "KxFExport.h"

#include <cfloat>
#include <memory>
#include <new>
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
#include "KxFrameSet.h"
#include "KxView.h"
#include "KxIFS.h"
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
};

struct KxFExportGeometry {
  const KxDataFEMGeometry* geometry = nullptr;
  std::vector<KxFExportPartBlocks> parts;  // by part index
  KxIntArray faceSets;
  KxIntArray elementBlocks;
};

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
  KxFExportRun(KxFExport& owner, KxFParser& parser, const KxDatabase& database)
      : m_owner(owner), m_parser(parser), m_meta(database.GetMetaData())
  {}

  bool WriteState(int index, const KxDataState& state, const KxDataFEMModel& model,
                  const KxIntPairArray& scalarKeys, const KxIntPairArray& vectorKeys);
  bool Finish(const KxIntPairArray& scalarKeys, const KxIntPairArray& vectorKeys);

 private:
  const KxFExportGeometry* WriteGeometry(const KxDataFEMGeometry& geometry);
  bool WritePart(const KxDataFEMGeometry& geometry, const KxDataFEMPart& part,
                 KxFExportPartBlocks& blocks, KxFExportGeometry& written);
  bool WriteElements(const KxDataFEMPart& part, const KxString& name, int nodeBlock, int id);
  bool WriteFaceSet(const KxDataFEMPart& part, const KxString& name, int nodeBlock, int id);
  bool WriteResultBlock(int kxfMapping, int mapTo, int dimension, const void* values, int count,
                        KxIntArray& stepIDs);
  bool AddResultStep(KxFPyxantStepRefBlock& block, int index, const KxDataState& state,
                     const KxIntArray& ids);
  KxFPyxantStepRefBlock* ResultBlock(std::vector<std::unique_ptr<KxFPyxantStepRefBlock>>& blocks,
                                     int j, const KxIntCoord2D& key, bool vector);
  const KxDataStateInfo* StateInfo(int stateID) const;
  KxString ResultName(const KxIntCoord2D& key, bool vector) const;
  bool BlockError(KxErrorBase& block, const char16_t* what, int id);
  bool DataError(const KxString& message);

  KxFExport& m_owner;
  KxFParser& m_parser;
  const KxDatabaseMetaData* m_meta;
  std::vector<KxFExportGeometry> m_geometries;
  const KxDataFEMGeometry* m_pLastGeometry = nullptr;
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
                                 int id)
{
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
  // Runs of one type whose node lists follow each other go to the block in one call.
  for (int first = 0; first < n;) {
    const int type = elements->GetElementType(first);
    const int count = elements->GetNumElementNodes(first);
    const long long start = elements->GetElementStart(first);
    if (type == KX_ELEMENT_TYPE_UNKNOWN || type < 0 || type >= KX_ELEMENT_TYPE_COUNT)
      return DataError(KxString::Formatted(
          u"Element %d of part %d has a type that a KxF file cannot hold", first, part.GetID()));
    int last = first + 1;
    while (last < n && elements->GetElementType(last) == type &&
           elements->GetElementStart(last) == start + static_cast<long long>(last - first) * count)
      last++;
    const long long refs = static_cast<long long>(last - first) * count;
    if (start < 0 || start + refs > length ||
        !KxFExportNodesInRange(connects + start, static_cast<int>(refs), numNodes))
      return DataError(KxString::Formatted(u"Element %d of part %d refers to a node it lacks",
                                           first, part.GetID()));
    if (!block.ShareElements(type, connects + start, last - first, ids ? ids + first : nullptr))
      return BlockError(block, u"element", id);
    first = last;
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
  return WriteElements(part, name, blocks.node, blocks.element);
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

bool KxFExportRun::WriteState(int index, const KxDataState& state, const KxDataFEMModel& model,
                              const KxIntPairArray& scalarKeys, const KxIntPairArray& vectorKeys)
{
  const KxDataFEMGeometry& geometry = *model.GetGeometry();
  const KxFExportGeometry* written = WriteGeometry(geometry);
  if (!written) return false;
  if (!m_geometryBlock) {
    m_geometryBlock.reset(new (std::nothrow) KxFPyxantGeometryBlock(&m_parser, 1));
    m_stateInfo.reset(new (std::nothrow) KxFPyxantStateInfoBlock(&m_parser, 1));
    m_scalarBlocks.resize(static_cast<size_t>(scalarKeys.GetCount()));
    m_vectorBlocks.resize(static_cast<size_t>(vectorKeys.GetCount()));
    m_scalarUsed.assign(static_cast<size_t>(scalarKeys.GetCount()), false);
    m_vectorUsed.assign(static_cast<size_t>(vectorKeys.GetCount()), false);
    if (!m_geometryBlock || !m_stateInfo) return m_owner.SetAllocError(KX_LOC(kxfexp_Export));
  }
  const KxDataStateInfo* info = StateInfo(state.GetID());
  // A geometry step holds from its state until the next step: one step per change.
  if (&geometry != m_pLastGeometry) {
    m_pLastGeometry = &geometry;
    KxFGeometryStep* step = new (std::nothrow) KxFGeometryStep;
    if (!step) return m_owner.SetAllocError(KX_LOC(kxfexp_Export));
    step->m_iStepNumber = index + 1;
    step->m_iState = state.GetID();
    step->m_iGeometryID = geometry.GetID();
    if (info) step->m_sName = info->m_sName;
    step->m_aIFSIDs = written->faceSets;
    step->m_aElementBlockIDs = written->elementBlocks;
    if (step->m_aIFSIDs.GetCount() != written->faceSets.GetCount() ||
        step->m_aElementBlockIDs.GetCount() != written->elementBlocks.GetCount() ||
        !m_geometryBlock->AddStep(step)) {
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
  // Results: per key one step for this state listing the *RESULTS blocks of its parts.
  for (int pass = 0; pass < 2; pass++) {
    const bool vector = pass == 1;
    const KxIntPairArray& keys = vector ? vectorKeys : scalarKeys;
    for (int j = 0; j < keys.GetCount(); j++) {
      const KxIntCoord2D key = keys.Get(j);
      KxIntArray ids;
      const int parts = geometry.GetNumParts();
      if (vector) {
        const KxDataVectorResult* result = model.GetVectorResult(key);
        for (int p = 0; result && p < parts && p < result->GetNumPartResults(); p++) {
          const KxDataPartVectorResult* r = result->GetPartResult(p);
          const int mapping = r ? KxFResultMappingOf(r->GetResultMapping()) : -1;
          const KxVectorArray* values = r ? r->GetVectors() : nullptr;
          const int mapTo =
              mapping >= 0 ? KxFExportMapTo(written->parts[static_cast<size_t>(p)], mapping) : -1;
          if (mapTo < 0 || !values || values->GetCount() < 1) continue;
          if (!WriteResultBlock(mapping, mapTo, 3, values->GetData(), values->GetCount(), ids))
            return false;
        }
      } else {
        const KxDataScalarResult* result = model.GetScalarResult(key);
        for (int p = 0; result && p < parts && p < result->GetNumPartResults(); p++) {
          const KxDataPartScalarResult* r = result->GetPartResult(p);
          const int mapping = r ? KxFResultMappingOf(r->GetResultMapping()) : -1;
          const KxFloatArray* values = r ? r->GetValues() : nullptr;
          const int mapTo =
              mapping >= 0 ? KxFExportMapTo(written->parts[static_cast<size_t>(p)], mapping) : -1;
          if (mapTo < 0 || !values || values->GetCount() < 1) continue;
          if (!WriteResultBlock(mapping, mapTo, 1, values->GetData(), values->GetCount(), ids))
            return false;
        }
      }
      if (ids.GetCount() > 0) (vector ? m_vectorUsed : m_scalarUsed)[static_cast<size_t>(j)] = true;
      KxFPyxantStepRefBlock* block =
          ResultBlock(vector ? m_vectorBlocks : m_scalarBlocks, j, key, vector);
      if (!block || !AddResultStep(*block, index, state, ids)) return false;
    }
  }
  return true;
}

bool KxFExportRun::Finish(const KxIntPairArray& scalarKeys, const KxIntPairArray& vectorKeys)
{
  if (!m_geometryBlock->WriteBlock()) return BlockError(*m_geometryBlock, u"geometry", 1);
  if (!m_stateInfo->WriteBlock()) return BlockError(*m_stateInfo, u"state info", 1);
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

// The model a KxF file can describe: ID 1, else the state's first.
const KxDataFEMModel* KxFExportModelOf(const KxDataState& state)
{
  const KxDataFEMModel* model = state.GetModel(1);
  return model ? model : (state.GetNumModels() > 0 ? state.GetModelAt(0) : nullptr);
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
  // A KxF file holds no displacement blocks of its own: its reader offers the node vectors
  // as the displacements, which must be defined at every node to be loaded. A copy with an
  // undefined node vector would be written, and refused when its state is read.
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

bool KxFExport::ExportDatabase(KxDatabase* database, KxProgress* progress)
{
  if (!database) return SetError(KX_LOC(kxfexp_Export), KX_ERR_ILLEGAL_PARAMS, u"No database");
  if (m_sFileName.IsBlank()) return SetError(KX_LOC(kxfexp_Export), KX_ERR_NO_FILENAME, u"");
  // The states written: the loaded ones, or those of the list (loaded first with every
  // result they have), in the list's order.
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
  std::vector<const KxDataFEMModel*> models(static_cast<size_t>(numStates), nullptr);
  KxIntPairArray scalarKeys = m_aScalarResultKeys;
  KxIntPairArray vectorKeys;
  const bool allScalars = m_aScalarResultKeys.GetCount() == 0;
  for (int k = 0; k < numStates; k++) {
    const KxDataState* state = states[static_cast<size_t>(k)];
    const KxDataFEMModel* model = state ? KxFExportModelOf(*state) : nullptr;
    if (!model || !model->GetGeometry())
      return SetError(KX_LOC(kxfexp_Export), KX_ERR_INCONSISTENT_DATA,
                      u"State %d has no model with a geometry", state ? state->GetID() : -1);
    models[static_cast<size_t>(k)] = model;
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
  KxFExportRun run(*this, parser, *database);
  bool ok = true;
  for (int k = 0; ok && k < numStates; k++) {
    KxProgressSetStep(progress, k, numStates);
    ok = run.WriteState(k, *states[static_cast<size_t>(k)], *models[static_cast<size_t>(k)],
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
  KxProgressSetPercent(progress, 100);
  return ok;
}
