#include "KxMirrorHandler.h"

KxMirrorHandler::KxMirrorHandler()
{
  SetClassName("KxMirrorHandler");
  Reset();
}

KxMirrorHandler::~KxMirrorHandler() = default;

void KxMirrorHandler::Reset()
{
  m_bEnabled = false;
  m_iNumCopies = 0;
  for (KxMatrix4& m : m_copyMatrices) m.SetIdentity();
  m_bHasReflection = false;
  m_reflection.SetIdentity();
}

bool KxMirrorHandler::SetNumCopies(int n)
{
  if (n < 0 || n > kMaxCopies) return false;
  m_iNumCopies = n;
  return true;
}

bool KxMirrorHandler::GetReflectionMatrix(KxMatrix4* matrix) const
{
  if (!m_bHasReflection) return false;
  if (matrix) *matrix = m_reflection;
  return true;
}

void KxMirrorHandler::SetReflectionMatrix(const KxMatrix4* matrix)
{
  m_bHasReflection = matrix != nullptr;
  if (matrix)
    m_reflection = *matrix;
  else
    m_reflection.SetIdentity();
}
