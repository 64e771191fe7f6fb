#pragma once
// Model files of a shown frame that other programs read: a text STL file of the frame's
// parts, and the switch that tells the VRML writer whether scalar results are written
// as textures.
#include "KxPartSTL.h"
#include "KxString.h"

class KxDatabase;
class KxFrame;

// One "solid" per part (with `visibleOnly` the visible parts only), named after the
// part or "Part%04d" with its part ID, its polygons as facets cut by `rule` at their
// displaced and placed positions. False on failure, writing nothing when the parts give no
// facet and leaving no partial file when the file cannot be written; then `why` (when
// given) says why.
bool KxExportSTL(KxDatabase* database, KxFrame* frame, const KxString& fileName, bool visibleOnly,
                 KxSTLFacetRule rule, KxString* why = nullptr);

// On at program start.
void KxSetVrmlUseTextures(bool on);
bool KxGetVrmlUseTextures();
