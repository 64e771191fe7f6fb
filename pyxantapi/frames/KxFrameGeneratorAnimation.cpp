// Frames that are computed rather than loaded: interpolated steps between two state
// frames, and the phases of a mode-shape animation. Both start as clones of a state frame
// (sharing its surfaces and nodes) and get new displacements, scalar and vector results
// and contour lines of their own.
#include <cmath>
#include <vector>

#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxDisplayNodes.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxFrameSetTestHooks.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartContourLines.h"
#include "KxPartIFS.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"
#include "KxProgress.h"
#include "KxString.h"

namespace {

// This name and the next go both to KxFramesNew and to KX_LOC, so an allocation and the error
// recorded for it carry the same text.
const char kxfga_Interpolated[] = "KxFrameGenerator::CreateInterpolatedFrames()";
const char kxfga_ModeShape[] = "KxFrameGenerator::CreateModeShapeFrames()";

// Null for a part without a FEM part; the null is passed on to ComputeNormals as it is.
const KxDataFEMElements* kxfga_Elements(const KxPart& part)
{
  return part.GetFEMPart() ? part.GetFEMPart()->GetElements() : nullptr;
}

// Normals of the part's surface for displaced nodes; true when there is nothing to do.
bool kxfga_DisplacedNormals(const KxPart& part, KxPartDisplacements& displacements,
                            bool sameNormalPerFace, float edgeThreshold)
{
  // Missing display nodes or a missing surface count as success, so a part without a surface does
  // not fail the whole frame.
  KxDisplayNodes* nodes = displacements.GetDisplayNodes();
  if (!nodes || !nodes->GetNodes() || !part.GetPartIFS()) return true;
  return part.GetPartIFS()->ComputeNormals(nodes, sameNormalPerFace, kxfga_Elements(part),
                                           edgeThreshold);
}

}  // namespace

// Relies on the slot layout of RunGeneration, where state i sits at index i * (m + 1), so it must
// run after the state loop. Three states with m = 2 make seven frames: states at 0, 3 and 6,
// interpolated ones at 1, 2, 4 and 5. Parts are paired by index, which is why the part counts are
// evened out beforehand.
bool KxFrameGenerator::CreateInterpolatedFrames(KxProgress* progress)
{
  const int n = m_aiStateIDs.GetCount();
  const int m = m_iNumInterstateFrames;
  if (n == 0 || m <= 0) return true;
  const int total = (n - 1) * m;
  KxProgressMessage(progress, KxString(u"Generating interstate frames..."));
  const float edgeThreshold = m_pFrameSet->GetAttributes().GetNormalEdgeThreshold();
  auto fail = [&]() {
    KxProgressSetPercent(progress, 100);
    return false;
  };
  // One part of an interpolated frame from the parts at its index in the two states.
  auto interpolate = [&](KxPart& part, const KxPart& a, const KxPart& b, float x) {
    // Each quantity is interpolated only when both states have it; otherwise the part keeps what
    // the clone took over from the earlier state.
    if (a.GetDisplacements() && b.GetDisplacements()) {
      KxRefPtr<KxPartDisplacements> d(KxFramesNew<KxPartDisplacements>(kxfga_Interpolated));
      if (!d.get()) return SetAllocError(KX_LOC(kxfga_Interpolated));
      if (!d.get()->CreateInterpolatedResult(*a.GetDisplacements(), *b.GetDisplacements(), x) ||
          !kxfga_DisplacedNormals(part, *d.get(), m_bSameNormalPerFace, edgeThreshold))
        return false;
      part.SetDisplacements(d.get());
    }
    if (a.GetScalarResult() && b.GetScalarResult()) {
      KxRefPtr<KxPartScalarResult> s(KxFramesNew<KxPartScalarResult>(kxfga_Interpolated));
      if (!s.get()) return SetAllocError(KX_LOC(kxfga_Interpolated));
      if (!s.get()->CreateInterpolatedResult(*a.GetScalarResult(), *b.GetScalarResult(), x))
        return false;
      part.SetScalarResult(s.get());
    }
    // Vector results pair by their position in the lists, not by result ID. The list is
    // rebuilt in order because a part offers no replace-at.
    const int numVectors = part.GetNumVectorResults();
    if (numVectors > 0) {
      // The list holds a reference to each current result, so those without a partner outlive the
      // removal below and go back in at their old position.
      std::vector<KxRefPtr<KxPartVectorResult>> list;
      bool replaced = false;
      for (int k = 0; k < numVectors; k++) {
        list.emplace_back(part.GetVectorResult(k));
        const KxPartVectorResult* va = k < a.GetNumVectorResults() ? a.GetVectorResult(k) : nullptr;
        const KxPartVectorResult* vb = k < b.GetNumVectorResults() ? b.GetVectorResult(k) : nullptr;
        if (!va || !vb) continue;
        KxRefPtr<KxPartVectorResult> v(KxFramesNew<KxPartVectorResult>(kxfga_Interpolated));
        if (!v.get()) return SetAllocError(KX_LOC(kxfga_Interpolated));
        if (!v.get()->CreateInterpolatedResult(*va, *vb, x)) return false;
        list[size_t(k)] = v;
        replaced = true;
      }
      // The part is emptied from the end and refilled in list order, which keeps the positions by
      // which later code pairs vectors. With no pair found the part is left untouched.
      if (replaced) {
        while (part.GetNumVectorResults() > 0)
          part.RemoveVectorResult(part.GetNumVectorResults() - 1);
        for (const KxRefPtr<KxPartVectorResult>& v : list)
          if (v.get() && part.AddVectorResult(v.get()) < 0)
            return SetAllocError(KX_LOC(kxfga_Interpolated));
      }
    }
    // Must come after the scalar step: when fringe and contour are the same result, the lines take
    // the data already interpolated for the part instead of computing it twice. Otherwise the
    // contour data of both states is interpolated separately.
    if (a.GetContourLines() && b.GetContourLines()) {
      KxRefPtr<KxPartContourLines> lines(a.GetContourLines()->Clone());
      if (!lines.get()) return SetAllocError(KX_LOC(kxfga_Interpolated));
      if (m_fringeResultID == m_contourResultID && part.GetScalarResult()) {
        lines.get()->SetDataResult(part.GetScalarResult()->GetDataResult());
      } else {
        const KxDataPartScalarResult* da = a.GetContourLines()->GetDataResult();
        const KxDataPartScalarResult* db = b.GetContourLines()->GetDataResult();
        if (da && db) {
          KxRefPtr<KxDataPartScalarResult> data(
              KxFramesNew<KxDataPartScalarResult>(kxfga_Interpolated));
          if (!data.get()) return SetAllocError(KX_LOC(kxfga_Interpolated));
          if (!data.get()->CreateInterpolatedResult(*da, *db, x)) return false;
          lines.get()->SetDataResult(data.get());
        }
      }
      part.SetContourLines(lines.get());
    }
    return true;
  };

  int count = 0;
  for (int i = 0; i + 1 < n; i++) {
    // With m = 2 and i = 1 this gives ia = 3 and ib = 6. The slots written lie strictly between
    // them, so a state frame is never overwritten.
    const int ia = i * (m + 1), ib = (i + 1) * (m + 1);
    if (ib >= m_pFrameSet->GetNumFrames()) return fail();
    const KxFrame* a = m_pFrameSet->GetFrame(ia);
    const KxFrame* b = m_pFrameSet->GetFrame(ib);
    if (!a || !b) return fail();
    for (int k = 0; k < m; k++) {
      const int c = ia + k + 1;
      // The slot is emptied before the new clone is built, so a failure leaves it empty rather
      // than holding a frame of an earlier run.
      m_pFrameSet->SetFrame(c, nullptr);
      KxFrame* clone = a->Clone();
      if (!clone) return fail();
      clone->SetFrameType(KX_FRAME_INTERPOLATED);
      // The weight of the later state, never 0 or 1: with m = 3 the frames get 0.25, 0.5 and 0.75.
      const float x = (1.0f / float(m + 1)) * float(k + 1);
      for (int p = 0; p < clone->GetNumParts(); p++) {
        KxPart* part = clone->GetPart(p);
        const KxPart* pa = p < a->GetNumParts() ? a->GetPart(p) : nullptr;
        const KxPart* pb = p < b->GetNumParts() ? b->GetPart(p) : nullptr;
        if (!part || !pa || !pb) continue;
        if (!interpolate(*part, *pa, *pb, x)) {
          // The clone belongs to this function until SetFrame hands it over, so every failure
          // before that has to delete it.
          delete clone;
          return fail();
        }
      }
      m_pFrameSet->SetFrame(c, clone);
      KxProgressSetStep(progress, ++count, total);
    }
  }
  KxProgressSetPercent(progress, 100);
  return true;
}

// Builds the phases as clones of frame 0, which holds the single state that GenerateDisplayModel
// demands for a mode shape. Frame 0 itself is not changed.
bool KxFrameGenerator::CreateModeShapeFrames(KxProgress* progress)
{
  const KxFrame* first = m_pFrameSet->GetNumFrames() > 0 ? m_pFrameSet->GetFrame(0) : nullptr;
  if (!first) return false;
  KxProgressMessage(progress, KxString(u"Setting up mode shape animation..."));
  const int numFrames = m_iNumModeShapeFrames;
  if (numFrames > m_pFrameSet->GetNumFrames() && !m_pFrameSet->SetNumFrames(numFrames))
    return SetAllocError(KX_LOC(kxfga_ModeShape));
  const float edgeThreshold = m_pFrameSet->GetAttributes().GetNormalEdgeThreshold();
  // One part of a phase frame from the state frame's part at its index.
  auto swing = [&](KxPart& part, const KxPart& source, float factor) {
    // Not null here, because the loop below skips parts whose source has no displacements.
    const KxPartDisplacements* d = source.GetDisplacements();
    KxRefPtr<KxPartDisplacements> nd(KxFramesNew<KxPartDisplacements>(kxfga_ModeShape));
    if (!nd.get() ||
        !nd.get()->CreateInterpolatedDisplacements(source.GetDisplayNodes(), d->GetDisplayNodes(),
                                                   factor, d->GetScaleFactor()))
      return SetAllocError(KX_LOC(kxfga_ModeShape));
    // The result ID is carried over by hand, so the phase names the same displacement result as
    // the state frame.
    nd.get()->m_iDisplacementResultID = d->m_iDisplacementResultID;
    if (!kxfga_DisplacedNormals(part, *nd.get(), m_bSameNormalPerFace, edgeThreshold)) return false;
    part.SetDisplacements(nd.get());
    if (source.GetContourLines()) {
      KxRefPtr<KxPartContourLines> lines(source.GetContourLines()->Clone());
      if (!lines.get()) return false;
      part.SetContourLines(lines.get());
    }
    // Mode 0 leaves the state's scalars on the clone. Mode 1 scales them with the signed factor,
    // other values with its magnitude: a factor of -0.5 scales by -0.5 in mode 1 and by 0.5 in
    // mode 2.
    if (source.GetScalarResult() && m_iModeShapeInterpolateScalars != 0) {
      KxRefPtr<KxPartScalarResult> s(KxFramesNew<KxPartScalarResult>(kxfga_ModeShape));
      if (!s.get()) return SetAllocError(KX_LOC(kxfga_ModeShape));
      const float scale = m_iModeShapeInterpolateScalars == 1 ? factor : std::fabs(factor);
      if (!s.get()->CreateScaledResult(source.GetScalarResult(), scale)) return false;
      part.SetScalarResult(s.get());
    }
    return true;
  };

  // Starts at 1 because slot 0 is the source of every clone and stays in place.
  for (int i = 1; i < numFrames; i++) {
    m_pFrameSet->SetFrame(i, nullptr);
    KxFrame* clone = first->Clone();
    if (!clone) return false;
    clone->SetFrameType(KX_FRAME_MODE_SHAPE);
    const float factor = GetModeShapeFactor(i);
    for (int p = 0; p < clone->GetNumParts(); p++) {
      KxPart* part = clone->GetPart(p);
      const KxPart* source = p < first->GetNumParts() ? first->GetPart(p) : nullptr;
      // A part without displacements does not move, so it keeps what it shares with frame 0.
      if (!part || !source || !source->GetDisplacements()) continue;
      if (!swing(*part, *source, factor)) {
        delete clone;
        return false;
      }
    }
    m_pFrameSet->SetFrame(i, clone);
    KxProgressSetStep(progress, i + 1, numFrames);
  }
  KxProgressSetPercent(progress, 100);
  return true;
}
