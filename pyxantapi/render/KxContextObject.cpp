/*
 * Stores a context object's kind and name; its base hooks and sub-kind are neutral defaults for
 * subclasses.
 */
#include "KxContextObject.h"

KxContextObject::KxContextObject(int kind, const KxString& name) : m_kind(kind), m_name(name) {}

KxContextObject::~KxContextObject() = default;

void KxContextObject::ReleaseGL(KxRenderContext*) {}

void KxContextObject::AttachGL(KxRenderContext*) {}

int KxContextObject::GetSubKind() const
{
  return 0;
}
