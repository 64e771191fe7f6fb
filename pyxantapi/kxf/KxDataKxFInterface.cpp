/*
 * Turns a KxF file into the metadata of the data model: geometries, parts, results, states,
 * transformations and sets. Open has the parser detect and read the file, then builds the state
 * table, either from state info blocks or from the steps of the other blocks, and checks
 * references last. GetMetaData later walks the parser's blocks by type and fills one info list per
 * kind, with the section list after the scalar and vector lists it is gathered from. Parser, state
 * table and geometry step arrays are shared by these methods, so they need a successful Open
 * first, and Close empties them for the next file.
 */
#include "KxDataKxFInterface.h"

#include <new>

#include "KxBoundingBox.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabaseMetaData.h"
#include "KxAPIPropertyIDs.h"
#include "KxFTypeCodes.h"
#include "KxFrameSetPartAttributes.h"
#include "KxOKxFBlocksGeometry.h"
#include "KxOKxFBlocksResults.h"
#include "KxOKxFBlocksText.h"
#include "KxOKxFParser.h"
#include "KxProgress.h"

namespace kxfdi {

// Block type numbers as the parser's GetNumBlocks, GetBlock and GetBlockByIndex take them. Each
// type goes with one static_cast in the code below, so a wrong number here would cast a block to
// the wrong class. kTransformations and kTransformation are different kinds: the first is read as
// KxFTransformationBlock, the second as a step block.
const int kNodes = 0, kIFS = 5, kElements = 6, kGeometry = 7, kScalar = 9, kVector = 10,
          kVisibility = 11, kTransformations = 12, kInternalString = 21, kPositionRef = 23,
          kTransformation = 26, kStateInfo = 30, kDisplacement = 31, kSet = 32,
          kElementProperties = 34;

// The creator that RegisterBuiltIn hands to the directory. Just the interface's own allocation is
// tested here; if its parser could not be made, Open reports that, whereas CreateInterface tests
// for it at once.
KxDataInterface* CreateBuiltIn(KxPyxantAPIInstance* instance)
{
  return KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataKxFInterface(instance);
}

// A new info record appended to its list; null (nothing kept) when either fails.
template <class Info, class List>
Info* AppendInfo(List& list)
{
  // KxAllocationFailsNow is asked before each allocation in this file, so when it returns true the
  // code takes the same path as when new gives null.
  Info* info = KxAllocationFailsNow() ? nullptr : new (std::nothrow) Info;
  // A negative result from Add means the list did not take the record, so it is deleted here.
  // After success the list holds the pointer and callers only fill it in.
  if (info && list.Add(info) < 0) {
    delete info;
    info = nullptr;
  }
  return info;
}

template <class List>
bool HasID(const List& list, int id)
{
  // Works for lists whose elements are pointers with an m_iID; null entries are passed over.
  for (int i = 0; i < list.GetSize(); i++)
    if (list.GetAt(i) && list.GetAt(i)->m_iID == id) return true;
  return false;
}

// The name of a block, or its description when the name is blank.
KxString NameOr(const KxString& name, const KxString& description)
{
  return name.IsBlank() ? description : name;
}

// A new result info appended to its list with the fields every kind sets; null when it
// cannot be made.
KxDataResultInfo* NewResultInfo(KxDataResultInfoINPArray& infos, int id, const KxString& name,
                                int resultType, int mapping)
{
  // Callers pass resultType 0 for scalars, 1 for vectors, 2 for displacements, 3 for visibility
  // and 5 for position results. The mapping uses the numbers of InfoMapping, for example 1 for per
  // node and 2 for per element.
  KxDataResultInfo* info = AppendInfo<KxDataResultInfo>(infos);
  if (!info) return nullptr;
  info->m_iID = id;
  info->m_sName = name;
  info->m_resultType = resultType;
  // Results form a flat list here: no parent and no groups.
  info->m_iParentID = -1;
  info->m_bGroup = false;
  info->m_mappingType = mapping;
  return info;
}

}  // namespace kxfdi

void KxDataKxFInterface::RegisterBuiltIn()
{
  KxDataInterfaceDirectory::SetBuiltInCreator(kxfdi::CreateBuiltIn);
}

KxDataKxFInterface::KxDataKxFInterface(KxPyxantAPIInstance* instance) : KxDataInterface(1, instance)
{
  SetClassName("KxDataKxFInterface");
  // The parser starts without a file name, which Open sets. It may be null after a failed
  // allocation, which a constructor cannot return, so the methods that can run before Open test
  // the pointer.
  m_pParser =
      KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxFParser(instance, KxString(u""));
}

KxDataKxFInterface::~KxDataKxFInterface()
{
  delete m_pParser;
  m_aStateInfo.RemoveAll();
}

KxFileTypeInfo KxDataKxFInterface::GetFileFilter()
{
  return KxFileTypeInfo(KxString(u"KxF"), KxString(u"KxF File"), KxString(u"*.kxf"));
}

bool KxDataKxFInterface::IsKnownDatabaseType(const KxStringArray& fileNames)
{
  // The first name alone decides; further names in the array are not looked at, here or in Open.
  if (!m_pParser || fileNames.GetCount() < 1) return false;
  return m_pParser->DetectFileType(fileNames[0], nullptr);
}

KxDataInterface* KxDataKxFInterface::CreateInterface(KxPyxantAPIInstance* instance)
{
  // Makes a new, unopened interface with its own parser and this one's settings. Nothing of an
  // opened file is carried over, and a half-built object without a parser is deleted rather than
  // returned.
  KxDataKxFInterface* created =
      KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxDataKxFInterface(instance);
  if (!created) return nullptr;
  if (!created->m_pParser) {
    delete created;
    return nullptr;
  }
  created->CopySettings(*this);
  created->m_bExpressFilesOnly = m_bExpressFilesOnly;
  return created;
}

bool KxDataKxFInterface::Open(const KxStringArray& fileNames, KxProgress* progress)
{
  const KxString location = KX_LOC("KxDataKxFInterface::Open");
  if (!m_pParser) return SetAllocError(location);
  if (fileNames.GetCount() < 1)
    return SetError(location, KX_ERR_UNSUPPORTED_FILE_FORMAT, KxString());
  bool express = false;
  // The checks run from here to the express test before the parser is reset, so a file refused by
  // them does not cause Reset to be called on what the parser holds.
  if (!m_pParser->DetectFileType(fileNames[0], &express))
    return SetError(location, KX_ERR_UNSUPPORTED_FILE_FORMAT, KxString());
  if (!express && m_bExpressFilesOnly) return SetError(location, KX_ERR_KXF_BAD_MAGIC, KxString());
  // Reset comes before SetFileName and ParseFile so that blocks of an earlier file cannot mix with
  // the new ones.
  m_pParser->Reset();
  m_pParser->SetFileName(fileNames[0]);
  KxProgressMessage(progress, KxString(u"Opening KxF file..."));
  if (!m_pParser->ParseFile(progress))
    return SetErrorFrom(location, *m_pParser, "Error parsing KxF file");
  // A file without a geometry block still opens, but gets no state table from here, and
  // GetMetaData then leaves its output untouched. With a geometry block, a failure to build the
  // table makes Open fail.
  if (HasGeometry() && !ComputeStepInfo()) return false;
  // The parser runs with its line checks off, which also leaves out its reference check:
  // a block naming one the file lacks is refused here, when the file is opened, rather
  // than by whichever request first meets it. Step blocks check their lists once read,
  // so the step blocks are read first (a block that cannot be read is left to the
  // request that needs it, as before).
  for (int type : {kxfdi::kScalar, kxfdi::kVector, kxfdi::kDisplacement, kxfdi::kTransformation,
                   kxfdi::kVisibility, kxfdi::kPositionRef}) {
    for (int i = 0; i < m_pParser->GetNumBlocks(type); i++) {
      KxFBlock* block = m_pParser->GetBlockByIndex(type, i);
      // The failed read is tolerated here, so its error is cleared from the block; a later request
      // can read the block again and report its own error.
      if (block && !block->ReadBlock()) block->ClearError();
    }
  }
  if (!m_pParser->CheckReferences(progress))
    return SetErrorFrom(location, *m_pParser, "Error parsing KxF file");
  KxProgressMessage(progress, KxString(u"KxF file opened"));
  // Marked open only once parsing, the state table and the reference check have all succeeded; the
  // earlier returns leave before this call.
  SetOpen();
  return true;
}

bool KxDataKxFInterface::Close()
{
  // The parser is reset but kept, so the same object can open another file. The arrays, the cached
  // IDs and the block pointer below were derived from the old file and have to go with it, or the
  // next file would be answered from stale data.
  if (m_pParser) m_pParser->Reset();
  m_aStateInfo.RemoveAll();
  m_aiGeometrySteps.Free();
  m_aiGeometryIDs.Free();
  m_aiCachedBlockIDs.Free();
  m_aiCachedNodeBlockIDs.Free();
  m_aiScalarResultIDs.Free();
  m_aiVectorResultIDs.Free();
  m_aiNodeNumbers.Free();
  m_aiUsedNodes.Free();
  m_pDenseIDsBlock = nullptr;
  m_iCachedGeometryID = -1;
  m_bTexturesLoaded = false;
  return KxDataInterface::Close();
}

bool KxDataKxFInterface::Reload()
{
  if (!m_pParser) return false;
  // Taken as a copy before Close, because Close resets the parser that holds the name.
  const KxString name = m_pParser->GetFileName();
  Close();
  KxStringArray names;
  names.Add(name);
  return Open(names, nullptr);
}

// ------------------------------------------------------------------ state table

bool KxDataKxFInterface::HasGeometry()
{
  // GetBlock looks a block up by its ID, GetBlockByIndex by its position among blocks of that
  // type. The geometry block is expected under ID 1 throughout this file.
  return m_pParser && m_pParser->GetBlock(kxfdi::kGeometry, 1) != nullptr;
}

bool KxDataKxFInterface::ComputeStepInfo()
{
  const KxString location = KX_LOC("KxDataKxFInterface::ComputeStepInfo");
  auto* geometry = static_cast<KxFPyxantGeometryBlock*>(m_pParser->GetBlock(kxfdi::kGeometry, 1));
  if (!geometry) return SetError(location, KX_ERR_KXF_NO_GEOMETRY_BLOCK, KxString());
  // The block has to be read before its step numbers and geometry IDs are taken. The two arrays
  // run in parallel: GetGeometryIDOfStepIndex finds a position in the first and uses it in the
  // second.
  if (!geometry->ReadBlock()) return SetErrorFrom(location, *geometry, KxString());
  geometry->GetStepNumbers(m_aiGeometrySteps);
  geometry->GetGeometryIDs(m_aiGeometryIDs);
  // State info blocks take precedence. When there are none, or one of them cannot be read, the
  // table is derived from the steps of the geometry, result, visibility and transformation blocks.
  if (ReadStateInfoBlocks()) return true;
  return StepsFromStepBlocks();
}

// Makes one pass over the blocks to find two things: the highest step number, which sets the
// table's length, and the block with the most steps, which supplies names, times and state IDs.
// With a geometry of 1 step and a scalar block with steps 1 to 10, the table gets 10 records
// described by the scalar block.
bool KxDataKxFInterface::StepsFromStepBlocks()
{
  const KxString location = KX_LOC("KxDataKxFInterface::ComputeStepInfo");
  auto* geometry = static_cast<KxFPyxantGeometryBlock*>(m_pParser->GetBlock(kxfdi::kGeometry, 1));
  int last = geometry->GetLastStepNumber();
  // A negative last step counts as 0, so that the comparisons below start from "no step yet".
  if (last < 0) last = 0;
  int stepCount = geometry->GetNumSteps();
  KxFStepBlockBase* reference = geometry;
  // A visibility or *TRANSFORMATIONS block as reference: its step arrays.
  int listCount = 0;
  const KxString* listNames = nullptr;
  const float* listTimes = nullptr;

  const int stepTypes[4] = {kxfdi::kScalar, kxfdi::kVector, kxfdi::kDisplacement,
                            kxfdi::kTransformation};
  // Unlike the tolerant loop in Open, a block that cannot be read ends the build with an error,
  // since its steps could change the table's length.
  auto visit = [&](KxFBlock* block) {
    if (!block->ReadBlock()) return SetErrorFrom(location, *block, KxString());
    return true;
  };
  for (int type : {kxfdi::kScalar, kxfdi::kVector, kxfdi::kDisplacement}) {
    for (int i = 0; i < m_pParser->GetNumBlocks(type); i++) {
      auto* block = static_cast<KxFPyxantStepRefBlock*>(m_pParser->GetBlockByIndex(type, i));
      if (!visit(block)) return false;
      if (block->GetLastStepNumber() > last) last = block->GetLastStepNumber();
      // The comparison is strict, so on a tie the block seen first stays the reference, beginning
      // with the geometry block. The length and the reference are chosen separately: the highest
      // step number may come from a different block than the names.
      if (block->GetNumSteps() > stepCount) {
        stepCount = block->GetNumSteps();
        reference = block;
        listNames = nullptr;
      }
    }
  }
  auto visitLists = [&](KxFBlock* block, int n, const int* numbers, const KxString* names,
                        const float* times) {
    // Only the last entry is compared, which takes the step numbers as ascending.
    if (n > 0 && numbers && numbers[n - 1] > last) last = numbers[n - 1];
    if (n > stepCount) {
      stepCount = n;
      // A null reference tells the loop at the end to use the lists instead of step records. The
      // name and time pointers refer to the block's own arrays, so that block must stay loaded
      // until the table is built.
      reference = nullptr;
      listCount = n;
      listNames = names;
      listTimes = times;
    }
    (void)block;
  };
  for (int i = 0; i < m_pParser->GetNumBlocks(kxfdi::kVisibility); i++) {
    auto* block =
        static_cast<KxFPyxantVisibilityBlock*>(m_pParser->GetBlockByIndex(kxfdi::kVisibility, i));
    if (!visit(block)) return false;
    const KxFStepLists& s = block->m_steps;
    visitLists(block, s.m_iNumSteps, s.m_paiStepNumbers, s.m_pasStepNames, s.m_pafStepTimes);
  }
  for (int i = 0; i < m_pParser->GetNumBlocks(kxfdi::kTransformations); i++) {
    auto* block = static_cast<KxFTransformationBlock*>(
        m_pParser->GetBlockByIndex(kxfdi::kTransformations, i));
    if (!visit(block)) return false;
    visitLists(block, block->m_iNumSteps, block->m_paiStepNumbers, block->m_pasStepNames,
               block->m_pafStepTimes);
  }
  (void)stepTypes;
  for (int i = 0; i < m_pParser->GetNumBlocks(kxfdi::kTransformation); i++) {
    auto* block =
        static_cast<KxFPyxantStepRefBlock*>(m_pParser->GetBlockByIndex(kxfdi::kTransformation, i));
    if (!visit(block)) return false;
    if (block->GetLastStepNumber() > last) last = block->GetLastStepNumber();
    if (block->GetNumSteps() > stepCount) {
      stepCount = block->GetNumSteps();
      reference = block;
      // A step block that has more steps than the lists takes over again as reference; the old
      // list is then no longer consulted, since the table loop tests reference first.
      listNames = nullptr;
    }
  }
  if (last <= 0) return false;
  // The table is sized by the highest step number; a damaged number must not size it.
  if (last > KXF_MAX_STATES)
    return SetError(location, KX_ERR_INCONSISTENT_DATA,
                    "Step number %d exceeds the largest number of states (%d)", last,
                    KXF_MAX_STATES);
  m_aStateInfo.RemoveAll();
  // Each step number from 1 to the highest gets a record, including numbers that no block
  // describes, so here record i - 1 stands for step i.
  for (int i = 1; i <= last; i++) {
    KxFStateInfo* record = KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxFStateInfo;
    if (!record || m_aStateInfo.Add(record) < 0) {
      // This record is not in the table, so it is deleted by itself (delete accepts null); the
      // table is then emptied so that no partial one remains.
      delete record;
      m_aStateInfo.RemoveAll();
      return SetAllocError(location);
    }
    // New records start all zero, as the table always did.
    record->m_iRefType = 0;
    record->m_bGroup = false;
    record->m_iParentStateID = 0;
    if (reference) {
      // Looked up by number, not by position, so gaps are possible. If the reference has steps 1
      // and 3, step 2 gets state ID -1, reference value -1 and, through the blank name, "Step :
      // 2".
      const KxFStepRecord* step = reference->GetStepByNumber(i);
      record->m_sStateName = step ? step->m_sName : KxString();
      record->m_fRefValue = step ? step->m_fTime : -1.0f;
      record->m_iStateID = step ? step->m_iState : -1;
    } else {
      // The lists carry no state IDs, so the step number serves as one. With 3 list entries and a
      // highest step of 5, records 4 and 5 get the value -1 and the names "Step : 4" and "Step :
      // 5".
      record->m_iStateID = i;
      const bool known = i <= listCount;
      record->m_sStateName = known && listNames ? listNames[i - 1] : KxString();
      record->m_fRefValue = known && listTimes ? listTimes[i - 1] : -1.0f;
    }
    record->m_iStep = i;
    if (record->m_sStateName.IsBlank()) record->m_sStateName = KxString::Formatted(u"Step : %d", i);
  }
  return true;
}

bool KxDataKxFInterface::ReadStateInfoBlocks()
{
  const KxString location = KX_LOC("KxDataKxFInterface::ReadStateInfoBlocks()");
  const int n = m_pParser->GetNumBlocks(kxfdi::kStateInfo);
  // False without an error simply means that the file has no such blocks; ComputeStepInfo then
  // uses the step blocks.
  if (n == 0) return false;
  m_aStateInfo.RemoveAll();
  for (int b = 0; b < n; b++) {
    auto* block =
        static_cast<KxFPyxantStateInfoBlock*>(m_pParser->GetBlockByIndex(kxfdi::kStateInfo, b));
    if (!block->ReadBlock()) {
      // Records copied from earlier blocks are dropped too, so the fallback starts from an empty
      // table.
      m_aStateInfo.RemoveAll();
      return SetErrorFrom(location, *block, KxString());
    }
    for (int k = 0; k < block->GetNumStateInfos(); k++) {
      const KxFStateInfo* source = block->GetStateInfo(k);
      if (!source) continue;
      KxFStateInfo* held = nullptr;
      // State IDs stay unique in the table. A later record with a known ID overwrites the earlier
      // one in place: IDs 1, 2 and then 2 again leave two records, the second with the newer
      // contents. Keeping the position matters because GetStateInfo picks the geometry by
      // position.
      for (int i = 0; i < m_aStateInfo.GetSize() && !held; i++)
        if (m_aStateInfo.GetAt(i)->m_iStateID == source->m_iStateID) held = m_aStateInfo.GetAt(i);
      if (held) {
        *held = *source;
        continue;
      }
      KxFStateInfo* copy =
          KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxFStateInfo(*source);
      if (copy && m_aStateInfo.Add(copy) < 0) delete copy;
    }
  }
  return true;
}

const KxFStateInfo* KxDataKxFInterface::FindStateInfo(int stateID) const
{
  // The first match wins. In a table built from step blocks several records can have the ID -1, so
  // that value does not identify a state.
  for (int i = 0; i < m_aStateInfo.GetSize(); i++)
    if (m_aStateInfo.GetAt(i)->m_iStateID == stateID) return m_aStateInfo.GetAt(i);
  return nullptr;
}

int KxDataKxFInterface::GetGeometryIDOfStepIndex(int stepIndex) const
{
  // Takes a zero-based index. The result is checked against the ID array as well, since the
  // position was found in the step array; -1 means that no geometry applies.
  const int k =
      KxFFindStepIndex(stepIndex, m_aiGeometrySteps.GetData(), m_aiGeometrySteps.GetCount());
  return k >= 0 && k < m_aiGeometryIDs.GetCount() ? m_aiGeometryIDs[k] : -1;
}

int KxDataKxFInterface::GetStepIndexOfState(int stateID) const
{
  const KxFStateInfo* info = FindStateInfo(stateID);
  // Steps count from 1 and indices from 0: a state at step 3 gives 2. An unknown state gives -1,
  // as does a record with step 0.
  return info ? info->m_iStep - 1 : -1;
}

int KxDataKxFInterface::GetNumNumberedStates() const
{
  // Records with step 0 or below are not counted, so this can be less than the table's size.
  // GetGeometryBoundingBox uses the count as the upper limit of its state index.
  int n = 0;
  for (int i = 0; i < m_aStateInfo.GetSize(); i++)
    if (m_aStateInfo.GetAt(i)->m_iStep > 0) n++;
  return n;
}

int KxDataKxFInterface::GetVendorCode()
{
  return m_pParser ? m_pParser->GetVendorCode() : -1;
}

KxString KxDataKxFInterface::GetVendorName()
{
  return m_pParser ? m_pParser->GetVendorName() : KxString();
}

bool KxDataKxFInterface::IsCompressed() const
{
  return m_pParser && m_pParser->GetCompression() != 0;
}

namespace kxfdi {

int NewResultID(KxIntArray& ids)
{
  // Created IDs start at 10000000 and go one above the highest ID already in the list: with 5,
  // 10000000 and 10000003 the result is 10000004. IDs below the start have no influence. The test
  // for INT_MAX keeps the addition from overflowing.
  int id = 10000000;
  for (int i = 0; i < ids.GetCount(); i++)
    if (ids[i] >= id) id = ids[i] == INT_MAX ? INT_MAX : ids[i] + 1;
  // Recorded at once, so that the next call counts on from it.
  ids.Add(id);
  return id;
}

}  // namespace kxfdi

int KxDataKxFInterface::CreateScalarResultID()
{
  return kxfdi::NewResultID(m_aiScalarResultIDs);
}

int KxDataKxFInterface::CreateVectorResultID()
{
  return kxfdi::NewResultID(m_aiVectorResultIDs);
}

bool KxDataKxFInterface::HasPreComputedFeatures()
{
  if (!m_pParser) return false;
  for (int i = 0; i < m_pParser->GetNumBlocks(kxfdi::kInternalString); i++) {
    auto* block =
        static_cast<KxFInternalStringBlock*>(m_pParser->GetBlockByIndex(kxfdi::kInternalString, i));
    // An unreadable string block does not decide the answer: its error is cleared and the search
    // goes on.
    if (!block->ReadBlock()) {
      block->ClearError();
      continue;
    }
    KxString text = block->GetString();
    // Only the first word is compared, and it has to equal the keyword in full, including the
    // percent sign.
    const KxString word = text.GetFirstWord();
    if (word == KxString(u"%CUTPLANE") || word == KxString(u"%ISOSURFACE") ||
        word == KxString(u"%PARTICLETRACE") || word == KxString(u"%CUTSURFACE"))
      return true;
  }
  return false;
}

bool KxDataKxFInterface::GetElementPropertiesBlockIndices(int elementBlockID, KxIntArray& indices)
{
  if (!m_pParser) return true;
  for (int i = 0; i < m_pParser->GetNumBlocks(kxfdi::kElementProperties); i++) {
    auto* block = static_cast<KxFElementPropertiesBlock*>(
        m_pParser->GetBlockByIndex(kxfdi::kElementProperties, i));
    // Adds positions for GetBlockByIndex, not block IDs. The array is not emptied first, and
    // finding nothing still counts as success.
    if (block->GetElementBlockID() == elementBlockID) indices.Add(i);
  }
  return true;
}

bool KxDataKxFInterface::GetNodeBlockBoundingBox(int nodeBlockID, KxBoundingBox& box)
{
  auto* nodes = m_pParser
                    ? static_cast<KxFNodeBlock*>(m_pParser->GetBlock(kxfdi::kNodes, nodeBlockID))
                    : nullptr;
  // On failure the caller's box is left as it was, because the reset comes after the read. A block
  // without nodes succeeds with a freshly reset box.
  if (!nodes || !nodes->ReadBlock()) return false;
  box.Reset();
  for (int i = 0; i < nodes->GetNodes().GetCount(); i++) box.Add(nodes->GetNodes()[i]);
  return true;
}

bool KxDataKxFInterface::GetGeometryBoundingBox(int stateID, KxBoundingBox& box)
{
  const KxString location = KX_LOC("KxDataKxFInterface::GetGeometryBoundingBox");
  // State ID -1 asks for the first state. Other IDs go through the table: a state at step 3
  // becomes index 2, while an unknown ID becomes -1 and is refused below.
  int stateIndex = 0;
  if (stateID != -1) {
    const KxFStateInfo* info = FindStateInfo(stateID);
    stateIndex = info ? info->m_iStep - 1 : -1;
  }
  // This range check also stops a call made while the state table is empty, before the parser is
  // used.
  if (stateIndex < 0 || stateIndex >= GetNumNumberedStates())
    return SetError(location, KX_ERR_KXF,
                    "Could not find Pyxant Geometry Block (*PYXANTGEOMETRY) with id = %d", stateID);
  auto* geometry = static_cast<KxFPyxantGeometryBlock*>(m_pParser->GetBlock(kxfdi::kGeometry, 1));
  if (!geometry)
    return SetError(location, KX_ERR_KXF,
                    "Pyxant Geometry Block (*PYXANTGEOMETRY) with id = %d not found in KxF file.",
                    1);
  box.Reset();
  const int step = geometry->GetStepIndexForState(stateIndex);
  // No geometry step for this state is not an error: the box stays reset and the call succeeds.
  if (step < 0) return true;
  const int nIFS = geometry->GetNumIFSBlocks(step);
  const int total = nIFS + geometry->GetNumElementBlocks(step);
  // One index runs over both kinds of part, face sets first and element blocks after them, so item
  // is not restarted at 0 for the element blocks.
  for (int item = 0; item < total; item++) {
    int nodeBlockID = -1;
    if (item < nIFS) {
      auto* b = static_cast<KxFIndexedFaceSetBlock*>(
          m_pParser->GetBlock(kxfdi::kIFS, geometry->GetIFSBlockID(stateIndex, item)));
      if (b) nodeBlockID = b->GetNodeBlockID();
    } else {
      auto* b = static_cast<KxFElementBlock*>(
          m_pParser->GetBlock(kxfdi::kElements, geometry->GetElementBlockID(stateIndex, item)));
      if (b) nodeBlockID = b->m_iNodeBlockID;
    }
    KxBoundingBox part;
    // The box covers every node of the node block, including nodes the part does not use, so it
    // can be larger than the part. A part whose block or nodes cannot be had is left out without
    // failing the call.
    if (nodeBlockID >= 0 && GetNodeBlockBoundingBox(nodeBlockID, part)) box.Add(part);
  }
  return true;
}

// ------------------------------------------------------------------ metadata

bool KxDataKxFInterface::GetMetaData(KxDatabaseMetaData* metaData, KxProgress*)
{
  // Without output or geometry there is nothing to do, and that counts as success; the metadata is
  // not written.
  if (!metaData || !HasGeometry()) return true;
  KxDatabaseMetaData& m = *metaData;
  // Evaluated from left to right and stopped at the first failure. GetResultSectionInfo has to
  // stay behind the scalar and vector calls, because it collects the section IDs those two store
  // in their infos. Lists filled before a failure keep their contents.
  if (!GetGeometryInfo(m.m_apFEMGeometryInfo) || !GetScalarResultInfo(m.m_apScalarInfo) ||
      !GetVectorResultInfo(m) || !GetDisplacementInfo(m.m_apDisplacementInfo) ||
      !GetElementResultInfo(m.m_apElementResultInfo) ||
      !GetVisibilityResultInfo(m.m_apVisibilityResultInfo) ||
      !GetTransformationInfo(m.m_apTransformationInfo) || !GetStateInfo(m.m_apStateInfo) ||
      !GetResultSectionInfo(m.m_apResultSectionInfo, m.m_apScalarInfo, m.m_apVectorInfo) ||
      !GetSetInfo(m.m_apSetInfo))
    return false;
  KxDataFEMModelInfo* model = kxfdi::AppendInfo<KxDataFEMModelInfo>(m.m_apFEMModelInfo);
  if (!model) return SetAllocError(KX_LOC("KxDataKxFInterface::GetMetaData"));
  // GetStateInfo gives each state the model ID 1, so the two must change together.
  model->m_iID = 1;
  model->m_sName = KxString();
  model->m_bReadFromInterface = true;
  m.m_analysisType = 4;
  m.m_sOccurrenceHeading = KxString(u"Step");
  m.m_bPreComputedFeatures = HasPreComputedFeatures() ? 1 : 0;
  if (m_pParser->IsASCII()) {
    m.m_sAnalysisDescription = KxString(u"KxF ASCII file");
  } else {
    m.m_sAnalysisDescription =
        KxString(m_pParser->IsExpressFile() ? u"KxF Express file (binary)" : u"KxF Binary file");
    if (m_pParser->GetCompression() != 0) m.m_sAnalysisDescription += KxString(u" [Compressed]");
  }
  // The first state alone decides, without regard to case: a name such as "Time 0.5" switches the
  // heading from Step to Time.
  if (m.m_apStateInfo.GetSize() > 0 && m.m_apStateInfo.GetAt(0) &&
      m.m_apStateInfo.GetAt(0)->m_sName.ContainsNoCase(KxString(u"time"))) {
    m.m_analysisType = 1;
    m.m_sOccurrenceHeading = KxString(u"Time");
  }
  return true;
}

bool KxDataKxFInterface::GetGeometryInfo(KxDataFEMGeometryInfoINPArray& infos)
{
  const KxString location = KX_LOC("KxDataKxFInterface::GetGeometryInfo()");
  auto* geometry = static_cast<KxFPyxantGeometryBlock*>(m_pParser->GetBlock(kxfdi::kGeometry, 1));
  if (!geometry) return SetError(location, KX_ERR_KXF_NO_GEOMETRY_BLOCK, KxString());
  if (!geometry->ReadBlock()) return SetErrorFrom(location, *geometry, KxString());
  infos.RemoveAll();
  for (int j = 0; j < geometry->GetNumSteps(); j++) {
    auto* info = kxfdi::AppendInfo<KxDataFEMGeometryInfo>(infos);
    if (!info) return SetAllocError(location);
    const KxFGeometryStep* step = geometry->GetGeometryStep(j);
    // A negative ID means none was given, and the position counted from 1 is used: the third step
    // gets ID 3. The part IDs below follow the same rule.
    const int geometryID = step->m_iGeometryID < 0 ? j + 1 : step->m_iGeometryID;
    if (!info->m_aiIDs.Add(geometryID)) return SetAllocError(location);
    info->m_sName = geometry->GetName();
    // Face sets and element blocks are numbered as one run of items, so 2 face sets and 3 element
    // blocks give items 0 to 4.
    const int parts = geometry->GetNumIFSBlocks(j) + geometry->GetNumElementBlocks(j);
    for (int i = 0; i < parts; i++) {
      auto* part = kxfdi::AppendInfo<KxDataFEMPartInfo>(info->m_apPartInfo);
      if (!part) return SetAllocError(location);
      const int id = geometry->GetItemPartID(i, j);
      part->m_iID = id < 0 ? i + 1 : id;
      KxString name;
      geometry->GetItemName(name, i, j);
      part->m_sName = name.IsBlank() ? KxString::Formatted(u"Part %d", part->m_iID) : name;
      // A colour stored with the part's block becomes its front material colour.
      KxVector color;
      // Attributes are made only for a part that has a colour of its own; other parts get none.
      if (geometry->GetItemColor(&color, i, j)) {
        KxFrameSetPartAttributes* attributes =
            KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxFrameSetPartAttributes;
        if (!attributes) return SetAllocError(location);
        part->SetPartAttributes(attributes);
        attributes->SetPartIDs(part->m_iID, geometryID);
        const float rgb[3] = {color.x, color.y, color.z};
        attributes->SetMaterialColor(KX_PC_PA_AMBIENT_FRONT, rgb);
        attributes->SetMaterialColor(KX_PC_PA_DIFFUSE_FRONT, rgb);
      }
    }
  }
  return true;
}

namespace kxfdi {

// The data model's mapping of the first per-step mapping a result block family uses.
int InfoMapping(KxFPyxantStepRefBlock& block)
{
  // The order is one of preference: a block with both per-node and per-element results is reported
  // as 1, per node. The second number of each pair is the data model's code, and 99 means none of
  // the five was found.
  const int order[5][2] = {{KXF_PER_NODE, 1},
                           {KXF_PER_ELEMENT, 2},
                           {KXF_PER_ELEMENT_NODE, 3},
                           {KXF_PER_ELEMENT_FACE, 4},
                           {KXF_PER_ELEMENT_FACE_NODE, 5}};
  for (const auto& m : order)
    if (block.HasResultWithMapping(m[0], -1)) return m[1];
  return 99;
}

}  // namespace kxfdi

namespace kxfdi {

// The scalar and vector lists alike.
bool StepResultInfos(KxDataKxFInterface& self, KxFParser& parser, int type, int resultType,
                     KxDataResultInfoINPArray& infos, KxIntArray& ids, const KxString& location)
{
  // Blocks with the same result ID become one info, which takes its name and mapping from the
  // first of them and a section ID from each. Two blocks of result 4 with sections 1 and 2 give
  // one info listing both. Unlike the displacement fallback, one unreadable block fails the whole
  // list.
  infos.RemoveAll();
  for (int b = 0; b < parser.GetNumBlocks(type); b++) {
    auto* block = static_cast<KxFPyxantStepRefBlock*>(parser.GetBlockByIndex(type, b));
    if (!block->ReadBlock()) return self.SetErrorFrom(location, *block, KxString());
    const int id = block->GetResultID();
    KxDataResultInfo* info = nullptr;
    for (int i = 0; i < infos.GetSize() && !info; i++)
      if (infos.GetAt(i)->m_iID == id) info = infos.GetAt(i);
    if (!info) {
      info = NewResultInfo(infos, id, NameOr(block->GetName(), block->m_sDescription), resultType,
                           InfoMapping(*block));
      if (!info) return self.SetAllocError(location);
      // NewResultID reads this list to keep created IDs above those of the file. It looks only for
      // the highest value, so entries added again by a second call do no harm.
      ids.Add(id);
    }
    // A negative section ID means that the block belongs to no section.
    if (block->GetSectionID() >= 0) info->m_aiResultSectionIDs.Add(block->GetSectionID());
  }
  return true;
}

}  // namespace kxfdi

bool KxDataKxFInterface::GetScalarResultInfo(KxDataResultInfoINPArray& infos)
{
  return kxfdi::StepResultInfos(*this, *m_pParser, kxfdi::kScalar, 0, infos, m_aiScalarResultIDs,
                                KX_LOC("KxDataKxFInterface::GetScalarResultInfo()"));
}

bool KxDataKxFInterface::GetVectorResultInfo(KxDatabaseMetaData& metaData)
{
  return kxfdi::StepResultInfos(*this, *m_pParser, kxfdi::kVector, 1, metaData.m_apVectorInfo,
                                m_aiVectorResultIDs,
                                KX_LOC("KxDataKxFInterface::GetVectorResultInfo()"));
}

bool KxDataKxFInterface::GetDisplacementInfo(KxDataResultInfoINPArray& infos)
{
  const KxString location = KX_LOC("KxDataKxFInterface::GetDisplacementInfo()");
  infos.RemoveAll();
  const int n = m_pParser->GetNumBlocks(kxfdi::kDisplacement);
  for (int b = 0; b < n; b++) {
    auto* block =
        static_cast<KxFPyxantStepRefBlock*>(m_pParser->GetBlockByIndex(kxfdi::kDisplacement, b));
    KxDataResultInfo* info = kxfdi::NewResultInfo(
        infos, block->GetResultID(), kxfdi::NameOr(block->GetName(), block->m_sDescription), 2, 1);
    if (!info) return SetAllocError(location);
    // Only real displacement blocks bring a scale factor and are marked to load by default; vector
    // results standing in below get neither setting.
    info->m_fDefaultScaleFactor = block->GetScaleFactor();
    info->m_bLoadDefault = true;
  }
  if (n > 0) return true;
  // Without displacement blocks the per-node vector results serve as displacements,
  // under the result ID a vector request finds them by.
  for (int b = 0; b < m_pParser->GetNumBlocks(kxfdi::kVector); b++) {
    auto* block =
        static_cast<KxFPyxantStepRefBlock*>(m_pParser->GetBlockByIndex(kxfdi::kVector, b));
    // The vectors are only a substitute here, so an unreadable one is skipped instead of failing
    // the request.
    if (!block->ReadBlock()) {
      block->ClearError();
      continue;
    }
    if (!block->HasResultWithMapping(KXF_PER_NODE, -1)) continue;
    if (!kxfdi::NewResultInfo(infos, block->GetResultID(),
                              kxfdi::NameOr(block->GetName(), block->m_sDescription), 2, 1))
      return SetAllocError(location);
  }
  return true;
}

bool KxDataKxFInterface::GetVisibilityResultInfo(KxDataResultInfoINPArray& infos)
{
  const KxString location = KX_LOC("KxDataKxFInterface::GetVisibilityResultInfo()");
  infos.RemoveAll();
  for (int b = 0; b < m_pParser->GetNumBlocks(kxfdi::kVisibility); b++) {
    auto* block =
        static_cast<KxFPyxantVisibilityBlock*>(m_pParser->GetBlockByIndex(kxfdi::kVisibility, b));
    // Visibility blocks are listed under their block ID, one info per block, and with 99, the code
    // for no particular mapping.
    if (!kxfdi::NewResultInfo(infos, block->GetID(),
                              kxfdi::NameOr(block->m_sName, block->m_sDescription), 3, 99))
      return SetAllocError(location);
  }
  return true;
}

bool KxDataKxFInterface::GetElementResultInfo(KxDataResultInfoINPArray& infos)
{
  const KxString location = KX_LOC("KxDataKxFInterface::GetElementResultInfo()");
  infos.RemoveAll();
  for (int b = 0; b < m_pParser->GetNumBlocks(kxfdi::kPositionRef); b++) {
    auto* block = static_cast<KxFPyxantPositionResultBlock*>(
        m_pParser->GetBlockByIndex(kxfdi::kPositionRef, b));
    if (!block->ReadBlock()) return SetErrorFrom(location, *block, KxString());
    // Several blocks can share a result ID; the first supplies the name and the rest are skipped,
    // with no section IDs gathered as for scalars and vectors.
    if (kxfdi::HasID(infos, block->GetResultID())) continue;
    if (!kxfdi::NewResultInfo(infos, block->GetResultID(),
                              kxfdi::NameOr(block->m_sName, block->m_sDescription), 5, 2))
      return SetAllocError(location);
  }
  return true;
}

bool KxDataKxFInterface::GetTransformationInfo(KxDataTransformationInfoINPArray& infos)
{
  const KxString location = KX_LOC("KxDataKxFInterface::GetTransformationInfo()");
  infos.RemoveAll();
  const int n = m_pParser->GetNumBlocks(kxfdi::kTransformation);
  for (int b = 0; b < n; b++) {
    auto* block =
        static_cast<KxFPyxantStepRefBlock*>(m_pParser->GetBlockByIndex(kxfdi::kTransformation, b));
    auto* info = kxfdi::AppendInfo<KxDataTransformationInfo>(infos);
    if (!info) return SetAllocError(location);
    info->m_iID = block->GetResultID();
    info->m_sName = kxfdi::NameOr(block->GetName(), block->m_sDescription);
  }
  // The other kind of transformation block is listed only when there is none of the first kind, so
  // the IDs in one list are either all result IDs or all block IDs.
  if (n > 0) return true;
  for (int b = 0; b < m_pParser->GetNumBlocks(kxfdi::kTransformations); b++) {
    auto* block = static_cast<KxFTransformationBlock*>(
        m_pParser->GetBlockByIndex(kxfdi::kTransformations, b));
    auto* info = kxfdi::AppendInfo<KxDataTransformationInfo>(infos);
    if (!info) return SetAllocError(location);
    info->m_iID = block->GetID();
    info->m_sName = block->m_sName;
  }
  return true;
}

bool KxDataKxFInterface::GetStateInfo(KxDataStateInfoINPArray& infos)
{
  const KxString location = KX_LOC("KxDataKxFInterface::GetStateInfo()");
  infos.RemoveAll();
  for (int k = 0; k < m_aStateInfo.GetSize(); k++) {
    const KxFStateInfo& record = *m_aStateInfo.GetAt(k);
    auto* info = kxfdi::AppendInfo<KxDataStateInfo>(infos);
    if (!info) return SetAllocError(location);
    // The infos come out in the order of the state table, which matters to GetMetaData, as it
    // reads the first state's name to choose the heading.
    info->m_iID = record.m_iStateID;
    info->m_sName = record.m_sStateName;
    info->m_fReferenceValue = record.m_fRefValue;
    info->m_refType = record.m_iRefType;
    info->m_bGroup = record.m_bGroup;
    info->m_iParentID = record.m_iParentStateID;
    info->m_aiModelIDs.Add(1);
    // By the record's position, not its step.
    info->m_aiGeometryIDs.Add(GetGeometryIDOfStepIndex(k));
  }
  return true;
}

bool KxDataKxFInterface::GetResultSectionInfo(KxDataResultSectionInfoINPArray& sections,
                                              const KxDataResultInfoINPArray& scalars,
                                              const KxDataResultInfoINPArray& vectors)
{
  const KxString location = KX_LOC("KxDataKxFInterface::GetResultSectionInfo()");
  for (const KxDataResultInfoINPArray* list : {&scalars, &vectors}) {
    for (int i = 0; i < list->GetSize(); i++) {
      const KxIntArray& ids = list->GetAt(i)->m_aiResultSectionIDs;
      for (int k = 0; k < ids.GetCount(); k++) {
        // Lists each section once, in order of first appearance with the scalars first: scalar
        // sections 1 and 2 and vector sections 2 and 3 give 1, 2, 3. The file's sections have no
        // names here, so one is made from the ID.
        if (ids[k] < 0 || kxfdi::HasID(sections, ids[k])) continue;
        auto* info = kxfdi::AppendInfo<KxDataResultSectionInfo>(sections);
        if (!info) return SetAllocError(location);
        info->m_iID = ids[k];
        info->m_sName = KxString::Formatted(u"Section %d", ids[k]);
      }
    }
  }
  return true;
}

bool KxDataKxFInterface::GetSetInfo(KxDataSetInfoINPArray& infos)
{
  const KxString location = KX_LOC("KxDataKxFInterface::GetSetInfo()");
  // The geometry block is a precondition only: it must exist and be readable, but nothing from it
  // enters the set infos.
  auto* geometry = static_cast<KxFPyxantGeometryBlock*>(m_pParser->GetBlock(kxfdi::kGeometry, 1));
  if (!geometry) return SetError(location, KX_ERR_KXF_NO_GEOMETRY_BLOCK, KxString());
  if (!geometry->ReadBlock()) return SetErrorFrom(location, *geometry, KxString());
  infos.RemoveAll();
  for (int b = 0; b < m_pParser->GetNumBlocks(kxfdi::kSet); b++) {
    auto* block = static_cast<KxFSetBlock*>(m_pParser->GetBlockByIndex(kxfdi::kSet, b));
    auto* info = kxfdi::AppendInfo<KxDataSetInfo>(infos);
    if (!info) return SetAllocError(location);
    info->m_iID = block->GetSetID();
    info->m_sName = block->GetName();
    info->m_type = block->GetItemType();
    info->m_iNumItems = block->GetNumItems();
  }
  return true;
}
