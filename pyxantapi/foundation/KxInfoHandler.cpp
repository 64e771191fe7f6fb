/*
 * Carries messages from library code to a handler, which prefixes them by kind and prints them.
 * The free functions drop a null handler and filter detail messages; the virtual Message then
 * decides how the text is shown. Both flags start off, so the base handler prints nothing until
 * its output flag is set.
 */
#include "KxInfoHandler.h"

#include "KxFormatArgs_p.h"
#include "KxString.h"
#include "KxTrace.h"

KxInfoHandler::KxInfoHandler()
{
  SetClassName("KxInfoHandler");
}

KxInfoHandler::~KxInfoHandler() = default;

void KxInfoHandler::Message(int kind, const KxString& text)
{
  // Only this base version tests the output flag; the free functions call Message whatever its
  // state, so an override decides for itself.
  if (!m_output) return;
  KxString line(u"");
  switch (kind) {
    case kInfo:
      line += u"INFO: ";
      break;
    case kDetail:
      line += u"INFO_D: ";
      break;
    case kWarning:
      line += u"WARNING: ";
      break;
    default:
      break;
  }
  line += text;
  // The text goes out as an argument, never as the format.
  KxConsolePrint(u"%s", ~line);
}

void KxInfoMessage(KxInfoHandler* handler, int kind, const KxString& text)
{
  if (!handler) return;
  if (kind == KxInfoHandler::kDetail && !handler->GetDetail()) return;
  handler->Message(kind, text);
}

void KxInfo(KxInfoHandler* handler, const char16_t* format, ...)
{
  if (!handler) return;
  KX_FORMAT_VARARGS(text, format);
  handler->Message(KxInfoHandler::kInfo, text);
}

void KxInfoDetail(KxInfoHandler* handler, const char16_t* format, ...)
{
  // Tested before the macro runs, so a suppressed detail message costs no formatting.
  if (!handler || !handler->GetDetail()) return;
  KX_FORMAT_VARARGS(text, format);
  handler->Message(KxInfoHandler::kDetail, text);
}

void KxInfoWarning(KxInfoHandler* handler, const char16_t* format, ...)
{
  if (!handler) return;
  KX_FORMAT_VARARGS(text, format);
  handler->Message(KxInfoHandler::kWarning, text);
}

void KxInfo(KxInfoHandler* handler, const KxString& text)
{
  if (handler) handler->Message(KxInfoHandler::kInfo, text);
}

void KxInfoDetail(KxInfoHandler* handler, const KxString& text)
{
  if (handler && handler->GetDetail()) handler->Message(KxInfoHandler::kDetail, text);
}

void KxInfoWarning(KxInfoHandler* handler, const KxString& text)
{
  if (handler) handler->Message(KxInfoHandler::kWarning, text);
}
