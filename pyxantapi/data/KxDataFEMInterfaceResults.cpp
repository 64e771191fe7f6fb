// Results through the FEM interface: one reader call per request serves all parts; each
// part takes its items from the group-wide value block of its element or node group and
// derives the requested quantity (a component, the magnitude, von Mises, a principal
// value or direction) item by item.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include "KxDataFEMGeometry.h"
#include "KxDataFEMInterface.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxDataTensorResult.h"
#include "KxElementType.h"
#include "KxFEMReader.h"
#include "KxFRRecords.h"
#include "KxMath.h"
#include "KxNodes.h"
#include "KxProgress.h"
#include "KxTensor.h"

// The guard the getters share: the file must be open and the reader, its information and its
// metadata present, because the getters then call m_pFEMReader without testing it again.
bool KxDataFEMInterface::IsReady() const
{
  return IsOpen() && m_pFEMReader && m_pReaderInfo && m_pReaderMetaData;
}

// Searches the metadata from the front and passes over null entries. The pointer leads into that
// list, so the caller must not free it; null covers absent metadata as well as an unknown ID.
const KxFRResult* KxDataFEMInterface::FindReaderResult(int readerID) const
{
  if (!m_pReaderMetaData) return nullptr;
  const KxFRList<KxFRResult>& results = m_pReaderMetaData->m_apResults;
  for (int i = 0; i < results.GetSize(); i++)
    if (results.GetAt(i) && results.GetAt(i)->m_iID == readerID) return results.GetAt(i);
  return nullptr;
}

namespace kxfemresults {

// The tensor of an item (e floats: xx, yy, xy or the six of a symmetric tensor) whose
// shears are engineering strains: scratch, with those shears halved (an undefined one kept
// as it is); the item itself otherwise.
const float* TensorShears(const float* v, int e, bool engineering, float* scratch)
{
  // The result may alias the input, so it must not be kept beyond the life of v and scratch, which
  // needs room for e floats. With six floats the shears sit at 3 to 5, with three at index 2: {10,
  // 5, 2, 4, 0, 6} becomes {10, 5, 2, 2, 0, 3}.
  if (!engineering || (e != 3 && e != 6)) return v;
  for (int k = 0; k < e; k++) {
    const bool shear = e == 6 ? k >= 3 : k == 2;
    // Half of an undefined marker could fall under the limit and then count as a real value.
    scratch[k] = shear && v[k] <= KX_FLOAT_UNDEFINED_LIMIT ? 0.5f * v[k] : v[k];
  }
  return scratch;
}

}  // namespace kxfemresults

// Asks for sub-kind 2 together with one of the tensor kinds, 4 or 5. The shears are halved only
// where a tensor is evaluated or handed out whole; a single stored component stays as the reader
// gave it.
bool KxDataFEMInterface::HasEngineeringShears(const KxFRResult& result)
{
  return result.m_iSubKind == 2 && (result.m_iKind == 4 || result.m_iKind == 5);
}

// Numbers the quantities of an item in one sequence: first the e stored floats, then the derived
// ones. For kind 4 with six floats, d 0 to 5 are stored values, 6 is von Mises and 7 to 9 are
// principal values; kind 5 has no von Mises, so 6 to 8 are the principal values. An index with no
// meaning for the kind or size gives the undefined value.
float KxDataFEMInterface::GetComponentValue(const float* v, int e, int d, int kind,
                                            bool engineering)
{
  if (!v || d < 0) return KX_FLOAT_UNDEFINED;
  // Taken before the shears are touched, so a stored shear is returned as it came. It also serves
  // blocks cut down to one component, where e is 1 and d is 0.
  if (d < e) return v[d];
  float scratch[6];
  if (kind == 4 || kind == 5) v = kxfemresults::TensorShears(v, e, engineering, scratch);
  // Any index past the stored floats of a vector kind means the magnitude of the first three, even
  // when the item holds six: (3, 4, 0) gives 5. One undefined part makes the magnitude undefined.
  if ((kind == 2 || kind == 3) && e >= 3) {
    for (int k = 0; k < 3; k++)
      if (v[k] > KX_FLOAT_UNDEFINED_LIMIT) return KX_FLOAT_UNDEFINED;
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  }
  if ((kind == 4 || kind == 5) && (e == 3 || e == 6)) {
    if (kind == 4 && d == e) return KxVonMises(v, e);
    // Kind 4 gives up one place to von Mises: with e = 6, d = 8 makes k = 8 - 6 - 1 = 1, while for
    // kind 5 the same d makes k = 2. Three floats allow just k = 0 and 1.
    const int k = kind == 4 ? d - e - 1 : d - e;
    if (k >= 0 && k < (e == 6 ? 3 : 2)) return KxPrincipalValue(v, e, k);
  }
  return KX_FLOAT_UNDEFINED;
}

// Answers how many result items a part has under a mapping, which block of the reader's data holds
// them and where in it each one lies. A null index list means that item i is entry i. Mapping 1
// goes by the node group, 2 to 5 by the element group; the list stays owned by the nodes or
// elements. True does not promise a usable block index, so PartBlock checks its range.
bool KxDataFEMInterface::GetPartItems(const KxDataFEMPart& part, int mapping, const int** indices,
                                      int* count, int* block)
{
  *indices = nullptr;
  *count = 0;
  *block = -1;
  if (mapping == 1) {
    const KxNodes* nodes = part.GetNodes();
    if (!nodes) return false;
    *count = nodes->GetNumNodes();
    const KxIntArray* sources = nodes->GetSourceIndexArray();
    if (sources && sources->GetCount() >= *count) *indices = sources->GetData();
    *block = part.GetSource().nodeGroup;
    return true;
  }
  const KxDataFEMElements* elements = part.GetElements();
  if (!elements || mapping < 2 || mapping > 5) return false;
  *block = part.GetSource().elementGroup;
  // Only this subclass carries the lists for mappings 3 to 5. Elements of another class still get
  // a count and are paired with the block in order.
  const KxDataFEMInterfaceElements* own = dynamic_cast<const KxDataFEMInterfaceElements*>(elements);
  const KxIntArray* array = nullptr;
  switch (mapping) {
    case 2:
      *count = elements->GetNumElements();
      array = elements->GetSourceIndices();
      break;
    case 3:
      *count = elements->GetConnectivity().GetCount();
      array = own ? own->GetElementNodeIndices() : nullptr;
      break;
    case 4:
      *count = elements->GetNumElementSurfaces(-1);
      array = own ? own->GetElementFaceIndices() : nullptr;
      break;
    default:
      // With a list, its own length is the count. Without one the surface nodes are added up
      // element by element, and an element whose type lies outside the table adds nothing.
      array = own ? own->GetElementFaceNodeIndices() : nullptr;
      if (array) {
        *count = array->GetCount();
      } else {
        int n = 0;
        for (int e = 0; e < elements->GetNumElements(); e++)
          if (elements->GetElementType(e) >= 0 &&
              elements->GetElementType(e) < KX_ELEMENT_TYPE_COUNT)
            n += KxElementTypeGetNumSurfaceNodes(elements->GetElementType(e));
        *count = n;
      }
      break;
  }
  // An index list shorter than the items cannot be trusted: the items are taken in order.
  if (array && array->GetCount() >= *count) *indices = array->GetData();
  return true;
}

namespace kxfemresults {

// The value block of a part for a mapping (null when the part has no items for it or its
// group has no block), with the part's item index list and item count.
template <class Data>
auto PartBlock(const Data& data, const KxDataFEMPart* part, int mapping, const int** indices,
               int* count) -> decltype(data.GetBlock(0))
{
  // Serves result and visibility data alike, as both offer GetBlock and GetNumBlocks. For a null
  // part the two outputs stay unset, so a caller must test the returned block before it reads
  // count or indices; the getters order their conditions that way.
  int block = -1;
  if (!part || !KxDataFEMInterface::GetPartItems(*part, mapping, indices, count, &block))
    return nullptr;
  return block >= 0 && block < data.GetNumBlocks() ? data.GetBlock(block) : nullptr;
}

// One reader call for a result request: the request in reader IDs, progress 10 % and the
// call narrowed to 10..70 %.
template <class Read>
bool ReadResult(const KxFEMResultSpec& spec, const KxFRResult& result, KxProgress* progress,
                Read read, int component = -1)
{
  KxFRResultSpec request;
  request.m_iStateID = spec.GetStateID();
  request.m_iModelID = spec.GetModelID();
  request.m_iResultID = result.m_iID;
  request.m_iSectionID = spec.GetResultSectionID();
  request.m_iComponent = component;
  KxProgressSetPercent(progress, 10);
  KxProgressRange saved;
  KxProgressBeginSubRange(progress, saved, 10, 70);
  // The outcome is held until the progress range is restored, so a failed read does not leave the
  // progress narrowed.
  const bool done = read(request);
  KxProgressEndSubRange(progress, saved);
  return done;
}

// The common frame of the getters: readiness, the reader request and the reader result.
struct Request {
  KxFRResultSpec reader;
  const KxFRResult* result = nullptr;
  int metaID = -1;
};

// Scalar values of a part: one per item, FLT_MAX where the item has no block entry.
KxFloatArray* ScalarValues(const int* indices, int count, const KxFRResultBlock& block, int d,
                           int kind, bool engineering)
{
  // Null stands for no items as well as for a failed allocation; GetScalar rules out the first
  // beforehand, so it can read null as out of memory.
  if (count <= 0) return nullptr;
  KxFloatArray* values = new (std::nothrow) KxFloatArray;
  if (!values || !values->Alloc(count, -1, true)) {
    delete values;
    return nullptr;
  }
  const int e = block.m_iFloatsPerItem;
  const float* data = block.GetValues();
  // An index outside the block yields an undefined value instead of a read past the data. The
  // offset is formed in size_t: item 400,000,000 of six floats starts at 2,400,000,000, beyond a
  // 32-bit int.
  for (int i = 0; i < count; i++) {
    const int f = indices ? indices[i] : i;
    (*values)[i] = data && f >= 0 && f < block.m_iNumItems
                       ? KxDataFEMInterface::GetComponentValue(data + size_t(f) * size_t(e), e, d,
                                                               kind, engineering)
                       : KX_FLOAT_UNDEFINED;
  }
  return values;
}

KxVectorArray* VectorValues(const int* indices, int count, const KxFRResultBlock& block,
                            int component, int kind, bool engineering)
{
  if (count <= 0 || block.m_iNumItems <= 0) return nullptr;
  KxVectorArray* vectors = new (std::nothrow) KxVectorArray;
  if (!vectors || !vectors->Alloc(count, -1, true)) {
    delete vectors;
    return nullptr;
  }
  const int e = block.m_iFloatsPerItem;
  const float* data = block.GetValues();
  // Principal directions: which one this metadata result is.
  int p = component - (e == 6 ? 10 : 6) + (kind == 5 ? 1 : 0);
  for (int i = 0; i < count; i++) {
    KxVector v = KxUndefinedVector();
    const int f = indices ? indices[i] : i;
    if (data && f >= 0 && f < block.m_iNumItems) {
      const float* item = data + size_t(f) * size_t(e);
      if (kind == 4 || kind == 5) {
        // p is the direction counted from 0. With six floats kind 4 has ten earlier quantities
        // (six stored, von Mises, three principal values), so component 11 gives p = 11 - 10 = 1;
        // kind 5 lacks von Mises, and component 10 gives p = 10 - 10 + 1 = 1.
        if ((e == 3 || e == 6) && p >= 0 && p < 3) {
          KxVector values, directions[3];
          float scratch[6];
          // The shears must be halved before the decomposition: an engineering shear is twice the
          // tensor component and would turn the axes as well as change the values.
          KxPrincipalValues(TensorShears(item, e, engineering, scratch), e, 0, &values, directions);
          const float value = p == 0 ? values.x : (p == 1 ? values.y : values.z);
          // The direction is scaled by its principal value: -3 turns directions[p] round and
          // stretches it threefold, and 0 gives a zero vector. An undefined values.x rejects the
          // item whichever p is asked.
          if (values.x <= KX_FLOAT_UNDEFINED_LIMIT && value <= KX_FLOAT_UNDEFINED_LIMIT)
            v = directions[p] * value;
        }
      } else if (e >= 3) {
        v = KxVector(item[0], item[1], item[2]);
      }
    }
    (*vectors)[i] = v;
  }
  return vectors;
}

}  // namespace kxfemresults

// Expands to a complete statement with a return in it, so it stands without a semicolon and suits
// members that return what SetError gives. The second argument must be a string literal, as it is
// joined to the literals around it.
#define KX_FEM_RESULT_READY(function, what)                 \
  if (!IsReady())                                           \
    return SetError(KX_LOC(function), KX_ERR_FEM_INTERFACE, \
                    "Cannot get " what " result, interface not initialized");

// Reads once, then for each part transforms its block if a transform is active, derives one float
// per item and stores the array in the part's record. Parts without items or block are skipped. On
// failure the result may already hold some finished parts.
bool KxDataFEMInterface::GetScalar(const KxFEMResultSpec& spec, KxDataScalarResult* result,
                                   KxProgress* progress)
{
  const char* function = "KxDataFEMInterface::GetScalar()";
  KX_FEM_RESULT_READY(function, "scalar")
  const int id = spec.GetResultID();
  const KxFRResult* readerResult = FindReaderResult(GetResultFEMReaderID(id));
  KxDataFEMGeometry* geometry = spec.GetGeometry();
  if (!result || !geometry || !readerResult || m_aiResultValueKinds[id] != 1)
    return SetError(KX_LOC(function), KX_ERR_NO_SCALAR_RESULT, "Illegal scalar result ID: %d", id);
  const int mapping = readerResult->m_iMapping;
  const int kind = readerResult->m_iKind;
  const int components = readerResult->m_iNumComponents;
  const int d = GetComponentIndex(id);
  const KxResultTransform* transform = GetResultTransform();
  // Six components count as a tensor for kinds 4 and 5 and as a vector for other kinds; three
  // count as a vector just for kinds 2 and 3.
  const bool tensors = components == 6 && (kind == 4 || kind == 5);
  const bool vectors =
      !tensors && (components == 6 || (components == 3 && (kind == 2 || kind == 3)));
  const bool transformed = transform->IsActive() && (tensors || vectors);
  const bool engineering = HasEngineeringShears(*readerResult);
  // A stored component taken as it stands needs only that component of each item from the
  // reader; a transformed one, a magnitude or a derived value needs them all.
  const int single = !transformed && d >= 0 && d < components ? d : -1;
  KxFRResultData data;
  // With six stored components, d = 2 without a transform asks for component 2 alone; d = 6, or
  // any d under a transform, asks for whole items, since a transformed component can depend on all
  // the others.
  const bool read = kxfemresults::ReadResult(
      spec, *readerResult, progress,
      [&](const KxFRResultSpec& r) { return m_pFEMReader->GetResults(r, data, progress); }, single);
  KxProgressRange saved;
  if (!read) return SetErrorFrom(KX_LOC(function), *m_pFEMReader, "");
  KxProgressSetPercent(progress, 70);
  const int numParts = geometry->GetNumParts();
  if (!result->SetNumPartResults(numParts)) return SetAllocError(KX_LOC(function));

  // A block value that several parts share (a node on a part border) is transformed once.
  std::map<const KxFRResultBlock*, std::vector<unsigned char>> done;

  KxProgressBeginSubRange(progress, saved, 70, 100);
  for (int j = 0; j < numParts; j++) {
    KxProgressSetStep(progress, j, numParts);
    const KxDataFEMPart* part = geometry->GetPart(j);
    const int* indices;
    int count;
    auto* found = kxfemresults::PartBlock(data, part, mapping, &indices, &count);
    if (!found || count <= 0) continue;
    KxFRResultBlock& block = *found;
    if (transformed) {
      // The marks live as long as the part loop. A later part on the same block gets the same
      // bytes, which tell the transform what is already converted; otherwise shared entries would
      // be transformed twice. The map does not move its elements, so the reference holds.
      std::vector<unsigned char>& marks = done[found];
      if (marks.empty() && block.m_iNumItems > 0) marks.assign(size_t(block.m_iNumItems), 0);
      KxResultValueBlock values;
      values.part = part;
      values.indices = indices;
      values.numItems = count;
      values.mapping = mapping;
      values.stride = block.m_iFloatsPerItem;
      // The transform gets the reader's block itself, which ScalarValues reads afterwards, so the
      // two steps cannot change places.
      values.values = block.GetValues();
      values.numValues = block.m_iNumItems;
      values.done = marks.empty() ? nullptr : marks.data();
      values.engineeringShears = engineering;
      if (tensors ? !transform->TransformTensors(values) : !transform->TransformVectors(values)) {
        // Each early return in this loop first closes the 70 to 100 % range, or the caller's
        // progress would stay confined to it.
        KxProgressEndSubRange(progress, saved);
        return SetError(
            KX_LOC(function), KX_ERR_NO_SCALAR_RESULT,
            tensors ? "Error transforming tensor result" : "Error transforming vector result");
      }
    }
    KxDataPartScalarResult* partResult = result->GetPartResult(j);
    if (!partResult) {
      partResult = new (std::nothrow) KxDataPartScalarResult;
      if (!partResult) {
        KxProgressEndSubRange(progress, saved);
        return SetAllocError(KX_LOC(function));
      }
      result->SetPartResult(j, partResult);
    }
    partResult->SetResultMapping(mapping >= 1 && mapping <= 5 ? mapping : 99);
    // A block of the one component asked holds it as each item's only value.
    const int at = block.m_iComponent < 0 ? d : (block.m_iComponent == d ? 0 : -1);
    // at is -1 when the block holds a component other than the one asked; the items then become
    // undefined instead of carrying the wrong numbers.
    KxFloatArray* values = kxfemresults::ScalarValues(indices, count, block, at, kind, engineering);
    if (!values) {
      KxProgressEndSubRange(progress, saved);
      return SetAllocError(KX_LOC(function));
    }
    partResult->SetValues(values);
  }
  KxProgressEndSubRange(progress, saved);
  KxProgressSetPercent(progress, 100);
  return true;
}

// Serves plain vectors and principal directions. The component index matters only for the tensor
// kinds, where VectorValues turns it into a direction number, and whole items are read because a
// direction needs the full tensor.
bool KxDataFEMInterface::GetVector(const KxFEMResultSpec& spec, KxDataVectorResult* result,
                                   KxProgress* progress)
{
  const char* function = "KxDataFEMInterface::GetVector()";
  KX_FEM_RESULT_READY(function, "vector")
  const int id = spec.GetResultID();
  const KxFRResult* readerResult = FindReaderResult(GetResultFEMReaderID(id));
  KxDataFEMGeometry* geometry = spec.GetGeometry();
  if (!result || !geometry || !readerResult || m_aiResultValueKinds[id] != 3)
    return SetError(KX_LOC(function), KX_ERR_NO_VECTOR_RESULT, "Illegal vector result ID: %d", id);
  KxFRResultData data;
  const bool read = kxfemresults::ReadResult(
      spec, *readerResult, progress,
      [&](const KxFRResultSpec& r) { return m_pFEMReader->GetResults(r, data, progress); });
  KxProgressRange saved;
  if (!read) return SetErrorFrom(KX_LOC(function), *m_pFEMReader, "");
  KxProgressSetPercent(progress, 70);
  const int numParts = geometry->GetNumParts();
  if (!result->SetNumPartResults(numParts)) return SetAllocError(KX_LOC(function));
  const int mapping = readerResult->m_iMapping;
  const int component = GetComponentIndex(id);
  KxProgressBeginSubRange(progress, saved, 70, 100);
  for (int j = 0; j < numParts; j++) {
    KxProgressSetStep(progress, j, numParts);
    const KxDataFEMPart* part = geometry->GetPart(j);
    const int* indices;
    int count;
    auto* found = kxfemresults::PartBlock(data, part, mapping, &indices, &count);
    if (!found) continue;
    KxDataPartVectorResult* partResult = result->GetPartResult(j);
    if (!partResult) {
      partResult = new (std::nothrow) KxDataPartVectorResult;
      if (!partResult) {
        KxProgressEndSubRange(progress, saved);
        return SetAllocError(KX_LOC(function));
      }
      result->SetPartResult(j, partResult);
    }
    partResult->SetResultMapping(mapping >= 1 && mapping <= 5 ? mapping : 99);
    KxVectorArray* vectors =
        kxfemresults::VectorValues(indices, count, *found, component, readerResult->m_iKind,
                                   HasEngineeringShears(*readerResult));
    if (vectors) partResult->SetVectors(vectors);
  }
  KxProgressEndSubRange(progress, saved);
  KxProgressSetPercent(progress, 100);
  return true;
}

// Hands out whole items, e floats each and back to back, so component k of item i is at i * e + k.
// Any reader result is accepted whatever its value kind, and item sizes other than three or six
// pass through unchanged.
bool KxDataFEMInterface::GetTensor(const KxFEMResultSpec& spec, KxDataTensorResult* result,
                                   KxProgress* progress)
{
  const char* function = "KxDataFEMInterface::GetTensor()";
  KX_FEM_RESULT_READY(function, "tensor")
  const int id = spec.GetResultID();
  const KxFRResult* readerResult = FindReaderResult(GetResultFEMReaderID(id));
  KxDataFEMGeometry* geometry = spec.GetGeometry();
  if (!result || !geometry || !readerResult)
    return SetError(KX_LOC(function), KX_ERR_FEM_INTERFACE, "Illegal tensor result ID: %d", id);
  KxFRResultData data;
  const bool read = kxfemresults::ReadResult(
      spec, *readerResult, progress,
      [&](const KxFRResultSpec& r) { return m_pFEMReader->GetResults(r, data, progress); });
  if (!read) return SetErrorFrom(KX_LOC(function), *m_pFEMReader, "");
  const int numParts = geometry->GetNumParts();
  if (!result->SetNumPartResults(numParts)) return SetAllocError(KX_LOC(function));
  const int mapping = readerResult->m_iMapping;
  // A tensor result holds tensor components: engineering shears are halved.
  const bool engineering = HasEngineeringShears(*readerResult);
  for (int j = 0; j < numParts; j++) {
    const KxDataFEMPart* part = geometry->GetPart(j);
    const int* indices;
    int count;
    auto* found = kxfemresults::PartBlock(data, part, mapping, &indices, &count);
    if (!found || count <= 0) continue;
    const KxFRResultBlock& block = *found;
    const int e = block.m_iFloatsPerItem;
    KxFloatArray* values = new (std::nothrow) KxFloatArray;
    if (!values || e <= 0 || !values->Alloc(count * e, -1, true)) {
      delete values;
      return SetAllocError(KX_LOC(function));
    }
    for (int i = 0; i < count; i++) {
      const int f = indices ? indices[i] : i;
      const bool inside = block.GetValues() && f >= 0 && f < block.m_iNumItems;
      for (int k = 0; k < e; k++)
        (*values)[i * e + k] =
            inside ? block.GetValues()[size_t(f) * size_t(e) + size_t(k)] : KX_FLOAT_UNDEFINED;
      // The shears are halved in the copy just made, not in the block, so another part that uses
      // the same entries does not halve them again. A pointer other than item means the halved
      // values stand in scratch and must be copied back.
      float scratch[6];
      float* item = values->GetData() + size_t(i) * size_t(e);
      const float* tensor = kxfemresults::TensorShears(item, e, inside && engineering, scratch);
      if (tensor != item) std::copy(tensor, tensor + e, item);
    }
    KxDataPartTensorResult* partResult = result->GetPartResult(j);
    if (!partResult) {
      partResult = new (std::nothrow) KxDataPartTensorResult;
      if (!partResult) {
        delete values;
        return SetAllocError(KX_LOC(function));
      }
      result->SetPartResult(j, partResult);
    }
    partResult->SetResultMapping(mapping >= 1 && mapping <= 5 ? mapping : 99);
    partResult->SetValues(values);
  }
  KxProgressSetPercent(progress, 100);
  return true;
}

// Builds displaced node positions for each part. A block holds either positions or offsets: with a
// node at x = 10 and an entry of 0.5, an absolute block puts it at 0.5, a relative one at 10.5. A
// part whose block has no entries keeps its undeformed positions.
bool KxDataFEMInterface::GetDisplacement(const KxFEMResultSpec& spec, KxDataDisplacements* result,
                                         KxProgress* progress)
{
  const char* function = "KxDataFEMInterface::GetDisplacement()";
  KX_FEM_RESULT_READY(function, "displacement")
  const int id = spec.GetResultID();
  const KxFRResult* readerResult = FindReaderResult(GetResultFEMReaderID(id));
  KxDataFEMGeometry* geometry = spec.GetGeometry();
  if (!result || !geometry || !readerResult)
    return SetError(KX_LOC(function), KX_ERR_NO_DISPLACEMENT_RESULT,
                    "Illegal displacement result ID: %d", id);
  KxFRDisplacementData data;
  const bool read = kxfemresults::ReadResult(
      spec, *readerResult, progress,
      [&](const KxFRResultSpec& r) { return m_pFEMReader->GetDisplacements(r, data, progress); });
  if (!read) return SetErrorFrom(KX_LOC(function), *m_pFEMReader, "");
  result->SetID(id);
  const int numParts = geometry->GetNumParts();
  if (!result->SetNumParts(numParts)) return SetAllocError(KX_LOC(function));
  for (int j = 0; j < numParts; j++) {
    const KxDataFEMPart* part = geometry->GetPart(j);
    const KxNodes* nodes = part ? part->GetNodes() : nullptr;
    const int blockIndex = part ? part->GetSource().nodeGroup : -1;
    if (!nodes || !nodes->GetCoordinates() || blockIndex < 0 || blockIndex >= data.GetNumBlocks() ||
        !data.GetBlock(blockIndex))
      continue;
    const KxFRDisplacementBlock& block = *data.GetBlock(blockIndex);
    const int n = nodes->GetNumNodes();
    const KxIntArray* sources = nodes->GetSourceIndexArray();
    // One triple is allocated even for a part without nodes, so that null can be read as a failed
    // allocation.
    float* positions = KxArrayAllocate<float>(n > 0 ? 3 * n : 3);
    if (!positions) return SetAllocError(KX_LOC(function));
    // Relative vectors are kept as read: the difference of the positions keeps only the
    // digits a float has beyond the coordinate, and the pick report shows the file's value.
    const bool relative = !block.m_iAbsolute && block.m_iNumItems > 0 && block.GetVectors();
    // Near 1000 neighbouring floats lie about 0.00006 apart, so an offset of 0.0001234 would come
    // back from the positions as roughly 0.000122.
    std::unique_ptr<KxVectorArray> kept;
    if (relative && n > 0) {
      kept.reset(KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxVectorArray);
      if (!kept || !kept->Alloc(n, -1, true)) {
        KxArrayRelease(positions);
        return SetAllocError(KX_LOC(function));
      }
    }
    for (int i = 0; i < n; i++) {
      const KxVector& x = (*nodes->GetCoordinates())[i];
      KxVector p = x;
      if (block.m_iNumItems > 0 && block.GetVectors()) {
        const int f = sources && sources->GetCount() > i ? (*sources)[i] : i;
        if (f >= 0 && f < block.m_iNumItems) {
          const float* v = block.GetVectors() + 3 * size_t(f);
          p = block.m_iAbsolute ? KxVector(v[0], v[1], v[2])
                                : KxVector(x.x + v[0], x.y + v[1], x.z + v[2]);
          if (kept) (*kept)[i] = KxVector(v[0], v[1], v[2]);
        } else {
          // A node whose index lies outside the block gets an undefined position, not its
          // undeformed one, and the kept vectors get the same marker so that both lists agree.
          p = KxUndefinedVector();
          if (kept) (*kept)[i] = p;
        }
      }
      positions[3 * i] = p.x;
      positions[3 * i + 1] = p.y;
      positions[3 * i + 2] = p.z;
    }
    // KxNodes takes over the positions, so the failure branch below releases the buffer itself
    // only when no KxNodes was made.
    KxNodes* displaced = new (std::nothrow) KxNodes(positions, n, nullptr, nullptr);
    KxDataPartDisplacements* partResult = new (std::nothrow) KxDataPartDisplacements;
    if (!displaced || !partResult) {
      if (!displaced) KxArrayRelease(positions);
      KxRefCountClass::Release(displaced);
      KxRefCountClass::Release(partResult);
      return SetAllocError(KX_LOC(function));
    }
    partResult->SetDisplacements(displaced);
    // Null for absolute blocks. KxDataFEMModel::CreateVectorResult() prefers these vectors and
    // subtracts positions when there are none.
    partResult->SetUnscaledDisplacements(kept.release());
    result->SetPartDisplacements(j, partResult);
  }
  KxProgressSetPercent(progress, 100);
  return true;
}

// Copies one flag per item and gives 1 to items the block does not cover. A part whose block is
// missing or empty gets no record from this call.
bool KxDataFEMInterface::GetVisibility(const KxFEMResultSpec& spec, KxDataVisibilityResult* result,
                                       KxProgress* progress)
{
  const char* function = "KxDataFEMInterface::GetVisibility()";
  KX_FEM_RESULT_READY(function, "visibility")
  const int id = spec.GetResultID();
  const KxFRResult* readerResult = FindReaderResult(GetResultFEMReaderID(id));
  KxDataFEMGeometry* geometry = spec.GetGeometry();
  if (!result || !geometry || !readerResult)
    return SetError(KX_LOC(function), KX_ERR_FEM_INTERFACE, "Illegal visibility result ID: %d", id);
  KxFRVisibilityData data;
  const bool read = kxfemresults::ReadResult(
      spec, *readerResult, progress,
      [&](const KxFRResultSpec& r) { return m_pFEMReader->GetVisibility(r, data, progress); });
  if (!read) return SetErrorFrom(KX_LOC(function), *m_pFEMReader, "");
  const int numParts = geometry->GetNumParts();
  if (!result->SetNumParts(numParts)) return SetAllocError(KX_LOC(function));
  const int mapping = readerResult->m_iMapping;
  for (int j = 0; j < numParts; j++) {
    const KxDataFEMPart* part = geometry->GetPart(j);
    const int* indices;
    int count;
    auto* found = kxfemresults::PartBlock(data, part, mapping, &indices, &count);
    if (!found || count <= 0) continue;
    const KxFRVisibilityBlock& block = *found;
    if (block.m_iNumItems <= 0) continue;
    KxUbyteArray* flags = new (std::nothrow) KxUbyteArray;
    if (!flags || !flags->Alloc(count, -1, true)) {
      delete flags;
      return SetAllocError(KX_LOC(function));
    }
    for (int i = 0; i < count; i++) {
      const int f = indices ? indices[i] : i;
      (*flags)[i] = block.GetFlags() && f >= 0 && f < block.m_iNumItems ? block.GetFlags()[f] : 1;
    }
    KxDataPartVisibilityResult* partResult = new (std::nothrow) KxDataPartVisibilityResult;
    if (!partResult) {
      delete flags;
      return SetAllocError(KX_LOC(function));
    }
    partResult->SetVisibility(flags);
    result->SetPartResult(j, partResult);
  }
  result->SetID(id);
  KxProgressSetPercent(progress, 100);
  return true;
}

// Takes one matrix per element group and lays them out by part: a part of element group 2 gets
// matrices[2], and parts of one group get the same matrix. The 10 to 70 % range stays open until
// the end here, so each exit after it is opened has to close it.
bool KxDataFEMInterface::GetTransformations(const KxFEMResultSpec& spec,
                                            KxDataTransformations* result, KxProgress* progress)
{
  const char* function = "KxDataFEMInterface::GetTransformations()";
  if (!IsReady()) return SetError(KX_LOC(function), KX_ERR_FEM_INTERFACE, "");
  const int id = spec.GetResultID();
  const KxFRResult* readerResult = FindReaderResult(GetResultFEMReaderID(id));
  if (!result || !readerResult)
    return SetError(KX_LOC(function), KX_ERR_FEM_INTERFACE, "Illegal transformation ID: %d", id);
  KxFRResultSpec request;
  request.m_iStateID = spec.GetStateID();
  request.m_iModelID = spec.GetModelID();
  request.m_iResultID = readerResult->m_iID;
  request.m_iSectionID = spec.GetResultSectionID();
  KxProgressSetPercent(progress, 10);
  KxProgressRange saved;
  KxProgressBeginSubRange(progress, saved, 10, 70);
  KxMatrix4Array matrices;
  const bool read = m_pFEMReader->GetTransformations(request, matrices, progress);
  if (!read) {
    KxProgressEndSubRange(progress, saved);
    return SetErrorFrom(KX_LOC(function), *m_pFEMReader, "");
  }
  const KxDataFEMGeometry* geometry = spec.GetGeometry();
  // Geometry is optional: without it the result is set to zero transformations and the call can
  // still succeed.
  const int numParts = geometry ? geometry->GetNumParts() : 0;
  if (!result->SetNumTransformations(numParts)) {
    KxProgressEndSubRange(progress, saved);
    return SetAllocError(KX_LOC(function));
  }
  for (int j = 0; j < numParts; j++) {
    const KxDataFEMPart* part = geometry->GetPart(j);
    const int k = part ? part->GetSource().elementGroup : -1;
    KxMatrix4 matrix;
    // The identity stands in for a part without an element group or matrix, so applying it moves
    // nothing.
    matrix.SetIdentity();
    if (k >= 0 && k < matrices.GetCount()) matrix = matrices[k];
    result->SetTransformation(j, matrix);
  }
  result->SetID(id);
  KxProgressEndSubRange(progress, saved);
  return true;
}
