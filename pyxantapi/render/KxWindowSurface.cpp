/*
 * Keeps the one process-wide factory pointer that window contexts are made through, null until one
 * is installed.
 */
#include "KxWindowSurface.h"

namespace {
KxWindowSurfaceFactory g_windowSurfaceFactory = nullptr;
}  // namespace

KxWindowSurface::~KxWindowSurface() = default;

void KxSetWindowSurfaceFactory(KxWindowSurfaceFactory factory)
{
  g_windowSurfaceFactory = factory;
}

KxWindowSurfaceFactory KxGetWindowSurfaceFactory()
{
  return g_windowSurfaceFactory;
}
