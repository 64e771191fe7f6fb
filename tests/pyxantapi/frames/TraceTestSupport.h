#pragma once
// Helpers of the particle-trace tests: unit hexahedra placed along x as display parts of a
// frame, frames with a state time, and an integration method that moves the particle
// along +x (or -x backward) by a fixed step and reports leaving its part.
#include <atomic>
#include <memory>
#include <vector>

#include "pyxantapi/data/FEMElementsTestSupport.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxDisplayNodes.h"
#include "KxDisplayParticleTrace.h"
#include "KxFrame.h"
#include "KxFrameSet.h"
#include "KxIFS.h"
#include "KxPartIFS.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxParticleTraceManager.h"
#include "KxParticleTraceMethod.h"

namespace tracetest {

// Steps of `step` along x and `dt` in time per call; a step that leaves the part sets the
// status "left the part". Counts its runs and steps (traces may run on several threads).
class StepXMethod : public KxParticleTraceMethod {
 public:
  explicit StepXMethod(float step = 0.25f, float dt = 1.0f)
      : KxParticleTraceMethod(7), m_step(step), m_dt(dt)
  {}
  bool InitContext(KxPart* part, const KxParticleState*,
                   KxParticleTraceContext* context) const override
  {
    context->Clear();
    context->part = part;
    runs++;
    return !failStart;
  }
  bool Advance(KxParticleTraceContext* context, bool backward, const KxParticleState* current,
               KxParticleState* next) const override
  {
    steps++;
    *next = *current;
    next->m_vPosition.x += backward ? -m_step : m_step;
    next->m_fTime += backward ? -m_dt : m_dt;
    int element = -1;
    if (context->part->FindElementAtPoint(next->m_vPosition, &element, nullptr, 0, nullptr, false))
      next->m_iElementIndex = element;
    else
      next->m_iStatus = KX_PARTICLE_STATUS_LEFT_PART;
    return true;
  }
  // The mapped scalar is the x coordinate, the mapped vector (0, 1, 0).
  float InterpolateScalar(const KxParticleTraceContext*, const KxParticleState* s) const override
  {
    return s->m_vPosition.x;
  }
  KxVector InterpolateVector(const KxParticleTraceContext*, const KxParticleState*) const override
  {
    return KxVector(0, 1, 0);
  }
  KxVector GetOrientation(const KxParticleTraceContext*, const KxParticleState*) const override
  {
    return KxVector(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);
  }
  KxParticleTraceMethod* Clone() const override { return new StepXMethod(m_step, m_dt); }
  void StartTransient() override { transientStarts++; }

  mutable std::atomic<int> runs{0};
  mutable std::atomic<int> steps{0};
  std::atomic<int> transientStarts{0};
  bool failStart = false;

 protected:
  ~StepXMethod() override = default;

 private:
  float m_step, m_dt;
};

// One unit hexahedron [x0, x0 + 1] x [0, 1] x [0, 1] with its FEM data; the frame owns the
// display part, the block keeps the rest alive.
struct HexBlock {
  KxRefPtr<KxDataFEMElements> elements;
  KxRefPtr<KxNodes> nodes;
  KxRefPtr<KxDataFEMPart> femPart;
  KxRefPtr<KxPartIFS> ifs;
  KxRefPtr<KxDisplayNodes> displayNodes;
};

inline KxPart* MakeHexPart(float x0, HexBlock& keep)
{
  keep.elements = femtest::MakeBlock({{9, femtest::kHex0}});
  keep.nodes = KxRefPtr<KxNodes>(new KxNodes);
  keep.nodes->SetNumNodes(8);
  const float square[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 8; i++)
    (*keep.nodes->GetCoordinates())[i] =
        KxVector(x0 + square[i % 4][0], square[i % 4][1], float(i / 4));
  keep.femPart = KxRefPtr<KxDataFEMPart>(new KxDataFEMPart);
  keep.femPart->SetElements(keep.elements.get());
  keep.femPart->SetNodes(keep.nodes.get());
  keep.ifs = KxRefPtr<KxPartIFS>(new KxPartIFS);
  keep.elements->CreateIFS(keep.ifs.get(), nullptr, 0, 0, nullptr, true, false);
  keep.displayNodes = KxRefPtr<KxDisplayNodes>(new KxDisplayNodes);
  keep.displayNodes->SetNodes(keep.nodes.get());
  KxPart* part = new KxPart(KX_PART_OWNER_FRAME);
  part->SetFEMPart(keep.femPart.get());
  part->SetPartIFS(keep.ifs.get());
  part->SetDisplayNodes(keep.displayNodes.get());
  return part;
}

// A frame set whose frames hold unit hexahedra starting at the given x positions, and a
// database whose states give each frame its time.
class TraceScene {
 public:
  TraceScene() { fs->SetDatabase(&database); }
  ~TraceScene() { fs->SetNumFrames(0); }
  TraceScene(const TraceScene&) = delete;
  TraceScene& operator=(const TraceScene&) = delete;

  // A frame with the parts; time undefined (no state) when `time` is not given.
  KxFrame* AddFrame(std::initializer_list<float> partX, const float* time = nullptr)
  {
    KxFrame* frame = new KxFrame();
    fs->AddFrame(frame);
    frame->SetNumParts(int(partX.size()));
    int i = 0;
    for (float x : partX) {
      blocks.emplace_back(new HexBlock);
      frame->SetPart(i++, MakeHexPart(x, *blocks.back()));
    }
    frame->UpdateParts();
    if (time) {
      const int id = 100 + fs->GetNumFrames();
      KxDataStateInfo* info = new KxDataStateInfo();
      info->m_iID = id;
      info->m_fReferenceValue = *time;
      database.GetMetaData()->m_apStateInfo.Add(info);
      KxRefPtr<KxDataState> state(new KxDataState());
      state->SetID(id);
      state->m_pParent = &database;
      frame->SetStateID(id);
      frame->SetDataState(state.get());
    }
    fs->UpdateBoundingBoxes(true);
    return frame;
  }

  // A trace with its own stepping method; defaults of the template otherwise.
  KxParticleTraceSettings* AddTrace(const KxVector& start, StepXMethod** method = nullptr)
  {
    KxParticleTraceManager* manager = fs->GetParticleTraceManager();
    const int index = manager->Add();
    KxParticleTraceSettings* trace = manager->GetParticleTrace(index);
    StepXMethod* m = new StepXMethod();
    trace->SetMethod(m);
    trace->SetStartPosition(start);
    trace->SetMaxNumPoints(100);
    if (method) *method = m;
    return trace;
  }

  KxDatabase database;
  KxRefPtr<KxFrameSet> fs{KxFrameSet::Create()};
  std::vector<std::unique_ptr<HexBlock>> blocks;
};

inline std::vector<float> Xs(const KxDisplayParticleTrace& trace)
{
  std::vector<float> xs;
  for (int i = 0; i < trace.GetNumPoints(); i++) xs.push_back(trace.GetPosition(i).x);
  return xs;
}

}  // namespace tracetest
