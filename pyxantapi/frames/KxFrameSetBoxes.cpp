// Boxes, result ranges over all frames and the result-settings lists of a frame set.
#include <cfloat>
#include <cmath>

#include "KxFrameSet.h"
#include "KxRange.h"
#include "KxScalarSettings.h"
#include "KxVectorSettings.h"

namespace {

// A cache holds the request (mode, untransformed, stored) without mirrored copies.
bool kxfsb_IsUndeformedRequest(int mode, bool untransformed, bool stored, bool mirrored)
{
  // These values must stay equal to the arguments UpdateBoundingBoxes passes to FindBox for the
  // undeformed box (1, true, false, false); otherwise GetBoundingBox would answer with a box made
  // for another request.
  return mode == 1 && untransformed && !stored && !mirrored;
}

bool kxfsb_IsDisplayedRequest(int mode, bool untransformed, bool stored, bool mirrored)
{
  // Matches the displayed box that UpdateBoundingBoxes computes with (0, false, true, false).
  return mode == 0 && !untransformed && stored && !mirrored;
}

}  // namespace

// The frames' union for the request, joined with a valid user box; true when a frame
// gave a box or the user box changed the result. The output is reset on the first box.
bool KxFrameSet::FindBox(KxBoundingBox* box, int mode, bool untransformed, bool stored,
                         bool mirrored)
{
  bool found = false;
  for (int i = 0; i < m_apFrames.GetSize(); i++) {
    KxFrame* frame = m_apFrames.GetAt(i);
    KxBoundingBox frameBox;
    if (!frame || !frame->GetBoundingBox(&frameBox, mode, untransformed, stored, mirrored))
      continue;
    // Cleared only once, so that later frames extend the union instead of replacing it.
    if (!found) box->Reset();
    box->Add(frameBox);
    found = true;
  }
  if (m_userBBox.IsValid()) {
    // Without any frame box the output still holds the caller's old values, which must not be
    // merged with the user box.
    if (!found) box->Reset();
    if (box->Add(m_userBBox)) found = true;
  }
  return found;
}

// Answers from a cached box when the request matches it and its flag is 0, meaning up to date. Any
// other request is computed from the frames each time, and the result is not stored; only
// UpdateBoundingBoxes fills the caches.
bool KxFrameSet::GetBoundingBox(KxBoundingBox* box, int mode, bool untransformed, bool stored,
                                bool mirrored)
{
  if (!box) return false;
  if (kxfsb_IsUndeformedRequest(mode, untransformed, stored, mirrored) &&
      m_undeformedBBox.flag == 0) {
    *box = m_undeformedBBox;
    return true;
  }
  if (kxfsb_IsDisplayedRequest(mode, untransformed, stored, mirrored) &&
      m_displayedBBox.flag == 0) {
    *box = m_displayedBBox;
    return true;
  }
  // A copy keeps the caller's box untouched when nothing is found.
  KxBoundingBox result = *box;
  if (!FindBox(&result, mode, untransformed, stored, mirrored)) return false;
  *box = result;
  return true;
}

// Recomputes the boxes marked stale, or both when forced. The flag goes to 1 before the search, so
// if nothing is found the box stays stale and GetBoundingBox keeps asking the frames.
void KxFrameSet::UpdateBoundingBoxes(bool force)
{
  if (force || m_displayedBBox.flag != 0) {
    m_displayedBBox.flag = 1;
    // The search works on a copy because FindBox may reset its output and still return false.
    KxBoundingBox box = m_displayedBBox;
    if (FindBox(&box, 0, false, true, false)) {
      m_displayedBBox = box;
      m_displayedBBox.flag = 0;
    }
  }
  if (force || m_undeformedBBox.flag != 0) {
    m_undeformedBBox.flag = 1;
    KxBoundingBox box = m_undeformedBBox;
    if (FindBox(&box, 1, true, false, false)) {
      m_undeformedBBox = box;
      m_undeformedBBox.flag = 0;
    }
  }
}

// FindBox joins the user box into every result, so both cached boxes become stale when it changes.
void KxFrameSet::SetUserBoundingBox(const KxBoundingBox& box)
{
  m_userBBox = box;
  m_undeformedBBox.flag = 1;
  m_displayedBBox.flag = 1;
  m_userBBox.flag = 1;
}

bool KxFrameSet::GetScalarResultRange(const KxResultID& result, KxFloatRangeID* range)
{
  if (!range) return false;
  range->Reset();
  for (int i = 0; i < m_apFrames.GetSize(); i++) {
    KxFrame* frame = m_apFrames.GetAt(i);
    KxFloatRangeID frameRange;
    // Frames that are null or lack this result add nothing to the merged range.
    if (frame && frame->GetScalarResultRange(result, &frameRange)) range->Merge(frameRange);
  }
  return range->IsValid();
}

bool KxFrameSet::GetVectorResultRange(const KxResultID& result, KxFloatRangeID* range)
{
  if (!range) return false;
  range->Reset();
  for (int i = 0; i < m_apFrames.GetSize(); i++) {
    KxFrame* frame = m_apFrames.GetAt(i);
    KxFloatRangeID frameRange;
    if (frame && frame->GetVectorResultRange(&frameRange, result)) range->Merge(frameRange);
  }
  return range->IsValid();
}

bool KxFrameSet::GetDisplacementRange(KxFloatRangeID* range)
{
  if (!range) return false;
  range->Reset();
  for (int i = 0; i < m_apFrames.GetSize(); i++) {
    KxFrame* frame = m_apFrames.GetAt(i);
    KxFloatRangeID frameRange;
    if (frame && frame->GetDisplacementRange(&frameRange)) range->Merge(frameRange);
  }
  return range->IsValid();
}

// Gives the scale at which the largest displacement spans the given fraction of the model
// diagonal. With a range of -4 to 2, a diagonal of 100 and a fraction of 0.1, largest is 4 and the
// scale is 100 / 4 * 0.1 = 2.5. FLT_MAX tells the caller that no scale could be derived.
float KxFrameSet::GetAutoDisplacementScale(float fraction)
{
  KxFloatRangeID range;
  KxBoundingBox box;
  if (GetDisplacementRange(&range) && FindBox(&box, 1, false, true, false)) {
    float largest =
        std::fabs(range.max) > std::fabs(range.min) ? std::fabs(range.max) : std::fabs(range.min);
    // Keeps a zero or vanishing displacement out of the division.
    if (largest >= 1e-30f) return box.GetDiagonal() / largest * fraction;
  }
  return FLT_MAX;
}

bool KxFrameSet::UpdateVectorSettingsRanges(const KxResultID& result)
{
  if (m_apVectorSettings.GetSize() == 0) return false;
  KxBoundingBox box;
  // A unit box stands in when no frame or user box is available, so the settings still get an
  // extent.
  if (!FindBox(&box, 1, true, true, false)) box = KxBoundingBox(0, 0, 0, 1, 1, 1);
  // A default-constructed ID acts as the wildcard: passing one updates the settings of all
  // results.
  const KxResultID all;
  for (int i = 0; i < m_apVectorSettings.GetSize(); i++) {
    KxVectorSettings* settings = m_apVectorSettings.GetAt(i);
    if (!settings || (result != all && settings->GetResultID() != result)) continue;
    KxFloatRangeID range;
    // Settings whose result has no range in any frame keep their former extent; the method still
    // returns true.
    if (GetVectorResultRange(settings->GetResultID(), &range))
      settings->SetModelExtent(box, range.max);
  }
  return true;
}

int KxFrameSet::FindScalarSettingsIndex(const KxResultID& result) const
{
  for (int i = 0; i < m_apScalarSettings.GetSize(); i++) {
    KxScalarSettings* settings = m_apScalarSettings.GetAt(i);
    if (settings && settings->GetResultID() == result) return i;
  }
  return -1;
}

int KxFrameSet::FindVectorSettingsIndex(const KxResultID& result) const
{
  for (int i = 0; i < m_apVectorSettings.GetSize(); i++) {
    KxVectorSettings* settings = m_apVectorSettings.GetAt(i);
    if (settings && settings->GetResultID() == result) return i;
  }
  return -1;
}

// Keeps at most one settings object per result, which is what lets FindScalarSettingsIndex stop at
// its first match. A null or a duplicate result is refused and the list stays as it was.
bool KxFrameSet::AddScalarSettings(KxScalarSettings* settings)
{
  if (!settings || FindScalarSettingsIndex(settings->GetResultID()) >= 0) return false;
  return m_apScalarSettings.Add(settings) >= 0;
}

// Applies the same one-per-result rule to the vector settings.
bool KxFrameSet::AddVectorSettings(KxVectorSettings* settings)
{
  if (!settings || FindVectorSettingsIndex(settings->GetResultID()) >= 0) return false;
  return m_apVectorSettings.Add(settings) >= 0;
}
