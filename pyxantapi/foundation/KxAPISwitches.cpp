/*
 * Keeps the process-wide switches and the current info handler in file-local globals, reached
 * through plain setters and getters.
 */
#include "KxAPISwitches.h"

namespace {

bool g_useGlobalInstance = true;
bool g_useTBB = false;
bool g_useHugePages = false;
KxInfoHandler* g_currentInfoHandler = nullptr;

}  // namespace

void KxAPISetUseTBB(bool on)
{
  g_useTBB = on;
}

bool KxAPIGetUseTBB()
{
  return g_useTBB;
}

void KxAPISetUseHugePages(bool on)
{
  g_useHugePages = on;
}

bool KxAPIGetUseHugePages()
{
  return g_useHugePages;
}

void KxAPISetUseGlobalInstance(bool on)
{
  g_useGlobalInstance = on;
}

bool KxAPIGetUseGlobalInstance()
{
  return g_useGlobalInstance;
}

KxInfoHandler* KxAPIGetInfoHandler()
{
  return g_currentInfoHandler;
}

// Only the pointer is stored and nothing is released, so it must be replaced or set to null before
// the handler is destroyed.
void KxAPISetCurrentInfoHandler(KxInfoHandler* handler)
{
  g_currentInfoHandler = handler;
}
