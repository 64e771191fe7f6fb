/*
 * Sends information, errors and diagnostics down one path, where m_bTrace alone decides whether
 * the text is written; the enabled switch plays no part.
 */
#include "KxQCSMessageProxy.h"

#include "KxTrace.h"

KxQCSMessageProxy::~KxQCSMessageProxy() = default;

void KxQCSMessageProxy::Trace(const KxString& text) const
{
  if (m_bTrace) KxTraceText(text);
}

void KxQCSMessageProxy::InfoMessage(const KxString& text)
{
  Trace(text);
}

void KxQCSMessageProxy::ErrorMessage(const KxString& text)
{
  Trace(text);
}

void KxQCSMessageProxy::DiagnosticMessage(const KxString& text)
{
  Trace(text);
}
