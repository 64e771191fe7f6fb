/*
 * Keeps one process-wide host pointer and routes the readers' setting, question and error-box
 * calls through it. The pointer is fetched anew on each call, so a host set or cleared later
 * counts from the next call on.
 */
#include "MqVdmReaderHost.h"

#include "KxString.h"

namespace {
MqVdmReaderHost* g_pVdmReaderHost = nullptr;
}  // namespace

MqVdmReaderHost::~MqVdmReaderHost() {}

void MqVdmReaderHost::Set(MqVdmReaderHost* host)
{
  g_pVdmReaderHost = host;
}

MqVdmReaderHost* MqVdmReaderHost::Get()
{
  return g_pVdmReaderHost;
}

bool MqVdmReadBoolSetting(const KxString& key, bool* value)
{
  MqVdmReaderHost* host = MqVdmReaderHost::Get();
  return host && host->ReadBool(key, value);
}

int MqVdmReadTriStateSetting(const KxString& key)
{
  MqVdmReaderHost* host = MqVdmReaderHost::Get();
  // Starts outside 0 and 1, so a host that returns true without writing a value still gives -1.
  unsigned char value = 255;
  if (!host || !host->ReadTriState(key, &value)) return -1;
  return value == 0 || value == 1 ? int(value) : -1;
}

bool MqVdmAskQuestion(const KxString& title, const KxString& text)
{
  MqVdmReaderHost* host = MqVdmReaderHost::Get();
  return host && host->Question(title, text);
}

void MqVdmShowErrorBox(const KxString& caption, const KxString& text)
{
  if (MqVdmReaderHost* host = MqVdmReaderHost::Get()) host->ErrorBox(caption, text);
}
