/*
 * Answers the kit readers' requests for settings, questions and error reports by passing them to
 * the application's settings and UI link. The settings, link and window are fetched anew on each
 * call and checked for null, so the host holds no state of its own.
 */
#include "MqVdmApplicationHost.h"

#include "KxString.h"
#include "MqGlobals.h"
#include "MqSettings.h"
#include "MqUILink.h"
#include "MqUILinkWindow.h"

MqVdmApplicationHost::MqVdmApplicationHost() {}

MqVdmApplicationHost::~MqVdmApplicationHost() {}

MqVdmApplicationHost* MqVdmApplicationHost::Get()
{
  // The local static is built on the first call and destroyed at program exit, so callers must not
  // delete the pointer.
  static MqVdmApplicationHost host;
  return &host;
}

bool MqVdmApplicationHost::ReadBool(const KxString& key, bool* value)
{
  MqSettings* settings = MqGetSettings();
  return settings && settings->ReadBool(key, value);
}

bool MqVdmApplicationHost::ReadTriState(const KxString& key, unsigned char* value)
{
  MqSettings* settings = MqGetSettings();
  return settings && settings->ReadTriState(key, value);
}

bool MqVdmApplicationHost::Question(const KxString& title, const KxString& text)
{
  MqUILink* link = MqGetUILink();
  MqUILinkWindow* window = MqGetUILinkWindow();
  // No box without a display (or with dialogs off): the answer is No.
  if (!link || !window || !link->GetShowDialogs() || !window->CanShowDialog()) return false;
  return window->AskYesNo(true, title, text);
}

void MqVdmApplicationHost::ErrorBox(const KxString& caption, const KxString& text)
{
  MqUILink* link = MqGetUILink();
  MqUILinkWindow* window = MqGetUILinkWindow();
  // With no link at all the text is dropped.
  if (link && window && link->GetShowDialogs() && window->CanShowDialog())
    window->ShowMessageBox(true, caption, text);
  else if (link)
    // Without a box the text still reaches standard error and the command window.
    link->Error(text);
}
