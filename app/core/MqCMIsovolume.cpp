/*
 * Gives the shared scene-item module the number 8192 and the isovolume wording; the commands
 * themselves come from that base.
 */
#include "MqCMIsovolume.h"

namespace {
// Matched by position; the settings key is shared with the isosurfaces.
const MqCMSceneItemModule::Texts kIsovolumeTexts = {
    "Iso-Volume",
    u"Error adding new isovolume, out of memory",
    u"Added new isovolume \"%s\"",
    u"Couldn't find any isovolumes matching name \"%s\"",
    u"Multiple (%d) isovolumes matching name, selecting first match",
    u"Isovolume \"%s\" deleted",
    u"Preferences/NewIsoSurfaceShowAsOutline",
    nullptr,
};
}  // namespace

MqCMIsovolume::MqCMIsovolume() : MqCMSceneItemModule(8192, kIsovolumeTexts)
{
  SetClassName("MqCMIsovolume");
}

MqCMIsovolume::~MqCMIsovolume() = default;
