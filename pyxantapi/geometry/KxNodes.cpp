/*
 * Keeps node coordinates in one array, with optional parallel arrays for user IDs and source
 * indices, and stores normals as three signed bytes apiece. KxNodes owns its arrays: a null ID or
 * source-index array means the nodes carry no such data, and one index addresses the same node in
 * all of them. The bounding box is cached with a flag; edits such as Translate or RemoveNode raise
 * it, and GetBoundingBox rebuilds the box on the next request. KxNormals manages its own byte
 * buffer and relies on KxPackNormal for the conversion.
 */
#include "KxNodes.h"
#include "KxIFS_p.h"

#include <new>

#include "KxArray.h"
#include "KxMath.h"
#include "KxString.h"
#include "KxTrace.h"

namespace {

const char kGeometryFile[] = "KxOGeometry";

// Makes `array` exist (created empty when missing); false when it cannot be created.
using kx_ifs::Ensure;

}  // namespace

// A failed nothrow allocation leaves a null pointer here, with no report. AddNode then returns -1
// for missing coordinates, while a missing ID or source-index array looks the same as one that was
// not asked for.
KxNodes::KxNodes(bool withIDs, bool withSourceIndices)
{
  SetClassName("KxNodes");
  m_pCoordinates = new (std::nothrow) KxVectorArray;
  if (withIDs) m_paiIDs = new (std::nothrow) KxIntArray;
  if (withSourceIndices) m_paiSourceIndices = new (std::nothrow) KxIntArray;
}

// The arrays are adopted as they come and their lengths are not compared, so the caller must pass
// arrays that match.
KxNodes::KxNodes(KxVectorArray* coordinates, KxIntArray* ids, KxIntArray* sourceIndices)
    : m_pCoordinates(coordinates), m_paiIDs(ids), m_paiSourceIndices(sourceIndices)
{
  SetClassName("KxNodes");
}

KxNodes::KxNodes(float* coordinates, int count, int* ids, int* sourceIndices)
{
  SetClassName("KxNodes");
  m_pCoordinates = new (std::nothrow) KxVectorArray;
  // The float buffer is reinterpreted as vectors, which needs x, y, z in sequence without padding:
  // 2 nodes are 6 floats.
  if (m_pCoordinates) m_pCoordinates->Attach(reinterpret_cast<KxVector*>(coordinates), count);
  if (ids) {
    m_paiIDs = new (std::nothrow) KxIntArray;
    if (m_paiIDs) m_paiIDs->Attach(ids, count);
  }
  if (sourceIndices) {
    m_paiSourceIndices = new (std::nothrow) KxIntArray;
    if (m_paiSourceIndices) m_paiSourceIndices->Attach(sourceIndices, count);
  }
}

KxNodes::~KxNodes()
{
  delete m_pCoordinates;
  delete m_paiIDs;
  delete m_paiSourceIndices;
}

void KxNodes::Reserved() {}

void KxNodes::Dump()
{
  DumpNodes(0, -1);
}

bool KxNodes::SetNumNodes(int n)
{
  KxArray* arrays[3] = {m_pCoordinates, m_paiIDs, m_paiSourceIndices};
  for (KxArray* array : arrays) {
    if (!array) continue;
    // Zero goes through Free instead of Resize. Arrays that are absent stay absent, so changing
    // the count does not give the nodes IDs.
    if (n == 0)
      array->Free();
    else if (!array->Resize(n, -1, true))
      return false;
  }
  return true;
}

bool KxNodes::Copy(const KxNodes& other)
{
  // Without this test the deletes below would destroy the source before it is read.
  if (&other == this) return true;
  delete m_pCoordinates;
  delete m_paiIDs;
  delete m_paiSourceIndices;
  // The pointers are cleared before anything is allocated, so a failure further down leaves nulls
  // and not pointers to deleted arrays.
  m_pCoordinates = nullptr;
  m_paiIDs = nullptr;
  m_paiSourceIndices = nullptr;
  // The flag travels with the box: a copy of nodes with an out-of-date box recomputes its own on
  // demand.
  m_boundingBox = other.m_boundingBox;
  m_pCoordinates = other.m_pCoordinates ? new (std::nothrow) KxVectorArray(*other.m_pCoordinates)
                                        : new (std::nothrow) KxVectorArray;
  // A copy constructor cannot return a status, so a copy that ran out of memory is recognised by
  // its count differing from the source's.
  bool ok = m_pCoordinates != nullptr;
  if (ok && other.m_pCoordinates)
    ok = m_pCoordinates->GetCount() == other.m_pCoordinates->GetCount();
  if (ok && other.m_paiIDs) {
    m_paiIDs = new (std::nothrow) KxIntArray(*other.m_paiIDs);
    ok = m_paiIDs && m_paiIDs->GetCount() == other.m_paiIDs->GetCount();
  }
  if (ok && other.m_paiSourceIndices) {
    m_paiSourceIndices = new (std::nothrow) KxIntArray(*other.m_paiSourceIndices);
    ok = m_paiSourceIndices &&
         m_paiSourceIndices->GetCount() == other.m_paiSourceIndices->GetCount();
  }
  if (!ok) return KxReportAllocError("KxNodes::Copy()", kGeometryFile, __LINE__);
  return true;
}

int KxNodes::GetNumNodes() const
{
  return m_pCoordinates ? m_pCoordinates->GetCount() : 0;
}

int KxNodes::AddNode(const KxVector& p, int id, int sourceIndex)
{
  if (!m_pCoordinates) return -1;
  // The old count is the index of the new node, and all present arrays are written at that index.
  // With 5 nodes the new one gets index 5 in each, which keeps entries aligned as long as the
  // arrays had equal length.
  int index = m_pCoordinates->GetCount();
  if (!m_pCoordinates->SetGrow(index, p)) return -1;
  if (m_paiIDs && !m_paiIDs->SetGrow(index, id)) return -1;
  if (m_paiSourceIndices && !m_paiSourceIndices->SetGrow(index, sourceIndex)) return -1;
  m_boundingBox.Add(p);
  // GetBoundingBox will rebuild the box despite the Add above; the Add serves readers of
  // GetStoredBoundingBox, which does not recompute.
  m_boundingBox.flag = 1;
  return index;
}

void KxNodes::AddNodes(const KxNodeInfo* nodes, int count)
{
  for (int i = 0; i < count; i++) AddNode(nodes[i].coordinate, nodes[i].id, nodes[i].sourceIndex);
  m_boundingBox.flag = 1;
}

bool KxNodes::InsertNode(int index, const KxVector& p, int id, int sourceIndex)
{
  if (!m_pCoordinates || !m_pCoordinates->Insert(index, p)) return false;
  if (m_paiIDs && !m_paiIDs->Insert(index, id)) return false;
  if (m_paiSourceIndices && !m_paiSourceIndices->Insert(index, sourceIndex)) return false;
  // A further point can only enlarge the bounds, so it is added to the stored box, and the flag is
  // not raised here as it is after a removal.
  m_boundingBox.Add(p);
  return true;
}

bool KxNodes::InsertNode(int index, const KxNodeInfo& node)
{
  return InsertNode(index, node.coordinate, node.id, node.sourceIndex);
}

void KxNodes::RemoveNode(int index)
{
  if (m_pCoordinates) m_pCoordinates->Remove(index, 1);
  if (m_paiIDs) m_paiIDs->Remove(index, 1);
  if (m_paiSourceIndices) m_paiSourceIndices->Remove(index, 1);
  // The removed node may have defined a face of the box. The stored box cannot tell what the next
  // outermost node is, so all nodes have to be scanned again.
  m_boundingBox.flag = 1;
}

void KxNodes::GetNode(int index, KxNodeInfo& out) const
{
  // The coordinate array must exist and the index be valid; neither is tested. Absent optional
  // arrays read as -1, the same value KxNodeInfo uses for none.
  out.coordinate = (*m_pCoordinates)[index];
  out.id = m_paiIDs ? (*m_paiIDs)[index] : -1;
  out.sourceIndex = m_paiSourceIndices ? (*m_paiSourceIndices)[index] : -1;
}

void KxNodes::SetNode(int index, const KxNodeInfo& node)
{
  (*m_pCoordinates)[index] = node.coordinate;
  // A record from nodes that keep IDs may be written into nodes that keep none: the
  // value has nowhere to go and is dropped.
  if (node.id >= 0 && m_paiIDs) (*m_paiIDs)[index] = node.id;
  if (node.sourceIndex >= 0 && m_paiSourceIndices) (*m_paiSourceIndices)[index] = node.sourceIndex;
  m_boundingBox.flag = 1;
}

int KxNodes::FindNodeByID(int id) const
{
  // A linear scan in which the first match wins when IDs repeat. Searching for -1 finds the first
  // node stored without an ID, since AddNode writes -1 by default.
  if (!m_paiIDs) return -1;
  int n = GetNumNodes();
  // Limits the scan to entries that exist in both arrays, in case the ID array is shorter or
  // longer than the coordinates.
  if (n > m_paiIDs->GetCount()) n = m_paiIDs->GetCount();
  for (int i = 0; i < n; i++)
    if ((*m_paiIDs)[i] == id) return i;
  return -1;
}

void KxNodes::SetCoordinateArray(KxVectorArray* coordinates)
{
  // Handing back the array already held must not delete it. The other arrays are not adjusted, so
  // a caller changing the count has to replace them too.
  if (coordinates != m_pCoordinates) delete m_pCoordinates;
  m_pCoordinates = coordinates;
  m_boundingBox.flag = 1;
}

bool KxNodes::SetCoordinates(const KxVectorArray& coordinates)
{
  if (!m_pCoordinates) m_pCoordinates = new (std::nothrow) KxVectorArray;
  if (!m_pCoordinates) return false;
  // Copying the array onto itself would be pointless; the coordinates, and so the box flag, stay
  // as they are.
  if (&coordinates == m_pCoordinates) return true;
  if (coordinates.GetCount() > 0 && !m_pCoordinates->Set(coordinates, -1, 0, 0)) return false;
  m_boundingBox.flag = 1;
  return true;
}

void KxNodes::AttachCoordinates(float* coordinates, int count)
{
  if (!m_pCoordinates) m_pCoordinates = new (std::nothrow) KxVectorArray;
  if (m_pCoordinates) m_pCoordinates->Attach(reinterpret_cast<KxVector*>(coordinates), count);
  m_boundingBox.flag = 1;
}

void KxNodes::SetIDArray(KxIntArray* ids)
{
  // Passing null deletes the array and so drops the IDs, which is how CreateInterpolatedNodes
  // removes them.
  if (ids != m_paiIDs) delete m_paiIDs;
  m_paiIDs = ids;
}

void KxNodes::SetSourceIndexArray(KxIntArray* sourceIndices)
{
  if (sourceIndices != m_paiSourceIndices) delete m_paiSourceIndices;
  m_paiSourceIndices = sourceIndices;
}

bool KxNodes::CopyIDArray(const KxIntArray& ids)
{
  if (!Ensure(m_paiIDs))
    return KxReportAllocError("KxNodes::CopyIDArray()", kGeometryFile, __LINE__);
  if (&ids == m_paiIDs) return true;
  *m_paiIDs = ids;
  // The assignment yields no status, so a count that differs from the source's is taken as a
  // failed allocation.
  if (m_paiIDs->GetCount() != ids.GetCount())
    return KxReportAllocError("KxNodes::CopyIDArray()", kGeometryFile, __LINE__);
  return true;
}

bool KxNodes::CopySourceIndexArray(const KxIntArray& sourceIndices)
{
  if (!Ensure(m_paiSourceIndices))
    return KxReportAllocError("KxNodes::CopySourceIndexArray()", kGeometryFile, __LINE__);
  if (&sourceIndices == m_paiSourceIndices) return true;
  *m_paiSourceIndices = sourceIndices;
  if (m_paiSourceIndices->GetCount() != sourceIndices.GetCount())
    return KxReportAllocError("KxNodes::CopySourceIndexArray()", kGeometryFile, __LINE__);
  return true;
}

void KxNodes::Translate(const KxVector& d)
{
  if (!m_pCoordinates) return;
  for (int i = 0; i < m_pCoordinates->GetCount(); i++) {
    KxVector& p = (*m_pCoordinates)[i];
    if (!p.IsUndefined()) p += d;
  }
  m_boundingBox.flag = 1;
}

void KxNodes::Scale(float s)
{
  Scale(s, s, s);
}

void KxNodes::Scale(float sx, float sy, float sz)
{
  if (!m_pCoordinates) return;
  for (int i = 0; i < m_pCoordinates->GetCount(); i++) {
    KxVector& p = (*m_pCoordinates)[i];
    // Multiplying an undefined marker by a factor such as 0 would turn it into an ordinary-looking
    // point, so those nodes are skipped. Negative factors mirror the nodes; min and max come out
    // in order because the box is rebuilt by comparison.
    if (!p.IsUndefined()) p.Set(p.x * sx, p.y * sy, p.z * sz);
  }
  m_boundingBox.flag = 1;
}

void KxNodes::ComputeBoundingBox()
{
  // The loop below only widens the box, so bounds from an earlier state would survive without the
  // reset.
  m_boundingBox.Reset();
  int n = GetNumNodes();
  for (int i = 0; i < n; i++) {
    const KxVector& p = (*m_pCoordinates)[i];
    KxVector& lo = m_boundingBox.min;
    KxVector& hi = m_boundingBox.max;
    // Low and high are tested independently, not with else, because one point may set both: a
    // single node is the minimum and the maximum at once. A NaN component fails both tests and
    // leaves the bounds alone.
    if (p.x < lo.x) lo.x = p.x;
    if (p.y < lo.y) lo.y = p.y;
    if (p.z < lo.z) lo.z = p.z;
    if (p.x > hi.x) hi.x = p.x;
    if (p.y > hi.y) hi.y = p.y;
    if (p.z > hi.z) hi.z = p.z;
  }
  m_boundingBox.flag = 0;
}

const KxBoundingBox* KxNodes::GetBoundingBox(KxBoundingBox* out)
{
  // With no nodes, null is returned and out is left untouched. Otherwise the pointer refers to the
  // member, so what it shows changes with later edits and it must not outlive this object.
  if (GetNumNodes() == 0) return nullptr;
  if (m_boundingBox.flag) ComputeBoundingBox();
  if (out) *out = m_boundingBox;
  return &m_boundingBox;
}

// Const, hence no recomputation: the box may be out of date, and the flag copied along with it
// tells the caller so.
const KxBoundingBox* KxNodes::GetStoredBoundingBox(KxBoundingBox* out) const
{
  if (GetNumNodes() == 0) return nullptr;
  if (out) *out = m_boundingBox;
  return &m_boundingBox;
}

void KxNodes::SetBoundingBox(const KxBoundingBox& box)
{
  m_boundingBox = box;
  // GetBoundingBox now returns the given box without comparing it with the nodes, until an edit
  // raises the flag again.
  m_boundingBox.flag = 0;
}

bool KxNodes::CreateInterpolatedNodes(const KxNodes& a, const KxNodes& b, float t, bool keepIDs)
{
  const char kFunction[] = "KxNodes::CreateInterpolatedNodes()";
  // Raised before any step that can fail, so an early return does not leave the previous box
  // marked as current.
  m_boundingBox.flag = 1;
  if (keepIDs && a.m_paiIDs) {
    if (!Ensure(m_paiIDs)) return KxReportAllocError(kFunction, kGeometryFile, __LINE__);
  } else {
    // IDs from earlier contents would otherwise be kept and appear to belong to the interpolated
    // nodes.
    SetIDArray(nullptr);
  }
  if (keepIDs && a.m_paiSourceIndices) {
    if (!Ensure(m_paiSourceIndices)) return KxReportAllocError(kFunction, kGeometryFile, __LINE__);
  } else {
    SetSourceIndexArray(nullptr);
  }
  if (!m_pCoordinates) m_pCoordinates = new (std::nothrow) KxVectorArray;
  if (!m_pCoordinates) return KxReportAllocError(kFunction, kGeometryFile, __LINE__);
  int n = a.GetNumNodes();
  // Runs after the arrays are created or dropped, so that it sizes precisely those that remain.
  // For n of 0 it frees their buffers, and the block below is skipped.
  if (!SetNumNodes(n)) return KxReportAllocError(kFunction, kGeometryFile, __LINE__);
  if (n > 0) {
    // A b with fewer nodes cannot be interpolated; that is the caller's fault, not an
    // allocation failure, but the result is equally unusable.
    if (!b.m_pCoordinates || !m_pCoordinates->Interpolate(*a.m_pCoordinates, *b.m_pCoordinates, t))
      return KxReportAllocError(kFunction, kGeometryFile, __LINE__);
    if (keepIDs && a.m_paiIDs) m_paiIDs->Set(*a.m_paiIDs, n, 0, 0);
    if (keepIDs && a.m_paiSourceIndices) m_paiSourceIndices->Set(*a.m_paiSourceIndices, n, 0, 0);
    // Clears the flag as well. For an empty result the flag stays raised, which does no harm
    // because GetBoundingBox returns null first.
    ComputeBoundingBox();
  }
  return true;
}

void KxNodes::DumpNodes(int start, int count) const
{
  int n = GetNumNodes();
  KxTraceMessage(">>>>KxNodes   total num nodes = %d", n);
  // An out-of-range request is reported and clamped instead of refused. With 10 nodes, start 8 and
  // count 5, last goes from 12 to 9 and count becomes 2. An empty set also reports the start, then
  // gets last = -1 and prints no nodes.
  if (start >= n) {
    KxTraceMessage(">>>>ERROR in requested range (iStartIdx)");
    start = n > 0 ? n - 1 : 0;
  }
  if (start < 0) start = 0;
  if (count < 0) count = n - start;
  int last = start + count - 1;
  if (last > n - 1) {
    KxTraceMessage(">>>>ERROR in requested range (iNumNodes)");
    last = n - 1;
    count = n > 0 ? last - start + 1 : 0;
  }
  KxTraceMessage(">>>>dumping range %d to %d (num nodes %d)", start, last, count);
  KxTraceMessage(">>>>-----------------------------------------------");
  for (int i = start; i <= last && i < n; i++) {
    KxString line = KxString::Formatted("%d: ", i);
    if (m_paiIDs) line += KxString::Formatted("id=%d  ", (*m_paiIDs)[i]);
    if (m_paiSourceIndices) line += KxString::Formatted("src=%d  ", (*m_paiSourceIndices)[i]);
    line += " coord=";
    const KxVector& p = (*m_pCoordinates)[i];
    // Tested per component, so a partly undefined point shows which coordinates are missing.
    for (float c : {p.x, p.y, p.z})
      line += c > KX_FLOAT_UNDEFINED_LIMIT ? KxString("UNDEF  ") : KxString::Formatted("%f  ", c);
    KxTraceText(line);
  }
}

KxNormals::KxNormals()
{
  SetClassName("KxNormals");
}

KxNormals::~KxNormals()
{
  delete[] m_pPackedNormals;
}

void KxNormals::Reserved() {}

bool KxNormals::SetNumNormals(int n)
{
  // Only an unchanged count keeps the normals. Any other count replaces the buffer without
  // carrying values over, and the new bytes hold no meaningful value until they are set.
  if (n == m_iNumNormals) return true;
  delete[] m_pPackedNormals;
  m_pPackedNormals = nullptr;
  if (n >= 1) {
    // The count is widened before multiplying: 800 million normals need 2.4 billion bytes, more
    // than an int can hold.
    m_pPackedNormals = new (std::nothrow) signed char[size_t(n) * 3];
    if (!m_pPackedNormals) {
      // A count of 0 keeps SetAll from writing through the null buffer.
      m_iNumNormals = 0;
      return KxReportAllocError("KxNormals::SetNumNormals()", kGeometryFile, __LINE__);
    }
  }
  m_iNumNormals = n;
  return true;
}

void KxNormals::SetNormal(int i, const KxVector& n)
{
  // Normal i occupies bytes 3i to 3i + 2, so normal 4 starts at byte 12. Neither the index nor the
  // buffer is checked.
  KxPackNormal(n, m_pPackedNormals + 3 * i);
}

void KxNormals::SetAll(const KxVector& n)
{
  signed char packed[3];
  KxPackNormal(n, packed);
  for (int i = 0; i < m_iNumNormals; i++)
    for (int k = 0; k < 3; k++) m_pPackedNormals[3 * i + k] = packed[k];
}

void KxNormals::SetUndefined(int i)
{
  for (int k = 0; k < 3; k++) m_pPackedNormals[3 * i + k] = 127;
}

bool KxNormals::IsUndefined(int i) const
{
  // Two bytes are enough for unit normals: 127 needs a component of at least about 0.996, and two
  // of those would make the vector about 1.41 long. A non-unit vector such as (1, 1, 0) does read
  // as undefined.
  return m_pPackedNormals[3 * i] == 127 && m_pPackedNormals[3 * i + 1] == 127;
}

namespace {

signed char PackComponent(float c)
{
  // The cast below truncates toward zero, so the added half makes it round to nearest: 0.5 gives
  // 64.0 and 64, -0.5 gives -64.5 and -64. The ends work out to 127.5 and -128.5, which truncate
  // to 127 and -128.
  double v = c < 0.0f ? double(c * 128.0f) - 0.5 : double(c * 127.0f) + 0.5;
  // Unit components stay within the byte; anything else (a non-unit vector, an
  // undefined marker, NaN) is clamped rather than converted out of range.
  if (!(v > -129.0)) return v != v ? 0 : -128;
  // Large positive values end here, so a vector with three of them packs to (127, 127, 127), the
  // undefined marker.
  if (v >= 128.0) return 127;
  return static_cast<signed char>(static_cast<int>(v));
}

}  // namespace

void KxPackNormal(const KxVector& n, signed char out[3])
{
  out[0] = PackComponent(n.x);
  out[1] = PackComponent(n.y);
  out[2] = PackComponent(n.z);
}

void KxUnpackNormal(const signed char in[3], KxVector& n)
{
  // Uses the same divisors as the packing, so 127 returns exactly 1 and -128 exactly -1. The
  // result is not normalised again, and the undefined marker comes out as (1, 1, 1).
  auto unpack = [](signed char b) { return b < 0 ? b / 128.0f : b / 127.0f; };
  n.Set(unpack(in[0]), unpack(in[1]), unpack(in[2]));
}
