#include "KxFrameSetPartAttributes.h"

KxFrameSetPartAttributes::KxFrameSetPartAttributes()
{
  SetClassName("KxFrameSetPartAttributes");
}

KxFrameSetPartAttributes::~KxFrameSetPartAttributes() {}

void KxFrameSetPartAttributes::CopyFrom(const KxFrameSetPartAttributes& other)
{
  m_iPartID = other.m_iPartID;
  m_iModelID = other.m_iModelID;
}

void KxFrameSetPartAttributes::GetPartIDs(int* partID, int* modelID) const
{
  if (partID) *partID = m_iPartID;
  if (modelID) *modelID = m_iModelID;
}

void KxFrameSetPartAttributes::SetPartIDs(int partID, int modelID)
{
  m_iPartID = partID;
  m_iModelID = modelID;
}
