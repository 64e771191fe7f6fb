/*
 * Gives the shared scene-item module the number 64 and the isosurface wording; the new and delete
 * commands themselves come from that base.
 */
#include "MqCMIsosurface.h"

namespace {
// Matched by position, so the order must stay.
const MqCMSceneItemModule::Texts kIsosurfaceTexts = {
    "Iso-Surface",
    u"Error adding new isosurface, out of memory",
    u"Added new isosurface \"%s\"",
    u"Couldn't find any isosurfaces matching name \"%s\"",
    u"Multiple (%d) isosurfaces matching name, selecting first match",
    u"Isosurface \"%s\" deleted",
    u"Preferences/NewIsoSurfaceShowAsOutline",
    nullptr,
};
}  // namespace

MqCMIsosurface::MqCMIsosurface() : MqCMSceneItemModule(64, kIsosurfaceTexts)
{
  SetClassName("MqCMIsosurface");
}

MqCMIsosurface::~MqCMIsosurface() = default;
