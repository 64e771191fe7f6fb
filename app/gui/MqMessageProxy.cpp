/*
 * Texts of the report builder and of remote analysis go to Trace first and then, when MqGetUILink
 * returns a link, on to its message, warning or error call. Without a link they end at Trace.
 * Diagnostic texts take the same way as information texts.
 */
#include "MqMessageProxy.h"

#include "MqGlobals.h"
#include "MqUILink.h"

void MqMessageProxy::InfoMessage(const KxString& text)
{
  Trace(text);
  if (MqGetUILink()) MqGetUILink()->Message(text);
}

void MqMessageProxy::DiagnosticMessage(const KxString& text)
{
  InfoMessage(text);
}

void MqMessageProxy::ErrorMessage(const KxString& text)
{
  Trace(text);
  MqUILink* link = MqGetUILink();
  if (!link) return;
  const KxString message = KxString(u"Error: ") + text;
  // The exact words only: the builder reports a refused connection this way while it
  // starts, which is no error of the user's.
  if (text.Find(KxString(u"Connection Refused"), 0, true) >= 0)
    link->Warning(message, false);
  else
    link->Error(message);
}

void MqCSVMessageProxy::InfoMessage(const KxString& text)
{
  Trace(text);
  if (MqGetUILink()) MqGetUILink()->Message(text);
}

void MqCSVMessageProxy::DiagnosticMessage(const KxString& text)
{
  InfoMessage(text);
}

void MqCSVMessageProxy::ErrorMessage(const KxString& text)
{
  Trace(text);
  if (MqGetUILink()) MqGetUILink()->Error(text);
}

MqCSVServerMessageProxy::~MqCSVServerMessageProxy() = default;

MqCSVServerMessageProxy& MqGetCSVServerMessageProxy()
{
  // Constructed at the first call and destroyed with the other statics at exit, so callers keep
  // the reference and must not delete it.
  static MqCSVServerMessageProxy proxy;
  return proxy;
}
