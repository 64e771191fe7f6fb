#include "KxFrameSet.h"

#include "KxRange.h"
#include "KxUniqueID.h"

KxFrame::KxFrame(int id) : m_id(id)
{
  SetClassName("KxFrame");
}

KxFrame::~KxFrame() = default;

bool KxFrame::GetParticleTraceTimeRange(KxFloatRange* range) const
{
  // A frame without particle traces has no time range.
  if (range) range->Reset();
  return false;
}

KxFrameSet::KxFrameSet(int id) : m_id(id), m_changeStamp(KxGenerateUniqueID())
{
  SetClassName("KxFrameSet");
  m_userBBox.Reset();
}

KxFrameSet::~KxFrameSet() = default;

int KxFrameSet::AddFrame(KxFrame* frame)
{
  // The reference is taken only once there is room, so a failure changes nothing.
  int index = m_frames.GetSize();
  if (!m_frames.SetSize(index + 1)) return -1;
  m_frames.SetAt(index, frame);
  return index;
}

void KxFrameSet::SetNumFrames(int count)
{
  if (count >= 0 && count < m_frames.GetSize()) m_frames.SetSize(count);
}

int KxFrameSet::FindFrameByStateID(int stateID) const
{
  for (int i = 0; i < m_frames.GetSize(); i++) {
    KxFrame* frame = m_frames.GetAt(i);
    if (frame && frame->GetStateID() == stateID) return i;
  }
  return -1;
}

void KxFrameSet::Touch()
{
  m_changeStamp = KxGenerateUniqueID();
}

bool KxFrameSet::GetBoundingBox(KxBoundingBox* box, int, bool, bool, bool)
{
  // Frames give no boxes of their own until they hold parts; the user box still counts.
  if (!box || !m_userBBox.IsValid()) return false;
  box->Reset();
  box->Add(m_userBBox);
  return true;
}

void KxFrameSet::SetUserBoundingBox(const KxBoundingBox& box)
{
  m_userBBox = box;
  m_userBBox.flag = 1;
}
