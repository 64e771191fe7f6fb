// Transparent surface parts drawn back to front polygon by polygon across all of them,
// and the frame's update of the polygons the scalar filter hides. Both loops run in
// parallel with the library's TBB switch on and give the same result without it.
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_sort.h>
#include <tbb/partitioner.h>
#include <tbb/task_group.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "KxAPISwitches.h"
#include "KxArray.h"
#include "KxDrawContext.h"
#include "KxFrame.h"
#include "KxFrameDrawPass.h"
#include "KxFrameSetPartAttributes.h"
#include "KxMatrix4.h"
#include "KxObject.h"
#include "KxPart.h"
#include "KxPartDrawSettings.h"
#include "KxPartIFS.h"
#include "KxTrace.h"

namespace {

const char* const kxframesort_File = "KxOFrame";

// Distance and record index packed into one sortable key: the distance's bits (made
// monotonic, NaN as +infinity so that undefined node data sorts as farthest and the
// order stays strict) above the index. Sorting the keys sorts by distance, equal
// distances by record index, which both paths of the sort agree on.
uint32_t kxframesort_Bits(float distance)
{
  if (std::isnan(distance)) distance = INFINITY;
  uint32_t bits;
  std::memcpy(&bits, &distance, sizeof(bits));
  return (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
}

float kxframesort_Distance(uint64_t key)
{
  uint32_t bits = uint32_t(key >> 32);
  bits = (bits & 0x80000000u) ? (bits & 0x7fffffffu) : ~bits;
  float distance;
  std::memcpy(&distance, &bits, sizeof(distance));
  return distance;
}

bool kxframesort_Listed(const KxFrame& frame, int index, KxPart** out)
{
  KxPart* part = index >= 0 && index < frame.GetNumParts() ? frame.GetPart(index) : nullptr;
  const KxFrameSetPartAttributes* attributes = part ? part->GetAttributes() : nullptr;
  *out = part;
  return part && (!attributes || attributes->IsVisible());
}

// Two neighbours in the sorted order that count as equally far.
bool kxframesort_Tie(uint64_t a, uint64_t b)
{
  return std::fabs(double(kxframesort_Distance(a)) - double(kxframesort_Distance(b))) < 1e-5;
}

}  // namespace

// The squared eye distance of the polygons of one part, into its own range of records.
class KxTBBComputePolyDist {
 public:
  KxTBBComputePolyDist(const KxPart* part, const KxVector* eye, KxSortedPolygon* records,
                       uint64_t* keys, int offset, int partIndex)
      : m_part(part),
        m_eye(eye),
        m_records(records),
        m_keys(keys),
        m_offset(offset),
        m_partIndex(partIndex)
  {}
  void operator()(const tbb::blocked_range<int>& range) const
  {
    const KxPartIFS* ifs = m_part->GetPartIFS();
    const KxVectorArray* coords = m_part->GetCurrentNodeCoordinates();
    const int numCoords = coords ? coords->GetCount() : 0;
    for (int i = range.begin(); i != range.end(); ++i) {
      const int r = m_offset + i;
      m_records[r].part = m_partIndex;
      m_records[r].polygon = i;
      const int count = ifs ? ifs->GetPolygonNodeCount(i) : 0;
      const int* nodes = count > 0 ? ifs->GetPolygonNodes(i) : nullptr;
      KxVector centre(0, 0, 0);
      int used = 0;
      for (int j = 0; j < count; j++)
        if (nodes[j] >= 0 && nodes[j] < numCoords) {
          centre += (*coords)[nodes[j]];
          used++;
        }
      // A polygon without a usable node has no place; it goes to the back.
      float d = INFINITY;
      if (used > 0) {
        centre *= 1.0f / float(used);
        const KxVector v = centre - *m_eye;
        d = v.x * v.x + v.y * v.y + v.z * v.z;
      }
      m_keys[r] = (uint64_t(kxframesort_Bits(d)) << 32) | uint32_t(r);
    }
  }

 private:
  const KxPart* m_part;
  const KxVector* m_eye;
  KxSortedPolygon* m_records;
  uint64_t* m_keys;
  int m_offset;
  int m_partIndex;
};

namespace {

// Equally far neighbours are grouped by part (lower part index first) so that batches
// grow longer. Over a run in which every pair counts as equally far this is a stable
// sort by part; over a longer chain of near-equal distances the pair passes run as they
// are, since there the result depends on the order of the swaps.
void kxframesort_OrderTies(uint64_t* keys, int count, const KxSortedPolygon* records)
{
  const auto part = [records](uint64_t key) { return records[uint32_t(key)].part; };
  int start = 0;
  while (start < count) {
    int end = start + 1;
    while (end < count && kxframesort_Tie(keys[end - 1], keys[end])) end++;
    if (end - start > 1) {
      const double span =
          double(kxframesort_Distance(keys[end - 1])) - double(kxframesort_Distance(keys[start]));
      if (span < 1e-5) {
        // The keys are in order already, so ordering by (part, key) is the stable sort.
        std::sort(keys + start, keys + end, [&part](uint64_t a, uint64_t b) {
          return part(a) != part(b) ? part(a) < part(b) : a < b;
        });
      } else {
        bool swapped = true;
        while (swapped) {
          swapped = false;
          for (int i = start + 1; i < end; i++)
            if (kxframesort_Tie(keys[i - 1], keys[i]) && part(keys[i - 1]) > part(keys[i])) {
              std::swap(keys[i - 1], keys[i]);
              swapped = true;
            }
        }
      }
    }
    start = end;
  }
}

}  // namespace

bool KxFrame::ComputeSortedPolyDrawOrder(KxDrawContext* dc, const KxIntArray& parts, int count,
                                         KxSortedPolygon* records, KxIntArray* order)
{
  // Record indices must fit the low half of a key and twice the count an int.
  if (!dc || !records || !order || parts.GetCount() == 0 || count <= 0 || count > 0x3fffffff)
    return false;
  const KxIntCoord2D window = dc->GetWindowSize();
  if (window.first == 0 && window.second == 0) return false;

  // The keys (eight bytes per polygon) become the order (four) in place, so the records
  // and the keys are all the pass holds at once.
  int* buffer = KxArrayAllocate<int>(count * 2);
  if (!buffer)
    return KxReportAllocError("KxFrame::ComputeSortedPolyDrawOrder()", kxframesort_File, __LINE__);
  uint64_t* keys = reinterpret_cast<uint64_t*>(buffer);

  KxDebugTimer timer("ComputeSortedPolyDrawOrder");
  KxVector eye;
  dc->GetEyePosition(&eye);
  const bool parallel = KxAPIGetUseTBB();
  int offset = 0;
  for (int l = 0; l < parts.GetCount(); l++) {
    KxPart* part = nullptr;
    if (!kxframesort_Listed(*this, parts[l], &part)) continue;
    int n = part->GetNumPolygons();
    if (n > count - offset) n = count - offset;
    if (n <= 0) continue;
    KxVector local = eye;
    KxMatrix4 inverse;
    if (part->GetInverseTotalTransformation(inverse)) local.Transform(inverse);
    const KxTBBComputePolyDist body(part, &local, records, keys, offset, parts[l]);
    if (parallel) {
      tbb::task_group_context context;
      tbb::parallel_for(tbb::blocked_range<int>(0, n, 200), body, tbb::auto_partitioner(), context);
    } else {
      body(tbb::blocked_range<int>(0, n));
    }
    offset += n;
  }
  if (offset == 0) {
    KxArrayRelease(buffer);
    return false;
  }

  timer.PrintLapMs("Comp dist:", true);
  if (parallel)
    tbb::parallel_sort(keys, keys + offset);
  else
    std::sort(keys, keys + offset);
  timer.PrintLapMs("Sort time:", true);
  kxframesort_OrderTies(keys, offset, records);

  // Index i of the order takes the low half of key i; the bytes written for i lie in
  // keys already read.
  for (int i = 0; i < offset; i++) {
    uint64_t key;
    std::memcpy(&key, reinterpret_cast<const char*>(buffer) + sizeof(uint64_t) * size_t(i),
                sizeof(key));
    const int index = int(uint32_t(key));
    std::memcpy(reinterpret_cast<char*>(buffer) + sizeof(int) * size_t(i), &index, sizeof(index));
  }
  // Hand the unused half back; the buffer stays valid when the system keeps it.
  if (int* smaller = static_cast<int*>(std::realloc(buffer, sizeof(int) * size_t(offset))))
    buffer = smaller;
  order->Attach(buffer, offset);
  timer.PrintLapMs("Reorder time:");
  timer.PrintElapsedMs("Total");
  return true;
}

bool KxFrame::DrawSortedPolygons(KxDrawContext* dc, const KxViewSettings* settings,
                                 const KxSortedPolygon* records, const KxIntArray& order,
                                 KxFrameAbortState* abortState, bool* aborted)
{
  if (aborted) *aborted = false;
  const int n = order.GetCount();
  if (!dc || !records || n == 0) return false;
  int* batch = KxArrayAllocate<int>(n);
  if (!batch)
    return KxReportAllocError("KxFrame::DrawSortedPolygons()", kxframesort_File, __LINE__);

  int size = 0;
  int current = records[order[n - 1]].part;
  const auto flush = [&]() {
    KxPart* part = current >= 0 && current < GetNumParts() ? GetPart(current) : nullptr;
    if (part && size > 0) {
      KxIntArray polygons;
      polygons.AttachBorrowed(batch, size);
      part->DrawSortedPolygons(*dc, settings, polygons);
    }
    size = 0;
  };
  const bool check = abortState && aborted;
  int counter = 1;
  for (int i = n - 1; i >= 0; i--) {
    const KxSortedPolygon& record = records[order[i]];
    if (record.part != current) {
      flush();
      current = record.part;
    }
    batch[size++] = record.polygon;
    if (check) {
      if (counter % 5000 == 0 && KxQueryFrameAbort(abortState->viewManager, abortState)) {
        // The batch in progress is left undrawn: the user wants the view back.
        *aborted = true;
        KxArrayRelease(batch);
        return true;
      }
      counter++;
    }
  }
  flush();
  KxArrayRelease(batch);
  return true;
}

bool KxFrame::SortAndDrawSortedPolygons(const KxIntArray& parts, KxDrawContext* dc,
                                        const KxViewSettings* settings,
                                        KxFrameAbortState* abortState, bool abortable)
{
  // Silent unless debug timing is on.
  KxDebugTimer timer("SortAndDrawSortedPolygons");
  if (!dc) return false;
  int count = 0;
  bool mesh = false;
  for (int l = 0; l < parts.GetCount(); l++) {
    KxPart* part = nullptr;
    if (!kxframesort_Listed(*this, parts[l], &part)) continue;
    const int n = part->GetNumPolygons();
    // Beyond this the record indices would not fit the keys; such a frame is drawn
    // unsorted by the parts' own passes.
    if (n > 0x3fffffff - count) return false;
    count += n;
    const KxFrameSetPartAttributes* attributes = part->GetAttributes();
    if (attributes && (attributes->Display().mesh || attributes->Display().outlineMesh))
      mesh = true;
  }
  if (count == 0) return false;

  timer.PrintLapMs("Count polys", true);
  KxSortedPolygon* records =
      KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxSortedPolygon[size_t(count)];
  if (!records)
    return KxReportAllocError("KxFrame::SortAndDrawSortedPolygons()", kxframesort_File, __LINE__);

  bool aborted = false;
  KxIntArray order;
  if (ComputeSortedPolyDrawOrder(dc, parts, count, records, &order)) {
    timer.PrintLapMs("ComputePolygonDrawOrder", true);
    // The parts' additions (mesh lines, vectors, labels) first, without their polygons.
    for (int l = 0; l < parts.GetCount(); l++) {
      KxPart* part = nullptr;
      if (kxframesort_Listed(*this, parts[l], &part)) part->Draw(*dc, settings, false, false, 0);
    }
    if (abortable && abortState && KxQueryFrameAbort(abortState->viewManager, abortState)) {
      delete[] records;
      return true;
    }
    const bool offset = mesh && KxGetPartDrawSettings(settings).polygonOffset;
    dc->SetTransparency(true);
    dc->SetDepthMask(false);
    if (offset) dc->SetPolygonOffset(true);
    DrawSortedPolygons(dc, settings, records, order, abortable ? abortState : nullptr, &aborted);
    if (offset) dc->SetPolygonOffset(false);
    dc->SetTransparency(false);
    dc->SetDepthMask(true);
  }
  delete[] records;
  timer.PrintLapMs("xxx");
  return aborted;
}

// ---------------------------------------------------------------- fringe visibility

// One part per task: each writes only its own part.
class KxTBBUpdateFringeVisPart {
 public:
  explicit KxTBBUpdateFringeVisPart(const KxFrame* frame) : m_frame(frame) {}
  void operator()(const tbb::blocked_range<int>& range) const
  {
    for (int i = range.begin(); i != range.end(); ++i)
      if (KxPart* part = m_frame->GetPart(i)) part->UpdateFringeVisibility();
  }

 private:
  const KxFrame* m_frame;
};

void KxFrame::UpdateFringeVisibility(bool force)
{
  KxDebugTimer timer("KxFrame::UpdateFringeVisibility()");
  if (!m_bFringeVisibilityDirty && !force) return;
  const int n = GetNumParts();
  const KxTBBUpdateFringeVisPart body(this);
  if (KxAPIGetUseTBB() && n > 0) {
    tbb::task_group_context context;
    tbb::parallel_for(tbb::blocked_range<int>(0, n, 1), body, tbb::auto_partitioner(), context);
  } else if (n > 0) {
    body(tbb::blocked_range<int>(0, n));
  }
  m_bFringeVisibilityDirty = false;
  timer.PrintElapsedSeconds("Total");
}
