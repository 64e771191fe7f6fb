/*
 * Plays a list of animation frames, each naming a frame set, a frame in it and a number of
 * particle steps, by telling a view what to show. A periodic update compares the current frame's
 * delay with the clock and calls Step, which chooses the next position and passes it to MoveTo;
 * rewinding and going to the end also arrive there. The position is a triple of list index,
 * particle step and particle time that belong together. Adding a single frame refreshes neither
 * the total time nor the flip-book, so code that fills the list does that once afterwards.
 */
#include "KxAnimationControl.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <new>

#include "KxAPIPropertyIDs.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDrawContext.h"
#include "KxFlipbookAnimation.h"
#include "KxFrameSet.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"
#include "KxRange.h"
#include "KxView.h"
#include "KxViewManager.h"
#include "platform/Clock.h"

namespace {

// Milliseconds as the delays store them. Times and rates come from dialogs and commands,
// so a value beyond the int range (or not a number) must not reach a plain conversion.
int kxac_ToInt(double value)
{
  // Only a NaN is unequal to itself; it becomes 0.
  if (!(value == value)) return 0;
  // Converting a double outside the int range is undefined, so both limits are returned before the
  // cast: 1e12 gives INT_MAX.
  if (value >= double(INT_MAX)) return INT_MAX;
  if (value <= double(INT_MIN)) return INT_MIN;
  return int(value);
}

// A count of 0 or less plays as one step, so the last step index, count - 1, is never negative.
int kxac_NumSteps(const KxAnimationFrame& frame)
{
  return frame.GetNumParticleSteps() > 1 ? frame.GetNumParticleSteps() : 1;
}

// Callers add step counts in 64 bits, because many frames with large counts can exceed an int; the
// sum is cut only here.
int kxac_ClampCount(int64_t count)
{
  return count > INT_MAX ? INT_MAX : int(count);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// KxAnimationFrame

bool KxAnimationFrame::GetPropertyGroup(const KxView* view, KxPropertyGroupAPI* group,
                                        int index) const
{
  if (!group) return false;
  group->SetClass(KX_CT_ANIMATION_FRAME);
  group->SetObjectID(0, view ? view->GetID() : -1);
  // The list position is the frame's identity in the container: ApplyAllPropertyGroups reads
  // object ID 1 back to find the frame.
  group->SetObjectID(1, index);
  KxFrameSet* frameSet = view ? view->GetFrameSet(m_frameSetIndex) : nullptr;
  bool ok = group->SetInt(KX_PI_AF_FRAME_SET_INDEX, m_frameSetIndex, true);
  // The setter stands left of "&& ok", so the remaining properties are still written after one has
  // failed.
  ok = group->SetInt(KX_PI_AF_FRAME_INDEX, m_frameIndex, true) && ok;
  ok = group->SetInt(KX_PI_AF_NUM_PARTICLE_STEPS, m_particleSteps, true) && ok;
  ok = group->SetInt(KX_PI_AF_FRAME_SET_ID, frameSet ? frameSet->GetID() : -1, true) && ok;
  return ok;
}

bool KxAnimationFrame::ApplyPropertyGroup(const KxView* view, const KxPropertyGroup& group)
{
  // Current values are passed as fallbacks, so a property missing from the group leaves its member
  // alone.
  m_frameSetIndex = group.GetInt(KX_PI_AF_FRAME_SET_INDEX, m_frameSetIndex);
  m_frameIndex = group.GetInt(KX_PI_AF_FRAME_INDEX, m_frameIndex);
  m_particleSteps = group.GetInt(KX_PI_AF_NUM_PARTICLE_STEPS, m_particleSteps);
  // A frame set ID the view knows overrides the index read above, since indices shift when sets
  // are added or removed. With index 2 and ID 7 in the group, and ID 7 now at index 0, the result
  // is 0; an unknown ID keeps 2.
  int frameSetID = group.GetInt(KX_PI_AF_FRAME_SET_ID, -1);
  if (frameSetID >= 0 && view) {
    int index = view->GetFrameSetIndex(frameSetID);
    if (index >= 0) m_frameSetIndex = index;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// KxAnimationControl: set-up and running

KxAnimationControl::KxAnimationControl()
{
  SetClassName("KxAnimationControl");
}

KxAnimationControl::~KxAnimationControl()
{
  delete[] m_frames;
}

void KxAnimationControl::InvalidateFlipbookTexture()
{
  // The flip-book binds its frame textures behind the draw context's back.
  KxDrawContext* dc = m_view ? m_view->GetDrawContext() : nullptr;
  if (dc) dc->InvalidateBoundTexture();
}

bool KxAnimationControl::SetRunning(bool running)
{
  // The result tells whether the state changed. Setting the same state again keeps the loop count.
  if (running == m_running) return false;
  m_running = running;
  // The new state is stored before the manager is told, so a manager that looks at it finds the
  // current value.
  if (m_view && m_view->GetViewManager()) m_view->GetViewManager()->UpdateAnimationTimer();
  KxDrawContext* dc = m_view ? m_view->GetDrawContext() : nullptr;
  if (dc && dc->GetFlipbookAnimation() && dc->GetFlipbookAnimation()->IsEnabled())
    dc->InvalidateBoundTexture();
  m_loopCount = 0;
  return true;
}

// Needs m_current inside the list; UpdateAnimation checks that before calling.
int KxAnimationControl::CurrentDelay() const
{
  const KxAnimationFrame& frame = m_frames[m_current];
  // A frame's own time, in milliseconds, goes before the general delays and is rounded: 40.6 gives
  // 41. A negative time means none is set.
  if (frame.GetTime() >= 0.0f) return kxac_ToInt(double(frame.GetTime()) + 0.5);
  // Index 0 is tested first, so a list of one frame uses the first delay, not the last.
  if (m_current == 0) return m_firstFrameDelay;
  if (m_current == m_numFrames - 1) return m_lastFrameDelay;
  return m_frameChangeDelay;
}

bool KxAnimationControl::UpdateAnimation(int* current)
{
  // Written before the early returns, so the caller gets an index even when nothing steps, and
  // written again after a step.
  if (current) *current = m_current;
  if (!m_running || m_current < 0 || m_current >= m_numFrames) return false;
  // A delay of 0 or less skips the time test, so every call then steps.
  int delay = CurrentDelay();
  uint32_t now = platform::TimeMs();
  // Unsigned difference: right across a wrap of the 32-bit clock.
  if (delay > 0 && platform::ElapsedMs(m_lastChangeTime, now) < uint32_t(delay)) return false;
  bool stepped = Step(m_currentDirection == 1, m_particleAnimation, true, true);
  // The next delay counts from this call, not from when the step was due. With a delay of 100, a
  // step due at 100 but made at 130 puts the next one at 230, so late calls are not caught up by a
  // burst.
  m_lastChangeTime = now;
  if (current) *current = m_current;
  return stepped;
}

// ---------------------------------------------------------------------------------------
// Direction and frame list

void KxAnimationControl::SetAnimationDirection(int direction)
{
  // m_direction is the configured direction and m_currentDirection the one in use, which a bounce
  // turns round. The value 1 means backward, anything else forward. Setting the direction also
  // ends a bounce in progress.
  m_direction = direction;
  m_currentDirection = direction;
}

void KxAnimationControl::SetCycle(bool cycle)
{
  m_cycle = cycle;
  // A bounce may have left the playback reversed, and without cycling nothing would turn it back.
  if (!cycle) m_currentDirection = m_direction;
}

// The pointer leads into the frame array, so it is valid only until Reserve replaces that array;
// null for an index outside the list.
KxAnimationFrame* KxAnimationControl::GetAnimationFrame(int index) const
{
  if (index < 0 || index >= m_numFrames) return nullptr;
  return &m_frames[index];
}

bool KxAnimationControl::Reserve(int count)
{
  if (count <= m_capacity) return true;
  // Capacity starts at 8 and doubles, or takes the request if that is larger: from 8, a request
  // for 9 gives 16 and one for 40 gives 40. Testing against INT_MAX / 2 keeps the doubling from
  // overflowing.
  int capacity = m_capacity < 8 ? 8 : (m_capacity > INT_MAX / 2 ? INT_MAX : m_capacity * 2);
  if (capacity < count) capacity = count;
  KxAnimationFrame* frames =
      KxAllocationFailsNow() ? nullptr : new (std::nothrow) KxAnimationFrame[size_t(capacity)];
  // The old array is released only after the new one is filled, so a failure leaves the list as it
  // was.
  if (!frames) return SetAllocError(KX_LOC("KxAnimationControl::AddAnimationFrame()"));
  for (int i = 0; i < m_numFrames; i++) frames[i] = m_frames[i];
  delete[] m_frames;
  m_frames = frames;
  m_capacity = capacity;
  return true;
}

int KxAnimationControl::AddAnimationFrame(const KxAnimationFrame& frame)
{
  // Returns the new frame's index, or -1 when the list is full or cannot grow.
  if (m_numFrames >= KX_ANIMATION_MAX_FRAMES || !Reserve(m_numFrames + 1)) return -1;
  m_frames[m_numFrames] = frame;
  return m_numFrames++;
}

bool KxAnimationControl::SetNumAnimationFrames(int count)
{
  if (count < 0 || count > KX_ANIMATION_MAX_FRAMES)
    return KxReportDebugError("KxAnimationControl::SetNumAnimationFrames()", "KxOAnimationControl",
                              __LINE__, "Number of frames %d is out of range", count);
  if (!Reserve(count)) return false;
  // Slots above the count may still hold frames from a longer list, as shrinking does not clear
  // them. Going from 5 to 3 and back to 5 resets slots 3 and 4.
  for (int i = m_numFrames; i < count; i++) m_frames[i] = KxAnimationFrame();
  m_numFrames = count;
  return UpdateFlipbookAnimation(false, true);
}

void KxAnimationControl::RemoveAllAnimationFrames()
{
  // The array and its capacity are kept for the next fill.
  m_numFrames = 0;
  m_current = 0;
}

bool KxAnimationControl::CreateDefaultAnimationFrames()
{
  RemoveAllAnimationFrames();
  // The call that adds a frame stands before "&& complete", so one failure does not end the loops;
  // it only makes the result false.
  bool complete = true;
  if (m_view)
    for (int s = 0; s < m_view->GetNumFrameSets(); s++)
      for (int f = 0; f < m_view->GetNumFrames(s); f++)
        complete = AddAnimationFrame(KxAnimationFrame(s, f)) >= 0 && complete;
  m_current = 0;
  UpdateTotalTime();
  UpdateFlipbookAnimation(true, false);
  m_loopCount = 0;
  return complete;
}

bool KxAnimationControl::ValidateAnimationFrames()
{
  // Compacts the list in place. As kept never exceeds i, no unread frame is overwritten: if entry
  // 1 of 4 is gone, entries 2 and 3 move to 1 and 2.
  int kept = 0;
  for (int i = 0; i < m_numFrames; i++) {
    const KxAnimationFrame& frame = m_frames[i];
    // An entry with both indices -1 counts as existing without asking the view. With no view, only
    // such entries survive.
    bool exists =
        (frame.GetFrameSetIndex() == -1 && frame.GetFrameIndex() == -1) ||
        (m_view && m_view->IsValidFrameIndex(frame.GetFrameSetIndex(), frame.GetFrameIndex()));
    if (exists) {
      if (kept != i) m_frames[kept] = frame;
      kept++;
    }
  }
  bool removed = kept < m_numFrames;
  m_numFrames = kept;
  // With two or more frames left the index is brought into range. With one or none there is
  // nothing to play, so the index becomes 0, and playback stops if this call removed something.
  if (m_numFrames > 1) {
    if (m_current >= m_numFrames) m_current = m_numFrames - 1;
    if (m_current < 0) m_current = 0;
  } else {
    m_current = 0;
    if (removed) SetRunning(false);
  }
  UpdateTotalTime();
  return UpdateFlipbookAnimation(false, true);
}

void KxAnimationControl::RemoveFramesBeyondFrameSets()
{
  // Only the upper bound is tested, so entries with frame set index -1 stay. Without a view the
  // count is 0 and entries with an index of 0 or more go.
  int sets = m_view ? m_view->GetNumFrameSets() : 0;
  int kept = 0;
  for (int i = 0; i < m_numFrames; i++)
    if (m_frames[i].GetFrameSetIndex() < sets) {
      if (kept != i) m_frames[kept] = m_frames[i];
      kept++;
    }
  m_numFrames = kept;
}

// ---------------------------------------------------------------------------------------
// Particle steps inside a frame

KxFrame* KxAnimationControl::FrameOf(const KxAnimationFrame& frame) const
{
  return m_view ? m_view->GetFrame(frame.GetFrameSetIndex(), frame.GetFrameIndex()) : nullptr;
}

// The particle-trace time range of the frame and the time between its particle steps;
// false when the range is undefined.
bool KxAnimationControl::ParticleTiming(const KxAnimationFrame& frame, KxFloatRange* range,
                                        float* dt) const
{
  KxFrame* f = FrameOf(frame);
  if (!f || !f->GetParticleTraceTimeRange(range) || !range->IsValid()) return false;
  // n steps have n - 1 intervals between them: a range from 0 to 10 with 5 steps gives 2.5. A
  // single step keeps the full length, which also avoids dividing by zero.
  int n = kxac_NumSteps(frame);
  *dt = range->GetLength();
  if (n != 1) *dt /= float(n - 1);
  return true;
}

// The time at which the frame draws its particle traces complete: the end of their time
// range, or the largest float when they have none.
float KxAnimationControl::CompleteTracesTime(const KxAnimationFrame& frame) const
{
  KxFloatRange range;
  float dt = 0.0f;
  return ParticleTiming(frame, &range, &dt) ? range.max : FLT_MAX;
}

// The next particle step inside the frame (from the current step), or with `boundary`
// the frame's first step going forward and last going backward. False without a defined
// particle-trace time range, and when the step ran past the frame's first or last step
// (the outputs then hold the clamped step).
bool KxAnimationControl::ParticleStepInFrame(const KxAnimationFrame& frame, bool backward,
                                             bool boundary, int* step, float* time) const
{
  KxFloatRange range;
  float dt = 0.0f;
  if (!ParticleTiming(frame, &range, &dt)) return false;
  int n = kxac_NumSteps(frame);
  // All steps fall on the same time here, so the frame counts as one position: entering it
  // succeeds, stepping within it fails and sends Step on to another frame.
  if (dt <= 0.0f) {
    *step = 0;
    *time = range.max;
    return boundary;
  }
  // With one step dt is the whole length, so min + dt is the end of the range and the traces are
  // complete.
  if (n == 1) {
    *step = 0;
    *time = range.min + dt;
    return boundary;
  }
  // For 5 steps from 0 to 10, going forward enters at step 0, time 0, and going backward at step
  // 4, time 10.
  if (boundary) {
    *step = backward ? n - 1 : 0;
    *time = float(*step) * dt + range.min;
    return true;
  }
  // Computed in 64 bits, so adding 1 to the largest int cannot overflow.
  int64_t next = int64_t(m_particleStep) + (backward ? -1 : 1);
  // From step 4 of 5 going forward, next is 5. It is cut back to 4 and the result is false, which
  // tells Step to leave the frame.
  bool clamped = next < 0 || next > n - 1;
  if (next < 0) next = 0;
  if (next > n - 1) next = n - 1;
  float t = float(next) * dt + range.min;
  // Rounding in the multiplication can put the last step slightly outside the range.
  range.Clamp(t);
  *step = int(next);
  *time = t;
  return !clamped;
}

// Where a frame is entered when moving in a direction: with particle steps its boundary
// step and time; without, the step stays and the traces are drawn complete.
void KxAnimationControl::BoundaryPosition(bool last, int* index, int* step, float* time) const
{
  // Used by Rewind (last false) and GoToEnd (last true) in the configured direction.
  bool backward = m_direction == 1;
  *index = (backward != last) ? m_numFrames - 1 : 0;
  *step = m_particleStep;
  *time = m_particleTime;
  // Needs a non-empty list; the callers handle the empty one. With 5 frames played forward the
  // start is index 0 and the end 4; played backward it is the other way round.
  const KxAnimationFrame& frame = m_frames[*index];
  if (m_particleAnimation) {
    // The start enters the frame in the direction, the end leaves it there.
    bool atLastStep = backward != last;
    *step = atLastStep ? kxac_NumSteps(frame) - 1 : 0;
    // The result is not needed: without a trace time range, the step set above and the current
    // time stand. Passing atLastStep as the backward flag selects step n - 1.
    ParticleStepInFrame(frame, atLastStep, true, step, time);
    return;
  }
  *time = CompleteTracesTime(frame);
}

bool KxAnimationControl::MoveTo(int index, int step, float time)
{
  // The whole triple is compared. An unchanged position neither counts as an arrival nor reaches
  // the view, and gives false.
  if (index == m_current && step == m_particleStep && time == m_particleTime) return false;
  // Stored before the loop count test, because GetCurrentFrameNumber works from these members.
  // With 5 frames in total, arriving at number 4 adds one.
  m_current = index;
  m_particleStep = step;
  m_particleTime = time;
  // Counts the arrivals at the animation's last frame number.
  if (GetTotalNumFrames() == GetCurrentFrameNumber() + 1) m_loopCount++;
  ShowCurrentAnimationFrame();
  return true;
}

// ---------------------------------------------------------------------------------------
// Position

bool KxAnimationControl::IsLastAnimationFrame(int index, int direction) const
{
  // "Last" depends on the direction: going backward it is index 0.
  return direction == 1 ? index == 0 : index == m_numFrames - 1;
}

int KxAnimationControl::GetNextAnimationFrameIndex(bool backward, bool bounce, bool* wrapped) const
{
  // With one frame or none the answer is index 0, reported as a wrap.
  bool wrap = true;
  int next = 0;
  if (m_numFrames > 1) {
    wrap = false;
    next = backward ? m_current - 1 : m_current + 1;
    if (next > m_numFrames - 1) {
      // A bounce skips the end frame that is already showing. With 5 frames, going forward from 4
      // leads to 3, and without a bounce to 0.
      next = bounce ? m_numFrames - 2 : 0;
      wrap = true;
    } else if (next < 0) {
      // The mirror case: going backward from 0 leads to 1 with a bounce, else to the last frame.
      next = bounce ? 1 : m_numFrames - 1;
      wrap = true;
    }
  }
  // The direction is not changed here; Step turns it when it sees a wrap with a bounce.
  if (wrapped) *wrapped = wrap;
  return next;
}

bool KxAnimationControl::SetCurrentAnimationFrame(int index)
{
  // An empty list accepts any index and settles on 0.
  if (m_numFrames == 0) {
    m_current = 0;
    return true;
  }
  if (index < 0 || index >= m_numFrames)
    return KxReportDebugError("KxAnimationControl::SetCurrentAnimationFrame()",
                              "KxOAnimationControl", __LINE__, "Index is out of range");
  m_current = index;
  // Restarts the delay, so the chosen frame is shown for its full time if the animation is
  // running.
  m_lastChangeTime = platform::TimeMs();
  m_loopCount = 0;
  ShowCurrentAnimationFrame();
  return true;
}

bool KxAnimationControl::SetCurrentFrameNumber(int number)
{
  // Without particle animation, frame numbers and list indices are the same.
  if (!m_particleAnimation) return SetCurrentAnimationFrame(number);
  // Searches for the frame whose steps cover the number; first is the number of its step 0. With
  // step counts 3, 1 and 4, the frames start at 0, 3 and 4, so number 5 is index 2, step 1.
  int64_t first = 0;
  int index = -1;
  for (int i = 0; i < m_numFrames && index < 0; i++) {
    int64_t count = kxac_NumSteps(m_frames[i]);
    if (number >= first && number < first + count)
      index = i;
    else
      first += count;
  }
  // A number outside the animation changes nothing.
  if (index < 0) return false;
  m_current = index;
  m_particleStep = int(number - first);
  const KxAnimationFrame& frame = m_frames[index];
  KxFloatRange range;
  float dt = 0.0f;
  if (!ParticleTiming(frame, &range, &dt)) return false;
  if (dt <= 0.0f || kxac_NumSteps(frame) == 1)
    m_particleTime = range.max;
  else {
    float t = float(m_particleStep) * dt + range.min;
    range.Clamp(t);
    m_particleTime = t;
  }
  ShowCurrentAnimationFrame();
  return true;
}

int KxAnimationControl::GetCurrentFrameNumber() const
{
  if (!m_particleAnimation) return m_current;
  int64_t number = 0;
  // The reverse of SetCurrentFrameNumber: with step counts 3, 1 and 4, index 2 at step 1 gives 3 +
  // 1 + 1 = 5.
  for (int i = 0; i < m_current && i < m_numFrames; i++) number += kxac_NumSteps(m_frames[i]);
  return kxac_ClampCount(number + m_particleStep);
}

int KxAnimationControl::GetTotalNumFrames() const
{
  // With particle animation each step counts as a frame. UpdateFlipbookAnimation sizes the
  // flip-book by this number.
  if (!m_particleAnimation) return m_numFrames;
  int64_t total = 0;
  for (int i = 0; i < m_numFrames; i++) total += kxac_NumSteps(m_frames[i]);
  return kxac_ClampCount(total);
}

bool KxAnimationControl::Rewind()
{
  m_loopCount = 0;
  if (m_numFrames == 0) return MoveTo(0, 0, 0.0f);
  int index, step;
  float time;
  BoundaryPosition(false, &index, &step, &time);
  bool changed = MoveTo(index, step, time);
  // MoveTo counts an arrival when the start has the highest frame number, as it does when playing
  // backward, so the count is cleared again.
  m_loopCount = 0;
  return changed;
}

bool KxAnimationControl::GoToEnd()
{
  m_loopCount = 0;
  if (m_numFrames == 0) return MoveTo(0, 0, 0.0f);
  int index, step;
  float time;
  BoundaryPosition(true, &index, &step, &time);
  bool changed = MoveTo(index, step, time);
  // Placing the animation at an end is no arrival.
  m_loopCount = 0;
  return changed;
}

void KxAnimationControl::ResetPosition(bool toStart)
{
  if (m_numFrames == 0) {
    m_current = m_particleStep = 0;
    m_particleTime = 0.0f;
    return;
  }
  // Writes straight into the members instead of using MoveTo, so the view is not told and the loop
  // count stays.
  BoundaryPosition(!toStart, &m_current, &m_particleStep, &m_particleTime);
}

// ---------------------------------------------------------------------------------------
// Stepping

bool KxAnimationControl::Step(bool backward, bool particleSteps, bool wrap, bool bounceFlag)
{
  if (m_numFrames == 0) return false;
  // Bouncing needs both cycling and the caller's consent. Methods with a fixed direction pass
  // false, so they are never turned round.
  bool bounce = m_cycle && bounceFlag;
  int step = m_particleStep;
  float time = m_particleTime;
  if (particleSteps && m_current >= 0 && m_current < m_numFrames) {
    const KxAnimationFrame& frame = m_frames[m_current];
    // Steps inside the current frame come first; the list index changes only when these run out.
    bool inside = ParticleStepInFrame(frame, backward, false, &step, &time);
    // At the end of the list the direction turns within the same frame. The retry starts from
    // m_particleStep, not from the clamped step, so from step 4 of 5 going forward the next is 3
    // and the end is not repeated.
    if (!inside && bounce && IsLastAnimationFrame(m_current, backward ? 1 : 0)) {
      m_currentDirection = m_currentDirection == 1 ? 0 : 1;
      backward = !backward;
      inside = ParticleStepInFrame(frame, backward, false, &step, &time);
    }
    if (inside) return MoveTo(m_current, step, time);
  }
  bool wrapped = false;
  int next = GetNextAnimationFrameIndex(backward, bounce, &wrapped);
  // Reached with a bounce mainly when whole frames are stepped. With neither bounce nor wrap, the
  // animation stays on its frame.
  if (wrapped) {
    if (bounce) {
      m_currentDirection = m_currentDirection == 1 ? 0 : 1;
      backward = !backward;
    } else if (!wrap)
      next = m_current;
  }
  const KxAnimationFrame& frame = m_frames[next];
  step = m_particleStep;
  time = m_particleTime;
  if (particleSteps) {
    // The new frame is entered from the side it is approached: going backward into 5 steps starts
    // at 4. This value stands when the frame has no trace time range.
    step = backward ? kxac_NumSteps(frame) - 1 : 0;
    ParticleStepInFrame(frame, backward, true, &step, &time);
  } else
    time = CompleteTracesTime(frame);
  return MoveTo(next, step, time);
}

bool KxAnimationControl::StepNext()
{
  // Follows the direction in use, including one turned by a bounce; StepPrevious takes the
  // opposite.
  return Step(m_currentDirection == 1, m_particleAnimation, true, true);
}

bool KxAnimationControl::StepPrevious()
{
  return Step(m_currentDirection != 1, m_particleAnimation, true, true);
}

bool KxAnimationControl::StepForward()
{
  // Goes forward whatever direction is set, and wraps to the first frame even while cycling.
  return Step(false, m_particleAnimation, true, false);
}

bool KxAnimationControl::StepBackward()
{
  return Step(true, m_particleAnimation, true, false);
}

bool KxAnimationControl::StepNextFrame()
{
  // Passing false for particle steps moves by whole list entries and draws the traces complete,
  // even when particle animation is on.
  return Step(m_currentDirection == 1, false, true, true);
}

bool KxAnimationControl::StepPreviousFrame()
{
  return Step(m_currentDirection != 1, false, true, true);
}

bool KxAnimationControl::StepForwardFrame()
{
  return Step(false, false, true, false);
}

bool KxAnimationControl::StepBackwardFrame()
{
  return Step(true, false, true, false);
}

void KxAnimationControl::ShowCurrentAnimationFrame()
{
  // With no view or no valid position the call does nothing, so the list can be edited without a
  // view.
  if (!m_view || m_current < 0 || m_current >= m_numFrames) return;
  KxFrameRef ref;
  ref.frameSetIndex = m_frames[m_current].GetFrameSetIndex();
  ref.frameIndex = m_frames[m_current].GetFrameIndex();
  // The time goes along with the frame; FLT_MAX here stands for traces drawn complete.
  ref.particleTraceTime = m_particleTime;
  m_view->SetCurrentFrame(ref);
}

// ---------------------------------------------------------------------------------------
// Timing

bool KxAnimationControl::AllFramesTimed() const
{
  // Written as a negated comparison so that a NaN counts as untimed. An empty list counts as
  // timed, which makes its total time 0.
  for (int i = 0; i < m_numFrames; i++)
    if (!(m_frames[i].GetTime() >= 0.0f)) return false;
  return true;
}

void KxAnimationControl::UpdateTotalTime()
{
  // Summed in double because the int delays could overflow. With delays of 500 first, 500 last and
  // 100 between, 5 untimed frames take 500 + 500 + 3 * 100 = 1300 ms, stored as 1.3 seconds.
  double ms = 0.0;
  if (AllFramesTimed()) {
    for (int i = 0; i < m_numFrames; i++) ms += m_frames[i].GetTime();
  } else if (m_numFrames == 1)
    ms = m_firstFrameDelay;
  else if (m_numFrames > 1)
    ms = double(m_firstFrameDelay) + double(m_lastFrameDelay) +
         double(m_numFrames - 2) * double(m_frameChangeDelay);
  m_totalTime = float(ms / 1000.0);
}

void KxAnimationControl::SetFrameChangeDelay(int ms, bool firstAndLastToo)
{
  m_frameChangeDelay = ms;
  if (firstAndLastToo) m_firstFrameDelay = m_lastFrameDelay = ms;
  UpdateTotalTime();
}

void KxAnimationControl::SetFirstFrameDelay(int ms)
{
  m_firstFrameDelay = ms;
  UpdateTotalTime();
}

void KxAnimationControl::SetLastFrameDelay(int ms)
{
  m_lastFrameDelay = ms;
  UpdateTotalTime();
}

void KxAnimationControl::SetFramesPerSecond(float fps, bool firstAndLastToo)
{
  // A rate near zero gets a fixed long delay instead of a division by zero. Fractions are dropped:
  // 25 gives 40 ms, 30 gives 33 ms.
  int delay = std::fabs(fps) < 1e-30f ? 1000000 : kxac_ToInt(1000.0 / double(fps));
  SetFrameChangeDelay(delay, firstAndLastToo);
}

float KxAnimationControl::GetFramesPerSecond() const
{
  // Derived from the whole-millisecond delay, so a rate set as 30 reads back as about 30.3. A
  // delay of 0 gives 0, not infinity.
  return m_frameChangeDelay == 0 ? 0.0f : 1000.0f / float(m_frameChangeDelay);
}

void KxAnimationControl::SetTotalTime(float seconds)
{
  if (m_numFrames == 0) return;
  // When each frame has its own time, the proportions are kept: 100 and 300 ms stretched to 2
  // seconds get the factor 5 and become 500 and 1500.
  if (AllFramesTimed()) {
    double sum = 0.0;
    for (int i = 0; i < m_numFrames; i++) sum += m_frames[i].GetTime();
    // Times that add up to 0 have no proportions to scale and stay as they are.
    if (sum > 0.0) {
      double factor = seconds > 0.0f ? double(seconds) * 1000.0 / sum : 1.0;
      for (int i = 0; i < m_numFrames; i++)
        m_frames[i].SetTime(float(double(m_frames[i].GetTime()) * factor));
    }
  } else {
    // Otherwise all frames share one rounded delay: 2 seconds over 5 frames gives 400 ms.
    int delay = kxac_ToInt(double(seconds) / m_numFrames * 1000.0 + 0.5);
    m_firstFrameDelay = m_lastFrameDelay = m_frameChangeDelay = delay;
  }
  UpdateTotalTime();
}

void KxAnimationControl::ClearFrameTimes()
{
  // A negative time marks a frame as untimed, so CurrentDelay returns to the general delays.
  for (int i = 0; i < m_numFrames; i++) m_frames[i].SetTime(-1.0f);
  UpdateTotalTime();
}

void KxAnimationControl::SetFrameTimesFromStateTimes(float totalSeconds, float timeScale)
{
  int n = m_numFrames;
  if (n == 0) return;
  double* values = new (std::nothrow) double[size_t(n)];
  if (!values) {
    SetAllocError(KX_LOC("KxAnimationControl::SetFrameTimesFromStateTimes()"));
    return;
  }
  // A single frame has no difference to take a mean of: it gets the fallback.
  bool fromStates = n > 1;
  // The state times are used only if all frames have one, none is negative and they never decrease
  // along the list. The first frame that fails ends the loop and puts the whole list on the
  // fallback.
  for (int i = 0; i < n && fromStates; i++) {
    KxFrameSet* frameSet = m_view ? m_view->GetFrameSet(m_frames[i].GetFrameSetIndex()) : nullptr;
    KxFrame* frame = frameSet ? frameSet->GetFrame(m_frames[i].GetFrameIndex()) : nullptr;
    KxDatabase* database = frameSet ? frameSet->GetDatabase() : nullptr;
    KxDataState* state = database && frame ? database->GetState(frame->GetStateID()) : nullptr;
    KxDataStateInfo* info = state ? state->GetStateInfo() : nullptr;
    fromStates = info && info->m_refType == 0 && info->m_fReferenceValue >= 0.0f &&
                 (i == 0 || double(info->m_fReferenceValue) >= values[i - 1]);
    if (fromStates) values[i] = info->m_fReferenceValue;
  }
  if (fromStates) {
    double sumOfDifferences = 0.0;
    // Turns the times into durations in place; values[i + 1] is still a time when values[i] is
    // overwritten. Times 0, 1 and 3 give the durations 1 and 2.
    for (int i = 0; i < n - 1; i++) {
      values[i] = values[i + 1] - values[i];
      sumOfDifferences += values[i];
    }
    // The last frame has no successor, so it gets the mean duration, 1.5 for durations 1 and 2.
    values[n - 1] = sumOfDifferences / (n - 1);
    // A scale of 0 would make every time infinite; such a scale means no scaling.
    double scale = timeScale > 0.0f && std::isfinite(timeScale) ? 1.0 / timeScale : 1.0;
    for (int i = 0; i < n; i++) values[i] *= scale;
  } else
    for (int i = 0; i < n; i++) values[i] = 25.0;
  double sum = 0.0;
  for (int i = 0; i < n; i++) sum += values[i];
  // A sum of 0, when all states share one time, is replaced by 1 to avoid dividing by zero.
  // Durations 1, 2 and 1.5 add up to 4.5, so a total of 9 seconds doubles them to 2000, 4000 and
  // 3000 ms. A total of 0 or less means no fitting.
  double factor = totalSeconds > 0.0f ? double(totalSeconds) / (sum <= 0.0 ? 1.0 : sum) : 1.0;
  for (int i = 0; i < n; i++) m_frames[i].SetTime(float(factor * values[i] * 1000.0));
  delete[] values;
  UpdateTotalTime();
}

// ---------------------------------------------------------------------------------------
// Flip-book

bool KxAnimationControl::UpdateFlipbookAnimation(bool reset, bool refresh)
{
  KxDrawContext* dc = m_view ? m_view->GetDrawContext() : nullptr;
  KxFlipbookAnimation* flipbook = dc ? dc->GetFlipbookAnimation() : nullptr;
  // No flip-book, or a disabled one, is a success: there are no stored images to keep up to date.
  if (!flipbook || !flipbook->IsEnabled()) return true;
  KxRenderContext* rc = dc->GetRenderContext();
  int count = GetTotalNumFrames();
  int width = 0, height = 0;
  m_view->GetWindowSize(&width, &height);
  // A locked size (a recording at a fixed size) counts as the view's: its frames must
  // still go stale and follow the frame count.
  bool sameSize = flipbook->IsSizeLocked() ||
                  (flipbook->GetWidth() == width && flipbook->GetHeight() == height);
  // When count and size still fit, nothing is reallocated: a reset marks all images dirty, a
  // refresh only the stale ones.
  if (flipbook->GetNumFrames() == count && sameSize) {
    if (reset)
      flipbook->MarkAllDirty();
    else if (refresh)
      for (int i = 0; i < m_numFrames; i++) {
        KxFrameSet* frameSet = m_view->GetFrameSet(m_frames[i].GetFrameSetIndex());
        // The newer of the two stamps decides, so a change in either the view or the frame's own
        // frame set makes its image stale.
        unsigned int stamp = m_view->GetChangeStamp();
        if (frameSet && frameSet->GetChangeStamp() > stamp) stamp = frameSet->GetChangeStamp();
        if (!flipbook->IsFrameValid(i, int(stamp))) flipbook->SetFrameDirty(i, true);
      }
    return true;
  }
  const char* location = "KxAnimationControl::UpdateFlipbookAnimation()";
  if (!sameSize) {
    // A flip-book without a size has not been set up yet. Resize receives no count, so a changed
    // count is left to the next block.
    bool sized = flipbook->GetWidth() > 0 && flipbook->GetHeight() > 0;
    bool ok =
        sized ? flipbook->Resize(rc, width, height) : flipbook->Setup(rc, count, width, height);
    if (!ok)
      return SetError(KX_LOC(location), KX_ERR_ALLOC, "Error allocating flipbook animation frames");
    dc->InvalidateBoundTexture();
  }
  if (flipbook->GetNumFrames() != count) {
    // Done before the count changes, so the cached texture binding is dropped even if the call
    // fails.
    dc->InvalidateBoundTexture();
    if (!flipbook->SetNumFrames(rc, count))
      return SetError(KX_LOC(location), KX_ERR_ALLOC,
                      "Error setting the number of flipbook animation frames");
    flipbook->SetEnabled(rc, true);
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Properties

bool KxAnimationControl::GetPropertyGroup(KxPropertyGroupAPI* group) const
{
  if (!group) return false;
  group->SetClass(KX_CT_ANIMATION_CONTROL);
  group->SetObjectID(0, m_view ? m_view->GetID() : -1);
  bool ok = group->SetInt(KX_PI_AC_NUM_ANIMATION_FRAMES, m_numFrames, true);
  ok = group->SetBool(KX_PB_AC_ANIMATION_RUNNING, m_running, true) && ok;
  // The configured direction is written, not one that a bounce has turned round.
  ok = group->SetInt(KX_PI_AC_ANIMATION_DIR, m_direction, true) && ok;
  ok = group->SetBool(KX_PB_AC_CYCLE, m_cycle, true) && ok;
  ok = group->SetBool(KX_PB_AC_PARTICLE_ANIMATION, m_particleAnimation, true) && ok;
  ok = group->SetInt(KX_PI_AC_FIRST_FRAME_DELAY, m_firstFrameDelay, true) && ok;
  ok = group->SetInt(KX_PI_AC_LAST_FRAME_DELAY, m_lastFrameDelay, true) && ok;
  ok = group->SetInt(KX_PI_AC_FRAME_CHANGE_DELAY, m_frameChangeDelay, true) && ok;
  ok = group->SetInt(KX_PI_AC_CUTPLANE_INDEX, m_cutPlaneIndex, true) && ok;
  ok = group->SetFloat(KX_PF_AC_CUTPLANE_DISTANCE, m_cutPlaneDistance, true) && ok;
  ok = group->SetInt(KX_PI_AC_CUTPLANE_NUM_FRAMES, m_cutPlaneNumFrames, true) && ok;
  return ok;
}

bool KxAnimationControl::GetAllPropertyGroups(KxPropertyGroupAPI* container) const
{
  if (!container) return false;
  KxPropertyGroupAPI* group = container->AddCreateGroup(-1, KX_CT_ANIMATION_CONTROL);
  if (!group || !GetPropertyGroup(group)) return false;
  // Frame groups follow the control's group in list order, each carrying its index.
  for (int i = 0; i < m_numFrames; i++) {
    group = container->AddCreateGroup(-1, KX_CT_ANIMATION_FRAME);
    if (!group || !m_frames[i].GetPropertyGroup(m_view, group, i)) return false;
  }
  return true;
}

bool KxAnimationControl::ApplyPropertyGroup(const KxPropertyGroup& group)
{
  // Only properties present in the group are applied, in the group's order. Those with side
  // effects go through their setters, so the timer, total time and flip-book follow.
  for (int i = 0; i < group.GetNumProperties(); i++) {
    const KxPropertyValue& v = *group.GetPropertyByIndex(i);
    switch (v.GetID()) {
      case KX_PI_AC_NUM_ANIMATION_FRAMES:
        SetNumAnimationFrames(v.GetInt());
        break;
      case KX_PB_AC_ANIMATION_RUNNING:
        SetRunning(v.GetBool() != 0);
        break;
      case KX_PI_AC_ANIMATION_DIR:
        SetAnimationDirection(v.GetInt());
        break;
      case KX_PB_AC_CYCLE:
        SetCycle(v.GetBool() != 0);
        break;
      case KX_PB_AC_PARTICLE_ANIMATION:
        m_particleAnimation = v.GetBool() != 0;
        break;
      case KX_PI_AC_FIRST_FRAME_DELAY:
        SetFirstFrameDelay(v.GetInt());
        break;
      case KX_PI_AC_LAST_FRAME_DELAY:
        SetLastFrameDelay(v.GetInt());
        break;
      case KX_PI_AC_FRAME_CHANGE_DELAY:
        // False leaves the first and last delays alone; they have their own properties, which may
        // have been applied already.
        SetFrameChangeDelay(v.GetInt(), false);
        break;
      case KX_PI_AC_CUTPLANE_INDEX:
        m_cutPlaneIndex = v.GetInt();
        break;
      case KX_PF_AC_CUTPLANE_DISTANCE:
        m_cutPlaneDistance = v.GetFloat();
        break;
      case KX_PI_AC_CUTPLANE_NUM_FRAMES:
        m_cutPlaneNumFrames = v.GetInt();
        break;
      default:
        break;
    }
  }
  return true;
}

bool KxAnimationControl::ApplyAllPropertyGroups(const KxPropertyGroupAPI& container)
{
  const char* location = "KxAnimationControl::ApplyAllPropertyGroups()";
  bool ok = true;
  // The control groups go first because they set the number of frames. In an empty list, a frame
  // group with index 4 would otherwise be rejected below.
  for (int i = 0; i < container.GetNumSubGroups(); i++) {
    const KxPropertyGroup* group = container.GetSubGroup(i);
    if (group && group->GetClass() == KX_CT_ANIMATION_CONTROL && !ApplyPropertyGroup(*group))
      ok = SetError(KX_LOC(location), KX_ERR_GENERAL, "Error applying Animation Control settings");
  }
  for (int i = 0; i < container.GetNumSubGroups(); i++) {
    const KxPropertyGroup* plain = container.GetSubGroup(i);
    if (!plain || plain->GetClass() != KX_CT_ANIMATION_FRAME) continue;
    // A plain group has no path and so names no animation frame.
    const KxPropertyGroupAPI* group = container.GetGroup(i);
    int index = group ? group->GetObjectID(1) : -1;
    // An index outside the list makes the result false, but the remaining groups are still
    // applied.
    if (index < 0 || index >= m_numFrames) {
      ok = false;
      continue;
    }
    if (!m_frames[index].ApplyPropertyGroup(m_view, *group))
      ok = SetError(KX_LOC(location), KX_ERR_GENERAL, "Error applying Animation Frame settings");
  }
  return ok;
}

bool KxAnimationControl::CopyFrom(const KxAnimationControl& other)
{
  // Copying onto itself would empty the list before reading it.
  if (&other == this) return true;
  RemoveAllAnimationFrames();
  // If memory runs out, the list holds the frames copied so far and the settings below keep their
  // old values.
  for (int i = 0; i < other.m_numFrames; i++)
    if (AddAnimationFrame(other.m_frames[i]) < 0) return false;
  // The members are assigned directly, without the setters' side effects. The view is not among
  // them, so the copy stays with its own.
  m_running = other.m_running;
  m_direction = other.m_direction;
  m_currentDirection = other.m_currentDirection;
  m_cycle = other.m_cycle;
  m_current = other.m_current;
  m_particleAnimation = other.m_particleAnimation;
  m_particleStep = other.m_particleStep;
  m_particleTime = other.m_particleTime;
  m_cutPlaneIndex = other.m_cutPlaneIndex;
  m_cutPlaneDistance = other.m_cutPlaneDistance;
  m_cutPlaneNumFrames = other.m_cutPlaneNumFrames;
  m_firstFrameDelay = other.m_firstFrameDelay;
  m_lastFrameDelay = other.m_lastFrameDelay;
  m_frameChangeDelay = other.m_frameChangeDelay;
  m_lastChangeTime = other.m_lastChangeTime;
  m_totalTime = other.m_totalTime;
  m_loopCount = other.m_loopCount;
  return true;
}
