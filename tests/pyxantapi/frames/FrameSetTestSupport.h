#pragma once
// Helpers of the frame-set tests: quiet error reports for the allocation-failure sweeps,
// and frames with keyed parts (no surfaces) for the attribute updates.
#include "KxError.h"
#include "KxFrame.h"
#include "KxFrameSet.h"
#include "KxFrameSetTestHooks.h"
#include "KxIntPair.h"
#include "KxObject.h"
#include "KxPart.h"

namespace fstest {

// Failure reports off while a sweep fails allocations on purpose; both countdowns off at
// the end.
class QuietAllocFailures {
 public:
  QuietAllocFailures() { KxError::SetReporting(false); }
  ~QuietAllocFailures()
  {
    KxSetAllocationFailure(0);
    KxSetFramesAllocationFailure(nullptr, 0);
    KxError::SetReporting(true);
  }
  QuietAllocFailures(const QuietAllocFailures&) = delete;
  QuietAllocFailures& operator=(const QuietAllocFailures&) = delete;
};

struct PartKey {
  int geometryID, partID, modelID;
};

// A frame with one part per key (partID -2: an empty slot), state 1.
inline KxFrame* MakeKeyedFrame(std::initializer_list<PartKey> keys)
{
  KxFrame* frame = new KxFrame();
  frame->SetStateID(1);
  frame->SetNumParts(int(keys.size()));
  int i = 0;
  for (const PartKey& k : keys) {
    if (k.partID != -2) {
      KxPart* part = new KxPart(KX_PART_OWNER_FRAME);
      KxIntQuad key;
      key.a = k.geometryID;
      key.b = k.partID;
      key.c = 1;
      key.d = k.modelID;
      part->SetPartID(key);
      frame->SetPart(i, part);
    }
    i++;
  }
  return frame;
}

// Replaces every frame of the frame set by one keyed frame.
inline void SetKeyedFrame(KxFrameSet& fs, std::initializer_list<PartKey> keys)
{
  fs.SetNumFrames(0);
  fs.AddFrame(MakeKeyedFrame(keys));
}

}  // namespace fstest
