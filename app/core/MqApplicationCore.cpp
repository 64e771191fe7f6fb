/*
 * Keeps the one application object in a file-level pointer, set on construction and handed out by
 * GetInstance, and translates seed type names.
 */
#include "MqApplicationCore.h"

#include <QCoreApplication>

#include "KxQString.h"

namespace {
MqApplicationCore* g_pApplicationCore = nullptr;
}  // namespace

MqApplicationCore::MqApplicationCore()
{
  g_pApplicationCore = this;
}

MqApplicationCore::~MqApplicationCore()
{
  // A later object may have taken over the pointer, so only the one still registered clears it.
  if (g_pApplicationCore == this) g_pApplicationCore = nullptr;
}

MqApplicationCore* MqApplicationCore::GetInstance()
{
  return g_pApplicationCore;
}

KxString MqApplicationCore::GetSeedTypeName(int type)
{
  const char* name = type == 1 ? "Single" : type == 2 ? "Rectangle" : type == 4 ? "Box" : "Unknown";
  return KxQToKxString(QCoreApplication::translate("MqApplication", name));
}
