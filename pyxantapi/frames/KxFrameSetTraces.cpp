// Bringing the displayed particle traces of the frames in line with the definitions:
// ready-made traces from the data interface first, then the traces still missing or out
// of date are integrated, one TBB task per trace when the library's switch is on.
// Transient traces run through the frames in order, each frame's piece starting where the
// previous frame's piece ended.
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_group.h>

#include <cfloat>
#include <memory>
#include <new>

#include "KxAPISwitches.h"
#include "KxAnimationFrame.h"
#include "KxArray.h"
#include "KxDataFEMPart.h"
#include "KxDisplayParticleTrace.h"
#include "KxFrame.h"
#include "KxFrameSet.h"
#include "KxPart.h"
#include "KxParticleTraceManager.h"
#include "KxParticleTraceMethod.h"
#include "KxTimer.h"

// The loop body: entry k integrates definition copy k with attributes k into the frame's
// displayed trace at index k of the index list. Each entry writes only its own displayed
// trace; the parts are only read, and no reference counts move.
class KxTBBParticleTrace {
 public:
  KxTBBParticleTrace(KxFrame* frame, float modelSize, const KxIntArray& indices,
                     KxParticleTraceSettings* const* copies,
                     KxParticleTraceAttributes* const* attributes)
      : m_frame(frame),
        m_modelSize(modelSize),
        m_indices(indices),
        m_copies(copies),
        m_attributes(attributes)
  {}
  void operator()(const tbb::blocked_range<int>& range) const
  {
    for (int k = range.begin(); k != range.end(); ++k) {
      KxDisplayParticleTrace* trace = m_frame->GetDisplayParticleTrace(m_indices[k]);
      // A failed integration leaves the trace as it came out; the other traces go on.
      if (trace) m_frame->ComputeParticleTrace(*m_copies[k], m_attributes[k], trace, m_modelSize);
    }
  }

 private:
  KxFrame* m_frame;
  // Taken on the calling thread: the bodies read no box caches.
  float m_modelSize;
  const KxIntArray& m_indices;
  KxParticleTraceSettings* const* m_copies;
  KxParticleTraceAttributes* const* m_attributes;
};

namespace {

bool kxfstr_Defined(const KxVector& v)
{
  return !(v.x > 2.99e38f || v.y > 2.99e38f || v.z > 2.99e38f);
}

// The definition copies of one frame and what goes with them; the copies are deleted
// with it. Sized once for every definition, so nothing grows inside the loop.
struct KxfstrWork {
  int count = 0;
  KxIntArray indices;
  std::unique_ptr<KxParticleTraceSettings*[]> copies;
  std::unique_ptr<KxParticleTraceAttributes*[]> attributes;
  bool Reserve(int n)
  {
    copies.reset(new (std::nothrow) KxParticleTraceSettings*[n]);
    attributes.reset(new (std::nothrow) KxParticleTraceAttributes*[n]);
    return copies && attributes && indices.Alloc(n, -1, true);
  }
  void Add(int j, KxParticleTraceSettings* copy, KxParticleTraceAttributes* a)
  {
    indices[count] = j;
    copies[count] = copy;
    attributes[count] = a;
    count++;
  }
  ~KxfstrWork()
  {
    for (int k = 0; k < count; k++) delete copies[k];
  }
};

}  // namespace

bool KxFrameSet::ComputeParticleTraces(const KxAnimationFrame* animationFrame, bool force,
                                       KxProgress* progress)
{
  const int frames = GetNumFrames();
  if (frames == 0) return false;
  KxTimer timer(true, true);
  KxParticleTraceManager* manager = m_pParticleTraceManager;
  const int n = manager ? manager->GetNumParticleTraces() : 0;
  // Where each trace's piece ended in the previous frame; undefined before the first.
  KxVectorArray ends;
  if (n > 0 && !ends.Alloc(n, -1, true)) return false;
  ends.SetAll(KxVector(FLT_MAX, FLT_MAX, FLT_MAX));
  const int target = animationFrame ? animationFrame->GetFrameIndex() : -1;
  bool integrated = false;

  for (int c = 0; c < frames; c++) {
    KxFrame* frame = GetFrame(c);
    if (!frame) continue;
    if (n == 0) {
      frame->SyncParticleTraces(nullptr);
      continue;
    }
    KxFrame* next = c + 1 < frames ? GetFrame(c + 1) : nullptr;
    const float nextTime = next ? next->GetStateValue() : FLT_MAX;
    frame->SyncParticleTraces(manager);
    if (frame->UpdatePreComputedParticleTraces(*manager, force, progress)) continue;
    // Trees are built here, on this thread, so that the parallel bodies only read them.
    if (manager->GetUseSearchTree()) {
      for (int p = 0; p < frame->GetNumParts(); p++) {
        KxPart* part = frame->GetPart(p);
        if (part && part->GetFEMPart()) part->GetFEMPart()->CreateSearchTree(false);
      }
    }
    const float modelSize = frame->GetParticleTraceModelSize();
    KxfstrWork work;
    if (!work.Reserve(n))
      return KxReportAllocError("KxFrameSet::ComputeParticleTraces()", "KxFrameSetTraces",
                                __LINE__);
    for (int j = 0; j < n; j++) {
      const KxParticleTraceSettings* definition = manager->GetParticleTrace(j);
      if (!definition) continue;
      const bool transient = definition->GetTransient();
      if (!transient && target != -1 && target != c) continue;
      if (j >= frame->GetNumDisplayParticleTraces()) continue;
      KxDisplayParticleTrace* trace = frame->GetDisplayParticleTrace(j);
      if (!trace) continue;
      KxParticleTraceAttributes* attributes = manager->GetAttributes(j);
      const bool stale = force ||
                         (attributes && trace->NeedsTessellation(*attributes, modelSize)) ||
                         trace->GetSettings().GetChangeCounter() != definition->GetChangeCounter();
      if (!stale) continue;
      // The copy shares the definition's method; it is made and deleted on this thread.
      KxParticleTraceSettings* copy = definition->Duplicate(false);
      if (!copy) continue;
      if (transient) {
        if (kxfstr_Defined(ends[j])) copy->SetStartPosition(ends[j]);
        if (frames > 1) {
          copy->SetBackward(false);
          copy->SetEndTime(nextTime);
        }
      }
      work.Add(j, copy, attributes);
      if (c == 0 && copy->GetMethod()) copy->GetMethod()->StartTransient();
    }
    const int count = work.count;
    if (count == 0) continue;
    const KxTBBParticleTrace body(frame, modelSize, work.indices, work.copies.get(),
                                  work.attributes.get());
    if (KxAPIGetUseTBB()) {
      tbb::task_group_context context;
      tbb::parallel_for(tbb::blocked_range<int>(0, count, 1), body, tbb::auto_partitioner(),
                        context);
    } else {
      body(tbb::blocked_range<int>(0, count));
    }
    integrated = true;
    for (int k = 0; k < count; k++) {
      const int j = work.indices[k];
      KxDisplayParticleTrace* trace = frame->GetDisplayParticleTrace(j);
      if (!trace) continue;
      // The manager's own definition, so that the remembered counter matches it.
      trace->SetSettings(*manager->GetParticleTrace(j), false);
      if (trace->GetNumPoints() > 0) ends[j] = trace->GetPosition(trace->GetNumPoints() - 1);
    }
  }
  if (!integrated) return false;
  ReservedHook();
  const double seconds = timer.GetElapsedSeconds();
  if (KxAPIGetUseTBB())
    DetailMessage("Computed %d particle traces (TBB). Time: %3.3f", n, seconds);
  else
    DetailMessage("Computed %d particle traces. Time: %3.3f", n, seconds);
  return true;
}
